#pragma once

#include "finance/Ledger.h"
#include "lists/ui/ListDefinition.h"

class TDM1;

// The definitions of the finance list windows: the payables and receivables ledgers
// (TFyffx1, TFysfx1), the payments and receipts (TFfkfx1, TFskfx1) and the other income and
// expense (TFszfx1).
namespace FinanceLists {

ListDefinition ledger(TDM1& dm, Finance::Side side);
ListDefinition settlements(TDM1& dm, Finance::Side side);
ListDefinition otherIncome(TDM1& dm);

} // namespace FinanceLists
