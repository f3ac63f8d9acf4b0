#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

// The one definition of the shop's tables: their fields, the kind of each field and the caption
// that lists, prints and spreadsheets show for it. The database is created from it, datasets learn
// from it which columns hold money, and list windows take their column captions from it.
namespace Schema {

// Raise when the tables change, and add the step from the previous version to upgrades().
constexpr int Version = 3;

// One step of the schema from the version before it to `toVersion`. A step also runs on a file
// that already has the current tables (a restore copies an older backup's rows into them and then
// fills in what the steps would have), so each one checks before it adds.
struct Upgrade {
    int toVersion;
    std::function<void(Database&)> apply;
};
// The steps in order, the last one reaching Version.
const QList<Upgrade>& upgrades();
// The version a file has after the steps: Version, or the last step's when it is higher.
int targetVersion(const QList<Upgrade>& steps);

enum class Kind {
    Text,  // short text
    Money, // number: INTEGER ten-thousandths in the file, Money in the program
    Date,  // date text yyyy-MM-dd
};

struct Field {
    QString name;
    Kind kind;
    QString caption; // empty where no list shows the field
};

struct Table {
    QString name;
    QString caption;
    QList<Field> fields; // without the autonumber id
    const Field* field(const QString& name) const;
};

const QList<Table>& tables();
// The device of the plain-text receipt printer (danwei.dydk) in a new database: the first
// parallel port.
QString defaultReceiptPort();
// The nine permission names, in the order the permissions dialog shows and writes them.
const QStringList& permissionNames();
const Table* table(const QString& name);

// True for every column name that holds a money value in any table or in the result columns of
// the statistics queries (zsl, zje, zcb, zmaoli, sltc, jetc, ztc). The same field name never
// means money in one table and text in another.
bool isMoneyColumn(const QString& name);

// The caption of a field of a table, or the field name itself when the table has no caption for
// it.
QString caption(const QString& table, const QString& field);

// Creates every table and index in an empty database and sets PRAGMA user_version, without any
// row: the frame a restore copies a backup's rows into.
void createTables(Database& db);
// createTables() and the default rows, inside one transaction.
void create(Database& db);
// Applies, in order, every step above the file's version, each in its own transaction together
// with the new PRAGMA user_version, so a failure keeps the file at the last whole step. Throws
// DbError when a step fails.
void upgrade(Database& db, const QList<Upgrade>& steps = upgrades());
// True when the database holds every table of the schema.
bool hasAllTables(Database& db);
// Resets the password of "系统管理员" to empty, and gives the operator back with every
// permission when the row is gone: the way out for a shop whose administrator password is lost,
// for the owner of the machine through shop-initdb, never from inside the program.
void resetAdministrator(Database& db);

} // namespace Schema
