#include "db/UncommittedHold.h"
#include "db/DatabaseErrorCause.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"

TUncommittedHold::TUncommittedHold(TIBDatabase& database, std::function<void(TIBQuery&)> work)
    : TConnectionHolding(database), work_(std::move(work)) {
  Take();
}

TUncommittedHold::~TUncommittedHold() = default; // the transaction rolls back as it goes

void TUncommittedHold::Take() {
  auto transaction = std::make_unique<TIBTransaction>(&Database(), TIBTransactionKind::ReadCommitted);
  transaction->StartTransaction();
  TIBQuery query;
  query.SetDatabase(&Database());
  query.SetTransaction(transaction.get());
  work_(query); // a throw rolls the transaction back as it goes
  query.Close();
  transaction_ = std::move(transaction);
}

bool TUncommittedHold::TakeBack(const QList<qint64>&) {
  try {
    Take();
  } catch (const EIBInterBaseError& error) {
    if (ServerErrorClass(error) == TServerErrorClass::ConnectionLost) throw;
    // Still held by the lost attachment, which the server keeps and this
    // login may not end: taken back once the server lets it go.
    return false;
  }
  if (takenBack_) takenBack_();
  return true;
}
