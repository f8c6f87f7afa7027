/*
 * Applies the typing rule of MovementAmounts.h to one TMovementAmounts value and returns the
 * adjusted copy.
 */
#include "registers/accounting/MovementAmounts.h"
#include "util/MoneyArithmetic.h"

namespace {
qint64 VatOfLead(const TMovementAmounts& a) {
  // Without a rate there is no VAT, so the amount that does not lead equals the lead.
  if (a.Rate == 0) return 0;
  return a.Lead == TAmountEntry::Base ? VatCents(a.Base, a.Rate) : VatInTotalCents(a.Total, a.Rate);
}
} // namespace

TMovementAmounts AfterTyping(TMovementAmounts amounts, TAmountEntry typed) {
  if (typed == TAmountEntry::Base || typed == TAmountEntry::Total) amounts.Lead = typed;
  if (typed != TAmountEntry::Vat) amounts.Vat = VatOfLead(amounts);
  if (amounts.Lead == TAmountEntry::Base)
    amounts.Total = amounts.Base + amounts.Vat;
  else
    amounts.Base = amounts.Total - amounts.Vat;
  return amounts;
}
