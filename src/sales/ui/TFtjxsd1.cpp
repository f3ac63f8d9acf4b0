/*
 * Sales counter window: header boxes, a lines grid on the shared m_dm.AQxsc1 dataset, and command
 * buttons that m_keys maps to F5..F12. On first show it recovers interrupted edits and opens a new
 * document. The card and code boxes look up m_customer and m_product on each text change; lines
 * are priced against m_customer, and m_totals feeds both the totals boxes and the saved header.
 * Each command checks the dataset is open, calls SalesEntry or Checkout through runCommand, then
 * refreshes totals. A document ends in 挂单 or a settled 结帐, both followed by startNext; closing
 * discards unsaved lines.
 */
#include "sales/ui/TFtjxsd1.h"

#include "admin/ShopInfo.h"
#include "core/Clock.h"
#include "core/DocumentNumber.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "masterdata/ui/TFyg2.h"
#include "members/ui/TFkh2.h"
#include "sales/ui/SalesForms.h"
#include "sales/ui/TFsp3.h"
#include "sales/ui/TFxgxsmx1.h"
#include "sales/ui/TFxzxs1.h"
#include "sales/ui/TFzhaoling1.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using SalesEntry::Mode;

namespace {

// Shown by cursorsOpen whenever the lines dataset is found closed, just before the window closes
// itself.
const QString NotOpen = QStringLiteral("数据表未打开，关闭窗口后重新打开！");

// Named command button built through EntryForm::button; the object name comes from a Latin-1
// literal.
QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption,
                           const QString& hint) {
    QPushButton* b = EntryForm::button(caption, QString::fromLatin1(name), parent);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus); // the keys are the way to them; focus stays in the boxes
    return b;
}

// The "…" button beside a box; with no focus it never sits between boxes in the Tab order.
QToolButton* pickButton(QWidget* parent, const char* name, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("…"));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Order matters: every widget is created before the event filter is installed on findChildren at
// the end, so only widgets made in here get the window's key routing.
TFtjxsd1::TFtjxsd1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_session(session) {
    setObjectName(QStringLiteral("TFtjxsd1"));
    setWindowTitle(QStringLiteral("新增销售出库单"));
    // The window is destroyed once closed, which runs the destructor that clears the dataset's row
    // style.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(812, 523);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xE7)); // the cream panel
    setPalette(pal);

    // Header.
    m_dhBox = box("dh", true, QStringLiteral("单号"));
    EntryForm::fitDocumentNumber(m_dhBox);
    auto* title = new QLabel(QStringLiteral("销售出库单"), this);
    QFont tf = title->font();
    tf.setPointSize(tf.pointSize() + 6);
    tf.setBold(true);
    title->setFont(tf);
    m_modeLabel = new QLabel(QStringLiteral("新增"), this);
    m_modeLabel->setObjectName(QStringLiteral("ST1"));
    auto* unaudited = new QLabel(QStringLiteral("未审核"), this);
    unaudited->setStyleSheet(QStringLiteral("color: red"));
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setToolTip(QStringLiteral("销售日期"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_jsr = box("jsr", true, QString());
    m_hybm = box("hybm", false, QString());
    m_hymc = box("hymc", true, QStringLiteral("会员姓名"));
    m_ztbj = box("ztbj", true, QStringLiteral("卡状态"));
    m_dj = box("dj", true, QStringLiteral("会员等级"));
    m_zk = box("zk", true, QStringLiteral("会员折扣"));
    m_bcjf = box("bcjf", true, QStringLiteral("本次积分"));
    m_dhdz = box("dhdz", true, QStringLiteral("联系地址和联系方式"));
    m_bz = box("bz", false, QStringLiteral("备注"));
    m_txm = box("txm", false, QString());
    m_ppgg = box("ppgg", true, QString());
    auto* sb1 = pickButton(this, "SpeedButton1", QStringLiteral("选择业务员"));
    auto* sb2 = pickButton(this, "SpeedButton2", QStringLiteral("选择会员"));
    auto* sb3 = pickButton(this, "SpeedButton3", QStringLiteral("选择商品"));
    connect(sb1, &QToolButton::clicked, this, &TFtjxsd1::pickEmployee);
    connect(sb2, &QToolButton::clicked, this, &TFtjxsd1::pickMember);
    connect(sb3, &QToolButton::clicked, this, &TFtjxsd1::openProductPicker);

    // Box and button share one cell: the box stretches and the button sits against it with no gap.
    auto withButton = [this](QLineEdit* e, QToolButton* b) {
        auto* h = new QHBoxLayout;
        h->setSpacing(0);
        h->addWidget(e, 1);
        h->addWidget(b);
        return h;
    };
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("单号"), this), 0, 0);
    head->addWidget(m_dhBox, 0, 1);
    head->addWidget(title, 0, 2, 1, 3, Qt::AlignCenter);
    head->addWidget(m_modeLabel, 0, 5);
    head->addWidget(unaudited, 0, 6);
    head->addWidget(new QLabel(QStringLiteral("销售日期"), this), 0, 7);
    head->addWidget(m_date, 0, 8);
    head->addWidget(new QLabel(QStringLiteral("业务员"), this), 1, 0);
    head->addLayout(withButton(m_jsr, sb1), 1, 1);
    head->addWidget(new QLabel(QStringLiteral("会员卡"), this), 1, 2);
    head->addLayout(withButton(m_hybm, sb2), 1, 3);
    head->addWidget(m_hymc, 1, 4);
    head->addWidget(m_ztbj, 1, 5);
    head->addWidget(m_dj, 1, 6);
    head->addWidget(m_zk, 1, 7);
    head->addWidget(m_bcjf, 1, 8);
    head->addWidget(new QLabel(QStringLiteral("地址电话"), this), 2, 0);
    head->addWidget(m_dhdz, 2, 1, 1, 4);
    head->addWidget(new QLabel(QStringLiteral("备注项"), this), 2, 5);
    head->addWidget(m_bz, 2, 6, 1, 3);
    head->addWidget(new QLabel(QStringLiteral("编码"), this), 3, 0);
    head->addLayout(withButton(m_txm, sb3), 3, 1);
    head->addWidget(new QLabel(QStringLiteral("品名"), this), 3, 2);
    head->addWidget(m_ppgg, 3, 3, 1, 2);

    auto* keys = new QHBoxLayout;
    // One table row per command; the member-function pointer lets keyButton connect and register
    // each command the same way.
    struct Key {
        const char* name;
        const char* caption;
        const char* hint;
        void (TFtjxsd1::*run)();
        Qt::Key key;
    };
    const Key lineKeys[] = {
        {"SB1", "F9", "增明细", &TFtjxsd1::addLine, Qt::Key_F9},
        {"SB2", "F10", "删明细", &TFtjxsd1::deleteLine, Qt::Key_F10},
        {"SB3", "F11", "改数量", &TFtjxsd1::changeQuantity, Qt::Key_F11},
        {"SB4", "F12", "改价格", &TFtjxsd1::changePrice, Qt::Key_F12},
    };
    const Key docKeys[] = {
        {"BB2", "取单-F5", "打开挂单", &TFtjxsd1::openHeldOrders, Qt::Key_F5},
        {"new", "开单-F6", "新增单据", &TFtjxsd1::newDocument, Qt::Key_F6},
        {"BB4", "结帐-F7", "正式保存并审核，收款，过帐", &TFtjxsd1::checkout, Qt::Key_F7},
        {"BB5", "挂单-F8", "临时保存不审核，不收款，不过帐", &TFtjxsd1::hold, Qt::Key_F8},
    };
    // Registering the button in m_keys is what lets eventFilter click it when its bare function
    // key is pressed.
    auto keyButton = [this](const Key& k) {
        QPushButton* b =
            commandButton(this, k.name, QString::fromUtf8(k.caption), QString::fromUtf8(k.hint));
        connect(b, &QPushButton::clicked, this, k.run);
        m_keys.insert(k.key, b);
        return b;
    };
    // The pointer difference is the index in lineKeys, so F9..F12 land in columns 5..8 of row 3
    // (index 0 → 5, index 3 → 8).
    for (const Key& k : lineKeys)
        head->addWidget(keyButton(k), 3, 5 + int(&k - lineKeys));
    for (const Key& k : docKeys)
        keys->addWidget(keyButton(k));
    // Not in m_keys; it goes to EntryForm::attach below as the window's cancel button.
    QPushButton* close = commandButton(this, "BB6", QStringLiteral("关闭-ESC"), QString());
    keys->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    // The lines.
    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Every line command below works on this same dataset and its current row.
    m_grid->setDataset(m_dm.AQxsc1);
    // A return (negative quantity) is drawn in red.
    m_dm.AQxsc1->setRowStyle(RowStyles::redWhenNegative(QStringLiteral("sl")));
    m_grid->setTitleSorting(false);
    m_grid->setColumns(
        {{QStringLiteral("txm"), QStringLiteral("编码"), true, std::nullopt, 110},
         {QStringLiteral("ppgg"), QStringLiteral("商品名称"), true, std::nullopt, 230},
         {QStringLiteral("dw"), QStringLiteral("单位"), true, std::nullopt, 50},
         {QStringLiteral("sl"), QStringLiteral("数量"), true, std::nullopt, 80},
         {QStringLiteral("jg"), QStringLiteral("单价"), true, std::nullopt, 90},
         {QStringLiteral("je"), QStringLiteral("金额"), true, std::nullopt, 90}});
    // Click focus only, so Tab and Enter keep moving through the boxes and never land on the grid.
    m_grid->setFocusPolicy(Qt::ClickFocus);
    // Choosing a row opens the quantity dialog, the same as F11.
    connect(m_grid, &DatasetView::rowChosen, this, [this] { changeQuantity(); });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on each request and lives on the stack; exec blocks until an action is
    // picked or the menu is dismissed.
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("删除明细"), this, &TFtjxsd1::deleteLine);
        menu.addAction(QStringLiteral("改数量"), this, &TFtjxsd1::changeQuantity);
        menu.addAction(QStringLiteral("改价格"), this, &TFtjxsd1::changePrice);
        menu.exec(m_grid->viewport()->mapToGlobal(pos));
    });

    // Read-only totals, written only by refreshTotals.
    m_E1 = box("E1", true, QString());
    m_E2 = box("E2", true, QString());
    auto* totalsRow = new QHBoxLayout;
    totalsRow->addStretch();
    totalsRow->addWidget(new QLabel(QStringLiteral("总数量:"), this));
    totalsRow->addWidget(m_E1);
    totalsRow->addWidget(new QLabel(QStringLiteral("总金额:"), this));
    totalsRow->addWidget(m_E2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addLayout(totalsRow);
    layout->addLayout(keys);

    // Every keystroke in the card or code box runs a lookup; code that sets these boxes without a
    // lookup blocks their signals first.
    connect(m_hybm, &QLineEdit::textChanged, this, [this] { lookupMember(); });
    connect(m_txm, &QLineEdit::textChanged, this, [this] { lookupProduct(); });

    // No save button: the window ends documents through 挂单 and 结帐, and the close button acts as
    // cancel.
    m_form = EntryForm::attach(this, nullptr, close);
    m_form->setBoxes(
        {m_date, m_dhBox, m_jsr, m_hybm, m_hymc, m_ztbj, m_dj, m_zk, m_bcjf, m_dhdz, m_bz, m_txm});
    m_form->setFirstBox(m_jsr);
    m_form->setMode(EntryForm::addMode());
    // The window sees its command keys before any control, and the boxes with rules of their
    // own see Enter before the shared helper.
    installEventFilter(this);
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

// The row style lives on the shared dataset, not the grid, so it has to be cleared when this
// window goes.
TFtjxsd1::~TFtjxsd1() {
    // The red returns are this window's; other grids on the lines show plain rows.
    m_dm.AQxsc1->setRowStyle({});
}

// The QPointer gives null once the picker has been deleted on close.
TFsp3* TFtjxsd1::productPicker() const { return m_picker.data(); }

// Every header box is made here as a child of the window, which also puts it in the filter loop at
// the end of the constructor.
QLineEdit* TFtjxsd1::box(const char* name, bool readOnly, const QString& hint) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    e->setToolTip(hint);
    return e;
}

// m_started makes recovery and the first new document happen only on the first show, not each time
// the window is shown again.
void TFtjxsd1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    // Only one entry window exists: lines left mid-edit by a run that ended are cleaned up.
    runCommand(this, [&] { SalesEntry::recoverInterruptedEdits(m_dm.db()); });
    newDocument();
}

// m_closing runs the cleanup once, even when a second close comes in, for instance from the
// subwindow closed here.
void TFtjxsd1::closeEvent(QCloseEvent* event) {
    if (!m_closing) {
        m_closing = true;
        // Unsaved lines of the current number are dropped; an empty m_dh means nothing is pending.
        if (!m_dh.isEmpty())
            runCommand(this, [&] { SalesEntry::discardEdits(m_dm.db(), m_dh); });
        if (m_picker)
            m_picker->close();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
    }
    // The close is never refused, even when discarding fails.
    event->accept();
}

bool TFtjxsd1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == m_hybm) {
        // A card read or typed replaces what the box holds (the walk-in "0"), however the box
        // got the focus; after the event, so that a mouse press placing the cursor comes first.
        QTimer::singleShot(0, m_hybm, [this] { m_hybm->selectAll(); });
        return false;
    }
    // The flag stops focus moves caused by this check, such as returning from the message box,
    // from queueing a second check. The message waits until the focus event is finished.
    if (event->type() == QEvent::FocusIn && watched == m_txm && !m_checkingMember) {
        // The product needs a usable member first.
        if (!m_customer.hymc.isEmpty() && m_customer.ztbj != QStringLiteral("不可用"))
            return false;
        m_checkingMember = true;
        m_hybm->setFocus();
        QTimer::singleShot(0, this, [this] {
            memberUsable(true);
            m_checkingMember = false;
        });
        return false;
    }
    // Returning false lets the box still handle the double-click itself.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_jsr)
            pickEmployee();
        else if (watched == m_hybm)
            pickMember();
        else if (watched == m_txm)
            openProductPicker();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* ke = static_cast<QKeyEvent*>(event);
    // Only a bare key press counts: Ctrl+F9, for example, passes through to the control. Returning
    // true swallows the key so no control sees it as well.
    if (QPushButton* command = m_keys.value(ke->key());
        command && ke->modifiers() == Qt::NoModifier) {
        command->click();
        return true;
    }
    // From here on only Enter is handled; anything else goes on to the control.
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter)
        return false;
    // An empty salesperson opens the picker; a filled one moves on to the card.
    if (watched == m_jsr) {
        if (m_jsr->text().isEmpty())
            pickEmployee();
        else
            m_hybm->setFocus();
        return true;
    }
    // The same rule for the card and the name: empty opens the member picker, filled moves on to
    // the code.
    if (watched == m_hybm || watched == m_hymc) {
        if (static_cast<QLineEdit*>(watched)->text().isEmpty())
            pickMember();
        else
            m_txm->setFocus();
        return true;
    }
    if (watched == m_txm) {
        // A scanner types the digits and Enter: the line goes in at once.
        if (m_txm->text().isEmpty())
            openProductPicker();
        else
            addLine();
        return true;
    }
    // The read-only member and note boxes send Enter straight to the code box.
    if (watched == m_ztbj || watched == m_dj || watched == m_zk || watched == m_bcjf ||
        watched == m_dhdz || watched == m_bz) {
        m_txm->setFocus();
        return true;
    }
    // Enter in any other widget goes on to the EntryForm helper.
    return false;
}

// A closed dataset warns and schedules a close for after the current command has returned; false
// tells the caller to stop.
bool TFtjxsd1::cursorsOpen() {
    if (m_dm.AQxsc1->isOpen())
        return true;
    Messages::warning(this, NotOpen);
    QTimer::singleShot(0, this, &QWidget::close);
    return false;
}

// Opens the lines of this number for the current m_mode, so m_mode must be set before this is
// called.
void TFtjxsd1::setDocumentNumber(const QString& dh) {
    m_dh = dh;
    m_dhBox->setText(dh);
    runCommand(this, [&] { SalesEntry::openLines(*m_dm.AQxsc1, m_dh, m_mode); });
}

// Unsaved lines of the previous number go first. If getting the next number fails, the window
// keeps its state, with those lines already discarded.
void TFtjxsd1::newDocument() {
    if (!m_dh.isEmpty())
        runCommand(this, [&] { SalesEntry::discardEdits(m_dm.db(), m_dh); });
    std::optional<QString> next;
    if (!runCommand(this, [&] { next = SalesEntry::nextNumber(m_dm.db(), Clock::today()); }))
        return;
    if (!beginDocument(next))
        return;
    setWindowTitle(QStringLiteral("新增销售出库单"));
    m_form->setMode(EntryForm::addMode());
    // Only here are the date and salesperson reset; startNext keeps both for the next customer.
    m_date->setDate(Clock::today());
    m_jsr->clear();
    m_jsr->setFocus();
}

// The order matters: the number and its lines open first, so the totals refreshed last are those
// of the new, empty document.
bool TFtjxsd1::beginDocument(const std::optional<QString>& number) {
    if (!number) {
        Messages::warning(this, DocumentNumber::tooManyText());
        // Clearing m_dh keeps the close that follows from discarding anything.
        m_dh.clear();
        QTimer::singleShot(0, this, &QWidget::close);
        return false;
    }
    m_mode = Mode::New;
    m_bz->clear();
    setDocumentNumber(*number);
    resetCustomer();
    clearProduct();
    refreshTotals();
    return true;
}

void TFtjxsd1::resetCustomer() {
    // Blocked so the walk-in code runs no lookup and no repricing of lines.
    const QSignalBlocker block(m_hybm);
    m_customer = SalesEntry::Customer::walkIn();
    m_hybm->setText(m_customer.hybm);
    showCustomer();
}

void TFtjxsd1::showCustomer() {
    m_hymc->setText(m_customer.hymc);
    m_ztbj->setText(m_customer.ztbj);
    m_dj->setText(m_customer.dj);
    m_zk->setText(m_customer.zk.toShortString());
    m_dhdz->setText(m_customer.dhdz);
}

void TFtjxsd1::clearProduct() {
    // Blocked so clearing the code runs no product lookup.
    const QSignalBlocker block(m_txm);
    m_txm->clear();
    m_ppgg->clear();
    m_product.reset();
}

// Each card change reloads the customer and reprices every line for them. Totals are refreshed
// outside the command, so they follow the lines even if the command fails.
void TFtjxsd1::lookupMember() {
    runCommand(this, [&] {
        m_customer = SalesEntry::lookupCustomer(m_dm.db(), m_hybm->text());
        showCustomer();
        SalesEntry::repriceAll(*m_dm.AQxsc1, m_customer);
    });
    refreshTotals();
}

void TFtjxsd1::lookupProduct() {
    runCommand(this, [&] { m_product = SalesEntry::lookupProduct(m_dm.db(), m_txm->text()); });
    // The name box goes blank when the code matches no product, and addLine refuses a blank name.
    m_ppgg->setText(m_product ? m_product->ppgg : QString());
}

// 本次积分 follows the lines as well. header() reads m_totals, so this must run after any change to
// the lines.
void TFtjxsd1::refreshTotals() {
    m_totals = SalesEntry::totals(*m_dm.AQxsc1);
    m_E1->setText(m_totals.sl.toShortString());
    m_E2->setText(m_totals.je.toShortString());
    m_bcjf->setText(m_totals.bcjf.toShortString());
}

// An empty member name fails first; otherwise only the status 不可用 fails. Each failure shows a
// message.
bool TFtjxsd1::memberUsable(bool focusCard) {
    QString text;
    if (m_customer.hymc.isEmpty())
        text = QStringLiteral("会员不可为空！");
    else if (m_customer.ztbj == QStringLiteral("不可用"))
        text = QStringLiteral("该会员卡不可用！");
    if (text.isEmpty())
        return true;
    Messages::information(this, text);
    if (focusCard)
        m_hybm->setFocus();
    return false;
}

// The line is priced for the customer current at the moment of the 选择.
void TFtjxsd1::addProduct(const SalesEntry::Product& product) {
    if (!cursorsOpen())
        return;
    runCommand(this, [&] {
        SalesEntry::appendLine(*m_dm.AQxsc1, m_dh, SalesEntry::priceLine(product, m_customer));
    });
    refreshTotals();
}

void TFtjxsd1::addLine() {
    if (!cursorsOpen())
        return;
    // Both a matched product and its shown name are required.
    if (!m_product || m_ppgg->text().isEmpty()) {
        Messages::information(this, QStringLiteral("商品不可为空！"));
        m_txm->setFocus();
        return;
    }
    addProduct(*m_product);
    // Cleared right after the line goes in, so the next scan starts with an empty box.
    clearProduct();
    m_txm->setFocus();
}

void TFtjxsd1::deleteLine() {
    if (!cursorsOpen())
        return;
    if (m_dm.AQxsc1->isEmpty()) {
        Messages::warning(this, QStringLiteral("没有明细可删除！"));
        return;
    }
    // Deleting needs a confirmation; cancelling changes nothing.
    if (!Messages::okCancel(this, QStringLiteral("确定要删除此明细么？")))
        return;
    runCommand(this, [&] { SalesEntry::deleteCurrentLine(*m_dm.AQxsc1, m_dh, m_mode); });
    refreshTotals();
}

void TFtjxsd1::changeQuantity() { editLine(false); }
void TFtjxsd1::changePrice() { editLine(true); }

// The dialog edits the current grid row. Totals refresh whether it was saved or cancelled.
void TFtjxsd1::editLine(bool price) {
    if (!cursorsOpen())
        return;
    if (m_dm.AQxsc1->isEmpty()) {
        Messages::warning(this, QStringLiteral("没有明细可修改！"));
        return;
    }
    TFxgxsmx1 dialog(*m_dm.AQxsc1, price ? TFxgxsmx1::Mode::Price : TFxgxsmx1::Mode::Quantity,
                     this);
    DialogRunner::exec(dialog);
    refreshTotals();
}

// The date is written as yyyy-MM-dd, the same format loadHeld parses back. The amounts come from
// m_totals, not from the boxes.
SalesEntry::Header TFtjxsd1::header() const {
    SalesEntry::Header h;
    h.dh = m_dh;
    h.rq = m_date->date().toString(QStringLiteral("yyyy-MM-dd"));
    h.zhidan = m_session.name;
    h.jsr = m_jsr->text();
    h.hybm = m_hybm->text();
    h.hymc = m_hymc->text();
    h.bz = m_bz->text();
    h.bcjf = m_totals.bcjf;
    h.hjsl = m_totals.sl;
    h.hjje = m_totals.je;
    return h;
}

// After a held document was modified, m_dh is cleared first so newDocument does not discard that
// document's saved lines.
void TFtjxsd1::startNext() {
    if (m_mode != Mode::New) {
        m_dh.clear();
        newDocument();
        return;
    }
    // The salesperson and the sales date stay for the next customer.
    if (beginDocument(DocumentNumber::next(QStringLiteral("XS"), Clock::today(), m_dh)))
        m_hybm->setFocus();
}

// When m_form->passes rejects the checks it shows the reason, and no header is returned.
std::optional<SalesEntry::Header> TFtjxsd1::checkedHeader() {
    if (!cursorsOpen())
        return std::nullopt;
    SalesEntry::Header h = header();
    if (!m_form->passes(SalesEntry::checkDocument(h, m_customer, m_dm.AQxsc1->count())))
        return std::nullopt;
    return h;
}

void TFtjxsd1::hold() {
    const std::optional<SalesEntry::Header> h = checkedHeader();
    // The document moves on only when the hold command succeeded; otherwise the operator stays on
    // it.
    if (!h || !runCommand(this, [&] { SalesEntry::hold(m_dm.db(), *h, m_mode, Clock::today()); }))
        return;
    startNext();
}

void TFtjxsd1::checkout() {
    const std::optional<SalesEntry::Header> h = checkedHeader();
    if (!h)
        return;
    // The order is fixed at this moment and copied into the callback, so changes made while the
    // dialog is open do not reach the settlement.
    const Checkout::Order order{*h, m_mode, m_customer};
    TFzhaoling1 dialog(
        m_dm, order,
        [this, order](const Checkout::Payment& payment, QWidget* shown) {
            return settle(order, payment, shown);
        },
        this);
    DialogRunner::exec(dialog);
}

// Called by the checkout dialog; the return value tells it whether anything was settled.
bool TFtjxsd1::settle(const Checkout::Order& order, const Checkout::Payment& payment,
                      QWidget* dialog) {
    QString printFailure;
    Checkout::ReceiptSink print;
    if (payment.print) {
        // The sink keeps the print error in printFailure and returns false so that
        // Checkout::settle can tell the print failed.
        print = [&](const Receipt& saved) -> bool {
            const ShopInfo shop = ShopInfo::load(m_dm);
            const std::optional<QString> failed =
                SalesForms::printReceipt(shop.dy, shop.dydk, SalesForms::withShop(saved, shop));
            if (failed)
                printFailure = *failed;
            return !failed;
        };
    }
    bool settled = false;
    // Errors are shown over the checkout dialog, which is still open.
    if (!runCommand(dialog, [&] {
            settled = Checkout::settle(m_dm.db(), order, payment.zhifu, Clock::today(),
                                       Clock::now(), print);
        }))
        return false;
    if (!settled) {
        // Nothing was recorded: the sale stays open for another try.
        Messages::error(dialog, printFailure);
        return false;
    }
    startNext();
    return true;
}

// The picker is made once and reused: later openings only give it the current card and name.
void TFtjxsd1::openHeldOrders() {
    if (m_heldOrders)
        m_heldOrders->prepare(m_hybm->text(), m_hymc->text());
    else {
        m_heldOrders = new TFxzxs1(m_dm, m_hybm->text(), m_hymc->text(), this);
        connect(m_heldOrders, &TFxzxs1::documentChosen, this, &TFtjxsd1::loadHeld);
    }
    DialogRunner::exec(*m_heldOrders);
    // Hidden again whatever ended the run, so that the next opening shows it afresh.
    m_heldOrders->hide();
}

// If loading the header fails or finds nothing, the current document is left untouched.
void TFtjxsd1::loadHeld(const QString& dh) {
    std::optional<SalesEntry::HeldDocument> held;
    if (!runCommand(this, [&] { held = SalesEntry::loadHeader(m_dm.db(), dh); }) || !held)
        return;
    // The current document's unsaved lines go; its number is given again by the next 开单.
    if (!m_dh.isEmpty() && m_dh != dh)
        runCommand(this, [&] { SalesEntry::discardEdits(m_dm.db(), m_dh); });
    m_mode = Mode::Modify;
    setWindowTitle(QStringLiteral("修改销售出库单"));
    m_form->setMode(EntryForm::modifyMode());
    const SalesEntry::Header& h = held->header;
    m_dh = h.dh;
    m_dhBox->setText(h.dh);
    m_date->setDate(QDate::fromString(h.rq, QStringLiteral("yyyy-MM-dd")));
    m_jsr->setText(h.jsr);
    // The lines are opened before lookupMember so that the repricing applies to the held lines.
    runCommand(this, [&] { SalesEntry::openLines(*m_dm.AQxsc1, m_dh, Mode::Modify); });
    {
        const QSignalBlocker block(m_hybm);
        m_hybm->setText(h.hybm);
    }
    lookupMember();          // the lines are repriced for the card, as typing it would
    m_hymc->setText(h.hymc); // the name stored with the document
    // When the card finds no member, the stored name fills m_customer, so memberUsable still
    // passes for this document.
    if (m_customer.hymc.isEmpty() && !h.hymc.isEmpty())
        m_customer.hymc = h.hymc;
    m_bz->setText(h.bz);
    refreshTotals();
    m_txm->setFocus();
}

// The picker is modal and lives only for this call.
void TFtjxsd1::pickEmployee() {
    TFyg2 picker(m_dm, QStringLiteral("tjxs"), this);
    DialogRunner::exec(picker);
}

void TFtjxsd1::pickMember() {
    TFkh2 picker(m_dm, QStringLiteral("tjxs"), this);
    DialogRunner::exec(picker);
}

// The member must be usable before products can be picked. An open picker is only brought to the
// front, so at most one exists at a time.
void TFtjxsd1::openProductPicker() {
    if (!memberUsable(true))
        return;
    if (m_picker) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_picker->parentWidget()))
            sub->mdiArea()->setActiveSubWindow(sub);
        m_picker->raise();
        m_picker->activateWindow();
        return;
    }
    // Made without a parent: the MDI subwindow or its own delete-on-close owns it, and m_picker
    // goes null once it is deleted.
    m_picker = new TFsp3(m_dm);
    connect(m_picker, &TFsp3::productChosen, this, &TFtjxsd1::addProduct);
    QMdiArea* area = nullptr;
    // Uses the nearest QMdiArea among the ancestors; with none, the picker becomes a top-level
    // window.
    for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
        area = qobject_cast<QMdiArea*>(w);
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(m_picker);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        m_picker->setAttribute(Qt::WA_DeleteOnClose);
        m_picker->show();
    }
}
