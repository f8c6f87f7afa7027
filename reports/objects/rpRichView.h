#pragma once
#include "reports/engine/rpView.h"
#include "reports/objects/rpRichText.h"
#include <memory>

// Formatted text (RTF) whose [expressions] are filled in while the report is
// prepared, keeping the formatting around them; it grows with its band and
// is split across pages, each part holding only the characters not printed
// before. Each object expands and measures its text in a work area of its
// own, so one object's part cannot take another's text.
class TrpRichView : public TrpStretcheable {
public:
  TrpRichView();

  void WriteProperty(const QString& name, const QVariant& value) override;
  QVariant ReadProperty(const QString& name) override;
  void ListProperties() override;
  // The field's bytes are the object's RTF.
  void LoadFromBlobField(TField* field) override;
  void Draw(TrpRunContext& run, QPainter* canvas) override;
  void WritePrepared(TrpRunContext& run, TBinaryWriter& stream) override;
  // The record: a byte (1 when there is text), the stream position after the
  // record, the RTF. Reading always goes on at that position.
  void LoadFromStream(TBinaryReader& stream) override;
  void SaveToStream(TBinaryWriter& stream) override;
  // "Propdata" (the RTF as streamed component data), the stretch mode, whether
  // expressions are allowed, and the data set and field of the memo line.
  void WriteXmlElement(QString& element) override;
  void AddContextMenuItems(QList<TrpContextMenuItem>& items) override;
  void OpenEditor() override;
  // The Tag's and, unless TextOnly, the text's [expressions].
  QStringList PrintedExpressions() const override;
  int CalcHeight(TrpRunContext& run) override;
  int MinimumHeight() override { return 8; }
  int RemainingHeight() override;

  // The text, the object's own to change: one a copy shares is copied first.
  TrpRichText& Text();
  const TrpRichText& Text() const { return *text_; }
  // Fills in every [expression] of the text with its formatted value in the
  // run's report; a value's own brackets are not expanded again.
  void ExpandExpressions(TrpRunContext& run, TrpRichText& text);
  // The height the work area's text from Start needs at the current width.
  int Measure() const;
  // The pieces of the text Draw draws, placed as it places them on the page (report pixels).
  QList<TrpRichText::TRun> PlacedRuns();

  qint32 Printed = 0; // characters printed by the parts written so far
  qint32 End = 0;     // the first character the last formatting pass did not place
  qint32 Start = 0;   // where the next formatting pass begins

private:
  // Copies the text into the work area and expands it unless TextOnly; the
  // expanded text is kept for the parts of a split (RemainingHeight).
  void PrepareWorkArea(TrpRunContext& run);
  // The work area again from the text expanded last.
  void RestoreWorkArea() { work_.CopyFrom(expanded_); }
  // The size the text is laid out in: the current width and height less the gaps.
  QSize TextArea() const { return QSize(Width - 2 * GapX, Height - 2 * GapY); }

  // A new, empty text in place of the one held (which copies may share).
  TrpRichText& NewText();

  // Copies of the object in memory (undo steps, the designer's clipboard)
  // share the text until one of them changes it: a copy reads no RTF.
  std::shared_ptr<TrpRichText> text_;
  TrpRichText expanded_; // the text as the last CalcHeight or WritePrepared expanded it
  TrpRichText work_;     // expanded_ cut to the part being measured or written
  bool savingPrepared_ = false;
};
