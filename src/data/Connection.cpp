/*
 * Turns a QVariant into the tagged value the engines bind. It picks integer, real or text from the
 * variant's meta type, gives NULL for a null or invalid variant, and throws DbError for values no
 * engine may take.
 */
#include "data/Connection.h"

#include <climits>

BindValue BindValue::of(const QVariant& v) {
    BindValue b;
    if (v.isNull() || !v.isValid())
        return b;
    // Money is tested before the switch because none of its cases names Money's type. It binds as
    // its raw ten-thousandths, so an amount of 1.5 binds as the integer 15000.
    if (v.metaType() == QMetaType::fromType<Money>()) {
        b.type = Type::Integer;
        b.integer = v.value<Money>().raw();
        return b;
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
        b.type = Type::Integer;
        b.integer = v.toLongLong();
        return b;
    case QMetaType::ULongLong:
        // An unsigned value above INT64_MAX has no qint64 form. At or below it, the cast keeps the
        // number unchanged.
        if (v.toULongLong() > quint64(INT64_MAX))
            throw DbError(QStringLiteral("数值超出范围"));
        b.type = Type::Integer;
        b.integer = qint64(v.toULongLong());
        return b;
    case QMetaType::Double:
    case QMetaType::Float:
        b.type = Type::Real;
        b.real = v.toDouble();
        return b;
    // Every other type, strings and dates alike, binds as the text QVariant::toString() gives it.
    default: {
        const QString text = v.toString();
        // A NUL would end the text inside the engine (a search for it would match every row);
        // nothing a person types needs one.
        if (text.contains(QChar(0)))
            throw DbError(QStringLiteral("输入的文字含有无效字符"));
        if (text.size() > Statement::MaxTextLength)
            throw DbError(
                QStringLiteral("输入的文字太长（不可超过 %1 个字）").arg(Statement::MaxTextLength));
        b.type = Type::Text;
        b.text = text.toUtf8();
        return b;
    }
    }
}
