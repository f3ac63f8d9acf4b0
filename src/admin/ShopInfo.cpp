/*
 * Reads and writes the shop's one row of danwei through the data module's danwei dataset. The
 * Fields table pairs each column name with the ShopInfo member it fills, and load and save both
 * walk that same table, so a field missing from it is neither read nor written. Both refuse an
 * empty table with DbError and move to the first row before they touch any field.
 */
#include "admin/ShopInfo.h"

#include "data/DM1.h"
#include "data/DatasetWrites.h"

namespace {

struct Field {
    const char* name;
    QString ShopInfo::*member;
};

constexpr Field Fields[] = {
    {"mczc", &ShopInfo::mczc},   {"mcdy", &ShopInfo::mcdy},   {"lxr", &ShopInfo::lxr},
    {"dh", &ShopInfo::dh},       {"cz", &ShopInfo::cz},       {"dz", &ShopInfo::dz},
    {"bz1", &ShopInfo::bz1},     {"bz2", &ShopInfo::bz2},     {"dybz1", &ShopInfo::dybz1},
    {"dybz2", &ShopInfo::dybz2}, {"dybz3", &ShopInfo::dybz3}, {"dybz4", &ShopInfo::dybz4},
    {"dy", &ShopInfo::dy},       {"dydk", &ShopInfo::dydk},
};

} // namespace

// The order matters: the shop form maps radio button i to entry i.
const QStringList& ShopInfo::printerChoices() {
    static const QStringList choices = {QStringLiteral("并口小票"), QStringLiteral("普通单据"),
                                        QStringLiteral("不打印"), QStringLiteral("USB口小票1"),
                                        QStringLiteral("USB口小票2")};
    return choices;
}

ShopInfo ShopInfo::load(TDM1& dm) {
    Dataset& row = dm.danwei();
    if (row.isEmpty())
        throw DbError(QStringLiteral("店铺信息不存在"));
    row.first();
    ShopInfo info;
    for (const Field& f : Fields)
        info.*f.member = row.text(QString::fromLatin1(f.name));
    return info;
}

void ShopInfo::save(TDM1& dm, const ShopInfo& info) {
    Dataset& row = dm.danwei();
    if (row.isEmpty())
        throw DbError(QStringLiteral("店铺信息不存在"));
    row.first();
    // All fields are set inside one editRow call, so the row is written once with every field.
    editRow(row, [&] {
        for (const Field& f : Fields)
            row.setText(QString::fromLatin1(f.name), info.*f.member);
    });
}
