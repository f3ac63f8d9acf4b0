#pragma once

#include "data/DM1.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

class PgScratch;

// A fresh shop database in a temporary folder with its data module connected, and a fixed
// "today" (2010-05-04 10:00) for the fixture's lifetime. With SHOP_TEST_ENGINE=postgresql the
// database is one of its own on the tests' PostgreSQL server (SHOP_TEST_PG), named by a shop.ini
// in the folder as a shop names its server.
class TestDatabase {
public:
    explicit TestDatabase(const QDateTime& now = QDateTime(QDate(2010, 5, 4), QTime(10, 0)));
    ~TestDatabase();

    QString folder() const { return m_dir.path(); }
    TDM1& dm() { return *m_dm; }
    Database& db() { return m_dm->db(); }
    // True when the tests run on the PostgreSQL server.
    static bool onServer();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<PgScratch> m_server;
    std::unique_ptr<TDM1> m_dm;
};
