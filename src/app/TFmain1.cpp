/*
 * The main window. It builds the menu bar, tool bar and status bar from static tables, and each
 * menu action, made a direct child named by its key, opens its window through openWindow and the
 * m_windows registry. Child windows live in an MDI area, one per window class, and are kept within
 * the visible area when they open and whenever the area is resized. On the first show,
 * applyOperator reads the logged-in operator, enables menu items by permission and opens the
 * birthday reminder when members have birthdays in the coming days. A one-second timer drives the
 * clock panel, and closing asks for confirmation and offers a backup.
 */
#include "app/TFmain1.h"

#include "app/AppWindows.h"
#include "core/Clock.h"
#include "data/DM1.h"
#include "data/SqlText.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Messages.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QLocale>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// One line of the menu bar: an item, or a separator ("-") that keeps the number of its place.
struct MenuLine {
    // name becomes the action's objectName, the key that openWindow and menuAction look up.
    const char* name;
    const char* text;
};
struct MenuDef {
    const char* name;
    const char* text;
    QList<MenuLine> lines;
};

// Built once; the top menus take the N names and every line takes its own key, separators
// included.
const QList<MenuDef>& menuDefs() {
    static const QList<MenuDef> defs = {
        {"N1",
         "系统",
         {{"N101", "店铺信息"},
          {"N102", "操作员与权限"},
          {"N103", "-"},
          {"N104", "清空数据库"},
          {"N105", "备份数据库"},
          {"N106", "恢复数据库"},
          {"N107", "压缩数据库"},
          {"N108", "-"},
          {"N109", "暂时离开系统"},
          {"N110", "更改我的密码"},
          {"N111", "退出"}}},
        {"N2",
         "资料",
         {{"N201", "商品资料"},
          {"N202", "厂商资料"},
          {"N203", "会员资料"},
          {"N204", "员工资料"},
          {"N205", "-"},
          {"N206", "赠品资料"}}},
        {"N3",
         "业务",
         {{"N301", "采购"},
          {"N302", "销售"},
          {"N303", "其他入库"},
          {"N304", "其他出库"},
          {"N305", "-"},
          {"N306", "积分兑换赠品"}}},
        {"N4",
         "查询统计",
         {{"N401", "销售单据"},
          {"N402", "销售明细"},
          {"N403", "销售统计"},
          {"N404", "员工提成"},
          {"N405", "-"},
          {"N406", "采购统计"},
          {"N407", "商品当前库存"}}},
        {"N7",
         "财务",
         {{"N701", "本店欠款（采购应付）"},
          {"N702", "顾客欠款（销售应收）"},
          {"N704", "本店还款（采购付款）"},
          {"N705", "顾客还款（销售收款）"},
          {"N706", "-"},
          {"N707", "其他费用（收入支出）"}}},
        {"N8",
         "帮助",
         {{"N801", "计算器"},
          {"N802", "金额大小写转换"},
          {"N803", "-"},
          {"N804", "操作说明"},
          {"N805", "常见问题"},
          {"N806", "显示业务导航图"},
          {"N807", "-"},
          {"N809", "访问zur官方站"},
          {"N810", "关于本软件"}}},
    };
    return defs;
}

// The tool bar: button, caption, hint, menu item it performs, picture.
enum class Glyph { Factory, Person, Box, Cart, Receipt, Shelves };
// item names the menu action that the button triggers, so the button follows that action's enabled
// state.
struct ToolDef {
    const char* name;
    const char* text;
    const char* hint;
    const char* item;
    Glyph glyph;
    QColor color;
};

const QList<ToolDef>& toolDefs() {
    static const QList<ToolDef> defs = {
        {"SpeedButton1", "厂商", "厂商资料", "N202", Glyph::Factory, QColor(0x3b, 0x7d, 0xd8)},
        {"SpeedButton2", "会员", "会员资料", "N203", Glyph::Person, QColor(0xe0, 0x6c, 0x3c)},
        {"SpeedButton3", "商品", "商品资料", "N201", Glyph::Box, QColor(0x2e, 0x9e, 0x6b)},
        {"SpeedButton4", "采购", "采购管理", "N301", Glyph::Cart, QColor(0x7a, 0x5c, 0xc7)},
        {"SpeedButton5", "销售", "销售管理", "N302", Glyph::Receipt, QColor(0xd4, 0x3f, 0x5a)},
        {"SpeedButton6", "库存", "商品库存", "N407", Glyph::Shelves, QColor(0x1f, 0x8f, 0xa6)},
    };
    return defs;
}

// A small picture for a tool bar button: a white pictogram on a rounded coloured square.
QIcon toolIcon(Glyph glyph, const QColor& color) {
    // A 48×48 pixmap at device pixel ratio 2 is drawn in 24-unit logical coordinates, which gives
    // a sharp 24-pixel icon on double-density screens.
    const int s = 24;
    QPixmap pm(s * 2, s * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, s);
    g.setColorAt(0, color.lighter(125));
    g.setColorAt(1, color);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), 5, 5);
    p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Factory: // a workshop with a saw-tooth roof and a chimney
        p.drawPolygon(QPolygonF({QPointF(5, 19), QPointF(5, 11), QPointF(9, 13.5), QPointF(9, 11),
                                 QPointF(13, 13.5), QPointF(13, 11), QPointF(17, 13.5),
                                 QPointF(17, 5), QPointF(19, 5), QPointF(19, 19)}));
        p.drawLine(QPointF(8, 16.5), QPointF(10, 16.5));
        p.drawLine(QPointF(12, 16.5), QPointF(14, 16.5));
        break;
    case Glyph::Person:
        p.drawEllipse(QPointF(12, 8.5), 3.5, 3.5);
        // Arc angles are in sixteenths of a degree, so 0 to 180·16 draws the upper half of the
        // ellipse as shoulders below the head.
        p.drawArc(QRectF(5.5, 13.5, 13, 11), 0, 180 * 16);
        break;
    case Glyph::Box:
        p.drawRect(QRectF(5.5, 9, 13, 10));
        p.drawLine(QPointF(5.5, 9), QPointF(8, 5.5));
        p.drawLine(QPointF(18.5, 9), QPointF(16, 5.5));
        p.drawLine(QPointF(8, 5.5), QPointF(16, 5.5));
        p.drawLine(QPointF(12, 9), QPointF(12, 13));
        break;
    case Glyph::Cart:
        p.drawPolyline(QPolygonF({QPointF(4, 6), QPointF(7, 6), QPointF(9, 15), QPointF(18, 15),
                                  QPointF(19.5, 9), QPointF(8, 9)}));
        p.drawEllipse(QPointF(10, 18.5), 1.3, 1.3);
        p.drawEllipse(QPointF(17, 18.5), 1.3, 1.3);
        break;
    case Glyph::Receipt: // a slip with a torn foot
        p.drawPolygon(
            QPolygonF({QPointF(7, 4.5), QPointF(17, 4.5), QPointF(17, 19.5), QPointF(15, 18),
                       QPointF(13, 19.5), QPointF(11, 18), QPointF(9, 19.5), QPointF(7, 18)}));
        p.drawLine(QPointF(9.5, 8.5), QPointF(14.5, 8.5));
        p.drawLine(QPointF(9.5, 11.5), QPointF(14.5, 11.5));
        p.drawLine(QPointF(9.5, 14.5), QPointF(12.5, 14.5));
        break;
    case Glyph::Shelves:
        p.drawLine(QPointF(5, 19), QPointF(19, 19));
        p.drawRect(QRectF(6, 12.5, 5.5, 6.5));
        p.drawRect(QRectF(12.5, 12.5, 5.5, 6.5));
        p.drawRect(QRectF(9.25, 6, 5.5, 6.5));
        break;
    }
    return QIcon(pm);
}

} // namespace

TFmain1::TFmain1(TDM1& dm, QWidget* parent) : QMainWindow(parent), m_dm(dm) {
    // The registry is filled before buildMenus connects the actions to openWindow by key.
    registerAppWindows(m_windows);
    registerSubsystemWindows(m_windows);
    m_windows.installNewRecordDialogs();

    setObjectName(QStringLiteral("TFmain1"));
    // The window title is the mczc field of danwei().
    setWindowTitle(m_dm.danwei().text(QStringLiteral("mczc")));

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QLinearGradient bg(0, 0, 0, 900);
    bg.setColorAt(0, QColor(0xe8, 0xee, 0xf5));
    bg.setColorAt(1, QColor(0xc9, 0xd6, 0xe6));
    m_mdi->setBackground(bg);
    setCentralWidget(m_mdi);
    // Child windows opened before the area had its final size (the chart opened at start, a
    // window opened while the main window was smaller) are brought inside when it changes.
    m_mdi->viewport()->installEventFilter(this);

    buildMenus();
    buildToolBar();
    buildStatusBar();

    // The clock panel stays empty until the first timeout, one second after construction.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TFmain1::tick);
    m_timer->start();
}

TFmain1::~TFmain1() = default;

void TFmain1::buildMenus() {
    for (const MenuDef& def : menuDefs()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(def.text));
        menu->setObjectName(QString::fromLatin1(def.name));
        for (const MenuLine& line : def.lines) {
            const QString name = QString::fromLatin1(line.name);
            // A "-" line becomes a separator action that still takes its name, such as N103, but
            // gets no triggered connection.
            QAction* action = qstrcmp(line.text, "-") == 0
                                  ? menu->addSeparator()
                                  : menu->addAction(QString::fromUtf8(line.text));
            action->setObjectName(name);
            // Menu actions belong to the main window so that findChild finds them here.
            action->setParent(this);
            if (!action->isSeparator())
                connect(action, &QAction::triggered, this, [this, name] { openWindow(name); });
        }
    }
    // The quit item N10 sits directly on the menu bar and also goes through openWindow.
    QAction* quit = menuBar()->addAction(QStringLiteral("退出本软件"));
    quit->setObjectName(QStringLiteral("N10"));
    quit->setParent(this);
    connect(quit, &QAction::triggered, this, [this] { openWindow(QStringLiteral("N10")); });
}

void TFmain1::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(24, 24));
    bar->toggleViewAction()->setVisible(false);
    // Together with the hidden toggle action, this leaves no right-click menu that could hide the
    // tool bar.
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const ToolDef& def : toolDefs()) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(def.name));
        button->setText(QString::fromUtf8(def.text));
        button->setToolTip(QString::fromUtf8(def.hint));
        button->setIcon(toolIcon(def.glyph, def.color));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFixedSize(65, 45);
        button->setFocusPolicy(Qt::NoFocus);
        // The button performs its menu item: a disabled item makes it do nothing.
        QAction* target = menuAction(QString::fromLatin1(def.item));
        connect(button, &QToolButton::clicked, target, &QAction::trigger);
        bar->addWidget(button);
    }
    addToolBar(Qt::TopToolBarArea, bar);
}

void TFmain1::buildStatusBar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    struct Panel {
        int width;
        Qt::Alignment align;
        QString text;
    };
    // Panel 0 shows the operator, set by applyOperator, and panel 1 the clock, set by tick; panels
    // 2 and 3 keep their fixed texts.
    const Panel panels[4] = {
        {150, Qt::AlignCenter, QString()},
        {400, Qt::AlignCenter, QString()},
        {200, Qt::AlignCenter, QStringLiteral("关注zur网站，下载最新版本")},
        {100, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("欢迎使用")},
    };
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(panels[i].text, bar);
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        label->setFixedWidth(panels[i].width);
        label->setAlignment(panels[i].align);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setContentsMargins(4, 0, 4, 0);
        bar->addWidget(label);
        m_panels[i] = label;
    }
    // Which database the program works on: a till of several names the shop's server here.
    auto* where = new QLabel(QStringLiteral("数据库：%1").arg(m_dm.db().describe()), bar);
    where->setObjectName(QStringLiteral("StatusDatabase"));
    where->setContentsMargins(4, 0, 4, 0);
    bar->addPermanentWidget(where);
    setStatusBar(bar);
}

QAction* TFmain1::menuAction(const QString& objectName) const {
    // Direct children only: the menu actions were reparented here, so actions owned by child
    // windows are never found.
    return findChild<QAction*>(objectName, Qt::FindDirectChildrenOnly);
}

// Builds 现在时刻： followed by the date as yyyy年MM月dd日, the long weekday name and the time as
// hh时mm分ss秒, separated by spaces; the weekday always comes from the Chinese locale, whatever the
// system locale is.
QString TFmain1::clockText(const QDateTime& when) {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    return QStringLiteral("现在时刻：") + when.date().toString(QStringLiteral("yyyy年MM月dd日")) +
           u' ' + chinese.dayName(when.date().dayOfWeek(), QLocale::LongFormat) + u' ' +
           when.time().toString(QStringLiteral("hh时mm分ss秒"));
}

void TFmain1::tick() { m_panels[1]->setText(clockText(Clock::now())); }

// --- child windows ----------------------------------------------------------------------------

QMdiSubWindow* TFmain1::findChildWindow(const QMetaObject& windowClass) const {
    // Matches the exact class: a window of a subclass does not count as an open window of its base
    // class.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        if (sub->widget() && sub->widget()->metaObject() == &windowClass)
            return sub;
    return nullptr;
}

QMdiSubWindow* TFmain1::openChild(const QMetaObject& windowClass,
                                  const std::function<QWidget*()>& make) {
    // A window of the class that is already open is restored or shown, raised and activated, and
    // make is not called, so each class has at most one window.
    if (QMdiSubWindow* open = findChildWindow(windowClass)) {
        if (open->isMinimized())
            open->showNormal();
        else
            open->show();
        open->raise();
        m_mdi->setActiveSubWindow(open);
        return open;
    }
    // make may return null, and then nothing is opened.
    QWidget* window = make();
    if (!window)
        return nullptr;
    // The size the window asks for (its own resize), not the smallest its layout allows, which is
    // what the area would give it.
    const QSize asked = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    // Equal minimum and maximum size marks a window that cannot be resized.
    const bool fixedSize = window->minimumSize() == window->maximumSize();
    // The frame takes the window's own title-bar buttons when it names them; a window of fixed
    // size gets no maximise button.
    Qt::WindowFlags frame = window->windowFlags().testFlag(Qt::CustomizeWindowHint)
                                ? window->windowFlags() & ~Qt::WindowType_Mask
                                : Qt::WindowFlags();
    // A fixed-size window without title-bar hints of its own gets title, system menu, minimise and
    // close, but no maximise.
    if (!frame && fixedSize)
        frame = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    // The frame is later sized to the asked size plus the difference between the frame's and the
    // window's size hints: with hints of 408×330 and 400×300 and an asked 500×350, the frame
    // becomes 508×380.
    QMdiSubWindow* sub = m_mdi->addSubWindow(window, Qt::SubWindow | frame);
    // Closing the frame deletes it, and the window inside it goes with it.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(QIcon(QPixmap(1, 1))); // no system icon in the title
    // A window that deletes itself on close takes its frame with it. The frame's own destruction
    // also destroys the window, when the frame is no QMdiSubWindow any more: the guard holds a
    // plain QObject, never cast back (a deleteLater then is dropped with the frame).
    connect(window, &QObject::destroyed, sub, [frame = QPointer<QObject>(sub)] {
        if (frame)
            frame->deleteLater();
    });
    // Title bar and borders around the window; the area's placement, then keepInside, keep it
    // within the visible part.
    sub->resize(asked + (sub->sizeHint() - window->sizeHint()));
    // A fixed-size window keeps its size even when the others are maximised.
    const bool othersMaximised =
        fixedSize && m_mdi->activeSubWindow() && m_mdi->activeSubWindow()->isMaximized();
    // The option is set only around show() and cleared right after, so later activations maximise
    // as usual.
    if (othersMaximised)
        m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    // The window's own first focus (set in its constructor or on show) is left alone.
    sub->show();
    if (othersMaximised)
        m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
    // Before the area is visible, its viewport has no final size; the viewport's resize filter
    // fits the window later.
    if (m_mdi->isVisible())
        keepInside(sub);
    return sub;
}

void TFmain1::keepInside(QMdiSubWindow* sub) const {
    // Maximised and minimised windows are left to the area's own handling.
    if (!sub || sub->isMaximized() || sub->isMinimized())
        return;
    const QRect area = m_mdi->viewport()->rect();
    if (area.isEmpty())
        return;
    // The area places a new window beside the others (a cascade or the first free place), which
    // may be past the edge: the scroll bars then hide part of every window.
    QRect g = sub->geometry();
    // Never below what its contents need: a window cut off inside its frame is worse.
    const QSize fitted = g.size().boundedTo(area.size()).expandedTo(sub->minimumSizeHint());
    if (fitted != g.size()) {
        sub->resize(fitted);
        g.setSize(fitted);
    }
    QPoint at = g.topLeft();
    // The position is clamped so the frame lies within the area. max comes last, so a frame still
    // wider than the area keeps its left edge visible. For example, with an area 800 wide and a
    // 300-wide frame at x 700, min(700, 800−300) gives 500, so the frame moves to x 500.
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - g.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - g.height())));
    if (at != g.topLeft())
        sub->move(at);
}

bool TFmain1::eventFilter(QObject* watched, QEvent* event) {
    // Every viewport resize refits all child windows, including those opened before the window
    // reached its final size.
    if (m_mdi && watched == m_mdi->viewport() && event->type() == QEvent::Resize)
        for (QMdiSubWindow* sub : m_mdi->subWindowList())
            keepInside(sub);
    return QMainWindow::eventFilter(watched, event);
}

void TFmain1::openWindow(const QString& key) {
    // Unknown keys and None entries do nothing.
    const WindowEntry* entry = m_windows.find(key);
    if (!entry)
        return;
    // The context bundles the data module, the current operator session and this window for the
    // entry's make or run function.
    WindowContext context{m_dm, m_session, *this};
    switch (entry->kind) {
    case WindowEntry::Kind::None:
        return;
    case WindowEntry::Kind::Child:
        if (entry->make && entry->windowClass)
            openChild(*entry->windowClass, [&] { return entry->make(context); });
        return;
    case WindowEntry::Kind::Modal: {
        if (!entry->make)
            return;
        // The QPointer becomes null if the dialog deletes itself during exec, and the delete then
        // does nothing; a widget that is not a QDialog is deleted without ever being shown.
        QPointer<QWidget> window = entry->make(context);
        if (auto* dialog = qobject_cast<QDialog*>(window.data()))
            DialogRunner::exec(*dialog);
        delete window.data();
        return;
    }
    case WindowEntry::Kind::Command:
        // Command entries run their function, and no window is opened here.
        if (entry->run)
            entry->run(context);
        return;
    }
}

void TFmain1::openStartupWindows() {
    // Keys are sorted so that the windows opened at start appear in a fixed order.
    QStringList keys = m_windows.keys();
    keys.sort();
    for (const QString& key : keys)
        if (m_windows.find(key)->openAtStart)
            openWindow(key);
}

// --- first show: operator, permissions, birthdays ---------------------------------------------

const QList<TFmain1::Gate>& TFmain1::gates() {
    // Each permission name enables or disables its listed menu items; the last two list no items
    // and only set session flags. Items in no gate, such as N105, N407 or the N8 items, stay
    // enabled for every operator.
    static const QList<Gate> list = {
        {"系统设置", {"N101", "N102", "N104"}},
        {"基本资料", {"N201", "N202", "N204"}},
        {"会员管理", {"N203", "N206", "N306"}},
        {"采购管理", {"N301", "N406"}},
        {"销售管理", {"N302", "N401", "N402", "N403", "N404"}},
        {"其他出入库", {"N303", "N304"}},
        {"财务管理", {"N701", "N702", "N704", "N705", "N707"}},
        {"库存归零", {}},
        {"显示库存价格", {}},
    };
    return list;
}

bool TFmain1::hasPermission(const QString& permission) {
    Dataset* q = m_dm.AQquanxian1;
    try {
        // A permission is held when quanxian has at least one row for this operator name and
        // permission; every check reuses AQquanxian1.
        q->open(SqlText(
            {QStringLiteral("select * from quanxian"), QStringLiteral("where yh=? and qx=?")},
            {m_session.name, permission}));
        return !q->isEmpty();
    } catch (const DbError&) {
        // A permission that cannot be read is not held.
        return false;
    }
}

void TFmain1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Permissions are applied on the first show, after login, rather than in the constructor.
    applyOperator();
}

void TFmain1::applyOperator() {
    if (m_operatorApplied)
        return;
    // Set before the work starts, so a second show, even one during the checks, does nothing.
    m_operatorApplied = true;

    Dataset* login = m_dm.AQyhsz1;
    // The name is empty when the login dataset is closed or has no row.
    const QString name =
        login->isOpen() && !login->isEmpty() ? login->text(QStringLiteral("yhmc")) : QString();
    // The session must carry the name before the loop, because hasPermission queries with
    // m_session.name; it is rebuilt with the two flags once the loop is done.
    m_session = OperatorSession::of(name, false, false);
    m_panels[0]->setText(QStringLiteral("操作员：") + name);

    bool zeroesStock = false;
    bool showsStockPrices = false;
    for (const Gate& gate : gates()) {
        const QString permission = QString::fromUtf8(gate.permission);
        const bool held = hasPermission(permission);
        for (const QString& item : gate.items)
            menuAction(item)->setEnabled(held);
        if (permission == QStringLiteral("库存归零"))
            zeroesStock = held;
        else if (permission == QStringLiteral("显示库存价格"))
            showsStockPrices = held;
    }
    m_session = OperatorSession::of(name, zeroesStock, showsStockPrices);

    checkBirthdays();
}

SqlText TFmain1::birthdayQuery(const QDate& today) {
    const auto pattern = [&](int k) {
        // Each pattern is % followed by the month and day, so it matches any csrq ending in that
        // MMdd; addDays carries the count over the ends of months and years.
        return QString(u'%' + today.addDays(k).toString(QStringLiteral("MMdd")));
    };
    SqlText q(QStringLiteral("SELECT * FROM kh"));
    q.add(QStringLiteral("where csrq like ?"), pattern(0));
    // Five days in all, today and the four that follow, each as its own like parameter joined by
    // or.
    for (int k = 1; k <= 4; ++k)
        q.add(QStringLiteral("or csrq like ?"), pattern(k));
    return q;
}

bool TFmain1::openBirthdays(TDM1& dm, const QDate& today) {
    // AQkh1 is left open on the matching members; a DbError is not caught here but passes to
    // runCommand in checkBirthdays.
    dm.AQkh1->open(birthdayQuery(today));
    return !dm.AQkh1->isEmpty();
}

void TFmain1::checkBirthdays() {
    bool any = false;
    // The reminder opens only when the query ran without error and found at least one member.
    if (runCommand(this, [&] { any = openBirthdays(m_dm, Clock::today()); }) && any)
        openWindow(QStringLiteral("TFtixing1"));
}

// --- closing ------------------------------------------------------------------------------------

void TFmain1::closeEvent(QCloseEvent* event) {
    // The file is released before the questions; a dataset that opens after a Cancel reconnects.
    m_dm.db().close();
    // Cancel keeps the window open; the database stays closed until some dataset opens it again.
    if (!Messages::okCancel(this, QStringLiteral("确定要退出本系统吗？"))) {
        event->ignore();
        return;
    }
    // Yes runs the backup item N105 before the window closes.
    if (Messages::yesNo(this, QStringLiteral("退出时需要备份数据吗？")))
        openWindow(QStringLiteral("N105"));
    // The timer stops only once closing is confirmed, so the clock keeps running after a Cancel.
    m_timer->stop();
    event->accept();
}
