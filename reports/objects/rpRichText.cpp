/*
 * Holds rich text in a QTextDocument laid out at 96 dots per inch, with no margin and Arial 10 pt
 * as the default font, and moves content in and out as RTF or plain text. For output, LaidOutFrom
 * clones the document, drops the text before a start position, turns point sizes into pixel sizes
 * and lays it out at a given width. Lines caches each line's bottom and first character, keyed by
 * start, width and document revision. FitRange uses that cache to find where the text stops
 * fitting a height. Runs and Paint then cover only the text before that point, and Paint returns
 * it so the caller can continue from there.
 */
#include "reports/objects/rpRichText.h"
#include "reports/objects/rpRtfReader.h"
#include "reports/objects/rpRtfWriter.h"
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <cmath>

namespace {

// Text is laid out as on a device of 96 dots per inch, whatever the screen.
QPaintDevice* LayoutDevice() {
  // 3780 dots per metre is 96.01 dots per inch. Only the metrics of this 1 x 1 image matter.
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
  }();
  return &device;
}

// Applied to each new document and to each clone, so both lay out on the same device with the same
// defaults.
void Prepare(QTextDocument& document) {
  document.documentLayout()->setPaintDevice(LayoutDevice());
  document.setDocumentMargin(0);
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(10);
  document.setDefaultFont(font);
}

// Point sizes become pixel sizes at 96 dots per inch: a recording keeps pixel
// sizes in its own coordinates, so it prints as large on a printer of any
// resolution as on the screen.
void UsePixelSizes(QTextDocument& document) {
  // Only formats that carry an explicit point size change. For example, 10 pt becomes 13 px (13.33
  // rounded) and 12 pt becomes 16 px.
  const auto convert = [](QTextCharFormat format) {
    if (format.hasProperty(QTextFormat::FontPointSize)) {
      format.setProperty(QTextFormat::FontPixelSize, qRound(format.fontPointSize() * 96 / 72));
      format.clearProperty(QTextFormat::FontPointSize);
    }
    return format;
  };
  QFont font = document.defaultFont();
  // A default font already sized in pixels reports a point size of -1, so it is left as it is.
  if (font.pointSizeF() > 0) font.setPixelSize(qRound(font.pointSizeF() * 96 / 72));
  document.setDefaultFont(font);
  struct TRun {
    int Position, Length;
    QTextCharFormat Format;
  };
  QList<TRun> runs; // collected first: changing formats may merge fragments
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // The block's own character format is converted as well; it holds the format of the paragraph
    // mark and of empty paragraphs.
    QTextCursor(block).setBlockCharFormat(convert(block.charFormat()));
    for (auto it = block.begin(); !it.atEnd(); ++it)
      runs.append({it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
  }
  QTextCursor cursor(&document);
  for (const TRun& run : runs) {
    cursor.setPosition(run.Position);
    cursor.setPosition(run.Position + run.Length, QTextCursor::KeepAnchor);
    cursor.setCharFormat(convert(run.Format));
  }
}

} // namespace

TrpRichText::TrpRichText() : document_(std::make_unique<QTextDocument>()) { Prepare(*document_); }

TrpRichText::~TrpRichText() = default;

qsizetype TrpRichText::LoadRtf(QByteArrayView rtf) { return rpReadRtf(rtf, *document_); }

QByteArray TrpRichText::SaveRtf() const { return rpWriteRtf(*document_); }

void TrpRichText::SetPlainText(const QString& text) { document_->setPlainText(text); }

QString TrpRichText::Text() const { return document_->toPlainText(); }

// characterCount includes the closing paragraph separator, so an empty document has length 0.
int TrpRichText::Length() const { return document_->characterCount() - 1; }

void TrpRichText::Clear() { document_->clear(); }

// Copying onto itself returns at once; otherwise the content is replaced by the other text's RTF.
void TrpRichText::CopyFrom(const TrpRichText& other) {
  if (&other == this) return;
  // Through RTF, as the text goes from one edit to another.
  LoadRtf(other.SaveRtf());
}

// A negative `from` counts as 0. The result is -1 when the text does not occur.
int TrpRichText::Find(const QString& what, int from) const { return int(Text().indexOf(what, std::max(0, from))); }

// `end` is inclusive: start 3 and end 5 select positions 3 to 6, which replaces three characters.
// The new text takes the format of the character at `start`, since a cursor placed after it
// reports that character's format. A start outside 0..Length does nothing, and the end is capped
// at Length.
void TrpRichText::ReplaceRange(int start, int end, const QString& text) {
  const int length = Length();
  if (start < 0 || start > length) return;
  QTextCursor probe(document_.get());
  probe.setPosition(std::min(start + 1, length));
  const QTextCharFormat format = probe.charFormat();
  QTextCursor cursor(document_.get());
  cursor.setPosition(start);
  cursor.setPosition(std::min(end + 1, length), QTextCursor::KeepAnchor);
  cursor.insertText(text, format);
}

// Unlike ReplaceRange, `end` is exclusive: (2, 5) removes three characters. Both ends are clamped,
// and an empty range does nothing.
void TrpRichText::Remove(int start, int end) {
  const int length = Length();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  if (start == end) return;
  QTextCursor cursor(document_.get());
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

// The default font is copied back after Prepare, which resets it. The text before `start` is
// removed, so positions in the copy count from `start`. The width is at least 1.
std::unique_ptr<QTextDocument> TrpRichText::LaidOutFrom(int start, int width) const {
  std::unique_ptr<QTextDocument> copy(document_->clone());
  Prepare(*copy);
  copy->setDefaultFont(document_->defaultFont());
  if (start > 0) {
    QTextCursor cursor(copy.get());
    cursor.setPosition(std::min(start, copy->characterCount() - 1), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
  }
  UsePixelSizes(*copy);
  copy->setTextWidth(std::max(1, width));
  return copy;
}

const QList<TrpRichText::TLine>& TrpRichText::Lines(int start, int width) const {
  // The cached list is returned by reference and is rebuilt as soon as the start, the width or the
  // document's revision changes.
  if (start == linesStart_ && width == linesWidth_ && document_->revision() == linesRevision_) return lines_;
  std::unique_ptr<QTextDocument> laidOut = LaidOutFrom(start, width);
  QAbstractTextDocumentLayout* layout = laidOut->documentLayout();
  lines_.clear();
  for (QTextBlock block = laidOut->begin(); block.isValid(); block = block.next()) {
    const QRectF box = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    for (int i = 0; lines && i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      // Bottom is the line's lower edge in pixels from the top of the laid-out copy. First is the
      // line's offset from `start`.
      lines_.append({box.top() + line.y() + line.height(), block.position() + line.textStart()});
    }
  }
  linesStart_ = start;
  linesWidth_ = width;
  linesRevision_ = document_->revision();
  return lines_;
}

int TrpRichText::FitRange(int start, const QSize& pixels) const {
  start = std::clamp(start, 0, Length());
  for (const TLine& line : Lines(start, pixels.width()))
    if (line.Bottom > pixels.height() + 0.01) return start + line.First;
  return Length();
}

// Lists each visible piece of text per line and per fragment: its box, its text, its font resolved
// against the default font, and its colour, which is black when the fragment sets none.
QList<TrpRichText::TRun> TrpRichText::Runs(int start, const QSize& pixels) const {
  start = std::clamp(start, 0, Length());
  const int end = FitRange(start, pixels);
  std::unique_ptr<QTextDocument> laidOut = LaidOutFrom(start, pixels.width());
  QAbstractTextDocumentLayout* layout = laidOut->documentLayout();
  QList<TRun> runs;
  for (QTextBlock block = laidOut->begin(); block.isValid(); block = block.next()) {
    const QRectF box = layout->blockBoundingRect(block);
    const QTextLayout* lines = block.layout();
    for (int i = 0; lines && i < lines->lineCount(); ++i) {
      const QTextLine line = lines->lineAt(i);
      if (start + block.position() + line.textStart() >= end) return runs; // Paint draws no further
      const int from = line.textStart(), to = from + line.textLength();
      for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int at = fragment.position() - block.position();
        const int first = std::max(from, at), last = std::min(to, at + fragment.length());
        if (first >= last) continue;
        QString text = fragment.text().mid(first - at, last - first);
        // Line separators are dropped, and pieces left with only white space produce no run.
        text.remove(QChar::LineSeparator);
        if (text.trimmed().isEmpty()) continue;
        const qreal left = box.left() + line.cursorToX(first), right = box.left() + line.cursorToX(last);
        const QTextCharFormat format = fragment.charFormat();
        runs.append(
            {QRectF(QPointF(left, box.top() + line.y()), QPointF(right, box.top() + line.y() + line.height())), text,
             format.font().resolve(laidOut->defaultFont()),
             format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor(Qt::black)});
      }
    }
  }
  return runs;
}

// The clip height is the rounded-up bottom of the last line that fits, so a partly fitting next
// line is not drawn. The returned position is where the next area should continue.
int TrpRichText::Paint(QPainter& painter, int start, const QSize& pixels) const {
  start = std::clamp(start, 0, Length());
  const int end = FitRange(start, pixels);
  int height = 0;
  for (const TLine& line : Lines(start, pixels.width()))
    if (start + line.First < end) height = int(std::ceil(line.Bottom));
  std::unique_ptr<QTextDocument> laidOut = LaidOutFrom(start, pixels.width());
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = QRectF(0, 0, pixels.width(), height);
  painter.save();
  painter.setClipRect(context.clip, Qt::IntersectClip);
  laidOut->documentLayout()->draw(&painter, context);
  painter.restore();
  return end;
}
