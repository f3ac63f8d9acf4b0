#pragma once

#include "core/Refusal.h"

#include <QString>

#include <functional>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces the finance windows share.
namespace FinanceUi {

// Shows a service's refusal: "提示" with the information icon, or "警告" with the warning icon.
void showRefusal(QWidget* parent, const Refusal& refusal);

// A push button that leaves Enter to the boxes.
QPushButton* button(const QString& text, const QString& objectName, QWidget* parent);
// The date box DateTimePicker1 with its drop-down calendar.
QDateEdit* dateBox(QWidget* parent, const QString& objectName = QStringLiteral("DateTimePicker1"));
// A read-only line edit, filled by a picker.
QLineEdit* pickedBox(const QString& objectName, QWidget* parent);

// Runs `action` for Enter (without Ctrl, Alt or Meta) in `box`, in place of the shared keyboard
// rule. Install after Keyboard::install so it is asked first.
void onEnter(QWidget* box, std::function<void()> action);
// Runs `action` when `box` is double-clicked.
void onDoubleClick(QWidget* box, std::function<void()> action);

// The typed amount as the dialogs store it: a lone "-" becomes "0", more than two decimals are
// rounded to two in the "0.00" form; anything else stays as typed.
QString roundedAmountText(const QString& typed);

} // namespace FinanceUi
