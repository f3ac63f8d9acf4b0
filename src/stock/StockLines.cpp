/*
 * Carries out the three line books over one shared set of functions. Each Book is a function-local
 * static, built once on first use and handed out by reference; the differences between the books
 * are table, party field, refusal text, costing rule and direction. save normalises the entry,
 * checks it, then writes the row and moves stock in one transaction. reverseAudit reads the stored
 * line again and applies the opposite movement. queryDefinition tells purchases from the other two
 * books only by the table name.
 */
#include "stock/StockLines.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"
#include "stock/StockMovements.h"

#include <algorithm>
#include <stdexcept>

namespace StockLines {

const Book& purchases() {
    // Average costing, stock entering; the quantity box takes a minus, so a return line carries a
    // negative quantity that lowers stock.
    static const Book b{QStringLiteral("cgfx"),
                        QStringLiteral("ghs"),
                        QStringLiteral("厂商不可为空！"),
                        Costing::Average,
                        +1,
                        true};
    return b;
}

const Book& stockIn() {
    static const Book b{QStringLiteral("rkfx"),
                        QStringLiteral("lx"),
                        QStringLiteral("入库类型不可为空！"),
                        Costing::Fixed,
                        +1,
                        false};
    return b;
}

const Book& stockOut() {
    // Direction -1: a line of quantity 5 and amount 50 moves stock by -5 and -50.
    static const Book b{QStringLiteral("ckfx"),
                        QStringLiteral("lx"),
                        QStringLiteral("出库类型不可为空！"),
                        Costing::Fixed,
                        -1,
                        false};
    return b;
}

namespace {

Money number(const QString& text) { return Money::parse(text.trimmed()).value_or(Money()); }

// Only a trimmed single minus matches: " - " does, "-5" does not.
bool isOnlyMinus(const QString& text) { return text.trimmed() == QLatin1String("-"); }

// Moves the stock of one key by the book's rule.
void move(Database& db, const Book& book, const StockMovements::Key& key, Money q, Money v,
          Money p) {
    // Average costing goes to averageCost and Fixed to fixedCost. p is the line's price, passed
    // without the direction's sign.
    if (book.costing == Costing::Average)
        StockMovements::averageCost(db, key, q, v, p);
    else
        StockMovements::fixedCost(db, key, q, v, p);
}

Outcome checkEntry(const Book& book, const Entry& e) {
    // The checks run in this order and the first failure is returned. A quantity that does not
    // parse also counts as 0.
    if (e.party.trimmed().isEmpty())
        return Refusal::information(book.partyMissing, QStringLiteral("party"));
    if (e.jsr.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("经办人不可为空！"), QStringLiteral("jsr"));
    if (e.ppgg.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("商品不可为空！"), QStringLiteral("txm"));
    if (number(e.sl).isZero())
        return Refusal::information(QStringLiteral("数量不可为0！"), QStringLiteral("sl"));
    return {};
}

void writeFields(Dataset& ds, const Book& book, const Entry& e) {
    // A saved line is always stored audited, whether it is new or modified.
    ds.setText(QStringLiteral("shbj"), audited());
    ds.setText(QStringLiteral("rq"), e.rq);
    ds.setText(book.partyField, e.party);
    ds.setText(QStringLiteral("jsr"), e.jsr);
    ds.setText(QStringLiteral("txm"), e.txm);
    ds.setText(QStringLiteral("ppgg"), e.ppgg);
    ds.setText(QStringLiteral("dw"), e.dw);
    ds.setMoney(QStringLiteral("jg"), number(e.jg));
    ds.setMoney(QStringLiteral("sl"), number(e.sl));
    ds.setMoney(QStringLiteral("je"), number(e.je));
    ds.setText(QStringLiteral("bz"), e.bz);
}

} // namespace

std::optional<Product> lookup(Database& db, const QString& code) {
    // Two rows are enough to know the code is not unique.
    const auto rows =
        db.rows(QStringLiteral("select ppgg,dw,jj,kcjg from sp where txm=? limit 2"), {code});
    // Zero rows and two rows both give no product.
    if (rows.size() != 1)
        return std::nullopt;
    const QVariantList& r = rows.first();
    return Product{r.at(0).toString(), r.at(1).toString(), Money::fromRaw(r.at(2).toLongLong()),
                   Money::fromRaw(r.at(3).toLongLong())};
}

// Traces: "3.456" has three decimals and gives "3.46"; "2.5" has one and is returned as given,
// untrimmed; "-" has no digit and gives "0".
QString typedNumber(const QString& text) {
    const QString t = text.trimmed();
    if (std::none_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return QStringLiteral("0");
    QString error;
    // Parsing rounds to two decimals, half to even. A failure throws with the parser's own
    // message.
    const std::optional<Money> v = Money::parse(t, 2, Rounding::HalfEven, &error);
    if (!v)
        throw std::invalid_argument(error.toStdString());
    const qsizetype point = t.indexOf(u'.');
    // Only the digits after the first point are counted to decide whether to rewrite.
    return point >= 0 && t.size() - point - 1 > 2 ? v->toFixed2() : text;
}

QString amountText(const QString& price, const QString& quantity) {
    // A lone minus is checked first: number("-") would count as 0 too, but this answers before any
    // multiplication.
    if (isOnlyMinus(quantity))
        return QStringLiteral("0");
    return (number(quantity) * number(price)).toFixed2();
}

void normalise(Entry& e) {
    if (isOnlyMinus(e.sl))
        e.sl = QStringLiteral("0");
    const QString jg = typedNumber(e.jg);
    const QString sl = typedNumber(e.sl);
    // Only a price or quantity that changed text recomputes the amount. For example jg "1.234"
    // becomes "1.23", so je becomes sl × 1.23 even when an amount was typed.
    const bool recompute = jg != e.jg || sl != e.sl;
    e.jg = jg;
    e.sl = sl;
    if (recompute)
        e.je = amountText(e.jg, e.sl);
    // The amount is normalised last, so a typed amount with three decimals is rounded even when
    // nothing was recomputed.
    e.je = typedNumber(e.je);
}

Outcome save(Dataset& lines, const Book& book, Entry entry, Mode mode) {
    normalise(entry);
    if (Outcome r = checkEntry(book, entry))
        return r;
    if (mode == Mode::Modify) {
        // Modify refuses before the transaction starts, so nothing is written.
        if (Outcome r = checkModify(lines))
            return r;
    }
    Database& db = lines.database();
    if (mode == Mode::New && !lines.isOpen())
        lines.open(ListQuery::todaysRows(book.table));
    const Money q = number(entry.sl);
    const Money v = number(entry.je);
    Transaction t(db);
    writeRow(lines, mode == Mode::New ? RowWrite::Append : RowWrite::Edit,
             [&] { writeFields(lines, book, entry); });
    // The direction signs both quantity and amount, e.g. a stock-out line of 5 at amount 50 moves
    // -5 and -50.
    move(db, book, {entry.txm, entry.ppgg, entry.dw}, q * Money(book.direction),
         v * Money(book.direction), number(entry.jg));
    t.commit();
    return {};
}

Entry fromCurrentRow(const Dataset& ds, const Book& book) {
    // The price and quantity boxes get the short form and the amount the fixed "0.00" form.
    Entry e;
    e.rq = ds.text(QStringLiteral("rq"));
    e.party = ds.text(book.partyField);
    e.jsr = ds.text(QStringLiteral("jsr"));
    e.txm = ds.text(QStringLiteral("txm"));
    e.ppgg = ds.text(QStringLiteral("ppgg"));
    e.dw = ds.text(QStringLiteral("dw"));
    e.jg = ds.money(QStringLiteral("jg")).toShortString();
    e.sl = ds.money(QStringLiteral("sl")).toShortString();
    e.je = ds.money(QStringLiteral("je")).toFixed2();
    e.bz = ds.text(QStringLiteral("bz"));
    return e;
}

Outcome checkReverseAudit(const Dataset& ds) {
    if (Outcome r = RowChecks::current(ds, QStringLiteral("没有数据可反审，请先查询！")))
        return r;
    // A quick check on the grid; the same test is repeated below on the stored row inside the
    // transaction.
    if (ds.text(QStringLiteral("shbj")) == unaudited())
        return Refusal::warning(QStringLiteral("数据已经反审！"));
    return {};
}

Outcome reverseAudit(Dataset& ds, const Book& book) {
    if (Outcome r = checkReverseAudit(ds))
        return r;
    Database& db = ds.database();
    const qint64 id = ds.id(ds.currentRow());
    Transaction t(db);
    // Re-reading by id inside the transaction means the values taken out are the stored ones, not
    // the grid's.
    const auto rows = db.rows(
        QStringLiteral("select txm,ppgg,dw,sl,je,jg,shbj from %1 where id=?").arg(book.table),
        {id});
    if (rows.isEmpty())
        return Refusal::warning(QStringLiteral("没有数据可反审，请先查询！"));
    const QVariantList& r = rows.first();
    if (r.at(6).toString() == unaudited())
        return Refusal::warning(QStringLiteral("数据已经反审！"));
    const auto money = [](const QVariant& v) { return Money::fromRaw(v.toLongLong()); };
    const Money sl = money(r.at(3));
    const Money je = money(r.at(4));
    // Everything is negated against the save: a purchase line of 10 with amount 100 moves -10 and
    // -100, with its stored price.
    move(db, book, {r.at(0).toString(), r.at(1).toString(), r.at(2).toString()},
         -sl * Money(book.direction), -je * Money(book.direction), money(r.at(5)));
    // The grid row is marked inside the transaction, before the commit.
    editRow(ds, [&] { ds.setText(QStringLiteral("shbj"), unaudited()); });
    t.commit();
    return {};
}

Outcome checkModify(const Dataset& ds) { return RowChecks::modifiable(ds); }

Totals totalsOf(const Dataset& ds) {
    return {ds.total(QStringLiteral("sl")), ds.total(QStringLiteral("je"))};
}

QString selectLine(const Book& book) { return QStringLiteral("SELECT * FROM ") + book.table; }

ListQuery::Definition queryDefinition(const Book& book) {
    using ListQuery::Choice;
    using ListQuery::Field;
    ListQuery::Definition d;
    // Only "cgfx" counts as purchases; stock-in and stock-out both get TFcxrk1.
    const bool purchase = book.table == QLatin1String("cgfx");
    d.objectName = purchase ? QStringLiteral("TFcxcg1") : QStringLiteral("TFcxrk1");
    d.dateRange = ListQuery::DateRange{};
    // Each choice adds its SQL fragment; 全部 adds none.
    const Field choice =
        purchase ? Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("类型"),
                                 {{QStringLiteral("全部"), {}},
                                  {QStringLiteral("进货"), QStringLiteral("and sl>0")},
                                  {QStringLiteral("退货"), QStringLiteral("and sl<0")}})
                 : Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("审核"),
                                 {{QStringLiteral("全部"), {}},
                                  {QStringLiteral("已审核"), QStringLiteral("and shbj='已审核'")},
                                  {QStringLiteral("未审核"), QStringLiteral("and shbj='未审核'")}});
    d.fields = {
        choice,
        purchase ? Field::text(QStringLiteral("Edit4"), QStringLiteral("厂商"),
                               QStringLiteral("where ghs like ?"))
                 : Field::text(QStringLiteral("Edit4"), QStringLiteral("类型"),
                               QStringLiteral("where lx like ?")),
    };
    // The product line fields follow the two fields chosen above.
    d.fields += ListQuery::lineFields(QStringLiteral("商品名称"));
    d.focus = QStringLiteral("Edit1");
    return d;
}

} // namespace StockLines
