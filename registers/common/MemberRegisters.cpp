/*
 * Keeps a table from register names to openers, keyed by the name's text, which register libraries
 * fill and callers query.
 */
#include "registers/common/MemberRegisters.h"
#include <QtCore/QHash>

namespace {
QHash<QString, TMemberRegisterOpener>& MemberRegisterOpeners() {
  // A function-local static is built on its first call, whichever of SetOpener, HasOpener or Open
  // comes first.
  static QHash<QString, TMemberRegisterOpener> openers;
  return openers;
}
} // namespace

void MemberRegisters::SetOpener(TMemberRegister name, TMemberRegisterOpener opener) {
  MemberRegisterOpeners().insert(name.Text(), std::move(opener));
}

bool MemberRegisters::HasOpener(TMemberRegister name) { return bool(MemberRegisterOpeners().value(name.Text())); }

bool MemberRegisters::Open(TMemberRegister name, QWidget* owner, int clen, int rok) {
  // A missing name yields an empty function, as does a stored empty opener; both lead to false.
  const TMemberRegisterOpener opener = MemberRegisterOpeners().value(name.Text());
  if (!opener) return false;
  opener(owner, clen, rok);
  return true;
}
