/*
 * Runs one lookup statement through a query bound to a read-only read-committed transaction that
 * the reader owns, and turns the result into rows of shown text and key values. SetDatabase must
 * come before Read, which throws when no database is set. The query is closed on every way out of
 * Read, while RunUnitOfWork is given the transaction with KeepOpen.
 */
#include "db/LookupReader.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include <QtCore/QScopeGuard>

TLookupReader::TLookupReader()
    : transaction_(std::make_unique<TIBTransaction>(nullptr, TIBTransactionKind::ReadOnlyReadCommitted)),
      query_(std::make_unique<TIBQuery>()) {
  // Binding the query to the owned transaction once lets every Read reuse both; SetDatabase then
  // points the two at the same database.
  query_->SetTransaction(transaction_.get());
}

TLookupReader::~TLookupReader() = default;

void TLookupReader::SetDatabase(TIBDatabase* database) {
  database_ = database;
  transaction_->SetDatabase(database);
  query_->SetDatabase(database);
}

std::vector<TLookupRow> TLookupReader::Read(const TLookupStatement& statement) {
  std::vector<TLookupRow> rows;
  if (!statement.Runnable) return rows;
  if (!database_) throw EIBError(QStringLiteral("Zoznam nemá databázu."));
  // The guard closes the query whether the work finishes, returns early on a bad value, or throws.
  const auto close = qScopeGuard([this] { query_->Close(); });
  RunUnitOfWork(
      *transaction_,
      [&] {
        query_->SetSQL(statement.Sql);
        query_->SetParamValues(statement.Params);
        try {
          query_->Open();
        } catch (const EIBParamValueError&) {
          return; // a value its column cannot hold names no row
        }
        if (query_->FieldCount() > 0) shownSize_ = query_->Fields().front()->Size();
        for (int row = 0; row < query_->RecordCount(); ++row) {
          TLookupRow values;
          values.Text = query_->ValueAt(row, 0).toString();
          for (size_t i = 0; i < statement.KeySlots.size(); ++i)
            values.Keys[size_t(statement.KeySlots[i])] = query_->ValueAt(row, int(i) + 1);
          rows.push_back(std::move(values));
        }
      },
      nullptr, TWorkEnd::KeepOpen);
  return rows;
}
