#pragma once

#include "data/ui/PickerDialog.h"

#include <functional>

// A picker whose caller may take the chosen row as a typed value instead of in its boxes.
// `Choice` reads itself from the picker's current row:
//
//   static Choice from(const Dataset& row, const PickerRoute& route);
//
// Given a `Deliver` callback, the picker hands it that value; without one, the row's fields go
// into the caller's boxes named by the caller code's route.
template <typename Choice> class ChoicePicker : public PickerDialog {
public:
    using Deliver = std::function<void(const Choice&)>;

    ChoicePicker(TDM1& dm, const Setup& setup, PickerPanel* panel, const QString& xzbj,
                 QWidget* caller, Deliver deliver)
        : PickerDialog(dm, setup, panel, xzbj, caller), m_deliver(std::move(deliver)) {}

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
