#pragma once

#include "core/Clock.h"
#include "data/ui/EntryDialog.h"
#include "data/ui/NumberBox.h"
#include "finance/Ledger.h"

#include <QDateEdit>
#include <QLineEdit>

class QGridLayout;
class QLayout;
class QToolButton;
class TDM1;

// What the ledger entry dialogs (欠款) and the settlement dialogs (还款) share: the side they
// keep (suppliers or members), the date box, the party box (supplier, or member card with the
// member's name beside it), the signed amount, the employee box with its picker button
// SpeedButton2, the remark, their titles and the boxes an entry is read from and shown in.
class PartyEntryDialog : public EntryDialog {
    Q_OBJECT
public:
    // 选择经办人: the employee picker, filling the employee box.
    void openEmployeePicker();

protected:
    // Two texts, the suppliers' side first.
    struct BySide {
        QString suppliers;
        QString members;
    };
    struct Texts {
        BySide form;         // the form's name
        BySide addTitle;     // "新增本店欠款"
        BySide modifyTitle;  // "修改应付款"
        BySide employeeCode; // the employee picker's caller code
    };

    PartyEntryDialog(TDM1& dm, Finance::Side side, const Texts& texts, QWidget* parent);

    bool suppliers() const { return m_side == Finance::Side::Suppliers; }
    const QString& bySide(const BySide& texts) const {
        return suppliers() ? texts.suppliers : texts.members;
    }
    // The bills of this side (AQyffx1 or AQysfx1).
    Dataset& ledger() const;

    QString titleFor(const QString& mode) const override;

    // The employee box, its picker button and the remark box, made in that order.
    void makeEmployeeBoxes(const QString& employeeName, const QString& remarkName);
    // 经办人 (with its picker button) and 备注说明 as the grid's next rows.
    void addEmployeeRows(QGridLayout* grid);
    // Puts the fields over the buttons at a fixed size with the boxes in Enter order. The party
    // box comes first and takes the refusals of ghs or hybm, the employee box those of jsr;
    // the employee box opens its picker while empty.
    void finishFields(QLayout* fields, const QList<QWidget*>& boxes);

    // The date, the party and the member's name of an entry into their boxes.
    template <typename Entry> void showParty(const Entry& e) {
        m_date->setDate(e.rq.isValid() ? e.rq : Clock::today());
        m_party->setText(e.party);
        if (m_partyName)
            m_partyName->setText(e.partyName);
    }
    // The amount, the employee and the remark of an entry into their boxes.
    template <typename Entry> void showRest(const Entry& e) {
        m_amount->setText(e.amount);
        m_employee->setText(e.jsr);
        m_remark->setText(e.bz);
    }
    // Rounds the typed amount as it is stored, then reads the shared boxes into the entry.
    template <typename Entry> void readBoxes(Entry& e) {
        m_amount->setText(roundedAmount());
        e.rq = m_date->date();
        e.party = m_party->text();
        e.partyName = m_partyName ? m_partyName->text() : QString();
        e.amount = m_amount->text();
        e.jsr = m_employee->text();
        e.bz = m_remark->text();
    }

    TDM1& m_dm;
    const Finance::Side m_side;
    QDateEdit* m_date = nullptr;
    QLineEdit* m_party = nullptr;
    QLineEdit* m_partyName = nullptr; // members only
    NumberBox* m_amount = nullptr;
    QLineEdit* m_employee = nullptr;
    QLineEdit* m_remark = nullptr;

private:
    QString roundedAmount() const;

    Texts m_texts;
    QToolButton* m_employeePick = nullptr;
};
