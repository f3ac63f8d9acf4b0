/*
 * Test helpers that write product rows into sp and member rows into kh directly, then read values
 * back. Money literals go through m and v, so bound parameters carry the Money type rather than
 * text. moneyAt and count run a single-value query. snapshot dumps every table so a test can
 * compare the whole file before and after an operation.
 */
#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "sales/SalesEntry.h"

#include <QString>
#include <QVariant>

// Small helpers shared by the sales tests: master rows written straight into the file and
// reading values back.
namespace SalesFixture {

inline Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
inline QVariant v(const char* text) { return QVariant::fromValue(m(text)); }

inline void addProduct(Database& db, const QString& txm, const QString& ppgg, const char* xj,
                       const char* kcjg = "0", const char* kcsl = "0", const char* jfjs = "0",
                       const QString& ztbj = QStringLiteral("打折"),
                       const QString& dw = QStringLiteral("个")) {
    // The stored kcje is derived as cost times stock, rounded to two places, so a new row starts
    // consistent: cost 8.00 with stock 10 gives 80.00.
    const Money q = m(kcsl), c = m(kcjg);
    db.exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,xj,kcjg,kcsl,kcje,jfjs,ztbj) "
                           "values('未分类',?,?,?,?,?,?,?,?,?)"),
            {txm, ppgg, dw, v(xj), QVariant::fromValue(c), QVariant::fromValue(q),
             QVariant::fromValue((c * q).rounded(2)), v(jfjs), ztbj});
}

inline void addMember(Database& db, const QString& bm, const QString& mc, const char* zk,
                      const QString& dj = QStringLiteral("金卡"),
                      const QString& ztbj = QStringLiteral("可用"), const char* zjf = "0",
                      const char* zxf = "0") {
    db.exec(QStringLiteral("insert into kh (bm,mc,dj,zk,ztbj,zjf,zxf,lxdz,lxdh) "
                           "values(?,?,?,?,?,?,?,?,?)"),
            {bm, mc, dj, v(zk), ztbj, v(zjf), v(zxf), QStringLiteral("花园路1号"),
             QStringLiteral("13800000000")});
}

// The column is expected to hold Money's raw integer form, read back with fromRaw; a NULL result
// becomes a default Money instead.
inline Money moneyAt(Database& db, const QString& sql, const QVariantList& binds = {}) {
    const QVariant x = db.scalar(sql, binds);
    return x.isNull() ? Money() : Money::fromRaw(x.toLongLong());
}

inline int count(Database& db, const QString& sql, const QVariantList& binds = {}) {
    // A NULL or non-numeric result reads as 0 through toInt.
    return db.scalar(sql, binds).toInt();
}

// Every row of every table, as text, for comparing the whole file before and after.
inline QStringList snapshot(Database& db) {
    QStringList out;
    // Tables come from sqlite_master, without SQLite's own, in name order, and rows come in id
    // order, so two snapshots of an unchanged file match line for line. Every listed table must
    // have an id column.
    for (const QVariantList& t : db.rows(QStringLiteral(
             "select name from sqlite_master where type='table' and name not like 'sqlite_%' "
             "order by name"))) {
        const QString name = t.value(0).toString();
        for (const QVariantList& r :
             db.rows(QStringLiteral("select * from %1 order by id").arg(name))) {
            QStringList cells;
            for (const QVariant& c : r)
                cells << (c.isNull() ? QStringLiteral("<null>") : c.toString());
            out << name + u':' + cells.join(u'|');
        }
    }
    return out;
}

} // namespace SalesFixture
