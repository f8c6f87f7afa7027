/*
 * Holds the lines of an editor's text. Each line's record keeps its text, an object pointer, a
 * range value, a cached tab-expanded length with flags saying whether that length is current, and
 * an optional list of resume points. Every change runs inside a BeginUpdate/EndUpdate bracket, so
 * OnChanging and OnChanged fire once around the outermost change, with the line events fired
 * inside. The index of the longest line is cached, and -1 means it must be found again. Loading
 * decodes Cp1250 bytes and splits them at CR, LF or CRLF, remembering the break style; saving
 * keeps the breaks of unchanged lines where the loaded text is given.
 */
#include "console/editor/text/CodeEditStringList.h"
#include "console/editor/text/CodeEditErrors.h"
#include "console/editor/text/CodeEditFileWriter.h"
#include "core/CodePage1250.h"
#include <QtCore/QFile>
#include <climits>
#include <cstring>

namespace {

// Runs `body` inside an update bracket that closes also when it throws.
template <typename Body> void InUpdate(TCodeEditStringList& list, Body&& body) {
  // BeginUpdate comes before the try, so EndUpdate runs exactly once whether body returns or
  // throws, and updateCount_ stays balanced.
  list.BeginUpdate();
  try {
    body();
  } catch (...) {
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

// The length of the text two strings begin with, compared a block at a time.
qsizetype CommonPrefixLength(QStringView a, QStringView b) {
  // A memcmp over blocks of 4096 QChars skips long equal stretches, and the character loop finds
  // the first difference; "abcX" and "abcY" give 3.
  const qsizetype size = qMin(a.size(), b.size());
  constexpr qsizetype block = 4096;
  qsizetype start = 0;
  while (start + block <= size && std::memcmp(a.data() + start, b.data() + start, block * sizeof(QChar)) == 0)
    start += block;
  while (start < size && a[start] == b[start])
    ++start;
  return start;
}

} // namespace

TCodeEditStringList::TCodeEditStringList() { expander_ = ChooseTabExpander(tabWidth_); }

TCodeEditStringList::~TCodeEditStringList() {
  // Tearing down sends no update notification.
  OnChanged = nullptr;
  OnChanging = nullptr;
}

void TCodeEditStringList::CheckIndex(int index, int limit) const {
  // The limit is inclusive: callers pass Count() where inserting at the end is allowed and Count()
  // - 1 where the line must exist.
  if (index < 0 || index > limit) throw ECodeEditStringList(QStringLiteral("Invalid stringlist index %1").arg(index));
}

void TCodeEditStringList::Fire(const TLinesChangeEvent& event, int index, int count) {
  if (event) event(this, index, count);
}

// vector::reserve never shrinks, so a smaller capacity moves the records into a new vector
// reserved at that size; capacity_ keeps the requested value, which the vector may exceed.
void TCodeEditStringList::ReserveExactly(int capacity) {
  if (capacity < int(lines_.capacity())) {
    std::vector<TCodeEditStringRec> smaller;
    smaller.reserve(capacity);
    std::move(lines_.begin(), lines_.end(), std::back_inserter(smaller));
    lines_.swap(smaller);
  } else {
    lines_.reserve(capacity);
  }
  capacity_ = capacity;
}

void TCodeEditStringList::SetCapacity(int capacity) {
  if (capacity < Count()) throw EListError(QStringLiteral("Stringlist capacity cannot be smaller than count"));
  ReserveExactly(capacity);
}

// Small arrays grow by 16 and larger ones by a quarter: 0 becomes 16, 64 becomes 80, and 100
// becomes 125.
int TCodeEditStringList::GrownCapacity(int capacity) { return capacity + (capacity > 64 ? capacity / 4 : 16); }

void TCodeEditStringList::GrowForOneMore() {
  if (Count() < capacity_) return;
  ReserveExactly(GrownCapacity(capacity_));
}

// Repeated growth steps give the capacity that adding one at a time would reach: 0 with 40 to add
// goes 16, 32, 48.
void TCodeEditStringList::ReserveForAdding(int count) {
  int capacity = capacity_;
  while (capacity < Count() + count)
    capacity = GrownCapacity(capacity);
  if (capacity != capacity_) ReserveExactly(capacity);
}

void TCodeEditStringList::InsertRecord(int index, const QString& text) {
  GrowForOneMore();
  TCodeEditStringRec rec;
  rec.Text = text;
  lines_.insert(lines_.begin() + index, std::move(rec));
  // A new line may be the longest, so the cached index is dropped.
  longestLine_ = -1;
}

QString TCodeEditStringList::Get(int index) const {
  // Reads out of range give an empty string, null or 0 rather than throwing, unlike the setters.
  return index >= 0 && index < Count() ? lines_[index].Text : QString();
}

void* TCodeEditStringList::Objects(int index) const {
  return index >= 0 && index < Count() ? lines_[index].Object : nullptr;
}

qintptr TCodeEditStringList::GetLineRange(int index) const {
  return index >= 0 && index < Count() ? lines_[index].Range : 0;
}

void TCodeEditStringList::ExpandLine(TCodeEditStringRec& rec, QString& expanded) {
  bool hasTabs = false;
  expanded = expander_(rec.Text, tabWidth_, hasTabs);
  rec.ExpandedLength = int(expanded.size());
  // Storing exactly one of HasTabs or HasNoTabs also clears ExpandedLengthStale, so the cached
  // length counts as current.
  rec.Flags = hasTabs ? TCodeEditStringRec::HasTabs : TCodeEditStringRec::HasNoTabs;
}

QString TCodeEditStringList::GetExpandedLine(int index) {
  if (index < 0 || index >= Count()) return QString();
  TCodeEditStringRec& rec = lines_[index];
  // With no tabs the text is its own expansion; otherwise it is expanded again on every call, and
  // only the length is cached.
  if (rec.Flags & TCodeEditStringRec::HasNoTabs) return rec.Text;
  QString expanded;
  ExpandLine(rec, expanded);
  return expanded;
}

int TCodeEditStringList::GetExpandedLineLength(int index) {
  if (index < 0 || index >= Count()) return 0;
  // A stale length is refreshed by expanding the line, which also stores the new length and flags.
  if (lines_[index].Flags & TCodeEditStringRec::ExpandedLengthStale) return int(GetExpandedLine(index).size());
  return lines_[index].ExpandedLength;
}

int TCodeEditStringList::GetLongestLineLength() {
  // The strict comparison keeps the first of equally long lines. If every line is empty,
  // longestLine_ stays -1 and the scan repeats on the next call.
  if (longestLine_ < 0) {
    int best = 0;
    for (int i = 0; i < Count(); ++i) {
      const int length = GetExpandedLineLength(i);
      if (length > best) {
        best = length;
        longestLine_ = i;
      }
    }
  }
  return longestLine_ >= 0 ? lines_[longestLine_].ExpandedLength : 0;
}

bool TCodeEditStringList::LineHasTabs(int index) {
  // The length is fetched first because that refreshes the HasTabs flag of a stale record.
  GetExpandedLineLength(index);
  return index >= 0 && index < Count() && (lines_[index].Flags & TCodeEditStringRec::HasTabs);
}

QString TCodeEditStringList::Text() const {
  QString text;
  for (int i = 0; i < Count(); ++i) {
    // Lines are joined with CRLF whatever the loaded break style, with no break after the last.
    if (i > 0) text += QStringLiteral("\r\n");
    text += lines_[i].Text;
  }
  return text;
}

int TCodeEditStringList::Add(const QString& text) {
  const int index = Count();
  InUpdate(*this, [&] {
    InsertRecord(index, text);
    // The event fires inside the bracket, so listeners see it before OnChanged.
    Fire(OnLinesInserted, index, 1);
  });
  return index;
}

void TCodeEditStringList::Insert(int index, const QString& text) {
  CheckIndex(index, Count());
  InUpdate(*this, [&] {
    InsertRecord(index, text);
    Fire(OnLinesInserted, index, 1);
  });
}

void TCodeEditStringList::Put(int index, const QString& text) {
  // An index equal to Count() appends, so writing one past the end works like Add.
  if (index == Count()) {
    Add(text);
    return;
  }
  CheckIndex(index, Count() - 1);
  InUpdate(*this, [&] {
    TCodeEditStringRec& rec = lines_[index];
    // The points before the first changed character still hold.
    if (rec.ResumePoints) AdjustResumePoints(rec, CommonPrefixLength(rec.Text, text), INT_MAX, 0);
    rec.Text = text;
    // Only the stale flag stays, which drops HasTabs and HasNoTabs until the line is expanded
    // again.
    rec.Flags = TCodeEditStringRec::ExpandedLengthStale;
    rec.ExpandedLength = -1;
    longestLine_ = -1;
    Fire(OnLinesReplaced, index, 1);
  });
}

void TCodeEditStringList::AdjustResumePoints(TCodeEditStringRec& rec, qsizetype position, qsizetype end,
                                             qsizetype moved) {
  // Points before the edit keep their positions, and points after it shift by moved. The first
  // Held points are held and the rest are moved. An end of INT_MAX drops every point not before
  // the edit.
  if (!rec.ResumePoints) return;
  TLineResumePoints& list = *rec.ResumePoints;
  std::vector<TLineResumePoint> kept;
  size_t held = 0;
  for (size_t i = 0; i < list.Points.size(); ++i) {
    TLineResumePoint point = list.Points[i];
    // A token's end and start may look a few characters ahead and behind.
    if (i < list.Held && (point.Position == 0 || point.Position + kResumePointReach <= position)) {
      kept.push_back(point);
      held = kept.size();
    } else if (end != INT_MAX && point.Position >= end + kResumePointReach) {
      point.Position += int(moved);
      kept.push_back(point);
    }
  }
  list.Points.swap(kept);
  list.Held = held;
  if (list.Points.empty()) rec.ResumePoints.reset();
}

void TCodeEditStringList::UpdateLengthAfterEdit(int index, QStringView inserted) {
  TCodeEditStringRec& rec = lines_[index];
  const int oldLength = rec.ExpandedLength;
  // Only a line already known to be tab-free that gains no tab can take its plain length; anything
  // else turns stale.
  const bool staysWithoutTabs = (rec.Flags & TCodeEditStringRec::HasNoTabs) && !inserted.contains(u'\t');
  if (!staysWithoutTabs) {
    rec.Flags = TCodeEditStringRec::ExpandedLengthStale;
    rec.ExpandedLength = -1;
    longestLine_ = -1;
    return;
  }
  // Without a tab the expanded length is the length, and the longest line
  // follows from the one length that changed.
  rec.ExpandedLength = int(rec.Text.size());
  if (longestLine_ < 0) return;
  if (longestLine_ == index) {
    // A longest line that grew stays longest; one that shrank forces a new scan.
    if (rec.ExpandedLength < oldLength) longestLine_ = -1;
    return;
  }
  const int longest = lines_[longestLine_].ExpandedLength;
  // Ties go to the lower index, matching the first-maximum rule of GetLongestLineLength.
  if (rec.ExpandedLength > longest || (rec.ExpandedLength == longest && index < longestLine_)) longestLine_ = index;
}

void TCodeEditStringList::ReplaceInLine(int index, int position, int count, QStringView text) {
  CheckIndex(index, Count() - 1);
  InUpdate(*this, [&] {
    TCodeEditStringRec& rec = lines_[index];
    // Out-of-range arguments are clamped: on "abc", position 5 and count 2 become 3 and 0, which
    // appends text.
    position = ClampInt(position, 0, int(rec.Text.size()));
    count = ClampInt(count, 0, int(rec.Text.size()) - position);
    rec.Text.replace(position, count, text.data(), text.size());
    AdjustResumePoints(rec, position, position + count, text.size() - count);
    UpdateLengthAfterEdit(index, text);
    Fire(OnLinesReplaced, index, 1);
  });
}

const TLineResumePoints& TCodeEditStringList::LineResumePoints(int index) const {
  // Lines without points share one static empty list.
  static const TLineResumePoints none;
  return index >= 0 && index < Count() && lines_[index].ResumePoints ? *lines_[index].ResumePoints : none;
}

void TCodeEditStringList::AddLineResumePoint(int index, const TLineResumePoint& point) {
  if (index < 0 || index >= Count()) return;
  auto& list = lines_[index].ResumePoints;
  if (!list) list = std::make_unique<TLineResumePoints>();
  std::vector<TLineResumePoint>& points = list->Points;
  const auto at = points.begin() + qsizetype(list->Held);
  // A point is added only strictly after the last held one and strictly before the first moved
  // one, so positions stay ascending; any other point, or a line out of range, is ignored.
  const bool afterHeld = list->Held == 0 || std::prev(at)->Position < point.Position;
  const bool beforeMoved = at == points.end() || point.Position < at->Position;
  if (!afterHeld || !beforeMoved) return;
  points.insert(at, point);
  ++list->Held;
}

void TCodeEditStringList::DropMovedResumePoint(int index) {
  if (index < 0 || index >= Count() || !lines_[index].ResumePoints) return;
  TLineResumePoints& list = *lines_[index].ResumePoints;
  // Erases the first moved point, the one right after the held ones, if there is one.
  if (list.Held < list.Points.size()) list.Points.erase(list.Points.begin() + qsizetype(list.Held));
}

void TCodeEditStringList::HoldMovedResumePoints(int index) {
  if (index >= 0 && index < Count() && lines_[index].ResumePoints)
    lines_[index].ResumePoints->Held = lines_[index].ResumePoints->Points.size();
}

void TCodeEditStringList::ClearLineResumePoints(int index) {
  if (index >= 0 && index < Count()) lines_[index].ResumePoints.reset();
}

void TCodeEditStringList::SetObject(int index, void* object) {
  CheckIndex(index, Count() - 1);
  // The bracket fires OnChanging and OnChanged, but no line event is sent.
  InUpdate(*this, [&] { lines_[index].Object = object; });
}

void TCodeEditStringList::SetLineRange(int index, qintptr range) {
  CheckIndex(index, Count() - 1);
  InUpdate(*this, [&] { lines_[index].Range = range; });
}

void TCodeEditStringList::Delete(int index) {
  CheckIndex(index, Count() - 1);
  InUpdate(*this, [&] {
    lines_.erase(lines_.begin() + index);
    longestLine_ = -1;
    Fire(OnLinesDeleted, index, 1);
  });
}

void TCodeEditStringList::DeleteLineRange(int index, int count) {
  if (count <= 0) return;
  // An index equal to Count() passes the check and then removes nothing; the count is clipped to
  // the end, so index 8 with count 5 in 10 lines removes 2.
  CheckIndex(index, Count());
  const int removed = qMin(count, Count() - index);
  if (removed <= 0) return;
  InUpdate(*this, [&] {
    lines_.erase(lines_.begin() + index, lines_.begin() + index + removed);
    longestLine_ = -1;
    Fire(OnLinesDeleted, index, removed);
  });
}

void TCodeEditStringList::InsertBlankLines(int index, int count) {
  CheckIndex(index, Count());
  if (count < 1) return;
  InUpdate(*this, [&] {
    // Room is reserved exactly, without the growth steps used when adding.
    ReserveExactly(Count() + count);
    std::vector<TCodeEditStringRec> blank(count);
    lines_.insert(lines_.begin() + index, std::make_move_iterator(blank.begin()), std::make_move_iterator(blank.end()));
    longestLine_ = -1;
    Fire(OnLinesInserted, index, count);
  });
}

void TCodeEditStringList::Exchange(int index1, int index2) {
  CheckIndex(index1, Count() - 1);
  CheckIndex(index2, Count() - 1);
  InUpdate(*this, [&] {
    // Whole records swap, resume points and cached lengths included, and the cached longest index
    // follows its line; no line event fires.
    std::swap(lines_[index1], lines_[index2]);
    if (longestLine_ == index1)
      longestLine_ = index2;
    else if (longestLine_ == index2)
      longestLine_ = index1;
  });
}

void TCodeEditStringList::AddStrings(const QStringList& lines) {
  if (lines.isEmpty()) return;
  InUpdate(*this, [&] {
    longestLine_ = -1;
    const int first = Count();
    const int needed = first + int(lines.size());
    // Capacity is rounded up to a multiple of 16: 17 needed lines reserve 32.
    if (capacity_ < needed) ReserveExactly((needed + 15) / 16 * 16);
    for (const QString& text : lines) {
      TCodeEditStringRec rec;
      rec.Text = text;
      lines_.push_back(std::move(rec));
    }
    Fire(OnLinesInserted, first, int(lines.size()));
  });
}

void TCodeEditStringList::Clear() {
  // The cached index is reset even when the list is already empty, and then no bracket or event
  // runs.
  longestLine_ = -1;
  if (lines_.empty()) return;
  InUpdate(*this, [&] {
    // Swapping with an empty vector frees the storage that clear() would keep.
    std::vector<TCodeEditStringRec>().swap(lines_);
    capacity_ = 0;
    if (OnLinesCleared) OnLinesCleared(this);
  });
}

void TCodeEditStringList::SetText(const QString& text) {
  InUpdate(*this, [&] {
    Clear();
    const QStringView rest(text);
    qsizetype start = 0;
    while (start < rest.size()) {
      const qsizetype stop = FindLineEnd(rest.mid(start)) + start;
      Add(rest.mid(start, stop - start).toString());
      start = stop;
      // One CR and then one LF are skipped, so CRLF is one break, and a break at the end of the
      // text adds no empty line.
      if (start < rest.size() && rest[start] == u'\r') ++start;
      if (start < rest.size() && rest[start] == u'\n') ++start;
    }
  });
}

void TCodeEditStringList::SetTabWidth(int width) {
  if (width == tabWidth_) return;
  tabWidth_ = width;
  expander_ = ChooseTabExpander(width);
  longestLine_ = -1;
  for (TCodeEditStringRec& rec : lines_) {
    rec.ExpandedLength = -1;
    // Dropping HasNoTabs makes GetExpandedLine expand every line again with the new width.
    rec.Flags = (rec.Flags & ~TCodeEditStringRec::HasNoTabs) | TCodeEditStringRec::ExpandedLengthStale;
  }
}

void TCodeEditStringList::BeginUpdate() {
  // Only the outermost bracket fires, so nested calls such as Add inside SetText give one
  // OnChanging and one OnChanged.
  if (updateCount_++ == 0 && OnChanging) OnChanging(this);
}

void TCodeEditStringList::EndUpdate() {
  if (--updateCount_ == 0 && OnChanged) OnChanged(this);
}

void TCodeEditStringList::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  LoadFromStream(file);
}

int TCodeEditStringList::LoadedLineCount(QStringView text) const {
  qsizetype count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    // The count matches ForEachLoadedLine: "a\r\nb\n" is 2 lines with trailingLineBreak_ set, and
    // 3 without it, the last being empty.
    if (text[i] == u'\r' || text[i] == u'\n') ++count;
  }
  const bool endsWithBreak = !text.isEmpty() && (text.back() == u'\r' || text.back() == u'\n');
  if (!text.isEmpty() && !endsWithBreak) ++count;
  if (endsWithBreak && !trailingLineBreak_) ++count;
  return int(count);
}

void TCodeEditStringList::LoadFromStream(QIODevice& stream) {
  // Random-access devices are read from their start; sequential ones from where they stand.
  if (!stream.isSequential()) stream.seek(0);
  LoadText(Cp1250::Decode(stream.readAll()));
}

void TCodeEditStringList::ForEachLoadedLine(
    QStringView text, const std::function<void(QStringView line, QStringView lineBreak)>& each) const {
  const QChar* data = text.constData();
  const qsizetype size = text.size();
  qsizetype start = 0;
  while (start < size) {
    qsizetype stop = start;
    while (stop < size && data[stop] != u'\r' && data[stop] != u'\n')
      ++stop;
    qsizetype next = stop;
    if (next < size && data[next] == u'\r') ++next;
    if (next < size && data[next] == u'\n') ++next;
    // The break view is "\r\n", "\r", "\n", or empty for a last line without a break.
    each(text.mid(start, stop - start), text.mid(stop, next - stop));
    start = next;
  }
  // Without trailingLineBreak_, a final break is read as starting one more, empty, line with no
  // break.
  if (!trailingLineBreak_ && size > 0 && (text.back() == u'\r' || text.back() == u'\n')) each({}, {});
}

void TCodeEditStringList::LoadText(QStringView text) {
  bool sawCr = false, sawLf = false;
  InUpdate(*this, [&] {
    Clear();
    // The array ends as large as adding the lines one by one makes it, but is
    // moved only once.
    ReserveForAdding(LoadedLineCount(text));
    ForEachLoadedLine(text, [&](QStringView line, QStringView lineBreak) {
      Add(line.toString());
      sawCr = sawCr || lineBreak.startsWith(u'\r');
      sawLf = sawLf || lineBreak.endsWith(u'\n');
    });
  });
  // Only CRs give lbsCr and only LFs give lbsLf; CRLF, mixed breaks or no break at all give
  // lbsCrLf.
  lineBreakStyle_ = sawCr && !sawLf ? lbsCr : (sawLf && !sawCr ? lbsLf : lbsCrLf);
}

QString TCodeEditStringList::BreakText() const {
  switch (lineBreakStyle_) {
  case lbsLf:
    return QStringLiteral("\n");
  case lbsCr:
    return QStringLiteral("\r");
  default:
    // Any other style, including the default, is saved as CRLF.
    return QStringLiteral("\r\n");
  }
}

void TCodeEditStringList::SaveToStream(QIODevice& stream) const {
  // An empty list writes nothing, and a short write throws.
  if (lines_.empty()) return;
  const QByteArray bytes = Cp1250::Encode(SavedText());
  if (stream.write(bytes) != bytes.size()) throw EStreamError(QStringLiteral("Stream write error"));
}

QString TCodeEditStringList::SavedText() const { return SavedTextAfterLoading({}); }

// loaded is the text as last read. Lines matching it at the start and at the end keep their loaded
// breaks. For old lines A, B, C with breaks "\n", "\r", "\n" and new lines A, X, Y, C, same and
// sameAtEnd are both 1, so A gets "\n", X gets BreakText, and Y gets "\r", the break that stood
// before C.
QString TCodeEditStringList::SavedTextAfterLoading(QStringView loaded) const {
  struct TLoadedLine {
    QStringView Text, Break;
  };
  std::vector<TLoadedLine> before;
  ForEachLoadedLine(loaded, [&](QStringView line, QStringView lineBreak) { before.push_back({line, lineBreak}); });
  // The lines before the first change and after the last are as they were.
  const qsizetype oldCount = qsizetype(before.size()), count = Count();
  const qsizetype shorter = qMin(oldCount, count);
  qsizetype same = 0, sameAtEnd = 0;
  while (same < shorter && lines_[same].Text == before[same].Text)
    ++same;
  while (sameAtEnd < shorter - same && lines_[count - 1 - sameAtEnd].Text == before[oldCount - 1 - sameAtEnd].Text)
    ++sameAtEnd;
  const QString lineBreak = BreakText();
  QString text;
  qsizetype size = 0;
  for (const TCodeEditStringRec& rec : lines_)
    size += rec.Text.size() + lineBreak.size();
  text.reserve(size);
  for (qsizetype i = 0; i < count; ++i) {
    text += lines_[i].Text;
    if (i == count - 1 && !trailingLineBreak_) break;
    // The break after a line as it was, or before one as it was.
    const qsizetype oldIndex = i < same ? i : (i + 1 >= count - sameAtEnd ? i + oldCount - count : -1);
    const QStringView kept = oldIndex >= 0 ? before[oldIndex].Break : QStringView();
    // An empty loaded break, as after an unterminated last line, falls back to the list's style.
    if (kept.isEmpty())
      text += lineBreak;
    else
      text += kept;
  }
  return text;
}

void TCodeEditStringList::SaveToFile(const QString& fileName) const {
  // A text that cannot be stored is refused before the file is truncated.
  for (const TCodeEditStringRec& rec : lines_)
    Cp1250::Encode(rec.Text);
  TCodeEditFileWriter writer(fileName, lineBreakStyle_);
  for (int i = 0; i < Count(); ++i) {
    // Every line but the last is written with WriteLine; the last gets its break only with
    // trailingLineBreak_.
    if (i < Count() - 1 || trailingLineBreak_)
      writer.WriteLine(lines_[i].Text);
    else
      writer.Write(lines_[i].Text);
  }
  writer.Close();
}
