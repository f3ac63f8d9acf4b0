/*
 * Checks and saves product entries into the sp dataset, and builds the product queries. add and
 * modify share one path: trim normalises the texts and fills an empty code with noCode,
 * checkRequired tests category, name and unit in that order, and writeFields writes every column
 * and derives kcje. Only add runs the exists test on the name, code and unit triple and sets ztbj.
 * Entry::number maps a column name to one of the seven Money members, so loops can reach them by
 * name. setDiscount, the category and stock queries and stockValueText serve the product list
 * windows.
 */
#include "masterdata/Products.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetWrites.h"

#include <stdexcept>

namespace Products {

QString noCode() { return QStringLiteral("无"); }
QString discount() { return QStringLiteral("打折"); }

const QStringList& Entry::numberFields() {
    // A function-local static, built once on the first call and shared by every caller.
    static const QStringList fields = {
        QStringLiteral("jj"),   QStringLiteral("xj"),   QStringLiteral("slt"),
        QStringLiteral("jet"),  QStringLiteral("kcsl"), QStringLiteral("kcjg"),
        QStringLiteral("jfjs"),
    };
    return fields;
}

Money& Entry::number(const QString& field) {
    // The const overload does the lookup; the returned reference points at a member of this
    // non-const Entry, so writing through it changes the entry.
    return const_cast<Money&>(static_cast<const Entry*>(this)->number(field));
}

const Money& Entry::number(const QString& field) const {
    if (field == QLatin1String("jj"))
        return jj;
    if (field == QLatin1String("xj"))
        return xj;
    if (field == QLatin1String("slt"))
        return slt;
    if (field == QLatin1String("jet"))
        return jet;
    if (field == QLatin1String("kcsl"))
        return kcsl;
    if (field == QLatin1String("kcjg"))
        return kcjg;
    if (field == QLatin1String("jfjs"))
        return jfjs;
    // Any other name throws instead of returning a reference, including kcje, which is derived and
    // not held in Entry.
    throw std::invalid_argument("not a number field of sp");
}

// Example: quantity 3 at cost 2.333 gives 6.999 in four-decimal arithmetic, which is stored as
// 7.00.
Money stockValue(Money kcsl, Money kcjg) { return (kcsl * kcjg).rounded(2); }

bool exists(Database& db, const QString& ppgg, const QString& txm, const QString& dw) {
    // All three parts must match exactly. Callers pass trimmed texts, with an empty code already
    // replaced by noCode().
    return db.exists(QStringLiteral("select ppgg,txm,dw from sp where ppgg=? and txm=? and dw=?"),
                     {ppgg, txm, dw});
}

namespace {

void trim(Entry& e) {
    for (QString* s : {&e.lb, &e.ppgg, &e.txm, &e.dw, &e.ms, &e.bz})
        *s = s->trimmed();
    // The default is applied before the duplicate test, so two products without a code but with
    // the same name and unit collide as duplicates.
    if (e.txm.isEmpty())
        e.txm = noCode();
}

// Runs on texts that are already trimmed, and the first missing field wins: with both category and
// unit empty, only the category refusal comes back, with focus field lb.
Outcome checkRequired(const Entry& e) {
    if (e.lb.isEmpty())
        return Refusal::information(QStringLiteral("类别不可为空！"), QStringLiteral("lb"));
    if (e.ppgg.isEmpty())
        return Refusal::information(QStringLiteral("品名规格型号不可为空！"),
                                    QStringLiteral("ppgg"));
    if (e.dw.isEmpty())
        return Refusal::information(QStringLiteral("计量单位不可为空！"), QStringLiteral("dw"));
    return {};
}

// The fields of a save, in the order they are written; kcje from the stored quantity and cost.
void writeFields(Dataset& sp, const Entry& e) {
    sp.setText(QStringLiteral("lb"), e.lb);
    sp.setText(QStringLiteral("ppgg"), e.ppgg);
    sp.setText(QStringLiteral("txm"), e.txm);
    sp.setText(QStringLiteral("dw"), e.dw);
    // The six stored numbers go through Entry::number; jfjs is written on its own after the
    // derived kcje, which keeps the save's column order.
    for (const QString& f : {QStringLiteral("jj"), QStringLiteral("xj"), QStringLiteral("slt"),
                             QStringLiteral("jet"), QStringLiteral("kcsl"), QStringLiteral("kcjg")})
        sp.setMoney(f, e.number(f));
    // kcje is never taken from the entry. It is recomputed from the quantity and cost written just
    // above, so a modify that changes either one keeps it consistent.
    sp.setMoney(QStringLiteral("kcje"), stockValue(e.kcsl, e.kcjg));
    sp.setMoney(QStringLiteral("jfjs"), e.jfjs);
    sp.setText(QStringLiteral("ms"), e.ms);
    sp.setText(QStringLiteral("bz"), e.bz);
}

} // namespace

Outcome add(Dataset& sp, Entry entry) {
    // entry is taken by value, so trimming and the noCode default change only this copy and never
    // the caller's entry.
    trim(entry);
    if (Outcome r = checkRequired(entry))
        return r;
    if (exists(sp.database(), entry.ppgg, entry.txm, entry.dw))
        return Refusal::warning(QStringLiteral("商品不可重复！"), QStringLiteral("txm"));
    // The opening query orders by id, so a closed dataset is opened on every product in id order
    // before the row is appended. Only add sets ztbj; modify leaves the flag as it is.
    appendRowOpening(sp, SqlText(selectLine()).add(QStringLiteral("order by id")), [&] {
        writeFields(sp, entry);
        sp.setText(QStringLiteral("ztbj"), discount());
    });
    return {};
}

Outcome modify(Dataset& sp, Entry entry) {
    trim(entry);
    if (Outcome r = checkRequired(entry))
        return r;
    editRow(sp, [&] { writeFields(sp, entry); });
    return {};
}

Entry fromCurrentRow(const Dataset& sp) {
    auto t = [&](const char* field) { return sp.text(QString::fromLatin1(field)); };
    Entry e;
    e.lb = t("lb");
    e.ppgg = t("ppgg");
    e.txm = t("txm");
    e.dw = t("dw");
    e.jj = sp.money(QStringLiteral("jj"));
    e.xj = sp.money(QStringLiteral("xj"));
    e.slt = sp.money(QStringLiteral("slt"));
    e.jet = sp.money(QStringLiteral("jet"));
    e.kcsl = sp.money(QStringLiteral("kcsl"));
    e.kcjg = sp.money(QStringLiteral("kcjg"));
    e.jfjs = sp.money(QStringLiteral("jfjs"));
    e.ms = t("ms");
    e.bz = t("bz");
    return e;
}

Outcome setDiscount(Dataset& sp, bool discountApplies) {
    if (!sp.isOpen())
        return Refusal::warning(QStringLiteral("数据表未打开，请先查询！"));
    if (sp.isEmpty())
        return Refusal::warning(QStringLiteral("没有商品可修改！"));
    // The test reads the current row's ztbj. Clearing a flag that is not yet 不打折, whatever its
    // text, goes on to editRow.
    if (!discountApplies && sp.text(QStringLiteral("ztbj")) == noDiscount())
        return Refusal::warning(QStringLiteral("“不打折”标记，无须修改！"));
    editRow(sp, [&] {
        sp.setText(QStringLiteral("ztbj"), discountApplies ? discount() : noDiscount());
    });
    return {};
}

SqlText categoryQuery(const QString& category) {
    // The category is bound as a parameter, not spliced into the text. An empty string skips the
    // where line altogether rather than matching lb=''.
    SqlText q(QStringLiteral("select * from sp"));
    if (!category.isEmpty())
        q.add(QStringLiteral("where lb=?"), category);
    return q;
}

QString selectLine() { return QStringLiteral("SELECT * FROM sp"); }

ListQuery::Definition queryDefinition() {
    using ListQuery::Field;
    ListQuery::Definition d;
    d.objectName = QStringLiteral("TFcxsp1");
    // The condition lines are kept in this order: the first opens with where and the others with
    // and.
    d.fields = {
        Field::text(QStringLiteral("Edit1"), QStringLiteral("商品编码"),
                    QStringLiteral("where txm like ?")),
        Field::text(QStringLiteral("Edit2"), QStringLiteral("商品名称"),
                    QStringLiteral("and ppgg like ?")),
        Field::text(QStringLiteral("Edit3"), QStringLiteral("商品类别"),
                    QStringLiteral("and lb like ?")),
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("库存数量"),
                      ListQuery::stockChoices(QStringLiteral("kcsl"))),
    };
    d.focus = QStringLiteral("Edit1");
    return d;
}

StockTotals stockTotals(Database& db, const SqlText& conditions) {
    // withSelect puts the totals select line over the same conditions. value(0) and value(1) give
    // a default MoneySum when the engine returns fewer columns.
    const QList<MoneySum> sums =
        db.totals(conditions.withSelect(QStringLiteral("SELECT msum(kcsl),msum(kcje) FROM sp")));
    return {sums.value(0), sums.value(1)};
}

QString stockValueText(const MoneySum& value, const QString& STkcjg) {
    // Only the exact setting text 显示价格 shows the value; any other setting gives a blank string.
    return STkcjg == QStringLiteral("显示价格") ? value.toShortString() : QString();
}

} // namespace Products
