#pragma once
#include "core/ListedName.h"
#include <functional>

class QWidget;

// Opens one member's rows in another register, filtered to the member, for
// the given year (0 where the register has no year of its own to set).
using TMemberRegisterOpener = std::function<void(QWidget* owner, int clen, int rok)>;

// The registers of one member's rows, by the name of the member card's
// button that opens them. Each register library installs its own openers,
// so that the member card and the permit dialog open another library's
// register without linking it; a card button without one is disabled.
inline constexpr std::string_view kMemberRegisters[] = {
    "btnPovolenky",    "btnPovolenkyMinulyRok", "btnBrigady",  "btnBrigadyMinulyRok", "btnPredmety",
    "btnVyznamenania", "btnPriestupky",         "btnPokladna", "btnPreruseneClenstvo"};
// A name of kMemberRegisters, checked by the compiler (core/ListedName.h).
using TMemberRegister = TListedName<kMemberRegisters>;

namespace MemberRegisters {
// An empty opener takes the register away (tests).
void SetOpener(TMemberRegister name, TMemberRegisterOpener opener);
bool HasOpener(TMemberRegister name);
// Opens the register for the member; false when none is installed.
bool Open(TMemberRegister name, QWidget* owner, int clen, int rok);
} // namespace MemberRegisters
