#include "stock/StockTypes.h"

#include "data/Database.h"
#include "data/Dataset.h"

namespace StockTypes {

QString tableFor(const QString& label) {
    return label == QStringLiteral("出库类型") ? QStringLiteral("cklx") : QStringLiteral("rklx");
}

Outcome add(Dataset& types, const QString& name) {
    const QString lx = name.trimmed();
    if (lx.isEmpty())
        return Refusal::information(QStringLiteral("类型不可为空！"), QStringLiteral("lx"));
    if (types.database().exists(
            QStringLiteral("select lx from %1 where lx=?").arg(types.table()), {lx}))
        return Refusal::warning(QStringLiteral("类型不可重复！"), QStringLiteral("lx"));
    if (!types.isOpen())
        types.open(SqlText(QStringLiteral("SELECT * FROM ") + types.table())
                       .add(QStringLiteral("order by id")));
    try {
        types.append();
        types.setText(QStringLiteral("lx"), lx);
        types.post();
    } catch (...) {
        types.cancel();
        throw;
    }
    return {};
}

Outcome checkChoose(const Dataset& types) {
    if (!types.isOpen() || types.isEmpty())
        return Refusal::warning(QStringLiteral("没有类型可选择！"));
    return {};
}

Outcome checkDelete(const Dataset& types) {
    if (!types.isOpen() || types.isEmpty())
        return Refusal::warning(QStringLiteral("没有类型可删除！"));
    return {};
}

} // namespace StockTypes
