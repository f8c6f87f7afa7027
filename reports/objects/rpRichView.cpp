/*
 * The rich-text report object keeps its RTF in a text shared by its in-memory copies, fills in
 * bracketed expressions, measures and splits the result, and draws it. CalcHeight runs the script,
 * and PrepareWorkArea copies text_ into expanded_, expands it and restores work_ from it; Measure
 * then binary-searches the height the text from Start needs. RemainingHeight and WritePrepared cut
 * work_ to one part, using End and Printed from earlier passes. When savingPrepared_ is set,
 * SaveToStream writes that cut work_ instead of text_, so each prepared part's record holds only
 * its own characters.
 */
#include "reports/objects/rpRichView.h"
#include "core/DataSet.h"
#include "core/Exception.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpParser.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/objects/rpObjectUtils.h"
#include "reports/objects/rpRichForm.h"
#include <QtCore/QBuffer>
#include <QtGui/QPainter>

TrpRichView::TrpRichView() : text_(std::make_shared<TrpRichText>()) {
  SetKind(10, QStringLiteral("Rich"), QStringLiteral("TrpRichView"));
}

// Copy-on-write: a use count above one means another copy still holds this text, so a private copy
// is made first and the change cannot reach the others.
TrpRichText& TrpRichView::Text() {
  if (text_.use_count() > 1) {
    auto own = std::make_shared<TrpRichText>();
    own->CopyFrom(*text_);
    text_ = std::move(own);
  }
  return *text_;
}

// Only the pointer is replaced, so a copy still sharing the old text keeps it unchanged.
TrpRichText& TrpRichView::NewText() {
  text_ = std::make_shared<TrpRichText>();
  return *text_;
}

// The base class handles the name first; TextOnly is then matched without regard to case, and any
// nonzero value sets mfTextOnly.
void TrpRichView::WriteProperty(const QString& name, const QVariant& value) {
  TrpStretcheable::WriteProperty(name, value);
  if (name.toUpper() == QLatin1String("TEXTONLY"))
    Flags = rpValueToInteger(value) != 0 ? Flags | mfTextOnly : Flags & ~mfTextOnly;
}

// The base class's answer wins unless it is null; only TextOnly falls back to the flag, and any
// other name returns the base result unchanged.
QVariant TrpRichView::ReadProperty(const QString& name) {
  const QVariant result = TrpStretcheable::ReadProperty(name);
  if (!rpIsNull(result) || name.toUpper() != QLatin1String("TEXTONLY")) return result;
  return (Flags & mfTextOnly) != 0;
}

void TrpRichView::ListProperties() {
  TrpStretcheable::ListProperties();
  AddPropertyRec(QStringLiteral("GapX"), ptInteger);
  AddPropertyRec(QStringLiteral("GapY"), ptInteger);
  AddPropertyRec(QStringLiteral("Lines"), ptEditor | ptSingleOnly, [this] { OpenEditor(); });
  AddPropertyRec(QStringLiteral("Stretched"), ptBoolean);
  AddPropertyRec(QStringLiteral("TextOnly"), ptBoolean);
  AddPropertyRec(QStringLiteral("DataField"), ptEditor | ptSingleOnly | ptText);
}

// The blob is copied into an in-memory buffer, which is opened for writing so rpAssignBlobTo can
// fill it. Data that is not RTF leaves the new text empty, because the reader clears the document
// and answers 0.
void TrpRichView::LoadFromBlobField(TField* field) {
  QBuffer bytes;
  bytes.open(QIODevice::ReadWrite);
  rpAssignBlobTo(field, bytes);
  NewText().LoadRtf(bytes.data());
}

// pos is the 1-based index of the current '['. After a value of n characters, pos + n - 1 is the
// 0-based index just past it. For example, a '[' at index 1 (pos 2) and a two-character value give
// 3. An empty value gives 1, the character that followed the expression. Without a report, each
// expression is replaced by nothing.
void TrpRichView::ExpandExpressions(TrpRunContext& run, TrpRichText& text) {
  run.CurrentObject = this;
  auto* report = dynamic_cast<TrpReport*>(run.CurrentReport);
  int pos = text.Find(QStringLiteral("["), 0) + 1; // 1-based; 0: none
  while (pos > 0) {
    qsizetype finish = 0;
    const QString expression = rpGetBracketedText(text.Text(), pos - 1, finish);
    if (finish >= text.Length()) return; // an unclosed bracket stays as it is
    QString value;
    if (report) report->GetFormattedValue(run, expression, value);
    // The range pos - 1 .. finish is inclusive, so the brackets are replaced together with the
    // expression.
    text.ReplaceRange(pos - 1, int(finish), value);
    // The search goes on after the value, so its own brackets stay as they are.
    pos += int(value.size()) - 1;
    const int next = text.Find(QStringLiteral("["), pos);
    pos = next >= 0 ? next + 1 : 0;
  }
}

// The expressions come from the unexpanded text_, not from the work area.
QStringList TrpRichView::PrintedExpressions() const {
  QStringList expressions = TrpView::PrintedExpressions();
  if (!(Flags & mfTextOnly)) expressions += rpBracketExpressions(text_->Text());
  return expressions;
}

// The text is expanded again from text_ on every call, so values reflect the run's state at this
// moment.
void TrpRichView::PrepareWorkArea(TrpRunContext& run) {
  expanded_.CopyFrom(*text_);
  if (!(Flags & mfTextOnly)) ExpandExpressions(run, expanded_);
  RestoreWorkArea();
}

// Binary search for the smallest height at which FitRange places every character from Start. Text
// is left over at lo and none at hi, until hi is lo + 1. For example, if 37 pixels hold all the
// text and 36 do not, the result is 37 + 2 * GapY. Text that fits even at height 1, including
// empty text, gives hi 1, which becomes 8. Text that never fits keeps 1000000.
int TrpRichView::Measure() const {
  const TrpRichText& work = work_;
  const int width = Width - 2 * GapX;
  int lo = 0, hi = 1000000;
  while (hi - lo >= 2) {
    const int mid = lo + (hi - lo) / 2;
    // Text is left over also when not even the first line fits.
    if (work.FitRange(Start, QSize(width, mid)) < work.Length())
      lo = mid;
    else
      hi = mid;
  }
  if (hi < 2) hi = 8;
  return hi + 2 * GapY;
}

// The zoom and offset are set to identity only long enough to compute the page rectangle, and are
// restored before anything else runs. Runs are laid out from character 0 of text_, not from the
// work area.
QList<TrpRichText::TRun> TrpRichView::PlacedRuns() {
  // The room Draw gives the text at zoom 1 on the page.
  const QSize area = TextArea();
  const double zoomX = ZoomX, zoomY = ZoomY;
  const qint32 offsetX = OffsetX, offsetY = OffsetY;
  ZoomX = ZoomY = 1;
  OffsetX = OffsetY = 0;
  ToDeviceCoords(false);
  const QRectF room = DrawRect.adjusted(GapX, GapY, -GapX, -GapY);
  RestoreDesignCoords();
  ZoomX = zoomX;
  ZoomY = zoomY;
  OffsetX = offsetX;
  OffsetY = offsetY;
  if (area.width() <= 0 || area.height() <= 0) return {};
  // Scale factors from the layout area to the page room; for example, a 200-pixel-wide area in a
  // 300-pixel room gives sx 1.5.
  const double sx = room.width() / area.width(), sy = room.height() / area.height();
  QList<TrpRichText::TRun> runs = text_->Runs(0, area);
  for (TrpRichText::TRun& piece : runs)
    piece.Box = QRectF(room.left() + piece.Box.left() * sx, room.top() + piece.Box.top() * sy, piece.Box.width() * sx,
                       piece.Box.height() * sy);
  return runs;
}

void TrpRichView::Draw(TrpRunContext& run, QPainter* canvas) {
  PrepareDrawing(run, canvas);
  // The area is taken before ToDeviceCoords, so the layout keeps the design size while DrawRect
  // switches to the device.
  const QSize area = TextArea(); // design units
  ToDeviceCoords(!run.EngineMode);
  PaintBackground(run);
  // The gaps are taken off only after the background is painted, so the background covers the
  // whole object.
  DrawRect.adjust(GapX, GapY, -GapX, -GapY);
  // A prepared part's record already holds only its own characters, so drawing always starts at
  // the first character.
  Start = 0;
  if (canvas && !run.SuppressDrawing && Width > 0 && Height > 0 && area.width() > 0 && area.height() > 0) {
    // The text is laid out in design units and scaled into the drawing rectangle.
    canvas->save();
    canvas->setClipRect(DrawRect, Qt::IntersectClip);
    canvas->translate(DrawRect.topLeft());
    // The scale maps the design-unit area onto DrawRect; an area 200 wide in a DrawRect 400 wide
    // gives a factor of 2.
    canvas->scale(double(DrawRect.width()) / area.width(), double(DrawRect.height()) / area.height());
    End = text_->Paint(*canvas, Start, area);
    canvas->restore();
  }
  // The frame is painted after the text, so it lies on top of it.
  PaintFrame(run);
  RestoreDesignCoords();
}

// End and Printed are reset so a new band starts its split from character 0.
int TrpRichView::CalcHeight(TrpRunContext& run) {
  End = 0;
  Printed = 0;
  RunScript(run);
  if (!Visible) return 0;
  WorkLines = Memo;
  if (auto* report = dynamic_cast<TrpReport*>(run.CurrentReport)) report->FireBeforePrint(run, WorkLines, this);
  PrepareWorkArea(run);
  Start = 0;
  return Measure();
}

// Trace: the first End characters, already placed, are removed. What fits of the rest is laid out
// from 0 and cut off after it, and its height is measured. End and Printed are restored
// afterwards, so this call changes no split state.
int TrpRichView::RemainingHeight() {
  // The text CalcHeight expanded for this band, cut at the same place.
  RestoreWorkArea();
  const qint32 keptEnd = End, keptPrinted = Printed;
  TrpRichText& work = work_;
  Start = 0;
  work.Remove(0, End);
  End = work.FitRange(Start, TextArea());
  work.Remove(End, work.Length());
  // The room the placed lines leave unused at the cut is added, so the lines
  // after the cut still fit into the parts that follow.
  const int used = Measure();
  End = keptEnd;
  Printed = keptPrinted;
  // For example, Height 300, a measured 280 and GapY 2 give 20 + 4, plus the rounded frame
  // allowance.
  return std::max(0, Height - used) + 2 * GapY + rpRoundEven(2.0 * FrameWidth);
}

// Trace for 1000 characters: the first part has Start 0 and End 400; nothing is removed before
// Printed (0), and Printed becomes 400. The next part has Start 400 and End 750; it keeps 0..749,
// drops 0..399, and Printed becomes 750. This relies on Printed equalling the previous End.
void TrpRichView::WritePrepared(TrpRunContext& run, TBinaryWriter& stream) {
  QString keptTag;
  if (!BeginPreparedWrite(run, keptTag)) return;
  PrepareWorkArea(run);
  if (SplitMode == 2) {
    // This part holds what fits after the characters printed before.
    TrpRichText& work = work_;
    Start = End;
    End = work.FitRange(Start, TextArea());
    work.Remove(End, work.Length());
    work.Remove(0, Printed);
    Printed = End;
  }
  // The flag makes SaveToStream write work_. It and the Tag are reset on both the normal and the
  // exception path, and the exception is rethrown.
  savingPrepared_ = true;
  try {
    WriteTypedRecord(stream);
  } catch (...) {
    savingPrepared_ = false;
    Tag = keptTag;
    throw;
  }
  savingPrepared_ = false;
  Tag = keptTag;
}

// The integer after the flag byte is written as 0 first and patched with the stream size once the
// record is complete; LoadFromStream seeks to that position.
void TrpRichView::SaveToStream(TBinaryWriter& stream) {
  TrpStretcheable::SaveToStream(stream);
  const TrpRichText& source = savingPrepared_ ? work_ : *text_;
  const bool hasText = !source.IsEmpty();
  rpWriteByte(stream, hasText ? 1 : 0);
  const qsizetype endField = stream.Size();
  rpWriteInteger(stream, 0);
  TrpRecordParts* parts = TrpRecordParts::Current();
  // Inside an in-memory copy, the shared text pointer goes into the record parts instead of RTF,
  // so the copy shares the text without reading it again. The pointers must be taken back in the
  // order they were put.
  if (parts && !savingPrepared_)
    parts->Put(text_);
  else if (hasText)
    stream.WriteBytes(source.SaveRtf());
  stream.PatchUInt32(endField, quint32(stream.Size()));
}

void TrpRichView::LoadFromStream(TBinaryReader& stream) {
  TrpStretcheable::LoadFromStream(stream);
  const quint8 hasText = rpReadByte(stream);
  // The end must lie between the current position and the stream's size; anything else throws
  // before any byte is read.
  const qsizetype end = quint32(rpReadInteger(stream));
  if (end < stream.Position() || end > stream.Size())
    throw EStreamError(QStringLiteral("Koniec textu objektu %1 leží mimo súboru.").arg(Name));
  if (TrpRecordParts* parts = TrpRecordParts::Current())
    text_ = parts->Take<std::shared_ptr<TrpRichText>>();
  else if (hasText == 1)
    NewText().LoadRtf(stream.ReadBytes(end - stream.Position()));
  else
    NewText();
  // Seeking to the stored end skips whatever part of the record was not read.
  stream.Seek(end);
}

void TrpRichView::WriteXmlElement(QString& element) {
  TrpStretcheable::WriteXmlElement(element);
  const QByteArray rtf = text_->SaveRtf();
  TBinaryWriter data;
  // The 8 is the length of the name "RichEdit" that follows it; the RTF is then written with a
  // 32-bit length.
  data.WriteByte(8);
  data.WriteBytes("RichEdit");
  data.WriteByte(10); // binary data
  data.WriteUInt32(quint32(rtf.size()));
  data.WriteBytes(rtf);
  rpXmlAttribute(element, QStringLiteral("Propdata"), QString::fromLatin1(data.Data().toHex().toUpper()));
  if (Flags & mfStretched) rpXmlAttribute(element, QStringLiteral("StretchMode"), QStringLiteral("smMaxHeight"));
  if (Flags & mfTextOnly) rpXmlAttribute(element, QStringLiteral("AllowExpressions"), QStringLiteral("False"));
  // Only the first memo line is written as the data set and field.
  if (!Memo.isEmpty()) rpXmlDataFieldAttributes(element, Memo.first());
}

void TrpRichView::AddContextMenuItems(QList<TrpContextMenuItem>& items) {
  TrpStretcheable::AddContextMenuItems(items);
  items.append(rpFlagMenuItem(55433, Flags, mfTextOnly));
}

// The form is shared, so its text is cleared after every use, whichever button closed it.
// BeforeChange and AfterChange bracket the new text, which replaces the pointer, so undo steps
// sharing the old text keep it.
void TrpRichView::OpenEditor() {
  TrpRichForm& form = rpRichForm();
  form.SetText(*text_);
  if (form.ShowModal() == mrOk && !(Restrictions & rrModify)) {
    if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->BeforeChange();
    form.GetText(NewText());
    if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->AfterChange();
  }
  form.ClearText();
}
