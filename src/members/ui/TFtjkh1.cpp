/*
 * Builds the member entry form and moves data between it and AQkh1. The form holds line edits, a
 * sex combo box, a level picker with a read-only discount box beside it, and two number boxes,
 * laid out two label-and-box pairs per grid row. clearForNew and fillFromCurrent fill the boxes,
 * either with defaults or from the current AQkh1 row. submit gathers them into a Members::Input
 * and hands it to Members::add or Members::modify, depending on adding(). resetAfterSave clears
 * only the per-member boxes, so sex, level and discount carry over to the next entry. pickLevel
 * runs the TFdj1 list, whose callback writes both the level and its discount.
 */
#include "members/ui/TFtjkh1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerBox.h"
#include "data/ui/PickerButton.h"
#include "members/Members.h"
#include "members/ui/TFdj1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {

// Every plain box gets an object name, which is how a refusal finds it. The 150-pixel minimum
// keeps its grid column from collapsing.
QLineEdit* textBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(150);
    return e;
}

// Digits and points only, as the birth date and postal code boxes take them.
void digitsAndPoints(QLineEdit* box, int maxLength) {
    box->setMaxLength(maxLength);
    // The validator is parented to the box, so Qt deletes it with the box. The pattern also
    // accepts an empty text, so an empty box is not refused here.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), box));
}

} // namespace

TFtjkh1::TFtjkh1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjkh1"), QStringLiteral("会员资料"), parent), m_dm(dm) {
    m_bm = textBox(QStringLiteral("bm"), this);
    m_mc = textBox(QStringLiteral("mc"), this);
    m_xb = new QComboBox(this);
    m_xb->setObjectName(QStringLiteral("xb"));
    // clearForNew and fillFromCurrent select by these exact texts, so a stored sex must match one
    // of them character for character to be shown.
    m_xb->addItems({QStringLiteral("男"), QStringLiteral("女")});
    m_csrq = textBox(QStringLiteral("csrq"), this);
    // Eight characters hold a date written like the format note, for example 19810205.
    digitsAndPoints(m_csrq, 8);
    m_zj = textBox(QStringLiteral("zj"), this);
    m_yb = textBox(QStringLiteral("yb"), this);
    // Six characters at most; points still pass the validator.
    digitsAndPoints(m_yb, 6);
    m_lxdh = textBox(QStringLiteral("lxdh"), this);
    m_lxdz = textBox(QStringLiteral("lxdz"), this);

    m_dj = new PickerBox(this);
    m_dj->setObjectName(QStringLiteral("dj"));
    m_dj->setPlaceholderText(QStringLiteral("选择等级"));
    m_dj->setToolTip(QStringLiteral("选择等级"));
    m_pickLevel = pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择等级"), this);
    m_dj->setButton(m_pickLevel);
    // The discount is a copy of the chosen level's; nobody types it, and Enter passes it by.
    m_zk = textBox(QStringLiteral("zk"), this);
    m_zk->setReadOnly(true);
    m_zk->setFocusPolicy(Qt::NoFocus);
    m_zk->setPlaceholderText(QStringLiteral("会员折扣"));
    m_zk->setToolTip(QStringLiteral("会员折扣"));
    m_zk->setMinimumWidth(60);
    QPalette cream = m_zk->palette();
    // Gives the read-only discount box the same base colour that PickerBox::cream() supplies.
    cream.setColor(QPalette::Base, PickerBox::cream());
    m_zk->setPalette(cream);

    m_zjf = new NumberBox(this);
    m_zjf->setObjectName(QStringLiteral("zjf"));
    m_zxf = new NumberBox(this);
    m_zxf->setObjectName(QStringLiteral("zxf"));
    m_bz = textBox(QStringLiteral("bz"), this);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    int row = 0;
    // Each pair takes three grid columns: the label at column*3, the box at column*3+1, and
    // column*3+2 left empty as a gap. Pair column 1 therefore lands on grid columns 3 and 4, and
    // grid column 2 is the gap that gets a 12-pixel minimum width below. row is captured by
    // reference, so callers advance it with ++row between rows.
    auto addPair = [&](const QString& label, QWidget* box, int column, QWidget* extra = nullptr) {
        fields->addWidget(new QLabel(label, this), row, column * 3, Qt::AlignRight);
        if (extra) {
            auto* line = new QHBoxLayout;
            line->setSpacing(4);
            line->addWidget(box, 1);
            line->addWidget(extra);
            fields->addLayout(line, row, column * 3 + 1);
        } else {
            fields->addWidget(box, row, column * 3 + 1);
        }
    };
    addPair(QStringLiteral("会员卡号"), m_bm, 0);
    addPair(QStringLiteral("会员姓名"), m_mc, 1);
    ++row;
    addPair(QStringLiteral("会员性别"), m_xb, 0);
    auto* csrqNote = new QLabel(QStringLiteral("格式：19810205"), this);
    csrqNote->setObjectName(QStringLiteral("Label14"));
    // The format note shares the date's cell through an inner row layout; the date box takes the
    // stretch, so the note keeps its natural width.
    addPair(QStringLiteral("出生日期"), m_csrq, 1, csrqNote);
    ++row;
    addPair(QStringLiteral("证件编码"), m_zj, 0);
    addPair(QStringLiteral("邮政编码"), m_yb, 1);
    ++row;
    addPair(QStringLiteral("联系方式"), m_lxdh, 0);
    addPair(QStringLiteral("联系地址"), m_lxdz, 1);
    ++row;
    {
        // The level row is built by hand because three widgets share one cell: the stretched
        // picker box, its button and the discount box. It sits in grid column 1 only, beside its
        // label.
        auto* level = new QHBoxLayout;
        level->setSpacing(4);
        level->addWidget(m_dj, 1);
        level->addWidget(m_pickLevel);
        level->addWidget(m_zk);
        fields->addWidget(new QLabel(QStringLiteral("会员等级"), this), row, 0, Qt::AlignRight);
        fields->addLayout(level, row, 1);
    }
    ++row;
    addPair(QStringLiteral("总积分"), m_zjf, 0);
    addPair(QStringLiteral("总消费"), m_zxf, 1);
    ++row;
    fields->addWidget(new QLabel(QStringLiteral("备注说明"), this), row, 0, Qt::AlignRight);
    // The remark spans grid columns 1 to 4, covering both pairs' box columns and the gap between
    // them.
    fields->addWidget(m_bz, row, 1, 1, 4);
    fields->setColumnMinimumWidth(2, 12);

    // The boxes are named after their fields, so a refusal finds its box by name.
    setFields(fields,
              {m_bm, m_mc, m_xb, m_csrq, m_zj, m_yb, m_lxdh, m_lxdz, m_dj, m_zjf, m_zxf, m_bz});
    connect(m_dj, &PickerBox::pickRequested, this, &TFtjkh1::pickLevel);
    m_dj->attach(entryForm().keyboard());
    // Comes after every box is built. openNew sets the same mode again before it runs the dialog.
    setMode(addMode());
}

// Starts a fresh member with no level, sex 女 and discount 1. The remaining boxes then go through
// resetAfterSave, so both paths clear the same list.
void TFtjkh1::clearForNew() {
    m_dj->clear();
    m_xb->setCurrentText(QStringLiteral("女"));
    m_zk->setText(QStringLiteral("1"));
    resetAfterSave();
}

// Ready for the next member of the same sex and level.
void TFtjkh1::resetAfterSave() {
    // zk, dj and xb are left out of this list, which is what keeps them between saves.
    for (QLineEdit* e : {m_bm, m_mc, m_csrq, m_zj, m_yb, m_lxdh, m_lxdz, m_bz})
        e->clear();
    // The two number boxes restart at the text "0" rather than empty.
    m_zjf->setText(QStringLiteral("0"));
    m_zxf->setText(QStringLiteral("0"));
}

void TFtjkh1::fillFromCurrent() {
    // Reads whatever row AQkh1 currently stands on. The pointer is dereferenced without a check,
    // so it must be set.
    const Dataset& kh = *m_dm.AQkh1;
    const auto text = [&](const char* field) { return kh.text(QString::fromLatin1(field)); };
    m_bm->setText(text("bm"));
    m_mc->setText(text("mc"));
    // A sex that is neither choice (an imported row) shows as none; saving then asks for one.
    m_xb->setCurrentIndex(m_xb->findText(text("xb")));
    m_csrq->setText(text("csrq"));
    m_zj->setText(text("zj"));
    m_yb->setText(text("yb"));
    m_lxdh->setText(text("lxdh"));
    m_lxdz->setText(text("lxdz"));
    m_dj->setText(text("dj"));
    // The discount is shown through toShortString; submit parses it back with Money::parse.
    m_zk->setText(kh.money(QStringLiteral("zk")).toShortString());
    m_zjf->setValue(kh.money(QStringLiteral("zjf")));
    m_zxf->setValue(kh.money(QStringLiteral("zxf")));
    m_bz->setText(text("bz"));
}

void TFtjkh1::pickLevel() {
    bool chosen = false;
    // chosen is captured by reference and only turns true if the list calls back. The list lives
    // on this stack frame, so the reference stays valid for the whole exec.
    TFdj1 levels(m_dm, this, [&](const QString& level, Money discount) {
        m_dj->setText(level);
        m_zk->setText(discount.toShortString());
        chosen = true;
    });
    DialogRunner::exec(levels);
    // After a pick, focus moves on to 总积分; without one, it returns to the level box.
    if (chosen)
        m_zjf->setFocus();
    else
        m_dj->setFocus();
}

Outcome TFtjkh1::submit() {
    Members::Input in;
    in.zjf = m_zjf->roundTyped();
    in.zxf = m_zxf->roundTyped();
    in.bm = m_bm->text();
    in.mc = m_mc->text();
    in.xb = m_xb->currentText();
    in.csrq = m_csrq->text();
    in.zj = m_zj->text();
    in.yb = m_yb->text();
    in.lxdh = m_lxdh->text();
    in.lxdz = m_lxdz->text();
    in.dj = m_dj->text();
    // An empty or unparsable discount falls back to 1, the same value clearForNew puts in.
    in.zk = Money::parse(m_zk->text()).value_or(Money(1));
    in.bz = m_bz->text();
    // The mode alone decides between adding a row and changing the current one; both paths use the
    // same Input.
    return adding() ? Members::add(*m_dm.AQkh1, in) : Members::modify(*m_dm.AQkh1, in);
}

// The dialog is a local object destroyed when openNew returns, so all of its work happens inside
// exec.
void TFtjkh1::openNew(TDM1& dm, QWidget* parent) {
    TFtjkh1 dialog(dm, parent);
    dialog.setMode(addMode());
    DialogRunner::exec(dialog);
}
