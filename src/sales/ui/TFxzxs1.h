#pragma once

#include <QDialog>

class DatasetView;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class TFtjxsd1;

// 选择挂单（未审销售单）: lists the held sales documents, filtered by card, name and dates, and
// loads the chosen one into the entry window. Modal, made for one use.
class TFxzxs1 : public QDialog {
    Q_OBJECT
public:
    TFxzxs1(TFtjxsd1& entry, const QString& card, const QString& name, QWidget* parent = nullptr);

    void query();  // 查询
    void choose(); // 选择

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFtjxsd1& m_entry;
    QLineEdit *m_card, *m_name;
    QCheckBox* m_dates;
    QDateEdit *m_from, *m_to;
    DatasetView* m_grid;
    bool m_shown = false;
};
