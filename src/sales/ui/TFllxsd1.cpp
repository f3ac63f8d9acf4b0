/*
 * Shows the sales documents of the shared list dataset AQxsz1 one at a time, read-only. The list's
 * current row supplies the header. showCurrent() fills the fields, looks up the member's current
 * card data and reopens this window's own line dataset for that document number. The four move
 * buttons change the list's current row and call showCurrent() again. The constructor shows
 * nothing, so showCurrent() has to be called once the list is positioned. print() turns the shown
 * header and lines into a Receipt and opens the preview of the ordinary sales document.
 */
#include "sales/ui/TFllxsd1.h"

#include "admin/ShopInfo.h"
#include "data/DM1.h"
#include "data/Dataset.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "print/ui/TFdyPreview1.h"
#include "sales/SalesEntry.h"
#include "sales/ui/SalesForms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TFllxsd1::TFllxsd1(TDM1& dm, const QString& operatorName, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_operator(operatorName) {
    setObjectName(QStringLiteral("TFllxsd1"));
    setWindowTitle(QStringLiteral("浏览销售出库单"));
    // The window is deleted once it closes, including through the queued closes below.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(812, 523);
    auto* head = new QGridLayout;
    // The eleven fields are laid out four to a grid row: field i goes to row i / 4, with its label
    // at column (i % 4) × 2 and the edit beside it. bz, the eleventh field, lands on row 2 in
    // columns 4 and 5.
    const std::pair<const char*, const char*> names[] = {
        {"dh", "单号"},       {"rq", "销售日期"},   {"jsr", "业务员"},  {"hybm", "会员卡"},
        {"hymc", "会员姓名"}, {"ztbj", "卡状态"},   {"dj", "会员等级"}, {"zk", "会员折扣"},
        {"dhdz", "地址电话"}, {"bcjf", "本次积分"}, {"bz", "备注项"}};
    int i = 0;
    for (const auto& [name, caption] : names) {
        // field() names each edit after its column, which is how showCurrent() and print() find
        // the edits again.
        QLineEdit* e = field(name, QString::fromUtf8(caption));
        if (i == 0) // 单号
            EntryForm::fitDocumentNumber(e);
        head->addWidget(new QLabel(QString::fromUtf8(caption), this), i / 4, (i % 4) * 2);
        head->addWidget(e, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("shbj"));
    // The audit state sits after the last field on the third row.
    head->addWidget(m_state, 2, 7);

    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setColumns({{QStringLiteral("txm"), QStringLiteral("编码")},
                        {QStringLiteral("ppgg"), QStringLiteral("商品名称")},
                        {QStringLiteral("dw"), QStringLiteral("单位")},
                        {QStringLiteral("sl"), QStringLiteral("数量")},
                        {QStringLiteral("jg"), QStringLiteral("单价")},
                        {QStringLiteral("je"), QStringLiteral("金额")}});
    // showCurrent() opens this dataset once per document, and lines with a negative quantity are
    // shown in red.
    m_lines = new Dataset(dm.db(), QStringLiteral("AQxsc2"), QStringLiteral("xsglc"), this);
    m_grid->setDataset(m_lines);
    m_lines->setRowStyle(RowStyles::redWhenNegative(QStringLiteral("sl")));
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("StatusBar1"));

    auto button = [this](const char* caption, const char* name) {
        return EntryForm::button(QString::fromUtf8(caption), QString::fromLatin1(name), this);
    };
    m_first = button("首单", "BitBtn1");
    m_previous = button("前单", "BitBtn2");
    m_next = button("后单", "BitBtn3");
    m_last = button("尾单", "BitBtn4");
    QPushButton* printButton = button("打印", "BitBtn5");
    QPushButton* close = button("关闭", "BitBtn6");
    connect(m_first, &QPushButton::clicked, this, &TFllxsd1::first);
    connect(m_previous, &QPushButton::clicked, this, &TFllxsd1::previous);
    connect(m_next, &QPushButton::clicked, this, &TFllxsd1::next);
    connect(m_last, &QPushButton::clicked, this, &TFllxsd1::last);
    connect(printButton, &QPushButton::clicked, this, &TFllxsd1::print);
    // Inside an MDI subwindow the frame is closed; otherwise the widget closes itself.
    connect(close, &QPushButton::clicked, this, [this] {
        if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
            frame->close();
        else
            this->close();
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_first, m_previous, m_next, m_last, printButton, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_totals);
    layout->addLayout(buttons);
    Keyboard::install(this, nullptr, close);
}

QLineEdit* TFllxsd1::field(const char* name, const QString& caption) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setToolTip(caption);
    m_fields.append(e);
    return e;
}

// Needs the list open and on a row. Otherwise it warns and queues a close through the event loop
// instead of closing from inside this call.
void TFllxsd1::showCurrent() {
    Dataset& z = *m_dm.AQxsz1;
    if (!z.isOpen() || z.eof()) {
        Messages::warning(this, QStringLiteral("数据表未打开，关闭窗口后重新打开！"));
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    auto set = [this](const char* name, const QString& text) {
        if (auto* e = findChild<QLineEdit*>(QString::fromLatin1(name)))
            e->setText(text);
    };
    const QString shbj = z.text(QStringLiteral("shbj"));
    m_state->setText(shbj);
    // The state label turns red for a document that is still 未审核.
    m_state->setStyleSheet(shbj == QStringLiteral("未审核") ? QStringLiteral("color: red")
                                                            : QString());
    for (const char* f : {"dh", "jsr", "rq", "hybm", "hymc", "bz"})
        set(f, z.text(QString::fromLatin1(f)));
    set("bcjf", z.money(QStringLiteral("bcjf")).toShortString());
    m_totals->setText(QStringLiteral("总计  %1  %2")
                          .arg(z.money(QStringLiteral("hjsl")).toShortString(),
                               z.money(QStringLiteral("hjje")).toShortString()));
    // Card state, level, discount and address come from the member's current record, not from the
    // document, so an unknown card shows discount 1. The lines are then reopened for this
    // document's number in id order.
    runCommand(this, [&] {
        const SalesEntry::Customer c =
            SalesEntry::lookupCustomer(m_dm.db(), z.text(QStringLiteral("hybm")));
        set("ztbj", c.ztbj);
        set("dj", c.dj);
        set("zk", c.zk.toShortString());
        set("dhdz", c.dhdz);
        SqlText q(QStringLiteral("SELECT *FROM xsglc"));
        q.add(QStringLiteral("where dh=?"), z.text(QStringLiteral("dh")));
        q.add(QStringLiteral("order by id"));
        m_lines->open(q);
    });
    // With one document all four moves are disabled. On the first row only 首单 and 前单 are disabled,
    // and on the last row only 后单 and 尾单.
    const int row = z.currentRow();
    m_first->setEnabled(row > 0);
    m_previous->setEnabled(row > 0);
    m_next->setEnabled(row < z.count() - 1);
    m_last->setEnabled(row < z.count() - 1);
}

// Clamps the target into the list and shows it; for example, row 7 of 5 documents becomes row 4.
// An empty list leaves everything as it is, and both the list and the lines must be open.
void TFllxsd1::moveTo(int row) {
    Dataset& z = *m_dm.AQxsz1;
    if (!z.isOpen() || !m_lines->isOpen()) {
        Messages::warning(this, QStringLiteral("数据表未打开，关闭窗口后重新打开！"));
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    if (z.isEmpty())
        return;
    z.setCurrentRow(std::clamp(row, 0, z.count() - 1));
    showCurrent();
}

void TFllxsd1::first() { moveTo(0); }
void TFllxsd1::previous() { moveTo(m_dm.AQxsz1->currentRow() - 1); }
void TFllxsd1::next() { moveTo(m_dm.AQxsz1->currentRow() + 1); }
void TFllxsd1::last() { moveTo(m_dm.AQxsz1->count() - 1); }

// Prints what is shown. Header values come from the list's current row and lines from this
// window's own dataset. The address and phone come from the field filled by the member lookup, and
// this window's operator is printed as 制单.
void TFllxsd1::print() {
    Dataset& c = *m_lines;
    if (!c.isOpen()) {
        Messages::warning(this, QStringLiteral("销售数据未打开，关闭窗口后重新打开！"));
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    Receipt r;
    const Dataset& z = *m_dm.AQxsz1;
    r.dh = z.text(QStringLiteral("dh"));
    r.rq = z.text(QStringLiteral("rq"));
    r.hymc = z.text(QStringLiteral("hymc"));
    r.jsr = z.text(QStringLiteral("jsr"));
    r.bz = z.text(QStringLiteral("bz"));
    r.hjsl = z.money(QStringLiteral("hjsl"));
    r.hjje = z.money(QStringLiteral("hjje"));
    r.zhidan = m_operator;
    if (auto* e = findChild<QLineEdit*>(QStringLiteral("dhdz")))
        r.dhdz = e->text();
    // The column positions are looked up once and reused for every row.
    const int ppgg = c.fieldIndex(QStringLiteral("ppgg")), dw = c.fieldIndex(QStringLiteral("dw")),
              sl = c.fieldIndex(QStringLiteral("sl")), jg = c.fieldIndex(QStringLiteral("jg")),
              je = c.fieldIndex(QStringLiteral("je"));
    for (int row = 0; row < c.count(); ++row)
        r.lines.append({c.text(row, ppgg), c.text(row, dw), c.money(row, sl), c.money(row, jg),
                        c.money(row, je)});
    // Only the heading and the first two footers are loaded, which are the ones the document form
    // prints. If the command does not succeed, nothing is previewed.
    if (!runCommand(this, [&] {
            const ShopInfo shop = ShopInfo::load(m_dm);
            r.mcdy = shop.mcdy;
            r.dybz1 = shop.dybz1;
            r.dybz2 = shop.dybz2;
        }))
        return;
    TFdyPreview1::preview(this, SalesForms::report(SalesForms::Form::Document, r));
}
