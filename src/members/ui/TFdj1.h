#pragma once

#include "core/Money.h"
#include "data/ui/ValueListDialog.h"

#include <functional>

class TDM1;

// 会员等级设置: the level list on AQdj1, opened from the member entry dialog and serving as its
// level picker. 选择 (button, Enter or double-click in the grid) hands the current level's name
// and discount to the caller and closes; 新增 opens TFtjdj1; 删除 refuses the walk-in level.
// It has no popup menu.
class TFdj1 : public ValueListDialog {
    Q_OBJECT
public:
    using Chosen = std::function<void(const QString& level, Money discount)>;

    TFdj1(TDM1& dm, QWidget* parent = nullptr, Chosen chosen = {});
};
