#pragma once

#include <QWidget>

class ProductBrowser;
class TFtjxsd1;

// 选择商品资料 of the sales entry: a child window beside it that stays open; each 选择 appends a
// priced line for the chosen product to the entry window's document. "不打折" rows are red.
class TFsp3 : public QWidget {
    Q_OBJECT
public:
    explicit TFsp3(TFtjxsd1& entry, QWidget* parent = nullptr);
    ~TFsp3() override;

    ProductBrowser* browser() const { return m_browser; }
    // 选择: a line for the current product; warns on an empty list.
    void choose();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFtjxsd1& m_entry;
    ProductBrowser* m_browser;
    bool m_shown = false;
};
