#pragma once

#include "data/ui/EntryDialog.h"

#include <QDialog>

#include <functional>

class DatasetView;
class QComboBox;
class QLineEdit;
class QPushButton;
class TDM1;

// 收支项目设置: the income and expense items on the shared dataset AQszxm1, opened from the
// entry dialog. Buttons xuan 选择, xin 新增, chu 删除, guan 关闭. 选择 hands the item's name (not
// its category) to the caller and closes; Enter or a double-click in the grid chooses.
class TFszxm1 : public QDialog {
    Q_OBJECT
public:
    using Deliver = std::function<void(const QString& item)>;

    TFszxm1(TDM1& dm, Deliver deliver, QWidget* parent = nullptr);

    bool choose();
    void addItem();
    void removeItem();
    DatasetView* grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDM1& m_dm;
    Deliver m_deliver;
    DatasetView* m_grid;
};

// 新增收支项目: ComboBox1 类别 (收入 / 支出, 收入 chosen), Edit1 项目 (focused), BitBtn1 保存,
// BitBtn2 关闭. Stays open for the next item after each save.
class TFtjszxm1 : public EntryDialog {
    Q_OBJECT
public:
    explicit TFtjszxm1(TDM1& dm, QWidget* parent = nullptr);

protected:
    void clearForNew() override;
    Outcome submit() override;
    void resetAfterSave() override;

private:
    TDM1& m_dm;
    QComboBox* m_category;
    QLineEdit* m_item;
};
