#pragma once

#include <QWidget>

class Dataset;
class DatasetView;
class QLabel;
class QLineEdit;
class QPushButton;
class TDM1;

// 浏览销售出库单: one sales document of the list, read-only, with 首单 前单 后单 尾单 moving the
// list's current row, and 打印 of the ordinary document. A child window, one at a time.
class TFllxsd1 : public QWidget {
    Q_OBJECT
public:
    TFllxsd1(TDM1& dm, const QString& operatorName, QWidget* parent = nullptr);

    // Shows the list's current document.
    void showCurrent();
    void first();
    void previous();
    void next();
    void last();
    void print();
    Dataset& lines() const { return *m_lines; }

private:
    void moveTo(int row);
    QLineEdit* field(const char* name, const QString& caption);

    TDM1& m_dm;
    // Lines of its own: the shared line cursor belongs to the entry window, whose F10 on a line
    // of the document shown here would delete a line of a settled document.
    Dataset* m_lines;
    QString m_operator;
    QList<QLineEdit*> m_fields;
    QLabel* m_state;
    QLabel* m_totals;
    DatasetView* m_grid;
    QPushButton *m_first, *m_previous, *m_next, *m_last;
};
