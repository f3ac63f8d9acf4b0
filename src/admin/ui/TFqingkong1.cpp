/*
 * Builds the data-clearing dialog: six check boxes feed choice(), and 清除 passes that choice to
 * Clearing::clear through runCommand, then reports and closes.
 */
#include "admin/ui/TFqingkong1.h"

#include "admin/ui/ActionButtons.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TFqingkong1::TFqingkong1(TDM1& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFqingkong1"));
    setWindowTitle(QStringLiteral("数据清空（请先关闭其他窗口）"));

    // Top to bottom: CB1, CB0, CB2 .. CB5.
    const std::pair<int, const char*> boxes[] = {
        {1, "清除所有基本数据（厂商、商品、员工）"}, {0, "清除所有会员数据（会员、赠品、兑换）"},
        {2, "清除所有采购数据（采购、退货、统计）"}, {3, "清除所有销售数据（销售、退货、统计）"},
        {4, "清除所有库存数据（入库、出库、查询）"}, {5, "清除所有财务数据（欠款、还款、收支）"}};
    auto* layout = new QVBoxLayout(this);
    for (const auto& [number, caption] : boxes) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), this);
        box->setObjectName(QStringLiteral("CB%1").arg(number));
        m_boxes[number] = box;
        layout->addWidget(box);
    }
    const ActionButtons buttons = ActionButtons::addTo(this, layout, QStringLiteral("清除"));
    m_ok = buttons.action;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &TFqingkong1::clear);
    Keyboard::install(this, nullptr, m_cancel);
}

// Maps box indices to groups by number, not by display order: CB0 is member data and CB1 is basic
// data, although CB1 is shown first.
Clearing::Choice TFqingkong1::choice() const {
    Clearing::Choice c;
    c.memberData = m_boxes[0]->isChecked();
    c.basicData = m_boxes[1]->isChecked();
    c.purchaseData = m_boxes[2]->isChecked();
    c.salesData = m_boxes[3]->isChecked();
    c.stockData = m_boxes[4]->isChecked();
    c.financeData = m_boxes[5]->isChecked();
    return c;
}

void TFqingkong1::clear() {
    // When runCommand returns false, the message and accept() are skipped, so the dialog stays
    // open for another try.
    if (!runCommand(this, [&] { Clearing::clear(m_dm, choice()); }))
        return;
    Messages::information(this, QStringLiteral("数据清除完毕！"));
    accept();
}
