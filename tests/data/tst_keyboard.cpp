/*
 * Tests the Return, Enter and Esc handling that Keyboard adds to a dialog, and the typing,
 * refilling and rounding rules of NumberBox. Keyboard::install takes the dialog, the button that
 * Return clicks from the last box, and the button that Esc clicks. Between those, Return moves
 * focus on as Tab does, skipping buttons, while setEnterButton sets a different button for a
 * single box. Each test builds a fresh Form, so focus and click counts start from nothing.
 */
#include "data/ui/Keyboard.h"
#include "data/ui/NumberBox.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A dialog with three boxes, a multi-line box, a check box and two buttons, in that tab order.
struct Form {
    // Declared first so it is built before the children and spies that use it, and destroyed after
    // the spies, taking the child widgets with it.
    QDialog dialog;
    QLineEdit* a = new QLineEdit(&dialog);
    QPushButton* between = new QPushButton(QStringLiteral("中间"), &dialog);
    QLineEdit* b = new QLineEdit(&dialog);
    QPlainTextEdit* notes = new QPlainTextEdit(&dialog);
    QCheckBox* flag = new QCheckBox(QStringLiteral("标记"), &dialog);
    QLineEdit* c = new QLineEdit(&dialog);
    QPushButton* ok = new QPushButton(QStringLiteral("保存"), &dialog);
    QPushButton* cancel = new QPushButton(QStringLiteral("关闭"), &dialog);
    // These follow the buttons they watch, since members are initialized in declaration order.
    QSignalSpy okClicks{ok, &QPushButton::clicked};
    QSignalSpy cancelClicks{cancel, &QPushButton::clicked};
    QSignalSpy betweenClicks{between, &QPushButton::clicked};

    Form() {
        auto* l = new QVBoxLayout(&dialog);
        // Added in creation order, which is also Qt's default tab order, so the visual order and
        // the focus chain agree.
        for (QWidget* w :
             std::initializer_list<QWidget*>{a, between, b, notes, flag, c, ok, cancel})
            l->addWidget(w);
        dialog.show();
        // Key clicks and focusWidget need the dialog to be the active window; a failed QVERIFY
        // here only leaves the constructor and marks the test failed.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
    }
    // Application-wide, so it is null when no widget has focus.
    QWidget* focus() const { return QApplication::focusWidget(); }
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void enterMovesThroughTheBoxesAndSavesInTheLast();
    void enterButtonForOneBox();
    void withoutEnterButtonTheLastBoxMovesOn();
    void escPressesTheCloseButton();
    void enterOnAFocusedButtonClicksIt();

    void numberBoxTakesOnlyNumbers_data();
    void numberBoxTakesOnlyNumbers();
    void numberBoxRefill_data();
    void numberBoxRefill();
    void numberBoxValue_data();
    void numberBoxValue();
    void numberBoxRoundTyped_data();
    void numberBoxRoundTyped();
    void numberBoxRoundTypedRefusesOutOfRange();
};

void TestKeyboard::enterMovesThroughTheBoxesAndSavesInTheLast() {
    Form f;
    Keyboard::install(&f.dialog, f.ok, f.cancel);
    f.a->setFocus();
    QTest::keyClick(f.a, Qt::Key_Return); // skips the button between
    QCOMPARE(f.focus(), f.b);
    // The keypad Enter acts like Return.
    QTest::keyClick(f.b, Qt::Key_Enter);
    QCOMPARE(f.focus(), f.notes);
    QTest::keyClick(f.notes, Qt::Key_Return); // a multi-line box keeps its Enter
    QCOMPARE(f.focus(), f.notes);
    // The Return went into the text as a newline, not to Keyboard.
    QCOMPARE(f.notes->toPlainText(), QStringLiteral("\n"));
    // Focus is moved by hand because Return cannot leave the multi-line box.
    f.flag->setFocus();
    QTest::keyClick(f.flag, Qt::Key_Return);
    QCOMPARE(f.focus(), f.c);
    QCOMPARE(f.okClicks.count(), 0);
    // In the last box, Return clicks the enter button instead of moving on.
    QTest::keyClick(f.c, Qt::Key_Return);
    QCOMPARE(f.okClicks.count(), 1);
    QCOMPARE(f.betweenClicks.count(), 0);
    QCOMPARE(f.cancelClicks.count(), 0);
    QVERIFY(f.dialog.isVisible()); // QDialog's own default-button handling stays out
}

void TestKeyboard::enterButtonForOneBox() {
    Form f;
    Keyboard* k = Keyboard::install(&f.dialog, f.ok, f.cancel);
    // Keyboard::of finds the instance installed on the dialog, so it can be adjusted later.
    QCOMPARE(Keyboard::of(&f.dialog), k);
    k->setEnterButton(f.a, f.between);
    f.a->setFocus();
    QTest::keyClick(f.a, Qt::Key_Return);
    QCOMPARE(f.betweenClicks.count(), 1);
    // With its own button, the box keeps focus after the click.
    QCOMPARE(f.focus(), f.a);
    // A null button makes even the last box move on.
    k->setEnterButton(f.c, nullptr);
    f.c->setFocus();
    QTest::keyClick(f.c, Qt::Key_Return);
    QCOMPARE(f.okClicks.count(), 0);
    // Only leaving c is checked; where focus lands is left open.
    QVERIFY(f.focus() != f.c);
}

void TestKeyboard::withoutEnterButtonTheLastBoxMovesOn() {
    Form f;
    // Without an enter button, the last box behaves like any other box.
    Keyboard::install(&f.dialog, nullptr, f.cancel);
    f.c->setFocus();
    QTest::keyClick(f.c, Qt::Key_Return);
    QCOMPARE(f.focus(), f.ok); // on as Tab goes
    QCOMPARE(f.okClicks.count(), 0);
}

void TestKeyboard::escPressesTheCloseButton() {
    Form f;
    Keyboard::install(&f.dialog, f.ok, f.cancel);
    // Esc is tried from a line box, a multi-line box and a check box, one click each, so three in
    // all.
    for (QWidget* w : std::initializer_list<QWidget*>{f.a, f.notes, f.flag}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
    }
    QCOMPARE(f.cancelClicks.count(), 3);
    QVERIFY(f.dialog.isVisible()); // the button decides, not QDialog's reject
}

void TestKeyboard::enterOnAFocusedButtonClicksIt() {
    Form f;
    Keyboard::install(&f.dialog, f.ok, f.cancel);
    f.cancel->setFocus();
    // A focused button takes Return itself, even though ok is the enter button.
    QTest::keyClick(f.cancel, Qt::Key_Return);
    QCOMPARE(f.cancelClicks.count(), 1);
    QCOMPARE(f.okClicks.count(), 0);
}

void TestKeyboard::numberBoxTakesOnlyNumbers_data() {
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The second point is dropped, so "12.3.4" becomes "12.34".
    QTest::newRow("digits and one point") << false << "12.3.4"
                                          << "12.34";
    // Spaces, letters and the comma are all dropped, keeping only the digits.
    QTest::newRow("letters and blanks") << false << "1 a2,b"
                                        << "12";
    QTest::newRow("minus refused") << false << "-5"
                                   << "5";
    QTest::newRow("leading minus") << true << "-5"
                                   << "-5";
    QTest::newRow("one minus only") << true << "--5-"
                                    << "-5";
    QTest::newRow("minus then point") << true << "-.5"
                                      << "-.5";
}

void TestKeyboard::numberBoxTakesOnlyNumbers() {
    QFETCH(bool, negative);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    NumberBox box;
    box.setNegativeAllowed(negative);
    // Starts from an empty text, so only the typed keys count.
    box.setText(QString());
    // keyClicks takes a char string, and every typed row is plain ASCII.
    QTest::keyClicks(&box, typed.toLatin1().constData());
    QCOMPARE(box.text(), shown);
    // A paste that is not a number is refused as a whole.
    box.insert(QStringLiteral("1x"));
    QCOMPARE(box.text(), shown);
}

void TestKeyboard::numberBoxRefill_data() {
    QTest::addColumn<QString>("emptyText");
    // The text a box refills with once the user empties it.
    QTest::newRow("zero") << "0";
    QTest::newRow("one, for a discount") << "1";
    QTest::newRow("none") << "";
}

void TestKeyboard::numberBoxRefill() {
    QFETCH(QString, emptyText);
    NumberBox box;
    box.setEmptyText(emptyText);
    box.setText(QStringLiteral("12"));
    // With the cursor at the end, two Backspaces delete "2" and then "1".
    box.setCursorPosition(2);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), emptyText);
    // The refilled text is selected: the next digit replaces it.
    QTest::keyClicks(&box, "7");
    QCOMPARE(box.text(), QStringLiteral("7"));
    // Emptied by the program, the box stays empty.
    box.clear();
    QCOMPARE(box.text(), QString());
}

void TestKeyboard::numberBoxValue_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");   // value(), as "0.0000"
    QTest::addColumn<QString>("rounded"); // text after roundToTwoDecimals()
    QTest::newRow("plain") << "3"
                           << "3.0000"
                           << "3.00";
    // 0.125 is an exact half and rounds to the even 0.12, while 0.135 goes up to the even 0.14.
    QTest::newRow("half to even down") << "0.125"
                                       << "0.1250"
                                       << "0.12";
    QTest::newRow("half to even up") << "0.135"
                                     << "0.1350"
                                     << "0.14";
    // -2.005 also ties and rounds to the even -2.00.
    QTest::newRow("negative") << "-2.005"
                              << "-2.0050"
                              << "-2.00";
    QTest::newRow("four decimals kept in value") << "1.2345"
                                                 << "1.2345"
                                                 << "1.23";
    // Text that is not yet a number has value zero, and rounding leaves the text as it is.
    QTest::newRow("lone point") << "."
                                << "0.0000"
                                << ".";
    QTest::newRow("lone minus") << "-"
                                << "0.0000"
                                << "-";
    QTest::newRow("empty") << ""
                           << "0.0000"
                           << "";
}

void TestKeyboard::numberBoxValue() {
    QFETCH(QString, text);
    QFETCH(QString, value);
    QFETCH(QString, rounded);
    NumberBox box;
    box.setNegativeAllowed(true);
    box.setText(text);
    // Four decimals show that value() keeps more than two.
    QCOMPARE(box.value().toFixed(4), value);
    // parsedValue is empty only for the three texts that are not numbers.
    QCOMPARE(box.parsedValue().has_value(), !(text.isEmpty() || text == "." || text == "-"));
    box.roundToTwoDecimals();
    QCOMPARE(box.text(), rounded);
}

// What an entry dialog stores from a number box: rounded once on the typed digits, written back
// only when more than two decimals were typed.
void TestKeyboard::numberBoxRoundTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // the box afterwards
    QTest::addColumn<QString>("value"); // as "0.00"
    QTest::newRow("three decimals round up") << "1.006"
                                             << "1.01"
                                             << "1.01";
    QTest::newRow("exact half to even, down") << "0.125"
                                              << "0.12"
                                              << "0.12";
    QTest::newRow("exact half to even, up") << "0.135"
                                            << "0.14"
                                            << "0.14";
    // Rounded from four decimals this would be 1.0050, a tie going down to 1.00; the typed digits
    // are above half, so it becomes 1.01.
    QTest::newRow("just above half decided on the typed digits") << "1.00501"
                                                                 << "1.01"
                                                                 << "1.01";
    QTest::newRow("below half") << "2.5549"
                                << "2.55"
                                << "2.55";
    // The carry runs through every digit: 9.996 becomes 10.00.
    QTest::newRow("carry into the units") << "9.996"
                                          << "10.00"
                                          << "10.00";
    QTest::newRow("negative") << "-2.005"
                              << "-2.00"
                              << "-2.00";
    // With two decimals or fewer the text stays as typed, and only the value is formatted to two
    // places.
    QTest::newRow("two decimals kept as typed") << "2.5"
                                                << "2.5"
                                                << "2.50";
    QTest::newRow("whole number kept as typed") << "3"
                                                << "3"
                                                << "3.00";
    QTest::newRow("zero kept as typed") << "0"
                                        << "0"
                                        << "0.00";
    // A box holding no number shows its default empty text, "0", as these rows show.
    QTest::newRow("a lone point shows the empty text") << "."
                                                       << "0"
                                                       << "0.00";
    QTest::newRow("empty shows the empty text") << ""
                                                << "0"
                                                << "0.00";
}

void TestKeyboard::numberBoxRoundTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    NumberBox box;
    box.setNegativeAllowed(true);
    box.setText(typed);
    // roundTyped both returns the rounded value and writes the text back when needed.
    QCOMPARE(box.roundTyped().toFixed2(), value);
    QCOMPARE(box.text(), shown);
}

void TestKeyboard::numberBoxRoundTypedRefusesOutOfRange() {
    NumberBox box;
    // Twenty nines are more than roundTyped accepts.
    box.setText(QStringLiteral("99999999999999999999"));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, box.roundTyped());
    // The failed call leaves the typed text unchanged.
    QCOMPARE(box.text(), QStringLiteral("99999999999999999999"));
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
