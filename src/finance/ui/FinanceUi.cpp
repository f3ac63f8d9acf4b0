/*
 * Builds the boxes and grid rows the finance dialogs share, and attaches Enter and double-click
 * actions to boxes through an event filter that each box owns. pickOrMoveOn combines both hooks
 * for boxes filled by a picker. roundedAmountText normalises a typed amount before it is stored.
 */
#include "finance/ui/FinanceUi.h"

#include "core/Clock.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Keyboard.h"
#include "data/ui/NumberBox.h"
#include "finance/Ledger.h"
#include "masterdata/ui/TFyg2.h"

#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace FinanceUi {

namespace {

// Filters a single event type on one box and runs the action in its place; as the box's child, it
// is deleted with the box.
class EventHook : public QObject {
public:
    EventHook(QWidget* box, QEvent::Type type, std::function<void()> action)
        : QObject(box), m_type(type), m_action(std::move(action)) {
        // Qt asks the most recently installed filter first, which is why hooks must be installed
        // after the shared keyboard handling.
        box->installEventFilter(this);
    }

protected:
    // Returning true swallows the event, so the box never sees it; any other event type, and any
    // other key, passes through.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != m_type)
            return false;
        if (m_type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Only plain Return or Enter counts; Shift is still allowed.
            if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
                (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
                return false;
        }
        m_action();
        return true;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_action;
};

} // namespace

QDateEdit* dateBox(QWidget* parent, const QString& objectName) {
    auto* d = new QDateEdit(Clock::today(), parent);
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

void addRow(QGridLayout* grid, const QString& label, QWidget* box, QWidget* extra) {
    const int row = grid->rowCount();
    // The label is parented to the box's parent, so the box must already have one.
    grid->addWidget(new QLabel(label, box->parentWidget()), row, 0, Qt::AlignRight);
    if (qobject_cast<QLineEdit*>(box))
        box->setMinimumWidth(190); // a whole document number shows
    grid->addWidget(box, row, 1);
    if (extra)
        grid->addWidget(extra, row, 2);
}

QLineEdit* pickedBox(const QString& objectName, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setReadOnly(true);
    return e;
}

NumberBox* signedAmountBox(const QString& objectName, QWidget* parent) {
    auto* b = new NumberBox(parent);
    b->setObjectName(objectName);
    b->setNegativeAllowed(true);
    b->setEmptyText(QStringLiteral("0.00"));
    return b;
}

void onEnter(QWidget* box, std::function<void()> action) {
    new EventHook(box, QEvent::KeyPress, std::move(action));
}

void onDoubleClick(QWidget* box, std::function<void()> action) {
    new EventHook(box, QEvent::MouseButtonDblClick, std::move(action));
}

void pickOrMoveOn(QLineEdit* box, std::function<void()> openPicker) {
    onEnter(box, [box, openPicker] {
        if (box->text().trimmed().isEmpty())
            openPicker();
        else
            Keyboard::focusNextBox(box->window(), box);
    });
    onDoubleClick(box, std::move(openPicker));
}

void pickEmployee(TDM1& dm, const QString& callerCode, QWidget* caller) {
    TFyg2 picker(dm, callerCode, caller);
    DialogRunner::exec(picker);
}

// A lone "-" gives "0". "12.5" has one decimal and comes back as typed, untrimmed. "12.345" has
// three decimals and goes through Finance::amountFromText to its two-decimal form. If that parse
// fails, the text comes back unchanged.
QString roundedAmountText(const QString& typed) {
    const QString t = typed.trimmed();
    if (t == u'-')
        return QStringLiteral("0");
    const qsizetype point = t.indexOf(u'.');
    if (point < 0 || t.size() - point - 1 <= 2)
        return typed;
    const std::optional<Money> m = Finance::amountFromText(t);
    return m ? m->toFixed2() : typed;
}

} // namespace FinanceUi
