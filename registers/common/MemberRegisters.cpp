#include "registers/common/MemberRegisters.h"
#include <QtCore/QHash>

namespace {
QHash<QString, TMemberRegisterOpener>& MemberRegisterOpeners() {
  static QHash<QString, TMemberRegisterOpener> openers;
  return openers;
}
} // namespace

void MemberRegisters::SetOpener(const QString& name, TMemberRegisterOpener opener) {
  MemberRegisterOpeners().insert(name, std::move(opener));
}

bool MemberRegisters::HasOpener(const QString& name) { return bool(MemberRegisterOpeners().value(name)); }

bool MemberRegisters::Open(const QString& name, QWidget* owner, int clen, int rok) {
  const TMemberRegisterOpener opener = MemberRegisterOpeners().value(name);
  if (!opener) return false;
  opener(owner, clen, rok);
  return true;
}
