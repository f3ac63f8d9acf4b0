#pragma once

#include "core/Money.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

// The lines of a document being entered (a sale, a purchase, a stock movement) before they are
// posted: a table model with typed columns, shown by a grid and read back by the window that
// posts them. Text columns hold text, Money columns hold Money (shown in grid form, "3.50",
// right-aligned, and summed by total()). A row colour rule paints whole lines, e.g. red for a
// negative quantity.
//
//   LineGridModel lines({{"txm", "商品编码"}, {"ppgg", "商品名称"},
//                        {"sl", "数量", LineGridModel::Kind::Money},
//                        {"je", "金额", LineGridModel::Kind::Money}});
//   lines.setRowColour([](const LineGridModel& m, int row) -> std::optional<QColor> {
//       if (m.money(row, "sl").isNegative())
//           return QColor(Qt::red);
//       return std::nullopt;
//   });
//   const int row = lines.appendLine();
//   lines.setText(row, "txm", "6901234");
//   lines.setMoney(row, "sl", Money(2));
//   grid->setModel(&lines);
//   statusBar->showMessage(lines.total("je").toShortString());
class LineGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Money };
    struct Column {
        QString field;
        QString caption;
        Kind kind = Kind::Text;
    };
    using RowColour = std::function<std::optional<QColor>(const LineGridModel&, int row)>;

    explicit LineGridModel(QList<Column> columns, QObject* parent = nullptr);

    const QList<Column>& columns() const { return m_columns; }
    // The column of a field; -1 when there is none.
    int column(const QString& field) const;

    // Appends an empty line (texts "", money 0) and returns its row.
    int appendLine();
    void removeLine(int row);
    void clear();
    int count() const { return int(m_rows.size()); }

    // Reading or writing a field that is not a column, or one of the other kind, throws
    // std::invalid_argument; a row out of range throws std::out_of_range.
    QString text(int row, const QString& field) const;
    Money money(int row, const QString& field) const;
    void setText(int row, const QString& field, const QString& text);
    void setMoney(int row, const QString& field, Money value);
    // The sum of a Money column over every line (throws MoneyOverflow out of range).
    Money total(const QString& field) const;

    void setRowColour(RowColour rule);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    using Value = std::variant<QString, Money>;
    const Value& at(int row, const QString& field) const;
    Value& at(int row, const QString& field);
    void changed(int row, const QString& field);

    QList<Column> m_columns;
    std::vector<std::vector<Value>> m_rows;
    RowColour m_rowColour;
};
