#pragma once

#include "core/Money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class Database;
class Dataset;

// Small values and rows the tests write and read back.

// Money as a test writes it: m("12.50").
Money m(const char* text);
Money m(const QString& text);
// The same, ready to bind: {moneyValue("2.5")}.
QVariant moneyValue(const char* text);

// One field of every row of the dataset as its grid shows it, in row order.
QStringList column(const Dataset& ds, const QString& field);

// A member's points (kh.zjf) as stored.
Money memberPoints(Database& db, const QString& card);

// Inserts one row: insertRow(db, "sp", {{"txm", "6901"}, {"kcsl", moneyValue("5")}}).
void insertRow(Database& db, const QString& table,
               const QList<std::pair<QString, QVariant>>& fields);
