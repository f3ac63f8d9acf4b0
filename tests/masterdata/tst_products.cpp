/*
 * Drives the product master data through its save rules and its windows, each test on a fresh
 * database. The Products service functions add and modify an Entry on the shared sp dataset. The
 * TFtjsp1 entry dialog wraps them with rounding, defaults and focus moves. The TFsp1 list adds a
 * category tree, flag commands, delete and the TFcxsp1 query dialog. Dialogs the code under test
 * opens modally are handed to DialogRunner::Scope callbacks, which fill and save them in place of
 * a user.
 */
#include "app/TFmain1.h"
#include "core/Money.h"
#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NewRecordDialogs.h"
#include "lists/ui/RecordListWindow.h"
#include "masterdata/Products.h"
#include "masterdata/ui/CategoryTree.h"
#include "masterdata/ui/TFcxsp1.h"
#include "masterdata/ui/TFdw1.h"
#include "masterdata/ui/TFlb1.h"
#include "masterdata/ui/TFsp1.h"
#include "masterdata/ui/TFtjsp1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Replaces the default categories and units of a new database by two of each.
void addCategoriesAndUnits(Database& db) {
    // Only the two categories and two units stay afterwards. That keeps tree order and picker rows
    // predictable: row 0 is 饮料 and 瓶, row 1 is 零食 and 箱.
    db.exec(QStringLiteral("delete from lb"));
    db.exec(QStringLiteral("delete from dw"));
    for (const char* c : {"饮料", "零食"})
        db.exec(QStringLiteral("insert into lb (lb) values(?)"), {QString::fromUtf8(c)});
    for (const char* u : {"瓶", "箱"})
        db.exec(QStringLiteral("insert into dw (dw) values(?)"), {QString::fromUtf8(u)});
}

// Products: lb, txm, ppgg, dw, kcsl, ztbj.
void addProducts(Database& db) {
    // Rows go in through plain SQL, so they bypass the Products checks. That lets in units 袋 and
    // 盒, which are absent from dw, and negative stock. kcje is given rather than derived, so the
    // stock totals add these values: 12.5 + 6.25 = 18.75 for the rows with kcsl above 0.
    struct P {
        const char *lb, *txm, *ppgg, *dw, *kcsl, *kcje, *ztbj;
    };
    const P rows[] = {
        {"饮料", "6901", "可乐", "瓶", "5", "12.5", "打折"},
        {"饮料", "6902", "雪碧", "瓶", "0", "0", "不打折"},
        {"零食", "7001", "薯片", "袋", "-2", "-8", "打折"},
        {"零食", "7002", "饼干", "盒", "3", "6.25", "打折"},
    };
    for (const P& p : rows)
        db.exec(
            QStringLiteral("insert into sp (lb,txm,ppgg,dw,kcsl,kcje,ztbj) values(?,?,?,?,?,?,?)"),
            {QString::fromUtf8(p.lb), QString::fromUtf8(p.txm), QString::fromUtf8(p.ppgg),
             QString::fromUtf8(p.dw), moneyValue(p.kcsl), moneyValue(p.kcje),
             QString::fromUtf8(p.ztbj)});
}

// One stored field of the product of that name, numbers as "0.00".
QString stored(Database& db, const QString& field, const QString& name) {
    // order by id makes the earliest row the one reported when a name is stored twice.
    const auto rows =
        db.rows(QStringLiteral("select %1 from sp where ppgg=? order by id").arg(field), {name});
    // A missing product yields a visible marker, so a failed insert shows up in QCOMPARE output
    // instead of as an empty string.
    if (rows.isEmpty())
        return QStringLiteral("<none>");
    const QVariant v = rows.first().value(0);
    // Text columns come back as strings. Any other value is read as raw money units and formatted,
    // so a stored kcje of 3 × 2.56 prints as 7.68.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return Money::fromRaw(v.toLongLong()).toFixed2();
}

int productCount(Database& db) {
    return db.scalar(QStringLiteral("select count(*) from sp")).toInt();
}

// Builds an entry that passes the required checks: category 饮料, code defaulting to 无, unit 瓶, and
// every field from numberFields set to a default Money. Only what a test changes then differs
// between cases.
Products::Entry entry(const QString& name, const QString& code = QStringLiteral("无"),
                      const QString& unit = QStringLiteral("瓶")) {
    Products::Entry e;
    e.lb = QStringLiteral("饮料");
    e.ppgg = name;
    e.txm = code;
    e.dw = unit;
    for (const QString& f : Products::Entry::numberFields())
        e.number(f) = Money();
    return e;
}

// Looks up a child by object name and aborts the run when it is absent, so a renamed control fails
// loudly instead of being dereferenced as null.
template <typename T = QLineEdit> T* box(QWidget* w, const char* name) {
    T* b = w->findChild<T*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no box %s", name);
    return b;
}

} // namespace

class tst_Products : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test function gets its own database and recorder. The categories and units are added
    // after the database exists, so pickers and tree see exactly two of each.
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<MessageRecorder>();
        addCategoriesAndUnits(m_db->db());
    }
    // The recorder is released before the database, the reverse of the order in init.
    void cleanup() {
        m_messages.reset();
        m_db.reset();
    }

    // --- the save rules, without windows -------------------------------------------------

    void addStoresTrimmedTextsComputedValueAndDiscountFlag() {
        // Name and category carry blanks around them and the code is blanks only. The checks below
        // show they are stored trimmed, with the blank code stored as 无.
        Products::Entry e = entry(QStringLiteral("  可乐 "), QStringLiteral("   "));
        e.lb = QStringLiteral(" 饮料 ");
        // kcje is left unset: the service computes it as kcsl × kcjg, 3 × 2.56 = 7.68, and stores
        // ztbj as 打折.
        e.kcsl = Money(3);
        e.kcjg = Money::fromString(u"2.56");
        e.ms = QStringLiteral(" 330ml ");
        // An empty Outcome means success, so the negation asserts the row was written.
        QVERIFY(!Products::add(*m_db->dm().AQsp1, e));

        Database& db = m_db->db();
        QCOMPARE(stored(db, "lb", "可乐"), QStringLiteral("饮料"));
        QCOMPARE(stored(db, "txm", "可乐"), QStringLiteral("无"));
        QCOMPARE(stored(db, "ms", "可乐"), QStringLiteral("330ml"));
        QCOMPARE(stored(db, "kcjg", "可乐"), QStringLiteral("2.56"));
        QCOMPARE(stored(db, "kcje", "可乐"), QStringLiteral("7.68"));
        QCOMPARE(stored(db, "ztbj", "可乐"), QStringLiteral("打折"));
        // The shared dataset shows the new row at once, as its current row.
        QCOMPARE(m_db->dm().AQsp1->text(QStringLiteral("ppgg")), QStringLiteral("可乐"));
    }

    // Each row differs from the stored 可乐/无/瓶 in at most one part of the triple. The two rows that
    // match it after trimming, counting an empty code as 无, are refused.
    void duplicateTriple_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same name, no code, same unit") << "可乐"
                                                       << ""
                                                       << "瓶" << true;
        QTest::newRow("same triple with blanks around") << " 可乐  "
                                                        << " 无 "
                                                        << "瓶" << true;
        QTest::newRow("same name and code, other unit") << "可乐"
                                                        << "无"
                                                        << "箱" << false;
        QTest::newRow("same name, other code") << "可乐"
                                               << "6901"
                                               << "瓶" << false;
        QTest::newRow("other name") << "雪碧"
                                    << "无"
                                    << "瓶" << false;
    }
    void duplicateTriple() {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QFETCH(QString, unit);
        QFETCH(bool, refused);
        Dataset& sp = *m_db->dm().AQsp1;
        // The first product gets a null code, which is stored as 无. That is the value the
        // duplicate rows compare against.
        QVERIFY(!Products::add(sp, entry(QStringLiteral("可乐"), QString())));
        // An Outcome holding a value is a refusal; an empty one means the row was written.
        const Outcome r = Products::add(sp, entry(name, code, unit));
        QCOMPARE(r.has_value(), refused);
        // A refusal writes nothing, so the row count shows whether the second add reached the
        // table.
        QCOMPARE(productCount(m_db->db()), refused ? 1 : 2);
        // The refusal is a warning naming txm as its field. In the entry dialog test that field is
        // where focus goes after a duplicate.
        if (refused)
            QVERIFY(r == Refusal::warning(QStringLiteral("商品不可重复！"), QStringLiteral("txm")));
    }

    // The checks run in the order category, name, unit, and the first empty one decides the
    // message. A name of blanks counts as empty.
    void requiredFieldsInOrder_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("message");
        QTest::newRow("all empty: category first") << ""
                                                   << ""
                                                   << ""
                                                   << "类别不可为空！";
        QTest::newRow("blank name") << "饮料"
                                    << "   "
                                    << ""
                                    << "品名规格型号不可为空！";
        QTest::newRow("unit missing") << "饮料"
                                      << "可乐"
                                      << " "
                                      << "计量单位不可为空！";
    }
    void requiredFieldsInOrder() {
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, unit);
        QFETCH(QString, message);
        Products::Entry e = entry(name, QStringLiteral("无"), unit);
        e.lb = category;
        // add and modify apply the same required-field checks before touching the table, each
        // refusing with the Information kind.
        for (bool adding : {true, false}) {
            const Outcome r = adding ? Products::add(*m_db->dm().AQsp1, e)
                                     : Products::modify(*m_db->dm().AQsp1, e);
            QVERIFY(r);
            QCOMPARE(r->text, message);
            QCOMPARE(r->kind, Refusal::Kind::Information);
        }
        QCOMPARE(productCount(m_db->db()), 0);
    }

    // Changing 雪碧 into 可乐/6901/瓶 repeats the first product's triple, yet modify runs no duplicate
    // test and writes the row.
    void modifyIntoAnotherProductsTripleIsAccepted() {
        addProducts(m_db->db());
        Dataset& sp = *m_db->dm().AQsp1;
        // The dataset is opened ordered by id, so row 1 is the second inserted product.
        sp.open(SqlText(QStringLiteral("SELECT * FROM sp")).add(QStringLiteral("order by id")));
        sp.setCurrentRow(1); // 雪碧, 不打折
        // fromCurrentRow copies the row including its ztbj of 不打折, and modify keeps that flag
        // instead of resetting it to 打折.
        Products::Entry e = Products::fromCurrentRow(sp);
        e.ppgg = QStringLiteral("可乐");
        e.txm = QStringLiteral("6901");
        e.kcsl = Money(4);
        e.kcjg = Money::fromString(u"1.25");
        QVERIFY(!Products::modify(sp, e));
        const auto rows = m_db->db().rows(QStringLiteral(
            "select ztbj,kcje from sp where ppgg='可乐' and txm='6901' order by id"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].value(0).toString(), QStringLiteral("不打折")); // flag untouched
        // kcje is recomputed from the new numbers: 4 × 1.25 = 5.00.
        QCOMPARE(Money::fromRaw(rows[1].value(1).toLongLong()).toFixed2(), QStringLiteral("5.00"));
    }

    // --- the entry dialog ---------------------------------------------------------------

    void entryDialogDefaultsAndOneSaveAfterAnother() {
        // Add mode prefills Edit3 with 无 and Edit5 to Edit11 with 0. Edit1 and Edit4 are read-only
        // to the user, but setText still fills them in place of the pickers.
        TFtjsp1 dlg(m_db->dm());
        dlg.setMode(TFtjsp1::addMode());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("新增商品资料"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));
        QCOMPARE(box(&dlg, "Edit3")->text(), QStringLiteral("无"));
        for (int i = 5; i <= 11; ++i)
            QCOMPARE(dlg.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i))->text(),
                     QStringLiteral("0"));
        QVERIFY(box(&dlg, "Edit1")->isReadOnly());
        QVERIFY(box(&dlg, "Edit4")->isReadOnly());

        box(&dlg, "Edit1")->setText(QStringLiteral("饮料"));
        box(&dlg, "Edit2")->setText(QStringLiteral("可乐"));
        box(&dlg, "Edit4")->setText(QStringLiteral("瓶"));
        box(&dlg, "Edit9")->setText(QStringLiteral("3"));
        // The price has three decimals. The dialog rounds it to 1.01 and writes that back into the
        // box before saving, so kcje is 3 × 1.01 = 3.03.
        box(&dlg, "Edit10")->setText(QStringLiteral("1.006"));
        box(&dlg, "Edit13")->setText(QStringLiteral("备注"));
        box<QPushButton>(&dlg, "BitBtn1")->click();

        // No recorded message box means the save passed every check.
        QVERIFY(m_messages->boxes.isEmpty());
        QCOMPARE(box(&dlg, "Edit10")->text(), QStringLiteral("1.01")); // written back
        QCOMPARE(box(&dlg, "Edit9")->text(), QStringLiteral("3"));     // as typed
        QCOMPARE(stored(m_db->db(), "kcjg", "可乐"), QStringLiteral("1.01"));
        QCOMPARE(stored(m_db->db(), "kcje", "可乐"), QStringLiteral("3.03"));
        QCOMPARE(stored(m_db->db(), "txm", "可乐"), QStringLiteral("无"));

        // Still open for the next product of the same category and unit.
        QVERIFY(dlg.isVisible());
        // After an add the dialog stays open. It resets the code to 无, keeps category, unit and
        // remark, and moves focus to the name for the next entry.
        QCOMPARE(box(&dlg, "Edit3")->text(), QStringLiteral("无"));
        QCOMPARE(box(&dlg, "Edit1")->text(), QStringLiteral("饮料"));
        QCOMPARE(box(&dlg, "Edit4")->text(), QStringLiteral("瓶"));
        QCOMPARE(box(&dlg, "Edit13")->text(), QStringLiteral("备注"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit2"));

        // The same name again: refused, focus to the code.
        box<QPushButton>(&dlg, "BitBtn1")->click();
        // The name box still holds 可乐, so the second click resubmits 可乐/无/瓶. The duplicate
        // refusal, whose field is txm, sends focus to Edit3.
        QCOMPARE(m_messages->boxes.size(), 1);
        QCOMPARE(m_messages->boxes[0].caption, QStringLiteral("警告"));
        QCOMPARE(m_messages->boxes[0].icon, Messages::Icon::Warning);
        QCOMPARE(m_messages->boxes[0].text, QStringLiteral("商品不可重复！"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit3"));
        QCOMPARE(productCount(m_db->db()), 1);

        // Another code: the second product.
        box(&dlg, "Edit3")->setText(QStringLiteral("6901"));
        // Return in Edit13 saves like BitBtn1, and the new code 6901 makes the triple distinct.
        box(&dlg, "Edit13")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter in 备注说明 saves
        QCOMPARE(productCount(m_db->db()), 2);
    }

    void entryDialogRefusalMovesFocusToTheBox() {
        TFtjsp1 dlg(m_db->dm());
        dlg.setMode(TFtjsp1::addMode());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        box(&dlg, "Edit1")->setText(QStringLiteral("饮料"));
        box(&dlg, "Edit2")->setText(QStringLiteral("可乐"));
        // Three decimals here let the test see that rounding to 2.34 happens before the checks.
        // The rounded text stays even though the save is refused.
        box(&dlg, "Edit6")->setText(QStringLiteral("2.345"));
        // The unit box is empty, so save stops at the unit check, shows an Information box and
        // moves focus to Edit4.
        dlg.save();
        QCOMPARE(m_messages->lastText(), QStringLiteral("计量单位不可为空！"));
        QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
        QCOMPARE(m_messages->boxes.last().icon, Messages::Icon::Information);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit4"));
        // Rounding comes first, even when the save is refused.
        QCOMPARE(box(&dlg, "Edit6")->text(), QStringLiteral("2.34"));
        QCOMPARE(productCount(m_db->db()), 0);
    }

    // The list's 修改 command opens TFtjsp1 in modify mode, filled from the current dataset row. The
    // callback rejects unless title, name and code prove that.
    void entryDialogModifiesTheCurrentRowAndCloses() {
        addProducts(m_db->db());
        TFsp1 list(m_db->dm(), {});
        list.show();
        Dataset& sp = *m_db->dm().AQsp1;
        sp.setCurrentRow(1); // 雪碧, 不打折
        int shown = 0;
        DialogRunner::Scope runner([&](QDialog& d) {
            auto& dlg = static_cast<TFtjsp1&>(d);
            ++shown;
            if (dlg.windowTitle() != QStringLiteral("修改商品资料") ||
                box(&dlg, "Edit2")->text() != QStringLiteral("雪碧") ||
                box(&dlg, "Edit3")->text() != QStringLiteral("6902"))
                return int(QDialog::Rejected);
            box(&dlg, "Edit9")->setText(QStringLiteral("3"));
            box(&dlg, "Edit10")->setText(QStringLiteral("2.556"));
            dlg.save();
            // A modify-mode save that passes closes the dialog as accepted, and that result goes
            // back to the list.
            return dlg.result();
        });
        list.runCommand(QStringLiteral("修改"));
        QCOMPARE(shown, 1);
        // 2.556 rounds to 2.56 and kcje becomes 3 × 2.56 = 7.68. The flag stays 不打折, and the
        // shared dataset shows the new kcje without a requery.
        QCOMPARE(stored(m_db->db(), "kcjg", "雪碧"), QStringLiteral("2.56"));
        QCOMPARE(stored(m_db->db(), "kcje", "雪碧"), QStringLiteral("7.68"));
        QCOMPARE(stored(m_db->db(), "ztbj", "雪碧"), QStringLiteral("不打折"));
        QCOMPARE(sp.text(QStringLiteral("kcje")), QStringLiteral("7.68"));
    }

    // Each picker button opens its value list with xzbj set to tjsp. Choosing row 1 writes the
    // second category and unit, 零食 and 箱, into Edit1 and Edit4.
    void pickersFillTheirBoxes() {
        TFtjsp1 dlg(m_db->dm());
        dlg.setMode(TFtjsp1::addMode());
        QStringList opened;
        DialogRunner::Scope runner([&](QDialog& d) {
            opened << d.objectName() + u':' +
                          d.findChild<QLineEdit*>(QStringLiteral("xzbj"))->text();
            auto& picker = static_cast<ValueListDialog&>(d);
            picker.showRows();
            picker.dataset().setCurrentRow(1);
            picker.choose();
            return picker.result();
        });
        box<QAbstractButton>(&dlg, "SpeedButton1")->click();
        box<QAbstractButton>(&dlg, "SpeedButton2")->click();
        QCOMPARE(opened, (QStringList{QStringLiteral("TFlb1:tjsp"), QStringLiteral("TFdw1:tjsp")}));
        QCOMPARE(box(&dlg, "Edit1")->text(), QStringLiteral("零食"));
        QCOMPARE(box(&dlg, "Edit4")->text(), QStringLiteral("箱"));
    }

    // Return in an empty category box opens the category picker. Once the box has text, Return
    // only moves focus on to Edit2, so the counter stays at 1.
    void enterInAnEmptyPickerBoxOpensThePicker() {
        TFtjsp1 dlg(m_db->dm());
        dlg.setMode(TFtjsp1::addMode());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        int opened = 0;
        DialogRunner::Scope runner([&](QDialog&) {
            ++opened;
            return int(QDialog::Rejected);
        });
        QLineEdit* category = box(&dlg, "Edit1");
        QTest::keyClick(category, Qt::Key_Return);
        QCOMPARE(opened, 1);
        category->setText(QStringLiteral("饮料"));
        category->setFocus();
        QTest::keyClick(category, Qt::Key_Return);
        QCOMPARE(opened, 1);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit2"));
    }

    // --- the product list -----------------------------------------------------------------

    void treeListsACategoryByBoundValue() {
        // Panel 1 holds the record count, 4 for the seeded products.
        addProducts(m_db->db());
        TFsp1 list(m_db->dm(), {});
        list.show();
        Dataset& sp = *m_db->dm().AQsp1;
        QCOMPARE(list.panelText(1), QStringLiteral("4"));
        QCOMPARE(list.tree()->root()->text(0), QStringLiteral("全部类别"));
        // The tree lists categories in table order below a root node 全部类别.
        QCOMPARE(list.tree()->categories(),
                 (QStringList{QStringLiteral("饮料"), QStringLiteral("零食")}));

        // Clicking a category reopens sp with lb passed as a bound value, leaving the two 零食
        // products and a count of 2.
        QVERIFY(list.tree()->clickNode(QStringLiteral("零食")));
        QCOMPARE(sp.sql().lines(),
                 (QStringList{QStringLiteral("select * from sp"), QStringLiteral("where lb=?")}));
        QCOMPARE(sp.sql().binds(), (QVariantList{QStringLiteral("零食")}));
        QCOMPARE(column(sp, QStringLiteral("ppgg")),
                 (QStringList{QStringLiteral("薯片"), QStringLiteral("饼干")}));
        QCOMPARE(list.panelText(1), QStringLiteral("2"));

        // The root node drops the where line and restores the full count.
        QVERIFY(list.tree()->clickNode(QStringLiteral("全部类别")));
        QCOMPARE(sp.sql().lines(), QStringList{QStringLiteral("select * from sp")});
        QCOMPARE(list.panelText(1), QStringLiteral("4"));
    }

    // The tree reads categories when the window is built. A category inserted afterwards shows
    // only in a window built later.
    void treeShowsNewCategoriesOnlyWhenReopened() {
        auto list = std::make_unique<TFsp1>(m_db->dm(), OperatorSession{});
        m_db->db().exec(QStringLiteral("insert into lb (lb) values('日用')"));
        QCOMPARE(list->tree()->categories().size(), 2);
        // The first window is destroyed before the second is built.
        list.reset();
        TFsp1 again(m_db->dm(), {});
        QCOMPARE(again.tree()->categories().last(), QStringLiteral("日用"));
    }

    void discountFlags() {
        addProducts(m_db->db());
        TFsp1 list(m_db->dm(), {});
        Dataset& sp = *m_db->dm().AQsp1;
        const QString notOpen = QStringLiteral("数据表未打开，请先查询！");
        // The list has not been shown, so its dataset is not open. The first flag command only
        // reports the not-open message.
        list.runCommand(QStringLiteral("改标记：不打折"));
        QCOMPARE(m_messages->lastText(), notOpen);

        list.show();
        // A row's name is painted red when its ztbj is 不打折: 雪碧 at row 1 is red, 可乐 at row 0 is
        // not.
        auto red = [&](int row) {
            return sp.data(sp.index(row, sp.fieldIndex(QStringLiteral("ppgg"))), Qt::ForegroundRole)
                       .value<QBrush>()
                       .color() == QColor(Qt::red);
        };
        QVERIFY(!red(0));
        QVERIFY(red(1));
        m_messages->clear();

        // Setting 不打折 on 可乐 stores it and repaints row 0 red without any message.
        sp.setCurrentRow(0);
        list.runCommand(QStringLiteral("改标记：不打折"));
        QVERIFY(m_messages->boxes.isEmpty());
        QCOMPARE(stored(m_db->db(), "ztbj", "可乐"), QStringLiteral("不打折"));
        QVERIFY(red(0));

        // Asking for the flag the row already has is refused with a warning box.
        list.runCommand(QStringLiteral("改标记：不打折"));
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("“不打折”标记，无须修改！")});
        QCOMPARE(m_messages->boxes[0].caption, QStringLiteral("警告"));
        m_messages->clear();

        // Going back to 打折 twice raises no message, unlike the repeated 不打折 case.
        list.runCommand(QStringLiteral("改标记：打折"));
        list.runCommand(QStringLiteral("改标记：打折")); // already 打折: no message
        QVERIFY(m_messages->boxes.isEmpty());
        QCOMPARE(stored(m_db->db(), "ztbj", "可乐"), QStringLiteral("打折"));
        QVERIFY(!red(0));

        // The table is emptied and the dataset reopened through the root node, so there is no
        // product to change and the command says so.
        m_db->db().exec(QStringLiteral("delete from sp"));
        list.tree()->clickNode(QStringLiteral("全部类别"));
        list.runCommand(QStringLiteral("改标记：打折"));
        QCOMPARE(m_messages->lastText(), QStringLiteral("没有商品可修改！"));
    }

    // The recorder answers Ok to the confirmation, whose text carries the stock warning and
    // trailing blanks. The current product is deleted and the count panel drops from 4 to 3.
    void deleteAsksWithTheStockWarning() {
        addProducts(m_db->db());
        TFsp1 list(m_db->dm(), {});
        list.show();
        m_messages->answers.enqueue(Messages::Answer::Ok);
        list.runCommand(QStringLiteral("删除"));
        QCOMPARE(m_messages->lastText(),
                 QStringLiteral("确定要删除此商品么？\n\n一旦删除，对应的库存资料也会删除  "));
        QCOMPARE(productCount(m_db->db()), 3);
        QCOMPARE(list.panelText(1), QStringLiteral("3"));
    }

    // --- the query dialog ---------------------------------------------------------------

    void queryLinesInOrder_data() {
        // Every row filters txm like %70% and lb like %零%, which leaves 薯片 (kcsl -2) and 饼干 (kcsl
        // 3). The stock choice adds at most one line: >0 keeps 饼干, =0 keeps none, <0 keeps 薯片.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("stockLine");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("全部") << "全部" << QString() << QStringList{"薯片", "饼干"};
        QTest::newRow("库存＞0") << "库存＞0"
                                 << "and kcsl>0" << QStringList{"饼干"};
        QTest::newRow("库存＝0") << "库存＝0"
                                 << "and kcsl=0" << QStringList{};
        QTest::newRow("库存＜0") << "库存＜0"
                                 << "and kcsl<0" << QStringList{"薯片"};
    }
    void queryLinesInOrder() {
        QFETCH(QString, choice);
        QFETCH(QString, stockLine);
        QFETCH(QStringList, names);
        addProducts(m_db->db());
        TFsp1 list(m_db->dm(), {});
        list.show();
        bool ran = false;
        // The callback fills the dialog only when it is TFcxsp1 with its expected title; any other
        // dialog is rejected untouched.
        DialogRunner::Scope runner([&](QDialog& d) {
            ran = true;
            if (d.objectName() != QStringLiteral("TFcxsp1") ||
                d.windowTitle() != QStringLiteral("按条件查询"))
                return int(QDialog::Rejected);
            box(&d, "Edit1")->setText(QStringLiteral("70"));
            box(&d, "Edit3")->setText(QStringLiteral("零"));
            box<QComboBox>(&d, "ComboBox1")->setCurrentText(choice);
            static_cast<QueryDialog&>(d).runQuery();
            return d.result();
        });
        list.runCommand(QStringLiteral("查询"));
        QVERIFY(ran);
        // Condition lines follow box order, with the stock line last before order by. The empty
        // name box still binds %%.
        QStringList lines = {QStringLiteral("SELECT * FROM sp"), QStringLiteral("where txm like ?"),
                             QStringLiteral("and ppgg like ?"), QStringLiteral("and lb like ?")};
        if (!stockLine.isEmpty())
            lines << stockLine;
        lines << QStringLiteral("order by id");
        Dataset& sp = *m_db->dm().AQsp1;
        QCOMPARE(sp.sql().lines(), lines);
        QCOMPARE(sp.sql().binds(), (QVariantList{QStringLiteral("%70%"), QStringLiteral("%%"),
                                                 QStringLiteral("%零%")}));
        QCOMPARE(column(sp, QStringLiteral("ppgg")), names);
        QCOMPARE(list.panelText(1), QString::number(names.size()));
    }

    // Return moves focus through Edit1, Edit2, Edit3 and the combo box in turn. Return in the
    // combo runs the query and accepts the dialog.
    void queryDialogKeys() {
        addProducts(m_db->db());
        TFsp1 list(m_db->dm(), {});
        list.show();
        TFcxsp1 dlg(list);
        QCOMPARE(dlg.mode(), QStringLiteral("sp"));
        QCOMPARE(box<QComboBox>(&dlg, "ComboBox1")->currentText(), QStringLiteral("全部"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));
        for (const char* next : {"Edit2", "Edit3", "ComboBox1"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
        }
        box<QComboBox>(&dlg, "ComboBox1")->setCurrentText(QStringLiteral("库存＞0"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter in the choice: 查询
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // 库存＞0 leaves 可乐 and 饼干, so the count reads 2.
        QCOMPARE(list.panelText(1), QStringLiteral("2"));
    }

    // Mode "kc" writes the stock totals of the conditions into panels 2 and 4 of the stock
    // window; the value total is blank unless the operator may see stock prices.
    void stockModeTotalsAndPriceBlanking() {
        // The stock window reads sp through the AQkcfx1 dataset and totals kcsl and kcje.
        addProducts(m_db->db());
        ListDefinition d;
        d.objectName = QStringLiteral("TFkcfx1");
        d.title = QStringLiteral("库存明细表");
        d.dataset = m_db->dm().AQkcfx1;
        d.selectLine = QStringLiteral("SELECT * FROM sp");
        d.totals = {{QStringLiteral("kcsl"), QStringLiteral("数量")},
                    {QStringLiteral("kcje"), QStringLiteral("金额")}};
        // This session may see stock prices, so both totals are filled for kcsl above 0: 5 + 3 = 8
        // and 12.5 + 6.25 = 18.75.
        const OperatorSession seesPrices = OperatorSession::of(QStringLiteral("甲"), false, true);
        RecordListWindow stock(m_db->dm(), seesPrices, d);

        // Each call builds a stock-mode query dialog on the given window, runs it directly and
        // reports whether it accepted.
        auto query = [&](RecordListWindow& list, const QString& choice) {
            TFcxsp1 dlg(list, TFcxsp1::stockMode());
            box<QComboBox>(&dlg, "ComboBox1")->setCurrentText(choice);
            dlg.runQuery();
            return dlg.result() == QDialog::Accepted;
        };
        QVERIFY(query(stock, QStringLiteral("库存＞0")));
        QCOMPARE(stock.panelText(2), QStringLiteral("8"));
        QCOMPARE(stock.panelText(4), QStringLiteral("18.75"));
        Dataset& kc = *m_db->dm().AQkcfx1;
        QCOMPARE(kc.sql().lines().last(2),
                 (QStringList{QStringLiteral("and kcsl>0"), QStringLiteral("order by id")}));
        QCOMPARE(kc.count(), 2);

        // An operator without the stock-price setting, and the default session: value blanked.
        for (const OperatorSession& session :
             {OperatorSession::of(QStringLiteral("乙"), true, false), OperatorSession{}}) {
            RecordListWindow hidden(m_db->dm(), session, d);
            QVERIFY(query(hidden, QStringLiteral("全部")));
            // 全部 sums every quantity, 5 + 0 - 2 + 3 = 6, while the value panel stays empty.
            QCOMPARE(hidden.panelText(2), QStringLiteral("6"));
            QCOMPARE(hidden.panelText(4), QString());
        }

        // The same setting leaves the product list's stock columns and the query's count alone.
        TFsp1 list(m_db->dm(), {});
        list.show();
        // The product list keeps kcsl, kcjg and kcje visible whatever the session.
        const QList<GridColumn> columns = list.grid()->gridColumns();
        for (const char* f : {"kcsl", "kcjg", "kcje"}) {
            const auto it = std::find_if(columns.begin(), columns.end(), [&](const GridColumn& c) {
                return c.field == QLatin1String(f);
            });
            QVERIFY(it != columns.end() && it->visible);
        }
        TFcxsp1 products(list);
        products.runQuery();
        QCOMPARE(list.panelText(1), QStringLiteral("4"));
    }

    // The menu item opens the list; the pickers' 新增 opens the entry dialog in mode 新增.
    void menuItemAndPickersAddOpenTheProductWindows() {
        TFmain1 main(m_db->dm());
        // Opening N201 must place a TFsp1 child in the main window.
        main.openWindow(QStringLiteral("N201"));
        QMdiSubWindow* sub = main.findChildWindow(TFsp1::staticMetaObject);
        QVERIFY(sub);
        QCOMPARE(sub->widget()->windowTitle(), QStringLiteral("商品资料"));

        // find returns an empty opener when nothing is registered for sp, so it is checked before
        // being called.
        const NewRecordDialogs::Opener open = NewRecordDialogs::find(QStringLiteral("sp"));
        QVERIFY(open);
        QString shown;
        DialogRunner::Scope runner([&](QDialog& d) {
            shown = d.objectName() + u' ' + d.windowTitle();
            return int(QDialog::Rejected);
        });
        open(m_db->dm(), &main);
        QCOMPARE(shown, QStringLiteral("TFtjsp1 新增商品资料"));
    }

private:
    // Recreated by init and released by cleanup for every test function.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
};

QTEST_MAIN(tst_Products)
#include "tst_products.moc"
