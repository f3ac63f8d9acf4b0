/*
 * A modal dialog for choosing one open bill from the supplier or member ledger. Its grid shows the
 * shared ledger dataset from TDM1, so each search here reopens that dataset with billSearch's
 * rows. The constructor renames the qk column 欠款 for the time the picker is open, and the
 * destructor puts back the schema's caption. Each time the program shows the dialog, the search
 * boxes are cleared and a fresh search runs. Choosing a row, by button or grid, accepts the
 * dialog, then hands the bill's counterparty and number to the deliver callback.
 */
#include "finance/ui/BillPicker.h"

#include "data/DM1.h"
#include "data/Schema.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "finance/Settlements.h"
#include "finance/ui/FinanceUi.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

using Finance::Side;

BillPicker::BillPicker(TDM1& dm, Side side, Deliver deliver, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_side(side), m_deliver(std::move(deliver)) {
    const bool suppliers = side == Side::Suppliers;
    // Object and window names differ by side.
    setObjectName(suppliers ? QStringLiteral("TFxzyf1") : QStringLiteral("TFxzys1"));
    setWindowTitle(suppliers ? QStringLiteral("选择欠款帐单（跟厂商之间）")
                             : QStringLiteral("选择欠款帐单（跟顾客之间）"));
    setModal(true);
    resize(760, 440);

    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Enter in the grid chooses the current row through rowChosen instead of moving on.
    m_grid->setEnterKey(DatasetView::EnterKey::Chooses);
    // The grid shows the shared ledger dataset, whose titles are the list's; the amount owed
    // is titled 欠款 here while the picker is open.
    ledger().setCaption(QStringLiteral("qk"), QStringLiteral("欠款"));
    m_grid->setDataset(&ledger());
    // The dh column gets three more arguments than the others; its last marks it
    // GridColumn::DocumentNumber.
    QList<GridColumn> columns{{QStringLiteral("rq"), QStringLiteral("日期")},
                              {QStringLiteral("dh"), QStringLiteral("单号"), true, std::nullopt,
                               GridColumn::DocumentNumber}};
    if (suppliers)
        columns << GridColumn{QStringLiteral("ghs"), QStringLiteral("厂商")};
    else
        columns << GridColumn{QStringLiteral("hybm"), QStringLiteral("会员卡号")}
                << GridColumn{QStringLiteral("hymc"), QStringLiteral("会员姓名")};
    columns << GridColumn{QStringLiteral("qk"), QStringLiteral("欠款")}
            << GridColumn{QStringLiteral("jsr"), QStringLiteral("经办人")}
            << GridColumn{QStringLiteral("bz"), QStringLiteral("备注")};
    m_grid->setColumns(columns);
    connect(m_grid, &DatasetView::rowChosen, this, [this] { choose(); });

    m_party = new QLineEdit(this);
    m_party->setObjectName(QStringLiteral("Edit1"));
    // Only members get the second box, for the member name; it is null for suppliers, and code
    // below checks it before use.
    if (!suppliers) {
        m_partyName = new QLineEdit(this);
        m_partyName->setObjectName(QStringLiteral("Edit2"));
    }
    m_number = new QLineEdit(this);
    // The number box takes the next free name: Edit2 for suppliers, Edit3 for members.
    m_number->setObjectName(suppliers ? QStringLiteral("Edit2") : QStringLiteral("Edit3"));
    m_search = EntryForm::button(QStringLiteral("查询"), QStringLiteral("cha"), this);
    m_choose = EntryForm::button(QStringLiteral("选择"), QStringLiteral("xuan"), this);
    m_close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("guan"), this);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(new QLabel(suppliers ? QStringLiteral("厂商") : QStringLiteral("会员"), this));
    boxes->addWidget(m_party);
    if (m_partyName)
        boxes->addWidget(m_partyName);
    boxes->addWidget(new QLabel(QStringLiteral("单号"), this));
    boxes->addWidget(m_number);
    boxes->addWidget(m_search);
    boxes->addWidget(m_choose);
    boxes->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(boxes);

    // Tab order runs card or supplier, then member name when there is one, then number.
    setTabOrder(m_party, m_partyName ? m_partyName : m_number);
    if (m_partyName)
        setTabOrder(m_partyName, m_number);

    connect(m_search, &QPushButton::clicked, this, &BillPicker::search);
    connect(m_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    Keyboard* keys = Keyboard::install(this, nullptr, m_close);
    // Enter in the number box is set to press 查询.
    keys->setEnterButton(m_number, m_search);
}

BillPicker::~BillPicker() {
    const QString table = Finance::info(m_side).ledger;
    // Puts back the ledger table's own caption for qk, since the same dataset stays in use by the
    // ledger list.
    ledger().setCaption(QStringLiteral("qk"), Schema::caption(table, QStringLiteral("qk")));
}

Dataset& BillPicker::ledger() const {
    // Both datasets belong to TDM1 and outlive the dialog, so opening one here changes the rows
    // other windows see in it.
    return m_side == Side::Suppliers ? *m_dm.AQyffx1 : *m_dm.AQysfx1;
}

void BillPicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show the program asks for resets the search; a spontaneous show event from the window
    // system leaves the boxes and rows alone.
    if (event->spontaneous())
        return;
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_number->clear();
    search();
}

void BillPicker::search() {
    runCommand(this, [this] {
        // An empty member name box for suppliers passes an empty text, which billSearch does not
        // use for that side.
        ledger().open(Finance::billSearch(m_side, m_party->text(),
                                          m_partyName ? m_partyName->text() : QString(),
                                          m_number->text()));
    });
    // Focus goes back to the grid after every search, so Enter can then choose a row.
    m_grid->setFocus();
}

bool BillPicker::choose() {
    Dataset& rows = ledger();
    // Refuses when the dataset is closed, holds no rows, or has no current row.
    if (!rows.isOpen() || rows.isEmpty() || rows.currentRow() < 0) {
        Messages::warning(this, QStringLiteral("没有帐单可选择！"));
        return false;
    }
    Bill bill;
    if (m_side == Side::Suppliers) {
        bill.party = rows.text(QStringLiteral("ghs"));
    } else {
        bill.party = rows.text(QStringLiteral("hybm"));
        bill.partyName = rows.text(QStringLiteral("hymc"));
    }
    bill.dh = rows.text(QStringLiteral("dh"));
    // The dialog closes before the callback runs, so the callback sees it already accepted.
    accept();
    // The callback may be empty; the bill is then still chosen and the dialog closed.
    if (m_deliver)
        m_deliver(bill);
    return true;
}
