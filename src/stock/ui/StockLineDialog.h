#pragma once

#include "data/ui/EntryDialog.h"
#include "stock/StockLines.h"

class NumberBox;
class PickerBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class RecordListWindow;
class TDM1;

// The entry dialog of one purchase, stock-in or stock-out line (TFtjcg1, TFtjrk1, TFtjck1). The
// list opens it with the mode "新增" or "修改"; it writes into the list's dataset and refreshes
// the list's totals after every save. New mode stays open after a save with date, supplier or
// type and handler kept and the focus in the code box; modify mode closes.
//
// Boxes: DateTimePicker1, Edit1 (supplier or type, picker), Edit2 (handler, picker), Edit4 code
// (typed or scanned: looked up while the switch "sao" is armed), Edit5 name, Edit7 price, Edit8
// quantity, Edit6 unit, Edit9 amount (price x quantity), Edit10 remarks; 保存 BitBtn1, 关闭
// BitBtn2.
class StockLineDialog : public EntryDialog {
    Q_OBJECT
public:
    struct Texts {
        QString objectName; // "TFtjcg1"
        QString title;      // "采购入库": "新增采购入库" / "修改采购入库"
        QString party;      // "厂商" / "入库类型"
        QString partyHint;  // "选择厂商" / "选择类型"
        QString price;      // "采购单价"
        QString quantity;   // "采购数量"
        QString amount;     // "采购金额"
        QString callerCode; // "tjcg": the pickers' caller code
    };

    StockLineDialog(TDM1& dm, RecordListWindow& list, const StockLines::Book& book,
                    const Texts& texts);

    QLineEdit* box(const QString& objectName) const;
    QDateEdit* dateBox() const { return m_date; }

    // The pickers as their buttons open them.
    void pickParty();
    void pickHandler();
    void pickProduct();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void clearForNew() override;
    void fillFromCurrent() override;
    Outcome submit() override;
    void saved() override;
    // The next line of the same delivery: date, supplier or type and handler stay.
    void resetAfterSave() override;

private:
    void lookUp();
    void updateAmount(QLineEdit* changed);
    void clearProduct();

    TDM1& m_dm;
    RecordListWindow& m_list;
    const StockLines::Book& m_book;
    Texts m_texts;
    QDateEdit* m_date;
    PickerBox* m_party;
    PickerBox* m_handler;
    QLineEdit* m_code;
    QLineEdit* m_name;
    NumberBox* m_price;
    NumberBox* m_quantity;
    QLineEdit* m_unit;
    QLineEdit* m_amount;
    QLineEdit* m_remarks;
};

// 新增采购入库 / 修改采购入库
class TFtjcg1 : public StockLineDialog {
    Q_OBJECT
public:
    TFtjcg1(TDM1& dm, RecordListWindow& list);
};

// 新增其他入库 / 修改其他入库
class TFtjrk1 : public StockLineDialog {
    Q_OBJECT
public:
    TFtjrk1(TDM1& dm, RecordListWindow& list);
};

// 新增其他出库 / 修改其他出库
class TFtjck1 : public StockLineDialog {
    Q_OBJECT
public:
    TFtjck1(TDM1& dm, RecordListWindow& list);
};
