/*
 * Records other income and expense rows (szfx) and the item list they draw from (szxm).
 * checkIncomeEntry accepts only the two categories income() and expense(). writeIncome then puts
 * the amount into se for income or ze for expense and zeroes the other column.
 * incomeEntryFromCurrentRow reads it back by the same rule. addItem checks the database for a
 * duplicate category and item pair before it appends to szxm.
 */
#include "finance/OtherIncome.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"
#include "finance/Ledger.h"

namespace Finance {

namespace {

// The category is stored trimmed, so the income() comparison in incomeEntryFromCurrentRow matches
// rows written here. Example: lb " 支出 " with amount 50 stores lb "支出", se 0 and ze 50.00.
void writeIncome(Dataset& szfx, const IncomeEntry& e) {
    const QString lb = e.lb.trimmed();
    // Runs only after checkIncomeEntry, which refuses text with no amount.
    const Money amount = *amountFromText(e.amount);
    szfx.setText(QStringLiteral("rq"), e.rq.toString(QStringLiteral("yyyy-MM-dd")));
    szfx.setText(QStringLiteral("jsr"), e.jsr);
    szfx.setText(QStringLiteral("lb"), lb);
    szfx.setText(QStringLiteral("xm"), e.xm);
    const bool isIncome = lb == income();
    szfx.setMoney(QStringLiteral("se"), isIncome ? amount : Money());
    szfx.setMoney(QStringLiteral("ze"), isIncome ? Money() : amount);
    szfx.setText(QStringLiteral("bz"), e.bz);
}

} // namespace

Outcome checkIncomeEntry(const IncomeEntry& e) {
    if (e.jsr.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("经办人不可为空！"), QStringLiteral("jsr"));
    const QString lb = e.lb.trimmed();
    if (lb.isEmpty())
        return Refusal::information(QStringLiteral("类别不可为空！"), QStringLiteral("lb"));
    // The box may be typed in, but an amount has only the two columns to go to.
    if (lb != income() && lb != expense())
        return Refusal::information(QStringLiteral("类别只能是收入或支出！"), QStringLiteral("lb"));
    if (e.xm.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("项目不可为空！"), QStringLiteral("xm"));
    // The refusal names "je", the amount box, although the value is stored in se or ze.
    const std::optional<Money> amount = amountFromText(e.amount);
    // The box takes no minus sign; a negative amount from elsewhere is no amount either.
    if (!amount || amount->isZero() || amount->isNegative())
        return Refusal::information(QStringLiteral("金额不可为零！"), QStringLiteral("je"));
    return {};
}

Outcome addIncomeRow(Dataset& szfx, const IncomeEntry& e) {
    if (Outcome r = checkIncomeEntry(e))
        return r;
    // Both add and modify use writeIncome, so a modify can move an amount from se to ze when the
    // category changes.
    appendRowOpening(szfx, [&] { writeIncome(szfx, e); });
    return {};
}

Outcome modifyIncomeRow(Dataset& szfx, const IncomeEntry& e) {
    if (Outcome r = checkIncomeEntry(e))
        return r;
    editRow(szfx, [&] { writeIncome(szfx, e); });
    return {};
}

IncomeEntry incomeEntryFromCurrentRow(const Dataset& szfx) {
    IncomeEntry e;
    e.rq = QDate::fromString(szfx.text(QStringLiteral("rq")), QStringLiteral("yyyy-MM-dd"));
    e.jsr = szfx.text(QStringLiteral("jsr"));
    e.lb = szfx.text(QStringLiteral("lb"));
    e.xm = szfx.text(QStringLiteral("xm"));
    // A category other than income() reads ze. For rows written by writeIncome that is the
    // expense.
    e.amount = szfx.text(e.lb == income() ? QStringLiteral("se") : QStringLiteral("ze"));
    e.bz = szfx.text(QStringLiteral("bz"));
    return e;
}

SqlText todaysIncome() { return ListQuery::todaysRows(QStringLiteral("szfx")); }

ListQuery::Definition incomeQuery() {
    using ListQuery::Field;
    ListQuery::Definition d;
    d.objectName = QStringLiteral("TFcxszfx1");
    // Only the first field starts with "where"; the ones after it add "and" conditions.
    d.fields = {
        Field::text(QStringLiteral("Edit1"), QStringLiteral("收支项目"),
                    QStringLiteral("where xm like ?")),
        Field::text(QStringLiteral("Edit2"), QStringLiteral("员工"),
                    QStringLiteral("and jsr like ?")),
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("类别"),
                      {{QStringLiteral("全部"), {}},
                       {income(), QStringLiteral("and lb='收入'")},
                       {expense(), QStringLiteral("and lb='支出'")}}),
    };
    // A default date range is added to the dialog along with the three fields.
    d.dateRange = ListQuery::DateRange{};
    d.focus = QStringLiteral("Edit1");
    return d;
}

Outcome addItem(Dataset& szxm, const QString& lbText, const QString& xmText) {
    const QString lb = lbText.trimmed();
    const QString xm = xmText.trimmed();
    if (lb.isEmpty())
        return Refusal::information(QStringLiteral("类别不可为空！"), QStringLiteral("lb"));
    if (xm.isEmpty())
        return Refusal::information(QStringLiteral("项目不可为空！"), QStringLiteral("xm"));
    // The trimmed pair is looked up in the database itself, not in the dataset, so rows the
    // dataset is not showing still count as duplicates.
    if (szxm.database().exists(QStringLiteral("select lb,xm from szxm where lb=? and xm=?"),
                               {lb, xm}))
        return Refusal::warning(QStringLiteral("项目不可重复！"), QStringLiteral("xm"));
    // Unlike the other appends in these files, this one is given the allItems() query.
    appendRowOpening(szxm, allItems(), [&] {
        szxm.setText(QStringLiteral("lb"), lb);
        szxm.setText(QStringLiteral("xm"), xm);
    });
    return {};
}

SqlText allItems() {
    SqlText q(QStringLiteral("SELECT * FROM szxm"));
    q.add(QStringLiteral("order by id"));
    return q;
}

} // namespace Finance
