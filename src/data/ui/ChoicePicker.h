#pragma once

#include "data/ui/PickerDefinition.h"

#include <functional>

// A picker whose caller may take the chosen row as a typed value instead of in its boxes.
// `Choice` reads itself from the picker's current row:
//
//   static Choice from(const Dataset& row, const PickerRoute& route);
//
// and, for a picker made from a definition alone, says what the picker is:
//
//   static const PickerDefinition& definition();
//
// Given a `Deliver` callback, the picker hands it that value; without one, the row's fields go
// into the caller's boxes named by the caller code's route. A picker of that kind is no more
// than its name:
//
//   class TFghs2 : public ChoicePicker<SupplierChoice> {
//       Q_OBJECT
//   public:
//       using ChoicePicker::ChoicePicker;
//   };
template <typename Choice> class ChoicePicker : public PickerDialog {
public:
    using Deliver = std::function<void(const Choice&)>;

    ChoicePicker(TDM1& dm, const Setup& setup, PickerPanel* panel, const QString& xzbj,
                 QWidget* caller, Deliver deliver)
        : PickerDialog(dm, setup, panel, xzbj, caller), m_deliver(std::move(deliver)) {}

    // Made from Choice::definition(). Without `deliver` the choice goes into the caller's boxes
    // named by the caller code.
    ChoicePicker(TDM1& dm, const QString& xzbj, QWidget* caller, Deliver deliver = {})
        : PickerDialog(dm, Choice::definition(), xzbj, caller), m_deliver(std::move(deliver)) {}

    static const PickerRoutes& callerRoutes() { return Choice::definition().dialog.routes; }

protected:
    void deliver(const PickerRoute& route) override {
        if (m_deliver)
            m_deliver(Choice::from(dataset(), route));
        else
            fillBoxes(caller(), route, dataset());
    }

private:
    Deliver m_deliver;
};
