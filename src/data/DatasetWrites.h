#pragma once

#include "data/Dataset.h"

// Runs the writes of one row of a dataset (edit or append, set fields, post); a failure leaves
// the dataset browsing, not half edited, and throws on to the command's transaction.
//
//   writing(ds, [&] { ds.edit(); ds.setText("shbj", "未审核"); ds.post(); });
template <typename F> void writing(Dataset& ds, F&& steps) {
    try {
        steps();
    } catch (...) {
        ds.cancel();
        throw;
    }
}

// The usual shapes of that: a new row, or a change of the current row; `fields` sets the fields.
//
//   editRow(ds, [&] { ds.setText("shbj", "未审核"); });
template <typename F> void appendRow(Dataset& ds, F&& fields) {
    writing(ds, [&] {
        ds.append();
        fields();
        ds.post();
    });
}

template <typename F> void editRow(Dataset& ds, F&& fields) {
    writing(ds, [&] {
        ds.edit();
        fields();
        ds.post();
    });
}
