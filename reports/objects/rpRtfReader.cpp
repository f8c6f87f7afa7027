#include "reports/objects/rpRtfReader.h"
#include "core/CodePage1250.h"
#include "reports/objects/rpRtfWriter.h"
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>
#include <cstdlib>

namespace {

// The same limit also caps the number of cell edges kept for a row.
constexpr int kMaxDepth = 512; // deeper nesting is not RTF any program writes

enum class TDestination { Text, Skip, FontTable, ColorTable, FontEntry, Numbering };

// The defaults match plain RTF text: 24 half-points (12 pt), and Font -1, meaning the "\deff" font
// is used.
struct TCharState {
  int Font = -1;
  int SizeHalfPoints = 24;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  int Color = 0;
  int SkipAfterUnicode = 1; // \ucN
};

struct TGroup {
  TCharState Char;
  TDestination Destination = TDestination::Text;
};

struct TParagraph {
  QTextBlockFormat Format;
  bool Bullet = false;
  bool InTable = false; // "\intbl": a paragraph of a table's cell
  QList<QPair<QString, QTextCharFormat>> Runs;
  QTextCharFormat EndFormat; // the format at the paragraph's end (an empty paragraph's)
};

class TRtfParser {
public:
  TRtfParser(QByteArrayView data) : data_(data) {}

  qsizetype Parse(QTextDocument& document);

private:
  void ControlWord(const QByteArray& word, bool hasParam, int param);
  void ControlSymbol(char symbol);
  void AddText(const QString& text);
  void AddByte(quint8 byte);
  void EndParagraph();
  void EndRow();
  void ResetParagraph();
  QTextCharFormat CharFormat() const;
  void Build(QTextDocument& document);
  TGroup& Top() { return groups_.last(); }

  QByteArrayView data_;
  qsizetype pos_ = 0;
  QList<TGroup> groups_;
  QMap<int, QString> fonts_;
  QList<QColor> colors_;
  bool colorPending_ = false;
  int red_ = 0, green_ = 0, blue_ = 0;
  int fontNumber_ = 0;
  QString fontName_;
  int defaultFont_ = 0;
  int skipChars_ = 0;
  bool nextGroupIgnorable_ = false;
  TParagraph paragraph_;
  QList<TParagraph> paragraphs_;
  QList<QTextOption::Tab> tabs_;
  // A table's row becomes one paragraph, its cells parted by tabs at the cells' edges.
  QList<int> cellEdges_; // "\cellx", twips from the margin
  int rowLeft_ = 0;      // "\trleft"
  int cellsEnded_ = 0;   // cells ended since the row's last text: as many tabs before the next
};

// Parsing stops at the close of the outermost group, at the depth limit or at a backslash that
// ends the data; text read up to that point is still built. The answer is the position reached, so
// data after the document's last '}' is not counted.
qsizetype TRtfParser::Parse(QTextDocument& document) {
  // An RTF stream begins with its outermost group; leading blanks are allowed.
  while (pos_ < data_.size() && QChar::isSpace(uchar(data_[pos_])))
    ++pos_;
  if (!data_.sliced(pos_).startsWith(QByteArrayView("{\\rtf"))) {
    document.clear();
    return 0;
  }
  ResetParagraph();
  while (pos_ < data_.size()) {
    const char c = data_[pos_++];
    if (c == '{') {
      if (groups_.size() >= kMaxDepth) break;
      // A new group inherits its parent's state, so "}" restores the formatting from before the
      // "{". Any group opened inside the font table or a font entry becomes a font entry.
      TGroup group = groups_.isEmpty() ? TGroup{} : Top();
      if (group.Destination == TDestination::FontEntry) group.Destination = TDestination::FontTable;
      groups_.append(group);
      if (Top().Destination == TDestination::FontTable) Top().Destination = TDestination::FontEntry;
      nextGroupIgnorable_ = false;
    } else if (c == '}') {
      if (groups_.isEmpty()) break;
      // A font entry without a closing ';' is stored when its group closes.
      if (Top().Destination == TDestination::FontEntry && !fontName_.isEmpty()) {
        fonts_[fontNumber_] = fontName_.trimmed();
        fontName_.clear();
      }
      groups_.removeLast();
      skipChars_ = 0;
      if (groups_.isEmpty()) break; // the end of the document
    } else if (c == '\\') {
      if (pos_ >= data_.size()) break;
      const char next = data_[pos_];
      if (QChar::isLetter(uchar(next)) && uchar(next) < 128) {
        const qsizetype start = pos_;
        // A control word is at most 32 ASCII letters; digits after the letters are its parameter.
        while (pos_ < data_.size() && uchar(data_[pos_]) < 128 && QChar::isLetter(uchar(data_[pos_])) &&
               pos_ - start < 32)
          ++pos_;
        const QByteArray word = data_.sliced(start, pos_ - start).toByteArray();
        bool negative = false, hasParam = false;
        qint64 param = 0;
        if (pos_ < data_.size() && data_[pos_] == '-') {
          negative = true;
          ++pos_;
        }
        while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
          // Once the parameter reaches 100000000, further digits are consumed but ignored, which
          // keeps the value within int.
          if (param < 100000000) param = param * 10 + (data_[pos_] - '0');
          hasParam = true;
          ++pos_;
        }
        if (pos_ < data_.size() && data_[pos_] == ' ') ++pos_; // the delimiter belongs to the word
        if (!groups_.isEmpty()) ControlWord(word, hasParam, int(negative ? -param : param));
      } else {
        ++pos_;
        if (!groups_.isEmpty()) ControlSymbol(next);
      }
    } else if (c == '\r' || c == '\n') {
      continue;
    } else if (!groups_.isEmpty()) {
      if (Top().Destination == TDestination::FontEntry) {
        if (c == ';') {
          fonts_[fontNumber_] = fontName_.trimmed();
          fontName_.clear();
        } else {
          fontName_ += QChar(Cp1250::RoundTrip().ToUnicode(uchar(c)));
        }
      } else if (Top().Destination == TDestination::ColorTable) {
        if (c == ';') {
          // An entry without colour components is stored as an invalid colour, the automatic one.
          colors_.append(colorPending_ ? QColor(red_, green_, blue_) : QColor());
          colorPending_ = false;
          red_ = green_ = blue_ = 0;
        }
      } else {
        AddByte(uchar(c));
      }
    }
  }
  // The last paragraph is always ended, even when empty; Build drops an empty final one.
  EndParagraph();
  Build(document);
  return pos_;
}

void TRtfParser::ControlSymbol(char symbol) {
  switch (symbol) {
  case '\'': {
    // A truncated "\'" ends the parse; a pair that is not hexadecimal is skipped without adding
    // text.
    if (pos_ + 2 > data_.size()) {
      pos_ = data_.size();
      return;
    }
    bool ok = false;
    const int byte = data_.sliced(pos_, 2).toByteArray().toInt(&ok, 16);
    pos_ += 2;
    if (!ok) return;
    if (Top().Destination == TDestination::FontEntry)
      fontName_ += QChar(Cp1250::RoundTrip().ToUnicode(uchar(byte)));
    else
      AddByte(uchar(byte));
    return;
  }
  case '*':
    nextGroupIgnorable_ = true;
    return;
  case '~':
    AddText(QString(QChar(0xA0)));
    return;
  case '_':
    AddText(QString(QChar(0x2011)));
    return;
  case '\\':
  case '{':
  case '}':
    AddByte(uchar(symbol));
    return;
  case '\r':
  case '\n':
    ControlWord("par", false, 0);
    return;
  default:
    return; // "\-" (optional hyphen) and others print nothing
  }
}

void TRtfParser::ControlWord(const QByteArray& word, bool hasParam, int param) {
  TCharState& ch = Top().Char;
  // A control word without a parameter, or with a nonzero one, switches a property on; "\b0"
  // switches it off.
  const bool on = !hasParam || param != 0;
  // Destinations whose content is no text of the document.
  static const QByteArrayView kSkipped[] = {"pict",         "header",
                                            "footer",       "headerl",
                                            "headerr",      "footerl",
                                            "footerr",      "info",
                                            "stylesheet",   "fldinst",
                                            "object",       "pntext",
                                            "listtext",     "xe",
                                            "tc",           "footnote",
                                            "listtable",    "listoverridetable",
                                            "rsidtbl",      "generator",
                                            "themedata",    "colorschememapping",
                                            "latentstyles", "datastore",
                                            "bkmkstart",    "bkmkend",
                                            "revtbl",       "filetbl",
                                            "private"};
  // The skip applies to the current group, and groups opened inside it inherit it, until the group
  // closes.
  for (QByteArrayView skipped : kSkipped)
    if (word == skipped) {
      Top().Destination = TDestination::Skip;
      return;
    }
  if (Top().Destination == TDestination::Skip) return;
  // A bullet paragraph describes its numbering in a group of its own.
  if (word == "pn") {
    // "{\*\pn" is understood, so its ignorable mark is cleared rather than skipping the group.
    nextGroupIgnorable_ = false;
    Top().Destination = TDestination::Numbering;
    return;
  }
  if (Top().Destination == TDestination::Numbering) {
    if (word == "pnlvlblt") paragraph_.Bullet = true;
    return;
  }
  // "{\*\word": a destination this reader does not know is skipped whole.
  if (nextGroupIgnorable_) {
    nextGroupIgnorable_ = false;
    Top().Destination = TDestination::Skip;
    return;
  }
  if (word == "fonttbl") {
    Top().Destination = TDestination::FontTable;
  } else if (word == "colortbl") {
    Top().Destination = TDestination::ColorTable;
  } else if (word == "deff") {
    defaultFont_ = param;
  } else if (word == "f") {
    if (Top().Destination == TDestination::FontEntry || Top().Destination == TDestination::FontTable) {
      fontNumber_ = param;
      fontName_.clear();
      Top().Destination = TDestination::FontEntry;
    } else {
      ch.Font = param;
    }
  } else if (word == "red") {
    // Only the low byte of each component is kept.
    red_ = param & 0xFF;
    colorPending_ = true;
  } else if (word == "green") {
    green_ = param & 0xFF;
    colorPending_ = true;
  } else if (word == "blue") {
    blue_ = param & 0xFF;
    colorPending_ = true;
  } else if (Top().Destination != TDestination::Text) {
    return; // font family, character set and the like
  } else if (word == "par") {
    // A cell's paragraphs stay on its row's line.
    if (paragraph_.InTable)
      AddText(QStringLiteral(" "));
    else
      EndParagraph();
  } else if (word == "intbl") {
    paragraph_.InTable = true;
  } else if (word == "cell" || word == "nestcell" || word == "nestrow") {
    ++cellsEnded_;
  } else if (word == "row") {
    EndRow();
  } else if (word == "trowd") {
    cellEdges_.clear();
    rowLeft_ = 0;
  } else if (word == "trleft") {
    rowLeft_ = param;
  } else if (word == "cellx") {
    if (cellEdges_.size() < kMaxDepth) cellEdges_.append(param);
  } else if (word == "pard") {
    ResetParagraph();
  } else if (word == "plain") {
    const int skip = ch.SkipAfterUnicode;
    ch = TCharState{};
    ch.SkipAfterUnicode = skip;
  } else if (word == "b") {
    ch.Bold = on;
  } else if (word == "i") {
    ch.Italic = on;
  } else if (word == "ul") {
    ch.Underline = on;
  } else if (word == "ulnone") {
    ch.Underline = false;
  } else if (word == "strike") {
    ch.StrikeOut = on;
  } else if (word == "fs") {
    // Sizes outside 1..3276 half-points leave the current size unchanged.
    if (param > 0 && param <= 3276) ch.SizeHalfPoints = param;
  } else if (word == "cf") {
    ch.Color = param;
  } else if (word == "uc") {
    ch.SkipAfterUnicode = qBound(0, param, 10);
  } else if (word == "u" && hasParam) {
    const char16_t code = char16_t(param < 0 ? param + 65536 : param);
    if (code >= 0x20) AddText(QString(QChar(code))); // control characters are no text
    skipChars_ = ch.SkipAfterUnicode;
  } else if (word == "ql") {
    paragraph_.Format.setAlignment(Qt::AlignLeft);
  } else if (word == "qr") {
    paragraph_.Format.setAlignment(Qt::AlignRight);
  } else if (word == "qc") {
    paragraph_.Format.setAlignment(Qt::AlignHCenter);
  } else if (word == "qj") {
    paragraph_.Format.setAlignment(Qt::AlignJustify);
  } else if (word == "li") {
    paragraph_.Format.setLeftMargin(rpTwipsToPixels(param));
  } else if (word == "ri") {
    paragraph_.Format.setRightMargin(rpTwipsToPixels(param));
  } else if (word == "fi") {
    paragraph_.Format.setTextIndent(rpTwipsToPixels(param));
  } else if (word == "tx") {
    // Tab stops accumulate over the paragraph until "\pard" clears them.
    tabs_.append(QTextOption::Tab(rpTwipsToPixels(param), QTextOption::LeftTab));
    paragraph_.Format.setTabPositions(tabs_);
  } else if (word == "pnlvlblt" || word == "ls") {
    paragraph_.Bullet = true;
  } else if (word == "tab") {
    skipChars_ = 0;
    AddText(QStringLiteral("\t"));
  } else if (word == "line") {
    // A line separator breaks the line without starting a new block.
    AddText(QString(QChar::LineSeparator));
  } else if (word == "emdash") {
    AddText(QString(QChar(0x2014)));
  } else if (word == "endash") {
    AddText(QString(QChar(0x2013)));
  } else if (word == "bullet") {
    AddText(QString(QChar(0x2022)));
  } else if (word == "lquote") {
    AddText(QString(QChar(0x2018)));
  } else if (word == "rquote") {
    AddText(QString(QChar(0x2019)));
  } else if (word == "ldblquote") {
    AddText(QString(QChar(0x201C)));
  } else if (word == "rdblquote") {
    AddText(QString(QChar(0x201D)));
  }
}

void TRtfParser::AddByte(quint8 byte) {
  // The fallback characters after "\uN" stand for the same character.
  if (skipChars_ > 0) {
    --skipChars_;
    return;
  }
  if (byte < 0x20) return; // control characters are no text
  AddText(QString(QChar(Cp1250::RoundTrip().ToUnicode(byte))));
}

void TRtfParser::AddText(const QString& text) {
  if (groups_.isEmpty() || Top().Destination != TDestination::Text) return;
  const QTextCharFormat format = CharFormat();
  // For example, two cell ends and then "x" give the run "\t\tx".
  const QString separated = cellsEnded_ > 0 ? QString(cellsEnded_, QLatin1Char('\t')) + text : text;
  cellsEnded_ = 0;
  // Text whose format equals the last run's joins that run, so runs change only where the format
  // does.
  if (!paragraph_.Runs.isEmpty() && paragraph_.Runs.last().second == format)
    paragraph_.Runs.last().first += separated;
  else
    paragraph_.Runs.append({separated, format});
}

QTextCharFormat TRtfParser::CharFormat() const {
  const TCharState& ch = groups_.last().Char;
  QTextCharFormat format;
  // An unknown font number sets no family, so the document's default font applies.
  const QString family = fonts_.value(ch.Font < 0 ? defaultFont_ : ch.Font);
  if (!family.isEmpty()) format.setFontFamilies({family});
  format.setFontPointSize(ch.SizeHalfPoints / 2.0);
  format.setFontWeight(ch.Bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(ch.Italic);
  format.setFontUnderline(ch.Underline);
  format.setFontStrikeOut(ch.StrikeOut);
  // Entry 0 of the colour table is the automatic colour.
  if (ch.Color > 0 && ch.Color < colors_.size() && colors_.at(ch.Color).isValid())
    format.setForeground(colors_.at(ch.Color));
  return format;
}

// Only the runs are cleared; the block format, bullet and table state carry over to the next
// paragraph, as RTF keeps them until "\pard".
void TRtfParser::EndParagraph() {
  if (!groups_.isEmpty()) paragraph_.EndFormat = CharFormat();
  paragraphs_.append(paragraph_);
  paragraph_.Runs.clear();
  cellsEnded_ = 0;
}

void TRtfParser::EndRow() {
  // Each cell after the first begins at a tab stop on the edge of the one
  // before it; the row's line is left-aligned, whatever its last cell was.
  QList<QTextOption::Tab> stops;
  // The last cell's edge gets no stop. For example, "\trleft0\cellx2000\cellx4000" gives a single
  // stop at rpTwipsToPixels(2000).
  for (qsizetype i = 0; i + 1 < cellEdges_.size(); ++i) {
    const double at = rpTwipsToPixels(double(cellEdges_[i]) - rowLeft_);
    if (at <= (stops.isEmpty() ? 0 : stops.last().position)) {
      stops.clear(); // edges out of order: a damaged row, its cells apart at the default stops
      break;
    }
    stops.append(QTextOption::Tab(at, QTextOption::LeftTab));
  }
  // The cell's own format is restored after the row, so the next paragraph keeps its alignment and
  // tabs.
  const QTextBlockFormat cellFormat = paragraph_.Format;
  paragraph_.Format.setTabPositions(stops);
  paragraph_.Format.setAlignment(Qt::AlignLeft);
  EndParagraph();
  paragraph_.Format = cellFormat;
  paragraph_.InTable = false;
}

void TRtfParser::ResetParagraph() {
  paragraph_.Format = QTextBlockFormat();
  paragraph_.Bullet = false;
  paragraph_.InTable = false;
  tabs_.clear();
}

void TRtfParser::Build(QTextDocument& document) {
  document.clear();
  // The text ends with its last "\par": the paragraph after it is empty and no paragraph of the text.
  if (paragraphs_.size() > 1 && paragraphs_.last().Runs.isEmpty()) paragraphs_.removeLast();
  QTextCursor cursor(&document);
  QTextList* list = nullptr;
  for (qsizetype i = 0; i < paragraphs_.size(); ++i) {
    const TParagraph& p = paragraphs_.at(i);
    // An empty paragraph takes its end format, so its line keeps the height of its font.
    const QTextCharFormat first = p.Runs.isEmpty() ? p.EndFormat : p.Runs.first().second;
    if (i == 0) {
      // The first paragraph uses the block an empty document already has, instead of inserting a
      // new one.
      cursor.setBlockFormat(p.Format);
      cursor.setBlockCharFormat(first);
    } else {
      cursor.insertBlock(p.Format, first);
    }
    if (p.Bullet) {
      // Consecutive bullet paragraphs share one list, and any paragraph without a bullet ends it.
      if (list)
        list->add(cursor.block());
      else
        list = cursor.createList(QTextListFormat::ListDisc);
    } else {
      list = nullptr;
    }
    for (const auto& [text, format] : p.Runs)
      cursor.insertText(text, format);
  }
}

} // namespace

qsizetype rpReadRtf(QByteArrayView rtf, QTextDocument& document) {
  TRtfParser parser(rtf);
  return parser.Parse(document);
}
