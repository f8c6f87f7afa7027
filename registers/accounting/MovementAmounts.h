#pragma once
#include <QtCore/QtGlobal>

// The amounts of a cash or bank movement while the user types them, and the
// one rule that keeps them adding up in any order of typing:
// - of base and total, the one typed last leads and stays as typed; amounts
//   the dialog puts in (a loaded row, an invoice's open amount) lead by their
//   total, the money that moved;
// - typing the lead or the rate computes the VAT from the lead at the rate
//   (the base's VAT, or the VAT the total holds; none without a rate); a VAT
//   typed by hand stands until one of them is typed again;
// - the other of base and total follows: total = base + VAT, base = total - VAT.
// So whatever was typed last is never replaced by a sum of what was typed
// before it. Amounts in whole cents.

// The movement dialog's fields that the rule reads.
enum class TAmountEntry { Base, Rate, Vat, Total };

struct TMovementAmounts {
  qint64 Base = 0, Vat = 0, Total = 0;
  int Rate = 0; // per cent; 0 for no VAT
  // Base or Total: the amount that leads.
  TAmountEntry Lead = TAmountEntry::Base;
};

// The amounts after the user typed into `typed`, whose new value `amounts` holds.
TMovementAmounts AfterTyping(TMovementAmounts amounts, TAmountEntry typed);
