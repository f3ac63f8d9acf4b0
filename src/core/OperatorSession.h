#pragma once

#include <QString>

// Who works at the program and what the operator's permissions allow beyond the menus. Filled
// once, when the main window first shows after the login, and handed on from there: the window
// table gives it to every window it makes (WindowContext::session, beside the data module), list
// windows keep a copy (RecordListWindow::session()), and a window passes it to the services and
// dialogs it calls. Nothing asks a global for it.
//
// Documents write `name` as their operator (zhidan); cost and gross profit columns show only when
// `seesCost()`; the stock windows read `STkcsc` and `STkcjg`. The default value is the most
// restricted one: nobody, not the administrator, "不归零", "不显价格".
struct OperatorSession {
    QString name; // STyhm
    bool administrator = false;
    QString STkcsc = noStockZeroing(); // "归零" / "不归零" (permission 库存归零)
    QString STkcjg = hideStockPrices(); // "显示价格" / "不显价格" (permission 显示库存价格)

    static QString administratorName() { return QStringLiteral("系统管理员"); }
    static QString stockZeroing() { return QStringLiteral("归零"); }
    static QString noStockZeroing() { return QStringLiteral("不归零"); }
    static QString showStockPrices() { return QStringLiteral("显示价格"); }
    static QString hideStockPrices() { return QStringLiteral("不显价格"); }

    // The session of an operator with the two stock permissions held or not.
    static OperatorSession of(const QString& name, bool zeroesStock, bool showsStockPrices) {
        OperatorSession s;
        s.name = name;
        s.administrator = name == administratorName();
        s.STkcsc = zeroesStock ? stockZeroing() : noStockZeroing();
        s.STkcjg = showsStockPrices ? showStockPrices() : hideStockPrices();
        return s;
    }

    bool zeroesStock() const { return STkcsc == stockZeroing(); }
    bool showsStockPrices() const { return STkcjg == showStockPrices(); }
    // Sales cost and gross profit are the administrator's alone.
    bool seesCost() const { return administrator; }
};
