#pragma once

#include <QString>

// A database of its own on the tests' PostgreSQL server (SHOP_TEST_PG, set by ctest for the tests
// that need the server), created empty and dropped afterwards, so tests running in parallel
// never see each other's rows.
class PgScratch {
public:
    // `from`: the name of a database on the same server to copy (a template), else an empty one.
    explicit PgScratch(const QString& from = QString());
    ~PgScratch();
    PgScratch(const PgScratch&) = delete;
    PgScratch& operator=(const PgScratch&) = delete;

    // False without a server: the test says so and skips.
    bool available() const { return !m_conninfo.isEmpty(); }
    // The connection string of the scratch database, and its name.
    QString conninfo() const { return m_conninfo; }
    QString name() const { return m_name; }
    // Keeps the database after this object (a template for the whole test program, dropped by
    // the server's end).
    void keep() { m_keep = true; }

private:
    QString m_server;
    QString m_name;
    QString m_conninfo;
    bool m_keep = false;
};
