/*
 * Creates a scratch database through an admin connection to the server named in SHOP_TEST_PG, and
 * drops it on destruction unless kept. Without the variable, nothing is created and conninfo stays
 * empty.
 */
#include "support/PgScratch.h"

#include "data/PgConnection.h"

#include <QAtomicInt>
#include <QCoreApplication>

namespace {
QAtomicInt counter;
}

PgScratch::PgScratch(const QString& from) : m_server(qEnvironmentVariable("SHOP_TEST_PG")) {
    if (m_server.isEmpty())
        return;
    // The process id plus a per-process counter keeps names apart across parallel test programs
    // and within one.
    m_name = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    PgConnection admin;
    admin.open(m_server);
    admin.run("DROP DATABASE IF EXISTS " + m_name.toUtf8());
    admin.run("CREATE DATABASE " + m_name.toUtf8() + " TEMPLATE " +
              (from.isEmpty() ? QByteArray("template0 ENCODING 'UTF8'") : from.toUtf8()));
    m_conninfo = m_server + QStringLiteral(" dbname=") + m_name;
}

PgScratch::~PgScratch() {
    if (m_name.isEmpty() || m_keep)
        return;
    // Any error is swallowed so the destructor never throws.
    try {
        PgConnection admin;
        admin.open(m_server);
        admin.run("DROP DATABASE IF EXISTS " + m_name.toUtf8() + " WITH (FORCE)");
    } catch (...) {
    }
}
