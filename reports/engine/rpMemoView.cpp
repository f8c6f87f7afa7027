/*
 * Implements the memo object: its scriptable properties and font, its stream and XML forms, and
 * the path that turns its lines into drawn or exported text. ExpandMemo fills in bracket
 * expressions, WrapMemo and WrapLine split the lines to the object's width, marking each
 * paragraph's end with kMark, and ShowMemo applies vertical alignment and hands the lines to
 * DrawHorizontalLines or DrawRotatedLines. The steps share WorkLines, WrapLines, LineNo and
 * TextHeight, so each relies on the one before it. While pages are built, CalcHeight measures,
 * WritePrepared writes the record, and SplitMode 2 keeps only the lines that fit and leaves the
 * rest in WorkLines.
 */
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpDisplayFormat.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpParser.h"
#include "reports/engine/rpReportBase.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct TFlagName {
  const char* Name;
  quint16 Bit;
};
// Maps the upper-cased property names to flag bits. WriteProperty and ReadProperty both look a
// name up here, so a flag listed here becomes readable and writable from scripts.
constexpr TFlagName kFlagNames[] = {
    {"WORDWRAP", mfWordWrap}, {"WORDBREAK", mfWordBreak}, {"AUTOWIDTH", mfAutoWidth},   {"TEXTONLY", mfTextOnly},
    {"SUPPRESS", mfSuppress}, {"HIDEZEROS", mfHideZeros}, {"UNDERLINES", mfUnderlines}, {"RTLREADING", mfRTLReading}};

// This is the action the clear menu item applies to each selected object: it empties both the text
// and the script.
void ClearTextAndScript(TrpView& object) {
  object.Memo.clear();
  object.Script.clear();
}

const TFlagName* MemoFlagOf(const QString& upperName) {
  for (const TFlagName& f : kFlagNames)
    if (upperName == QLatin1String(f.Name)) return &f;
  return nullptr;
}

} // namespace

// Expects the name already upper-cased. Returning false for any other name lets the caller go on
// to its own properties.
bool rpWriteFontProperty(TrpFont& font, const QString& name, const QVariant& value) {
  if (name == QLatin1String("FONT.NAME"))
    font.Name = rpValueToText(value);
  else if (name == QLatin1String("FONT.SIZE"))
    font.Size = int(rpValueToInteger(value));
  else if (name == QLatin1String("FONT.STYLE"))
    font.Style = rpSetFontStyle(quint16(rpValueToInteger(value)));
  else if (name == QLatin1String("FONT.COLOR"))
    font.Color = TColor(rpValueToInteger(value));
  else
    return false;
  return true;
}

QVariant rpReadFontProperty(const TrpFont& font, const QString& name) {
  if (name == QLatin1String("FONT.NAME")) return font.Name;
  if (name == QLatin1String("FONT.SIZE")) return rpIntegerValue(font.Size);
  if (name == QLatin1String("FONT.STYLE")) return rpIntegerValue(rpGetFontStyle(font.Style));
  if (name == QLatin1String("FONT.COLOR")) return rpIntegerValue(font.Color);
  return {};
}

TrpMemoView::TrpMemoView() {
  SetKind(0, QStringLiteral("Memo"), QStringLiteral("TrpMemoView"));
  Font.Charset = rpGlobals().DefaultCharset;
  Flags = mfStretched | mfWordWrap;
}

void TrpMemoView::WriteProperty(const QString& name, const QVariant& value) {
  // The base class sees every name first, and this method carries on even when the base has
  // handled it. A name that nothing here matches is ignored without error.
  TrpStretcheable::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (rpWriteFontProperty(Font, n, value)) return;
  if (n == QLatin1String("ALIGNMENT"))
    Alignment = qint32(rpValueToInteger(value));
  else if (n == QLatin1String("LINESPACING"))
    LineSpacing = qint32(rpValueToInteger(value));
  else if (n == QLatin1String("CHARSPACING"))
    CharSpacing = qint32(rpValueToInteger(value));
  else if (const TFlagName* f = MemoFlagOf(n))
    Flags = rpValueToInteger(value) != 0 ? Flags | f->Bit : Flags & ~f->Bit;
}

QVariant TrpMemoView::ReadProperty(const QString& name) {
  QVariant result = TrpStretcheable::ReadProperty(name);
  // A non-null result from the base class wins, so a base property with the same name hides the
  // one here.
  if (!rpIsNull(result)) return result;
  const QString n = name.toUpper();
  result = rpReadFontProperty(Font, n);
  if (!rpIsNull(result)) return result;
  if (n == QLatin1String("ALIGNMENT")) return rpIntegerValue(Alignment);
  if (n == QLatin1String("LINESPACING")) return rpIntegerValue(LineSpacing);
  if (n == QLatin1String("CHARSPACING")) return rpIntegerValue(CharSpacing);
  // Lines.Count can only be read: WriteProperty has no branch for it.
  if (n == QLatin1String("LINES.COUNT")) return rpIntegerValue(Memo.size());
  if (const TFlagName* f = MemoFlagOf(n)) return (Flags & f->Bit) != 0;
  return {};
}

QVariant TrpMemoView::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                 const QVariant& a3) {
  QVariant result = TrpStretcheable::CallMethod(run, name, a1, a2, a3);
  // StringsMethod serves the "LINES" methods on Memo and may overwrite the base class's result.
  StringsMethod(run, Memo, name, result, a1, a2, a3, QStringLiteral("LINES"));
  return result;
}

void TrpMemoView::OpenEditor() { rpOpenDesignerEditor(this, QStringLiteral("Memo")); }

QStringList TrpMemoView::PrintedExpressions() const {
  // The text is joined with '\n' so that an expression split across lines is found as one. The
  // highlight condition is added because it is evaluated while printing as well.
  QStringList expressions = TrpView::PrintedExpressions() + rpBracketExpressions(Memo.join(QLatin1Char('\n')));
  if (!HighlightCondition.isEmpty()) expressions.append(HighlightCondition);
  return expressions;
}

void TrpMemoView::AddContextMenuItems(QList<TrpContextMenuItem>& items) {
  items.append(
      {rpLoadStr(55191), false, false, true, [this] { rpOpenDesignerEditor(this, QStringLiteral("DisplayFormat")); }});
  items.append({rpLoadStr(55334), false, false, true, [this] { rpOpenDesignerEditor(this, QStringLiteral("Font")); }});
  // Clears both the text and the script of every object in the selection, not only of this object.
  items.append({rpLoadStr(55347), false, false, true, [] { rpChangeSelection(rrContents, ClearTextAndScript); }});
  TrpStretcheable::AddContextMenuItems(items);
  items.append(rpFlagMenuItem(55192, Flags, mfWordWrap));
  // Hyphenation needs wrapped lines; a language without a caption for it goes without.
  if (!rpLoadStr(55193).isEmpty()) items.append(rpFlagMenuItem(55193, Flags, mfWordBreak, (Flags & mfWordWrap) != 0));
  const std::pair<int, quint16> toggles[] = {
      {55335, mfAutoWidth}, {55433, mfTextOnly}, {55434, mfSuppress}, {55438, mfHideZeros}, {55441, mfUnderlines}};
  for (const auto& [caption, bit] : toggles)
    items.append(rpFlagMenuItem(caption, Flags, bit));
}

void TrpMemoView::ListProperties() {
  ListViewProperties(true);
  for (const char* n : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"})
    AddPropertyRec(QLatin1String(n), 0);
  AddPropertyRec(QStringLiteral("Font"), ptEditor);
  AddPropertyRec(QStringLiteral("Alignment"), 0);
  AddPropertyRec(QStringLiteral("DisplayFormat"), ptEditor);
  AddPropertyRec(QStringLiteral("Highlight"), ptEditor);
  for (const char* n : {"LineSpacing", "CharSpacing", "GapX", "GapY"})
    AddPropertyRec(QLatin1String(n), ptInteger);
  for (const char* n : {"Stretched", "WordWrap", "WordBreak", "AutoWidth", "TextOnly", "Suppress", "HideZeros"})
    AddPropertyRec(QLatin1String(n), ptBoolean);
  AddPropertyRec(QStringLiteral("Lines.Count"), 0);
  AddPropertyRec(QStringLiteral("Underlines"), ptBoolean);
  AddPropertyRec(QStringLiteral("RTLReading"), ptBoolean);
}

void TrpMemoView::SaveToStream(TBinaryWriter& stream) {
  TrpStretcheable::SaveToStream(stream);
  rpWriteString(stream, Font.Name);
  rpWriteInteger(stream, Font.Size);
  rpWriteWord(stream, rpGetFontStyle(Font.Style));
  rpWriteInteger(stream, Font.Color);
  rpWriteInteger(stream, Alignment);
  rpWriteWord(stream, Font.Charset);
  // The highlight fields are written only when RecordMode is 0. LoadFromStream reads them under
  // the same test, so the order of fields on both sides must stay the same.
  if (RecordMode == 0) {
    rpWriteWord(stream, HighlightStyle);
    rpWriteInteger(stream, HighlightFontColor);
    rpWriteInteger(stream, HighlightFillColor);
    rpWriteString(stream, HighlightCondition);
  }
  rpWriteInteger(stream, LineSpacing);
  rpWriteInteger(stream, CharSpacing);
}

void TrpMemoView::LoadFromStream(TBinaryReader& stream) {
  TrpStretcheable::LoadFromStream(stream);
  const TrpGlobals& g = rpGlobals();
  const TrpRunContext& run = rpRun();
  const int v = run.StreamVersion;
  Font.Name = rpReadReportString(stream);
  Font.Size = rpReadInteger(stream);
  Font.Style = rpSetFontStyle(rpReadWord(stream));
  Font.Color = rpReadInteger(stream);
  Alignment = rpReadInteger(stream);
  const quint16 charset = rpReadWord(stream);
  // A stream older than version 23 still carries the charset word, and it is read so the fields
  // after it line up. Its value is replaced with the default charset.
  Font.Charset = v < 23 ? g.DefaultCharset : quint8(charset);
  if (RecordMode == 0) {
    HighlightStyle = rpReadWord(stream);
    HighlightFontColor = rpReadInteger(stream);
    HighlightFillColor = rpReadInteger(stream);
    HighlightCondition = rpReadReportString(stream);
  }
  // Spacing fields are read only from versions after 23; older streams keep the values the object
  // already has.
  if (v > 23) {
    LineSpacing = rpReadInteger(stream);
    CharSpacing = rpReadInteger(stream);
  }
  // Objects from version 21 streams are always given word wrap.
  if (v == 21) Flags |= mfWordWrap;
}

void TrpMemoView::LoadFromBlobField(TField* field) { rpAssignBlobTo(field, WorkLines); }

// Converts points to pixels at 96 dpi, rounded to the nearest pixel, and adds LineSpacing. For
// example, 10 pt gives (960 + 36) / 72 = 13.
int TrpMemoView::CalcLineHeight() const { return LineSpacing + (Font.Size * 96 + 36) / 72; }

// Fits exactly one line inside the gaps above and below and the frame's width on both sides.
int TrpMemoView::MinimumHeight() { return 2 * GapY + CalcLineHeight() + rpRoundEven(2.0 * FrameWidth); }

int TrpMemoView::RemainingHeight() {
  const int lineHeight = CalcLineHeight();
  const int margins = 2 * GapY + rpRoundEven(2.0 * FrameWidth);
  return lineHeight > 0 ? (Height - margins) % lineHeight + margins : margins;
}

// --- layout and drawing

namespace {

const QChar kMark(kParagraphMark);

// Only upper-case letters are listed, so callers pass upper-cased text.
bool IsSlovakVowel(QChar c) { return QStringLiteral("AÁÄEÉIÍOÓÔUÚYÝ").contains(c); }

int Measure(const QFont& font, const QString& text) { return rpGlobals().TextWidth(font, text); }

bool HasParagraphMark(const QStringList& lines) {
  return std::any_of(lines.begin(), lines.end(), [](const QString& line) { return line.contains(kMark); });
}

// A no-break space (U+00A0) counts as a blank for both wrapping and justification.
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c.unicode() == 160; }

// Draws the line with `extra` pixels spread over its blanks, as the system's
// text justification does: the first blanks take the remainder.
void DrawJustified(QPainter& p, const QFont& font, QPoint at, const QString& line, int extra) {
  // Callers check that the line has a blank, so blanks is never 0 here. For example, 7 extra
  // pixels over 3 blanks gives gaps widened by 3, 2 and 2.
  const qsizetype blanks = std::count_if(line.begin(), line.end(), IsBlank);
  int x = at.x();
  qsizetype seen = 0;
  QString segment;
  const auto flush = [&] {
    p.drawText(QPoint(x, at.y()), segment);
    x += Measure(font, segment);
    segment.clear();
  };
  for (const QChar c : line) {
    segment += c;
    if (IsBlank(c)) {
      flush();
      x += int(extra / blanks) + (seen < extra % blanks ? 1 : 0);
      ++seen;
    }
  }
  flush();
}

} // namespace

// Gives the 1-based positions after which the word may be hyphenated, from the 2nd letter to the
// one two before the end, and none beyond 255. After a vowel a break is allowed when either of the
// next two letters is a vowel; after a consonant, when a consonant is followed by a vowel. For
// example, KOLESO gives {2, 4}, that is KO-LESO and KOLE-SO. Words shorter than 4 letters give
// none.
QList<int> rpBreakWord(const QString& word) {
  QList<int> breaks;
  const QString w = word.toUpper();
  const qsizetype n = w.size();
  if (n < 4) return breaks;
  // 1-based letters; beyond the word there is none.
  const auto at = [&](qsizetype i) { return i >= 1 && i <= n ? w[i - 1] : QChar(); };
  for (qsizetype i = 2; i <= n - 2 && i <= 255; ++i) {
    const bool allowed = IsSlovakVowel(at(i)) ? IsSlovakVowel(at(i + 1)) || IsSlovakVowel(at(i + 2))
                                              : !IsSlovakVowel(at(i + 1)) && IsSlovakVowel(at(i + 2));
    if (allowed) breaks.append(int(i));
  }
  return breaks;
}

// The shared font cache is used only once the engine has started; before that each font is made
// directly.
QFont rpMakeQFont(const TrpFont& font, int pixelHeight, int charSpacing) {
  return rpEngineStarted() ? rpGlobals().Fonts.Font(font, pixelHeight, charSpacing)
                           : TrpFontCache::Make(font, pixelHeight, charSpacing);
}

void TrpMemoView::ExpandMemo(TrpRunContext& run) {
  WorkLines.clear();
  for (const QString& line : Memo) {
    QString text = line;
    // With TextOnly set, brackets stay as typed. Empty lines are skipped only because there is
    // nothing in them to expand.
    if (!text.isEmpty() && !(Flags & mfTextOnly)) ExpandBrackets(run, text);
    // Most fields give one line: appended as it is, without a list to split it into.
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
      WorkLines.append(text);
    else
      WorkLines.append(rpSplitLines(text));
  }
}

// Appends the wrapped lines of s to WrapLines. Each paragraph's last line ends in kMark; lines
// broken for width do not. Positions are 1-based. begin is where the current output line starts,
// last is the latest blank or break point, and pos scans. When a non-blank character makes
// begin..pos too wide, the line breaks at the last blank and drops that blank, or at a hyphenation
// point, or in the middle of the word. For example, with room for 3 characters, "aa bb" gives "aa"
// and then "bb" plus the mark.
void TrpMemoView::WrapLine(const QString& s, int available, const QFont& font) {
  const qsizetype n = s.size();
  const auto at = [&](qsizetype i) { return s[i - 1]; }; // 1-based
  const auto copy = [&](qsizetype a, qsizetype b) { return s.mid(a - 1, std::max<qsizetype>(b - a + 1, 0)); };
  const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
  const auto out = [&](const QString& line) { WrapLines.append(line); };
  // A single-line text that fits, or has at most one character, is one paragraph and skips the
  // scan.
  if (!s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char('\n')) && (n <= 1 || Measure(font, s) <= available)) {
    out(s + kMark);
    return;
  }
  const bool wordBreak = Flags & mfWordBreak;
  qsizetype pos = 1, begin = 1, last = 1, remembered = 0;
  while (pos <= n) {
    // Ends the paragraph at a line break. Consecutive breaks, "\r\n" included, are all skipped
    // together, so an empty line between two breaks gives no output line.
    if (isBreak(at(pos))) {
      out(copy(begin, pos - 1) + kMark);
      while (pos < n && isBreak(at(pos)))
        ++pos;
      begin = last = pos;
      if (isBreak(at(pos))) return; // the text ends with line breaks
      continue;
    }
    if (!IsBlank(at(pos)) && Measure(font, copy(begin, pos)) > available) {
      const qsizetype over = pos;
      bool hyphenated = false;
      if (wordBreak) {
        qsizetype end = pos;
        // The word to hyphenate runs from just after last up to the next space, comma, hyphen or
        // period.
        while (end <= n && !QStringLiteral(" ,-.").contains(at(end)))
          ++end;
        const QList<int> breaks = rpBreakWord(copy(last + 1, end - 1));
        if (!breaks.isEmpty()) {
          pos = last;
          for (const int k : breaks) {
            // Break offsets count from last. The furthest break that still fits with its hyphen
            // wins, and the search stops at the first one that does not fit.
            if (Measure(font, copy(begin, last + k) + QLatin1Char('-')) > available) break;
            hyphenated = true;
            pos = last + k;
          }
          last = pos;
        }
      } else if (last == begin) {
        last = pos;
      }
      // The blank before this line is no break candidate: a word with no
      // break position that fits would otherwise give empty lines forever.
      if (!hyphenated && last < begin) {
        last = begin;
        pos = over;
      }
      if (hyphenated) {
        out(copy(begin, last) + QLatin1Char('-'));
      } else if (IsBlank(at(last))) {
        out(copy(begin, last - 1));
      } else {
        // In the mid-word case, the output ends before last and last steps back, so the next line
        // starts at the character that did not fit.
        if (last == begin) last = pos;
        out(copy(begin, last - 1));
        --last;
      }
      // If hyphenation gives nothing twice at the same position, the text cannot be broken any
      // further. The rest is then emitted as one final paragraph instead of looping.
      if (wordBreak && !hyphenated && pos == last + 1) {
        if (remembered == pos) {
          begin = pos + 1;
          pos = n;
          break;
        }
        remembered = pos;
      }
      begin = last = last + 1;
    }
    if (IsBlank(at(pos))) last = pos;
    ++pos;
  }
  // Emits whatever remains after the last break as the closing paragraph.
  if (begin != pos && begin <= n) out(copy(begin, n) + kMark);
}

// Lays out WorkLines into WrapLines and sets TextHeight and LineHeight. The font's pixel height
// excludes LineSpacing. For example, 3 lines of 13 pixels with GapY 2 give TextHeight 43.
void TrpMemoView::WrapMemo(const TrpRunContext& run) {
  const int th = CalcLineHeight();
  const QFont font = rpMakeQFont(Font, th - LineSpacing, CharSpacing);
  WrapLines.clear();
  const bool rotated = Alignment & 4;
  const int available = rotated ? Height - 2 * GapY : Width - 2 * GapX;
  const bool designing = !run.EngineMode;
  // In the designer, a lone bracket expression wider than the object stays on one line instead of
  // being wrapped.
  if (!rotated && designing && WorkLines.size() == 1 && WorkLines[0].startsWith(QLatin1Char('[')) &&
      Measure(font, WorkLines[0]) > available) {
    WrapLines.append(WorkLines[0]);
  } else {
    for (const QString& line : WorkLines) {
      // PreWrapped lines already carry their marks, so they are taken as they are. Unwrapped
      // horizontal lines each end their own paragraph; rotated lines get no mark.
      if (PreWrapped)
        WrapLines.append(line);
      else if (Flags & mfWordWrap)
        WrapLine(line, available, font);
      else
        WrapLines.append(rotated ? line : line + kMark);
    }
  }
  TextHeight = int(WrapLines.size()) * th + 2 * (rotated ? GapX : GapY);
  LineHeight = th;
}

int TrpMemoView::ZoomedFontHeight() const {
  const double size = Font.Size * 96.0 / 72.0 * ZoomY;
  // At zoom 1 the height is rounded, so 10 pt gives 13.33, which rounds to 13. Any other zoom
  // truncates.
  return ZoomY == 1.0 ? rpRoundEven(size) : int(size);
}

int TrpMemoView::AssignFont(QPainter* canvas) {
  int height = ZoomedFontHeight();
  // On a printer the device's vertical dpi is used instead of the zoom: 10 pt at 600 dpi gives 83.
  if (PrinterOutput && canvas && canvas->device())
    height = rpRoundEven(Font.Size * canvas->device()->logicalDpiY() / 72.0);
  if (canvas) {
    canvas->setBackgroundMode(Qt::TransparentMode);
    canvas->setFont(rpMakeQFont(Font, height, rpRoundEven(CharSpacing * ZoomX)));
    canvas->setPen(rpPaintColor(Font.Color));
  }
  return height;
}

QRect TrpMemoView::TextClip() const {
  return QRect(QPoint(DrawRect.left() + 1, DrawRect.top()), QPoint(DrawRect.right() - 3, DrawRect.bottom() - 2));
}

TrpMemoView::TShownPart TrpMemoView::ShownPart(const QString& line) const {
  const QFont font = rpMakeQFont(Font, ZoomedFontHeight(), rpRoundEven(CharSpacing * ZoomX));
  // Rotated lines keep their start; only a horizontal line aligned right or centred can begin before the object.
  const int align = Alignment & 4 ? 0 : Alignment & 3;
  const int left = LineLeft(align, align == 0 ? 0 : Measure(font, line));
  const int right = TextClip().right() + 1;
  const auto ends = [&](qsizetype length) { return left + Measure(font, line.left(length)); };
  // Characters drawn before the object's left edge (a wide line aligned right or centred) are not shown.
  qsizetype start = 0;
  if (left < DrawRect.left()) {
    qsizetype outside = 0, inside = line.size();
    while (outside + 1 < inside) {
      const qsizetype middle = (outside + inside) / 2;
      (ends(middle) < DrawRect.left() ? outside : inside) = middle;
    }
    start = inside;
  }
  qsizetype shown = start, over = line.size() + 1;
  if (ends(line.size()) <= right) {
    shown = line.size();
  } else {
    while (shown + 1 < over) {
      const qsizetype middle = (shown + over) / 2;
      (ends(middle) <= right ? shown : over) = middle;
    }
  }
  return {start, shown - start, ends(start), ends(shown)};
}

// Alignment 1 is right and 2 is centred. Anything else, justified (3) included, starts at the left
// gap.
int TrpMemoView::LineLeft(int align, int width) const {
  const int drWidth = DrawRect.right() - DrawRect.left();
  if (align == 1) return Left + drWidth - 1 - GapX - width;
  if (align == 2) return Left + GapX + (drWidth - 2 * GapX - width) / 2;
  return Left + GapX;
}

void TrpMemoView::DrawHorizontalLines(const TrpRunContext& run, const QFont& font, int fontHeight, const QRect& clip) {
  int y = Top + GapY;
  const int th = rpRoundEven(LineSpacing * ZoomY) + fontHeight;
  const int available = DrawRect.right() - DrawRect.left() - 2 * GapX;
  int align = Alignment & 3;
  // In the designer, a lone bracket expression wider than the clip is right-aligned.
  if (!run.EngineMode && WorkLines.size() == 1 && WorkLines[0].startsWith(QLatin1Char('[')) &&
      Measure(font, WorkLines[0]) > clip.width())
    align = 1;
  LineNo = 0;
  const bool drawing = !ExportMode && DrawCanvas;
  // A line's width is needed when it is drawn, or when it is exported with text positions, or when
  // the drawing area is invalid.
  const bool placesText = drawing || (ExportMode && run.ExportText && (run.ExportTextPositions || !DrawRect.isValid()));
  const int ascent = drawing ? QFontMetrics(font).ascent() : 0;
  for (qsizetype i = 0; i < WorkLines.size(); ++i) {
    // StopAtBottom stops at the first line that does not fit, so LineNo ends up counting the lines
    // that fit. Without a canvas and outside export, this loop only counts.
    if (StopAtBottom && y + th > DrawRect.bottom() - 1) break;
    QString line = WorkLines[i];
    bool paragraphEnd = line.isEmpty();
    if (line.endsWith(kMark)) {
      line.chop(1);
      paragraphEnd = true;
    }
    // Only a line that is not left-aligned needs its width, and only to be drawn or placed.
    const int width = align == 0 || !placesText ? 0 : Measure(font, line);
    const int x = LineLeft(align, width);
    if (drawing) {
      QPainter& p = *DrawCanvas;
      p.save();
      p.setClipRect(clip);
      p.setLayoutDirection(Flags & mfRTLReading ? Qt::RightToLeft : Qt::LeftToRight);
      const QPoint at(x, y + ascent);
      // Only a line inside a paragraph that contains blanks is spread to the full width; a
      // paragraph's last line keeps its natural spacing.
      if (align == 3 && !paragraphEnd && std::any_of(line.begin(), line.end(), IsBlank))
        DrawJustified(p, font, at, line, available - width);
      else
        p.drawText(at, line);
      p.restore();
    } else if (ExportMode && run.ExportText) {
      // The frame's low four bits are used. When several lines are exported, the first line drops
      // bit 2, the last drops bit 8, and the lines between drop both.
      int frame = FrameTyp & 15;
      if (WorkLines.size() > 1) {
        if (i == 0)
          frame &= ~2;
        else if (i == WorkLines.size() - 1)
          frame &= ~8;
        else
          frame &= ~10;
      }
      run.ExportText(DrawRect, x, y, line, frame, this);
    }
    ++LineNo;
    y += th;
  }
}

void TrpMemoView::DrawRotatedLines(const TrpRunContext& run, const QFont& font, int fontHeight) {
  int x = Left + GapX;
  const int th = rpRoundEven(LineSpacing * ZoomX) + fontHeight;
  const int drHeight = DrawRect.bottom() - DrawRect.top();
  const int available = drHeight - 2 * GapY;
  const QFontMetrics metrics(font);
  LineNo = 0;
  for (QString line : WorkLines) {
    bool paragraphEnd = line.isEmpty();
    if (line.endsWith(kMark)) {
      line.chop(1);
      paragraphEnd = true;
    }
    const int width = Measure(font, line);
    // The text is turned -90°, so it runs upwards from y. Left-aligned text starts at the bottom
    // gap, right-aligned text ends at the top gap, and centred text is centred in the height.
    int y = DrawRect.bottom() - GapY;
    switch (Alignment & 3) {
    case 1:
      y = width + Top + GapY;
      break;
    case 2:
      y = DrawRect.bottom() - GapY - 1 - (available - width) / 2;
      break;
    case 3:
      y = drHeight + Top - GapY;
      break;
    default:
      break;
    }
    if (!ExportMode && DrawCanvas) {
      QPainter& p = *DrawCanvas;
      p.save();
      p.translate(x, y);
      p.rotate(-90);
      const QPoint at(0, metrics.ascent());
      if ((Alignment & 3) == 3 && !paragraphEnd && std::any_of(line.begin(), line.end(), IsBlank))
        DrawJustified(p, font, at, line, available - width);
      else
        p.drawText(at, line);
      p.restore();
    } else if (ExportMode && run.ExportText) {
      run.ExportText(DrawRect, x, y, line, 0, this);
    }
    ++LineNo;
    x += th;
  }
}

void TrpMemoView::ShowMemo(const TrpRunContext& run) {
  const int fontHeight = AssignFont(DrawCanvas);
  const QFont font = rpMakeQFont(Font, fontHeight, rpRoundEven(CharSpacing * ZoomX));
  const QRect clip = TextClip();
  // WrapMemo measured TextHeight at zoom 1, so it is scaled here to the current zoom.
  TextHeight = rpRoundEven(TextHeight * ZoomY);
  const bool rotated = Alignment & 4;
  const qint32 keptAlignment = Alignment;
  const qint32 keptLeft = Left, keptTop = Top;
  // Bit 8 centres the text and bit 16 puts it at the bottom. The bits are cleared and Top or Left
  // is shifted for the drawing only, and all three are restored afterwards. Horizontal text is not
  // shifted while StopAtBottom is counting lines for a split.
  if (Alignment & 24) {
    Alignment &= ~24;
    if (!rotated && !StopAtBottom) {
      if (keptAlignment & 8)
        Top += (DrawRect.bottom() - DrawRect.top() - TextHeight) / 2;
      else
        Top = DrawRect.bottom() - TextHeight - 1;
    } else if (rotated) {
      if (keptAlignment & 8)
        Left += (DrawRect.right() - DrawRect.left() - TextHeight) / 2;
      else
        Left = DrawRect.right() - TextHeight;
    }
  }
  if (rotated)
    DrawRotatedLines(run, font, fontHeight);
  else
    DrawHorizontalLines(run, font, fontHeight, clip);
  Alignment = keptAlignment;
  Left = keptLeft;
  Top = keptTop;
}

void TrpMemoView::DrawUnderlines() {
  if (!(Flags & mfUnderlines) || !DrawCanvas) return;
  const int fontHeight = AssignFont(DrawCanvas);
  QPainter& p = *DrawCanvas;
  p.save();
  p.setPen(QPen(rpPaintColor(FrameColor), rpRoundEven(FrameWidth), Qt::SolidLine));
  const int th = rpRoundEven(LineSpacing * ZoomY) + fontHeight;
  // Each underline lies one font height plus two zoomed pixels below the top of its text row.
  const int offset = rpRoundEven(2 * ZoomY) + fontHeight;
  if (th > 0) {
    // Only the lines the page can show: a damaged prepared file may give an
    // object a height of billions of pixels. A recording has no page of its
    // own and takes every line.
    const qint64 first = qint64(Top) + GapY + offset;
    // Without a visible area, every row gets an underline: for example, Height 100 with 13-pixel
    // rows gives 7.
    qint64 from = 0, to = Height / th;
    std::optional<QRectF> visible;
    // A QPicture has no fixed page size, so only its clip, if any, limits the rows.
    if (p.device()->devType() != QInternal::Picture)
      visible = p.transform().inverted().mapRect(QRectF(0, 0, p.device()->width(), p.device()->height()));
    if (p.hasClipping()) visible = visible ? *visible & p.clipBoundingRect() : p.clipBoundingRect();
    if (visible) {
      from = std::max<qint64>(from, (qint64(std::floor(visible->top())) - first) / th);
      to = std::min<qint64>(to, (qint64(std::ceil(visible->bottom())) - first) / th + 1);
    }
    for (qint64 i = from; i < to; ++i) {
      const int y = int(first + i * th);
      p.drawLine(Left, y, Left + Width - 1, y);
    }
  }
  p.restore();
}

int TrpMemoView::CalcWidth(const QStringList& lines) {
  // Paragraph marks are removed from everything except the very last character, and a trailing
  // "\r\n" is dropped before the lines are measured.
  QString text = lines.join(QStringLiteral("\r\n"));
  if (!text.isEmpty()) {
    const QChar lastChar = text.back();
    text.chop(1);
    text.remove(kMark);
    text += lastChar;
  }
  if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
  const int fontHeight = AssignFont(DrawCanvas);
  const QFont font = rpMakeQFont(Font, fontHeight, rpRoundEven(CharSpacing * ZoomX));
  int right = 0;
  for (const QString& line : rpSplitLines(text))
    right = std::max(right, Measure(font, line));
  // The pixel width is turned back into design units with ZoomX, and the frame, both gaps and one
  // pixel are added. For example, 80 pixels at zoom 1 with FrameWidth 1 and GapX 2 gives 86.
  return rpRoundEven(right / ZoomX + FrameWidth + 2 * GapX + 1);
}

void TrpMemoView::Draw(TrpRunContext& run, QPainter* canvas) {
  const bool building = run.EngineMode;
  DrawCanvas = canvas;
  // Auto width applies only while pages are built. A rotated memo takes the measured size as its
  // Height, and a right-aligned one keeps its right edge where it was.
  if ((Flags & mfAutoWidth) && !Memo.isEmpty() && building) {
    const int w = CalcWidth(Memo);
    if (Alignment & 4) {
      Height = w;
    } else if (Alignment & 1) {
      Left = Left + Width - w;
      Width = w;
    } else {
      Width = w;
    }
  }
  PrepareDrawing(run, canvas);
  StopAtBottom = false;
  WorkLines = Memo;
  if (!WorkLines.isEmpty()) {
    // Lines that already carry paragraph marks, as read from a prepared record, are not wrapped
    // again. A last line holding only a mark is dropped.
    PreWrapped = HasParagraphMark(WorkLines);
    if (WorkLines.last() == QStringView(&kMark, 1)) WorkLines.removeLast();
    const double zx = ZoomX, zy = ZoomY;
    // Wrapping happens at zoom 1, so the line breaks are the same at every zoom. ShowMemo scales
    // TextHeight afterwards.
    ZoomX = ZoomY = 1;
    ToDeviceCoords(false);
    if ((Flags & mfAutoWidth) && building) Width += 100;
    WrapMemo(run);
    ZoomX = zx;
    ZoomY = zy;
    RestoreDesignCoords();
    WorkLines = WrapLines;
  }
  ToDeviceCoords(false);
  // Background, frame and underlines are painted only when drawing, never when exporting.
  if (!ExportMode) {
    PaintBackground(run);
    PaintFrame(run);
    DrawUnderlines();
  }
  if (!WorkLines.isEmpty()) ShowMemo(run);
  RestoreDesignCoords();
}

void TrpMemoView::SendToExport(TrpRunContext& run) {
  TrpStretcheable::SendToExport(run);
  ExportMode = true;
  // Drawing with no canvas in export mode sends each line to run.ExportText instead of painting
  // it.
  Draw(run, nullptr);
  ExportMode = false;
}

// --- printing into prepared pages

void TrpMemoView::PrepareHighlight(const TrpParser& parser) {
  highlightPostfix_.clear();
  if (HighlightCondition.isEmpty()) return;
  try {
    // A condition that fails to parse leaves the postfix form empty, so ApplyHighlight does
    // nothing.
    highlightPostfix_ = parser.ToPostfix(HighlightCondition);
  } catch (const Exception&) {
    // A condition that does not parse highlights nothing.
  }
}

void TrpMemoView::ApplyHighlight(TrpRunContext& run) {
  if (highlightPostfix_.isEmpty()) return;
  try {
    const QVariant value = run.Parser->CalcPostfix(highlightPostfix_);
    // A result equal to integer 0 leaves the normal look. Any error while evaluating is ignored in
    // the same way.
    if (rpCompare(value, rpIntegerValue(0)) == 0) return;
    Font.Style = rpSetFontStyle(HighlightStyle);
    Font.Color = HighlightFontColor;
    FillColor = HighlightFillColor;
  } catch (const Exception&) {
  }
}

bool TrpMemoView::HasBeforePrintChange(TrpRunContext& run) {
  WorkLines = Memo;
  // The report's before-print handler may rewrite WorkLines. A changed text is then used as it is,
  // without bracket expansion.
  if (run.CurrentReport) run.CurrentReport->FireBeforePrint(run, WorkLines, this);
  return WorkLines != Memo;
}

int TrpMemoView::CalcHeight(TrpRunContext& run) {
  // SplitMode 1 tells the following WritePrepared that the script has run and the lines are
  // already expanded and wrapped, so it writes WorkLines as left here.
  SplitMode = 1;
  PrepareDrawing(run, nullptr);
  RunScript(run);
  if (!Visible) return 0;
  if (!HasBeforePrintChange(run)) ExpandMemo(run);
  const TrpFont keptFont = Font;
  const TColor keptFill = FillColor;
  ApplyHighlight(run);
  ToDeviceCoords(false);
  int result = 0;
  if (!WorkLines.isEmpty()) {
    WrapMemo(run);
    WorkLines = WrapLines;
    const QString text = WorkLines.join(QStringLiteral("\r\n"));
    // The result is 0 for an invisible object or a repeat the Suppress flag hides. LastPrintedText
    // is updated here only when run.SuppressDrawing is set; otherwise WritePrepared updates it.
    // The highlight's font and fill are undone before returning.
    if (!((Flags & mfSuppress) && text == LastPrintedText)) result = TextHeight;
    if (run.SuppressDrawing && (Flags & mfSuppress)) LastPrintedText = text;
  }
  RestoreDesignCoords();
  Font = keptFont;
  FillColor = keptFill;
  return result;
}

// SplitMode 0 is a fresh print: the script runs, the before-print handler runs, and the lines are
// expanded. 1 follows CalcHeight. 2 continues a split: the lines left in WorkLines are wrapped,
// and the part that fits is written. SplitMode is reset to 0 on every path.
void TrpMemoView::WritePrepared(TrpRunContext& run, TBinaryWriter& stream) {
  PrepareDrawing(run, nullptr);
  StopAtBottom = true;
  if (SplitMode == 0) RunScript(run);
  bool expand = SplitMode != 1;
  if (SplitMode == 0) {
    if (run.CurrentReport && HasBeforePrintChange(run)) expand = false;
  }
  if (SplitMode != 2 && expand) ExpandMemo(run);
  if (!Visible) {
    SplitMode = 0;
    return;
  }
  const TrpFont keptFont = Font;
  const TColor keptFill = FillColor;
  const QString keptTag = Tag;
  const quint8 keptAlign = BandAlign;
  ApplyHighlight(run);
  if (SplitMode == 2) {
    ToDeviceCoords(false);
    // Lay out, then count the lines that fit above the bottom edge (a show without a canvas).
    PreWrapped = HasParagraphMark(WorkLines);
    WrapMemo(run);
    WorkLines = WrapLines;
    ShowMemo(run);
    // ShowMemo with StopAtBottom counted in LineNo the lines that fit; only those are kept for
    // this record.
    WorkLines = WorkLines.mid(0, LineNo);
    // A mark is added when none is left, so that Draw treats the record's lines as already
    // wrapped.
    if (!HasParagraphMark(WorkLines)) WorkLines.append(QString(kMark));
    RestoreDesignCoords();
  }
  const qint32 keptCode = DisplayFormatCode;
  DisplayFormatCode = 0;
  // Tag is expanded with the display format switched off, so its values stay unformatted. Tag and
  // the band alignment are restored after the record is written.
  if (Tag.contains(QLatin1Char('['))) ExpandBrackets(run, Tag);
  DisplayFormatCode = keptCode;
  // BandAlign 5 is written as 0, 6 puts the object at the band's top, and 4 on a cross band takes
  // the band's width and is written as 0.
  if (BandAlign == 5) BandAlign = 0;
  if (const TrpBandView* band = run.CurrentBand) {
    if (BandAlign == 6) Top = band->Top;
    if (BandAlign == 4 && band->IsCrossBand()) {
      Width = band->Width;
      BandAlign = 0;
    }
  }
  const QString text = WorkLines.join(QStringLiteral("\r\n"));
  // With Suppress set, a text identical to the last one printed writes no record at all.
  if (!((Flags & mfSuppress) && text == LastPrintedText)) {
    WriteTypedRecord(stream);
    if (Flags & mfSuppress) LastPrintedText = text;
  }
  // The lines that did not fit stay in WorkLines for the next page.
  if (SplitMode == 2) WorkLines = WrapLines.mid(LineNo);
  Font = keptFont;
  FillColor = keptFill;
  Tag = keptTag;
  BandAlign = keptAlign;
  SplitMode = 0;
}

void TrpMemoView::WriteXmlElement(QString& element) {
  TrpView::WriteXmlElement(element);
  // Writes an attribute only when the flag is in the state given by whenSet.
  const auto flag = [&](quint16 bit, const char* name, bool whenSet, const char* value) {
    if (bool(Flags & bit) == whenSet) rpXmlAttribute(element, QLatin1String(name), QLatin1String(value));
  };
  flag(mfStretched, "StretchMode", true, "smMaxHeight");
  flag(mfWordWrap, "WordWrap", false, "False");
  flag(mfAutoWidth, "AutoWidth", true, "True");
  flag(mfTextOnly, "AllowExpressions", true, "False");
  flag(mfSuppress, "SuppressRepeated", true, "True");
  flag(mfHideZeros, "HideZeros", true, "True");
  flag(mfUnderlines, "Underlines", true, "True");
  flag(mfRTLReading, "RTLReading", true, "True");
  rpXmlAttribute(element, QStringLiteral("Font.Name"), Font.Name);
  rpXmlAttribute(element, QStringLiteral("Font.Height"), -((Font.Size * 96 + 36) / 72)); // points at 96 dpi
  rpXmlAttribute(element, QStringLiteral("Font.Color"), Font.Color);
  const TFontStyles& style = Font.Style;
  rpXmlAttribute(element, QStringLiteral("Font.Style"),
                 (style.Bold ? 1 : 0) + (style.Italic ? 2 : 0) + (style.Underline ? 4 : 0) + (style.StrikeOut ? 8 : 0));
  rpXmlAttribute(element, QStringLiteral("LineSpacing"), LineSpacing);
  rpXmlAttribute(element, QStringLiteral("CharSpacing"), CharSpacing);
  if (!HighlightCondition.isEmpty()) {
    rpXmlAttribute(element, QStringLiteral("Highlight.Condition"), HighlightCondition);
    rpXmlAttribute(element, QStringLiteral("Highlight.Font.Style"), HighlightStyle);
    rpXmlAttribute(element, QStringLiteral("Highlight.Font.Color"), HighlightFontColor);
    rpXmlAttribute(element, QStringLiteral("Highlight.Color"), HighlightFillColor);
  }
  // A 3 in the low two bits gives HAlign 3, otherwise bit 1 gives 1 and bit 2 gives 2. Bit 8 gives
  // VAlign 2 and bit 16 gives 1.
  const int horizontal = (Alignment & 3) == 3 ? 3 : (Alignment & 1) ? 1 : (Alignment & 2) ? 2 : 0;
  rpXmlAttribute(element, QStringLiteral("HAlign"), horizontal);
  rpXmlAttribute(element, QStringLiteral("VAlign"), (Alignment & 8) ? 2 : (Alignment & 16) ? 1 : 0);
  if (Alignment & 4) rpXmlAttribute(element, QStringLiteral("Rotation"), QStringLiteral("90"));
  WriteXmlDisplayFormat(element);
}

void TrpMemoView::WriteXmlDisplayFormat(QString& element) const {
  const int kind = rpFormatGroup(DisplayFormatCode);
  const int variant = rpFormatForm(DisplayFormatCode);
  // Only format groups 1 to 4 are written; groups 2 and 3 both give fkDateTime. Variant 4 writes
  // the user's own format text.
  if (kind < 1 || kind > 4) return;
  static const char* const kinds[] = {"", "fkNumeric", "fkDateTime", "fkDateTime", "fkBoolean"};
  rpXmlAttribute(element, QStringLiteral("DisplayFormat.Kind"), QLatin1String(kinds[kind]));
  if (kind == 1)
    rpXmlAttribute(element, QStringLiteral("DisplayFormat.DecimalSeparator"),
                   QString(QChar(rpFormatSeparator(DisplayFormatCode))));
  QString format;
  if (variant == 4) {
    format = DisplayFormatText;
  } else if (kind == 1) {
    static const char* const numbers[] = {"%g", "%2.2f", "%2.2n", "%2.2m"};
    format = variant < 4 ? QLatin1String(numbers[variant]) : QString();
  } else if (kind == 2) {
    // Date variant 3 is a fixed pattern; variants 0 to 2 come from the string table.
    format = variant == 3 ? QStringLiteral("dd mmmm yyyy") : variant < 3 ? rpLoadStr(55175 + variant) : QString();
  } else if (kind == 3) {
    format = variant < 4 ? rpLoadStr(55179 + variant) : QString();
  } else {
    format = variant < 4 ? rpLoadStr(55170 + variant) : QString();
  }
  rpXmlAttribute(element, QStringLiteral("DisplayFormat.FormatStr"), format);
}
