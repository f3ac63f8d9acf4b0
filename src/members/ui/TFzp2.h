#pragma once

#include "core/Money.h"
#include "data/ui/ChoicePicker.h"

// What the gift picker hands its caller: code, name, unit and the points one unit costs.
struct GiftChoice {
    QString txm;
    QString ppgg;
    QString dw;
    Money jfjs;
    static GiftChoice from(const Dataset& row, const PickerRoute& route);
    static const PickerDefinition& definition();
};

// 选择赠品资料: the modal gift picker. Caller code "tjdui" (TFtjdui1): txm, ppgg, dw, jfjs ->
// Edit4..Edit7; closing sets the caller's lookup switch "SAO" back to "sao".
class TFzp2 : public ChoicePicker<GiftChoice> {
    Q_OBJECT
public:
    using ChoicePicker::ChoicePicker;
};
