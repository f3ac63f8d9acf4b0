#pragma once

#include <QString>

class QToolButton;
class QWidget;

// The small "…" button beside a box that opens its picker or file dialog (`hint` is its tool
// tip); it takes no focus, so Enter and Tab go from box to box.
QToolButton* pickerButton(const QString& objectName, const QString& hint, QWidget* parent);
