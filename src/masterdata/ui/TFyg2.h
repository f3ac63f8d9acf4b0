#pragma once

#include "data/ui/ChoicePicker.h"

// What the employee picker hands its caller: the employee's name.
struct EmployeeChoice {
    QString xm;
    static EmployeeChoice from(const Dataset& row, const PickerRoute& route);
    static const PickerDefinition& definition();
};

// 选择员工资料: the modal employee picker. Every caller takes xm, each into its own box:
// "tjdui" Edit3, "tjcg" Edit2, "tjxs" jsr, "tjrk" Edit2, "tjck" Edit2, "tjyffx" Edit3,
// "tjysfx" Edit3, "tjfkfx" Edit5, "tjskfx" Edit5, "tjszfx" Edit1.
class TFyg2 : public ChoicePicker<EmployeeChoice> {
    Q_OBJECT
public:
    using ChoicePicker::ChoicePicker;
};
