#pragma once
#include "reports/engine/rpStream.h"
#include "reports/engine/rpView.h"

// An add-in object ("TrpRefusedOnReadView", registered by the test) whose
// record the loader refuses while `refusing` says so: it stands for a value
// in a template someone holds that the loader, and so the copy a build reads
// of the template, would not take.
class RefusedOnReadView : public TrpView {
public:
  enum class Refusal {
    None,
    Damaged, // the whole template refused, the object named
    Broken   // the object's record cannot be read: the object left out
  };
  RefusedOnReadView() { SetKind(10, QStringLiteral("Refused"), QStringLiteral("TrpRefusedOnReadView")); }
  void LoadFromStream(TBinaryReader& stream) override {
    TrpView::LoadFromStream(stream);
    if (refusing == Refusal::Damaged)
      throw ErpDamagedRecord(QStringLiteral("objekt „%1“: hodnota mimo rozsahu.").arg(Name));
    if (refusing == Refusal::Broken) throw EStreamError(QStringLiteral("záznam je prerušený."));
  }
  static inline Refusal refusing = Refusal::None;
};
