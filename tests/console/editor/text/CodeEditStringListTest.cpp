/*
 * Tests the editor's line buffer: stream, text and file loading and saving across line-break
 * styles, capacity growth, change notifications, index checks, expanded tab lengths and the
 * longest line, edits inside a line, and per-line resume points. Three helpers drive the tests.
 * Lines reads the buffer back through Get. Fill appends with Add. EventLog hooks every callback
 * and joins the events into one comma-separated text. Each test compares the lines, and the order
 * of events, with literal expectations, and builds its own buffers so no state carries over.
 */
#include "console/editor/text/CodeEditStringList.h"
#include "console/editor/text/CodeEditErrors.h"
#include "core/CodePage1250.h"
#include "tests/support/Utf8Text.h"
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Reads every line through Get, in index order, so the comparison sees the buffer's public view
// rather than its storage.
QStringList Lines(const TCodeEditStringList& list) {
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i)
    lines << list.Get(i);
  return lines;
}

// Appends one line at a time with Add, so a filled list has the capacity that repeated single adds
// produce, which the load test compares against.
void Fill(TCodeEditStringList& list, const QStringList& lines) {
  for (const QString& line : lines)
    list.Add(line);
}

// Every event of the buffer as one text, in order.
struct EventLog {
  // The handlers capture this, so the log has to outlive any change made to the list while it is
  // attached; each test keeps both in one scope.
  explicit EventLog(TCodeEditStringList& list) {
    list.OnChanging = [this](TCodeEditStringList*) { events << QStringLiteral("changing"); };
    list.OnChanged = [this](TCodeEditStringList*) { events << QStringLiteral("changed"); };
    list.OnLinesCleared = [this](TCodeEditStringList*) { events << QStringLiteral("cleared"); };
    list.OnLinesInserted = Recorder(QStringLiteral("inserted"));
    list.OnLinesDeleted = Recorder(QStringLiteral("deleted"));
    list.OnLinesReplaced = Recorder(QStringLiteral("replaced"));
  }
  // One factory for the three line-range events; for example, two lines inserted at index 0 are
  // recorded as "inserted 0 2".
  TCodeEditStringList::TLinesChangeEvent Recorder(const QString& name) {
    return [this, name](TCodeEditStringList*, int index, int count) {
      events << QStringLiteral("%1 %2 %3").arg(name).arg(index).arg(count);
    };
  }
  // Returns the events since the previous Take and clears them, so each step sees only its own
  // events; an empty string means nothing fired.
  QString Take() {
    const QString text = events.join(u',');
    events.clear();
    return text;
  }
  QStringList events;
};

// One round trip: the raw bytes, the trailing-break setting, the lines expected after loading, the
// style detected and the bytes expected on saving.
struct StreamCase {
  QByteArray bytes;
  bool trailingLineBreak;
  QStringList lines;
  TLineBreakStyle style;
  QByteArray saved;
};

TEST(CodeEditStringListTest, StreamsLoadAndSaveEveryLineBreakStyle) {
  // With trailingLineBreak false, a final break yields an extra empty line, so "a\r\nb\r\n"
  // becomes a, b, "". With true it is swallowed and saving writes it back. "a\n\rb" reads as three
  // lines but saves as CrLf. Text with no break is reported as lbsCrLf. The 81-line and 65-line
  // cases cross the capacity steps at 80 and 64, and the NUL case keeps the byte inside its line.
  const StreamCase cases[] = {
      {"a\r\nb\r\n", false, L({"a", "b", ""}), lbsCrLf, "a\r\nb\r\n"},
      {"a\r\nb\r\n", true, L({"a", "b"}), lbsCrLf, "a\r\nb\r\n"},
      {"a\rb", false, L({"a", "b"}), lbsCr, "a\rb"},
      {"a\rb\r", true, L({"a", "b"}), lbsCr, "a\rb\r"},
      {"a\nb", false, L({"a", "b"}), lbsLf, "a\nb"},
      {"a\n\rb", false, L({"a", "", "b"}), lbsCrLf, "a\r\n\r\nb"},
      {"abc", false, L({"abc"}), lbsCrLf, "abc"},
      {"abc", true, L({"abc"}), lbsCrLf, "abc\r\n"},
      {"", false, L({}), lbsCrLf, ""},
      {"", true, L({}), lbsCrLf, ""},
      {"\r\n", false, L({"", ""}), lbsCrLf, "\r\n"},
      {"\r\n", true, L({""}), lbsCrLf, "\r\n"},
      {"\x9a\xe8\n\xbe", false, L({"šč", "ľ"}), lbsLf, "\x9a\xe8\n\xbe"},
      {QByteArray("x\r\n").repeated(80), false, QStringList(80, QStringLiteral("x")) << QString(), lbsCrLf,
       QByteArray("x\r\n").repeated(80)},
      {QByteArray("x\n").repeated(64) + "x", false, QStringList(65, QStringLiteral("x")), lbsLf,
       QByteArray("x\n").repeated(64) + "x"},
      {QByteArray("a\0b\nc\n", 6), false,
       QStringList{QStringLiteral("a") + QChar(0) + u'b', QStringLiteral("c"), QString()}, lbsLf,
       QByteArray("a\0b\nc\n", 6)},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.bytes.toStdString() + (c.trailingLineBreak ? " trailing" : ""));
    TCodeEditStringList list;
    // Starting with lbsLf and an existing "old" line shows that the load replaces the lines and
    // detects the style afresh: "abc" comes back as lbsCrLf, not lbsLf.
    list.SetLineBreakStyle(lbsLf);
    list.SetTrailingLineBreak(c.trailingLineBreak);
    list.Add(QStringLiteral("old"));
    QBuffer in;
    in.setData(c.bytes);
    in.open(QIODevice::ReadOnly);
    in.seek(in.size()); // loading reads from the stream's start
    list.LoadFromStream(in);
    EXPECT_EQ(Lines(list), c.lines);
    EXPECT_EQ(list.LineBreakStyle(), c.style);
    TCodeEditStringList added;
    Fill(added, c.lines);
    EXPECT_EQ(list.Capacity(), added.Capacity()) << "a load grows the array as adding its lines does";
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    list.SaveToStream(out);
    EXPECT_EQ(out.data(), c.saved);
    // The same through a decoded text.
    TCodeEditStringList text;
    text.SetTrailingLineBreak(c.trailingLineBreak);
    // The decoded path must split exactly like the byte stream, and SavedText, encoded back to
    // code page 1250, must equal the bytes a stream save writes.
    text.LoadText(Cp1250::Decode(c.bytes));
    EXPECT_EQ(Lines(text), c.lines);
    EXPECT_EQ(Cp1250::Encode(text.SavedText()), c.saved);
  }
}

// A loaded text saved again keeps its own breaks beside every line that is
// as it was, so an unchanged text with mixed breaks comes back as it was
// loaded; a break between changed lines is the style's.
TEST(CodeEditStringListTest, SavingAfterLoadingKeepsTheBreaksOfUnchangedLines) {
  // Each case loads a text, edits it and saves it against the loaded text. In linesReplaced, the
  // breaks after a and before d keep the loaded \n beside those unchanged lines, while the breaks
  // between the changed x, y and z take CrLf. In lastLineDeleted, the break before the removed
  // line goes with it, and an empty load gives new lines CrLf.
  const struct {
    const char* name;
    const char* loaded;
    std::function<void(TCodeEditStringList&)> edit;
    const char* saved;
  } cases[] = {
      {"unchanged", "a\r\nb\nc\rd\n\re", [](TCodeEditStringList&) {}, "a\r\nb\nc\rd\n\re"},
      {"firstLineTyped", "a\r\nb\nc", [](TCodeEditStringList& l) { l.Put(0, QStringLiteral("a!")); }, "a!\r\nb\nc"},
      {"lastLineTyped", "a\nb\r\nc\n", [](TCodeEditStringList& l) { l.Put(3, QStringLiteral("d")); }, "a\nb\r\nc\nd"},
      {"lineInserted", "a\nb\rc", [](TCodeEditStringList& l) { l.Insert(1, QStringLiteral("x")); }, "a\nx\nb\rc"},
      {"linesReplaced", "a\nb\rc\nd",
       [](TCodeEditStringList& l) {
         l.Put(1, QStringLiteral("x"));
         l.Insert(2, QStringLiteral("y"));
         l.Put(3, QStringLiteral("z"));
       },
       "a\nx\r\ny\r\nz\nd"},
      {"lineDeleted", "a\nb\r\nc\rd", [](TCodeEditStringList& l) { l.Delete(2); }, "a\nb\r\nd"},
      {"lastLineDeleted", "a\nb\r\nc", [](TCodeEditStringList& l) { l.Delete(2); }, "a\nb"},
      {"linesAdded", "a\nb",
       [](TCodeEditStringList& l) {
         l.AddStrings(L({"c", "d"}));
       },
       "a\nb\nc\nd"},
      {"allNew", "",
       [](TCodeEditStringList& l) {
         l.AddStrings(L({"c", "d"}));
       },
       "c\r\nd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCodeEditStringList list;
    const QString loaded = QString::fromUtf8(c.loaded);
    list.LoadText(loaded);
    c.edit(list);
    // The loaded text is passed in again; the expected outputs show its breaks reused beside every
    // unchanged line.
    EXPECT_EQ(list.SavedTextAfterLoading(loaded), QString::fromUtf8(c.saved));
  }
}

TEST(CodeEditStringListTest, WholeTextSplitsLikeAStreamButAddsNoLineForAFinalBreak) {
  TCodeEditStringList list;
  EventLog log(list);
  // Unlike a stream load with trailingLineBreak false, SetText adds no empty line for the final
  // break, and the single line is reported inside one changing/changed pair.
  list.SetText(QStringLiteral("a\r\n"));
  EXPECT_EQ(Lines(list), QStringList{QStringLiteral("a")});
  EXPECT_EQ(log.Take(), QStringLiteral("changing,inserted 0 1,changed"));
  // A NUL is text: what follows it stays.
  const QString withNul = QStringLiteral("z") + QChar(0) + QStringLiteral("kept");
  // A second SetText reports "cleared" first, then one insertion per line (0 1, 1 1, 2 1) rather
  // than a single range.
  list.SetText(QStringLiteral("x\ry\n") + withNul);
  EXPECT_EQ(Lines(list), QStringList({QStringLiteral("x"), QStringLiteral("y"), withNul}));
  EXPECT_EQ(log.Take(), QStringLiteral("changing,cleared,inserted 0 1,inserted 1 1,inserted 2 1,changed"));
  // Text joins the lines with CrLf whatever breaks were read, and adds none after the last line.
  EXPECT_EQ(list.Text(), QStringLiteral("x\r\ny\r\n") + withNul);
}

TEST(CodeEditStringListTest, CapacityGrowsBySixteenThenByAQuarter) {
  TCodeEditStringList list;
  // The first add gives 16, and each further growth adds 16 (17 lines give 32) up to 64. At 65
  // lines, 64 grows by a quarter to 80, and at 81 lines, 80 grows to 100.
  const std::pair<int, int> steps[] = {{1, 16}, {16, 16}, {17, 32}, {64, 64}, {65, 80}, {80, 80}, {81, 100}};
  for (auto [lines, capacity] : steps) {
    while (list.Count() < lines)
      list.Add(QStringLiteral("x"));
    EXPECT_EQ(list.Capacity(), capacity) << lines << " lines";
  }
  try {
    // With 81 lines, a capacity of 80 is refused with EListError, and the capacity stays at 100.
    list.SetCapacity(80);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Stringlist capacity cannot be smaller than count"));
  }
  EXPECT_EQ(list.Capacity(), 100);
  // Inserting two blank lines into 81 lines with a capacity of 100 leaves the capacity at exactly
  // 83, the new count, not one of the usual growth steps.
  list.InsertBlankLines(3, 2);
  EXPECT_EQ(list.Capacity(), 83);
  TCodeEditStringList other;
  // Seventeen lines added at once land on 32, the same as seventeen single adds; Clear then
  // releases the array down to 0.
  other.AddStrings(QStringList(17, QStringLiteral("y")));
  EXPECT_EQ(other.Capacity(), 32);
  other.Clear();
  EXPECT_EQ(other.Capacity(), 0);
}

TEST(CodeEditStringListTest, ChangesReportTheirLinesInsideOneBracket) {
  TCodeEditStringList list;
  EventLog log(list);
  struct Step {
    std::function<void()> change;
    const char* events;
    QStringList lines;
  };
  // Put at index Count appends and reports an insertion. DeleteLineRange caps its count at the
  // lines present, so (1, 5) on three lines deletes 2; with nothing left at that index it reports
  // nothing and does not throw. Exchange reports only the bracket, with no line event, and Clear
  // on an empty list fires nothing.
  const Step steps[] = {
      {[&] { list.Add(QStringLiteral("a")); }, "changing,inserted 0 1,changed", L({"a"})},
      {[&] { list.Put(1, QStringLiteral("c")); }, "changing,inserted 1 1,changed", L({"a", "c"})},
      {[&] { list.Insert(1, QStringLiteral("b")); }, "changing,inserted 1 1,changed", L({"a", "b", "c"})},
      {[&] { list.Put(0, QStringLiteral("A")); }, "changing,replaced 0 1,changed", L({"A", "b", "c"})},
      {[&] { list.DeleteLineRange(1, 5); }, "changing,deleted 1 2,changed", L({"A"})},
      {[&] { list.DeleteLineRange(1, 5); }, "", L({"A"})},
      {[&] { list.InsertBlankLines(0, 2); }, "changing,inserted 0 2,changed", L({"", "", "A"})},
      {[&] { list.Delete(0); }, "changing,deleted 0 1,changed", L({"", "A"})},
      {[&] { list.Exchange(0, 1); }, "changing,changed", L({"A", ""})},
      {[&] {
         list.AddStrings({QStringLiteral("x"), QStringLiteral("y")});
       },
       "changing,inserted 2 2,changed", L({"A", "", "x", "y"})},
      {[&] {
         // Inside an update block, the delete still reports its own range, SetLineRange adds no
         // event, and a single changing/changed pair wraps both.
         list.BeginUpdate();
         list.Delete(3);
         list.SetLineRange(0, 7);
         list.EndUpdate();
       },
       "changing,deleted 3 1,changed", L({"A", "", "x"})},
      {[&] { list.Clear(); }, "changing,cleared,changed", L({})},
      {[&] { list.Clear(); }, "", L({})},
  };
  // Take clears the log, so each step is checked only against the events it caused, and then
  // against the lines it left.
  for (const Step& step : steps) {
    step.change();
    EXPECT_EQ(log.Take(), QLatin1String(step.events));
    EXPECT_EQ(Lines(list), step.lines);
  }
}

TEST(CodeEditStringListTest, BadIndexesRaiseWithTheIndexAndReadersNever) {
  TCodeEditStringList list;
  Fill(list, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  struct Case {
    std::function<void()> call;
    int index;
  };
  // Each mutator given an index outside its range throws ECodeEditStringList, with the bad index
  // in the message. Exchange (0, 7) reports 7 and (-3, 7) reports -3. Insert accepts index 3 on
  // three lines but not 4.
  const Case cases[] = {
      {[&] { list.Put(4, QString()); }, 4},     {[&] { list.Insert(-1, QString()); }, -1},
      {[&] { list.Insert(4, QString()); }, 4},  {[&] { list.Delete(3); }, 3},
      {[&] { list.Exchange(0, 7); }, 7},        {[&] { list.Exchange(-3, 7); }, -3},
      {[&] { list.SetLineRange(3, 1); }, 3},    {[&] { list.SetObject(-2, nullptr); }, -2},
      {[&] { list.DeleteLineRange(4, 1); }, 4}, {[&] { list.InsertBlankLines(5, 1); }, 5},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.index;
    } catch (const ECodeEditStringList& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Invalid stringlist index %1").arg(c.index));
    }
  }
  // The refused calls left all three lines as they were.
  EXPECT_EQ(Lines(list), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  // Readers answer out-of-range indexes with empty or zero defaults instead of throwing.
  EXPECT_EQ(list.Get(3), QString());
  EXPECT_EQ(list.Objects(-1), nullptr);
  EXPECT_EQ(list.GetLineRange(3), 0);
  EXPECT_EQ(list.GetLineRange(0), -1); // a new line's range is not yet computed
  EXPECT_EQ(list.GetExpandedLine(-1), QString());
  EXPECT_EQ(list.GetExpandedLineLength(9), 0);
}

TEST(CodeEditStringListTest, ExpandedLengthsAndTheLongestLineFollowEditsAndTabWidth) {
  TCodeEditStringList list;
  list.SetTabWidth(4);
  Fill(list, {QStringLiteral("abcd"), QStringLiteral("\tx"), QStringLiteral("12345")});
  // With width 4, the tab in "\tx" becomes four tab characters, one per column, so the expanded
  // length is 5.
  EXPECT_EQ(list.GetExpandedLineLength(1), 5);
  EXPECT_EQ(list.GetExpandedLine(1), QStringLiteral("\t\t\t\tx"));
  const QString plain = list.Get(0);
  // A line without tabs is returned sharing the stored buffer, not copied.
  EXPECT_EQ(list.GetExpandedLine(0).constData(), plain.constData());
  EXPECT_EQ(list.GetLongestLineLength(), 5);
  // Changing the tab width recomputes the cached lengths: "\tx" becomes 9, and the longest line
  // follows.
  list.SetTabWidth(8);
  EXPECT_EQ(list.GetExpandedLineLength(1), 9);
  EXPECT_EQ(list.GetLongestLineLength(), 9);
  // Replacing the longest line with "x" recomputes the maximum down to 5, from "12345".
  list.Put(1, QStringLiteral("x"));
  EXPECT_EQ(list.GetLongestLineLength(), 5);
  list.Insert(0, QStringLiteral("a\tb\tc"));
  // With width 8, "a\tb\tc" traces as follows: a, a tab to column 8, b at 9, a tab to 16, then c,
  // for 17 in all.
  EXPECT_EQ(list.GetLongestLineLength(), 17);
  // Exchange only moves the longest line, to index 3, so the maximum stays 17 until that line is
  // deleted.
  list.Exchange(0, 3);
  EXPECT_EQ(list.GetLongestLineLength(), 17);
  list.Delete(3);
  EXPECT_EQ(list.GetLongestLineLength(), 5);
  list.SetTabWidth(1);
  // With width 1, each of the six tabs counts as one column.
  list.Add(QStringLiteral("\t\t\t\t\t\t"));
  EXPECT_EQ(list.GetLongestLineLength(), 6);
  list.Clear();
  // An empty list and a single empty line both report 0.
  EXPECT_EQ(list.GetLongestLineLength(), 0);
  list.Add(QString());
  EXPECT_EQ(list.GetLongestLineLength(), 0);
}

// One edit of the second line, "abcdef": it removes count characters at position, inserts text,
// and lists the expected line, longest length and tab flag.
struct InLineEdit {
  const char* name;
  int position, count;
  QString text;
  QString result;
  int longest;
  bool tabs;
};

// An edit where the line lies gives the text a whole-line Put would, keeps the
// lengths and the longest line, and reports the line as Put does.
TEST(CodeEditStringListTest, EditsInsideALineKeepLengthsAndTheLongestLine) {
  // A position past the end is clamped to the end, so "!" is appended. Replacing all six
  // characters with "z" drops the longest line back to the 5 of "12345". The tab appended after
  // column 6 reaches column 8.
  const InLineEdit edits[] = {
      {"insert", 3, 0, QStringLiteral("xy"), QStringLiteral("abcxydef"), 8, false},
      {"remove", 1, 2, QString(), QStringLiteral("adef"), 5, false},
      {"replace", 0, 6, QStringLiteral("z"), QStringLiteral("z"), 5, false},
      {"pastTheEnd", 9, 3, QStringLiteral("!"), QStringLiteral("abcdef!"), 7, false},
      {"tab", 6, 0, QStringLiteral("\t"), QStringLiteral("abcdef\t"), 8, true},
  };
  for (const InLineEdit& e : edits) {
    SCOPED_TRACE(e.name);
    TCodeEditStringList list;
    Fill(list, {QStringLiteral("12345"), QStringLiteral("abcdef")});
    ASSERT_EQ(list.GetLongestLineLength(), 6);
    EventLog log(list);
    list.ReplaceInLine(1, e.position, e.count, e.text);
    EXPECT_EQ(log.Take(), QStringLiteral("changing,replaced 1 1,changed"));
    EXPECT_EQ(list.Get(1), e.result);
    EXPECT_EQ(list.LineHasTabs(1), e.tabs);
    EXPECT_EQ(list.GetLongestLineLength(), e.longest);
    TCodeEditStringList put;
    Fill(put, {QStringLiteral("12345"), e.result});
    // The cached expanded length after the in-line edit must equal the one computed for a fresh
    // line holding the same final text.
    EXPECT_EQ(list.GetExpandedLineLength(1), put.GetExpandedLineLength(1));
  }
  TCodeEditStringList list;
  EXPECT_THROW(list.ReplaceInLine(0, 0, 0, u"x"), ECodeEditStringList);
}

// Changing a line keeps the resume points that lie before the first changed
// character by more than a token's reach, and the line's start; an edit
// where the line lies moves the points far enough after it with the text,
// to hold again once a scan meets one.
TEST(CodeEditStringListTest, ResumePointsBeforeAChangeStayAndThoseAfterAnEditMove) {
  const QString line = QString(10000, u'a');
  struct Change {
    const char* name;
    std::function<void(TCodeEditStringList&)> change;
    QList<int> held, moved;
  };
  // The line has 10000 characters. Replacing position 5000 holds 0, 2048 and 4096, drops 4995 as
  // too close, and keeps 6144 moved at the same place. Inserting three characters at 100 holds
  // only 0 and shifts the rest by +3. Removing ten characters at 2040 drops 2048 and shifts the
  // rest by -10. A whole-line Put holds the points before the change and moves none.
  const Change changes[] = {
      {"replaced", [](TCodeEditStringList& l) { l.ReplaceInLine(0, 5000, 1, u"b"); }, {0, 2048, 4096}, {6144}},
      {"inserted", [](TCodeEditStringList& l) { l.ReplaceInLine(0, 100, 0, u"xyz"); }, {0}, {2051, 4099, 4998, 6147}},
      {"removed", [](TCodeEditStringList& l) { l.ReplaceInLine(0, 2040, 10, {}); }, {0}, {4086, 4985, 6134}},
      {"put", [&](TCodeEditStringList& l) { l.Put(0, line.left(5000) + u'b' + line.mid(5001)); }, {0, 2048, 4096}, {}},
      {"cut", [&](TCodeEditStringList& l) { l.Put(0, line.left(5000)); }, {0, 2048, 4096}, {}},
      {"putBefore", [&](TCodeEditStringList& l) { l.Put(0, u'x' + line); }, {0}, {}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    TCodeEditStringList list;
    list.Add(line);
    for (int position : {0, 2048, 4096, 4995, 6144})
      list.AddLineResumePoint(0, {position, 1});
    list.AddLineResumePoint(0, {10, 1}); // not after the last: ignored
    c.change(list);
    const TLineResumePoints& points = list.LineResumePoints(0);
    QList<int> held, moved;
    // The points form one list: the first Held entries hold, and the entries after them are moved
    // points not yet confirmed.
    for (size_t i = 0; i < points.Points.size(); ++i)
      (i < points.Held ? held : moved) << points.Points[i].Position;
    EXPECT_EQ(held, c.held);
    EXPECT_EQ(moved, c.moved);
    // A point found now goes between those that hold and the moved ones.
    list.AddLineResumePoint(0, {held.back() + 1, 1});
    EXPECT_EQ(points.Held, size_t(held.size() + 1));
    // Dropping one moved point and then holding the rest leaves every point held: held + 1 +
    // (moved - 1), never below held + 1 when none moved.
    list.DropMovedResumePoint(0);
    list.HoldMovedResumePoints(0);
    EXPECT_EQ(points.Held, points.Points.size());
    EXPECT_EQ(points.Points.size(), size_t(held.size() + 1 + qMax(0, int(moved.size()) - 1)));
  }
  // A line index with no line yields an empty set of points, not an error.
  EXPECT_TRUE(TCodeEditStringList().LineResumePoints(5).Points.empty());
}

TEST(CodeEditStringListTest, FilesAreWrittenThroughTheBufferAndRefusedWhole) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("script.sql"));
  TCodeEditStringList list;
  const QString longLine = QStringLiteral("select ") + QString(20000, u'x');
  Fill(list, {longLine, QStringLiteral("from dual"), QStringLiteral("-- ľščť")});
  list.SetLineBreakStyle(lbsLf);
  // The 20000-character line checks that a long line is written whole; the file is encoded in code
  // page 1250.
  list.SaveToFile(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // LF between the lines and no break after the last one: the new list's setting adds none.
  EXPECT_EQ(file.readAll(), longLine.toLatin1() + "\nfrom dual\n-- \xbe\x9a\xe8\x9d");
  file.close();

  TCodeEditStringList reread;
  reread.LoadFromFile(path);
  EXPECT_EQ(Lines(reread), Lines(list));
  EXPECT_EQ(reread.LineBreakStyle(), lbsLf);

  list.Add(QStringLiteral("Ж")); // outside code page 1250
  EXPECT_THROW(list.SaveToFile(path), ECodePageError);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The 18 bytes are two LF breaks, "from dual" (9 bytes) and "-- " followed by four one-byte
  // letters (7 bytes).
  EXPECT_EQ(file.size(), longLine.size() + 18); // the old file is left as it was
  // Loading a file that does not exist raises EStreamError.
  EXPECT_THROW(list.LoadFromFile(dir.filePath(QStringLiteral("missing.sql"))), EStreamError);
}

} // namespace
