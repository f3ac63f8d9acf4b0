#include "data/ui/DatasetView.h"

#include "data/Dataset.h"
#include "data/ui/Command.h"

#include <QApplication>
#include <QBrush>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

namespace {

// Paints the view's own row colours when it has them, and a column's own background under cells
// that have no row colour.
class ColumnBackgroundDelegate : public QStyledItemDelegate {
public:
    explicit ColumnBackgroundDelegate(DatasetView* view)
        : QStyledItemDelegate(view), m_view(view) {}

    QHash<QString, QColor> colours;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        const QPalette plain = option->palette;
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_view->hasOwnRowStyle()) {
            const Dataset::RowColors c = m_view->rowColors(index.row());
            option->palette = plain;
            if (c.text)
                option->palette.setBrush(QPalette::Text, QBrush(*c.text));
            option->backgroundBrush = c.background ? QBrush(*c.background) : QBrush();
        }
        if (colours.isEmpty() || option->backgroundBrush.style() != Qt::NoBrush)
            return;
        const Dataset* ds = m_view->dataset();
        if (!ds)
            return;
        const auto it = colours.constFind(ds->fieldNames().value(index.column()));
        if (it != colours.constEnd())
            option->backgroundBrush = QBrush(*it);
    }

private:
    DatasetView* m_view;
};

// Sizes of header sections, measured once per process. Qt measures every section again (text
// shaping in a bold font made for each) whenever a query, a sort or a show drops the header's
// size hint: for the row numbers that is the first and last 100 numbers, at every opening of a
// list. A section's size depends only on the style, the header's font and what the section
// shows, so the size is remembered under that and comes out the same.
class SectionSizes {
public:
    // Used only between these two: the remembered sizes belong to `header`'s style and font.
    void begin(const QHeaderView& header) {
        const QString fontKey = header.font().key();
        if (m_style != header.style() || m_font != fontKey || m_sizes.size() > 20000) {
            m_sizes.clear();
            m_style = header.style();
            m_font = fontKey;
        }
        m_active = true;
    }
    void end() { m_active = false; }
    bool active() const { return m_active; }

    template <typename Measure> QSize size(const QString& key, Measure measure) {
        const auto it = m_sizes.constFind(key);
        if (it != m_sizes.constEnd())
            return *it;
        const QSize size = measure();
        m_sizes.insert(key, size);
        return size;
    }

private:
    const QStyle* m_style = nullptr;
    QString m_font; // QFont::key()
    QHash<QString, QSize> m_sizes;
    bool m_active = false;
};

// A header whose size hint measures each section through memo(), the remembered sizes of its
// kind of header.
class MeasuredHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    QSize sizeHint() const override {
        ensurePolished(); // the style's polish may set the font
        SectionSizes& sizes = memo();
        sizes.begin(*this);
        const QSize size = QHeaderView::sizeHint();
        sizes.end();
        return size;
    }

protected:
    virtual SectionSizes& memo() const = 0;
};

// The horizontal header, titled with the grid's own captions rather than the shared dataset's.
class GridHeader : public MeasuredHeader {
public:
    explicit GridHeader(DatasetView* view) : MeasuredHeader(Qt::Horizontal, view), m_view(view) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical) const override {
        QHeaderView::initStyleOptionForIndex(option, logical);
        option->text = m_view->title(logical);
    }
    QSize sectionSizeFromContents(int logical) const override {
        SectionSizes& sizes = memo();
        if (!sizes.active() || !model() || isSortIndicatorShown())
            return measure(logical);
        // The model's title, the grid's own and the title's font are all a section's size needs.
        QString key = model()->headerData(logical, orientation()).toString() + u'\x1f' +
                      m_view->title(logical);
        if (const QVariant v = model()->headerData(logical, orientation(), Qt::FontRole);
            v.canConvert<QFont>())
            key += u'\x1f' + v.value<QFont>().key();
        return sizes.size(key, [&] { return measure(logical); });
    }

private:
    QSize measure(int logical) const {
        QSize size = QHeaderView::sectionSizeFromContents(logical);
        const QString shown = m_view->title(logical);
        if (!model())
            return size;
        const QString own = model()->headerData(logical, orientation()).toString();
        if (shown != own) {
            QFont f = font();
            if (const QVariant v = model()->headerData(logical, orientation(), Qt::FontRole);
                v.canConvert<QFont>())
                f = v.value<QFont>();
            const QFontMetrics fm(f);
            size.rwidth() += fm.horizontalAdvance(shown) - fm.horizontalAdvance(own);
        }
        return size;
    }
    SectionSizes& memo() const override {
        static SectionSizes m;
        return m;
    }

    DatasetView* m_view;
};

// The row numbers at the left: the header's width is the widest number's section.
class RowNumberHeader : public MeasuredHeader {
public:
    explicit RowNumberHeader(DatasetView* view) : MeasuredHeader(Qt::Vertical, view) {}

protected:
    QSize sectionSizeFromContents(int logical) const override {
        SectionSizes& sizes = memo();
        if (!sizes.active() || !model())
            return QHeaderView::sectionSizeFromContents(logical);
        return sizes.size(model()->headerData(logical, orientation()).toString(),
                          [&] { return QHeaderView::sectionSizeFromContents(logical); });
    }

private:
    SectionSizes& memo() const override {
        static SectionSizes m;
        return m;
    }
};

// Column titles over no rows: what a grid shows while its dataset has no columns.
class TitleModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setTitles(const QStringList& titles) {
        if (titles == m_titles)
            return;
        beginResetModel();
        m_titles = titles;
        endResetModel();
    }
    int rowCount(const QModelIndex& = {}) const override { return 0; }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_titles.size());
    }
    QVariant data(const QModelIndex&, int) const override { return {}; }
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (o != Qt::Horizontal || section < 0 || section >= m_titles.size())
            return QAbstractTableModel::headerData(section, o, role);
        if (role == Qt::DisplayRole)
            return m_titles[section];
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }

private:
    QStringList m_titles;
};

constexpr int MaxFittedWidth = 320;
constexpr int MinFittedWidth = 48;
constexpr int FitPadding = 14;

} // namespace

DatasetView::DatasetView(QWidget* parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    setItemDelegate(new ColumnBackgroundDelegate(this));
    setHorizontalHeader(new GridHeader(this));
    auto* rows = new RowNumberHeader(this);
    rows->setSectionsClickable(true); // as the table's own row header
    rows->setHighlightSections(true);
    setVerticalHeader(rows);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setMinimumWidth(24);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setResizeContentsPrecision(200);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DatasetView::clickTitle);
    // Widths the person sets are kept across queries.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (m_resetting || m_applying || !m_dataset || size <= 0)
                    return;
                const QString field = m_dataset->fieldNames().value(logical);
                if (!field.isEmpty())
                    m_widths.insert(field, size);
            });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            Q_EMIT rowChosen(index.row());
    });
}

void DatasetView::setDataset(Dataset* dataset) {
    if (dataset == m_dataset)
        return;
    for (const QMetaObject::Connection& c : std::as_const(m_datasetConnections))
        disconnect(c);
    m_datasetConnections.clear();
    m_dataset = dataset;
    if (!dataset) {
        QItemSelectionModel* old = selectionModel();
        setModel(nullptr);
        if (old && old->parent() == this)
            old->deleteLater();
        return;
    }
    // The rows held now may be another window's: widths are fitted at the next query, or
    // after the grid is shown on what it holds then.
    m_fitted.clear();
    m_fitPending = true;
    bindModel();
    applyColumns(false);
    scheduleFit();
    // Show the shared current row when the view appears.
    if (dataset->currentRow() >= 0)
        scrollTo(dataset->index(dataset->currentRow(), 0));
}

void DatasetView::bindModel() {
    // A query, a sort and closing all reset the model; the header then forgets which sections
    // were hidden or moved and how wide they were, so the grid lays them out again. Connected
    // after the view's own handlers (setModel makes those), so the layout comes last.
    const auto connectDataset = [this] {
        for (const QMetaObject::Connection& c : std::as_const(m_datasetConnections))
            disconnect(c);
        m_datasetConnections.clear();
        m_datasetConnections << connect(m_dataset, &QAbstractItemModel::modelAboutToBeReset, this,
                                        [this] { m_resetting = true; })
                             << connect(m_dataset, &QAbstractItemModel::modelReset, this, [this] {
                                    bindModel();
                                    applyColumns(true);
                                });
    };
    QItemSelectionModel* old = selectionModel();
    const bool titles = m_dataset && m_dataset->columnCount() == 0 && !m_columns.isEmpty();
    if (titles) {
        QStringList list;
        // The titles the dataset gives when open (a window may retitle a column there).
        for (const GridColumn& c : std::as_const(m_columns)) {
            const QString title = m_dataset->caption(c.field);
            list << (title.isEmpty() ? c.caption : title);
        }
        if (!m_titles)
            m_titles = new TitleModel(this);
        static_cast<TitleModel*>(m_titles)->setTitles(list);
        if (model() != m_titles)
            setModel(m_titles);
        if (m_datasetConnections.isEmpty())
            connectDataset();
        applyTitles();
    } else if (model() != m_dataset) {
        setModel(m_dataset);
        if (m_dataset) {
            setSelectionModel(m_dataset->selectionModel());
            connectDataset();
        }
    }
    if (old && old != selectionModel() && old->parent() == this)
        old->deleteLater();
}

void DatasetView::applyTitles() {
    m_resetting = false;
    m_applying = true;
    const auto done = qScopeGuard([this] { m_applying = false; });
    for (int i = 0; i < m_columns.size(); ++i) {
        const GridColumn& c = m_columns[i];
        setColumnHidden(i, !c.visible);
        if (!c.visible)
            continue;
        if (m_widths.contains(c.field))
            setColumnWidth(i, m_widths.value(c.field));
        else if (c.width == GridColumn::DocumentNumber)
            setColumnWidth(i, documentNumberWidth());
        else if (c.width > 0)
            setColumnWidth(i, c.width);
        else if (m_fitted.contains(c.field))
            setColumnWidth(i, m_fitted.value(c.field));
        else
            resizeColumnToContents(i); // the title's width
    }
}

void DatasetView::setRowStyle(Dataset::RowStyle style) {
    m_rowStyle = std::move(style);
    m_ownRowStyle = true;
    viewport()->update();
}

Dataset::RowColors DatasetView::rowColors(int row) const {
    if (!m_dataset || row < 0 || row >= m_dataset->count())
        return {};
    if (m_ownRowStyle)
        return m_rowStyle ? m_rowStyle(*m_dataset, row) : Dataset::RowColors{};
    Dataset::RowColors c;
    const QModelIndex index = m_dataset->index(row, 0);
    if (const QVariant v = m_dataset->data(index, Qt::ForegroundRole); v.isValid())
        c.text = v.value<QBrush>().color();
    if (const QVariant v = m_dataset->data(index, Qt::BackgroundRole); v.isValid())
        c.background = v.value<QBrush>().color();
    return c;
}

void DatasetView::setColumns(const QList<GridColumn>& columns) {
    m_columns = columns;
    auto* delegate = static_cast<ColumnBackgroundDelegate*>(itemDelegate());
    delegate->colours.clear();
    for (const GridColumn& c : columns)
        if (c.background)
            delegate->colours.insert(c.field, *c.background);
    // Widths fitted before belonged to other columns; the person's own widths stay.
    m_fitted.clear();
    m_fitPending = true;
    bindModel();
    applyColumns(false);
    scheduleFit();
}

void DatasetView::resetColumnWidths() {
    m_widths.clear();
    m_fitted.clear();
    m_fitPending = true;
    if (m_titles && model() == m_titles)
        applyTitles();
    else
        applyColumns(false);
}

void DatasetView::scheduleFit(bool shown) {
    // Queued: a window shown runs its first query after its children got their show events,
    // and a caller setting the dataset then the columns is not done before it returns.
    if (shown || isVisible())
        QTimer::singleShot(0, this, [this] {
            if (m_fitPending)
                applyColumns(true);
        });
}

QList<GridColumn> DatasetView::gridColumns() const {
    QList<GridColumn> out;
    if (!m_columns.isEmpty()) {
        for (GridColumn c : m_columns) {
            if (c.caption.isEmpty() && m_dataset) {
                const int i = m_dataset->fieldIndex(c.field);
                if (i >= 0)
                    c.caption = m_dataset->caption(i);
            }
            out << c;
        }
        return out;
    }
    if (!m_dataset)
        return out;
    const QStringList fields = m_dataset->fieldNames();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i] != QLatin1String("id"))
            out << GridColumn{fields[i], m_dataset->caption(i)};
    return out;
}

QString DatasetView::title(int section) const {
    // A dataset destroyed before its view leaves the view on Qt's empty model.
    if (!m_dataset || model() != m_dataset || section < 0 || section >= m_dataset->columnCount())
        return model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
    const QString field = m_dataset->fieldNames().value(section);
    for (const GridColumn& c : m_columns)
        if (c.field == field && !c.caption.isEmpty())
            return c.caption;
    return m_dataset->caption(section);
}

int DatasetView::documentNumberWidth() const {
    // Prefix, day and sequence; the widest prefix in use, in the cells' and the title's font.
    int text = 0;
    for (const QFont& f : {font(), horizontalHeader()->font()})
        for (const char* prefix : {"XS", "YF", "YS"})
            text =
                std::max(text, QFontMetrics(f).horizontalAdvance(QString::fromLatin1(prefix) +
                                                                 QStringLiteral("201012310000")));
    return text + FitPadding +
           2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 2;
}

void DatasetView::applyColumns(bool fit) {
    m_resetting = false;
    if (!m_dataset)
        return;
    m_applying = true;
    const auto done = qScopeGuard([this] { m_applying = false; });
    QHeaderView* h = horizontalHeader();
    const int n = m_dataset->columnCount();
    if (n == 0)
        return;
    const QStringList fields = m_dataset->fieldNames();
    // Logical sections in the order the grid shows them; fields not shown go after them.
    QList<int> order;
    QList<bool> shown;
    QList<int> widths;
    auto place = [&](int logical, bool visible, int width) {
        if (logical < 0 || order.contains(logical))
            return;
        order << logical;
        shown << visible;
        widths << width;
    };
    if (m_columns.isEmpty()) {
        for (int c = 0; c < n; ++c)
            place(c, fields[c] != QLatin1String("id"), 0);
    } else {
        for (const GridColumn& gc : m_columns)
            place(m_dataset->fieldIndex(gc.field), gc.visible, gc.width);
        for (int c = 0; c < n; ++c)
            place(c, false, 0);
    }
    for (int visual = 0; visual < order.size(); ++visual) {
        const int logical = order[visual];
        const int from = h->visualIndex(logical);
        if (from != visual)
            h->moveSection(from, visual);
        h->setSectionHidden(logical, !shown[visual]);
    }
    // Widths: what the person left, else the column's own, else fitted to the rows once.
    fit = fit && m_dataset->rowCount() > 0;
    if (fit)
        m_fitPending = false;
    for (int i = 0; i < order.size(); ++i) {
        if (!shown[i])
            continue;
        const int logical = order[i];
        const QString field = fields.value(logical);
        if (m_widths.contains(field))
            setColumnWidth(logical, m_widths.value(field));
        else if (widths[i] == GridColumn::DocumentNumber)
            setColumnWidth(logical, documentNumberWidth());
        else if (widths[i] > 0)
            setColumnWidth(logical, widths[i]);
        else if (m_fitted.contains(field))
            setColumnWidth(logical, m_fitted.value(field));
        else if (fit) {
            resizeColumnToContents(logical);
            setColumnWidth(logical, std::clamp(columnWidth(logical) + FitPadding, MinFittedWidth,
                                               MaxFittedWidth));
            m_fitted.insert(field, columnWidth(logical));
        }
    }
}

void DatasetView::clickTitle(int column) {
    if (!m_titleSorting || !m_dataset || !m_dataset->isOpen())
        return;
    if (column < 0 || column >= m_dataset->columnCount())
        return;
    const QString field = m_dataset->fieldNames().value(column);
    const QString asc = field + QStringLiteral(" ASC");
    const QString order = m_dataset->sortOrder() == asc ? field + QStringLiteral(" DESC") : asc;
    runCommand(this, [&] {
        m_dataset->setSortOrder(order);
        m_dataset->setBoldTitle(field);
    });
    if (m_dataset->currentRow() >= 0)
        scrollTo(m_dataset->index(m_dataset->currentRow(), 0));
}

void DatasetView::showEvent(QShowEvent* event) {
    QTableView::showEvent(event);
    if (m_fitPending)
        scheduleFit(true);
}

void DatasetView::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // With both headers replaced, Qt passes a new font of the grid on to only one of them.
    if (event->type() == QEvent::FontChange)
        for (QHeaderView* h : {horizontalHeader(), verticalHeader()}) {
            const QFont f = font().resolve(QApplication::font(h));
            if (h->font() != f)
                h->setFont(f);
        }
}

void DatasetView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_enterKey == EnterKey::MovesOn) {
        focusNextChild();
        return;
    }
    if (enter && m_enterKey == EnterKey::Chooses) {
        if (currentIndex().isValid())
            Q_EMIT rowChosen(currentIndex().row());
        return;
    }
    QTableView::keyPressEvent(event);
}
