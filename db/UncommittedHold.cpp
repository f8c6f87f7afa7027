#include "db/UncommittedHold.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"

TUncommittedHold::TUncommittedHold(TIBDatabase& database, const std::function<void(TIBQuery&)>& work)
    : transaction_(std::make_unique<TIBTransaction>(&database, TIBTransactionKind::ReadCommitted)) {
  transaction_->StartTransaction();
  TIBQuery query;
  query.SetDatabase(&database);
  query.SetTransaction(transaction_.get());
  work(query); // a throw rolls the transaction back as it goes
  query.Close();
}

TUncommittedHold::~TUncommittedHold() = default; // the transaction rolls back as it goes
