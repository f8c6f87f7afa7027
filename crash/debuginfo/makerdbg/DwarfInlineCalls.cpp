#include "crash/debuginfo/makerdbg/DwarfInlineCalls.h"
#include "crash/debuginfo/RtDebugSources.h"
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <algorithm>
#include <dwarf.h>
#include <tuple>

namespace {

using TRanges = TElfDebugFacts::TRanges;
using TRoutineName = std::pair<QString, QString>;

TRanges RangesOf(Dwarf_Die& die) {
  TRanges ranges;
  Dwarf_Addr base = 0, start = 0, end = 0;
  for (ptrdiff_t offset = 0; (offset = dwarf_ranges(&die, offset, &base, &start, &end)) > 0;)
    if (end > start) ranges.append({start, end});
  std::sort(ranges.begin(), ranges.end());
  return ranges;
}

// The parts of `a` that `b` covers too; both sorted.
TRanges Intersection(const TRanges& a, const TRanges& b) {
  TRanges common;
  for (qsizetype i = 0, j = 0; i < a.size() && j < b.size();) {
    const quint64 start = qMax(a[i].first, b[j].first), end = qMin(a[i].second, b[j].second);
    if (start < end) common.append({start, end});
    if (a[i].second < b[j].second)
      ++i;
    else
      ++j;
  }
  return common;
}

QString Joined(const QString& scope, const QString& name) {
  return scope.isEmpty() ? name : scope + QLatin1String("::") + name;
}

// Walks one unit's tree: namespaces and classes give the scopes of routine
// names, routines with code and the blocks and inlined calls in them give
// the calls.
class TInlineCallWalk {
public:
  TInlineCallWalk(Dwarf* dwarf, Dwarf_Die& unit, TElfDebugFacts& facts)
      : dwarf_(dwarf), unit_(facts.UnitCode.size() - 1), routines_(facts.Routines), calls_(facts.InlineCalls) {
    size_t count = 0;
    if (dwarf_getsrcfiles(&unit, &files_, &count) != 0) files_ = nullptr;
  }

  void Run(Dwarf_Die& unit) {
    WalkChildren(unit, {});
    for (const auto& [call, origin] : pending_) {
      const TRoutineName name = NameOfCallee(origin);
      calls_[call].Scope = name.first;
      calls_[call].Name = name.second;
    }
  }

private:
  // Where the walk stands: the scope that names declared here get, and
  // inside a routine's code the addresses that the DIEs around cover.
  // Inside a routine the scope is the routine's name, made only when a
  // class declared there needs it.
  struct TPlace {
    QString Scope;
    Dwarf_Off Routine = 0;
    bool InCode = false;
    TRanges Code;
    qsizetype CodeRoutine = 0; // in code: the routine's index
    qsizetype Caller = -1;
  };

  void WalkChildren(Dwarf_Die& parent, const TPlace& place) {
    Dwarf_Die child;
    if (dwarf_child(&parent, &child) != 0) return;
    do
      Visit(child, place);
    while (dwarf_siblingof(&child, &child) == 0);
  }

  void Visit(Dwarf_Die& die, const TPlace& place) {
    switch (dwarf_tag(&die)) {
    case DW_TAG_namespace:
      WalkChildren(die, {Joined(ScopeAt(place), OwnName(die, "(anonymous namespace)"))});
      break;
    case DW_TAG_class_type: // a class with routines but without a name is a lambda's
    case DW_TAG_structure_type:
      WalkChildren(die, {Joined(ScopeAt(place), OwnName(die, "{lambda}"))});
      break;
    case DW_TAG_union_type:
      WalkChildren(die, {Joined(ScopeAt(place), OwnName(die, "{unnamed}"))});
      break;
    case DW_TAG_subprogram:
      VisitRoutine(die, place);
      break;
    case DW_TAG_lexical_block:
    case DW_TAG_try_block:
    case DW_TAG_catch_block:
      if (place.InCode) {
        const TRanges ranges = RangesOf(die);
        WalkChildren(die, {place.Scope, place.Routine, true,
                           ranges.isEmpty() ? place.Code : Intersection(place.Code, ranges), place.CodeRoutine,
                           place.Caller});
      }
      break;
    case DW_TAG_inlined_subroutine:
      if (place.InCode) VisitCall(die, place);
      break;
    default:
      break;
    }
  }

  void VisitRoutine(Dwarf_Die& die, const TPlace& place) {
    const Dwarf_Off offset = dwarf_dieoffset(&die);
    scopes_.insert(offset, ScopeAt(place));
    // A declaration holds its parameters only.
    if (dwarf_hasattr(&die, DW_AT_declaration)) return;
    TPlace inside;
    inside.Routine = offset;
    inside.Code = RangesOf(die);
    inside.InCode = !inside.Code.isEmpty();
    if (inside.InCode) {
      TElfDebugFacts::TRoutine routine;
      routine.Ranges = inside.Code;
      routine.Unit = unit_;
      Dwarf_Attribute attribute;
      const char* linkage = dwarf_formstring(dwarf_attr_integrate(&die, DW_AT_linkage_name, &attribute));
      if (!linkage) linkage = dwarf_formstring(dwarf_attr_integrate(&die, DW_AT_MIPS_linkage_name, &attribute));
      routine.LinkageName = linkage;
      // A symbol that does not demangle is named by this.
      if (!linkage) std::tie(routine.Scope, routine.Name) = NameOf(die);
      inside.CodeRoutine = routines_.size();
      routines_.append(routine);
    }
    WalkChildren(die, inside);
  }

  QString ScopeAt(const TPlace& place) {
    if (!place.Routine) return place.Scope;
    const auto known = routineScopes_.constFind(place.Routine);
    if (known != routineScopes_.constEnd()) return *known;
    Dwarf_Die routine;
    const TRoutineName name = dwarf_offdie(dwarf_, place.Routine, &routine) ? NameOf(routine) : TRoutineName();
    const QString scope = Joined(name.first, name.second);
    routineScopes_.insert(place.Routine, scope);
    return scope;
  }

  void VisitCall(Dwarf_Die& die, const TPlace& place) {
    TElfDebugFacts::TInlineCall call;
    call.Ranges = Intersection(place.Code, RangesOf(die));
    if (call.Ranges.isEmpty()) return;
    call.Routine = place.CodeRoutine;
    call.Caller = place.Caller;
    Dwarf_Attribute attribute;
    Dwarf_Word value = 0;
    if (dwarf_formudata(dwarf_attr(&die, DW_AT_call_file, &attribute), &value) == 0) call.CallFile = FileName(value);
    if (dwarf_formudata(dwarf_attr(&die, DW_AT_call_line, &attribute), &value) == 0) call.CallLine = int(value);
    Dwarf_Die origin;
    if (dwarf_formref_die(dwarf_attr(&die, DW_AT_abstract_origin, &attribute), &origin))
      pending_.append({calls_.size(), dwarf_dieoffset(&origin)});
    const qsizetype index = calls_.size();
    calls_.append(call);
    WalkChildren(die, {place.Scope, place.Routine, true, call.Ranges, place.CodeRoutine, index});
  }

  QString FileName(Dwarf_Word index) {
    const auto known = fileNames_.constFind(index);
    if (known != fileNames_.constEnd()) return *known;
    const char* path = files_ ? dwarf_filesrc(files_, index, nullptr, nullptr) : nullptr;
    const QString name = path ? QFileInfo(QFile::decodeName(path)).fileName() : QString();
    fileNames_.insert(index, name);
    return name;
  }

  static QString OwnName(Dwarf_Die& die, const char* unnamed) {
    const char* name = dwarf_diename(&die);
    return QString::fromUtf8(name ? name : unnamed);
  }

  // The callee of inlined calls, once per routine.
  TRoutineName NameOfCallee(Dwarf_Off origin) {
    const auto known = callees_.constFind(origin);
    if (known != callees_.constEnd()) return *known;
    Dwarf_Die die;
    const TRoutineName name = dwarf_offdie(dwarf_, origin, &die) ? NameOf(die) : TRoutineName();
    callees_.insert(origin, name);
    return name;
  }

  // A routine's name as the symbol table would give it when the DWARF data
  // has its linkage name; else its own name in the scope of its declaration.
  TRoutineName NameOf(Dwarf_Die& die) {
    Dwarf_Attribute attribute;
    const char* linkage = dwarf_formstring(dwarf_attr_integrate(&die, DW_AT_linkage_name, &attribute));
    if (!linkage) linkage = dwarf_formstring(dwarf_attr_integrate(&die, DW_AT_MIPS_linkage_name, &attribute));
    if (linkage) {
      const auto [scope, name] = SplitQualifiedName(DemangledName(linkage));
      return name.isEmpty() ? TRoutineName{QString(), scope} : TRoutineName{scope, name};
    }
    Dwarf_Die declaration = die;
    for (int hop = 0; hop < 8; ++hop) {
      Dwarf_Attribute link;
      Dwarf_Die next;
      if (!dwarf_formref_die(dwarf_attr(&declaration, DW_AT_specification, &link), &next) &&
          !dwarf_formref_die(dwarf_attr(&declaration, DW_AT_abstract_origin, &link), &next))
        break;
      declaration = next;
    }
    return {scopes_.value(dwarf_dieoffset(&declaration)), OwnName(die, "??")};
  }

  Dwarf* dwarf_;
  qsizetype unit_; // the unit's index in UnitCode
  QList<TElfDebugFacts::TRoutine>& routines_;
  QList<TElfDebugFacts::TInlineCall>& calls_;
  Dwarf_Files* files_ = nullptr;
  QHash<Dwarf_Word, QString> fileNames_;
  QHash<Dwarf_Off, QString> scopes_;        // the scope a routine's DIE stands in
  QHash<Dwarf_Off, QString> routineScopes_; // the scope inside a routine
  QHash<Dwarf_Off, TRoutineName> callees_;
  QList<std::pair<qsizetype, Dwarf_Off>> pending_; // a call and its callee's DIE, named when the unit is read
};

} // namespace

void ReadInlinedCode(Dwarf* dwarf, Dwarf_Die& unit, TElfDebugFacts& facts) {
  TInlineCallWalk(dwarf, unit, facts).Run(unit);
}
