#pragma once

#include <QDialog>

class DatasetView;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class TDM1;

// 选择挂单（未审销售单）: lists the held sales documents, filtered by card, name and dates, and
// reports the chosen one (documentChosen), which the entry window loads. Modal. The entry window
// keeps one and opens it again and again (a cashier opens it many times a day): each opening starts
// as a new one would.
class TFxzxs1 : public QDialog {
    Q_OBJECT
public:
    TFxzxs1(TDM1& dm, const QString& card, const QString& name, QWidget* parent = nullptr);

    // Readies the next opening as a new dialog would start: the member boxes hold `card` and
    // `name`, the dates are off and back to the last month, the grid has its designed widths
    // and the focus, and the held documents are read again when the dialog is shown.
    void prepare(const QString& card, const QString& name);

    void query();  // 查询
    void choose(); // 选择: closes the dialog, then documentChosen

Q_SIGNALS:
    void documentChosen(const QString& dh);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDM1& m_dm;
    QLineEdit *m_card, *m_name;
    QCheckBox* m_dates;
    QDateEdit *m_from, *m_to;
    DatasetView* m_grid;
    bool m_queryOnShow = true;
};
