#include "util/MoneyArithmetic.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

// Lines and their VAT as a person computes them on paper: the exact product,
// then to the cent with halves going up (away from zero for a return).
TEST(MoneyArithmeticTest, LinesAndVatAreRoundedOnceToTheCent) {
  struct Case {
    double price, quantity;
    int rate;
    qint64 base, vat;
  };
  for (const Case& c : {Case{33.33, 1.5, 20, 5000, 1000},    // 49,995 and 9,999
                        Case{0.1, 3, 20, 30, 6},             // never 0,30000000000000004
                        Case{3.10, 200, 20, 62000, 12400},   // 200 kg at 3,10
                        Case{41.90, 2.5, 20, 10475, 2095},   // 2,5 q at 41,90: 20,95, not 2,5 x 8,40
                        Case{33.33, 3, 20, 9999, 2000},      // 19,998
                        Case{0.01, 1, 20, 1, 0},             // 0,002
                        Case{0.03, 1, 20, 3, 1},             // 0,006
                        Case{33.33, -1.5, 20, -5000, -1000}, // a return mirrors the sale
                        Case{1234.56, 1, 10, 123456, 12346}, // 123,456
                        Case{25.5, 0.001, 20, 3, 1}}) {      // 0,0255 and 0,006
    SCOPED_TRACE(testing::Message() << c.price << " x " << c.quantity << " at " << c.rate);
    const qint64 base = LineCents(ToCents(c.price), ToThousandths(c.quantity));
    EXPECT_EQ(base, c.base);
    EXPECT_EQ(VatCents(base, c.rate), c.vat);
  }
  EXPECT_EQ(FromCents(ToCents(1234.56)), 1234.56);
  EXPECT_EQ(ToCents(0.1 + 0.2), 30);
  EXPECT_EQ(FromThousandths(ToThousandths(0.1 + 0.2)), 0.3);
  EXPECT_EQ(FromThousandths(ToThousandths(7.35) + ToThousandths(3.35)), 10.7);
}

// A total typed with VAT splits into a base to the cent and the VAT that is
// left, so that base and VAT always add up to the total typed.
TEST(MoneyArithmeticTest, TheVatInATotalLeavesABaseThatAddsUpToIt) {
  struct Case {
    qint64 total;
    int rate;
    qint64 vat;
  };
  for (const Case& c : {Case{2000, 20, 333},     // base 16,67 (16,666...)
                        Case{1000, 20, 167},     // base 8,33
                        Case{148147, 20, 24691}, // base 1 234,56, as its VAT at 20 % gives back
                        Case{4845, 0, 0},        // no rate, no VAT
                        Case{-2000, 20, -333},   // a return mirrors the sale
                        Case{1, 20, 0},          // 0,0083: the cent is base
                        Case{105, 5, 5}}) {      // exactly 1,00 and 0,05
    SCOPED_TRACE(testing::Message() << c.total << " at " << c.rate);
    EXPECT_EQ(VatInTotalCents(c.total, c.rate), c.vat);
  }
}

// Figures of other decimals, multiplied and added exactly and rounded once:
// the products whose exact value ends in half a cent on either side of
// their binary form (7,35 x 5,50 is 40.4249999... in binary, 3,35 x 5,50
// 18.4250000...1), a price of three decimals, and a car's costs, whose
// rounding of the fuel and of the rate per km apart would differ by a cent.
TEST(MoneyArithmeticTest, ExactFiguresAreRoundedOnceToTheCent) {
  const auto product = [](double a, int aDecimals, double b, int bDecimals) {
    return (TExactFigure(a, aDecimals) * TExactFigure(b, bDecimals)).Cents();
  };
  struct Case {
    double a;
    int aDecimals;
    double b;
    int bDecimals;
    qint64 cents;
  };
  for (const Case& c :
       {Case{7.35, 2, 5.5, 2, 4043}, Case{3.35, 2, 5.5, 2, 1843}, Case{2.5, 2, 3.33, 2, 833}, Case{1.005, 3, 1, 2, 101},
        Case{0.015, 3, 3, 2, 5}, Case{-7.35, 2, 5.5, 2, -4043}, Case{5.5, 2, -7.35, 2, -4043},
        Case{1.005, 3, -1, 0, -101}, Case{0.004, 3, 1, 2, 0}, Case{12.5, 2, 4, 2, 5000}, Case{0, 3, 7.35, 2, 0}}) {
    SCOPED_TRACE(testing::Message() << c.a << " x " << c.b);
    EXPECT_EQ(product(c.a, c.aDecimals, c.b, c.bDecimals), c.cents);
  }
  // Whole and one-decimal figures come to whole cents.
  EXPECT_EQ(TExactFigure(7, 0).Cents(), 700);
  EXPECT_EQ(TExactFigure(-0.5, 1).Cents(), -50);
  // 1,3 km at 1,5 l per 100 km and 1,00 per litre plus 0,05 per km:
  // 0,0195 + 0,065 = 0,0845, so 0,08; rounded apart 0,02 + 0,07 = 0,09.
  const auto carCost = [](double consumption, double km, int kmDecimals, double fuelPrice, double perKm) {
    const TExactFigure distance(km, kmDecimals);
    return (TExactFigure(consumption, 2) * distance * TExactFigure(0.01, 2) * TExactFigure(fuelPrice, 2) +
            TExactFigure(perKm, 2) * distance)
        .Cents();
  };
  EXPECT_EQ(carCost(1.5, 1.3, 2, 1, 0.05), 8);
  EXPECT_EQ(carCost(7.5, 120, 0, 40, 2), 60000);
  // An amount beyond the range of cents is the farthest of its sign.
  EXPECT_EQ((TExactFigure(1e12, 2) * TExactFigure(1e12, 2)).Cents(), std::numeric_limits<qint64>::max());
  EXPECT_EQ((TExactFigure(-1e12, 2) * TExactFigure(1e12, 2)).Cents(), std::numeric_limits<qint64>::min());
}

} // namespace
