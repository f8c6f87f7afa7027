/*
 * Joins each holding to its connection when made, and leaves it when destroyed if that connection
 * still exists.
 */
#include "db/ConnectionHolding.h"
#include "db/IBDatabase.h"

TConnectionHolding::TConnectionHolding(TIBDatabase& database) : database_(&database) { database.AddHolding(this); }

TConnectionHolding::~TConnectionHolding() {
  if (database_) database_->RemoveHolding(this);
}
