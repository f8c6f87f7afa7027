#pragma once
#include "db/LookupSource.h"
#include <memory>
#include <vector>

class TIBDatabase;
class TIBQuery;
class TIBTransaction;

// Runs the statements of a lookup in its own read-only read-committed
// transaction, kept running between reads so that every read sees what
// other workstations have committed meanwhile.
class TLookupReader {
public:
  TLookupReader();
  ~TLookupReader();
  TLookupReader(const TLookupReader&) = delete;
  TLookupReader& operator=(const TLookupReader&) = delete;

  TIBDatabase* Database() const { return database_; }
  void SetDatabase(TIBDatabase* database);

  // The rows of `statement`; none when it is not runnable or binds a value
  // its column cannot hold (a text where a number is expected names no
  // row). A failing statement rolls the transaction back (keeping it) and
  // raises the database's error.
  std::vector<TLookupRow> Read(const TLookupStatement& statement);
  // The declared length of the shown column in the last statement that ran;
  // 0 when unknown.
  int ShownSize() const { return shownSize_; }

private:
  std::unique_ptr<TIBTransaction> transaction_;
  std::unique_ptr<TIBQuery> query_;
  TIBDatabase* database_ = nullptr;
  int shownSize_ = 0;
};
