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
// An entry dialog that does both writes as its mode says (writeRow).
//
//   editRow(ds, [&] { ds.setText("shbj", "未审核"); });
enum class RowWrite { Append, Edit };

template <typename F> void writeRow(Dataset& ds, RowWrite how, F&& fields) {
    writing(ds, [&] {
        if (how == RowWrite::Append)
            ds.append();
        else
            ds.edit();
        fields();
        ds.post();
    });
}

template <typename F> void appendRow(Dataset& ds, F&& fields) {
    writeRow(ds, RowWrite::Append, fields);
}

template <typename F> void editRow(Dataset& ds, F&& fields) {
    writeRow(ds, RowWrite::Edit, fields);
}

// A new row from a dialog that may be used before its list ever queried: the dataset opens
// first, on its own query or on `query`, so the row lands in what the list then shows.
template <typename F> void appendRowOpening(Dataset& ds, F&& fields) {
    if (!ds.isOpen())
        ds.open();
    appendRow(ds, fields);
}

template <typename F> void appendRowOpening(Dataset& ds, const SqlText& query, F&& fields) {
    if (!ds.isOpen())
        ds.open(query);
    appendRow(ds, fields);
}
