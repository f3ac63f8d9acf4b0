/*
 * Runs the redemption entry dialog. The card box looks the member up on every change; the code box
 * looks the gift up only while the SAO switch is armed; and changes to 扣分基数 or the quantity
 * recompute 本次扣分. The pickers fill the boxes through their tjdui routes and then move the focus
 * on. submit gathers an Entry for Redemptions::save and remembers its points so that saved can
 * lower the shown member points. resetAfterSave clears only the gift part, so the same member can
 * redeem again.
 */
#include "members/ui/TFtjdui1.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Keyboard.h"
#include "data/ui/LookupSwitch.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerBox.h"
#include "data/ui/PickerButton.h"
#include "masterdata/ui/TFyg2.h"
#include "members/Redemptions.h"
#include "members/ui/TFkh2.h"
#include "members/ui/TFzp2.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Name of the lookup switch. pickGift and fillFromCurrent disarm it so that text they put into the
// code box does not start a gift lookup.
constexpr const char* Switch = "SAO";

QLineEdit* textBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(120);
    return e;
}

// A box the dialog fills itself: nobody types in it and Enter passes it by.
QLineEdit* shownBox(const QString& name, const QString& hint, QWidget* parent) {
    auto* e = textBox(name, parent);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setToolTip(hint);
    QPalette cream = e->palette();
    cream.setColor(QPalette::Base, PickerBox::cream());
    e->setPalette(cream);
    return e;
}

// Both the main Return key and keypad Enter count. With Ctrl, Alt or Meta held, the key goes to
// the other handlers; Shift does not stop it counting.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* k = static_cast<QKeyEvent*>(event);
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

TFtjdui1::TFtjdui1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjdui1"), QStringLiteral("兑换赠品"), parent), m_dm(dm) {
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    m_points = shownBox(QStringLiteral("Edit11"), QStringLiteral("会员积分"), this);
    m_card = textBox(QStringLiteral("Edit1"), this);
    auto* pickCard = pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择会员"), this);
    m_name = shownBox(QStringLiteral("Edit2"), QStringLiteral("会员姓名"), this);
    m_handler = new PickerBox(this);
    m_handler->setObjectName(QStringLiteral("Edit3"));
    auto* pickHandler =
        pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择经办人"), this);
    m_handler->setButton(pickHandler);
    m_handler->setToolTip(QStringLiteral("选择经办人"));
    m_code = textBox(QStringLiteral("Edit4"), this);
    auto* pickGiftButton =
        pickerButton(QStringLiteral("SpeedButton3"), QStringLiteral("选择增品"), this);
    m_gift = shownBox(QStringLiteral("Edit5"), QStringLiteral("赠品名称"), this);
    m_unit = shownBox(QStringLiteral("Edit6"), QStringLiteral("计量单位"), this);
    m_base = shownBox(QStringLiteral("Edit7"), QStringLiteral("扣分基数"), this);
    m_quantity = new NumberBox(this);
    m_quantity->setObjectName(QStringLiteral("Edit8"));
    m_total = shownBox(QStringLiteral("Edit9"), QStringLiteral("本次扣分"), this);
    m_remark = textBox(QStringLiteral("Edit10"), this);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    int row = 0;
    const auto line = [&](const QString& label, std::initializer_list<QWidget*> widgets) {
        fields->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        for (QWidget* w : widgets)
            h->addWidget(w, qobject_cast<QToolButton*>(w) ? 0 : 1);
        fields->addLayout(h, row, 1);
        ++row;
    };
    line(QStringLiteral("日期"), {m_date, new QLabel(QStringLiteral("会员积分"), this), m_points});
    line(QStringLiteral("会员卡号"), {m_card, pickCard, m_name});
    line(QStringLiteral("经办人"), {m_handler, pickHandler});
    line(QStringLiteral("编码"), {m_code, pickGiftButton});
    line(QStringLiteral("赠品名称"), {m_gift, m_unit});
    line(QStringLiteral("扣分基数"), {m_base});
    line(QStringLiteral("兑换数量"),
         {m_quantity, new QLabel(QStringLiteral("本次扣分"), this), m_total});
    line(QStringLiteral("备注说明"), {m_remark});

    setFields(fields, {m_date, m_card, m_handler, m_code, m_quantity, m_remark});
    // These map the field names in Redemptions::save refusals to the box that takes the focus.
    entryForm().setFieldBox(QStringLiteral("hybm"), m_card);
    entryForm().setFieldBox(QStringLiteral("jsr"), m_handler);
    entryForm().setFieldBox(QStringLiteral("ppgg"), m_code); // the gift name box takes no focus
    entryForm().setFieldBox(QStringLiteral("sl"), m_quantity);
    entryForm().setFirstBox(m_card);
    m_handler->attach(entryForm().keyboard());

    // Each keystroke runs a member lookup, so a partial card clears the name and shows points 0
    // until exactly one member has the card.
    connect(m_card, &QLineEdit::textChanged, this,
            [this] { runCommand(this, [this] { lookUpMember(); }); });
    // While the switch is disarmed, text set by the gift picker or by fillFromCurrent skips the
    // lookup, so the name, unit and base written with it are kept.
    connect(m_code, &QLineEdit::textChanged, this, [this] {
        if (LookupSwitch::isArmed(this, Switch))
            runCommand(this, [this] { lookUpGift(); });
    });
    connect(m_base, &QLineEdit::textChanged, this, &TFtjdui1::recomputePoints);
    connect(m_quantity, &QLineEdit::textChanged, this, &TFtjdui1::recomputePoints);
    connect(pickCard, &QToolButton::clicked, this, &TFtjdui1::pickMember);
    connect(m_handler, &PickerBox::pickRequested, this, &TFtjdui1::pickEmployee);
    connect(pickGiftButton, &QToolButton::clicked, this, &TFtjdui1::pickGift);
    m_card->installEventFilter(this);
    m_code->installEventFilter(this);
    setMode(addMode());
}

bool TFtjdui1::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the card box moves on once a member is found and asks for one otherwise; the code
    // box likewise for the gift. A double-click opens the picker.
    if (watched == m_card || watched == m_code) {
        const bool card = watched == m_card;
        // Focus entering the code box arms the switch, so typing there looks the gift up again
        // after a picker or a modify has disarmed it.
        if (event->type() == QEvent::FocusIn && !card)
            LookupSwitch::arm(this, Switch);
        if (event->type() == QEvent::MouseButtonDblClick) {
            card ? pickMember() : pickGift();
            // Returning true consumes the double-click, and Enter below, so neither the box nor
            // the base filter sees them.
            return true;
        }
        if (isEnter(event)) {
            // An empty name means that no single member matched, so Enter opens the picker instead
            // of moving on.
            if (card)
                m_name->text().isEmpty() ? pickMember() : m_handler->setFocus();
            else
                m_gift->text().isEmpty() ? pickGift() : m_quantity->setFocus();
            return true;
        }
    }
    return EntryDialog::eventFilter(watched, event);
}

void TFtjdui1::lookUpMember() {
    const auto member = Redemptions::member(m_dm.db(), m_card->text());
    m_name->setText(member ? member->mc : QString());
    m_points->setText(member ? member->zjf.toShortString() : QStringLiteral("0"));
}

void TFtjdui1::lookUpGift() {
    const auto gift = Redemptions::gift(m_dm.db(), m_code->text());
    m_gift->setText(gift ? gift->ppgg : QString());
    m_unit->setText(gift ? gift->dw : QString());
    m_base->setText(gift ? gift->jfjs.toShortString() : QStringLiteral("0"));
}

void TFtjdui1::recomputePoints() {
    // An unreadable base counts as zero, e.g. an emptied box gives 0.00; a base of 10 with a
    // quantity of 3 shows 30.00.
    const Money base = Money::parse(m_base->text().trimmed()).value_or(Money());
    m_total->setText(Redemptions::points(base, m_quantity->value()).toFixed2());
}

void TFtjdui1::pickMember() {
    // The picker writes bm into Edit1 through the tjdui route, which fires the card lookup; where
    // the focus goes then depends on whether that lookup found a name.
    TFkh2 picker(m_dm, QStringLiteral("tjdui"), this);
    DialogRunner::exec(picker);
    if (!m_name->text().isEmpty())
        m_handler->setFocus();
    else
        m_card->setFocus();
}

void TFtjdui1::pickEmployee() {
    TFyg2 picker(m_dm, QStringLiteral("tjdui"), this);
    DialogRunner::exec(picker);
    // The focus moves to the code box only when a handler was picked; otherwise it is left alone.
    if (!m_handler->text().isEmpty())
        m_code->setFocus();
}

void TFtjdui1::pickGift() {
    // The picker fills the gift boxes itself and arms the switch again when it closes.
    LookupSwitch::disarm(this, Switch);
    TFzp2 picker(m_dm, QStringLiteral("tjdui"), this);
    DialogRunner::exec(picker);
    LookupSwitch::arm(this, Switch);
    if (!m_gift->text().isEmpty())
        m_quantity->setFocus();
    else
        m_code->setFocus();
}

// Armed first, since an earlier modify may have left the switch disarmed.
void TFtjdui1::clearForNew() {
    LookupSwitch::arm(this, Switch);
    m_date->setDate(Clock::today());
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{m_card, m_name, m_handler, m_remark})
        e->clear();
    m_points->setText(QStringLiteral("0"));
    resetAfterSave();
}

// Ready for the same member's next gift: date, member, points and handler stay.
void TFtjdui1::resetAfterSave() {
    m_code->clear();
    m_gift->clear();
    m_unit->clear();
    m_remark->clear();
    m_base->setText(QStringLiteral("0"));
    m_quantity->setText(QStringLiteral("0"));
    m_total->setText(QStringLiteral("0"));
    // During construction, or in modify mode, the focus is left where it is.
    if (mode() == addMode() && isVisible())
        m_code->setFocus();
}

void TFtjdui1::fillFromCurrent() {
    // Disarmed so that setting the code below does not look the gift up and overwrite the name,
    // unit and base stored on the record.
    LookupSwitch::disarm(this, Switch);
    const Redemptions::Entry e = Redemptions::fromCurrentRow(*m_dm.AQduihuan1);
    const QDate d = QDate::fromString(e.rq, QStringLiteral("yyyy-MM-dd"));
    // A stored date that does not parse falls back to today rather than an invalid date.
    m_date->setDate(d.isValid() ? d : Clock::today());
    m_card->setText(e.hybm); // looks the member up: name and points
    m_handler->setText(e.jsr);
    m_code->setText(e.txm);
    m_gift->setText(e.ppgg);
    m_unit->setText(e.dw);
    m_base->setText(e.jfjs.toShortString());
    m_quantity->setValue(e.sl);
    // Set last, after the base and quantity changes have recomputed it, so the box shows the
    // stored bcjf until either of them changes.
    m_total->setText(m_dm.AQduihuan1->money(QStringLiteral("bcjf")).toFixed2());
    m_remark->setText(e.bz);
}

Outcome TFtjdui1::submit() {
    Redemptions::Entry e;
    e.rq = m_date->date().toString(QStringLiteral("yyyy-MM-dd"));
    e.hybm = m_card->text();
    e.jsr = m_handler->text();
    e.txm = m_code->text();
    e.ppgg = m_gift->text();
    e.dw = m_unit->text();
    e.jfjs = Money::parse(m_base->text().trimmed()).value_or(Money());
    e.sl = m_quantity->roundTyped();
    // Kept for saved(), worked out as save does from the base rounded to two decimals and the
    // rounded quantity, e.g. base 5 and quantity 2 keep 10.
    m_lastPoints = Redemptions::points(e.jfjs.rounded(2), e.sl);
    return Redemptions::save(*m_dm.AQduihuan1, e,
                             adding() ? Redemptions::Mode::New : Redemptions::Mode::Modify);
}

void TFtjdui1::saved() {
    // The member's points as they now stand.
    const Money before = Money::parse(m_points->text().trimmed()).value_or(Money());
    m_points->setText((before - m_lastPoints).toShortString());
}
