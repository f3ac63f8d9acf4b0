#pragma once

#include "data/Dataset.h"
#include "data/ui/DatasetView.h"
#include "data/ui/PickerDialog.h"
#include "data/ui/PickerPanel.h"

class TDM1;

// A master-data picker as data: its dialog (form, caption, the table whose entry dialog 新增
// opens, the empty-list warning, the caller routes, the size), the shared dataset it lists, its
// two search boxes, and its grid's columns and row colours. What it hands a caller is the
// picker's Choice type (ChoicePicker).
//
//   const PickerDefinition& SupplierChoice::definition() {
//       static const PickerDefinition d = {.dialog = {...}, .dataset = &TDM1::AQghs1,
//                                          .search = {...}};
//       return d;
//   }
struct PickerDefinition {
    PickerDialog::Setup dialog;
    Dataset* TDM1::*dataset = nullptr;
    PickerPanel::Search search;
    // Empty: the dataset's own columns.
    QList<GridColumn> columns = {};
    // The picker grid's own colours (none when empty); the shared dataset is left as it is, so
    // the next window on it is not coloured by the picker.
    Dataset::RowStyle rowStyle = {};
};
