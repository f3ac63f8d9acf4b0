#pragma once

#include "data/Dataset.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTableView>

#include <optional>

// One column of a grid: the field it shows, its title (the table's caption when empty), whether
// it is shown, and an optional background for every cell of the column.
struct GridColumn {
    QString field;
    QString caption = {};
    bool visible = true;
    std::optional<QColor> background = std::nullopt;
    int width = 0; // 0: fitted to the title and the first rows of the grid's own query;
                   // DocumentNumber: see there

    // The width of a column of document numbers (XS201005040001): the whole number in the
    // grid's font, whatever rows the grid holds when its columns are laid out.
    static constexpr int DocumentNumber = -1;
};

// The read-only grid every list window and picker shows a shared Dataset in. It binds the
// Dataset's own selection model, so every grid on the table moves one current row.
//
// While the dataset has no columns (closed, or not yet queried) a grid with a column list shows
// the titles of its columns over no rows, so a window shows what it will list before its first
// query.
//
// Clicking a column title sorts the rows in memory: ascending, then descending, then ascending
// again; another column starts ascending. The clicked title turns bold and stays bold across
// queries until the next click. Nothing happens while the dataset is closed.
class DatasetView : public QTableView {
    Q_OBJECT
public:
    enum class EnterKey {
        MovesOn, // Enter moves the focus on, as Tab does (lists of master data)
        Chooses, // Enter chooses the current row (pickers): emits rowChosen
        Ignored,
    };

    explicit DatasetView(QWidget* parent = nullptr);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }

    // Title-click sorting is on by default; the unit-of-measure list turns it off.
    void setTitleSorting(bool on) { m_titleSorting = on; }
    bool titleSorting() const { return m_titleSorting; }
    void setEnterKey(EnterKey mode) { m_enterKey = mode; }

    // The grid's columns in order. Fields of the query that are not listed are not shown (the
    // id); listed fields the query lacks are skipped. Without a list every field but the id is
    // shown in the query's order. Kept across queries.
    void setColumns(const QList<GridColumn>& columns);
    // Back to the widths a new grid with these columns starts with: the widths the person set
    // and those fitted to earlier rows are forgotten (the next query fits again). For a window
    // that is kept and opened again.
    void resetColumnWidths();
    // The grid's columns as shown: the list above, or the query's fields. Captions are filled in.
    QList<GridColumn> gridColumns() const;
    // The title shown over a column (the model's section): the grid's own caption for its field,
    // else the dataset's. Grids on one shared dataset keep their own titles.
    QString title(int section) const;
    // The width GridColumn::DocumentNumber gives in this grid's font.
    int documentNumberWidth() const;

    // Sorts by the column's field as a title click does (also used by tests). `column` is the
    // dataset's column (the model's section).
    void clickTitle(int column);

    // Row colours of this view alone. Once set (an empty rule too: plain rows) the view paints
    // with them instead of the dataset's, which belong to the list window that set them: a
    // picker shows its own colours while a list of the same dataset is open.
    void setRowStyle(Dataset::RowStyle style);
    bool hasOwnRowStyle() const { return m_ownRowStyle; }
    // The colours the view paints the row with: its own rule, else the dataset's.
    Dataset::RowColors rowColors(int row) const;

Q_SIGNALS:
    // Double-click on a row, or Enter in EnterKey::Chooses mode.
    void rowChosen(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Orders, hides and sizes the sections. Widths are fitted to the rows only with `fit`: a
    // shared dataset still holds the rows of its last user when a grid is bound to it, and
    // fitting to those would both cost time and keep widths that belong to other rows.
    void applyColumns(bool fit);
    void scheduleFit(bool shown = false);
    // Binds the dataset, or the titles of the column list while the dataset has no columns.
    void bindModel();
    void applyTitles();

    Dataset* m_dataset = nullptr;
    QAbstractItemModel* m_titles = nullptr; // the column titles over no rows
    bool m_titleSorting = true;
    EnterKey m_enterKey = EnterKey::Ignored;
    QList<GridColumn> m_columns;
    QHash<QString, int> m_widths; // field -> width the person set, kept across queries
    QHash<QString, int> m_fitted; // field -> width fitted to the rows, kept across queries
    bool m_fitPending = false;    // columns still to fit once the grid's own rows are there
    QList<QMetaObject::Connection> m_datasetConnections;
    Dataset::RowStyle m_rowStyle;
    bool m_ownRowStyle = false;
    bool m_resetting = false;
    bool m_applying = false;
};
