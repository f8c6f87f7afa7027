#pragma once
// The orders in which a user types the amounts of a cash or bank movement
// (base, rate, VAT and total), each with the amounts the dialog then shows;
// the dialog's test and the receipt's print test type them all.
#include "controls/IBCurrencyEdit.h"
#include "registers/accounting/fEPokladnaPridaj.h"
#include "tests/registers/common/RegisterTestSupport.h"
#include "util/MoneyArithmetic.h"
#include <vector>

struct TTypedAmount {
  enum TField { Base, Rate, Vat, Total } field;
  const char* text;
};

struct TAmountTypingOrder {
  std::vector<TTypedAmount> typed;
  const char* shown; // base/VAT/total as the dialog shows them; no VAT without a rate
};

// Every order of the four fields that the dialog lets a user type (the VAT
// is locked until a rate is typed), with base 100, rate 20, VAT 7 and total
// 50, then the sequences that once replaced a typed amount, and a few edges.
inline const std::vector<TAmountTypingOrder>& AmountTypingOrders() {
  using T = TTypedAmount;
  static const std::vector<TAmountTypingOrder> orders = {
      {{{T::Base, "100"}, {T::Rate, "20"}, {T::Vat, "7"}, {T::Total, "50"}}, "41,67/8,33/50,00"},
      {{{T::Base, "100"}, {T::Rate, "20"}, {T::Total, "50"}, {T::Vat, "7"}}, "43,00/7,00/50,00"},
      {{{T::Base, "100"}, {T::Total, "50"}, {T::Rate, "20"}, {T::Vat, "7"}}, "43,00/7,00/50,00"},
      {{{T::Total, "50"}, {T::Base, "100"}, {T::Rate, "20"}, {T::Vat, "7"}}, "100,00/7,00/107,00"},
      {{{T::Total, "50"}, {T::Rate, "20"}, {T::Base, "100"}, {T::Vat, "7"}}, "100,00/7,00/107,00"},
      {{{T::Total, "50"}, {T::Rate, "20"}, {T::Vat, "7"}, {T::Base, "100"}}, "100,00/20,00/120,00"},
      {{{T::Rate, "20"}, {T::Base, "100"}, {T::Vat, "7"}, {T::Total, "50"}}, "41,67/8,33/50,00"},
      {{{T::Rate, "20"}, {T::Base, "100"}, {T::Total, "50"}, {T::Vat, "7"}}, "43,00/7,00/50,00"},
      {{{T::Rate, "20"}, {T::Vat, "7"}, {T::Base, "100"}, {T::Total, "50"}}, "41,67/8,33/50,00"},
      {{{T::Rate, "20"}, {T::Vat, "7"}, {T::Total, "50"}, {T::Base, "100"}}, "100,00/20,00/120,00"},
      {{{T::Rate, "20"}, {T::Total, "50"}, {T::Base, "100"}, {T::Vat, "7"}}, "100,00/7,00/107,00"},
      {{{T::Rate, "20"}, {T::Total, "50"}, {T::Vat, "7"}, {T::Base, "100"}}, "100,00/20,00/120,00"},
      // A sum received, then its rate: the sum stays, the VAT is what it holds.
      {{{T::Total, "20"}, {T::Rate, "20"}}, "16,67/3,33/20,00"},
      {{{T::Total, "10"}, {T::Rate, "10"}}, "9,09/0,91/10,00"},
      // A VAT typed after the total: the base gives way, not the total.
      {{{T::Rate, "20"}, {T::Total, "26,52"}, {T::Vat, "4"}}, "22,52/4,00/26,52"},
      {{{T::Rate, "20"}, {T::Vat, "7"}}, "/7,00/7,00"}, // no base typed: the total follows
      // The base and the rate in either order, and the rate changed after both.
      {{{T::Base, "104,75"}, {T::Rate, "20"}}, "104,75/20,95/125,70"},
      {{{T::Rate, "20"}, {T::Base, "1234,56"}}, "1234,56/246,91/1481,47"},
      {{{T::Rate, "10"}, {T::Base, "0,03"}, {T::Rate, "20"}}, "0,03/0,01/0,04"},
      // The rate taken back: no VAT, the amount typed last stays.
      {{{T::Total, "50"}, {T::Rate, "20"}, {T::Rate, "0"}}, "50,00//50,00"},
      {{{T::Base, "50"}, {T::Rate, "20"}, {T::Rate, "0"}}, "50,00//50,00"},
      // A refund typed as a negative total.
      {{{T::Total, "-12"}, {T::Rate, "20"}}, "-10,00/-2,00/-12,00"},
  };
  return orders;
}

// "Total_Rate_Vat": the fields in the order typed.
inline std::string TypingOrderName(const TAmountTypingOrder& order) {
  static const char* const names[] = {"Base", "Rate", "Vat", "Total"};
  std::string name;
  for (const TTypedAmount& typed : order.typed)
    name += (name.empty() ? "" : "_") + std::string(names[typed.field]);
  return name;
}

// Types each amount over what its edit holds and leaves it with Tab, in order.
inline void TypeAmounts(TfrmEPokladnaPridaj& d, const TAmountTypingOrder& order) {
  for (const TTypedAmount& typed : order.typed) {
    TIBCurrencyEdit* const edits[] = {d.eDBZaklad, d.eDBSadzbaDPH, d.eDBDPH, d.eDBSpolu};
    TypeInto(edits[typed.field], QString::fromLatin1(typed.text));
  }
}

// Base, VAT and total as the dialog shows them, joined by "/".
inline QString ShownAmounts(const TfrmEPokladnaPridaj& d) {
  return d.eDBZaklad->text() + QLatin1Char('/') + d.eDBDPH->text() + QLatin1Char('/') + d.eDBSpolu->text();
}

// "41,67/8,33/50,00" as "4167/833/5000"; an amount not shown is 0.
inline QString ShownInCents(const QString& shown) {
  QStringList cents;
  for (QString amount : shown.split(QLatin1Char('/')))
    cents << QString::number(ToCents(amount.replace(QLatin1Char(','), QLatin1Char('.')).toDouble()));
  return cents.join(QLatin1Char('/'));
}

inline void PrintTo(const TAmountTypingOrder& order, std::ostream* os) {
  *os << TypingOrderName(order) << " shows " << order.shown;
}
