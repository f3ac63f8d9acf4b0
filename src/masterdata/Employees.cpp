/*
 * Checks an employee entry and writes it into the yg dataset. Both add and modify run
 * checkRequired first. add then asks the database whether the trimmed name is already taken, and
 * only after that hands write to appendRowOpening; modify hands it to editRow. fromCurrentRow
 * reads the same nine fields back as stored, so an entry that is loaded and saved again passes
 * through write's trimming once more.
 */
#include "masterdata/Employees.h"

#include "core/Money.h"
#include "data/Database.h"
#include "data/DatasetWrites.h"

namespace Employees {

namespace {

// Each text is trimmed here as well as in the checks, so the stored name is the same trimmed text
// the duplicate query compared; jbgz is stored as the Money given.
void write(Dataset& yg, const Entry& e) {
    yg.setText(QStringLiteral("xm"), e.xm.trimmed());
    yg.setText(QStringLiteral("xb"), e.xb.trimmed());
    yg.setText(QStringLiteral("zw"), e.zw.trimmed());
    yg.setText(QStringLiteral("bm"), e.bm.trimmed());
    yg.setText(QStringLiteral("dh"), e.dh.trimmed());
    yg.setText(QStringLiteral("dz"), e.dz.trimmed());
    yg.setMoney(QStringLiteral("jbgz"), e.jbgz);
    yg.setText(QStringLiteral("sfz"), e.sfz.trimmed());
    yg.setText(QStringLiteral("bz"), e.bz.trimmed());
}

} // namespace

Outcome checkRequired(const Entry& e) {
    if (e.xm.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("姓名不可为空！"), QStringLiteral("xm"));
    if (e.xb.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("性别不可为空！"), QStringLiteral("xb"));
    return {};
}

Outcome add(Dataset& yg, const Entry& entry) {
    if (Outcome r = checkRequired(entry))
        return r;
    // The query runs before anything is written, so a refused duplicate leaves the dataset
    // untouched; " abc " is tested as "abc" against the stored names.
    if (yg.database().exists(QStringLiteral("select xm from yg where xm=?"), {entry.xm.trimmed()}))
        return Refusal::warning(QStringLiteral("员工不可重复！"), QStringLiteral("xm"));
    appendRowOpening(yg, [&] { write(yg, entry); });
    return {};
}

Outcome modify(Dataset& yg, const Entry& entry) {
    if (Outcome r = checkRequired(entry))
        return r;
    editRow(yg, [&] { write(yg, entry); });
    return {};
}

Entry fromCurrentRow(const Dataset& yg) {
    // Texts come back exactly as stored, with no trimming; the column names are plain ASCII, so
    // fromLatin1 is enough.
    const auto text = [&](const char* field) { return yg.text(QString::fromLatin1(field)); };
    Entry e;
    e.xm = text("xm");
    e.xb = text("xb");
    e.zw = text("zw");
    e.bm = text("bm");
    e.dh = text("dh");
    e.dz = text("dz");
    e.jbgz = yg.money(QStringLiteral("jbgz"));
    e.sfz = text("sfz");
    e.bz = text("bz");
    return e;
}

} // namespace Employees
