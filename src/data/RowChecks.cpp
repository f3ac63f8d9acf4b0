/*
 * Checks run before a command on a list's current row; modifiable first requires a current row,
 * then that the row's audit flag is not 已审核.
 */
#include "data/RowChecks.h"

#include "data/Dataset.h"

namespace RowChecks {

Outcome current(const Dataset& ds, const QString& noRowsText) {
    if (!ds.isOpen())
        return Refusal::warning(QStringLiteral("数据表未打开，请先查询！"));
    if (ds.isEmpty() || ds.currentRow() < 0)
        return Refusal::warning(noRowsText);
    return {};
}

Outcome modifiable(const Dataset& ds) {
    if (Outcome r = current(ds, QStringLiteral("没有数据可修改，请先查询！")))
        return r;
    // Only an exact 已审核 refuses; any other shbj value, including an empty one or a missing field,
    // lets the row be changed.
    if (ds.text(QStringLiteral("shbj")) == audited())
        return Refusal::warning(QStringLiteral("审核数据不可修改，请先反审！"));
    return {};
}

} // namespace RowChecks
