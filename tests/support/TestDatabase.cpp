/*
 * Gives each test a freshly connected shop database, a fixed clock and the C locale. The database
 * is made once per test program, either as a file or on the PostgreSQL server, as onServer
 * decides, and each fixture copies it. A file copy goes into the fixture's own temporary folder; a
 * server copy is a scratch database that a settings file in that folder names. The destructor
 * restores the real clock.
 */
#include "support/TestDatabase.h"

#include "core/Clock.h"
#include "support/PgScratch.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <stdexcept>

namespace {
// A new database costs a password hash and several syncs; make it once per test program and copy
// the file for each fixture.
QString templateDatabase() {
    // The static folder lives until the program ends, so every fixture copies the same file; if
    // creation fails, each later call throws again.
    static QTemporaryDir dir;
    static const bool made = dir.isValid() && Database::createNew(dir.path());
    if (!made)
        throw std::runtime_error("cannot create the test database");
    return Database::filePath(dir.path());
}
// The same once on the server: each fixture copies that database.
QString templateOnServer() {
    static PgScratch tmpl;
    // If this initializer throws, the static stays uninitialized, so the next fixture tries again.
    static const bool made = [] {
        if (!tmpl.available())
            throw std::runtime_error("SHOP_TEST_ENGINE=postgresql without a server (SHOP_TEST_PG)");
        tmpl.keep();
        return Database::createOnServer(tmpl.conninfo());
    }();
    if (!made)
        throw std::runtime_error("cannot create the test database on the server");
    return tmpl.name();
}
} // namespace

bool TestDatabase::onServer() {
    // The match is exact: any other value, or no variable at all, means the file engine.
    return qEnvironmentVariable("SHOP_TEST_ENGINE") == QLatin1String("postgresql");
}

TestDatabase::TestDatabase(const QDateTime& now) {
    QLocale::setDefault(QLocale::c());
    Clock::setFixed(now);
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create the test folder");
    if (onServer()) {
        m_server = std::make_unique<PgScratch>(templateOnServer());
        QSettings ini(QDir(m_dir.path()).filePath(QString::fromLatin1(Database::SettingsFileName)),
                      QSettings::IniFormat);
        ini.setValue(QStringLiteral("database/engine"), QStringLiteral("postgresql"));
        ini.setValue(QStringLiteral("database/connection"), m_server->conninfo());
        ini.sync();
    } else if (!QFile::copy(templateDatabase(), Database::filePath(m_dir.path()))) {
        throw std::runtime_error("cannot create the test database");
    }
    m_dm = std::make_unique<TDM1>(m_dir.path());
    if (!m_dm->connect())
        throw std::runtime_error("cannot connect to the test database");
}

TestDatabase::~TestDatabase() {
    // Releases the data module before the server database, the reverse of the order they were
    // made, and then lets later code see the real clock.
    m_dm.reset();
    m_server.reset();
    Clock::reset();
}
