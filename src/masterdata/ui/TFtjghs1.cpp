/*
 * Supplier entry dialog. It creates one line edit per entry of Suppliers::fields(), labelled from
 * Labels in the same order, and box index i stands for field i both when filling from AQghs1's
 * current row and when submitting. EntryDialog drives the mode: clearForNew and fillFromCurrent
 * set the boxes through setBoxText. submit gathers the boxes into an Entry and adds or modifies it
 * according to adding().
 */
#include "masterdata/ui/TFtjghs1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "masterdata/Suppliers.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// An index into m_boxes, so it must match the postal code's position in Suppliers::fields().
constexpr int PostalCode = 5; // Edit6
constexpr int PostalCodeLength = 6;

// The loop indexes this array by field position, so it needs at least as many labels as
// Suppliers::fields() has entries.
const char* const Labels[] = {"名称",     "联系人",   "联系方式", "联系地址", "传真号码",
                              "邮政编码", "开户银行", "银行帐号", "备注说明"};

} // namespace

TFtjghs1::TFtjghs1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjghs1"), QStringLiteral("厂商资料"), parent), m_dm(dm) {
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    QList<QWidget*> order;
    for (int i = 0; i < int(Suppliers::fields().size()); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        box->setMinimumWidth(260);
        form->addRow(QString::fromUtf8(Labels[i]), box);
        m_boxes << box;
        order << box;
    }
    QLineEdit* postal = m_boxes[PostalCode];
    postal->setMaxLength(PostalCodeLength);
    // Only digits can be typed, and the box may stay empty.
    postal->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), postal));

    // Both refusals concern the name, the first box.
    setFields(form, order);
    setMode(addMode());
}

void TFtjghs1::clearForNew() {
    for (int i = 0; i < m_boxes.size(); ++i)
        setBoxText(i, QString());
}

void TFtjghs1::fillFromCurrent() {
    const Suppliers::Entry e = Suppliers::fromCurrentRow(*m_dm.AQghs1);
    for (int i = 0; i < m_boxes.size(); ++i)
        setBoxText(i, e.*Suppliers::fields()[size_t(i)].member);
}

void TFtjghs1::setBoxText(int index, const QString& text) {
    QLineEdit* box = m_boxes[index];
    // A longer postal code that came in by import is shown whole, so saving the row unchanged
    // does not cut it; typing still stops at six digits.
    if (index == PostalCode)
        box->setMaxLength(qMax(PostalCodeLength, int(text.size())));
    box->setText(text);
}

Outcome TFtjghs1::submit() {
    Suppliers::Entry entry;
    for (int i = 0; i < m_boxes.size(); ++i)
        entry.*Suppliers::fields()[size_t(i)].member = m_boxes[i]->text();
    return adding() ? Suppliers::add(*m_dm.AQghs1, entry) : Suppliers::modify(*m_dm.AQghs1, entry);
}

void TFtjghs1::openNew(TDM1& dm, QWidget* parent) {
    TFtjghs1 dialog(dm, parent);
    dialog.setMode(addMode());
    DialogRunner::exec(dialog);
}
