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
