/*
 * Turns the window's six boxes into an ordered list of SQL statements and runs them as one unit.
 * statements() only builds texts and binds, so the list can be checked without a connection.
 * clear() runs the list in one transaction and then makes every open dataset query again.
 */
#include "admin/Clearing.h"

#include "admin/DatabaseFiles.h"
#include "data/DM1.h"
#include "data/Database.h"

namespace Clearing {

QList<Statement> statements(const Choice& choice) {
    const QString admin = QStringLiteral("系统管理员");
    const QString walkIn = QStringLiteral("无卡顾客");
    QList<Statement> list;
    const auto add = [&](const char* sql, const QVariantList& binds = {}) {
        list.append({QString::fromUtf8(sql), binds});
    };
    if (choice.basicData) {
        add("delete from ghs");
        add("delete from yg");
        add("delete from sp");
        add("delete from lb");
        add("delete from dw");
        add("delete from rklx");
        add("delete from cklx");
        add("delete from szxm");
        // The bound name keeps the operator 系统管理员 here and its permissions on the next line.
        add("delete from yhsz where yhmc<>?", {admin});
        add("delete from quanxian where yh<>?", {admin});
    }
    if (choice.memberData) {
        add("delete from kh");
        // The walk-in level stays whatever else of the member data goes.
        add("delete from dj where dj<>?", {walkIn});
        add("delete from zp");
        add("delete from duihuan");
    }
    if (choice.purchaseData) {
        add("delete from cgfx");
        add("delete from cgtj1");
    }
    if (choice.salesData) {
        add("delete from xsglz");
        add("delete from xsglc");
        add("delete from xsfx");
        add("delete from xstj1");
        add("delete from xstj2");
    }
    if (choice.stockData) {
        add("delete from rkfx");
        add("delete from ckfx");
        // Products stay and only their stock quantity and value go to 0. When basicData is also
        // chosen, this runs after sp is emptied and touches no rows.
        add("update sp set kcsl=0,kcje=0");
    }
    if (choice.financeData) {
        add("delete from yffx");
        add("delete from ysfx");
        add("delete from fkfx");
        add("delete from skfx");
        add("delete from szfx");
    }
    return list;
}

void clear(TDM1& dm, const Choice& choice) {
    const QList<Statement> list = statements(choice);
    // When nothing is chosen, no transaction is opened and no dataset is refreshed.
    if (list.isEmpty())
        return;
    Database& db = dm.db();
    {
        Transaction tx(db);
        for (const Statement& s : list)
            db.exec(s.sql, s.binds);
        tx.commit();
    }
    DatabaseFiles::refreshOpenDatasets(dm);
}

} // namespace Clearing
