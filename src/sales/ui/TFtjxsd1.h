#pragma once

#include "core/OperatorSession.h"
#include "sales/Checkout.h"
#include "sales/SalesEntry.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <optional>

class DatasetView;
class EntryForm;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDM1;
class TFsp3;
class TFxzxs1;

// 新增销售出库单 / 修改销售出库单: the counter. The operator picks the salesperson and the
// customer, scans codes (a scan is the digits and Enter, and adds the line), adjusts lines, holds
// the document (挂单) or checks it out (结帐). An MDI child, one at a time; the keys F5..F12 and
// Esc are its commands.
class TFtjxsd1 : public QWidget {
    Q_OBJECT
public:
    TFtjxsd1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);
    ~TFtjxsd1() override;

    // --- Commands (buttons and keys) ----------------------------------------------------------
    void newDocument();    // 开单 F6
    void openHeldOrders(); // 取单 F5
    void checkout();       // 结帐 F7
    void hold();           // 挂单 F8
    void addLine();        // F9
    void deleteLine();     // F10
    void changeQuantity(); // F11
    void changePrice();    // F12
    void openProductPicker();

    TFsp3* productPicker() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box(const char* name, bool readOnly, const QString& hint);
    bool cursorsOpen();
    void refreshTotals();
    void lookupMember();
    void lookupProduct();
    void resetCustomer();
    void showCustomer();
    void clearProduct();
    // A new document under `number` (a missing number closes the window); false without one.
    bool beginDocument(const std::optional<QString>& number);
    // After 挂单 or a settlement: a new document goes on to the next number, a modified held one
    // to a fresh 开单.
    void startNext();
    // The document's header when the lines are open and it passes the checks (else shown).
    std::optional<SalesEntry::Header> checkedHeader();
    void editLine(bool price);
    bool memberUsable(bool focusCard);
    void pickEmployee();
    void pickMember();
    void setDocumentNumber(const QString& dh);
    SalesEntry::Header header() const;
    // A line for the product, priced for the current customer (the product picker's 选择).
    void addProduct(const SalesEntry::Product& product);
    // Loads a held document (the held-order picker's 选择); the unsaved lines of the current
    // document go.
    void loadHeld(const QString& dh);
    // 确定收款 of the checkout window: the settlement, printing the receipt of the saved
    // document when asked; then the next document. False (shown) when nothing was settled.
    bool settle(const Checkout::Order& order, const Checkout::Payment& payment, QWidget* dialog);

    TDM1& m_dm;
    OperatorSession m_session;
    EntryForm* m_form = nullptr;
    SalesEntry::Mode m_mode = SalesEntry::Mode::New;
    SalesEntry::Customer m_customer;
    std::optional<SalesEntry::Product> m_product;
    SalesEntry::Totals m_totals;
    QString m_dh;
    bool m_started = false;
    bool m_closing = false;
    bool m_checkingMember = false;
    QPointer<TFsp3> m_picker;
    TFxzxs1* m_heldOrders = nullptr; // made at the first 取单, kept for the next (a child)
    QHash<int, QPushButton*> m_keys; // F5 .. F12 -> their buttons

    QLineEdit *m_dhBox, *m_jsr, *m_hybm, *m_hymc, *m_ztbj, *m_dj, *m_zk, *m_bcjf, *m_dhdz, *m_bz,
        *m_txm, *m_ppgg, *m_E1, *m_E2;
    QLabel* m_modeLabel;
    QDateEdit* m_date;
    DatasetView* m_grid;
};
