/*
 * Builds the "…" picker button that never takes focus, owned by the given parent through Qt's
 * object tree.
 */
#include "data/ui/PickerButton.h"

#include <QToolButton>

QToolButton* pickerButton(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(QStringLiteral("…"));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
