/*
 * Checks DocumentNumber::next, which builds the next number as the prefix, the given date as
 * yyyyMMdd and a four-digit sequence one above the last number's. No last number, or a last
 * sequence that is not digits, starts again at 0001. Past 9999 the result is an empty optional.
 */
#include "core/DocumentNumber.h"

#include <QTest>

class DocumentNumberTest : public QObject {
    Q_OBJECT
private slots:
    void next_data();
    void next();
};

void DocumentNumberTest::next_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("first of the day") << "XS"
                                      << ""
                                      << "XS202612120001";
    QTest::newRow("tenth") << "YF"
                           << "YF202612120009"
                           << "YF202612120010";
    QTest::newRow("yesterday's number continues under today") << "YS"
                                                              << "YS202612110041"
                                                              << "YS202612120042";
    QTest::newRow("9999th allowed") << "XS"
                                    << "XS202612129998"
                                    << "XS202612129999";
    QTest::newRow("10000th refused") << "XS"
                                     << "XS202612129999"
                                     << "";
    QTest::newRow("damaged sequence counts as 0") << "XS"
                                                  << "XS20261212abcd"
                                                  << "XS202612120001";
}

void DocumentNumberTest::next() {
    QFETCH(QString, prefix);
    QFETCH(QString, last);
    QFETCH(QString, expected);
    const auto n = DocumentNumber::next(prefix, QDate(2026, 12, 12), last);
    // value_or maps a refused number to an empty string, matching the rows that expect "".
    QCOMPARE(n.value_or(QString()), expected);
}

QTEST_APPLESS_MAIN(DocumentNumberTest)
#include "tst_documentnumber.moc"
