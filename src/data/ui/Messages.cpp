/*
 * Routes every message box and file dialog through one global Backend pointer, which starts at a
 * file-local implementation built on QMessageBox and QFileDialog. The convenience functions build
 * a Box with a fixed icon and buttons and turn the Answer into a bool, and showRefusal chooses
 * between information and warning by the refusal's kind. Because the pointer is global, a backend
 * installed by a test stays in force for every caller until setBackend is called again.
 */
#include "data/ui/Messages.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

class WidgetBackend : public Messages::Backend {
public:
    Messages::Answer show(QWidget* parent, const Messages::Box& box) override {
        // Initialised so a value outside the enum still shows an information icon.
        QMessageBox::Icon icon = QMessageBox::Information;
        switch (box.icon) {
        case Messages::Icon::Information:
            icon = QMessageBox::Information;
            break;
        case Messages::Icon::Warning:
            icon = QMessageBox::Warning;
            break;
        case Messages::Icon::Error:
            icon = QMessageBox::Critical;
            break;
        case Messages::Icon::Question:
            icon = QMessageBox::Question;
            break;
        }
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        // The escape button decides what Esc or closing the box returns: Cancel or No for
        // questions, so a dismissed question reads as a refusal; with Ok alone, Esc returns Ok.
        QMessageBox::StandardButton escape = QMessageBox::Ok;
        switch (box.buttons) {
        case Messages::Buttons::Ok:
            break;
        case Messages::Buttons::OkCancel:
            buttons = QMessageBox::Ok | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case Messages::Buttons::YesNo:
            buttons = QMessageBox::Yes | QMessageBox::No;
            escape = QMessageBox::No;
            break;
        case Messages::Buttons::YesNoCancel:
            buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        }
        QMessageBox mb(icon, box.caption, box.text, buttons, parent);
        mb.setEscapeButton(escape);
        // Exec returns the standard button pressed; Ok and any other result map to Answer::Ok.
        switch (mb.exec()) {
        case QMessageBox::Cancel:
            return Messages::Answer::Cancel;
        case QMessageBox::Yes:
            return Messages::Answer::Yes;
        case QMessageBox::No:
            return Messages::Answer::No;
        default:
            return Messages::Answer::Ok;
        }
    }

    QString chooseFile(QWidget* parent, const Messages::FileDialog& d) override {
        switch (d.kind) {
        case Messages::FileDialog::Kind::Open:
            // Qt returns an empty string when the person cancels, which matches the Backend
            // contract.
            return QFileDialog::getOpenFileName(parent, d.caption, d.directory, d.filter);
        case Messages::FileDialog::Kind::Save:
            return QFileDialog::getSaveFileName(parent, d.caption, d.directory, d.filter);
        case Messages::FileDialog::Kind::Directory:
            // No filter applies when a folder is chosen, so d.filter is ignored.
            return QFileDialog::getExistingDirectory(parent, d.caption, d.directory);
        }
        // Reached only by a kind outside the enum, giving the empty "cancelled" answer.
        return {};
    }
};

// A file-scope object, so the default backend exists before any call and needs no allocation.
WidgetBackend g_widgets;
Messages::Backend* g_backend = &g_widgets;

} // namespace

// Null restores the widget backend, so g_backend is never null.
void Messages::setBackend(Backend* b) { g_backend = b ? b : &g_widgets; }
Messages::Backend* Messages::backend() { return g_backend; }

Messages::Answer Messages::show(QWidget* parent, const Box& box) {
    return g_backend->show(parent, box);
}

void Messages::information(QWidget* parent, const QString& text, const QString& caption) {
    show(parent, {caption, text, Icon::Information, Buttons::Ok});
}

void Messages::warning(QWidget* parent, const QString& text, const QString& caption) {
    show(parent, {caption, text, Icon::Warning, Buttons::Ok});
}

void Messages::error(QWidget* parent, const QString& text, const QString& caption) {
    show(parent, {caption, text, Icon::Error, Buttons::Ok});
}

bool Messages::okCancel(QWidget* parent, const QString& text, const QString& caption) {
    // Only OK gives true; Esc maps to Cancel and so to false.
    return show(parent, {caption, text, Icon::Question, Buttons::OkCancel}) == Answer::Ok;
}

bool Messages::yesNo(QWidget* parent, const QString& text, const QString& caption) {
    // Only Yes gives true; Esc maps to No. A Yes, No and Cancel box can only be asked through
    // show().
    return show(parent, {caption, text, Icon::Question, Buttons::YesNo}) == Answer::Yes;
}

QString Messages::openFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) {
    return g_backend->chooseFile(parent, {FileDialog::Kind::Open, caption, directory, filter});
}

QString Messages::saveFileName(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) {
    return g_backend->chooseFile(parent, {FileDialog::Kind::Save, caption, directory, filter});
}

void showRefusal(QWidget* parent, const Refusal& refusal) {
    // No text means no box at all.
    if (refusal.text.isEmpty())
        return;
    // Every kind other than Warning is shown as information.
    if (refusal.kind == Refusal::Kind::Warning)
        Messages::warning(parent, refusal.text);
    else
        Messages::information(parent, refusal.text);
}
