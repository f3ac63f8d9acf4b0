/*
 * Validates member rows of kh and writes them through the given dataset. add and modify both check
 * the four required fields on trimmed text, then write every field from trimmed with kkrq set to
 * today; add also refuses a card already stored and sets ztbj to "可用". setCardState changes only
 * ztbj on the current row, and checkDelete protects the walk-in customer by name.
 */
#include "members/Members.h"

#include "core/Clock.h"
#include "data/Database.h"
#include "data/DatasetWrites.h"

namespace Members {

namespace {

// The discount zk is copied unrounded, so it is stored as given, 1 when the dialog leaves it at
// its default.
Input trimmed(const Input& in) {
    Input t = in;
    for (QString* s : {&t.bm, &t.mc, &t.xb, &t.csrq, &t.zj, &t.yb, &t.lxdh, &t.lxdz, &t.dj, &t.bz})
        *s = s->trimmed();
    t.zjf = in.zjf.rounded(2);
    t.zxf = in.zxf.rounded(2);
    return t;
}

// ztbj is not among these fields, so modify keeps the card state, while kkrq is restamped with
// today on every write.
void write(Dataset& kh, const Input& t) {
    kh.setText(QStringLiteral("bm"), t.bm);
    kh.setText(QStringLiteral("mc"), t.mc);
    kh.setText(QStringLiteral("xb"), t.xb);
    kh.setText(QStringLiteral("csrq"), t.csrq);
    kh.setText(QStringLiteral("zj"), t.zj);
    kh.setText(QStringLiteral("yb"), t.yb);
    kh.setText(QStringLiteral("lxdh"), t.lxdh);
    kh.setText(QStringLiteral("lxdz"), t.lxdz);
    kh.setMoney(QStringLiteral("zjf"), t.zjf);
    kh.setMoney(QStringLiteral("zxf"), t.zxf);
    kh.setText(QStringLiteral("dj"), t.dj);
    kh.setMoney(QStringLiteral("zk"), t.zk);
    kh.setText(QStringLiteral("bz"), t.bz);
    kh.setText(QStringLiteral("kkrq"), Clock::todayText());
}

} // namespace

// The checks run in this order and the first failure is returned together with the field that gets
// the focus.
Outcome checkRequired(const Input& in) {
    if (in.bm.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("会员卡号不可为空！"), QStringLiteral("bm"));
    if (in.mc.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("会员姓名不可为空！"), QStringLiteral("mc"));
    if (in.xb.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("会员性别不可为空！"), QStringLiteral("xb"));
    if (in.dj.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("会员等级不可为空！"), QStringLiteral("dj"));
    return {};
}

Outcome add(Dataset& kh, const Input& in) {
    if (Outcome r = checkRequired(in))
        return r;
    const Input t = trimmed(in);
    // The card is compared as it is stored (trimmed), so " 007" is the card "007".
    if (kh.database().exists(QStringLiteral("select bm from kh where bm=?"), {t.bm}))
        return Refusal::warning(QStringLiteral("会员卡号不可重复！"), QStringLiteral("mc"));
    appendRowOpening(kh, [&] {
        write(kh, t);
        kh.setText(QStringLiteral("ztbj"), usable());
    });
    return {};
}

Outcome modify(Dataset& kh, const Input& in) {
    if (Outcome r = checkRequired(in))
        return r;
    editRow(kh, [&] { write(kh, trimmed(in)); });
    return {};
}

Outcome checkDelete(const Dataset& kh) {
    // Only the name mc is compared, so any member named "无卡顾客" is protected, whatever its card or
    // level.
    if (kh.text(QStringLiteral("mc")) == walkIn())
        return Refusal::warning(QStringLiteral("不可删除“无卡顾客”！"));
    return {};
}

Outcome setCardState(Dataset& kh, const QString& state) {
    if (!kh.isOpen())
        return Refusal::warning(QStringLiteral("数据表未打开，请先查询！"));
    if (kh.isEmpty())
        return Refusal::warning(QStringLiteral("没有会员可修改！"));
    // An exact comparison with the stored state; the refusal message quotes the requested state.
    if (kh.text(QStringLiteral("ztbj")) == state)
        return Refusal::warning(QStringLiteral("“%1”标记，无须修改！").arg(state));
    editRow(kh, [&] { kh.setText(QStringLiteral("ztbj"), state); });
    return {};
}

} // namespace Members
