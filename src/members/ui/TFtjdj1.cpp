#include "members/ui/TFtjdj1.h"

#include "data/DM1.h"
#include "data/ui/NumberBox.h"
#include "members/Levels.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TFtjdj1::TFtjdj1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjdj1"), QStringLiteral("会员等级"), parent,
                  /*modeLabel=*/false),
      m_dm(dm) {
    m_level = new QLineEdit(this);
    m_level->setObjectName(QStringLiteral("Edit1"));
    m_discount = new NumberBox(this);
    m_discount->setObjectName(QStringLiteral("Edit2"));
    m_discount->setEmptyText(QStringLiteral("1"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("等级"), this), 0, 0);
    fields->addWidget(m_level, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("折扣"), this), 1, 0);
    fields->addWidget(m_discount, 1, 1);
    auto* note = new QLabel(QStringLiteral("格式：八折写成0.8"), this);
    note->setObjectName(QStringLiteral("Label3"));
    fields->addWidget(note, 2, 1);

    // Both refusals concern the level, the first box.
    setFields(fields, {m_level, m_discount});
    setMode(addMode());
}

void TFtjdj1::clearForNew() {
    m_level->clear();
    m_discount->setText(QStringLiteral("1"));
}

Outcome TFtjdj1::submit() {
    // A lone point is no discount at all: the box falls back to what it shows when emptied.
    const Money discount = m_discount->roundTyped();
    return Levels::add(*m_dm.AQdj1, m_level->text(), discount);
}
