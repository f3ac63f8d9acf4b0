/*
 * Builds the action and 取消 buttons of an admin dialog and puts them at the foot of the caller's
 * layout. 取消 is wired to reject, and the action button is left for the caller to connect.
 */
#include "admin/ui/ActionButtons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

ActionButtons ActionButtons::addTo(QDialog* dialog, QVBoxLayout* layout,
                                   const QString& actionText) {
    ActionButtons b;
    b.action = new QPushButton(actionText, dialog);
    b.action->setObjectName(QStringLiteral("BitBtn1"));
    b.cancel = new QPushButton(QStringLiteral("取消"), dialog);
    b.cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto* row = new QHBoxLayout;
    // The stretch pushes both buttons to the right edge.
    row->addStretch(1);
    row->addWidget(b.action);
    row->addWidget(b.cancel);
    layout->addSpacing(8);
    layout->addLayout(row);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return b;
}
