#pragma once
#include "db/ConnectionHolding.h"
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
// log in as, that this one is alive. A connection lost and made again runs
// `work` again on the new one before anything else (ConnectionHolding.h),
// then what SetTakenBack names. It keeps a write transaction open, which
// holds back the server's clean-up of old row versions while it lives: hold
// it for as long as a dialog is open, never for a whole run. A failing work
// throws and holds nothing.
class TUncommittedHold : public TConnectionHolding {
public:
  TUncommittedHold(TIBDatabase& database, std::function<void(TIBQuery&)> work);
  ~TUncommittedHold() override;

  // Runs once the hold is taken again on a connection made again, before
  // anything else runs there: its owner sees to what the lost connection's
  // end may have cost it meanwhile (a row another start deleted).
  void SetTakenBack(std::function<void()> takenBack) { takenBack_ = std::move(takenBack); }
  bool TakeBack(const QList<qint64>& lost) override;

private:
  void Take();

  std::function<void(TIBQuery&)> work_;
  std::function<void()> takenBack_;
  std::unique_ptr<TIBTransaction> transaction_;
};
