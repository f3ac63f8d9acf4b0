#pragma once

#include "core/Refusal.h"

#include <QString>

class Dataset;

// The audit flag (shbj) of the records that carry one, and the checks a command makes on the
// current row of a list's dataset before it runs; shared by the services of those lists.
namespace RowChecks {

inline QString audited() { return QStringLiteral("已审核"); }
inline QString unaudited() { return QStringLiteral("未审核"); }

// "数据表未打开，请先查询！" when the dataset is closed; `noRowsText` when it has no current row.
Outcome current(const Dataset& ds, const QString& noRowsText);
// 修改 of the current row: there is one ("没有数据可修改，请先查询！") and it is not audited
// ("审核数据不可修改，请先反审！").
Outcome modifiable(const Dataset& ds);

} // namespace RowChecks
