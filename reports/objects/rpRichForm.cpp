/*
 * Builds and runs the rich-text editor: a tool bar of buttons with drawn or resource glyphs, a
 * ruler with three draggable indent markers, and a QTextEdit. Every caret or selection change
 * calls SelectionChanged, which copies the caret's format into the buttons, combos and markers
 * while `updating_` is set, so any format handler reached during that copy returns at once. Tool
 * bar handlers merge a format into the selection, or into the typing format when nothing is
 * selected. Marker drags go through eventFilter, and IndentsFromRuler turns their places into
 * paragraph indents; PlaceMarkers does the reverse. Help mode installs an application-wide filter
 * that ends at the next click and shows the tooltip of the control that was hit.
 */
#include "reports/objects/rpRichForm.h"
#include "core/Exception.h"
#include "core/TextFileEncoding.h"
#include "core/ui/FileDialog.h"
#include "platform/MessageDialogs.h"
#include "platform/base/DurableFile.h"
#include "reports/engine/rpLocale.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "reports/objects/rpRichText.h"
#include "reports/objects/rpRtfReader.h"
#include "reports/objects/rpRtfWriter.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace {

// The QPointer clears itself when the form is deleted, so rpRichForm builds a new form after
// rpFreeRichForm or after any other deletion.
QPointer<TrpRichForm>& HiddenForm() {
  static QPointer<TrpRichForm> form;
  return form;
}

// A 16 x 16 glyph drawn by `paint` in black on transparent.
QImage Glyph(const std::function<void(QPainter&)>& paint) {
  // A transparent background means only the strokes drawn by `paint` show on the button.
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(Qt::black);
  paint(p);
  return image;
}

// Draws `letter` centred in a 13-pixel serif font, with bold, italic and underline taken from the
// flags. It serves as the fallback when no resource bitmap exists, and as the glyph of buttons
// that have none.
QImage LetterGlyph(const QString& letter, bool bold, bool italic, bool underline) {
  return Glyph([&](QPainter& p) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(13);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    p.setFont(font);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, letter);
  });
}

// Draws five lines at rows 3, 5, 7, 9 and 11, alternating 12 and 8 pixels wide. Alignment 0 starts
// each line at x 2, 1 ends each at x 13, and any other value centres it. For example, alignment 1
// with width 8 gives x = 14 - 8 = 6, so the line runs from 6 to 13.
QImage LinesGlyph(int alignment) {
  return Glyph([&](QPainter& p) {
    for (int i = 0; i < 5; ++i) {
      const int width = i % 2 ? 8 : 12;
      const int x = alignment == 0 ? 2 : alignment == 1 ? 14 - width : (16 - width) / 2;
      p.drawLine(x, 3 + 2 * i, x + width - 1, 3 + 2 * i);
    }
  });
}

// Draws three rows 4 pixels apart, each a 2 x 2 dot at x 2 followed by a line from x 6 to 13.
QImage BulletsGlyph() {
  return Glyph([](QPainter& p) {
    for (int i = 0; i < 3; ++i) {
      p.fillRect(2, 3 + 4 * i, 2, 2, Qt::black);
      p.drawLine(6, 4 + 4 * i, 13, 4 + 4 * i);
    }
  });
}

// The ruler's indent marker: a small triangle pointing down (first line) or up.
QImage MarkerGlyph(bool pointsDown) {
  // The 9 x 8 size matches the geometry the marker lambda in the constructor gives each label.
  QImage image(9, 8, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(Qt::black);
  p.setBrush(Qt::lightGray);
  const QPoint down[] = {{0, 0}, {8, 0}, {4, 7}};
  const QPoint up[] = {{4, 0}, {8, 7}, {0, 7}};
  p.drawPolygon(pointsDown ? down : up, 3);
  return image;
}

// The tag is stored as the "HelpContext" property. The bold, italic and underline buttons later
// reuse it as their group index.
TrpSpeedButton* MakeButton(QToolBar* bar, const char* name, const QImage& glyph, int tag) {
  auto* button = new TrpSpeedButton(bar);
  button->setObjectName(QLatin1String(name));
  button->SetGlyph(glyph);
  button->SetFlat(true);
  button->setProperty("HelpContext", tag);
  bar->addWidget(button);
  return button;
}

// The markers sit at y 2 and y 16 with a height of 8, so both rows lie inside this height.
constexpr int kRulerHeight = 26;

} // namespace

// The first call creates the form with no parent. Later calls return that same form for as long as
// it exists.
TrpRichForm& rpRichForm() {
  QPointer<TrpRichForm>& form = HiddenForm();
  if (!form) form = new TrpRichForm;
  return *form;
}

// When no form exists, the pointer is null and the delete does nothing.
void rpFreeRichForm() { delete HiddenForm().data(); }

// The chooser returns an empty string on cancel. Assigning another function through the returned
// reference replaces the dialogs for every later open and save. The default chooser starts in the
// application's folder and passes no caption.
std::function<QString(QWidget*, const QString&, bool)>& TrpRichForm::ChooseFile() {
  static std::function<QString(QWidget*, const QString&, bool)> chooser = [](QWidget* parent, const QString& filter,
                                                                             bool save) {
    const QString folder = QCoreApplication::applicationDirPath();
    return save ? TFileDialog::SaveFileName(parent, QString(), folder, filter)
                : TFileDialog::OpenFileName(parent, QString(), folder, filter);
  };
  return chooser;
}

// Builds, top to bottom in a margin-free layout, the tool bar, the ruler and the editor, and then
// wires each control to its handler.
TrpRichForm::TrpRichForm(QWidget* parent) : TForm(parent) {
  setObjectName(QStringLiteral("TrpRichForm"));
  resize(640, 420);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  ToolBar = new QToolBar(this);
  layout->addWidget(ToolBar);
  OpenButton = MakeButton(ToolBar, "OpenButton", Glyph([](QPainter& p) {
                            p.drawRect(2, 5, 11, 8);
                            p.drawLine(2, 5, 5, 2);
                            p.drawLine(5, 2, 8, 2);
                          }),
                          300);
  SaveButton = MakeButton(ToolBar, "SaveButton", Glyph([](QPainter& p) {
                            p.drawRect(2, 2, 11, 11);
                            p.fillRect(5, 3, 6, 4, Qt::black);
                          }),
                          301);
  UndoButton = MakeButton(ToolBar, "UndoButton", LetterGlyph(QStringLiteral("\u21B6"), false, false, false), 302);
  ToolBar->addSeparator();
  FontName = new TrpFontComboBox(ToolBar);
  FontName->setObjectName(QStringLiteral("FontName"));
  FontName->setProperty("HelpContext", 307);
  ToolBar->addWidget(FontName);
  FontSize = new TrpComboBox(ToolBar);
  FontSize->setObjectName(QStringLiteral("FontSize"));
  FontSize->setProperty("HelpContext", 308);
  FontSize->setFixedWidth(50);
  for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    FontSize->addItem(QString::number(size));
  ToolBar->addWidget(FontSize);
  ToolBar->addSeparator();
  // Uses the locale's bitmap resource when it loads, and otherwise the drawn letter passed as
  // `fallback`.
  const auto engineGlyph = [](const char* name, const QImage& fallback) {
    const QImage glyph = rpGetLocale().LoadBitmapResource(QLatin1String(name));
    return glyph.isNull() ? fallback : glyph;
  };
  BoldButton = MakeButton(ToolBar, "BoldButton",
                          engineGlyph("RP_BOLD", LetterGlyph(QStringLiteral("B"), true, false, false)), 309);
  ItalicButton = MakeButton(ToolBar, "ItalicButton",
                            engineGlyph("RP_ITALIC", LetterGlyph(QStringLiteral("I"), false, true, false)), 310);
  UnderlineButton = MakeButton(ToolBar, "UnderlineButton",
                               engineGlyph("RP_UNDRLINE", LetterGlyph(QStringLiteral("U"), false, false, true)), 311);
  // Each style button's group index is its own tag (309, 310, 311). That puts the three in
  // separate groups, apart from the alignment group 1 and the bullets group 2.
  for (TrpSpeedButton* b : {BoldButton, ItalicButton, UnderlineButton}) {
    b->SetGroupIndex(int(b->property("HelpContext").toInt()));
    b->SetAllowAllUp(true);
  }
  ToolBar->addSeparator();
  LeftAlign = MakeButton(ToolBar, "LeftAlign", LinesGlyph(0), 312);
  CenterAlign = MakeButton(ToolBar, "CenterAlign", LinesGlyph(2), 313);
  RightAlign = MakeButton(ToolBar, "RightAlign", LinesGlyph(1), 314);
  // The alignment buttons share group 1, and SelectionChanged presses the one that matches the
  // caret's paragraph.
  for (TrpSpeedButton* b : {LeftAlign, CenterAlign, RightAlign})
    b->SetGroupIndex(1);
  BulletsButton = MakeButton(ToolBar, "BulletsButton", BulletsGlyph(), 315);
  BulletsButton->SetGroupIndex(2);
  BulletsButton->SetAllowAllUp(true);
  ToolBar->addSeparator();
  SpeedButton1 = MakeButton(ToolBar, "SpeedButton1", LetterGlyph(QStringLiteral("A"), true, false, false), 303);
  SpeedButton2 = MakeButton(ToolBar, "SpeedButton2", LetterGlyph(QStringLiteral("[]"), false, false, false), 304);
  HelpBtn = MakeButton(ToolBar, "HelpBtn", LetterGlyph(QStringLiteral("?"), true, false, false), 0);
  ToolBar->addSeparator();
  CancBtn = MakeButton(ToolBar, "CancBtn", LetterGlyph(QStringLiteral("\u2717"), false, false, false), 50);
  OkBtn = MakeButton(ToolBar, "OkBtn", LetterGlyph(QStringLiteral("\u2713"), true, false, false), 40);

  // The ruler's filter is installed before the markers exist. Until then the marker pointers are
  // null, so the marker loop in eventFilter matches no object.
  Ruler = new QWidget(this);
  Ruler->setObjectName(QStringLiteral("Ruler"));
  Ruler->setFixedHeight(kRulerHeight);
  Ruler->installEventFilter(this);
  layout->addWidget(Ruler);
  // Each marker is a 9 x 8 label placed at x 2. The form filters its events so presses, moves and
  // releases on it reach eventFilter. The first-line marker points down at y 2, and the other two
  // point up at y 16.
  const auto marker = [this](const char* name, bool down, int y, int tag) {
    auto* label = new QLabel(Ruler);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(QPixmap::fromImage(MarkerGlyph(down)));
    label->setGeometry(2, y, 9, 8);
    label->setProperty("HelpContext", tag);
    label->installEventFilter(this);
    return label;
  };
  FirstInd = marker("FirstInd", true, 2, 316);
  LeftInd = marker("LeftInd", false, 16, 317);
  RightInd = marker("RightInd", false, 16, 318);

  // Rich text is not accepted on paste or drop, and Tab inserts a tab character instead of moving
  // focus. The document margin of 6 is set here and set again by SetText and OpenFile after
  // loading.
  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setProperty("HelpContext", 319);
  RichEdit1->setAcceptRichText(false);
  RichEdit1->setTabChangesFocus(false);
  RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(13);
  RichEdit1->setFont(font);
  RichEdit1->document()->setDocumentMargin(6);
  layout->addWidget(RichEdit1);

  // Both signals are needed so that moving the caret without selecting also refreshes the tool bar
  // and the ruler.
  connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, &TrpRichForm::SelectionChanged);
  connect(RichEdit1, &QTextEdit::selectionChanged, this, &TrpRichForm::SelectionChanged);
  connect(OpenButton, &TrpSpeedButton::clicked, this, [this] {
    // The filter is a resource string plus "(*.rtf)". An empty name means the dialog was
    // cancelled, and nothing is loaded.
    const QString name = ChooseFile()(this, rpLoadStr(55218) + QStringLiteral(" (*.rtf)"), false);
    if (!name.isEmpty()) OpenFile(name);
  });
  connect(SaveButton, &TrpSpeedButton::clicked, this, [this] {
    // Save offers both RTF and text filters; SaveFile then picks the format from the chosen name's
    // suffix, not from the filter.
    const QString name = ChooseFile()(
        this, rpLoadStr(55218) + QStringLiteral(" (*.rtf);;") + rpLoadStr(55212) + QStringLiteral(" (*.txt)"), true);
    if (!name.isEmpty()) SaveFile(name);
  });
  connect(UndoButton, &TrpSpeedButton::clicked, RichEdit1, &QTextEdit::undo);
  for (TrpSpeedButton* b : {BoldButton, ItalicButton, UnderlineButton})
    connect(b, &TrpSpeedButton::clicked, this, &TrpRichForm::ApplyStyle);
  connect(LeftAlign, &TrpSpeedButton::clicked, this, [this] { SetAlignment(Qt::AlignLeft); });
  connect(CenterAlign, &TrpSpeedButton::clicked, this, [this] { SetAlignment(Qt::AlignHCenter); });
  connect(RightAlign, &TrpSpeedButton::clicked, this, [this] { SetAlignment(Qt::AlignRight); });
  connect(BulletsButton, &TrpSpeedButton::clicked, this, &TrpRichForm::ToggleBullets);
  connect(FontName, &TrpFontComboBox::Click, this, &TrpRichForm::ApplyFontName);
  // A size applies both when a list entry is picked and when Enter is pressed in the combo's edit
  // field.
  connect(FontSize, &QComboBox::activated, this, &TrpRichForm::ApplyFontSize);
  connect(FontSize->lineEdit(), &QLineEdit::returnPressed, this, &TrpRichForm::ApplyFontSize);
  connect(SpeedButton1, &TrpSpeedButton::clicked, this, &TrpRichForm::ChooseFont);
  connect(SpeedButton2, &TrpSpeedButton::clicked, this, &TrpRichForm::InsertExpression);
  connect(HelpBtn, &TrpSpeedButton::clicked, this, &TrpRichForm::EnterHelpMode);
  // OK and Cancel only set the modal result; the caller reads the text afterwards through GetText.
  connect(OkBtn, &TrpSpeedButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(CancBtn, &TrpSpeedButton::clicked, this, [this] { SetModalResult(mrCancel); });
  // SetTexts must run after every widget exists, because it dereferences each control in its
  // table.
  SetTexts();
}

// If the form dies while in help mode, this restores the cursor and removes the application
// filter, so neither outlives the form.
TrpRichForm::~TrpRichForm() {
  if (helpMode_) {
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
  }
}

// Loads the caption and every tooltip from resource strings. FormShow calls it again on each show.
// The tooltips are also what help mode displays.
void TrpRichForm::SetTexts() {
  SetCaption(rpLoadStr(53560));
  const std::pair<QWidget*, int> hints[] = {{OpenButton, 53561},    {SaveButton, 53562},   {UndoButton, 53563},
                                            {BoldButton, 53564},    {ItalicButton, 53565}, {LeftAlign, 53566},
                                            {CenterAlign, 53567},   {RightAlign, 53568},   {UnderlineButton, 53569},
                                            {BulletsButton, 53570}, {SpeedButton1, 53571}, {HelpBtn, 53032},
                                            {CancBtn, 53572},       {OkBtn, 53573},        {SpeedButton2, 53575},
                                            {FontName, 53576},      {FontSize, 53577}};
  // The hints table lists 17 controls, so a control added to the tool bar but not to this table
  // gets no tooltip and shows nothing in help mode.
  for (const auto& [widget, id] : hints)
    widget->setToolTip(rpLoadStr(id));
}

// The text is copied by round-tripping through RTF. The margin is then set again, and the undo
// history is cleared so Undo cannot step back past the loaded text.
void TrpRichForm::SetText(const TrpRichText& text) {
  rpReadRtf(text.SaveRtf(), *RichEdit1->document());
  RichEdit1->document()->setDocumentMargin(6);
  RichEdit1->document()->clearUndoRedoStacks();
}

// This is the inverse of SetText: the editor's document goes back to `text` as RTF.
void TrpRichForm::GetText(TrpRichText& text) const { text.LoadRtf(rpWriteRtf(*RichEdit1->document())); }

void TrpRichForm::ClearText() { RichEdit1->clear(); }

// On each show, texts are reloaded and the controls are synced with the caret.
void TrpRichForm::FormShow() {
  SetTexts();
  SelectionChanged();
}

void TrpRichForm::FormActivate() { RichEdit1->setFocus(); }

// A weight of DemiBold or more shows as bold. Any alignment other than right or centre, justify
// included, presses the left button. When the format names no family, the font combo shows the
// document's default family. The size shown is the rounded point size.
void TrpRichForm::SelectionChanged() {
  updating_ = true;
  const QTextCursor cursor = RichEdit1->textCursor();
  const QTextCharFormat format = cursor.charFormat();
  const QTextBlockFormat block = cursor.blockFormat();
  BoldButton->SetDown(format.fontWeight() >= QFont::DemiBold);
  ItalicButton->SetDown(format.fontItalic());
  UnderlineButton->SetDown(format.fontUnderline());
  BulletsButton->SetDown(cursor.currentList() != nullptr);
  const Qt::Alignment alignment = block.alignment() & Qt::AlignHorizontal_Mask;
  (alignment == Qt::AlignRight ? RightAlign : alignment == Qt::AlignHCenter ? CenterAlign : LeftAlign)->SetDown(true);
  const QStringList families = format.fontFamilies().toStringList();
  const QString family = families.isEmpty() ? RichEdit1->document()->defaultFont().family() : families.first();
  FontName->ShowValue(family);
  FontSize->ShowValue(QString::number(qRound(rpPointSizeOf(format, *RichEdit1->document()))));
  PlaceMarkers();
  updating_ = false;
}

// Qt keeps indents in pixels; multiplying by 0.75 gives points at 96 dots per inch, and 4 / 3
// turns points back into pixels. For example, leftMargin 40 with textIndent -20 gives first 15 pt
// and left 15 pt, so FirstInd moves to 22 and LeftInd to 42. A right margin of 0 puts RightInd at
// the ruler width minus 14.
void TrpRichForm::PlaceMarkers() {
  // Indents in points as the ruler shows them: the first line's, the other lines' (from the first), the right one.
  const QTextBlockFormat block = RichEdit1->textCursor().blockFormat();
  const double first = (block.leftMargin() + block.textIndent()) * 0.75;
  const double left = -block.textIndent() * 0.75;
  const double right = block.rightMargin() * 0.75;
  FirstInd->move(int(std::trunc(first * 4 / 3)) + 2, FirstInd->y());
  LeftInd->move(int(std::trunc((left + first) * 4 / 3)) + 2, LeftInd->y());
  RightInd->move(Ruler->width() - int(std::trunc((right + 6) * 4 / 3)) - 6, RightInd->y());
}

// Reverses PlaceMarkers: a marker's centre minus 6 pixels, times 3/4, gives whole points,
// truncated. For example, FirstInd at 22 and LeftInd at 42 give first 15 and left 15, so
// textIndent becomes -20 and leftMargin 40. RightInd at the width minus 14 gives right (14 + 4 -
// 2) * 0.75 - 12 = 0.
void TrpRichForm::IndentsFromRuler() {
  const int half = FirstInd->width() / 2;
  const int first = int(std::trunc((FirstInd->x() + half - 6) * 3 / 4.0));
  const int left = int(std::trunc((LeftInd->x() + half - 6) * 3 / 4.0)) - first;
  const int right = int(std::trunc((Ruler->width() - RightInd->x() + half - 2) * 3 / 4.0)) - 12;
  QTextBlockFormat block = RichEdit1->textCursor().blockFormat();
  // Points to pixels; the other lines start `left` after the first one.
  block.setTextIndent(-left / 0.75);
  block.setLeftMargin((first + left) / 0.75);
  block.setRightMargin(right / 0.75);
  // Setting the format on a copy of the cursor still changes the document's block.
  // SelectionChanged then snaps the markers to the truncated point places.
  RichEdit1->textCursor().setBlockFormat(block);
  SelectionChanged();
}

// With a selection, the format goes into the selected text. Without one, it goes into the editor's
// current format, which applies to the next typed text.
void TrpRichForm::MergeFormat(const QTextCharFormat& format) {
  QTextCursor cursor = RichEdit1->textCursor();
  if (cursor.hasSelection())
    cursor.mergeCharFormat(format);
  else
    RichEdit1->mergeCurrentCharFormat(format);
}

// All three style properties are written from all three buttons. So clicking one button also
// applies the other two buttons' states across the whole selection.
void TrpRichForm::ApplyStyle() {
  if (updating_) return;
  QTextCharFormat format;
  format.setFontWeight(BoldButton->Down() ? QFont::Bold : QFont::Normal);
  format.setFontItalic(ItalicButton->Down());
  format.setFontUnderline(UnderlineButton->Down());
  MergeFormat(format);
}

// Like the other handlers, this ignores calls made while SelectionChanged is copying the caret's
// format into the buttons.
void TrpRichForm::SetAlignment(Qt::Alignment alignment) {
  if (updating_) return;
  RichEdit1->setAlignment(alignment);
}

// Removing a block from its list leaves its list indent in place, so the indent is reset to 0.
// Otherwise a new disc list is started at the caret's paragraph.
void TrpRichForm::ToggleBullets() {
  if (updating_) return;
  QTextCursor cursor = RichEdit1->textCursor();
  if (QTextList* list = cursor.currentList()) {
    list->remove(cursor.block());
    QTextBlockFormat block = cursor.blockFormat();
    block.setIndent(0);
    cursor.setBlockFormat(block);
  } else {
    cursor.createList(QTextListFormat::ListDisc);
  }
}

// Applies the combo's current family as the only font family, then returns focus to the text.
void TrpRichForm::ApplyFontName() {
  if (updating_) return;
  QTextCharFormat format;
  format.setFontFamilies({FontName->currentText()});
  MergeFormat(format);
  RichEdit1->setFocus();
}

// Surrounding spaces are trimmed, so "12 " gives 12. Text that is not a number, zero or a negative
// number shows an error and leaves the text unchanged.
void TrpRichForm::ApplyFontSize() {
  if (updating_) return;
  bool ok = false;
  const int size = FontSize->currentText().trimmed().toInt(&ok);
  if (!ok || size <= 0) {
    MessageDlg(QStringLiteral("\"%1\" nie je platné celé číslo.").arg(FontSize->currentText()), TMsgDlgType::Error,
               mbOK);
    return;
  }
  QTextCharFormat format;
  format.setFontPointSize(size);
  MergeFormat(format);
  RichEdit1->setFocus();
}

// The dialog starts from the caret's font. Cancelling changes nothing; otherwise every property of
// the chosen font is merged.
void TrpRichForm::ChooseFont() {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, RichEdit1->currentFont(), this);
  if (!ok) return;
  QTextCharFormat format;
  format.setFont(font);
  MergeFormat(format);
}

// With no current designer, or with an empty result, nothing is inserted. Focus returns to the
// text either way.
void TrpRichForm::InsertExpression() {
  const QString text = rpCurrentDesigner() ? rpCurrentDesigner()->InsertExpression() : QString();
  if (!text.isEmpty()) RichEdit1->insertPlainText(text);
  RichEdit1->setFocus();
}

// Throws when the file cannot be opened. A result of 0 from rpReadRtf is taken as "not RTF", and
// the bytes are then decoded as a text file. The margin is set again afterwards, and the controls
// are synced.
void TrpRichForm::OpenFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Súbor %1 sa nedá otvoriť: %2").arg(fileName, file.errorString()));
  const QByteArray data = file.readAll();
  if (rpReadRtf(data, *RichEdit1->document()) == 0) RichEdit1->document()->setPlainText(DecodeTextFile(data).Text);
  RichEdit1->document()->setDocumentMargin(6);
  SelectionChanged();
}

// A "txt" suffix, in any case, writes the plain text in the local 8-bit encoding; any other name
// writes RTF. WriteFileDurably replaces the file, and a nonzero error code becomes an Exception.
void TrpRichForm::SaveFile(const QString& fileName) const {
  const bool plain = QFileInfo(fileName).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
  const QByteArray data =
      plain ? RichEdit1->document()->toPlainText().toLocal8Bit() : rpWriteRtf(*RichEdit1->document());
  if (const int error = WriteFileDurably(fileName, data, TFileMode::AsReplaced))
    throw Exception(FileWriteFailure(fileName, error));
}

// The filter is application-wide, so the next press on any widget reaches eventFilter before that
// widget sees it.
void TrpRichForm::EnterHelpMode() {
  helpMode_ = true;
  QApplication::setOverrideCursor(Qt::WhatsThisCursor);
  qApp->installEventFilter(this);
}

// The right marker is placed from the ruler's right edge, so it must move whenever the width
// changes.
void TrpRichForm::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  PlaceMarkers();
}

// Help mode is checked first, so its click is caught even on a marker or on the ruler.
bool TrpRichForm::eventFilter(QObject* watched, QEvent* event) {
  if (helpMode_ && event->type() == QEvent::MouseButtonPress) {
    // The next click leaves help mode and shows the hint of the control it hit.
    helpMode_ = false;
    QApplication::restoreOverrideCursor();
    qApp->removeEventFilter(this);
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    // Walks up from the widget under the click until it reaches the form. A click on the help
    // button shows nothing; otherwise the nearest widget with a tooltip shows it. The press is
    // consumed either way.
    for (QWidget* hit = QApplication::widgetAt(at); hit && hit != this; hit = hit->parentWidget())
      if (hit == HelpBtn) {
        break;
      } else if (!hit->toolTip().isEmpty()) {
        QToolTip::showText(at, hit->toolTip(), hit);
        break;
      }
    return true;
  }
  // Draws the background, a baseline at y 12 and a tick every 48 pixels, which is half an inch at
  // 96 dots per inch. Returning false still lets the ruler receive its paint event.
  if (watched == Ruler && event->type() == QEvent::Paint) {
    QPainter p(Ruler);
    p.fillRect(Ruler->rect(), palette().color(QPalette::Button));
    // With the 9-pixel markers, margin is 4 + 2 = 6. That is the same 6-pixel origin
    // IndentsFromRuler subtracts, so ticks start at indent 0.
    const int margin = FirstInd->width() / 2 + 2;
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(margin, 12, Ruler->width() - margin, 12);
    for (int x = margin; x < Ruler->width() - margin; x += 48)
      p.drawLine(x, 10, x, 14);
    return false;
  }
  for (QLabel* marker : {FirstInd, LeftInd, RightInd}) {
    if (watched != marker) continue;
    if (event->type() == QEvent::MouseButtonPress) {
      // A press starts dragging this marker. The half-width offset makes the pointer hold the
      // marker by its centre.
      dragged_ = marker;
      dragOffset_ = marker->width() / 2; // grabbed at its middle
      return true;
    }
    if (event->type() == QEvent::MouseMove && dragged_ == marker) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      // The pointer position is mapped into ruler coordinates and clamped, so the marker never
      // leaves the ruler.
      const int x = marker->mapToParent(mouse->position().toPoint()).x() - dragOffset_;
      marker->move(std::clamp(x, 0, Ruler->width() - marker->width()), marker->y());
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragged_ == marker) {
      dragged_ = nullptr;
      // Only the release turns the marker's place into indents; moves just reposition the label.
      IndentsFromRuler();
      return true;
    }
  }
  return TForm::eventFilter(watched, event);
}
