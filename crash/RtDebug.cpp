/*
 * Records where threads were when exceptions are raised, and turns code addresses into text. While
 * tracking is on, a raise notifier walks the raising thread's stack into a TRtStackInfoList and
 * files it in the process-wide TRtGlobalStackList under its thread and kind, replacing that
 * thread's older list. A walk either scans every stack word or follows the frame-pointer chain. A
 * TRtModuleInfoList decides which addresses count as code: the raw walk keeps a word only when it
 * lies in valid code and a call instruction ends just before it. Address lookups share one
 * lock-guarded state of debug-information sources and module resolver, and FormatLocationLines
 * lays each result out with one line per frame, inlined frames first.
 */
#include "crash/RtDebug.h"
#include "crash/RtHookExcept.h"
#include <QtCore/QFileInfo>
#include <atomic>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {

// Only stack lists are recorded until options are set. The byte is read without a lock by the
// walks, the module lookups and the notifier, so a change takes effect at their next read.
std::atomic<quint8> trackingOptions{toRecordStack};
std::atomic<bool> trackingActive{false};

// The kinds of list in the registry.
constexpr int kStackListKind = 0, kFrameListKind = 1;

// Decides the second half of a registry key: any list that is not a frame list counts as a stack
// list.
int KindOf(const TRtStackBaseList& list) {
  return dynamic_cast<const TRtExceptFrameList*>(&list) ? kFrameListKind : kStackListKind;
}

quint32 ReadU32(const uchar* bytes) {
  quint32 value;
  std::memcpy(&value, bytes, 4);
  return value;
}

// Zero-padded upper-case digits, e.g. 0x401a2b gives "0000000000401A2B".
QString Hex16(quintptr value) { return QStringLiteral("%1").arg(quint64(value), 16, 16, QLatin1Char('0')).toUpper(); }

} // namespace

quint8 TrackingOptions() { return trackingOptions; }
void SetTrackingOptions(quint8 options) { trackingOptions = options; }

// Reads the 8 bytes as two little-endian words, so the top byte of d8 is the byte 5 before the
// return address. The earliest matching test wins.
int CallSiteLength(const uchar* before) {
  const quint32 d8 = ReadU32(before), d4 = ReadU32(before + 4);
  // 0xE8 five bytes back is a direct call with a 4-byte displacement.
  if ((d8 >> 24) == 0xE8) return 5;
  // 0xFF followed by a ModRM byte whose reg field is 2 is an indirect call. Here the 0xFF is 2
  // bytes back, and each following test moves it one byte further back, giving lengths 3, 4, 6 and
  // 7.
  if ((d4 & 0x38FF0000u) == 0x10FF0000u) return 2;
  if ((d4 & 0x0038FF00u) == 0x0010FF00u) return 3;
  if ((d4 & 0x000038FFu) == 0x000010FFu) return 4;
  if ((d8 & 0x38FF0000u) == 0x10FF0000u) return 6;
  if ((d8 & 0x0038FF00u) == 0x0010FF00u) return 7;
  return 0;
}

// ---------------------------------------------------------------- module lists

TRtModuleInfoList::TRtModuleInfoList(bool growOnDemand, bool programModulesOnly)
    : growOnDemand_(growOnDemand), programModulesOnly_(programModulesOnly) {}

// Copies each loaded ELF module as base, size, program flag and segments; with programModulesOnly
// the library modules are skipped.
std::unique_ptr<TRtModuleInfoList> TRtModuleInfoList::FromProcess(bool growOnDemand, bool programModulesOnly) {
  auto list = std::make_unique<TRtModuleInfoList>(growOnDemand, programModulesOnly);
  for (const TRtElfModule& module : LoadedElfModules())
    if (module.IsProgram || !programModulesOnly)
      list->Add({module.Base, module.End - module.Base, module.IsProgram, module.Segments});
  return list;
}

// Adds the first loaded module holding the address, but only when the module scope allows it; a
// library address in a program-only list answers false.
bool TRtModuleInfoList::AddProcessModuleOf(quintptr address) {
  for (const TRtElfModule& module : LoadedElfModules())
    if (module.Holds(address) && (module.IsProgram || !programModulesOnly_)) {
      Add({module.Base, module.End - module.Base, module.IsProgram, module.Segments});
      return true;
    }
  return false;
}

// Compares the offset from Base with Size, so Base + Size is never formed. With Base 0x1000 and
// Size 0x200, 0x11FF hits and 0x1200 misses. The pointer points into modules_, so a later Add may
// move it.
const TRtModuleInfo* TRtModuleInfoList::ModuleOfAddress(quintptr address) {
  for (const TRtModuleInfo& module : modules_)
    if (address >= module.Base && address - module.Base < module.Size) return &module;
  // The module just appended is the last one.
  if (growOnDemand_ && AddProcessModuleOf(address)) return &modules_.last();
  return nullptr;
}

// Segment ends are exclusive. With programOnly, an address in a library module finds no segment.
const TRtElfSegment* TRtModuleInfoList::SegmentOf(quintptr address, bool programOnly) {
  const TRtModuleInfo* module = ModuleOfAddress(address);
  if (!module || (programOnly && !module->IsProgramModule)) return nullptr;
  for (const TRtElfSegment& segment : module->Segments)
    if (address >= segment.Start && address < segment.End) return &segment;
  return nullptr;
}

bool TRtModuleInfoList::IsProgramCode(quintptr address) {
  const TRtElfSegment* segment = SegmentOf(address, true);
  return segment && segment->Executable;
}

bool TRtModuleInfoList::IsAnyModuleCode(quintptr address) {
  const TRtElfSegment* segment = SegmentOf(address, false);
  return segment && segment->Executable;
}

bool TRtModuleInfoList::IsValidCode(quintptr address) {
  return (TrackingOptions() & toAllModules) ? IsAnyModuleCode(address) : IsProgramCode(address);
}

bool TRtModuleInfoList::IsReadable(quintptr address, quintptr length) {
  const TRtElfSegment* segment = SegmentOf(address, false);
  // Compares the length with the bytes left in the segment rather than forming address + length.
  // With a segment end of 0x5000, 8 bytes at 0x4FF8 fit, but at 0x4FFC they do not.
  return segment && segment->Readable && length <= segment->End - address;
}

int TRtModuleInfoList::CallSiteLengthAt(quintptr returnAddress) {
  // The guard on small addresses keeps the subtraction from wrapping. The 8 bytes must be valid
  // code and lie inside one readable segment before they are read.
  if (returnAddress <= 8 || !IsValidCode(returnAddress - 8) || !IsReadable(returnAddress - 8, 8)) return 0;
  return CallSiteLength(reinterpret_cast<const uchar*>(returnAddress - 8));
}

// ---------------------------------------------------------------- stack lists

quint64 CurrentThreadId() { return quint64(gettid()); }

// The result is cached per thread; a failed query caches nothing, so the next call tries again.
// The stack grows down, so its top is the low end plus the size.
quintptr CurrentStackTop() {
  thread_local quintptr top = 0;
  if (top != 0) return top;
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  if (pthread_attr_getstack(&attributes, &low, &size) == 0) top = quintptr(low) + size;
  pthread_attr_destroy(&attributes);
  return top;
}

// The owner thread recorded here becomes the list's registry key.
TRtStackBaseList::TRtStackBaseList() : ownerThread_(CurrentThreadId()), createdAt_(QDateTime::currentDateTime()) {}

TRtStackInfoList::TRtStackInfoList(bool raw, quint32 skipCount, quintptr firstCaller, TRtModuleInfoList* modules)
    : raw_(raw), skipCount_(skipCount), modules_(modules) {
  // A preset entry with Depth 0 goes in directly, so Store's skip never drops it.
  if (firstCaller != 0) items_.append({firstCaller, 0});
}

// Built once, on first use, and owned by the list. It does not grow on demand, and later option
// changes do not rebuild it.
TRtModuleInfoList& TRtStackInfoList::Modules() {
  if (!modules_) {
    const quint8 options = TrackingOptions();
    ownModules_ = TRtModuleInfoList::FromProcess(false, !(options & toAllModules));
    modules_ = ownModules_.get();
  }
  return *modules_;
}

void TRtStackInfoList::Store(TRtStackInfo item) {
  // Drops the first skipCount + 1 frames found. With skipCount 0 only depth 1 goes; with skipCount
  // 2, depths 1 to 3 go.
  if (item.Depth > skipCount_ + 1) items_.append(item);
}

void TRtStackInfoList::Walk(quintptr bottom, quintptr top) {
  stackTop_ = top;
  if (raw_)
    RawWalk(bottom, top);
  else
    FrameWalk(bottom, top);
}

// Kept out of line so that `here`, a real stack variable thanks to volatile, lies in this
// function's own frame where the walk starts.
__attribute__((noinline)) void TRtStackInfoList::WalkCurrentStack() {
  volatile char here = 0;
  Walk(quintptr(&here), CurrentStackTop());
}

// Reads every word between two stack addresses, whatever the frames hold.
__attribute__((no_sanitize("address"))) void TRtStackInfoList::RawWalk(quintptr bottom, quintptr top) {
  stackBottom_ = bottom;
  TRtModuleInfoList& modules = Modules();
  quintptr previous = 0;
  quint32 depth = 0;
  // Starts at the first 8-byte boundary at or above bottom; e.g. 0x7ffd1003 becomes 0x7ffd1008. It
  // stops before a word would reach past top.
  for (quintptr slot = (bottom + 7) & ~quintptr(7); slot + 8 <= top; slot += 8) {
    const quintptr value = *reinterpret_cast<const quintptr*>(slot);
    // Skips a word equal to the last accepted one, so a return address stored twice is listed
    // once.
    if (value == previous) continue;
    const int length = modules.CallSiteLengthAt(value);
    if (length == 0) continue;
    previous = value;
    TRtStackInfo item;
    item.CallerAddress = value - quintptr(length);
    // Depth counts every accepted word, including those Store then drops.
    item.Depth = ++depth;
    Store(item);
  }
}

void TRtStackInfoList::FrameWalk(quintptr bottom, quintptr top) {
  TRtModuleInfoList& modules = Modules();
  quintptr frame = bottom;
  // One below bottom, so the first frame, which starts at bottom, passes the loop test.
  stackBottom_ = frame - 1;
  quint32 depth = 0;
  // A frame: [frame] the caller's frame pointer, [frame + 8] the return address.
  while (frame > stackBottom_ && frame + 16 <= top) {
    const quintptr callerFrame = *reinterpret_cast<const quintptr*>(frame);
    const quintptr returnAddress = *reinterpret_cast<const quintptr*>(frame + 8);
    // Rejects a frame whose return address is not valid code or whose caller frame lies outside
    // the stack range.
    if (!modules.IsValidCode(returnAddress) || callerFrame <= stackBottom_ || callerFrame >= top) {
      // Not a frame of valid code: go on along the chain, while it stays on the stack.
      if (callerFrame <= frame || callerFrame >= top) break;
      frame = callerFrame;
      continue;
    }
    TRtStackInfo item;
    item.Depth = ++depth;
    item.Frame = frame;
    item.ParamStart = frame + 16;
    item.CallerFrame = callerFrame;
    // A length of 0 leaves the return address itself as CallerAddress.
    const int length = modules.CallSiteLengthAt(returnAddress);
    item.CallerAddress = returnAddress - quintptr(length);
    // With frame 0x1000 and caller frame 0x1040, FrameSize is 64. Removing the 16 bytes of saved
    // frame pointer and return address leaves 48 bytes, so ParamCount is 6.
    item.FrameSize = quint32(callerFrame - frame);
    item.ParamCount = item.FrameSize > 16 ? (item.FrameSize - 16) / 8 : 0;
    // A chain that does not climb would never end.
    if (callerFrame <= frame) break;
    frame = callerFrame;
    Store(item);
  }
}

// The copy has no module list; it builds its own only if it ever walks. It has no preset entry
// either, since items_ is replaced whole.
std::unique_ptr<TRtStackInfoList> TRtStackInfoList::Copy() const {
  auto copy = std::make_unique<TRtStackInfoList>(raw_, skipCount_, 0, nullptr);
  copy->items_ = items_;
  copy->stackTop_ = stackTop_;
  copy->stackBottom_ = stackBottom_;
  copy->exceptionObject_ = exceptionObject_;
  copy->ownerThread_ = ownerThread_;
  copy->createdAt_ = createdAt_;
  return copy;
}

void TRtStackInfoList::AppendLines(QStringList& lines, bool withModuleName, bool withAddressOffset,
                                   bool withProcedureLineOffset) const {
  for (const TRtStackInfo& item : items_)
    lines.append(LocationLines(item.CallerAddress, withModuleName, withAddressOffset, withProcedureLineOffset));
}

// Entry 0 is the innermost frame. The scan finds the outermost entry in hook code and removes it
// together with every inner entry down to `first`. With keepFirst and hook entries at 1 and 2 out
// of five, entries 0, 3 and 4 remain. Nothing changes when no entry is hook code.
void TRtStackInfoList::TrimHookFrames(bool keepFirst) {
  const int first = keepFirst ? 1 : 0;
  for (int i = int(items_.size()) - 1; i >= first; --i)
    if (IsInRaiseHookCode(items_[i].CallerAddress)) {
      items_.remove(first, i - first + 1);
      return;
    }
}

TRtGlobalStackList& TRtGlobalStackList::Instance() {
  static TRtGlobalStackList registry;
  return registry;
}

void TRtGlobalStackList::Register(std::unique_ptr<TRtStackBaseList> list) {
  lock_.Enter();
  // Assigning to the map frees the earlier list of the same thread and kind while the lock is
  // held.
  lists_[{list->OwnerThread(), KindOf(*list)}] = std::move(list);
  lock_.Leave();
}

// The pointer is returned after unlocking. It stays valid only until the thread's next Register or
// a Clear.
TRtStackInfoList* TRtGlobalStackList::StackListOf(quint64 thread) {
  lock_.Enter();
  const auto found = lists_.find({thread, kStackListKind});
  TRtStackInfoList* list = found == lists_.end() ? nullptr : static_cast<TRtStackInfoList*>(found->second.get());
  lock_.Leave();
  return list;
}

// The copy is made under the lock, so no Register can free the list while it is being read.
std::unique_ptr<TRtStackInfoList> TRtGlobalStackList::CopyStackListOf(quint64 thread) {
  lock_.Enter();
  const auto found = lists_.find({thread, kStackListKind});
  std::unique_ptr<TRtStackInfoList> copy =
      found == lists_.end() ? nullptr : static_cast<const TRtStackInfoList&>(*found->second).Copy();
  lock_.Leave();
  return copy;
}

// Frame lists are skipped because only kind 0 holds stack lists. If several lists carry the
// object, the one with the lowest thread id wins, following map order.
std::unique_ptr<TRtStackInfoList> TRtGlobalStackList::CopyStackListOfException(const void* exceptionObject) {
  std::unique_ptr<TRtStackInfoList> copy;
  lock_.Enter();
  for (const auto& [key, list] : lists_) {
    if (key.second != kStackListKind) continue;
    const auto& stack = static_cast<const TRtStackInfoList&>(*list);
    if (stack.ExceptionObject() != exceptionObject) continue;
    copy = stack.Copy();
    break;
  }
  lock_.Leave();
  return copy;
}

void TRtGlobalStackList::Clear() {
  lock_.Enter();
  lists_.clear();
  lock_.Leave();
}

// The stack is walked before the list is registered. The registry owns the list; the pointer
// returned is only borrowed.
TRtStackInfoList* CreateStackList(bool raw, quint32 skipCount, quintptr firstCaller) {
  auto list = std::make_unique<TRtStackInfoList>(raw, skipCount, firstCaller);
  list->WalkCurrentStack();
  TRtStackInfoList* created = list.get();
  TRtGlobalStackList::Instance().Register(std::move(list));
  return created;
}

TRtStackInfoList* StackListOfThread() { return TRtGlobalStackList::Instance().StackListOf(CurrentThreadId()); }

// ---------------------------------------------------------------- locations

namespace {

// One lock guards both the sources and the resolver. The sources are made on first lookup and
// dropped whenever the resolver changes.
struct TLocationState {
  TRtCriticalSection lock;
  std::unique_ptr<TRtDebugInfoList> sources;
  std::function<TRtModule(quintptr)> resolver = ProcessModuleOfAddress;
};

TLocationState& Locations() {
  static TLocationState state;
  return state;
}

// Holds the location lock for a scope.
struct TLocationLock {
  // Releases the lock on every exit from the scope.
  TLocationState& state;
  explicit TLocationLock(TLocationState& s) : state(s) { state.lock.Enter(); }
  ~TLocationLock() { state.lock.Leave(); }
};

} // namespace

void SetLocationModuleResolver(std::function<TRtModule(quintptr)> resolver) {
  TLocationState& state = Locations();
  TLocationLock locker(state);
  // An empty function falls back to the process lookup. The sources are dropped because they
  // belong to the previous resolver's modules.
  state.resolver = resolver ? std::move(resolver) : std::function<TRtModule(quintptr)>(ProcessModuleOfAddress);
  state.sources.reset();
}

void ResetLocationSources() {
  TLocationState& state = Locations();
  TLocationLock locker(state);
  state.sources.reset();
}

bool LocationOfAddress(quintptr address, TRtLocationInfo& location) {
  TLocationState& state = Locations();
  TLocationLock locker(state);
  // Cleared at the start and on failure, so a caller never sees a partly filled location.
  location = {};
  try {
    if (!state.sources) state.sources = std::make_unique<TRtDebugInfoList>();
    // An exception from the source creation, the resolver or the lookup is caught below and
    // answers false.
    TRtDebugInfoSource* source = state.sources->SourceForModule(state.resolver(address));
    if (source && source->Locate(address, location)) return true;
  } catch (...) {
    // A lookup that fails in any way has found nothing.
  }
  location = {};
  return false;
}

namespace {

// "Unit.Procedure (Line n, "file" + k)", or "Unit.Procedure" without a line.
QString FrameText(const QString& unit, const QString& procedure, int line, const QString& sourceFile,
                  const QString& procedureLine) {
  const QString name = unit.isEmpty() ? procedure : unit + QLatin1Char('.') + procedure;
  if (line <= 0) return name;
  return QStringLiteral("%1 (Line %2, \"%3\"%4)").arg(name).arg(line).arg(sourceFile, procedureLine);
}

} // namespace

QStringList FormatLocationLines(quintptr address, const TRtLocationInfo* location, int startLine,
                                const QString& moduleName, bool withModuleName, bool withAddressOffset,
                                bool withProcedureLineOffset) {
  QString head = QLatin1Char('[') + Hex16(address) + QLatin1Char(']');
  // The -12 width pads the name on the right, e.g. "{app         }".
  if (withModuleName) head += QStringLiteral("{%1}").arg(moduleName, -12);
  if (!location) return {head};
  // The procedure's own frame: its line counted from the procedure's start.
  const QString procedureLine = withProcedureLineOffset && startLine > 0 && location->Line > 0
                                    ? QStringLiteral(" + %1").arg(location->Line - startLine)
                                    : QString();
  const QString ownFrame =
      FrameText(location->Unit, location->Procedure, location->Line, location->SourceFile, procedureLine);
  // The first line is the innermost frame's; the offsets count from its line, or
  // from the procedure's start when it is the procedure's frame without a line.
  const bool inlined = !location->Inlined.isEmpty();
  const int firstLine = inlined ? location->Inlined.first().Line : location->Line;
  QString offset;
  // A negative LineOffset prints with a minus sign, e.g. -0x10 becomes " - $10". The procedure
  // offset is used only when no line is known and nothing is inlined.
  if (withAddressOffset && firstLine > 0)
    offset = location->LineOffset < 0 ? QStringLiteral(" - $%1").arg(-location->LineOffset, 0, 16)
                                      : QStringLiteral(" + $%1").arg(location->LineOffset, 0, 16);
  else if (withAddressOffset && !inlined)
    offset = QStringLiteral(" + $%1").arg(location->ProcedureOffset, 0, 16);
  if (!inlined) return {head + QLatin1Char(' ') + ownFrame + offset};
  // The inlined frames come first and the procedure's own frame last. The offset goes only on the
  // first line.
  QStringList frames;
  for (const TRtInlineFrame& frame : location->Inlined)
    frames.append(FrameText(location->Unit, frame.Procedure, frame.Line, frame.SourceFile, QString()));
  frames.append(ownFrame);
  QStringList lines{head + QLatin1Char(' ') + frames.first() + offset};
  // The indent is the head's width plus one, so each "inlined in" line starts under the first
  // frame's text.
  const QString callerIndent = QString(head.size() + 1, QLatin1Char(' ')) + QStringLiteral("inlined in ");
  for (qsizetype i = 1; i < frames.size(); ++i)
    lines.append(callerIndent + frames[i]);
  return lines;
}

QStringList LocationLines(quintptr address, bool withModuleName, bool withAddressOffset, bool withProcedureLineOffset) {
  TRtLocationInfo location;
  const bool found = LocationOfAddress(address, location);
  int startLine = 0;
  // The start-of-procedure lookup is made only when its result would be printed.
  if (found && location.Line > 0 && withProcedureLineOffset) {
    TRtLocationInfo start;
    // A line of another file at the start (a callee's code put there) is no line of the procedure.
    if (LocationOfAddress(address - location.ProcedureOffset, start) && start.SourceFile == location.SourceFile)
      startLine = start.Line;
  }
  QString moduleName;
  // The lock is taken only after LocationOfAddress has returned, so it is never held twice here.
  if (withModuleName) {
    TLocationState& state = Locations();
    TLocationLock locker(state);
    // The directory is dropped; only the file name is printed.
    moduleName = QFileInfo(state.resolver(address).FileName).fileName();
  }
  return FormatLocationLines(address, found ? &location : nullptr, startLine, moduleName, withModuleName,
                             withAddressOffset, withProcedureLineOffset);
}

QString LocationText(quintptr address, bool withModuleName, bool withAddressOffset, bool withProcedureLineOffset) {
  return LocationLines(address, withModuleName, withAddressOffset, withProcedureLineOffset).join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- tracking

namespace {

// A fault's address becomes the first entry, and TrimHookFrames keeps it.
void CaptureRaiseStack(void* object, quintptr address, bool osException) {
  const bool raw = TrackingOptions() & toRawWalk;
  TRtStackInfoList* list = CreateStackList(raw, kRaiseSkipCount, osException ? address : 0);
  list->SetExceptionObject(object);
  list->TrimHookFrames(osException);
}

// Replaces the thread's earlier frame list with an empty one.
void CaptureRaiseFrames() { TRtGlobalStackList::Instance().Register(std::make_unique<TRtExceptFrameList>()); }

void TrackingNotifier(void* object, quintptr address, bool osException) {
  // Makes a notifier still installed after StopRaiseTracking do nothing.
  if (!trackingActive) return;
  const quint8 options = TrackingOptions();
  if (options & toRecordStack) CaptureRaiseStack(object, address, osException);
  if (options & toRecordFrames) CaptureRaiseFrames();
}

} // namespace

bool StartRaiseTracking() {
  if (trackingActive) return false;
  // The notifier is added only if the hooks were installed. If either step fails, tracking stays
  // off.
  const bool started = InstallRaiseHooks() && AddRaiseNotifier(TrackingNotifier, kNotifierFirstChain);
  trackingActive = started;
  return started;
}

bool StopRaiseTracking() {
  if (!trackingActive) return false;
  // Cleared before removal, so a raise in between records nothing.
  trackingActive = false;
  return RemoveRaiseNotifier(TrackingNotifier);
}

bool RaiseTrackingActive() { return trackingActive; }

// ---------------------------------------------------------------- threads

TRtDebugThreadList& TRtDebugThreadList::Instance() {
  static TRtDebugThreadList list;
  return list;
}

// threads_ and lines_ are parallel lists; an unknown thread answers empty. The line splits at its
// first '=', so "db=worker=2" gives name "db" and value "worker=2".
QString TRtDebugThreadList::ThreadDescription(quint64 thread, int kind) const {
  const qsizetype index = threads_.indexOf(thread);
  if (index < 0) return {};
  const QString name = lines_[index].section(QLatin1Char('='), 0, 0);
  const QString value = lines_[index].section(QLatin1Char('='), 1);
  switch (kind) {
  case 0:
    return value;
  case 1:
    return name;
  default:
    // Thread 0x1a2b prints as `00001a2b [db] "worker=2"`.
    return QStringLiteral("%1 [%2] \"%3\"").arg(thread, 8, 16, QLatin1Char('0')).arg(name, value);
  }
}
