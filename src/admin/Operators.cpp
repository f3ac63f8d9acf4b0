/*
 * Keeps the operators of table yhsz and their permissions in table quanxian. Listing, adding,
 * removing and granting work straight on the Database, while logging in and changing passwords
 * work on a Dataset the caller passes in. Those dataset functions share checkRow: the dataset is
 * opened on the name, then the stored hash of its current row is checked against the typed
 * password. A password change edits that same row in place, so it depends on the dataset already
 * standing on the operator. Permission lists are always put in the order of
 * Schema::permissionNames(), whatever order the table or the caller has.
 */
#include "admin/Operators.h"

#include "core/PasswordHash.h"
#include "data/Database.h"
#include "data/DatasetWrites.h"
#include "data/Schema.h"

#include <QSet>

#include <stdexcept>

namespace Operators {

QString administrator() { return QStringLiteral("系统管理员"); }

QStringList names(Database& db) {
    QStringList l;
    // The id order is the order rows were entered in.
    for (const QVariantList& row : db.rows(QStringLiteral("select yhmc from yhsz order by id")))
        l << row.value(0).toString();
    return l;
}

bool exists(Database& db, const QString& name) {
    return db.exists(QStringLiteral("select yhmc from yhsz where yhmc=?"), {name});
}

bool passwordMatches(const QString& stored, const QString& typed) {
    return PasswordHash::verify(stored, typed);
}

namespace {

// An empty result means the name matched no row. Otherwise only the current row's yhmm is checked,
// so the dataset must already be on the operator.
Check checkRow(Dataset& operators, const QString& password) {
    if (operators.isEmpty())
        return Check::NoSuchOperator;
    return passwordMatches(operators.text(QStringLiteral("yhmm")), password) ? Check::Ok
                                                                             : Check::WrongPassword;
}

void openOperator(Dataset& operators, const QString& name) {
    operators.open(
        SqlText({QStringLiteral("SELECT * FROM yhsz"), QStringLiteral("where yhmc=?")}, {name}));
}

} // namespace

Check logIn(Dataset& operators, const QString& name, const QString& password) {
    // This query text differs from openOperator's, and the two must stay as they are written.
    operators.open(SqlText({QStringLiteral("select *from yhsz where yhmc=?")}, {name}));
    return checkRow(operators, password);
}

Check checkPassword(Dataset& operators, const QString& name, const QString& password) {
    openOperator(operators, name);
    return checkRow(operators, password);
}

Check changePassword(Dataset& operators, const QString& oldPassword, const QString& newPassword) {
    // A closed dataset, or one with no current row, is refused before any field is read.
    if (!operators.isOpen() || operators.currentRow() < 0)
        return Check::NoSuchOperator;
    const Check c = checkRow(operators, oldPassword);
    if (c != Check::Ok)
        return c;
    const QString stored = PasswordHash::hash(newPassword);
    // The stored hash replaces yhmm on the row checkRow just accepted. The new password is hashed
    // untrimmed, unlike add.
    editRow(operators, [&] { operators.setText(QStringLiteral("yhmm"), stored); });
    return Check::Ok;
}

Check changeOwnPassword(Dataset& operators, const QString& name, const QString& oldPassword,
                        const QString& newPassword) {
    openOperator(operators, name);
    return changePassword(operators, oldPassword, newPassword);
}

Outcome add(Database& db, const QString& name, const QString& password,
            const QString& confirmation) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return Refusal::information(QStringLiteral("用户名称不可为空！"), QStringLiteral("yhmc"));
    // Both entries are trimmed before they are compared, so " a" and "a " agree and "a" is stored.
    const QString p = password.trimmed();
    if (p != confirmation.trimmed())
        return Refusal::information(QStringLiteral("密码前后不一致！"), QStringLiteral("mmqr"));
    if (exists(db, n))
        return Refusal::warning(QStringLiteral("用户名称不可重复！"), QStringLiteral("yhmc"));
    // Only the hash is stored. The new operator gets no quanxian rows.
    db.exec(QStringLiteral("insert into yhsz (yhmc,yhmm) values(?,?)"), {n, PasswordHash::hash(p)});
    return {};
}

RemoveResult remove(Database& db, const QString& name) {
    // The check uses the name as given, untrimmed.
    if (name == administrator())
        return RemoveResult::Protected;
    Transaction t(db);
    // Permission rows go first, then the operator, under one transaction. The commit is reached
    // only when both deletes have returned.
    db.exec(QStringLiteral("delete from quanxian where yh=?"), {name});
    db.exec(QStringLiteral("delete from yhsz where yhmc=?"), {name});
    t.commit();
    return RemoveResult::Removed;
}

QStringList permissions(Database& db, const QString& name) {
    QSet<QString> held;
    // The subquery yields rows only when the name exists in yhsz, so a name with no operator gives
    // an empty list.
    for (const QVariantList& row :
         db.rows(QStringLiteral("select qx from quanxian where yh=(select yhmc from yhsz where "
                                "yhmc=?)"),
                 {name}))
        held.insert(row.value(0).toString());
    QStringList l;
    for (const QString& p : Schema::permissionNames())
        if (held.contains(p))
            l << p;
    return l;
}

GrantResult grant(Database& db, const QString& name, const QStringList& granted) {
    const QString n = name.trimmed();
    if (n.isEmpty())
        return GrantResult::NoOperator;
    if (n == administrator())
        return GrantResult::Protected;
    // Every name is checked before the transaction starts, so an unknown one throws before any row
    // is deleted.
    for (const QString& p : granted)
        if (!Schema::permissionNames().contains(p.trimmed()))
            throw std::invalid_argument(QStringLiteral("未知的权限：%1").arg(p).toStdString());
    Transaction t(db);
    db.exec(QStringLiteral("delete from quanxian where yh=?"), {n});
    // Walking permissionNames rather than `granted` writes each permission at most once, in schema
    // order. A name given twice, or once with spaces around it, still yields one row.
    for (const QString& p : Schema::permissionNames()) {
        bool ticked = false;
        for (const QString& g : granted)
            ticked = ticked || g.trimmed() == p;
        if (ticked)
            db.exec(QStringLiteral("insert into quanxian (yh,qx) values(?,?)"), {n, p});
    }
    t.commit();
    return GrantResult::Granted;
}

} // namespace Operators
