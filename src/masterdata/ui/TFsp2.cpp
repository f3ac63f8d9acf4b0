#include "masterdata/ui/TFsp2.h"

#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "masterdata/ui/ProductBrowser.h"

const PickerRoutes& TFsp2::callerRoutes() {
    static const PickerRoutes routes = {
        {"tjcg",
         "TFtjcg1",
         {{"txm", "Edit4"}, {"ppgg", "Edit5"}, {"dw", "Edit6"}, {"jj", "Edit7"}},
         "sao"},
        {"tjrk",
         "TFtjrk1",
         {{"txm", "Edit4"}, {"ppgg", "Edit5"}, {"dw", "Edit6"}, {"kcjg", "Edit7"}}},
        {"tjck",
         "TFtjck1",
         {{"txm", "Edit4"}, {"ppgg", "Edit5"}, {"dw", "Edit6"}, {"kcjg", "Edit7"}}},
        {"xgkc2", "TFxgkcfx2", {{"txm", "Edit5"}, {"ppgg", "Edit6"}, {"dw", "Edit7"}}, "sao"},
    };
    return routes;
}

ProductChoice ProductChoice::from(const Dataset& row, const PickerRoute& route) {
    ProductChoice c{row.text(QStringLiteral("txm")), row.text(QStringLiteral("ppgg")),
                    row.text(QStringLiteral("dw")), std::nullopt};
    // The fourth value of a route is its price field.
    if (route.copies.size() > 3)
        c.price = row.money(route.copies[3].field);
    return c;
}

TFsp2::TFsp2(TDM1& dm, const QString& xzbj, QWidget* caller, Deliver deliver)
    : ChoicePicker(dm,
                   {.objectName = QStringLiteral("TFsp2"),
                    .title = QStringLiteral("选择商品资料"),
                    .table = QStringLiteral("sp"),
                    .emptyMessage = QStringLiteral("没有商品可选择！"),
                    .routes = callerRoutes(),
                    .size = {860, 500}},
                   new ProductBrowser(dm), xzbj, caller, std::move(deliver)) {
    // Every product is listed on opening and on each keystroke that matches most of them.
    panel()->setFetch(Dataset::Fetch::OnDemand);
    // A purchase is priced at the purchase price, stock-in and stock-out at the stock unit cost:
    // the picker shows the price the caller will take.
    const bool purchase = xzbj == QLatin1String("tjcg");
    const bool stock = xzbj == QLatin1String("tjrk") || xzbj == QLatin1String("tjck");
    panel()->grid()->setColumns({
        {QStringLiteral("txm")},
        {QStringLiteral("ppgg")},
        {QStringLiteral("dw")},
        {QStringLiteral("kcsl")},
        {QStringLiteral("jj"), {}, !stock},
        {QStringLiteral("kcjg"), {}, !purchase},
        {QStringLiteral("ms")},
        {QStringLiteral("bz")},
        {QStringLiteral("ztbj")},
        {QStringLiteral("lb")},
    });
}

ProductBrowser* TFsp2::browser() const { return static_cast<ProductBrowser*>(panel()); }
