/*
 * Defines the two stock-type value lists. Stock-out reuses every stock-in text and differs only in
 * its table name.
 */
#include "stock/StockTypes.h"

namespace StockTypes {

const ValueList& stockIn() {
    static const ValueList list{
        QStringLiteral("rklx"),
        QStringLiteral("lx"),
        QStringLiteral("类型不可为空！"),
        QStringLiteral("类型不可重复！"),
        QStringLiteral("没有类型可选择！"),
        QString(), // the types windows offer no renaming
        QStringLiteral("没有类型可删除！"),
        QStringLiteral("确定要删除此类型么？"),
    };
    return list;
}

const ValueList& stockOut() {
    // The lambda runs once, on first use. It copies stock-in's texts and replaces only `table`
    // with `cklx`.
    static const ValueList list = [] {
        ValueList l = stockIn();
        l.table = QStringLiteral("cklx");
        return l;
    }();
    return list;
}

const ValueList& forLabel(const QString& label) {
    return label == QStringLiteral("出库类型") ? stockOut() : stockIn();
}

} // namespace StockTypes
