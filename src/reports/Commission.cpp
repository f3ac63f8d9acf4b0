#include "reports/Commission.h"

#include "data/Dataset.h"

namespace Commission {

SqlText query(const Conditions& c) {
    SqlText q(QStringLiteral("select xsfx.jsr as yuangong,"));
    q.add(QStringLiteral("sum(mmul(xsfx.sl,sp.slt)) as sltc,sum(mmul(xsfx.je,sp.jet)) as jetc,"
                         "sum(mmul(xsfx.sl,sp.slt)+mmul(xsfx.je,sp.jet))as ztc"));
    // An inner join: the condition on the salesperson drops products without lines anyway, and
    // starting from the lines lets the engine use the stock-key index of sp.
    q.add(QStringLiteral(
        "from xsfx join sp on sp.txm=xsfx.txm and sp.ppgg=xsfx.ppgg and sp.dw=xsfx.dw"));
    q.add(QStringLiteral("where xsfx.jsr like ?"), SqlText::contains(c.employee));
    if (c.dateRangeOn) {
        const QString fmt = QStringLiteral("yyyy-MM-dd");
        q.add(QStringLiteral("and xsfx.rq>=? and xsfx.rq<=?"),
              {c.from.toString(fmt), c.to.toString(fmt)});
    }
    q.add(QStringLiteral("group by xsfx.jsr order by xsfx.jsr"));
    return q;
}

Totals totalsOf(const Dataset& ds) {
    if (!ds.isOpen())
        return {};
    return {ds.total(QStringLiteral("sltc")), ds.total(QStringLiteral("jetc")),
            ds.total(QStringLiteral("ztc"))};
}

} // namespace Commission
