/*
 * Builds one entry dialog for purchase, stock-in and stock-out lines; the `Book` reference and
 * `Texts` tell them apart. The constructor lays out the boxes, wires code lookup, amount
 * recomputation and pickers, and registers boxes and Enter handlers with the entry form. The
 * EntryDialog hooks fill the boxes from a fresh date or the list's current row, then build a
 * `StockLines::Entry`, normalise it and save it into the list's dataset. The book is told apart by
 * comparing its address with `StockLines::purchases()` and `stockIn()`, so it must be one of those
 * objects.
 */
#include "stock/ui/StockLineDialog.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/LookupSwitch.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerBox.h"
#include "data/ui/PickerButton.h"
#include "lists/ui/RecordListWindow.h"
#include "masterdata/ui/TFghs2.h"
#include "masterdata/ui/TFsp2.h"
#include "masterdata/ui/TFyg2.h"
#include "stock/ui/StockLineList.h"
#include "stock/ui/StockTypeWindows.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A display-only box, given PickerBox's cream base colour.
QLineEdit* readOnlyBox(const QString& name, QWidget* parent) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(true);
    QPalette cream = b->palette();
    cream.setColor(QPalette::Base, PickerBox::cream());
    b->setPalette(cream);
    return b;
}

} // namespace

StockLineDialog::StockLineDialog(TDM1& dm, RecordListWindow& list, const StockLines::Book& book,
                                 const Texts& texts)
    : EntryDialog(texts.objectName, texts.title, &list), m_dm(dm), m_list(list), m_book(book),
      m_texts(texts) {
    // The flag list replaces Qt's defaults, so the dialog has a title and close button but no
    // minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);

    m_party = new PickerBox(this);
    m_party->setObjectName(QStringLiteral("Edit1"));
    QToolButton* partyButton = pickerButton(QStringLiteral("SpeedButton1"), texts.partyHint, this);
    m_party->setButton(partyButton);
    m_handler = new PickerBox(this);
    m_handler->setObjectName(QStringLiteral("Edit2"));
    QToolButton* handlerButton =
        pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择经办人"), this);
    m_handler->setButton(handlerButton);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("Edit4"));
    // This button is not attached to the code box; its click is connected directly to
    // `pickProduct`.
    QToolButton* productButton =
        pickerButton(QStringLiteral("SpeedButton3"), QStringLiteral("选择商品"), this);
    m_name = readOnlyBox(QStringLiteral("Edit5"), this);
    m_price = new NumberBox(this);
    m_price->setObjectName(QStringLiteral("Edit7"));
    m_quantity = new NumberBox(this);
    m_quantity->setObjectName(QStringLiteral("Edit8"));
    // Negative quantities are accepted only for books that allow returns; the red note below
    // appears in the same case.
    m_quantity->setNegativeAllowed(book.negativeQuantity);
    m_unit = readOnlyBox(QStringLiteral("Edit6"), this);
    m_unit->setMaximumWidth(60);
    m_amount = readOnlyBox(QStringLiteral("Edit9"), this);
    m_remarks = new QLineEdit(this);
    m_remarks->setObjectName(QStringLiteral("Edit10"));

    auto* grid = new QGridLayout;
    int row = 0;
    // Label in column 0, box in column 1, optional picker button in column 2; `row` is captured by
    // reference and advances with each call.
    auto addRow = [&](const QString& label, QWidget* box, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0);
        grid->addWidget(box, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("日期"), m_date);
    addRow(texts.party, m_party, partyButton);
    addRow(QStringLiteral("经办人"), m_handler, handlerButton);
    addRow(QStringLiteral("编码"), m_code, productButton);
    addRow(QStringLiteral("商品名称"), m_name);
    addRow(texts.price, m_price);
    // Quantity and unit share one grid cell, and the quantity takes the spare width.
    auto* quantityRow = new QHBoxLayout;
    quantityRow->setContentsMargins(0, 0, 0, 0);
    quantityRow->addWidget(m_quantity, 1);
    quantityRow->addWidget(m_unit);
    if (book.negativeQuantity) {
        auto* note = new QLabel(QStringLiteral("数量＜0：退货"), this);
        note->setStyleSheet(QStringLiteral("color: red;"));
        quantityRow->addWidget(note);
    }
    auto* quantityBox = new QWidget(this);
    quantityBox->setLayout(quantityRow);
    addRow(texts.quantity, quantityBox);
    addRow(texts.amount, m_amount);
    addRow(QStringLiteral("备注说明"), m_remarks);

    // Lookups run only while the switch is armed. Filling the code box from a record or a picker
    // therefore does not overwrite the name, unit and price.
    connect(m_code, &QLineEdit::textChanged, this, [this] {
        if (LookupSwitch::isArmed(this))
            lookUp();
    });
    // Editing either price or quantity recomputes the amount.
    connect(m_price, &QLineEdit::textChanged, this, [this] { updateAmount(m_price); });
    connect(m_quantity, &QLineEdit::textChanged, this, [this] { updateAmount(m_quantity); });
    connect(m_party, &PickerBox::pickRequested, this, &StockLineDialog::pickParty);
    connect(m_handler, &PickerBox::pickRequested, this, &StockLineDialog::pickHandler);
    connect(productButton, &QToolButton::clicked, this, &StockLineDialog::pickProduct);

    setFields(grid, {m_date, m_party, m_handler, m_code, m_name, m_price, m_quantity, m_unit,
                     m_amount, m_remarks});
    setFixedSize(sizeHint().expandedTo(QSize(420, 0)));
    EntryForm& form = entryForm();
    form.setFieldBox(QStringLiteral("party"), m_party);
    form.setFieldBox(QStringLiteral("jsr"), m_handler);
    form.setFieldBox(QStringLiteral("txm"), m_code);
    form.setFieldBox(QStringLiteral("sl"), m_quantity);
    m_party->attach(form.keyboard());
    m_handler->attach(form.keyboard());
    // An empty name means the typed code matched no product, so Enter opens the product picker
    // instead of moving on to the price.
    const auto productEnter = [this] {
        if (m_name->text().isEmpty())
            pickProduct();
        else
            m_price->setFocus();
    };
    StockLineList::onEnter(m_code, productEnter);
    StockLineList::onEnter(m_name, productEnter);
    StockLineList::onDoubleClick(m_code, [this] { pickProduct(); });
    // Enter in quantity or unit jumps to remarks, past the read-only amount.
    StockLineList::onEnter(m_quantity, [this] { m_remarks->setFocus(); });
    StockLineList::onEnter(m_unit, [this] { m_remarks->setFocus(); });
    // Entering the code box arms the lookup: what is typed there is looked up.
    m_code->installEventFilter(this);
}

bool StockLineDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_code && event->type() == QEvent::FocusIn)
        LookupSwitch::arm(this);
    // The event is never consumed, so the code box still receives its focus.
    return QDialog::eventFilter(watched, event);
}

QLineEdit* StockLineDialog::box(const QString& objectName) const {
    // Null when no QLineEdit child has that object name.
    return findChild<QLineEdit*>(objectName);
}

// Setting price and quantity to "0" fires `updateAmount`, and the amount is then set to "0"
// directly as well.
void StockLineDialog::clearProduct() {
    m_code->clear();
    m_name->clear();
    m_unit->clear();
    m_remarks->clear();
    m_price->setText(QStringLiteral("0"));
    m_quantity->setText(QStringLiteral("0"));
    m_amount->setText(QStringLiteral("0"));
}

// The lookup is armed and the party box comes first, so a new line starts from supplier or type.
void StockLineDialog::clearForNew() {
    LookupSwitch::arm(this);
    entryForm().setFirstBox(m_party);
    m_date->setDate(Clock::today());
    m_party->clear();
    m_handler->clear();
    clearProduct();
}

void StockLineDialog::fillFromCurrent() {
    // Disarmed so that loading the stored code does not replace the stored name, unit and price
    // with a fresh lookup.
    LookupSwitch::disarm(this);
    entryForm().setFirstBox(m_code);
    const StockLines::Entry e = StockLines::fromCurrentRow(m_list.dataset(), m_book);
    // A stored date not in yyyy-MM-dd form parses to an invalid date.
    m_date->setDate(QDate::fromString(e.rq, QStringLiteral("yyyy-MM-dd")));
    m_party->setText(e.party);
    m_handler->setText(e.jsr);
    m_code->setText(e.txm);
    m_name->setText(e.ppgg);
    m_unit->setText(e.dw);
    m_price->setText(e.jg);
    m_quantity->setText(e.sl);
    m_remarks->setText(e.bz);
    // The stored amount last, so it is what the box shows.
    m_amount->setText(e.je);
}

// If `runCommand` reports failure, any partial result is dropped and the line is treated as
// unknown.
void StockLineDialog::lookUp() {
    std::optional<StockLines::Product> p;
    if (!runCommand(this, [&] { p = StockLines::lookup(m_dm.db(), m_code->text()); }))
        p.reset();
    m_name->setText(p ? p->ppgg : QString());
    m_unit->setText(p ? p->dw : QString());
    // An unknown code clears name and unit and sets the price to "0". A known one shows the
    // purchase price `jj` for purchases and the stock unit cost `kcjg` for the other books. Either
    // way the amount is recomputed.
    if (!p)
        m_price->setText(QStringLiteral("0"));
    else
        m_price->setText((&m_book == &StockLines::purchases() ? p->jj : p->kcjg).toDisplayString());
}

void StockLineDialog::updateAmount(QLineEdit* changed) {
    // Clearing quantity writes "0". That second `textChanged` computes the amount as price × 0.
    if (changed->text().trimmed().isEmpty()) {
        changed->setText(QStringLiteral("0")); // comes back here once more
        return;
    }
    m_amount->setText(StockLines::amountText(m_price->text(), m_quantity->text()));
}

void StockLineDialog::pickParty() {
    // Suppliers are chosen with TFghs2 and this dialog's caller code. The type windows carry their
    // own fixed caller codes, "tjrk" or "tjck".
    if (&m_book == &StockLines::purchases()) {
        TFghs2 picker(m_dm, m_texts.callerCode, this);
        DialogRunner::exec(picker);
    } else if (&m_book == &StockLines::stockIn()) {
        TFrklx1 types(m_dm, this);
        DialogRunner::exec(types);
    } else {
        TFcklx1 types(m_dm, this);
        DialogRunner::exec(types);
    }
}

void StockLineDialog::pickHandler() {
    TFyg2 picker(m_dm, m_texts.callerCode, this);
    DialogRunner::exec(picker);
}

void StockLineDialog::pickProduct() {
    // Text put into the code box while the picker runs is not looked up. The code box's next
    // focus-in re-arms the switch.
    LookupSwitch::disarm(this);
    TFsp2 picker(m_dm, m_texts.callerCode, this);
    DialogRunner::exec(picker);
}

Outcome StockLineDialog::submit() {
    StockLines::Entry e;
    e.rq = m_date->date().toString(QStringLiteral("yyyy-MM-dd"));
    e.party = m_party->text();
    e.jsr = m_handler->text();
    e.txm = m_code->text();
    e.ppgg = m_name->text();
    e.dw = m_unit->text();
    e.jg = m_price->text();
    e.sl = m_quantity->text();
    e.je = m_amount->text();
    e.bz = m_remarks->text();
    // The boxes show what is saved, also when a check then refuses.
    StockLines::normalise(e);
    {
        // Signals are blocked so that writing the normalised price and quantity does not recompute
        // the amount over the normalised `je`.
        const QSignalBlocker price(m_price), quantity(m_quantity);
        m_price->setText(e.jg);
        m_quantity->setText(e.sl);
        m_amount->setText(e.je);
    }
    // Adding mode saves a new record; otherwise the current row is modified.
    return StockLines::save(m_list.dataset(), m_book, e,
                            adding() ? StockLines::Mode::New : StockLines::Mode::Modify);
}

void StockLineDialog::saved() { m_list.refreshStatus(); }

void StockLineDialog::resetAfterSave() {
    clearProduct();
    // Focusing the code box re-arms the lookup through the event filter.
    m_code->setFocus();
}

namespace {

// The verb prefixes the three number captions: for example, "采购" becomes "采购单价", "采购数量" and
// "采购金额". Object name and caller code are Latin-1; the other texts are UTF-8.
StockLineDialog::Texts texts(const char* objectName, const char* title, const char* party,
                             const char* partyHint, const char* verb, const char* code) {
    const QString v = QString::fromUtf8(verb);
    return {QString::fromLatin1(objectName), QString::fromUtf8(title),   QString::fromUtf8(party),
            QString::fromUtf8(partyHint),    v + QStringLiteral("单价"), v + QStringLiteral("数量"),
            v + QStringLiteral("金额"),      QString::fromLatin1(code)};
}

} // namespace

TFtjcg1::TFtjcg1(TDM1& dm, RecordListWindow& list)
    : StockLineDialog(dm, list, StockLines::purchases(),
                      texts("TFtjcg1", "采购入库", "厂商", "选择厂商", "采购", "tjcg")) {}

TFtjrk1::TFtjrk1(TDM1& dm, RecordListWindow& list)
    : StockLineDialog(dm, list, StockLines::stockIn(),
                      texts("TFtjrk1", "其他入库", "入库类型", "选择类型", "入库", "tjrk")) {}

TFtjck1::TFtjck1(TDM1& dm, RecordListWindow& list)
    : StockLineDialog(dm, list, StockLines::stockOut(),
                      texts("TFtjck1", "其他出库", "出库类型", "选择类型", "出库", "tjck")) {}
