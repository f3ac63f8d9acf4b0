#pragma once

#include "print/PrintForms.h"
#include "sales/Receipt.h"

#include <QString>

#include <functional>
#include <optional>

class ReportDocument;
struct ShopInfo;

// The sales print forms as reports of the report engine: the ordinary sales document on 241 mm
// continuous paper (TFdyxsd1) and the two 57 mm tickets (TFdyxsd2 with a right margin of 5 mm and
// a top margin of 4 mm, TFdyxsd3 without margins), filled from a Receipt.
namespace SalesForms {

enum class Form { Document, Ticket1, Ticket2 };

// The form's name ("TFdyxsd1", "TFdyxsd2", "TFdyxsd3").
QString name(Form form);

// The receipt with the shop's heading and footers.
Receipt withShop(Receipt receipt, const ShopInfo& shop);

// The filled report, paged on the form's paper; ready for the preview or the printer.
Report report(Form form, const Receipt& receipt);

// Prints the receipt in the shop's print mode, straight to the printer, before the sale is
// committed: "并口小票" writes the text ticket to `device`, "USB口小票1"/"USB口小票2" the tickets
// and "普通单据" the document through the report engine; any other mode prints nothing. Nothing
// on success (or when nothing was to be printed), else why it failed.
std::optional<QString> printReceipt(const QString& mode, const QString& device,
                                    const Receipt& receipt);

// Prints a finished report document on the default printer without a dialog (the default).
// Tests and benchmarks replace it, to print into a PDF file for instance; an empty function
// restores the default. Returns nothing on success, else why.
using ReportPrinter = std::function<std::optional<QString>(ReportDocument&)>;
void setReportPrinter(ReportPrinter printer);

} // namespace SalesForms
