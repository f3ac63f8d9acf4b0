/*
 * Attaches the behaviour shared by entry windows as a child QObject of the window, so it is
 * destroyed with the window and of() can find it by object name. The constructor installs the
 * Keyboard rules and an event filter that focuses the first box on each show. setBoxes then fixes
 * the tab order and hands each box to the keyboard. A refusal flows from passes() to refuse(),
 * which shows it and focuses the box that boxFor() picks, while amountsInRange() checks every
 * NumberBox before a save.
 */
#include "data/ui/EntryForm.h"

#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/NumberBox.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

// ST1 is looked up once, here, so the label must exist before attach; a label built later never
// mirrors the mode.
EntryForm::EntryForm(QWidget* window, QAbstractButton* enterButton, QAbstractButton* escButton)
    : QObject(window), m_window(window), m_enterButton(enterButton), m_escButton(escButton),
      m_keyboard(Keyboard::install(window, enterButton, escButton)),
      m_modeLabel(window->findChild<QLabel*>(QStringLiteral("ST1"))) {
    // of() finds the form by this name; without it a second attach would build a second form.
    setObjectName(QStringLiteral("EntryForm"));
    window->installEventFilter(this);
}

EntryForm* EntryForm::attach(QWidget* window, QAbstractButton* enterButton,
                             QAbstractButton* escButton) {
    // A second attach returns the first form unchanged and ignores the buttons passed this time.
    if (EntryForm* existing = of(window))
        return existing;
    return new EntryForm(window, enterButton, escButton);
}

EntryForm* EntryForm::of(QWidget* window) {
    // Only direct children count, so the form of a child dialog is never returned for its parent
    // window.
    return window ? window->findChild<EntryForm*>(QStringLiteral("EntryForm"),
                                                  Qt::FindDirectChildrenOnly)
                  : nullptr;
}

QPushButton* EntryForm::button(const QString& text, const QString& objectName, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(objectName);
    // An auto-default button would become the default while it has the focus and take Enter from
    // the boxes.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

void EntryForm::setBoxes(const QList<QWidget*>& boxes) {
    m_boxes = boxes;
    // Example: boxes {Edit1, Edit2} and both buttons give the chain Edit1, Edit2, Enter button,
    // Esc button; null or destroyed buttons are left out, and fewer than two widgets set no order.
    QList<QWidget*> order = boxes;
    for (QAbstractButton* b : {m_enterButton.data(), m_escButton.data()})
        if (b)
            order << b;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // Only the boxes are watched, not the buttons.
    for (QWidget* box : boxes)
        m_keyboard->watch(box);
}

void EntryForm::setMode(const QString& mode) {
    m_mode = mode;
    // Without ST1 the mode lives only in m_mode.
    if (m_modeLabel)
        m_modeLabel->setText(mode);
}

QWidget* EntryForm::firstBox() const {
    // m_first is a QPointer, so a chosen box that was destroyed falls back to the first box in the
    // list.
    if (m_first)
        return m_first;
    return m_boxes.isEmpty() ? nullptr : m_boxes.first();
}

void EntryForm::focusFirstBox() {
    if (QWidget* box = firstBox())
        box->setFocus();
}

// An empty field yields null, so the focus stays where it is.
QWidget* EntryForm::boxFor(const QString& field) const {
    if (field.isEmpty())
        return nullptr;
    if (QWidget* box = m_fieldBoxes.value(field))
        return box;
    // findChild searches every descendant, not only direct children.
    if (auto* named = m_window->findChild<QWidget*>(field))
        return named;
    return m_boxes.isEmpty() ? nullptr : m_boxes.first();
}

void EntryForm::refuse(const Refusal& refusal) {
    showRefusal(m_window, refusal);
    // A refusal with empty text shows no box but still moves the focus to its field's box.
    if (QWidget* box = boxFor(refusal.field))
        box->setFocus();
}

bool EntryForm::passes(const Outcome& outcome) {
    // An empty outcome means the command went through.
    if (!outcome)
        return true;
    refuse(*outcome);
    return false;
}

void EntryForm::fitDocumentNumber(QLineEdit* box) {
    // Measures the sample number with each prefix and keeps the widest; std::max keeps any larger
    // minimum already set, so the width only grows.
    int text = 0;
    for (const char* prefix : {"XS", "YF", "YS"})
        text = std::max(text, box->fontMetrics().horizontalAdvance(QString::fromLatin1(prefix) +
                                                                   QStringLiteral("201012310000")));
    // The frame and the text margins of a line edit on either side.
    box->setMinimumWidth(std::max(box->minimumWidth(), text + 16));
}

bool EntryForm::amountsInRange() {
    // Read-only and disabled boxes are skipped because the person cannot correct them; the first
    // box out of range in findChildren order stops the search.
    for (NumberBox* box : m_window->findChildren<NumberBox*>()) {
        if (box->isReadOnly() || !box->isEnabled() || !box->outOfRange())
            continue;
        showRefusal(m_window, Refusal::information(NumberBox::outOfRangeText()));
        box->setFocus();
        // Selecting the whole text lets the next keystroke replace the number.
        box->selectAll();
        return false;
    }
    return true;
}

bool EntryForm::eventFilter(QObject* watched, QEvent* event) {
    // The window's own show, not one that comes back from being minimised.
    if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous())
        focusFirstBox();
    // The event is passed on, never consumed.
    return QObject::eventFilter(watched, event);
}
