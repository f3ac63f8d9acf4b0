#pragma once

#include <QString>

// A database of its own on the tests' PostgreSQL server (SHOP_TEST_PG, set by ctest for the tests
// that need the server), created empty and dropped afterwards, so tests running in parallel
// never see each other's rows.
class PgScratch {
public:
    PgScratch();
    ~PgScratch();
    PgScratch(const PgScratch&) = delete;
    PgScratch& operator=(const PgScratch&) = delete;

    // False without a server: the test says so and skips.
    bool available() const { return !m_conninfo.isEmpty(); }
    // The connection string of the scratch database.
    QString conninfo() const { return m_conninfo; }

private:
    QString m_server;
    QString m_name;
    QString m_conninfo;
};
