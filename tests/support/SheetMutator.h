#pragma once

#include <QByteArray>
#include <QString>

#include <random>

// Damages spreadsheet files the way a bad disk, a bad transfer or a hostile sender would, for the
// readers' mutation tests and fuzz target.
namespace SheetMutator {

// One mutation of a file. Raw bytes are changed anywhere; for an .xlsx file, more often the XML
// of one part is changed and the archive packed again, so the damage passes the checksums and
// reaches the XML reader. `scratch` is a folder for the repacking.
QByteArray mutate(const QByteArray& file, std::mt19937& rng, const QString& scratch);

// True when a part the .xlsx reader relies on (workbook, its relationships, styles, shared
// strings, the first sheet) cannot be read whole or is not well-formed XML: a reader that
// imports such a file has imported something it did not fully read.
bool xlsxPartDamaged(const QString& path);

} // namespace SheetMutator
