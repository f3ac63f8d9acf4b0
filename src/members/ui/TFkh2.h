#pragma once

#include "data/ui/ChoicePicker.h"

// What the member picker hands its caller: the card number only; the caller looks the member
// up by it.
struct MemberChoice {
    QString bm;
    static MemberChoice from(const Dataset& row, const PickerRoute& route);
    static const PickerDefinition& definition();
};

// 选择会员资料: the modal member picker; blocked cards ("不可用") are drawn in red. Caller codes:
// "tjdui" (TFtjdui1) bm -> Edit1, "tjxs" (TFtjxsd1) bm -> hybm, "tjysfx" (TFtjysfx1) bm -> Edit1.
class TFkh2 : public ChoicePicker<MemberChoice> {
    Q_OBJECT
public:
    using ChoicePicker::ChoicePicker;
};
