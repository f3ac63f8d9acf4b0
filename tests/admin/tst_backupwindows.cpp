/*
 * Drives the backup, restore, compaction and clearing windows through their widgets, while a
 * MessageRecorder captures every message box and file dialog and supplies queued answers and file
 * choices. Each test builds a fresh TestDatabase, opens a window on its data module, presses keys
 * or buttons, and then checks the recorded texts, the dialog result and the database contents.
 * Widgets are looked up by object name (Edit1, BitBtn1, BitBtn2, SpeedButton1), so renaming one
 * breaks these lookups. The last test triggers the exit menu item while a DialogRunner scope
 * handles the modal backup window.
 */
#include "admin/Backup.h"
#include "admin/DatabaseFiles.h"
#include "admin/ui/TFbeifen1.h"
#include "admin/ui/TFhuifu1.h"
#include "admin/ui/TFqingkong1.h"
#include "admin/ui/TFyasuo1.h"
#include "app/TFmain1.h"
#include "data/DM1.h"
#include "data/Dataset.h"
#include "data/ui/DialogRunner.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// Paths shown in Edit1 are compared in native separator form, while recorded dialog directories
// are compared with forward slashes.
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

// Templated on the widget type so it serves both the concrete windows and the plain QDialog passed
// to the DialogRunner callback; the template keyword is required because W is a dependent type.
template <class W> QPushButton* button(W& w, const char* name) {
    return w.template findChild<QPushButton*>(QString::fromLatin1(name));
}

// The path box in each of these windows is named Edit1.
QLineEdit* edit1(QWidget& w) { return w.findChild<QLineEdit*>(QStringLiteral("Edit1")); }

// The product row count tells whether a restore, compaction or clearing kept, replaced or removed
// product rows.
int products(TestDatabase& t) {
    return t.db().scalar(QStringLiteral("select count(*) from sp")).toInt();
}

// Inserts a product whose txm and ppgg are both the given code, with a fixed unit.
void addProduct(TestDatabase& t, const QString& code) {
    insertRow(t.db(), QStringLiteral("sp"),
              {{QStringLiteral("txm"), code},
               {QStringLiteral("ppgg"), code},
               {QStringLiteral("dw"), QStringLiteral("个")}});
}

} // namespace

class TestBackupWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void backupWindowProposesTodaysFile();
    void backupEnterAndTheEmptyBox();
    void backupBrowseAppendsBak_data();
    void backupBrowseAppendsBak();
    void backupFailureNamesTheReason();
    void restoreWindow();
    void compactionWindow_data();
    void compactionWindow();
    void clearingWindow();
    void exitWithBackupWaitsForTheBackupWindow();
};

// The proposed file is named from the date 2010-05-04 and sits under the 数据备份库 folder beside the
// database.
void TestBackupWindows::backupWindowProposesTodaysFile() {
    TestDatabase t;
    TFbeifen1 w(t.dm());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("数据备份（请先关闭其他窗口）"));
    QCOMPARE(edit1(w)->text(), native(t.folder() + QStringLiteral("/数据备份库/ZPX20100504.bak")));
    QCOMPARE(button(w, "BitBtn1")->text(), QStringLiteral("备份"));
    QCOMPARE(button(w, "BitBtn2")->text(), QStringLiteral("取消"));
    QVERIFY(w.findChild<QToolButton*>(QStringLiteral("SpeedButton1")));
    QVERIFY(w.findChild<QLabel*>() != nullptr);
    QCOMPARE(w.focusWidget(), edit1(w));

    // Esc cancels.
    QTest::keyClick(edit1(w), Qt::Key_Escape);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    // Proposing the path does not create the backup folder; only browsing does, as
    // backupBrowseAppendsBak checks.
    QVERIFY(!QFileInfo::exists(Backup::folder(t.folder())));
}

void TestBackupWindows::backupEnterAndTheEmptyBox() {
    TestDatabase t;
    MessageRecorder rec;
    {
        // Enter in the filled box backs up into the folder made for it.
        TFbeifen1 w(t.dm());
        w.show();
        QTest::keyClick(edit1(w), Qt::Key_Return);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份成功！")});
        QCOMPARE(rec.boxes.first().caption, QStringLiteral("提示"));
        QCOMPARE(rec.boxes.first().icon, Messages::Icon::Information);
        // An empty result from DatabaseFiles::inspect is taken to mean the written backup file is
        // sound.
        QVERIFY(
            DatabaseFiles::inspect(Backup::defaultPath(t.folder(), QDate(2010, 5, 4))).isEmpty());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(t.db().isOpen());
    }
    rec.clear();
    {
        // Enter in the empty box only browses; 备份 first says why.
        TFbeifen1 w(t.dm());
        w.show();
        // With the box cleared, Enter opens a file dialog and shows no message.
        edit1(w)->clear();
        QTest::keyClick(edit1(w), Qt::Key_Return);
        QCOMPARE(rec.boxes.size(), 0);
        QCOMPARE(rec.fileDialogs.size(), 1);
        // Text made only of spaces counts as empty. BitBtn1 first shows the message and then opens
        // a file dialog, so the dialog count goes from 1 to 2 and the window stays open.
        edit1(w)->setText(QStringLiteral("   "));
        button(w, "BitBtn1")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库备份文件不可为空！")});
        QCOMPARE(rec.fileDialogs.size(), 2);
        QVERIFY(w.isVisible());
    }
}

void TestBackupWindows::backupBrowseAppendsBak_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no extension") << "/x/周一"
                                  << "/x/周一.bak";
    QTest::newRow(".bak kept") << "/x/a.bak"
                               << "/x/a.bak";
    QTest::newRow("cancelled keeps the box") << ""
                                             << "KEEP";
}

void TestBackupWindows::backupBrowseAppendsBak() {
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    TestDatabase t;
    MessageRecorder rec;
    // The queued file is what the recorder returns from the next file dialog.
    rec.files.enqueue(chosen);
    TFbeifen1 w(t.dm());
    const QString before = edit1(w)->text();
    w.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    QCOMPARE(rec.fileDialogs.size(), 1);
    const Messages::FileDialog& d = rec.fileDialogs.first();
    QCOMPARE(d.kind, Messages::FileDialog::Kind::Save);
    // The save dialog starts at the proposed file without its .bak ending, written with forward
    // slashes.
    QCOMPARE(d.directory, t.folder() + QStringLiteral("/数据备份库/ZPX20100504"));
    QVERIFY(d.filter.startsWith(QStringLiteral("数据备份文件（*.bak）")));
    // Browsing creates the backup folder, unlike simply opening the window.
    QVERIFY(QFileInfo(Backup::folder(t.folder())).isDir());
    QCOMPARE(edit1(w)->text(), shown == QStringLiteral("KEEP") ? before : native(shown));
}

// A target inside a folder that does not exist makes the backup fail. The message must be the
// failure line, a newline and a nonempty reason, which the length check enforces. The dialog still
// ends Accepted and the database stays open.
void TestBackupWindows::backupFailureNamesTheReason() {
    TestDatabase t;
    MessageRecorder rec;
    TFbeifen1 w(t.dm());
    w.show();
    edit1(w)->setText(native(t.folder() + QStringLiteral("/没有这个文件夹/a.bak")));
    button(w, "BitBtn1")->click();
    QCOMPARE(rec.boxes.size(), 1);
    QVERIFY(rec.lastText().startsWith(QStringLiteral("数据库备份失败！\n")));
    QVERIFY(rec.lastText().size() > QStringLiteral("数据库备份失败！\n").size());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(t.db().isOpen());
}

void TestBackupWindows::restoreWindow() {
    TestDatabase t;
    // The backup holds only product A. B is added afterwards, so the live file has 2 products and
    // a successful restore shows as 1.
    addProduct(t, QStringLiteral("A"));
    const QString backup = Backup::defaultPath(t.folder(), QDate(2010, 5, 4));
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    addProduct(t, QStringLiteral("B"));
    // A file with a .bak name but plain text contents, used to check that a non-database file is
    // refused.
    const QString text = QDir(t.folder()).filePath(QStringLiteral("说明.bak"));
    {
        QFile f(text);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }

    MessageRecorder rec;
    TFhuifu1 w(t.dm());
    // Text placed in the box before showing the window is cleared when it is shown.
    edit1(w)->setText(QStringLiteral("left over"));
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("数据恢复（请先关闭其他窗口）"));
    QCOMPARE(edit1(w)->text(), QString());
    QCOMPARE(button(w, "BitBtn1")->text(), QStringLiteral("恢复"));

    // Enter in the empty box browses in the backup folder.
    rec.files.enqueue(text);
    QTest::keyClick(edit1(w), Qt::Key_Return);
    QCOMPARE(rec.fileDialogs.size(), 1);
    QCOMPARE(rec.fileDialogs.first().kind, Messages::FileDialog::Kind::Open);
    QCOMPARE(rec.fileDialogs.first().directory, Backup::folder(t.folder()));
    QCOMPARE(edit1(w)->text(), native(text));
    QVERIFY(rec.boxes.isEmpty());

    // Cancel at the question changes nothing.
    rec.answers.enqueue(Messages::Answer::Cancel);
    button(w, "BitBtn1")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("真的要恢复数据库吗？")});
    QCOMPARE(rec.boxes.first().buttons, Messages::Buttons::OkCancel);
    QVERIFY(w.isVisible());
    QCOMPARE(products(t), 2);

    // A file that is no backup is refused with its reason; the window stays for another choice.
    rec.clear();
    // No answer is queued, yet the failure box follows the question, so the default answer lets
    // the restore go ahead. That gives two boxes, the question and then the failure.
    QTest::keyClick(edit1(w), Qt::Key_Return);
    QCOMPARE(rec.boxes.size(), 2);
    QVERIFY(rec.lastText().startsWith(QStringLiteral("数据库恢复失败！\n")));
    QVERIFY(w.isVisible());
    QVERIFY(t.db().isOpen());
    QCOMPARE(products(t), 2);

    // The good backup.
    rec.clear();
    edit1(w)->setText(native(backup));
    button(w, "BitBtn1")->click();
    QCOMPARE(rec.texts(), (QStringList{QStringLiteral("真的要恢复数据库吗？"),
                                       QStringLiteral("数据库恢复成功！")}));
    // Success closes the window, and the product count drops to the single row held in the backup.
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
    QCOMPARE(products(t), 1);
}

// A single column chooses whether the confirmation is answered OK or Cancel.
void TestBackupWindows::compactionWindow_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK compacts") << true;
    QTest::newRow("Cancel closes too") << false;
}

// Each of the 400 rows has a text of about 200 characters. With ids 1 to 400, the delete keeps
// only the 100 multiples of 4, which leaves free pages in the file for compaction to reclaim and
// matches the final check of 100 products.
void TestBackupWindows::compactionWindow() {
    QFETCH(bool, confirm);
    TestDatabase t;
    for (int i = 0; i < 400; ++i)
        addProduct(t, QString(200, QChar(u'a' + i % 26)) + QString::number(i));
    t.db().exec(QStringLiteral("delete from sp where id % 4 <> 0"));
    const qint64 before = QFileInfo(t.db().path()).size();

    MessageRecorder rec;
    rec.answers.enqueue(confirm ? Messages::Answer::Ok : Messages::Answer::Cancel);
    TFyasuo1 w(t.dm());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("压缩数据（请先关闭其他窗口）"));
    // The labels are compared in findChildren order.
    QStringList labels;
    for (QLabel* l : w.findChildren<QLabel*>())
        labels << l->text();
    QCOMPARE(labels,
             (QStringList{QStringLiteral("1、压缩数据能有效减少数据文件大小，提高软件运行速度"),
                          QStringLiteral("2、软件使用一段时间后，数据会越来越多，文件越来越大")}));
    button(w, "BitBtn1")->click();

    QStringList expected{QStringLiteral("确定要压缩当前数据库吗？")};
    if (confirm)
        expected << QStringLiteral("数据库压缩成功！");
    QCOMPARE(rec.texts(), expected);
    // The window closes after either answer.
    QVERIFY(!w.isVisible());
    // The file shrinks exactly when the compaction was confirmed; the row count is 100 either way.
    QCOMPARE(QFileInfo(t.db().path()).size() < before, confirm);
    QCOMPARE(products(t), 100);
    QVERIFY(t.db().isOpen());
}

void TestBackupWindows::clearingWindow() {
    TestDatabase t;
    addProduct(t, QStringLiteral("A"));
    // One szfx row stands for the finance data that CB5 clears.
    t.db().exec(QStringLiteral("insert into szfx (xm) values('房租')"));
    MessageRecorder rec;
    TFqingkong1 w(t.dm());
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("数据清空（请先关闭其他窗口）"));
    QStringList order;
    for (QCheckBox* b : w.findChildren<QCheckBox*>()) {
        order << b->objectName();
        QVERIFY(!b->isChecked());
    }
    // findChildren returns the boxes in creation order, which puts CB1 ahead of CB0.
    QCOMPARE(order, (QStringList{"CB1", "CB0", "CB2", "CB3", "CB4", "CB5"}));
    QCOMPARE(w.findChild<QCheckBox*>(QStringLiteral("CB5"))->text(),
             QStringLiteral("清除所有财务数据（欠款、还款、收支）"));

    // Only CB5 is ticked, so szfx is emptied and the product row survives.
    w.findChild<QCheckBox*>(QStringLiteral("CB5"))->setChecked(true);
    button(w, "BitBtn1")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据清除完毕！")});
    QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from szfx")).toInt(), 0);
    QCOMPARE(products(t), 1);
    QVERIFY(!w.isVisible());

    // No box ticked: the message all the same; Esc cancels.
    rec.clear();
    TFqingkong1 again(t.dm());
    again.show();
    // With nothing ticked, the completion message is still shown.
    button(again, "BitBtn1")->click();
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据清除完毕！")});
    TFqingkong1 third(t.dm());
    third.show();
    // Esc pressed on a check box closes the window without clearing anything.
    QTest::keyClick(third.findChild<QCheckBox*>(QStringLiteral("CB1")), Qt::Key_Escape);
    QVERIFY(!third.isVisible());
    QCOMPARE(products(t), 1);
}

void TestBackupWindows::exitWithBackupWaitsForTheBackupWindow() {
    TestDatabase t;
    addProduct(t, QStringLiteral("A"));
    // Opens the user dataset on the administrator row before the main window is created.
    t.dm().AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")},
                                 {QStringLiteral("系统管理员")}));
    TFmain1 main(t.dm());
    main.show();
    MessageRecorder rec;
    // Ok answers the exit confirmation and Yes answers the backup question.
    rec.answers << Messages::Answer::Ok << Messages::Answer::Yes;

    bool shown = false;
    // The callback stands in for running each modal dialog. It rejects any dialog that is not the
    // backup window, and any dialog shown after the main window is hidden, so the success message
    // appears only if the backup runs while the program is still visible.
    DialogRunner::Scope runner([&](QDialog& d) {
        shown = true;
        // The program is still there while the backup window is open.
        if (!main.isVisible() || !qobject_cast<TFbeifen1*>(&d))
            return int(QDialog::Rejected);
        button(d, "BitBtn1")->click();
        return d.result();
    });
    main.menuAction(QStringLiteral("N10"))->trigger();

    QVERIFY(shown);
    QCOMPARE(rec.texts(), (QStringList{QStringLiteral("确定要退出本系统吗？"),
                                       QStringLiteral("退出时需要备份数据吗？"),
                                       QStringLiteral("数据库备份成功！")}));
    const QString backup = Backup::defaultPath(t.folder(), QDate(2010, 5, 4));
    // The backup written during exit holds the single product row.
    QCOMPARE(DatabaseFiles::rowCounts(backup).value(QStringLiteral("sp")), 1);
    QVERIFY(!main.isVisible());
}

QTEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
