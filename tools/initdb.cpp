// Prepares the program's folder: creates the default database when there is none (never touching
// an existing one) and writes the spreadsheet import templates that are missing. Used by the build
// and by run.sh.
//
// With --connection CONNINFO it creates the schema, the money functions and the default rows in an
// empty PostgreSQL database instead (a database that holds any table is refused, unchanged).
//
// With --reset-admin-password it only empties the password of "系统管理员" in the folder's
// database: the way back in for the owner of the machine when that password is lost. The program
// itself offers no such door.
#include "data/Database.h"
#include "data/Schema.h"
#include "sheets/SpreadsheetImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments();
    const bool resetAdmin = args.removeAll(QStringLiteral("--reset-admin-password")) > 0;
    if (args.size() == 3 && args[1] == QLatin1String("--connection")) {
        try {
            if (!Database::createOnServer(args[2])) {
                err << "the database already holds tables; nothing was changed\n";
                return 1;
            }
        } catch (const DbError& e) {
            err << "cannot create the database: " << e.message() << "\n";
            return 1;
        }
        err << "created the shop's tables on the server\n";
        return 0;
    }
    if (args.size() != 2) {
        err << "usage: shop-initdb FOLDER\n"
               "       shop-initdb --connection \"host=… dbname=… user=…\"\n"
               "       shop-initdb --reset-admin-password FOLDER\n";
        return 2;
    }
    if (resetAdmin) {
        Database db(args[1]);
        db.allowMissingOperator();
        if (db.open() != Database::OpenError::None) {
            const QString why = db.openErrorText();
            err << "cannot open " << db.path() << ": "
                << (why.isEmpty() ? QStringLiteral("no database file there") : why) << "\n";
            return 1;
        }
        try {
            Schema::resetAdministrator(db);
        } catch (const DbError& e) {
            err << "cannot reset the password: " << e.message() << "\n";
            return 1;
        }
        err << "the password of 系统管理员 in " << db.path() << " is now empty\n";
        return 0;
    }
    const QDir folder(args[1]);
    try {
        if (Database::createNew(folder.path()))
            err << "created " << Database::filePath(folder.path()) << "\n";
    } catch (const DbError& e) {
        err << "cannot create the database: " << e.message() << "\n";
        return 1;
    }
    for (const QString& table : {QStringLiteral("sp"), QStringLiteral("ghs"), QStringLiteral("kh"),
                                 QStringLiteral("zp")}) {
        const QString path = folder.filePath(SpreadsheetImport::templateFileName(table));
        if (QFileInfo::exists(path))
            continue;
        QDir().mkpath(QFileInfo(path).path());
        if (!SpreadsheetImport::writeTemplate(table, path)) {
            err << "cannot write the template " << path << "\n";
            return 1;
        }
    }
    return 0;
}
