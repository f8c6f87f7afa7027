// Quantities summed as they are in statements, each on a line the check must
// name (marked "found"), beside sums it must leave alone.
#include <QtCore/QString>

QString StockBalance() { return QStringLiteral("select sum(a.mnozstvo) as zostatok from e_ceniny a"); } // found

QString Weights() { return QStringLiteral("select SUM( a.VAHA ) from e_ulovky a"); } // found

QString Hours() {
  return QStringLiteral("select sum(hodiny) " // found
                        "from e_brigady");
}

QString Returned() { return QStringLiteral("select sum(mnozstvo_vratene) from e_predmety"); } // found

// Left alone: sums of amounts and counts, a quantity summed in thousandths,
// and a sum named only in a comment: sum(a.mnozstvo).
QString Amounts() { return QStringLiteral("select sum(a.spolu), sum(a.pocet) from e_ulovky a"); }

QString Exact() { return QStringLiteral("select sum(cast(a.mnozstvo as numeric(18,3))) from e_ceniny a"); }

QString Column() { return QStringLiteral("a.mnozstvo_spolu, sum(a.mnozstvo * a.cena)"); }
