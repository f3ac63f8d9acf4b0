/*
 * Draws the business-flow chart window: a fixed 710-pixel-wide banner above a chart of painted
 * lanes, boxes and arrows, with ChartLink labels laid over them. The box table serves both the
 * painting and, through boxOf, the placing of the label whose name matches a box. Links without a
 * box go into the help strip. Every label, and the banner's double-click, goes through trigger,
 * which finds the owner's menu action by objectName and clicks it only when it is enabled. While
 * the window exists, the owner's N806 action is kept checked; the destructor clears it.
 */
#include "app/TFdaohang1.h"

#include "app/AppInfo.h"

#include <QAction>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// Width, BannerHeight and ChartHeight fix every part's size, so the window itself is Width by
// their sum: 710 by 468.
constexpr int Width = 710;
constexpr int BannerHeight = 70;
constexpr int ChartHeight = 398;

// Ink is the colour of a label at rest and Hover its colour while the mouse is over it, both
// chosen in ChartLink::setHover.
const QColor Ink(0x1d, 0x3b, 0x5c);
const QColor Hover(0x00, 0x99, 0x33);

// The banner across the top: the program's name on a blue band.
class Banner : public QWidget {
public:
    explicit Banner(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image1"));
        setFixedSize(Width, BannerHeight);
        setToolTip(QStringLiteral("双点图片，打开官方网站"));
    }
    // Set by the owning window; while it is left empty, a double-click does nothing.
    std::function<void()> onDoubleClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(0x12, 0x4e, 0x8c));
        g.setColorAt(1, QColor(0x3a, 0x8f, 0xd0));
        p.fillRect(rect(), g);
        // A row of soft circles at the right, so the band is not flat.
        p.setPen(Qt::NoPen);
        // The six circles step 46 pixels left from 40 pixels short of the right edge, each
        // shrinking 3 in radius and gaining 6 in alpha: the first has radius 30 and alpha 18, the
        // last radius 15 and alpha 48 at x 440.
        for (int i = 0; i < 6; ++i) {
            p.setBrush(QColor(255, 255, 255, 18 + i * 6));
            p.drawEllipse(QPointF(width() - 40 - i * 46, height() / 2.0), 30 - i * 3, 30 - i * 3);
        }
        QFont f = font();
        f.setPointSizeF(18);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(24, 6, width() - 48, 40), Qt::AlignLeft | Qt::AlignVCenter,
                   AppInfo::title());
        f.setPointSizeF(10);
        f.setBold(false);
        p.setFont(f);
        p.setPen(QColor(0xdc, 0xec, 0xfa));
        p.drawText(QRect(26, 42, width() - 48, 22), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("业务导航图"));
    }
    void mouseDoubleClickEvent(QMouseEvent*) override {
        if (onDoubleClick)
            onDoubleClick();
    }
};

// Where the boxes of the flow stand on the chart.
struct Box {
    // Matched against Link::name by boxOf, so a box takes the label of the same name; a link with
    // no box here is placed in the help strip instead.
    const char* link; // the label placed in the box
    QRectF rect;
    QColor fill;
};

// Built once on first use; the rectangles are in chart coordinates, which are also the labels'
// coordinates because the labels are children of the chart.
const QList<Box>& boxes() {
    static const QList<Box> b = {
        {"ghs", {30, 60, 110, 56}, QColor(0xe3, 0xf1, 0xe0)},
        {"cg", {190, 60, 120, 56}, QColor(0xd6, 0xe9, 0xfb)},
        {"kc", {360, 60, 130, 56}, QColor(0xfd, 0xef, 0xd3)},
        {"xs", {540, 60, 130, 56}, QColor(0xd6, 0xe9, 0xfb)},
        {"sp", {360, 190, 130, 56}, QColor(0xe3, 0xf1, 0xe0)},
        {"hy", {540, 190, 130, 56}, QColor(0xf7, 0xdf, 0xe6)},
        {"dui", {540, 300, 130, 56}, QColor(0xf7, 0xdf, 0xe6)},
        {"zp", {360, 300, 130, 56}, QColor(0xe3, 0xf1, 0xe0)},
    };
    return b;
}

// An unknown name gives an empty QRectF, and the constructor uses its isNull() to tell help links
// from box links.
QRectF boxOf(const char* link) {
    for (const Box& b : boxes())
        if (qstrcmp(b.link, link) == 0)
            return b.rect;
    return {};
}

// The chart below the banner: the flow drawn with boxes and arrows; the labels lie on top.
class Chart : public QWidget {
public:
    explicit Chart(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("Image2"));
        setFixedSize(Width, ChartHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient bg(0, 0, 0, height());
        bg.setColorAt(0, QColor(0xfb, 0xfd, 0xff));
        bg.setColorAt(1, QColor(0xe8, 0xf0, 0xf8));
        p.fillRect(rect(), bg);

        // Three lanes: purchasing, stock, sales and members.
        QFont small = font();
        small.setPointSizeF(9);
        p.setFont(small);
        // Each lane is a dashed rounded box starting at y 18, with its caption in the top 22
        // pixels; the purchasing lane is 130 high and so covers only the top row of boxes, while
        // the other two reach down to y 370.
        const struct {
            qreal x, w, h;
            const char* text;
        } lanes[] = {
            {15, 315, 130, "采购"}, {345, 160, 352, "库存"}, {525, 160, 352, "销售与会员"}};
        for (const auto& l : lanes) {
            p.setPen(QPen(QColor(0xb8, 0xc8, 0xda), 1, Qt::DashLine));
            p.setBrush(QColor(255, 255, 255, 120));
            p.drawRoundedRect(QRectF(l.x, 18, l.w, l.h), 10, 10);
            p.setPen(QColor(0x6a, 0x80, 0x99));
            p.drawText(QRectF(l.x, 20, l.w, 22), Qt::AlignCenter, QString::fromUtf8(l.text));
        }

        // Boxes are painted after the lanes so they lie on top of them; the text in each box comes
        // from the ChartLink label, not from this painting.
        for (const Box& b : boxes()) {
            p.setPen(QPen(Ink.lighter(160), 1.2));
            p.setBrush(b.fill);
            p.drawRoundedRect(b.rect, 9, 9);
        }

        p.setFont(small);
        // These give the midpoint of a box side, used as arrow ends; for ghs at (30,60,110,56),
        // right() is (140,88).
        const auto right = [](QRectF r) { return QPointF(r.right(), r.center().y()); };
        const auto left = [](QRectF r) { return QPointF(r.left(), r.center().y()); };
        const auto top = [](QRectF r) { return QPointF(r.center().x(), r.top()); };
        const auto bottom = [](QRectF r) { return QPointF(r.center().x(), r.bottom()); };
        arrow(p, right(boxOf("ghs")), left(boxOf("cg")), QStringLiteral("进货"));
        arrow(p, right(boxOf("cg")), left(boxOf("kc")), QStringLiteral("入库"));
        arrow(p, right(boxOf("kc")), left(boxOf("xs")), QStringLiteral("出库"));
        arrow(p, bottom(boxOf("xs")), top(boxOf("hy")), QStringLiteral("积分"));
        arrow(p, bottom(boxOf("hy")), top(boxOf("dui")), QStringLiteral("兑换"));
        arrow(p, left(boxOf("dui")), right(boxOf("zp")), QStringLiteral("领取"));
        arrow(p, top(boxOf("sp")), bottom(boxOf("kc")), QStringLiteral("资料"));

        // The help strip at the bottom left, under its caption.
        p.setPen(QColor(0x6a, 0x80, 0x99));
        // The caption at y 276 and the strip at (30,300,290,56) must match the strip rectangle in
        // the TFdaohang1 constructor, where the help links are laid out.
        p.drawText(QRectF(30, 276, 290, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("帮助与支持"));
        p.setPen(QPen(QColor(0xb8, 0xc8, 0xda), 1));
        p.setBrush(QColor(255, 255, 255, 160));
        p.drawRoundedRect(QRectF(30, 300, 290, 56), 9, 9);
    }

private:
    // Draws the line, then a filled head at `to` whose two back corners lie 9 pixels back along
    // directions π/7 either side of the line; for a rightward arrow they sit about 8.1 pixels
    // behind the tip and 3.9 above and below it.
    static void arrow(QPainter& p, QPointF from, QPointF to, const QString& text) {
        const QColor c(0x3a, 0x6e, 0xa5);
        p.setPen(QPen(c, 2));
        p.drawLine(from, to);
        const qreal angle = qAtan2(to.y() - from.y(), to.x() - from.x());
        const qreal size = 9;
        QPainterPath head;
        head.moveTo(to);
        head.lineTo(to - QPointF(size * qCos(angle - M_PI / 7), size * qSin(angle - M_PI / 7)));
        head.lineTo(to - QPointF(size * qCos(angle + M_PI / 7), size * qSin(angle + M_PI / 7)));
        head.closeSubpath();
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawPath(head);
        const QPointF mid = (from + to) / 2;
        // Only an arrow whose ends share x within a pixel counts as vertical. Its label goes 6
        // pixels right of the midpoint, left-aligned. Any other arrow gets a 40-wide label centred
        // just above the line: for ghs to cg the midpoint is (165,88) and the label rectangle is
        // (145,66,40,18).
        const bool vertical = qAbs(to.x() - from.x()) < 1;
        const QRectF label = vertical ? QRectF(mid.x() + 6, mid.y() - 10, 40, 20)
                                      : QRectF(mid.x() - 20, mid.y() - 22, 40, 18);
        p.setPen(QColor(0x4b, 0x5d, 0x70));
        p.drawText(label, vertical ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter, text);
    }
};

} // namespace

// --- ChartLink ----------------------------------------------------------------------------------

ChartLink::ChartLink(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_Hover);
    // Starts in the resting Ink colour before any hover has happened.
    setHover(false);
}

// The colour goes into the palette's WindowText role, which QLabel uses for its text.
void ChartLink::setHover(bool on) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, on ? Hover : Ink);
    setPalette(pal);
}

void ChartLink::enterEvent(QEnterEvent* event) {
    setHover(true);
    QLabel::enterEvent(event);
}

void ChartLink::leaveEvent(QEvent* event) {
    setHover(false);
    QLabel::leaveEvent(event);
}

// The base handler runs first. clicked is emitted only when the left button is released inside the
// label, so pressing and then dragging off the label cancels the click.
void ChartLink::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// --- TFdaohang1 ---------------------------------------------------------------------------------

const QList<TFdaohang1::Link>& TFdaohang1::links() {
    // Names must equal a Box::link to sit in a box. help, wd and wz have no box and fill the help
    // strip in this order. A caption starting with ○ is drawn in the plain font.
    static const QList<Link> l = {
        {"cg", "采购管理", "N301"}, {"xs", "销售管理", "N302"},  {"kc", "商品库存查询", "N407"},
        {"hy", "会员管理", "N203"}, {"dui", "兑换积分", "N306"}, {"sp", "○商品", "N201"},
        {"ghs", "○厂商", "N202"},   {"zp", "○赠品", "N206"},     {"help", "○帮助", "N804"},
        {"wd", "○问答", "N805"},    {"wz", "○网站", "N809"},
    };
    return l;
}

// m_owner is a QPointer, so once the owner is deleted, trigger returns at once instead of
// searching it.
TFdaohang1::TFdaohang1(QWidget* menuOwner, QWidget* parent) : QWidget(parent), m_owner(menuOwner) {
    setObjectName(QStringLiteral("TFdaohang1"));
    setWindowTitle(QStringLiteral("业务导航图"));
    setFixedSize(Width, BannerHeight + ChartHeight);
    // Closing, by Escape as well, deletes the window and so runs the destructor that takes the
    // check mark off N806.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* banner = new Banner(this);
    // The banner goes through the same trigger as the labels, so it does nothing when N809 is
    // disabled.
    banner->onDoubleClick = [this] { trigger(QStringLiteral("N809")); };
    auto* chart = new Chart(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(banner);
    column->addWidget(chart);

    QFont big = font();
    big.setPointSizeF(12);
    big.setBold(true);
    QFont plain = font();
    plain.setPointSizeF(10.5);
    // The help links sit side by side in the strip at the bottom left.
    const QRectF strip(30, 300, 290, 56);
    int helpIndex = 0;
    for (const Link& l : links()) {
        const QString name = QString::fromLatin1(l.name);
        auto* label = new ChartLink(QString::fromUtf8(l.caption), chart);
        label->setObjectName(name);
        QRectF r = boxOf(l.name);
        // The i-th help link gets an 86-wide slot at x 40 + 92·i, 8 pixels inside the strip at top
        // and bottom. After the 4-pixel inset below, the first is (44,312,78,32) and the third
        // spans x 228 to 306, inside the strip's right edge at 320.
        if (r.isNull()) {
            r = QRectF(strip.left() + 10 + helpIndex * 92, strip.top() + 8, 86,
                       strip.height() - 16);
            ++helpIndex;
            label->setFont(plain);
        } else {
            // Box labels are bold 12 point, except the ○ entries sp, ghs and zp, which use the
            // plain 10.5-point font like the help links.
            label->setFont(label->text().startsWith(u'○') ? plain : big);
        }
        // The 4-pixel inset on every side keeps the label inside the box's rounded border.
        label->setGeometry(r.toRect().adjusted(4, 4, -4, -4));
        // Each label captures its own menu key by value, so every connection clicks exactly the
        // item of its own link.
        connect(label, &ChartLink::clicked, this,
                [this, item = QString::fromLatin1(l.item)] { trigger(item); });
    }

    // Without an owner, no mark is set here and every later trigger returns at once.
    if (m_owner) {
        m_mark = m_owner->findChild<QAction*>(QStringLiteral("N806"));
        if (m_mark) {
            m_mark->setCheckable(true);
            m_mark->setChecked(true);
            // Choosing the item while the chart is open brings it to the front; the mark stays.
            connect(m_mark, &QAction::toggled, this, [this](bool on) {
                if (!on)
                    m_mark->setChecked(true);
            });
        }
    }
}

TFdaohang1::~TFdaohang1() {
    if (m_mark) {
        // Disconnecting first keeps the toggled handler from re-checking the mark that the next
        // line clears.
        m_mark->disconnect(this);
        m_mark->setChecked(false);
    }
}

// Every link with this name is triggered; a name that matches no link does nothing.
void TFdaohang1::clickLink(const QString& labelName) {
    for (const Link& l : links())
        if (labelName == QLatin1String(l.name))
            trigger(QString::fromLatin1(l.item));
}

// findChild searches the owner's whole subtree by objectName; an action that is not found is
// skipped like a disabled one.
void TFdaohang1::trigger(const QString& item) {
    if (!m_owner)
        return;
    // A disabled item (permission not held) does nothing, as in the menu.
    if (QAction* a = m_owner->findChild<QAction*>(item); a && a->isEnabled())
        a->trigger();
}

// Escape closes and so deletes the window; any other key goes on to QWidget.
void TFdaohang1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
