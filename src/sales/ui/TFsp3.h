#pragma once

#include "sales/SalesEntry.h"

#include <QWidget>

class ProductBrowser;
class TDM1;

// 选择商品资料 of the sales entry: a child window beside it that stays open; each 选择 reports the
// chosen product (productChosen), for which the entry window appends a priced line. "不打折" rows
// are red.
class TFsp3 : public QWidget {
    Q_OBJECT
public:
    explicit TFsp3(TDM1& dm, QWidget* parent = nullptr);
    ~TFsp3() override;

    ProductBrowser* browser() const { return m_browser; }
    // 选择: productChosen for the current product; warns on an empty list.
    void choose();

Q_SIGNALS:
    void productChosen(const SalesEntry::Product& product);

protected:
    void showEvent(QShowEvent* event) override;

private:
    ProductBrowser* m_browser;
    bool m_shown = false;
};
