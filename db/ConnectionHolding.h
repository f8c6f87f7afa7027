#pragma once
#include <QtCore/QList>
#include <QtCore/QPointer>

class TIBDatabase;

// What a connection holds for the user beyond a unit of work, which the
// server lets go with its attachment: an open dialog's mark
// (UncommittedHold.h), this process's selection sets, the note of its
// attachment. A holding joins its connection as it is taken and leaves it
// as it ends. When a lost connection is made again
// (TIBDatabase::ReconnectWhenLost), the lost attachment is ended on the
// server first (a link gone silent leaves it there holding everything), and
// then every holding is taken back on the new one, in the order they were
// taken, before the unit of work that made it again runs.
class TConnectionHolding {
public:
  explicit TConnectionHolding(TIBDatabase& database);
  virtual ~TConnectionHolding();
  TConnectionHolding(const TConnectionHolding&) = delete;
  TConnectionHolding& operator=(const TConnectionHolding&) = delete;

  TIBDatabase& Database() const { return *database_; }
  // Takes back on the connection made again what the lost attachments
  // `lost` (their server numbers, oldest first) held. False while it cannot
  // yet (another attachment still holds it): it is tried again before every
  // later unit of work. A lost connection's error goes on to the caller; any
  // other the holding settles itself.
  virtual bool TakeBack(const QList<qint64>& lost) = 0;

private:
  QPointer<TIBDatabase> database_;
};
