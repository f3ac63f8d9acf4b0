#pragma once

#include "finance/Ledger.h"

#include <QDialog>

#include <functional>

class DatasetView;
class QLineEdit;
class QPushButton;
class TDM1;

// The bill picker on the shared ledger dataset: 选择欠款帐单（跟厂商之间） (TFxzyf1) and
// 选择欠款帐单（跟顾客之间） (TFxzys1). Boxes: Edit1 厂商 and Edit2 单号, or Edit1 card, Edit2
// name and Edit3 单号; buttons cha 查询, xuan 选择, guan 关闭.
//
// When shown the boxes are emptied and every bill is listed. 查询 lists the bills whose fields
// contain the texts; 选择 hands the current bill to the caller and closes ("没有帐单可选择！" when
// there is none). Enter or a double-click in the grid chooses, Enter in the number box searches,
// Esc closes.
class BillPicker : public QDialog {
    Q_OBJECT
public:
    struct Bill {
        QString party;     // ghs, or hybm
        QString partyName; // hymc
        QString dh;
    };
    using Deliver = std::function<void(const Bill&)>;

    BillPicker(TDM1& dm, Finance::Side side, Deliver deliver, QWidget* parent = nullptr);
    ~BillPicker() override;

    void search();
    bool choose();
    DatasetView* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Dataset& ledger() const;

    TDM1& m_dm;
    Finance::Side m_side;
    Deliver m_deliver;
    DatasetView* m_grid;
    QLineEdit* m_party;
    QLineEdit* m_partyName = nullptr;
    QLineEdit* m_number;
    QPushButton* m_search;
    QPushButton* m_choose;
    QPushButton* m_close;
};

class TFxzyf1 : public BillPicker {
    Q_OBJECT
public:
    TFxzyf1(TDM1& dm, Deliver deliver, QWidget* parent = nullptr)
        : BillPicker(dm, Finance::Side::Suppliers, std::move(deliver), parent) {}
};

class TFxzys1 : public BillPicker {
    Q_OBJECT
public:
    TFxzys1(TDM1& dm, Deliver deliver, QWidget* parent = nullptr)
        : BillPicker(dm, Finance::Side::Members, std::move(deliver), parent) {}
};
