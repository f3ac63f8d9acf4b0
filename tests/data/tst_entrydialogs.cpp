// Every entry dialog driven as a person does: Enter through the boxes, Esc, 保存 in 新增 (stays
// open for the next record) and 修改 (closes), and where a refusal puts the focus. Also the
// pieces document windows attach (EntryForm) and their line model.
#include "admin/ui/TFtjyh1.h"
#include "data/DM1.h"
#include "data/SqlText.h"
#include "data/ui/EntryDialog.h"
#include "data/ui/EntryForm.h"
#include "data/ui/LineGridModel.h"
#include "data/ui/NumberBox.h"
#include "masterdata/ui/TFtjghs1.h"
#include "masterdata/ui/TFtjlb1.h"
#include "masterdata/ui/TFtjsp1.h"
#include "masterdata/ui/TFtjyg1.h"
#include "members/ui/TFtjdj1.h"
#include "members/ui/TFtjkh1.h"
#include "members/ui/TFtjzp1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

struct Kind {
    const char* form;
    const char* table;       // where a saved record lands
    Dataset* TDM1::*dataset; // the shared dataset the dialog writes through (opened first)
    QStringList enterOrder;  // the boxes in Enter order
    QStringList record;      // "box=text" for a record the dialog saves
    const char* refusedBox;  // where the focus goes when 保存 is pressed on empty boxes
    const char* nextBox;     // where the focus is after a 新增 save
    bool modifies;           // has a 修改 mode that closes
};

QStringList edits(int from, int to) {
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << QStringLiteral("Edit%1").arg(i);
    return names;
}

const QList<Kind>& kinds() {
    static const QList<Kind> all = {
        {"TFtjghs1", "ghs", &TDM1::AQghs1, edits(1, 9), {"Edit1=甲厂"}, "Edit1", "Edit1", true},
        {"TFtjyg1",
         "yg",
         &TDM1::AQyg1,
         QStringList{"Edit1", "ComboBox1"} + edits(2, 8),
         {"Edit1=张三"},
         "Edit1",
         "Edit1",
         true},
        {"TFtjsp1",
         "sp",
         &TDM1::AQsp1,
         edits(1, 13),
         {"Edit1=饮料", "Edit2=可乐", "Edit4=瓶"},
         "Edit1",
         "Edit2",
         true},
        {"TFtjkh1",
         "kh",
         &TDM1::AQkh1,
         {"bm", "mc", "xb", "csrq", "zj", "yb", "lxdh", "lxdz", "dj", "zjf", "zxf", "bz"},
         {"bm=001", "mc=王芳", "dj=金卡"},
         "bm",
         "bm",
         true},
        {"TFtjzp1",
         "zp",
         &TDM1::AQzp1,
         edits(1, 6),
         {"Edit1=保温杯", "Edit3=个", "Edit4=2"},
         "Edit1",
         "Edit1",
         true},
        {"TFtjdj1", "dj", &TDM1::AQdj1, edits(1, 2), {"Edit1=金卡"}, "Edit1", "Edit1", false},
        {"TFtjlb1", "lb", &TDM1::AQlb1, edits(1, 1), {"Edit1=文具"}, "Edit1", "Edit1", true},
        {"TFtjyh1", "yhsz", &TDM1::AQyhsz1, edits(1, 3), {"Edit1=李四"}, "Edit1", "Edit1", false},
    };
    return all;
}

const Kind& kind(const QString& form) {
    for (const Kind& k : kinds())
        if (form == QLatin1String(k.form))
            return k;
    qFatal("no dialog %s", qPrintable(form));
}

std::unique_ptr<EntryDialog> make(const QString& form, TDM1& dm) {
    if (form == QLatin1String("TFtjghs1"))
        return std::make_unique<TFtjghs1>(dm);
    if (form == QLatin1String("TFtjyg1"))
        return std::make_unique<TFtjyg1>(dm);
    if (form == QLatin1String("TFtjsp1"))
        return std::make_unique<TFtjsp1>(dm);
    if (form == QLatin1String("TFtjkh1"))
        return std::make_unique<TFtjkh1>(dm);
    if (form == QLatin1String("TFtjzp1"))
        return std::make_unique<TFtjzp1>(dm);
    if (form == QLatin1String("TFtjdj1"))
        return std::make_unique<TFtjdj1>(dm);
    if (form == QLatin1String("TFtjlb1"))
        return std::make_unique<TFtjlb1>(dm);
    return std::make_unique<TFtjyh1>(dm);
}

Dataset& dataset(TDM1& dm, const Kind& k) {
    Dataset* ds = dm.*k.dataset;
    ds->open(SqlText({QStringLiteral("SELECT * FROM ") + QString::fromLatin1(k.table),
                      QStringLiteral("order by id")},
                     {}));
    return *ds;
}

QWidget* child(QWidget& w, const QString& name) {
    auto* c = w.findChild<QWidget*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

void fill(QWidget& w, const QStringList& record) {
    for (const QString& pair : record) {
        auto* box = qobject_cast<QLineEdit*>(child(w, pair.section(u'=', 0, 0)));
        box->setText(pair.section(u'=', 1));
    }
}

int rows(Database& db, const char* table) {
    return int(db.rows(QStringLiteral("select id from ") + QString::fromLatin1(table)).size());
}

void addRows() {
    QTest::addColumn<QString>("form");
    for (const Kind& k : kinds())
        QTest::newRow(k.form) << QString::fromLatin1(k.form);
}

} // namespace

class TestEntryDialogs : public QObject {
    Q_OBJECT
private slots:
    void init() {
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<MessageRecorder>();
    }
    void cleanup() {
        m_messages.reset();
        m_db.reset();
    }

    void enterWalksTheBoxesAndSavesFromTheLast_data() { addRows(); }
    void enterWalksTheBoxesAndSavesFromTheLast() {
        QFETCH(QString, form);
        const Kind& k = kind(form);
        dataset(m_db->dm(), k);
        const int before = rows(m_db->db(), k.table);
        auto d = make(form, m_db->dm());
        fill(*d, k.record);
        d->show();
        for (int i = 0; i < k.enterOrder.size(); ++i) {
            QCOMPARE(d->focusWidget()->objectName(), k.enterOrder[i]);
            QTest::keyClick(d->focusWidget(), Qt::Key_Return);
        }
        // Enter in the last box pressed 保存: a new record, the dialog open for the next one.
        QVERIFY2(m_messages->boxes.isEmpty(), qPrintable(m_messages->lastText()));
        QCOMPARE(rows(m_db->db(), k.table), before + 1);
        QVERIFY(d->isVisible());
        QCOMPARE(d->focusWidget()->objectName(), QString::fromLatin1(k.nextBox));
    }

    void escCloses_data() { addRows(); }
    void escCloses() {
        QFETCH(QString, form);
        auto d = make(form, m_db->dm());
        d->show();
        QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
    }

    void refusalPutsTheFocusOnItsBox_data() { addRows(); }
    void refusalPutsTheFocusOnItsBox() {
        QFETCH(QString, form);
        const Kind& k = kind(form);
        dataset(m_db->dm(), k);
        const int before = rows(m_db->db(), k.table);
        auto d = make(form, m_db->dm());
        d->show();
        // Start from the last box, so the focus has to move.
        child(*d, k.enterOrder.last())->setFocus();
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QCOMPARE(m_messages->boxes.size(), 1);
        QCOMPARE(m_messages->boxes[0].caption, QStringLiteral("提示"));
        QCOMPARE(d->focusWidget()->objectName(), QString::fromLatin1(k.refusedBox));
        QVERIFY(d->isVisible());
        QCOMPARE(rows(m_db->db(), k.table), before);
    }

    // 新增 stays open for the next record; 修改 of that record writes it and closes.
    void addStaysOpenModifyCloses_data() {
        QTest::addColumn<QString>("form");
        for (const Kind& k : kinds())
            if (k.modifies)
                QTest::newRow(k.form) << QString::fromLatin1(k.form);
    }
    void addStaysOpenModifyCloses() {
        QFETCH(QString, form);
        const Kind& k = kind(form);
        dataset(m_db->dm(), k);
        const int before = rows(m_db->db(), k.table);
        auto adding = make(form, m_db->dm());
        adding->show();
        QCOMPARE(adding->findChild<QLabel*>(QStringLiteral("ST1"))->text(), QStringLiteral("新增"));
        fill(*adding, k.record);
        QTest::mouseClick(adding->saveButton(), Qt::LeftButton);
        QVERIFY(adding->isVisible());
        QCOMPARE(rows(m_db->db(), k.table), before + 1);
        adding->close();

        auto modifying = make(form, m_db->dm());
        modifying->setMode(EntryDialog::modifyMode());
        QCOMPARE(modifying->findChild<QLabel*>(QStringLiteral("ST1"))->text(),
                 QStringLiteral("修改"));
        QCOMPARE(modifying->windowTitle().left(2), QStringLiteral("修改"));
        auto* first =
            qobject_cast<QLineEdit*>(child(*modifying, k.record.first().section(u'=', 0, 0)));
        QCOMPARE(first->text(), k.record.first().section(u'=', 1));
        first->setText(first->text() + QStringLiteral("二"));
        modifying->show();
        QTest::mouseClick(modifying->saveButton(), Qt::LeftButton);
        QVERIFY2(m_messages->boxes.isEmpty(), qPrintable(m_messages->lastText()));
        QVERIFY(!modifying->isVisible());
        QCOMPARE(modifying->result(), int(QDialog::Accepted));
        QCOMPARE(rows(m_db->db(), k.table), before + 1);
        bool written = false;
        for (const QVariantList& row :
             m_db->db().rows(QStringLiteral("select * from ") + QString::fromLatin1(k.table)))
            for (const QVariant& v : row)
                written = written || v.toString() == first->text().trimmed();
        QVERIFY(written);
    }

    // A number box is rewritten after 保存 only when it holds more than two decimals, whether
    // the save went through or was refused.
    void numberBoxesKeepWhatWasTyped_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("member points") << "TFtjkh1"
                                       << "zjf"
                                       << "12"
                                       << "12";
        QTest::newRow("member spending") << "TFtjkh1"
                                         << "zxf"
                                         << "0"
                                         << "0";
        QTest::newRow("member spending, three decimals") << "TFtjkh1"
                                                         << "zxf"
                                                         << "1.005"
                                                         << "1.00";
        QTest::newRow("gift quantity") << "TFtjzp1"
                                       << "Edit4"
                                       << "2"
                                       << "2";
        QTest::newRow("gift cost") << "TFtjzp1"
                                   << "Edit5"
                                   << "2.5"
                                   << "2.5";
        QTest::newRow("gift points, three decimals") << "TFtjzp1"
                                                     << "Edit6"
                                                     << "0.125"
                                                     << "0.12";
        QTest::newRow("level discount") << "TFtjdj1"
                                        << "Edit2"
                                        << "1"
                                        << "1";
        QTest::newRow("level discount 0.8") << "TFtjdj1"
                                            << "Edit2"
                                            << "0.8"
                                            << "0.8";
        QTest::newRow("level discount, lone point") << "TFtjdj1"
                                                    << "Edit2"
                                                    << "."
                                                    << "1";
    }
    void numberBoxesKeepWhatWasTyped() {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto d = make(form, m_db->dm());
        auto* number = qobject_cast<QLineEdit*>(child(*d, box));
        number->setText(typed);
        // Refused: the required first box is empty.
        QVERIFY(!d->save());
        QCOMPARE(m_messages->boxes.size(), 1);
        QCOMPARE(number->text(), shown);
    }

    // A number too large for a money value, typed or pasted into any number box of a dialog,
    // refuses the save with the one range text and that box focused, whatever the dialog's own
    // checks would say of the box (they read it as 0), and nothing is written.
    void amountOutOfRangeRefusesTheSave_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("typed");
        const QString digits(10000, u'9');
        for (const char* form : {"TFtjsp1", "TFtjyg1", "TFtjkh1", "TFtjzp1", "TFtjdj1"}) {
            QTest::addRow("%s, 9000000000000000", form)
                << form << QStringLiteral("9000000000000000");
            QTest::addRow("%s, 10000 digits", form) << form << digits;
        }
    }
    void amountOutOfRangeRefusesTheSave() {
        QFETCH(QString, form);
        QFETCH(QString, typed);
        const Kind& k = kind(form);
        dataset(m_db->dm(), k);
        const int before = rows(m_db->db(), k.table);
        auto d = make(form, m_db->dm());
        d->show();
        const QList<NumberBox*> numbers = d->findChildren<NumberBox*>();
        QVERIFY(!numbers.isEmpty());
        for (NumberBox* number : numbers) {
            if (number->isReadOnly())
                continue;
            m_messages->clear();
            fill(*d, k.record);
            const QString kept = number->text();
            number->setFocus();
            number->selectAll();
            number->insert(typed); // as a paste does
            QCOMPARE(number->text(), typed);
            QVERIFY(!d->save());
            QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("金额超出范围！")});
            QCOMPARE(d->focusWidget(), number);
            QCOMPARE(rows(m_db->db(), k.table), before);
            number->setText(kept);
        }
        // In range again, the same record saves.
        m_messages->clear();
        fill(*d, k.record);
        QVERIFY2(d->save(), qPrintable(m_messages->lastText()));
        QCOMPARE(rows(m_db->db(), k.table), before + 1);
    }

    // A document window attaches the same pieces: mode into ST1, Enter order, first focus on
    // show, a refusal shown with its box focused.
    void documentWindowAttachesTheForm() {
        QWidget window;
        auto* mode = new QLabel(&window);
        mode->setObjectName(QStringLiteral("ST1"));
        auto* code = new QLineEdit(&window);
        code->setObjectName(QStringLiteral("Edit1"));
        auto* member = new QLineEdit(&window);
        member->setObjectName(QStringLiteral("khmc"));
        auto* amount = new QLineEdit(&window);
        amount->setObjectName(QStringLiteral("Edit3"));
        auto* save = EntryForm::button(QStringLiteral("保存"), QStringLiteral("SB1"), &window);
        auto* close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("SB2"), &window);
        bool saved = false;
        connect(save, &QPushButton::clicked, &window, [&] { saved = true; });
        connect(close, &QPushButton::clicked, &window, &QWidget::close);

        EntryForm* f = EntryForm::attach(&window, save, close);
        QCOMPARE(EntryForm::of(&window), f);
        f->setBoxes({code, member, amount});
        f->setFieldBox(QStringLiteral("je"), amount);
        f->setMode(EntryForm::modifyMode());
        QCOMPARE(mode->text(), QStringLiteral("修改"));

        window.show();
        QCOMPARE(window.focusWidget(), code);
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(window.focusWidget(), member);
        QTest::keyClick(member, Qt::Key_Return);
        QTest::keyClick(amount, Qt::Key_Return);
        QVERIFY(saved);

        QVERIFY(f->passes(std::nullopt));
        QVERIFY(
            !f->passes(Refusal::warning(QStringLiteral("金额不可为0！"), QStringLiteral("je"))));
        QCOMPARE(window.focusWidget(), amount);
        QVERIFY(!f->passes(
            Refusal::information(QStringLiteral("会员不可为空！"), QStringLiteral("khmc"))));
        QCOMPARE(window.focusWidget(), member);
        QCOMPARE(m_messages->texts(),
                 (QStringList{QStringLiteral("金额不可为0！"), QStringLiteral("会员不可为空！")}));
        QCOMPARE(m_messages->boxes[0].caption, QStringLiteral("警告"));
        QCOMPARE(m_messages->boxes[1].caption, QStringLiteral("提示"));

        QTest::keyClick(member, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void lineGridHoldsTypedFieldsAndColoursRows() {
        LineGridModel lines(
            {{QStringLiteral("ppgg"), QStringLiteral("商品名称")},
             {QStringLiteral("sl"), QStringLiteral("数量"), LineGridModel::Kind::Money},
             {QStringLiteral("je"), QStringLiteral("金额"), LineGridModel::Kind::Money}});
        lines.setRowColour([](const LineGridModel& m, int row) -> std::optional<QColor> {
            if (m.money(row, QStringLiteral("sl")).isNegative())
                return QColor(Qt::red);
            return std::nullopt;
        });
        const int a = lines.appendLine();
        lines.setText(a, QStringLiteral("ppgg"), QStringLiteral("可乐"));
        lines.setMoney(a, QStringLiteral("sl"), Money(2));
        lines.setMoney(a, QStringLiteral("je"), Money::fromString(u"5.5"));
        const int b = lines.appendLine();
        lines.setMoney(b, QStringLiteral("sl"), Money(-1));
        lines.setMoney(b, QStringLiteral("je"), Money::fromString(u"-2.75"));

        QCOMPARE(lines.rowCount(), 2);
        QCOMPARE(lines.headerData(1, Qt::Horizontal).toString(), QStringLiteral("数量"));
        QCOMPARE(lines.data(lines.index(a, 2)).toString(), QStringLiteral("5.50"));
        QCOMPARE(lines.data(lines.index(a, 0)).toString(), QStringLiteral("可乐"));
        QVERIFY(!lines.data(lines.index(a, 0), Qt::ForegroundRole).isValid());
        QCOMPARE(lines.data(lines.index(b, 0), Qt::ForegroundRole).value<QColor>(),
                 QColor(Qt::red));
        QCOMPARE(lines.total(QStringLiteral("je")), Money::fromString(u"2.75"));
        QCOMPARE(lines.total(QStringLiteral("sl")), Money(1));
        // A field of the wrong kind or none at all is an error, not a silent empty value.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lines.money(a, QStringLiteral("ppgg")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lines.setText(a, QStringLiteral("sl"), {}));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lines.text(a, QStringLiteral("txm")));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, lines.text(5, QStringLiteral("ppgg")));
        lines.removeLine(b);
        QCOMPARE(lines.total(QStringLiteral("sl")), Money(2));
    }

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
};

QTEST_MAIN(TestEntryDialogs)
#include "tst_entrydialogs.moc"
