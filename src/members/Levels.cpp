/*
 * Adds member levels to dj and guards the picker's 选择 and 删除. add trims the name, refuses an empty
 * or existing name, and appends the row with the discount rounded to two decimals.
 */
#include "members/Levels.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"
#include "members/Members.h"

namespace Levels {

Outcome add(Dataset& dj, const QString& level, Money discount) {
    const QString name = level.trimmed();
    if (name.isEmpty())
        return Refusal::information(QStringLiteral("等级不可为空！"), QStringLiteral("dj"));
    // The duplicate check compares the trimmed name exactly with the names stored in the table.
    if (dj.database().exists(QStringLiteral("select dj from dj where dj=?"), {name}))
        return Refusal::warning(QStringLiteral("等级不可重复！"), QStringLiteral("dj"));
    appendRowOpening(dj, [&] {
        dj.setText(QStringLiteral("dj"), name);
        dj.setMoney(QStringLiteral("zk"), discount.rounded(2));
    });
    return {};
}

Outcome checkChoose(const Dataset& dj) {
    // A closed and an empty dataset get the same refusal.
    if (!dj.isOpen() || dj.isEmpty())
        return Refusal::warning(QStringLiteral("没有等级可选择！"));
    return {};
}

Outcome checkDelete(const Dataset& dj) {
    if (!dj.isOpen() || dj.isEmpty())
        return Refusal::warning(QStringLiteral("没有等级可删除！"));
    // The current row's level name is compared with the walk-in text that Members also uses as the
    // walk-in customer's name.
    if (dj.text(QStringLiteral("dj")) == Members::walkIn())
        return Refusal::warning(QStringLiteral("不可删除“无卡顾客”！"));
    return {};
}

} // namespace Levels
