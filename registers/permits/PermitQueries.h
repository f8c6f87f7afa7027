#pragma once
#include "registers/common/ListFilter.h"
#include "registers/common/ListStatement.h"
#include <QtCore/QStringList>
#include <optional>

class TIBQuery;

// The statements of the permit registers' lists and dialogs, beside their
// forms. The selects fill a list's query (its where clause and parameters
// included); each list's statement (…List) adds on the select's aliases the
// list's year, marked keys and the order of the column sorted by, each
// list's filter a typed value its Filter… function turns into conditions on
// its aliases. The dialogs' and
// their grids' statements are texts with named values, run by the dialog in
// its unit of work; the rest run in the caller's query and transaction.

// The value of a stock movement's price or levy (`amount`) times its
// quantity (`quantity`), and of a stocking purchase's price times a quantity
// bought or released, each to the cent as its dialog shows it.
QString StockMovementValueSql(const QString& amount, const QString& quantity);
QString StockingValueSql(const QString& price, const QString& quantity);

// Price items: JEDIN, NAZOV, CENA, ODVOD_JUX.
void SelectPriceItems(TListQuery& q);
// Fish species: JEDIN, NAZOV, TYP (the kind's text), CENA, SKRATKA.
void SelectFishSpecies(TListQuery& q);
// Feeds: JEDIN, NAZOV.
void SelectFeeds(TListQuery& q);
// Fishing grounds: JEDIN, CISLO, NAZOV_UPLNY, TYP_VODY and TYP_REVIRA (texts),
// the price of each of the ground's `priceColumns` (price item keys) under
// that column's name, and C_ZO.
void SelectGrounds(TListQuery& q, const QStringList& priceColumns);
struct TGroundFilter {
  std::optional<int> Organization, WaterType, GroundType;
};
void FilterGrounds(TListQuery& q, const TGroundFilter& filter);
// Local organisations: JEDIN, CISLO, NAZOV.
void SelectOrganizations(TListQuery& q);
// Payment sources: JEDIN, DO_VYKAZU_RADY (the text of the flag), NAZOV.
void SelectPaymentSources(TListQuery& q);
// Stock movements: CENA and ODVOD_JUX times the quantity, PARTNER, JEDIN,
// CISLO, DATUM, MNOZSTVO and NAZOV (the price item).
void SelectStockMovements(TListQuery& q);
struct TStockMovementFilter {
  TDateRange Date;
  TNumberRange Number;
  std::optional<int> Direction;
  std::optional<QString> Counterparty; // the display name
  std::optional<int> PriceItem;
};
void FilterStockMovements(TListQuery& q, const TStockMovementFilter& filter);
// Feedings: JEDIN, DATUM, NAZOV_UPLNY (the ground), NAZOV (the feed), JC,
// MNOZSTVO, MJ, SPOLU.
void SelectFeedings(TListQuery& q);
// The base permit payments of year `rok`: JEDIN, CISLO, DATUM, CLEN, SPOLU.
void SelectBasePayments(TListQuery& q, int rok);
struct TBasePaymentFilter {
  TDateRange Date;
  TNumberRange Number;
  std::optional<int> Member;
};
void FilterBasePayments(TListQuery& q, const TBasePaymentFilter& filter);
// The guest permit payments of year `rok` and permit `kind` with their item:
// JEDIN, DATUM, SPOLU, NAZOV_UPLNY, ZO, REVIR, PLATNOST_POVOLENKY (text),
// DOPLNKOVY_UDAJ.
void SelectGuestPayments(TListQuery& q, int rok, int kind);
// Trophy catches: JEDIN, DATUM, VIMEK (the angler), REVIR, RYBA, DLZKA, VAHA.
void SelectTrophyCatches(TListQuery& q);
// Stocking purchases: JEDIN, DATUM, VELKOST, MNOZSTVO, MJ, ZOSTAVA_ZARYBNIT,
// NAZOV (the species) and C_REVIRY_JUX (the own breeding ground of a take).
void SelectStockingPurchases(TListQuery& q);
// The permits to be returned (items of payment type 0): JEDIN,
// POVOLENKA_VRATENA_DNA, DOPLNKOVY_UDAJ, NAZOV_UPLNY (the holder), REVIR and
// POZNAMKA (the payment's note).
void SelectPermitsToReturn(TListQuery& q);
// The holder: a member, or by display name one who is none.
struct TPermitReturnFilter {
  std::optional<int> Member;
  std::optional<QString> Holder;
};
void FilterPermitsToReturn(TListQuery& q, const TPermitReturnFilter& filter);
// The stock of each price item from its movements: ZOSTATOK, NAZOV, JEDIN,
// CENA and ODVOD_JUX (the values of the stock); the list groups it by
// StockBalanceGrouping() and its rows are keyed by the price item.
void SelectStockBalances(TListQuery& q);
QString StockBalanceGrouping();
// The balances sum the movements of these dates.
void FilterStockBalances(TListQuery& q, const TDateRange& dates);

// A payment's items (:JEDIN the payment): JEDIN, NAZOV (the price item),
// CENA, DOPLNKOVY_UDAJ.
QStringList PaymentItemsSql();
// An item's catches (:JEDIN the item): JEDIN, DATUM, REVIR, RYBA, CENA_MJ,
// POCET, VAHA, SPOLU.
QStringList ItemCatchesSql();
// A purchase's releases into grounds (:JEDIN the purchase), valued at the
// price :CENA: SPOLU, JEDIN, DATUM, MNOZSTVO, NAZOV_UPLNY (the ground).
QStringList StockingReleasesSql();

// The lists' statements over the selects above.
TListStatement PriceItemsList(); // per year
TListStatement FishSpeciesList();
TListStatement FeedsList();                                  // per year
TListStatement GroundsList(const QStringList& priceColumns); // per year
TListStatement OrganizationsList();
TListStatement PaymentSourcesList();
TListStatement StockMovementsList(); // per year
TListStatement FeedingsList();       // per year
TListStatement BasePaymentsList(int rok);
TListStatement GuestPaymentsList(int rok, int kind);
TListStatement TrophyCatchesList();     // per year
TListStatement StockingPurchasesList(); // per year
TListStatement PermitsToReturnList();   // per year
TListStatement StockBalancesList();     // per year
// The child grids: a payment's items, an item's catches, a purchase's releases.
TListStatement PaymentItemsList();
TListStatement ItemCatchesList();
TListStatement StockingReleasesList();

// A guest payment with its one item and the item's cash row (:JEDIN the
// payment); the member C_CLENOV too when `withMember`.
QString GuestPaymentLoadSql(bool withMember);
// A payment item with the document kind of its cash row (:JEDIN the item).
QString PaymentItemLoadSql();
// A permit to return: the item's return date and extra text, its payment's
// date, holder and note, its ground (REVIR, REVIR_JEDIN) and organisation
// C_ZO by name (:JEDIN the item).
QString PermitReturnLoadSql();
// The payment E_POVOLENKY of item :JEDIN.
QString ItemPaymentSql();
// A new stock movement's number in year :ROK: the year's highest plus 1.
QString NextStockMovementNumberSql();

// The number CISLO of payment `payment`.
int PaymentNumber(TIBQuery& q, int payment);
// The permits to be returned in year `rok`, and how many of them came back.
struct TReturnCounts {
  qint64 All = 0, Returned = 0;
};
TReturnCounts CountPermitReturns(TIBQuery& q, int rok);
