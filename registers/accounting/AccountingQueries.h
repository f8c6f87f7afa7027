#pragma once
#include "registers/common/ListFilter.h"
#include "registers/common/ListStatement.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

// The statements of the accounting registers' lists and dialogs. The
// selects fill a list's query (its where clause and parameters included);
// each list's statement (…List) adds on the select's aliases the list's
// year, marked keys and the order of the column sorted by, a list's filter
// a typed value its Filter… function turns into conditions on the same
// aliases. The dialogs' statements are texts with named values, run by the
// dialog in its unit of work.

// True for the invoice registers whose partner is the customer (issued
// documents, types 11-19 and 41-49); otherwise it is the supplier.
bool InvoicePartnerIsCustomer(int typOd);

// Partners: JEDIN, NAZOV, ULICA, MESTO, ICO.
void SelectPartners(TListQuery& q);
// Document kinds: JEDIN, SKRATKA, NAZOV and TYP (the type's text).
void SelectDocumentKinds(TListQuery& q);
// The movements of the cash book (`typ` 1) or bank book (2) of year `rok`:
// JEDIN, DRUH_DOKLADU, P1, P2, DATUM, POPIS, PARTNER, PRIJEM, VYDAJ.
void SelectMovements(TListQuery& q, int rok, int typ);
// The cash and bank book's filter; the counterparty is a member, a partner
// or by display name one who is neither.
struct TMovementFilter {
  TDateRange Date;
  std::optional<QString> Kind; // the document kind's abbreviation
  TNumberRange Number;
  std::optional<int> Direction;
  QString Description; // a part of the description, any letter case
  std::optional<int> Member, Partner;
  std::optional<QString> Other;
};
void FilterMovements(TListQuery& q, const TMovementFilter& filter);
// The open items of year `rok` (SP_SALDOKONTO with its type and payment
// filters, 0 for all).
void SelectLedger(TListQuery& q, int rok, int typ, int uhrady);
// The documents of year `rok` and types `typOd`..`typDo`: PARTNER (name and
// town of the register's partner side, from the parts present), ICO,
// DRUH_DOKLADU, P1, DATUM, DATUM_SPLATNOSTI, VARIABILNY_SYMBOL, SPOLU,
// UHRADENE, JEDIN.
void SelectInvoices(TListQuery& q, int rok, int typOd, int typDo);
// An invoice's items (:JEDIN the invoice), the computed ZAKLAD and DPH first.
QStringList InvoiceItemsSql();

// The lists' statements over the selects above.
TListStatement PartnersList();
TListStatement DocumentKindsList(); // per year
TListStatement MovementsList(int rok, int typ);
// The ledger's type and paid-state choices as the list refreshes (0 for all).
struct TLedgerChoice {
  int Typ = 0, Uhrady = 0;
};
TListStatement LedgerList(int rok, std::function<TLedgerChoice()> choice);
TListStatement InvoicesList(int rok, int typOd, int typDo);
// An invoice's items, as its dialog's child grid shows them.
TListStatement InvoiceItemsList();

// A new movement's number in its year and kind (:ROK, :DD): a bank
// movement continues the latest statement, a cash receipt takes the next.
QString NextMovementNumberSql(bool bank);
// The next item of number :P1 in the year and kind.
QString NextMovementItemSql();
// An invoice's TYP (:JEDIN).
QString InvoiceTypeSql();
// An invoice's open item in the ledger of :ROK (:JEDIN): DOKLAD (kind,
// number, year and partner), UHRADA (receivable less liability, without
// what the stored movement :POHYB pays of it: positive is to come in,
// negative to go out), PARTNER_JEDIN, TYP.
QString LedgerItemSql();
// An invoice's partner block (:JEDIN): NAZOV, ULICA, MESTO, PSC, ICO, DIC,
// IC_DPH and JEDIN of the supplier (received invoices and credit notes,
// types 21-23) or else of the customer.
QString InvoicePartnerSql(int typ);
// A new invoice's number in its year and kind (:ROK, :DD).
QString NextInvoiceNumberSql();
// A partner's identity and account (:JEDIN): the identity columns and UCET_SS.
QString PartnerIdentitySql();
