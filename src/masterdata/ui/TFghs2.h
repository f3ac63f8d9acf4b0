#pragma once

#include "data/ui/ChoicePicker.h"

// What the supplier picker hands its caller: the supplier's name.
struct SupplierChoice {
    QString mc;
    static SupplierChoice from(const Dataset& row, const PickerRoute& route);
    static const PickerDefinition& definition();
};

// 选择厂商资料: the modal supplier picker. Caller codes: "tjcg" (TFtjcg1) and "tjyffx"
// (TFtjyffx1), both mc -> Edit1.
class TFghs2 : public ChoicePicker<SupplierChoice> {
    Q_OBJECT
public:
    using ChoicePicker::ChoicePicker;
};
