/*
 * Builds the sales print forms as reports that paint themselves. ticket() or document() fills a
 * Flow with rows of cells placed at fractions of the content width. report() splits the flow into
 * pages and gives the report engine a paint closure that owns the flow. printReceipt() picks the
 * form from the shop's print mode and sends it either to the replaceable printer function or to
 * the default printer. All layout is in tenths of a point, with the content box taken from the
 * form's paper and margins. The parallel-port mode skips all of this and writes the text ticket
 * instead.
 */
#include "sales/ui/SalesForms.h"

#include "admin/ShopInfo.h"
#include "print/ui/ReportEngine.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <memory>

namespace SalesForms {

namespace {

// Layout units are tenths of a point: the page margins, given in points, are multiplied by this,
// and a 7-point font gets a pixel size of 70.
constexpr double PerPoint = 10.0;
// Layout units per millimetre are 72 points per inch × 10 / 25.4 mm, about 28.35, so PadX is about
// 28 units.
constexpr double PerMm = 720.0 / 25.4;
constexpr double PadX = 1.0 * PerMm;

using Align = PrintColumn::Align;

// The pixel size is set in layout units, so font heights and the content box are measured on the
// same scale; for example, 9 points gives 90.
QFont formFont(double points, bool bold = false) {
    QFont f(ReportDocument::fontFamily());
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(int(points * PerPoint));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferNoShaping); // keeps digits searchable in a PDF
    return f;
}

// One text on a row, between two x positions of the content.
struct Cell {
    QString text;
    double left = 0, right = 0; // fractions of the content width
    Align align = Align::Left;
    // A boxed cell gets a frame over the row's full height, and its text is inset by PadX on each
    // side.
    bool box = false;
};

struct Row {
    QList<Cell> cells;
    int font = 0; // 0 text, 1 heading
    bool dashedRule = false;
    double height = 0; // set by the layout
};

// Rows laid out top to bottom on pages of the form's paper; `repeat` rows (the column header)
// start every page after the first.
struct Flow {
    QPageLayout page;
    QFont fonts[2];
    QList<Row> rows;
    QList<Row> repeat;
    struct PageRows {
        int first = 0, count = 0;
    };
    QList<PageRows> pages;
    QRectF content;        // layout units
    double spacing = 1.25; // row height in font heights

    // A dashed rule with no cells is a thin separator 0.4 of a text line tall. Any other row is
    // its font's line height times spacing, so a rule that also carries cells is as tall as a text
    // row.
    double rowHeight(const Row& r) const {
        if (r.dashedRule && r.cells.isEmpty())
            return 0.4 * QFontMetricsF(fonts[0]).height();
        return QFontMetricsF(fonts[r.font]).height() * spacing;
    }

    // Fills content from the page in layout units and splits the rows into pages. For Ticket1's 57
    // × 70 mm paper with margins of left 0, top 4, right 5 and bottom 0 mm, the content is about
    // 1474 × 1871 units.
    void layout() {
        const QRectF paper = page.fullRect(QPageLayout::Point);
        const QMarginsF m = page.margins(QPageLayout::Point);
        content = QRectF(m.left() * PerPoint, m.top() * PerPoint,
                         (paper.width() - m.left() - m.right()) * PerPoint,
                         (paper.height() - m.top() - m.bottom()) * PerPoint);
        for (Row& r : rows)
            r.height = rowHeight(r);
        for (Row& r : repeat)
            r.height = rowHeight(r);
        double repeatHeight = 0;
        for (const Row& r : repeat)
            repeatHeight += r.height;
        // There is always at least one page, even with no rows, so paint(0) has a page to draw.
        pages = {PageRows{}};
        double y = 0;
        for (int i = 0; i < rows.size(); ++i) {
            // A row that does not fit opens a new page only if the current page already holds a
            // row. A single row taller than the content therefore stays where it is instead of
            // producing empty pages.
            if (y + rows[i].height > content.height() && pages.last().count > 0) {
                pages.append(PageRows{i, 0});
                // Later pages begin below the repeated rows that paint() draws at their top.
                y = repeatHeight;
            }
            y += rows[i].height;
            pages.last().count++;
        }
    }

    void paintRow(QPainter& p, const Row& r, double top) const {
        const QFontMetricsF fm(fonts[r.font]);
        p.setFont(fonts[r.font]);
        if (r.dashedRule) {
            QPen pen = p.pen();
            QPen dashed = pen;
            dashed.setStyle(Qt::DashLine);
            p.setPen(dashed);
            // The rule runs across the whole content width at the row's middle, and the previous
            // pen is restored before the cells are drawn.
            const double y = top + r.height / 2;
            p.drawLine(QPointF(content.left(), y), QPointF(content.right(), y));
            p.setPen(pen);
        }
        // Centres the glyphs vertically by adding half of ascent minus descent to the row's
        // middle.
        const double baseline = top + r.height / 2 + (fm.ascent() - fm.descent()) / 2;
        for (const Cell& c : r.cells) {
            const double left = content.left() + c.left * content.width();
            const double right = content.left() + c.right * content.width();
            if (c.box)
                p.drawRect(QRectF(left, top, right - left, r.height));
            // Inside a box the text keeps PadX from each edge. elidedText never gets a width below
            // 1, even for a zero or negative cell width.
            const double inner = right - left - (c.box ? 2 * PadX : 0);
            const QString text = fm.elidedText(c.text, Qt::ElideRight, std::max(1.0, inner));
            const double w = fm.horizontalAdvance(text);
            const double l = left + (c.box ? PadX : 0), rt = right - (c.box ? PadX : 0);
            // Right and centre alignment use the width of the elided text, so a shortened text
            // still ends at the right edge.
            const double x = c.align == Align::Left    ? l
                             : c.align == Align::Right ? rt - w
                                                       : (l + rt - w) / 2;
            p.drawText(QPointF(x, baseline), text);
        }
    }

    // An index outside the pages paints nothing. Repeated rows are drawn only from the second page
    // on, because the first page carries them among its own rows.
    void paint(QPainter& p, int index) const {
        if (index < 0 || index >= pages.size())
            return;
        double y = content.top();
        if (index > 0)
            for (const Row& r : repeat) {
                paintRow(p, r, y);
                y += r.height;
            }
        const PageRows& pg = pages[index];
        for (int i = pg.first; i < pg.first + pg.count; ++i) {
            paintRow(p, rows[i], y);
            y += rows[i].height;
        }
    }
};

Row textRow(const QString& text, Align align = Align::Left, int font = 0) {
    return Row{{Cell{text, 0, 1, align, false}}, font};
}

Row dashedRule() {
    Row r;
    r.dashedRule = true;
    return r;
}

// A label on the left and its amount right-aligned.
Row amountRow(const QString& label, const QString& amount) {
    // The label may use up to 0.6 of the width and the amount starts at 0.4, so their regions
    // overlap in the middle; the amount is right-aligned within its part.
    return Row{
        {Cell{label, 0, 0.6, Align::Left, false}, Cell{amount, 0.4, 1, Align::Right, false}}};
}

// Ticket columns: name, quantity, price, amount.
constexpr double TicketCols[5] = {0, 0.36, 0.55, 0.77, 1};

std::shared_ptr<Flow> ticket(Form form, const Receipt& r) {
    auto f = std::make_shared<Flow>();
    // Only Ticket1 has margins (top 4 mm, right 5 mm); Ticket2 prints to the paper's edges.
    const QMarginsF margins = form == Form::Ticket1 ? QMarginsF(0, 4, 5, 0) : QMarginsF();
    f->page = QPageLayout(
        QPageSize(QSizeF(57, 70), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    // Small and tight: a usual sale fits the 70 mm of one ticket; longer ones go on over more.
    f->fonts[0] = formFont(7);
    f->fonts[1] = formFont(9, true);
    // Rows are exactly one font height apart, tighter than the default 1.25.
    f->spacing = 1.0;

    f->rows << textRow(r.mcdy, Align::Center, 1);
    f->rows << textRow(QStringLiteral("单号：") + r.dh);
    f->rows << textRow(QStringLiteral("日期：") + r.timeStamp());
    const QString captions[4] = {QStringLiteral("品名"), QStringLiteral("数量"),
                                 QStringLiteral("单价"), QStringLiteral("金额")};
    Row header;
    for (int i = 0; i < 4; ++i)
        header.cells << Cell{captions[i], TicketCols[i], TicketCols[i + 1],
                             i == 0 ? Align::Left : Align::Right, false};
    f->rows << header << dashedRule();
    for (const Receipt::Line& l : r.lines) {
        f->rows << textRow(l.ppgg);
        f->rows << Row{
            {Cell{Receipt::quantityText(l.sl), TicketCols[1], TicketCols[2], Align::Right},
             Cell{Receipt::amountText(l.jg), TicketCols[2], TicketCols[3], Align::Right},
             Cell{Receipt::amountText(l.je), TicketCols[3], TicketCols[4], Align::Right}}};
    }
    f->rows << dashedRule();
    f->rows << amountRow(QStringLiteral("应付：人民币"), r.yse.toFixed1());
    f->rows << amountRow(QStringLiteral("付款：人民币"), r.zhifu.toFixed1());
    f->rows << amountRow(QStringLiteral("找零：人民币"), r.zhaoling.toFixed1());
    // The walk-in customer prints 无卡顾客 and 无积分 in place of a card, a name and points.
    f->rows << textRow(QStringLiteral("会员：") +
                       (r.isWalkIn() ? QStringLiteral("无卡顾客") : r.hybm + u' ' + r.hymc));
    f->rows << textRow(QStringLiteral("积分：") +
                       (r.isWalkIn() ? QStringLiteral("无积分")
                                     : r.bcjf.toShortString() + QStringLiteral(" 总分：") +
                                           r.zjf.toShortString()));
    // Tickets end with the third and fourth shop footers, while the document form uses the first
    // and second.
    f->rows << textRow(r.dybz3) << textRow(r.dybz4);
    return f;
}

// Document columns: name, unit, quantity, price, amount.
constexpr double DocCols[6] = {0, 0.46, 0.56, 0.70, 0.84, 1};

std::shared_ptr<Flow> document(const Receipt& r) {
    auto f = std::make_shared<Flow>();
    // The paper is 241 × 93 mm with margins of left 10, top 0, right 40 and bottom 10 mm, which
    // leaves content 191 mm wide and 83 mm tall.
    f->page = QPageLayout(
        QPageSize(QSizeF(241, 93), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(10, 0, 40, 10), QPageLayout::Millimeter);
    f->fonts[0] = formFont(10);
    f->fonts[1] = formFont(14, true);

    f->rows << textRow(r.mcdy + QStringLiteral("销售单"), Align::Center, 1);
    f->rows << Row{{Cell{QStringLiteral("顾客:") + r.hymc + QStringLiteral("  ") + r.dhdz, 0, 0.7},
                    Cell{QStringLiteral("单号:") + r.dh, 0.7, 1}}};
    f->rows << Row{{Cell{QStringLiteral("备注:") + r.bz, 0, 0.7},
                    Cell{QStringLiteral("日期:") + r.rq, 0.7, 1}}};
    const QString captions[5] = {QStringLiteral("商品名称"), QStringLiteral("单位"),
                                 QStringLiteral("数  量"), QStringLiteral("单  价"),
                                 QStringLiteral("金  额")};
    Row header;
    for (int i = 0; i < 5; ++i)
        header.cells << Cell{captions[i], DocCols[i], DocCols[i + 1], Align::Center, true};
    f->rows << header;
    // The column header is both a first-page row and the repeated row, so every page opens with it
    // exactly once.
    f->repeat << header;
    for (const Receipt::Line& l : r.lines) {
        const QString texts[5] = {l.ppgg, l.dw, Receipt::quantityText(l.sl),
                                  Receipt::amountText(l.jg), Receipt::amountText(l.je)};
        Row row;
        for (int i = 0; i < 5; ++i)
            row.cells << Cell{texts[i], DocCols[i], DocCols[i + 1],
                              i == 0   ? Align::Left
                              : i == 1 ? Align::Center
                                       : Align::Right,
                              true};
        f->rows << row;
    }
    // The totals row spans the name and unit columns, with the amount in capitals. The price cell
    // is empty but still boxed, so its frame is drawn like the others.
    f->rows << Row{{Cell{QStringLiteral("合计:") + r.capitalsText(), DocCols[0], DocCols[2],
                         Align::Left, true},
                    Cell{r.hjsl.toShortString(), DocCols[2], DocCols[3], Align::Right, true},
                    Cell{QString(), DocCols[3], DocCols[4], Align::Right, true},
                    Cell{QStringLiteral("￥") + r.hjje.toShortString(), DocCols[4], DocCols[5],
                         Align::Right, true}}};
    f->rows << Row{{Cell{QStringLiteral("业务:") + r.jsr, 0, 0.5},
                    Cell{QStringLiteral("制单:") + r.zhidan, 0.5, 1}}};
    f->rows << textRow(r.dybz1) << textRow(r.dybz2);
    return f;
}

// A function-local static that stays empty until setReportPrinter replaces it; while it is empty,
// printReceipt uses the default printer.
ReportPrinter& reportPrinter() {
    static ReportPrinter printer;
    return printer;
}

// Returns nothing on success and a message when no default printer is installed or printing fails.
// The print job is named after the report heading.
std::optional<QString> printOnDefaultPrinter(ReportDocument& doc) {
    if (QPrinterInfo::defaultPrinter().isNull())
        return QStringLiteral("找不到打印机，请安装打印机！");
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc.report().heading);
    if (!doc.print(printer))
        return QStringLiteral("打印失败");
    return std::nullopt;
}

} // namespace

// A value outside the three forms falls through the switch and gives an empty name.
QString name(Form form) {
    switch (form) {
    case Form::Document:
        return QStringLiteral("TFdyxsd1");
    case Form::Ticket1:
        return QStringLiteral("TFdyxsd2");
    case Form::Ticket2:
        return QStringLiteral("TFdyxsd3");
    }
    return {};
}

// Takes the receipt by value and returns the copy with the heading and all four footers set, so
// the caller's receipt is left untouched.
Receipt withShop(Receipt receipt, const ShopInfo& shop) {
    receipt.mcdy = shop.mcdy;
    receipt.dybz1 = shop.dybz1;
    receipt.dybz2 = shop.dybz2;
    receipt.dybz3 = shop.dybz3;
    receipt.dybz4 = shop.dybz4;
    return receipt;
}

Report report(Form form, const Receipt& receipt) {
    // The flow is held by a shared pointer that the paint closure captures, so its rows and page
    // split stay alive as long as the report does, after this function returns.
    std::shared_ptr<Flow> flow = form == Form::Document ? document(receipt) : ticket(form, receipt);
    flow->layout();
    Report r;
    r.form.name = name(form);
    // The document's heading adds 销售单 to the shop heading, while the tickets use the shop heading
    // alone; the heading also names the print job.
    r.heading = form == Form::Document ? receipt.mcdy + QStringLiteral("销售单") : receipt.mcdy;
    auto own = std::make_shared<Report::OwnLayout>();
    own->page = flow->page;
    own->pages = int(flow->pages.size());
    own->paint = [flow](QPainter& p, int page) { flow->paint(p, page); };
    r.ownLayout = own;
    return r;
}

void setReportPrinter(ReportPrinter printer) { reportPrinter() = std::move(printer); }

std::optional<QString> printReceipt(const QString& mode, const QString& device,
                                    const Receipt& receipt) {
    // The parallel-port ticket is written as text bytes to the device, without going through the
    // report engine.
    if (mode == QStringLiteral("并口小票"))
        return TextTicket::write(device, TextTicket::bytes(receipt));
    std::optional<Form> form;
    if (mode == QStringLiteral("USB口小票1"))
        form = Form::Ticket1;
    else if (mode == QStringLiteral("USB口小票2"))
        form = Form::Ticket2;
    else if (mode == QStringLiteral("普通单据"))
        form = Form::Document;
    if (!form)
        return std::nullopt; // "不打印" and any other value print nothing
    ReportDocument doc(report(*form, receipt));
    const ReportPrinter& custom = reportPrinter();
    // A printer function set through setReportPrinter takes precedence. Without one, the default
    // printer is used, and a missing default printer is reported as the failure.
    return custom ? custom(doc) : printOnDefaultPrinter(doc);
}

} // namespace SalesForms
