/*
 * Runs one record list window from its ListDefinition. The constructor builds the legend and tool
 * bar, the grid on the definition's dataset and the status bar. showEvent opens the default rows
 * once, and runQuery, refreshStatus and setTotals keep the status panels in step with the rows.
 * Tool buttons, popup items and double-clicks all end in execute, which runs the command's own
 * function or the common action with its checks and the definition's hooks. The row style put on
 * the shared dataset is taken off again on close and destruction.
 */
#include "lists/ui/RecordListWindow.h"

#include "data/DM1.h"
#include "data/Database.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/EntryDialog.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "lists/ui/QueryDialog.h"
#include "print/PrintForms.h"
#include "print/ui/TFdyPreview1.h"
#include "sheets/ui/GridExport.h"
#include "sheets/ui/TFdr1.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QWidget* legendSquare(const QColor& colour, QWidget* parent) {
    auto* square = new QLabel(parent);
    square->setFixedSize(12, 12);
    square->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
    return square;
}

} // namespace

RecordListWindow::RecordListWindow(TDM1& dm, const OperatorSession& session,
                                   ListDefinition definition, QWidget* parent)
    : QWidget(parent), m_dm(dm), m_session(session), m_def(std::move(definition)) {
    // Every part below uses the dataset; Q_ASSERT checks this only in debug builds.
    Q_ASSERT(m_def.dataset);
    setObjectName(m_def.objectName);
    setWindowTitle(m_def.title);
    resize(820, 520);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    buildToolBar(bar);
    outer->addWidget(bar);

    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setTitleSorting(m_def.titleSorting);
    m_grid->setEnterKey(m_def.gridEnter);
    // Captions go onto the dataset rather than the grid, and a column with an empty caption leaves
    // the dataset's caption untouched.
    for (const GridColumn& c : m_def.columns)
        if (!c.caption.isEmpty())
            m_def.dataset->setCaption(c.field, c.caption);
    if (m_def.rowStyle)
        m_def.dataset->setRowStyle(m_def.rowStyle);
    m_grid->setDataset(m_def.dataset);
    m_grid->setColumns(m_def.columns);
    outer->addWidget(m_grid, 1);
    // A chosen row runs the double-click command, when doubleClickCommand finds one.
    connect(m_grid, &DatasetView::rowChosen, this, [this] {
        if (const ListCommand* c = doubleClickCommand())
            execute(*c);
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &RecordListWindow::showPopup);

    buildStatusBar();
    outer->addWidget(m_statusBar);
    if (m_def.statusFollowsWrites)
        connect(m_def.dataset, &Dataset::rowsChanged, this,
                [this] { ::runCommand(this, [this] { refreshStatus(); }); });

    // Only the Close button is passed to Keyboard, and a list without one passes null.
    Keyboard::install(this, nullptr, commandButton(ListAction::Close));
}

RecordListWindow::~RecordListWindow() { releaseRowStyle(); }

// Called from both closeEvent and the destructor, where clearing twice only sets the empty style
// again. A list without a style never set one and so clears nothing.
void RecordListWindow::releaseRowStyle() {
    // The colours are this list's; a picker opening the same dataset later shows plain rows.
    if (m_def.rowStyle && m_def.dataset)
        m_def.dataset->setRowStyle({});
}

// Legend entries come first, then one button per toolBar command. m_buttons and m_buttonActions
// are filled in step, so index i of one matches index i of the other.
void RecordListWindow::buildToolBar(QWidget* bar) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(2);
    for (const LegendEntry& e : m_def.legend) {
        row->addWidget(legendSquare(e.colour, bar));
        auto* text = new QLabel(e.text, bar);
        text->setObjectName(QStringLiteral("Legend"));
        row->addWidget(text);
        row->addSpacing(12);
    }
    for (const ListCommand& c : m_def.toolBar) {
        auto* b = new QToolButton(bar);
        b->setText(c.caption);
        b->setObjectName(c.objectName.isEmpty() ? c.caption : c.objectName);
        b->setToolTip(c.hint);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(48);
        // The command is captured by value, so each button runs its own copy.
        connect(b, &QToolButton::clicked, this, [this, c] { execute(c); });
        row->addWidget(b);
        m_buttons << b;
        m_buttonActions << c.action;
    }
    row->addStretch();
}

// Panels are named Panel0, Panel1, … in creation order. With two totals the order is 总计, caption,
// value, caption, value, then the note on the right. m_totalPanels holds only the value panels, in
// the order of m_def.totals.
void RecordListWindow::buildStatusBar() {
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    auto addPanel = [this](const QString& text, bool permanent = false) {
        auto* l = new QLabel(text, m_statusBar);
        l->setObjectName(QStringLiteral("Panel%1").arg(m_panels.size()));
        l->setMinimumWidth(40);
        if (permanent)
            m_statusBar->addPermanentWidget(l);
        else
            m_statusBar->addWidget(l);
        m_panels << l;
        return l;
    };
    if (m_def.totals.isEmpty()) {
        addPanel(QStringLiteral("记录数："));
        m_totalPanels << addPanel(QString());
    } else {
        addPanel(QStringLiteral("总计"));
        for (const ListTotal& t : m_def.totals) {
            // A total without a caption still gets an empty panel, so the numbering of the panels
            // does not depend on captions.
            addPanel(t.caption.isEmpty() ? QString() : t.caption + QStringLiteral("："));
            QLabel* value = addPanel(QString());
            value->setMinimumWidth(80);
            m_totalPanels << value;
        }
    }
    if (!m_def.note.isEmpty())
        addPanel(m_def.note, true);
}

// Replaces the grid's place in the outer layout with a splitter that starts the side widget at 160
// pixels, keeping the grid's position and stretch.
void RecordListWindow::addSidePanel(QWidget* side, int gridWidth) {
    auto* outer = qobject_cast<QBoxLayout*>(layout());
    const int at = outer->indexOf(m_grid);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("Splitter1"));
    split->setChildrenCollapsible(false);
    outer->removeWidget(m_grid);
    split->addWidget(side);
    split->addWidget(m_grid);
    split->setStretchFactor(1, 1);
    split->setSizes({160, gridWidth});
    outer->insertWidget(at, split, 1);
    if (Keyboard* keys = Keyboard::of(this))
        keys->watch(side);
}

QString RecordListWindow::panelText(int index) const {
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

QLabel* RecordListWindow::panel(int index) const { return m_panels.value(index); }

// Matches the visible caption; the first button with that text wins.
QToolButton* RecordListWindow::commandButton(const QString& caption) const {
    for (QToolButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QToolButton* RecordListWindow::commandButton(ListAction action) const {
    const qsizetype i = m_buttonActions.indexOf(action);
    return i < 0 ? nullptr : m_buttons[i];
}

QString RecordListWindow::stepText() const {
    return m_def.statistics ? QStringLiteral("统计") : QStringLiteral("查询");
}

// --- rows and status ---------------------------------------------------------------------------

void RecordListWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The default rows open on the first show only; later shows keep whatever the operator queried
    // since.
    if (m_shown)
        return;
    m_shown = true;
    if (m_def.openOnShow)
        openDefault();
    m_grid->setFocus();
}

// Builds the select line plus the definition's condition lines, e.g. "SELECT * FROM ghs" then
// "where rq=?" for showTodayOf lists; runQuery adds the order line.
void RecordListWindow::openDefault() {
    SqlText text(m_def.selectLine);
    if (m_def.defaultCondition)
        m_def.defaultCondition(text);
    runQuery(text);
}

// One msum per total in definition order: totals sl and se-ze give "SELECT msum(sl),msum(se-ze)
// FROM" the dataset's table. setTotals matches the results to the panels by position.
QString RecordListWindow::totalsSelect() const {
    QStringList sums;
    for (const ListTotal& t : m_def.totals)
        sums << QStringLiteral("msum(%1)").arg(t.sum);
    return QStringLiteral("SELECT %1 FROM %2").arg(sums.join(u','), m_def.dataset->table());
}

// The result of ::runCommand goes back to the query dialog and decides whether it closes.
bool RecordListWindow::runQuery(const SqlText& conditions) {
    return ::runCommand(this, [&] {
        SqlText rows = conditions;
        // The order line is added to a copy, so the totals query below gets the conditions without
        // it.
        if (!m_def.orderLine.isEmpty())
            rows.add(m_def.orderLine);
        m_def.dataset->open(rows,
                            m_def.readOnDemand ? Dataset::Fetch::OnDemand : Dataset::Fetch::All);
        // Lists without totals, and statistics that add their totals from the rows, fill the
        // status bar from the open dataset instead of a sum query.
        if (m_def.totals.isEmpty() || m_def.totalsFromRows) {
            refreshStatus();
            return;
        }
        // The totals add up every row of the conditions, which over a year of sales lines takes
        // longer than the first page of them: the rows go on the screen first, with the totals
        // blank until the engine has them.
        setTotals({});
        // repaint paints at once, unlike update, so the rows and blank totals appear before the
        // sum query runs.
        if (isVisible())
            repaint();
        setTotals(m_def.dataset->database().totals(conditions.withSelect(totalsSelect())));
    });
}

// A total's own fromRows takes precedence; a MoneyOverflow it throws becomes an overflow sum
// instead of propagating.
MoneySum RecordListWindow::totalFromRows(const ListTotal& total) const {
    if (total.fromRows) {
        try {
            return total.fromRows(*m_def.dataset);
        } catch (const MoneyOverflow&) {
            return MoneySum::overflow();
        }
    }
    // "a", "a-b", "a+b-c": the fields summed over the rows with their signs.
    MoneySum sum;
    // Each match is an optional sign and a field name. "se-ze" matches "se" unsigned and "ze" with
    // "-", giving total(se) minus total(ze). Text that is not a name, such as a number, matches
    // nothing.
    static const QRegularExpression term(QStringLiteral("([+-]?)\\s*([A-Za-z_][A-Za-z0-9_]*)"));
    auto it = term.globalMatch(total.sum);
    while (it.hasNext()) {
        const auto m = it.next();
        const MoneySum part = m_def.dataset->total(m.captured(2));
        if (m.captured(1) == QLatin1String("-"))
            sum -= part;
        else
            sum += part;
    }
    return sum;
}

// Fills the panels in one of three ways. Lists without totals get the row count. A SQL sum over
// the dataset's current query is used while rows remain unread. Otherwise the sums come from the
// rows already read.
void RecordListWindow::refreshStatus() {
    if (m_def.totals.isEmpty()) {
        int rows = 0;
        if (m_def.dataset->isOpen()) {
            try {
                // countAll gives on-demand lists their full count; if that query fails, the number
                // of rows read so far is shown.
                rows = m_def.dataset->countAll();
            } catch (const DbError&) {
                rows = m_def.dataset->count();
            }
        }
        // Without totals, buildStatusBar created exactly one value panel, so value(0) is not null
        // here.
        m_totalPanels.value(0)->setText(QString::number(rows));
        return;
    }
    // A list reading on demand adds up in SQL what it shows, rather than reading every row to
    // add them up (a dialog closed or a row written refreshes the status bar).
    const bool sqlTotals = m_def.dataset->isOpen() && m_def.dataset->hasUnreadRows() &&
                           !m_def.totalsFromRows &&
                           std::none_of(m_def.totals.begin(), m_def.totals.end(),
                                        [](const ListTotal& t) { return bool(t.fromRows); });
    // A total with its own fromRows forces row sums, since that function cannot run in SQL.
    if (sqlTotals) {
        setTotals(
            m_def.dataset->database().totals(m_def.dataset->sql().withSelect(totalsSelect())));
        return;
    }
    QList<MoneySum> totals;
    for (const ListTotal& t : m_def.totals)
        totals << (m_def.dataset->isOpen() ? totalFromRows(t) : MoneySum());
    setTotals(totals);
}

// A panel is blanked when its total is missing or not shown; runQuery passes an empty list to
// blank them all before its sum query.
void RecordListWindow::setTotals(const QList<MoneySum>& totals) {
    for (int i = 0; i < m_totalPanels.size(); ++i)
        m_totalPanels[i]->setText(i < totals.size() && m_def.totals.value(i).shown
                                      ? totals[i].toShortString()
                                      : QString());
}

// --- commands ----------------------------------------------------------------------------------

bool RecordListWindow::runCommand(const QString& caption) {
    // Searches the tool bar before the popup; the first match runs, and true reports that one was
    // found.
    for (const QList<ListCommand>* commands : {&m_def.toolBar, &m_def.popup})
        for (const ListCommand& c : *commands)
            if (c.caption == caption) {
                execute(c);
                return true;
            }
    return false;
}

bool RecordListWindow::runCommand(ListAction action) {
    if (const ListCommand* c = command(action)) {
        execute(*c);
        return true;
    }
    return false;
}

// The pointer refers into m_def and stays valid while its command lists are unchanged.
const ListCommand* RecordListWindow::command(ListAction action) const {
    for (const QList<ListCommand>* commands : {&m_def.toolBar, &m_def.popup})
        for (const ListCommand& c : *commands)
            if (c.action == action)
                return &c;
    return nullptr;
}

// Own commands and commands with run are used as given. A common action without run borrows the
// list's command of that action, so a list without a 修改 command does nothing on double-click.
const ListCommand* RecordListWindow::doubleClickCommand() const {
    if (!m_def.doubleClick)
        return nullptr;
    const ListCommand& c = *m_def.doubleClick;
    if (c.action == ListAction::Own || c.run)
        return &c;
    return command(c.action);
}

void RecordListWindow::execute(const ListCommand& c) {
    if (c.run) {
        c.run(*this);
        return;
    }
    switch (c.action) {
    case ListAction::Own:
        break;
    case ListAction::Add:
        add();
        break;
    case ListAction::Modify:
        modify();
        break;
    case ListAction::Delete:
        remove();
        break;
    case ListAction::ReverseAudit:
        reverseAudit();
        break;
    case ListAction::Query:
        query();
        break;
    case ListAction::Print:
        print();
        break;
    case ListAction::Export:
        exportRows();
        break;
    case ListAction::Import:
        importRows();
        break;
    case ListAction::Close:
        closeWindow();
        break;
    }
}

// Builds a fresh menu from m_def.popup each time and blocks in exec; pos is in the grid viewport's
// coordinates.
void RecordListWindow::showPopup(const QPoint& pos) {
    if (m_def.popup.isEmpty())
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    for (const ListCommand& c : m_def.popup) {
        QAction* a = menu.addAction(c.caption);
        a->setObjectName(c.objectName);
        connect(a, &QAction::triggered, this, [this, c] { execute(c); });
    }
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}

// The message names the step that opens the dataset: 统计 for statistics windows, 查询 otherwise.
bool RecordListWindow::checkOpen() {
    if (m_def.dataset->isOpen())
        return true;
    Messages::warning(this, QStringLiteral("数据表未打开，请先%1！").arg(stepText()));
    return false;
}

bool RecordListWindow::checkRows(const QString& noRowsText) {
    if (!checkOpen())
        return false;
    if (!m_def.dataset->isEmpty())
        return true;
    Messages::warning(this, noRowsText);
    return false;
}

void RecordListWindow::add() {
    if (m_def.addNeedsOpenDataset && !checkOpen())
        return;
    if (!m_def.entry)
        return;
    m_def.entry(*this, QStringLiteral("新增"));
    // Only lists without totals refresh the record count here.
    if (m_def.totals.isEmpty())
        refreshStatus();
}

void RecordListWindow::modify() {
    if (!checkRows(QStringLiteral("没有数据可修改，请先查询！")))
        return;
    // The check applies only to an audited definition whose dataset has the shbj field, and it
    // refuses a row marked 已审核.
    if (m_def.audited && m_def.dataset->fieldIndex(QStringLiteral("shbj")) >= 0 &&
        m_def.dataset->text(QStringLiteral("shbj")) == QStringLiteral("已审核")) {
        Messages::warning(this, QStringLiteral("审核数据不可修改，请先反审！"));
        return;
    }
    if (m_def.entry)
        m_def.entry(*this, QStringLiteral("修改"));
}

// Order of checks: rows present, then the window's own refusal, then the confirmation. The status
// refreshes only when ::runCommand reports the delete went through.
void RecordListWindow::remove() {
    if (!checkRows(QStringLiteral("没有数据可删除，请先查询！")))
        return;
    if (m_def.canDelete && !m_def.canDelete(*this))
        return;
    if (!Messages::okCancel(this, m_def.deleteQuestion))
        return;
    const bool done = ::runCommand(this, [&] {
        if (m_def.deleteRow)
            m_def.deleteRow(*this);
        else
            m_def.dataset->remove();
    });
    if (done)
        refreshStatus();
}

// Refreshes after every save while the dialog is open and once more after it closes, so cancelling
// after saves still leaves the panels current.
void RecordListWindow::runEntryDialog(EntryDialog& dialog) {
    connect(&dialog, &EntryDialog::recordSaved, this,
            [this] { ::runCommand(this, [this] { refreshStatus(); }); });
    DialogRunner::exec(dialog);
    ::runCommand(this, [this] { refreshStatus(); });
}

void RecordListWindow::reverseAudit() {
    if (!checkRows(QStringLiteral("没有数据可反审，请先查询！")))
        return;
    if (m_def.reverseAudit)
        m_def.reverseAudit(*this);
}

// A window's own dialog takes precedence. With no query fields and no own dialog, 查询 does nothing.
void RecordListWindow::query() {
    if (m_def.queryDialog) {
        m_def.queryDialog(*this);
        return;
    }
    if (m_def.query.isEmpty())
        return;
    QueryDialog dialog(
        m_def.query, m_def.selectLine,
        [this](const SqlText& conditions) { return runQuery(conditions); }, this);
    DialogRunner::exec(dialog);
}

void RecordListWindow::print() {
    if (!checkRows(QStringLiteral("没有数据可打印，请先%1！").arg(stepText())))
        return;
    if (m_def.print.form.isEmpty())
        return;
    const std::optional<PrintForm> form = PrintForms::find(m_def.print.form, m_def.print.title);
    if (!form)
        return;
    // The totals are printed exactly as the panels show them; lists without totals print none.
    QStringList totals;
    if (!m_def.totals.isEmpty())
        for (const QLabel* l : m_totalPanels)
            totals << l->text();
    // On-demand lists read their remaining rows first so the print covers the whole query; a
    // failed read stops the print.
    if (!::runCommand(this, [this] { m_def.dataset->fetchAll(); }))
        return;
    TFdyPreview1::printList(this, m_dm, *form, *m_def.dataset, totals);
}

void RecordListWindow::exportRows() {
    if (!checkOpen())
        return;
    // As with printing, the remaining rows are read first so the export holds all of them.
    if (!::runCommand(this, [this] { m_def.dataset->fetchAll(); }))
        return;
    GridExport::exportGrid(this, *m_grid, m_def.title);
}

void RecordListWindow::importRows() {
    if (!checkOpen())
        return;
    if (m_def.import.table.isEmpty())
        return;
    // The templates beside the program are written as .xlsx, the format the program writes.
    QString relative = m_def.import.template_;
    // "厂商资料.xls" becomes "厂商资料.xlsx"; a name already ending in .xlsx does not match and is left
    // alone.
    if (relative.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive))
        relative += u'x';
    const QString path = QDir(m_dm.db().folder()).filePath(relative);
    TFdr1 dialog(m_dm, m_def.import.caption, m_def.import.table, path, this);
    DialogRunner::exec(dialog);
    // The import leaves the dataset on the whole table, whatever its outcome.
    refreshStatus();
}

// Inside an MDI area the sub-window frame is closed, not only the widget it holds.
void RecordListWindow::closeWindow() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

// Takes the row style off and closes the dataset, so a later list on the same dataset starts
// closed and plain. The close is always accepted.
void RecordListWindow::closeEvent(QCloseEvent* event) {
    releaseRowStyle();
    m_def.dataset->close();
    event->accept();
}
