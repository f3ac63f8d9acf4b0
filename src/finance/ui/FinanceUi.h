#pragma once

#include <QString>

#include <functional>

class NumberBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QWidget;
class TDM1;

// Small pieces the finance windows share.
namespace FinanceUi {

// The date box DateTimePicker1 with its drop-down calendar.
QDateEdit* dateBox(QWidget* parent, const QString& objectName = QStringLiteral("DateTimePicker1"));
// Appends "label  box  [extra]" as the next row of the grid.
void addRow(QGridLayout* grid, const QString& label, QWidget* box, QWidget* extra = nullptr);
// A read-only line edit, filled by a picker.
QLineEdit* pickedBox(const QString& objectName, QWidget* parent);
// The amount box of a bill or a settlement: it takes a minus sign and shows "0.00" when empty.
NumberBox* signedAmountBox(const QString& objectName, QWidget* parent);

// Runs `action` for Enter (without Ctrl, Alt or Meta) in `box`, in place of the shared keyboard
// rule. Install after Keyboard::install so it is asked first.
void onEnter(QWidget* box, std::function<void()> action);
// Runs `action` when `box` is double-clicked.
void onDoubleClick(QWidget* box, std::function<void()> action);
// A box filled from a picker: Enter moves on once it holds more than spaces and opens the picker
// while it does not; a double-click opens the picker too.
void pickOrMoveOn(QLineEdit* box, std::function<void()> openPicker);

// The employee picker (选择员工资料) for the caller code, filling the caller's box.
void pickEmployee(TDM1& dm, const QString& callerCode, QWidget* caller);

// The typed amount as the dialogs store it: a lone "-" becomes "0", more than two decimals are
// rounded to two in the "0.00" form; anything else stays as typed.
QString roundedAmountText(const QString& typed);

} // namespace FinanceUi
