#pragma once
#include <functional>
#include <memory>

class TIBDatabase;
class TIBQuery;
class TIBTransaction;

// Work that is never committed, held for as long as the object lives: `work`
// runs in a read-committed transaction of its own that stays open and is
// rolled back when the hold ends, as the server rolls it back when the
// connection ends, a killed program's too. Others never see what it wrote,
// yet a key it inserted stays taken: another transaction's insert of that
// key is refused at once. So a hold tells other attachments, whoever they
// log in as, that this one is alive. It keeps a write transaction open, which
// holds back the server's clean-up of old row versions while it lives: hold
// it for as long as a dialog is open, never for a whole run. A failing work
// throws and holds nothing.
class TUncommittedHold {
public:
  TUncommittedHold(TIBDatabase& database, const std::function<void(TIBQuery&)>& work);
  ~TUncommittedHold();
  TUncommittedHold(const TUncommittedHold&) = delete;
  TUncommittedHold& operator=(const TUncommittedHold&) = delete;

private:
  std::unique_ptr<TIBTransaction> transaction_;
};
