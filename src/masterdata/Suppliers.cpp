/*
 * Checks a supplier entry and writes it into the ghs dataset, driving every field through the
 * fields() table of column names and member pointers. add and modify both check the trimmed name
 * first. add also queries for an existing name before appendRowOpening, while modify goes straight
 * to editRow; both write the same nine trimmed texts. fromCurrentRow walks the same table the
 * other way and copies column texts back into the entry untrimmed.
 */
#include "masterdata/Suppliers.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"

namespace Suppliers {

namespace {

Outcome checkName(const Entry& e) {
    if (e.mc.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("名称不可为空！"), QStringLiteral("mc"));
    return {};
}

void write(Dataset& ghs, const Entry& e) {
    for (const Field& f : fields())
        ghs.setText(QString::fromLatin1(f.name), (e.*f.member).trimmed());
}

} // namespace

const std::array<Field, 9>& fields() {
    static const std::array<Field, 9> all = {{{"mc", &Entry::mc},
                                              {"lxr", &Entry::lxr},
                                              {"lxdh", &Entry::lxdh},
                                              {"lxdz", &Entry::lxdz},
                                              {"lxcz", &Entry::lxcz},
                                              {"yb", &Entry::yb},
                                              {"yhmc", &Entry::yhmc},
                                              {"yhzh", &Entry::yhzh},
                                              {"bz", &Entry::bz}}};
    return all;
}

Outcome add(Dataset& ghs, const Entry& entry) {
    if (Outcome r = checkName(entry))
        return r;
    // The trimmed name is the same text that write stores, so a name typed with spaces is tested
    // against the stored names without them.
    if (ghs.database().exists(QStringLiteral("select mc from ghs where mc=?"),
                              {entry.mc.trimmed()}))
        return Refusal::warning(QStringLiteral("厂商不可重复！"), QStringLiteral("mc"));
    appendRowOpening(ghs, [&] { write(ghs, entry); });
    return {};
}

Outcome modify(Dataset& ghs, const Entry& entry) {
    if (Outcome r = checkName(entry))
        return r;
    editRow(ghs, [&] { write(ghs, entry); });
    return {};
}

Entry fromCurrentRow(const Dataset& ghs) {
    Entry e;
    for (const Field& f : fields())
        e.*f.member = ghs.text(QString::fromLatin1(f.name));
    return e;
}

} // namespace Suppliers
