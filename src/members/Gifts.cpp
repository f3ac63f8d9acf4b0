/*
 * Validates gift rows of zp, writes them through the given dataset and builds the gift list query.
 * add and modify both run checkInput, then normalise the input through stored (trimmed texts, "无"
 * for a missing code, two-decimal rounding, je from sl and jg) and write all seven fields in one
 * append or edit. Only add checks the triple name, code, unit against the table.
 */
#include "members/Gifts.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"
#include "lists/ListQuery.h"

namespace Gifts {

namespace {

struct Stored {
    QString ppgg, txm, dw;
    Money sl, jg, jfjs, je;
};

// je is left empty here and filled from the already rounded quantity and cost, so it agrees with
// the stored sl and jg: sl 3 and jg 1.25 give je 3.75.
Stored stored(const Input& in) {
    Stored s{in.ppgg.trimmed(),
             code(in.txm),
             in.dw.trimmed(),
             in.sl.rounded(2),
             in.jg.rounded(2),
             in.jfjs.rounded(2),
             {}};
    s.je = value(s.sl, s.jg);
    return s;
}

void write(Dataset& zp, const Stored& s) {
    zp.setText(QStringLiteral("ppgg"), s.ppgg);
    zp.setText(QStringLiteral("txm"), s.txm);
    zp.setText(QStringLiteral("dw"), s.dw);
    zp.setMoney(QStringLiteral("sl"), s.sl);
    zp.setMoney(QStringLiteral("jg"), s.jg);
    zp.setMoney(QStringLiteral("jfjs"), s.jfjs);
    zp.setMoney(QStringLiteral("je"), s.je);
}

} // namespace

// An empty or all-space code becomes "无", so gifts without a code share it and the duplicate check
// tells them apart by name and unit only.
QString code(const QString& typed) {
    const QString t = typed.trimmed();
    return t.isEmpty() ? QStringLiteral("无") : t;
}

Money value(Money sl, Money jg) { return (sl * jg).rounded(2); }

Outcome checkInput(const Input& in) {
    if (in.ppgg.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("品名规格型号不可为空！"),
                                    QStringLiteral("ppgg"));
    // The quantity is rounded before the zero test, so a value that rounds to 0.00 is refused;
    // negative quantities pass.
    if (in.sl.rounded(2).isZero())
        return Refusal::information(QStringLiteral("数量不可为0！"), QStringLiteral("sl"));
    return {};
}

Outcome add(Dataset& zp, const Input& in) {
    if (Outcome r = checkInput(in))
        return r;
    const Stored s = stored(in);
    // The duplicate check uses the normalised values, the same ones that are then written.
    if (zp.database().exists(
            QStringLiteral("select ppgg,txm,dw from zp where ppgg=? and txm=? and dw=?"),
            {s.ppgg, s.txm, s.dw}))
        return Refusal::warning(QStringLiteral("商品不可重复！"), QStringLiteral("txm"));
    appendRowOpening(zp, [&] { write(zp, s); });
    return {};
}

Outcome modify(Dataset& zp, const Input& in) {
    if (Outcome r = checkInput(in))
        return r;
    editRow(zp, [&] { write(zp, stored(in)); });
    return {};
}

Totals totals(const Dataset& zp) {
    // A closed dataset yields default Totals without reading any rows.
    if (!zp.isOpen())
        return {};
    return {zp.total(QStringLiteral("sl")), zp.total(QStringLiteral("je"))};
}

SqlText query(const QString& code, const QString& name, const QString& stockChoice) {
    SqlText q(QStringLiteral("SELECT * FROM zp"));
    // Both like conditions are always added, with the name and code wrapped by SqlText::contains.
    q.add(QStringLiteral("where ppgg like ?"), SqlText::contains(name));
    q.add(QStringLiteral("and txm like ?"), SqlText::contains(code));
    // A stock line is added only for the choice whose text equals stockChoice and whose line is
    // not empty; an unknown choice text adds nothing.
    for (const ListQuery::Choice& c : ListQuery::stockChoices(QStringLiteral("sl")))
        if (c.text == stockChoice && !c.line.isEmpty())
            q.add(c.line);
    return q;
}

} // namespace Gifts
