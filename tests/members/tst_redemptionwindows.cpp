// The redemption windows driven as a person does (live lookups, save, refusal focus, 反审 from the
// list) and the birthday reminder window opened by the main window.
#include "app/TFmain1.h"
#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "lists/ui/RecordListWindow.h"
#include "members/ui/TFduihuan1.h"
#include "members/ui/TFtixing1.h"
#include "members/ui/TFtjdui1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// The birth date is plain text, 19800101 unless given, so the reminder tests can pass other dates
// and formats.
void addMember(Database& db, const char* card, const char* name, const char* points,
               const char* born = "19800101") {
    insertRow(db, QStringLiteral("kh"),
              {{QStringLiteral("bm"), QString::fromUtf8(card)},
               {QStringLiteral("mc"), QString::fromUtf8(name)},
               {QStringLiteral("zjf"), moneyValue(points)},
               {QStringLiteral("csrq"), QString::fromLatin1(born)},
               {QStringLiteral("ztbj"), QStringLiteral("可用")}});
}

// Every gift has 5 units at cost 3, a value of 15, and the unit 个. Only the code, name and points
// vary.
void addGift(Database& db, const char* code, const char* name, const char* points) {
    db.exec(QStringLiteral("insert into zp (txm,ppgg,dw,sl,jg,je,jfjs) values (?,?,'个',?,?,?,?)"),
            {QString::fromUtf8(code), QString::fromUtf8(name), QVariant::fromValue(m("5")),
             QVariant::fromValue(m("3")), QVariant::fromValue(m("15")),
             QVariant::fromValue(m(points))});
}

// A missing box stops the whole run at once rather than returning null to the test.
QLineEdit* box(QWidget& w, const char* name) {
    auto* b = w.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no box %s", name);
    return b;
}

// Adds a user named 店员 with an empty password and one permission row per entry. It opens that
// user's row in AQyhsz1 before the main window is built and shown. An empty list gives a user with
// no permissions.
std::unique_ptr<TFmain1> mainWindowFor(TDM1& dm, const QStringList& permissions) {
    const QString name = QStringLiteral("店员");
    dm.db().exec(QStringLiteral("insert into yhsz (yhmc,yhmm) values(?,'')"), {name});
    for (const QString& p : permissions)
        dm.db().exec(QStringLiteral("insert into quanxian (yh,qx) values(?,?)"), {name, p});
    dm.AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")}, {name}));
    auto w = std::make_unique<TFmain1>(dm);
    w->show();
    return w;
}

} // namespace

class TestRedemptionWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entryLooksUpAndSaves();
    void refusalPutsTheFocusOnTheCard();
    void enterOnAnUnknownCardOpensThePicker();
    void listReverseAuditsOnce();
    void reminderOpensAtStartOnTheDayAfterTomorrow();
    void noReminderWithoutBirthdays();
};

void TestRedemptionWindows::entryLooksUpAndSaves() {
    TestDatabase t;
    MessageRecorder messages;
    addMember(t.db(), "001", "张三", "150");
    addGift(t.db(), "G1", "杯子", "100");
    TFtjdui1 d(t.dm());
    d.show();
    QCOMPARE(d.windowTitle(), QStringLiteral("新增兑换赠品"));
    // Setting the card text alone fills the name and the points. No key press or focus change is
    // needed.
    box(d, "Edit1")->setText(QStringLiteral("001"));
    QCOMPARE(box(d, "Edit2")->text(), QStringLiteral("张三"));
    QCOMPARE(box(d, "Edit11")->text(), QStringLiteral("150"));
    box(d, "Edit3")->setText(QStringLiteral("李四"));
    box(d, "Edit4")->setText(QStringLiteral("G1"));
    QCOMPARE(box(d, "Edit5")->text(), QStringLiteral("杯子"));
    QCOMPARE(box(d, "Edit6")->text(), QStringLiteral("个"));
    QCOMPARE(box(d, "Edit7")->text(), QStringLiteral("100"));
    box(d, "Edit8")->setText(QStringLiteral("1"));
    // 1 × 100 points shows as 100.00 in the total box.
    QCOMPARE(box(d, "Edit9")->text(), QStringLiteral("100.00"));
    QTest::mouseClick(d.saveButton(), Qt::LeftButton);
    QVERIFY2(messages.boxes.isEmpty(), qPrintable(messages.lastText()));

    // 150 − 100 leaves 50.
    QCOMPARE(memberPoints(t.db(), "001"), m("50"));
    // Ready for the same member's next gift.
    QVERIFY(d.isVisible());
    QCOMPARE(box(d, "Edit1")->text(), QStringLiteral("001"));
    QCOMPARE(box(d, "Edit3")->text(), QStringLiteral("李四"));
    QCOMPARE(box(d, "Edit11")->text(), QStringLiteral("50"));
    QVERIFY(box(d, "Edit4")->text().isEmpty());
    QCOMPARE(box(d, "Edit8")->text(), QStringLiteral("0"));
    QCOMPARE(box(d, "Edit9")->text(), QStringLiteral("0"));
    QCOMPARE(d.focusWidget(), box(d, "Edit4"));
}

void TestRedemptionWindows::refusalPutsTheFocusOnTheCard() {
    TestDatabase t;
    MessageRecorder messages;
    addMember(t.db(), "001", "张三", "150");
    addGift(t.db(), "G1", "杯子", "100");
    TFtjdui1 d(t.dm());
    d.show();
    box(d, "Edit1")->setText(QStringLiteral("001"));
    box(d, "Edit3")->setText(QStringLiteral("李四"));
    box(d, "Edit4")->setText(QStringLiteral("G1"));
    // 2 × 100 = 200 points against 150. The focus is put on the quantity so the test can see it
    // move.
    box(d, "Edit8")->setText(QStringLiteral("2"));
    box(d, "Edit8")->setFocus();
    QTest::mouseClick(d.saveButton(), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("积分不够，不可兑换！"));
    QCOMPARE(messages.boxes.last().caption, QStringLiteral("提示"));
    // The refusal moves the focus to the card box, the field the refusal names, and nothing is
    // deducted.
    QCOMPARE(d.focusWidget(), box(d, "Edit1"));
    QCOMPARE(memberPoints(t.db(), "001"), m("150"));
}

void TestRedemptionWindows::enterOnAnUnknownCardOpensThePicker() {
    TestDatabase t;
    MessageRecorder messages;
    addMember(t.db(), "001", "张三", "150");
    TFtjdui1 d(t.dm());
    d.show();
    QStringList opened;
    // While this scope lives, every dialog the window runs is handed to this function instead. The
    // function records the dialog's name and rejects it.
    DialogRunner::Scope scope([&](QDialog& dialog) {
        opened << dialog.objectName();
        return int(QDialog::Rejected);
    });
    box(d, "Edit1")->setText(QStringLiteral("999"));
    box(d, "Edit1")->setFocus();
    QTest::keyClick(box(d, "Edit1"), Qt::Key_Return);
    // Enter on an unknown card opens the member picker once.
    QCOMPARE(opened, QStringList{QStringLiteral("TFkh2")});
    box(d, "Edit1")->setText(QStringLiteral("001"));
    // A known card opens nothing more and moves the focus on to the handler.
    QTest::keyClick(box(d, "Edit1"), Qt::Key_Return);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(d.focusWidget(), box(d, "Edit3"));
}

void TestRedemptionWindows::listReverseAuditsOnce() {
    TestDatabase t;
    MessageRecorder messages;
    addMember(t.db(), "001", "张三", "150");
    addGift(t.db(), "G1", "杯子", "100");
    auto main = mainWindowFor(t.dm(), {QStringLiteral("会员管理")});
    // With the member-management permission, this menu action opens the redemption list as a child
    // of the main window.
    main->menuAction(QStringLiteral("N306"))->trigger();
    auto* list = main->findChild<TFduihuan1*>();
    QVERIFY(list);

    // 新增 through the list's entry dialog.
    DialogRunner::Scope scope([&](QDialog& dialog) {
        auto& d = static_cast<TFtjdui1&>(dialog);
        box(d, "Edit1")->setText(QStringLiteral("001"));
        box(d, "Edit3")->setText(QStringLiteral("李四"));
        box(d, "Edit4")->setText(QStringLiteral("G1"));
        box(d, "Edit8")->setText(QStringLiteral("1"));
        d.save();
        return int(QDialog::Rejected);
    });
    QVERIFY(list->runCommand(QStringLiteral("新增")));
    QCOMPARE(list->dataset().count(), 1);
    QCOMPARE(list->panelText(4), QStringLiteral("100"));

    QVERIFY(list->runCommand(QStringLiteral("修改")));
    QCOMPARE(messages.lastText(), QStringLiteral("审核数据不可修改，请先反审！"));

    // The confirmation is answered with Cancel, so the first 反审 leaves the 50 points untouched.
    messages.answers.enqueue(Messages::Answer::Cancel);
    QVERIFY(list->runCommand(QStringLiteral("反审")));
    QCOMPARE(messages.lastText(), QStringLiteral("确定要反审么？"));
    QCOMPARE(memberPoints(t.db(), "001"), m("50"));

    // 反审核 reverses the record: the points go back to 150 and the record becomes unaudited. A
    // following 反审 is refused with a warning, and the points do not move.
    QVERIFY(list->runCommand(QStringLiteral("反审核")));
    QCOMPARE(memberPoints(t.db(), "001"), m("150"));
    QCOMPARE(list->dataset().text(QStringLiteral("shbj")), QStringLiteral("未审核"));
    QVERIFY(list->runCommand(QStringLiteral("反审")));
    QCOMPARE(messages.lastText(), QStringLiteral("数据已经反审！"));
    QCOMPARE(messages.boxes.last().caption, QStringLiteral("警告"));
    QCOMPARE(memberPoints(t.db(), "001"), m("150"));
}

void TestRedemptionWindows::reminderOpensAtStartOnTheDayAfterTomorrow() {
    TestDatabase t; // today 2010-05-04
    MessageRecorder messages;
    // Member 001 is born two days after the test's today. Member 002's date is today's day written
    // with dots.
    addMember(t.db(), "001", "张三", "0", "19800506");
    addMember(t.db(), "002", "李四", "0", "1980.05.04");
    auto main = mainWindowFor(t.dm(), {});
    auto* w = main->findChild<TFtixing1*>();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("5天内会员生日提醒"));
    // The window opens on the day after tomorrow, where 001 is the only member listed.
    QCOMPARE(w->dayLabel()->text(), QStringLiteral("后天生日的会员"));
    QCOMPARE(w->dataset().count(), 1);
    QCOMPARE(w->panelText(1), QStringLiteral("1"));
    QVERIFY(w->runCommand(QStringLiteral("今天生日")));
    QCOMPARE(w->dayLabel()->text(), QStringLiteral("今天生日的会员"));
    // The dotted date does not count as a birthday today, so the today list is empty and printing
    // it is refused.
    QCOMPARE(w->dataset().count(), 0);
    QVERIFY(w->runCommand(QStringLiteral("打印")));
    QCOMPARE(messages.lastText(), QStringLiteral("没有数据可打印，请先查询！"));
}

void TestRedemptionWindows::noReminderWithoutBirthdays() {
    TestDatabase t;
    MessageRecorder messages;
    // The 9th is the sixth day counting from the 4th, outside the five days in the reminder's
    // title. No reminder window is made.
    addMember(t.db(), "001", "张三", "0", "19800509"); // the sixth day
    auto main = mainWindowFor(t.dm(), {});
    QVERIFY(!main->findChild<TFtixing1*>());
}

QTEST_MAIN(TestRedemptionWindows)
#include "tst_redemptionwindows.moc"
