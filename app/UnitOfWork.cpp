/*
 * Runs database work in a unit of work and turns an error the handler reported into an outcome;
 * RunInOwnTransaction builds a local transaction and query on the main connection and runs through
 * it.
 */
#include "app/UnitOfWork.h"
#include "app/AppContext.h"
#include "app/DatabaseErrorDialog.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include <exception>

TWorkOutcome RunUnitOfWork(TIBTransaction& transaction, const std::function<void()>& work, TWorkEnd end) {
  try {
    TUnitOfWork unit(transaction);
    work();
    if (end == TWorkEnd::Commit)
      unit.Commit();
    else
      unit.KeepOpen();
    return {};
  } catch (const std::exception& error) {
    const int reported = HandleDatabaseError(error);
    // A zero means the handler did not report the error, so it propagates unchanged.
    if (reported == 0) throw;
    return {false, reported};
  }
}

bool RunInOwnTransaction(const std::function<void(TIBQuery&)>& work) {
  TIBTransaction transaction(MainDatabase());
  TIBQuery query;
  query.SetDatabase(MainDatabase());
  query.SetTransaction(&transaction);
  return RunUnitOfWork(transaction, [&] { work(query); }).Done;
}
