#pragma once
#include "console/editor/text/CodeEditSupport.h"
#include <QtCore/QStringList>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// How the lines of a saved text end.
enum TLineBreakStyle : quint8 { lbsCrLf = 0, lbsLf = 1, lbsCr = 2 };

// A place inside a line where a highlighter's scan can start again: a token
// begins at Position (0-based) and the scan's range before it was Range. It
// holds while the text before it and the next kResumePointReach characters
// stay as they were: a token's end may depend on the characters after it.
struct TLineResumePoint {
  int Position = 0;
  qintptr Range = 0;
};
// (Firebird's "0x" with 17 hexadecimal digits is the number 0 and a name,
// with 16 one number.)
constexpr int kResumePointReach = 18;

// A line's resume points in order of position. An edit keeps the points
// before it and moves those far enough after it with the text; a moved point
// holds again only when a scan from before it meets a token there, from the
// same range (the scan is then the same as before from there on).
struct TLineResumePoints {
  std::vector<TLineResumePoint> Points;
  // The points from this index on were moved and do not hold yet.
  size_t Held = 0;
};

// One line of the buffer: its text, an attached object (not owned), the
// highlighter's range state at its end (-1: not yet computed), the cached
// length after tab expansion and, for a long line, where a scan of it can
// start again (in order of position).
struct TCodeEditStringRec {
  enum Flag : quint8 { HasTabs = 1, HasNoTabs = 2, ExpandedLengthStale = 4 };
  QString Text;
  void* Object = nullptr;
  qintptr Range = -1;
  int ExpandedLength = -1;
  quint8 Flags = ExpandedLengthStale;
  std::unique_ptr<TLineResumePoints> ResumePoints;
};

// The text of the code editor as a list of lines (0-based indexes). Every line
// carries the highlighter's range state and a cache of its expanded length;
// the longest line is cached by index. Each change runs inside an update
// bracket and reports itself through the line events before the bracket
// closes; the outermost bracket fires OnChanging and OnChanged. Streams are
// read and written in code page 1250.
class TCodeEditStringList {
public:
  using TNotifyEvent = std::function<void(TCodeEditStringList* sender)>;
  using TLinesChangeEvent = std::function<void(TCodeEditStringList* sender, int index, int count)>;

  TCodeEditStringList();
  ~TCodeEditStringList();
  TCodeEditStringList(const TCodeEditStringList&) = delete;
  TCodeEditStringList& operator=(const TCodeEditStringList&) = delete;

  int Count() const { return int(lines_.size()); }
  int Capacity() const { return capacity_; }
  // Raises EListError when below Count.
  void SetCapacity(int capacity);

  // Readers give "", none or 0 outside the lines; they never raise.
  QString Get(int index) const;
  void* Objects(int index) const;
  qintptr GetLineRange(int index) const;
  QString GetExpandedLine(int index);
  int GetExpandedLineLength(int index);
  int GetLongestLineLength();
  // Whether the line holds a tab (it is expanded once to find out).
  bool LineHasTabs(int index);
  // The lines joined with CR LF, without a break after the last.
  QString Text() const;

  // Writers raise ECodeEditStringList for a bad index.
  int Add(const QString& text);
  void Insert(int index, const QString& text);
  // Put(Count, s) appends.
  void Put(int index, const QString& text);
  // Replaces `count` characters from the 0-based `position` of a line by
  // `text` where the line lies, so that an edit of a long line costs what the
  // edit costs; fires OnLinesReplaced like Put.
  void ReplaceInLine(int index, int position, int count, QStringView text);
  void SetObject(int index, void* object);
  void SetLineRange(int index, qintptr range);
  // Resume points of a line (none outside the lines). A point is added after
  // the points that hold and before the moved ones, and only further on than
  // those that hold. Changing the text drops or moves the points it affects
  // (the one at the line's start stays); the editor drops them all when the
  // range a line starts with changes.
  const TLineResumePoints& LineResumePoints(int index) const;
  void AddLineResumePoint(int index, const TLineResumePoint& point);
  // The first moved point does not hold: it goes.
  void DropMovedResumePoint(int index);
  // A scan met the first moved point: it and the ones after it hold.
  void HoldMovedResumePoints(int index);
  void ClearLineResumePoints(int index);
  void Delete(int index);
  void DeleteLineRange(int index, int count);
  void InsertBlankLines(int index, int count);
  void Exchange(int index1, int index2);
  void AddStrings(const QStringList& lines);
  void Clear();
  // Splits at CR, LF and CR LF (a final break adds no line); a NUL is text.
  void SetText(const QString& text);

  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int width);
  TLineBreakStyle LineBreakStyle() const { return lineBreakStyle_; }
  void SetLineBreakStyle(TLineBreakStyle style) { lineBreakStyle_ = style; }
  bool TrailingLineBreak() const { return trailingLineBreak_; }
  void SetTrailingLineBreak(bool value) { trailingLineBreak_ = value; }

  void BeginUpdate();
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

  void LoadFromFile(const QString& fileName);
  void LoadFromStream(QIODevice& stream);
  // Loads the text as LoadFromStream loads its decoded bytes, so that
  // SavedText gives the same text back.
  void LoadText(QStringView text);
  // The text SaveToStream writes: the lines with the line break style's
  // breaks, after the last one as TrailingLineBreak says.
  QString SavedText() const;
  // SavedText of a text LoadText loaded from `loaded` and edited since: a
  // break beside a line that is as it was (the lines before the first change
  // and after the last) is the one `loaded` had there, so an unchanged text
  // gives `loaded` back, mixed breaks and all.
  QString SavedTextAfterLoading(QStringView loaded) const;
  // Raise ECodePageError for text that code page 1250 cannot hold.
  void SaveToStream(QIODevice& stream) const;
  void SaveToFile(const QString& fileName) const;

  TNotifyEvent OnChanged, OnChanging, OnLinesCleared;
  TLinesChangeEvent OnLinesDeleted, OnLinesInserted, OnLinesReplaced;

private:
  class UpdateBracket;
  void CheckIndex(int index, int limit) const;
  void InsertRecord(int index, const QString& text);
  void GrowForOneMore();
  static int GrownCapacity(int capacity);
  // Reserves what adding `count` lines one by one would grow the array to.
  void ReserveForAdding(int count);
  // The number of lines LoadFromStream makes of the text.
  int LoadedLineCount(QStringView text) const;
  // Calls `each` for every line LoadText makes of the text, with the break
  // that ends it in the text (empty for the last).
  void ForEachLoadedLine(QStringView text,
                         const std::function<void(QStringView line, QStringView lineBreak)>& each) const;
  void ReserveExactly(int capacity);
  void ExpandLine(TCodeEditStringRec& rec, QString& expanded);
  // A line's new expanded length after an edit that inserted `inserted`.
  void UpdateLengthAfterEdit(int index, QStringView inserted);
  // Drops the points an edit of the characters from `position` to `end`
  // (before the edit) touches, and moves those after by `moved` characters.
  static void AdjustResumePoints(TCodeEditStringRec& rec, qsizetype position, qsizetype end, qsizetype moved);
  void Fire(const TLinesChangeEvent& event, int index, int count);
  QString BreakText() const;

  std::vector<TCodeEditStringRec> lines_;
  int capacity_ = 0;
  TLineBreakStyle lineBreakStyle_ = lbsCrLf;
  bool trailingLineBreak_ = false;
  TExpandTabsFunc expander_ = nullptr;
  int longestLine_ = -1;
  int tabWidth_ = 8;
  int updateCount_ = 0;
};
