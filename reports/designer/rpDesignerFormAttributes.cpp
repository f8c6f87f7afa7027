// The designer window's attribute tool bars: the colour selector under the
// three colour buttons and the frame-style panel under StB1, the colours the
// buttons show, what using a control does to the selection, and the font and
// highlight editors.
#include "reports/designer/rpColorSelector.h"
#include "reports/designer/rpDesignerAttributes.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpHilightForm.h"
#include "reports/designer/rpInsFieldsForm.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLineEdit>

namespace {

// The colour buttons with the glyph kind and tag of each.
struct TrpColorButton {
  const char* Name;
  // Kind picks the glyph that rpColorButtonGlyph draws, and it also sets the button's first
  // colour: only kind 1 starts at clNone, the others at clBlack.
  int Kind; // 0 font, 1 fill, 2 frame colour
  int Tag;
};
constexpr TrpColorButton kColorButtons[] = {{"ClB2", 0, 17}, {"ClB1", 1, 5}, {"ClB3", 2, 19}};

// A frame style's line across a 16 x 16 glyph.
QImage FrameStyleGlyph(int style) {
  // There are five pens for styles 0 to 4. Style 5 takes the double-line branch below, so it never
  // indexes this array.
  static const Qt::PenStyle pens[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
  QImage glyph(16, 16, QImage::Format_ARGB32);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  // Style 5 is drawn as two lines, at y 6 and y 9, with the painter's default pen. The other
  // styles draw one line at y 8 in their pen style.
  if (style == 5) {
    p.drawLine(1, 6, 14, 6);
    p.drawLine(1, 9, 14, 9);
  } else {
    p.setPen(QPen(Qt::black, 1, pens[style]));
    p.drawLine(1, 8, 14, 8);
  }
  return glyph;
}

} // namespace

void TrpDesignerForm::CreateAttributeDropDowns() {
  colorSelector_ = new TColorSelector(this);
  // The selector does not know which button opened it. The button and its tag are noted by
  // ToggleColorSelector, so the picked colour first repaints that button, and then the button's
  // tag is applied to the selection.
  colorSelector_->OnColorSelected = [this](TColorSelector* selector) {
    ShowButtonColor(colorButton_, selector->SelectedColor);
    UseAttribute(colorButtonTag_);
  };
  linePanel_ = new QFrame(this);
  linePanel_->setObjectName(QStringLiteral("LinePanel"));
  linePanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  linePanel_->setAutoFillBackground(true);
  // The panel holds six 22-pixel buttons with a 4-pixel margin on each side: 4 + 6 × 22 + 4 = 140
  // pixels wide.
  linePanel_->resize(4 + 6 * 22 + 4, 30);
  for (int style = 0; style < 6; ++style) {
    auto* button = new TrpSpeedButton(linePanel_);
    button->setObjectName(QStringLiteral("rpSpeedButton%1").arg(style + 1));
    button->SetFlat(true);
    button->SetGrayedInactive(false);
    button->SetGlyph(FrameStyleGlyph(style));
    button->setGeometry(4 + 22 * style, 4, 22, 22);
    // Styles 0 to 5 become tags 25 to 30, which UseAttribute receives when the button is clicked.
    const int tag = 25 + style;
    connect(button, &TrpSpeedButton::clicked, this, [this, tag] {
      linePanel_->hide();
      UseAttribute(tag);
    });
    // Registering the buttons in controls_ makes them reachable by name, like the tool-bar
    // controls, as rpSpeedButton1 to rpSpeedButton6.
    controls_.insert(button->objectName(), button);
  }
  linePanel_->hide();
  for (const TrpColorButton& entry : kColorButtons) {
    auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(entry.Name)));
    ShowButtonColor(button, entry.Kind == 1 ? clNone : clBlack);
    const int tag = entry.Tag;
    connect(button, &TrpSpeedButton::clicked, this, [this, button, tag] { ToggleColorSelector(button, tag); });
  }
  ConnectAttributeControls();
  auto* style = controls_.value(QStringLiteral("StB1"));
  // The colour selector is hidden first, so only one drop-down is open at a time. A second click
  // on StB1 closes the panel.
  connect(qobject_cast<TrpSpeedButton*>(style), &TrpSpeedButton::clicked, this, [this, style] {
    colorSelector_->hide();
    DropDownUnder(linePanel_, style, !linePanel_->isVisible());
  });
}

void TrpDesignerForm::DropDownUnder(QWidget* dropDown, QWidget* button, bool show) {
  if (!show) {
    dropDown->hide();
    return;
  }
  // The drop-downs are children of the form, so the button's point 26 pixels below its top-left
  // corner is mapped into form coordinates.
  dropDown->move(button->mapTo(this, QPoint(0, 26)));
  dropDown->raise();
  dropDown->show();
}

void TrpDesignerForm::ToggleColorSelector(TrpSpeedButton* button, int tag) {
  linePanel_->hide();
  // A click on the button whose selector is already open closes it. A click on another button
  // moves the selector there and loads that button's colour.
  const bool again = colorSelector_->isVisible() && colorButton_ == button;
  colorButton_ = button;
  colorButtonTag_ = tag;
  // A button that has never shown a colour opens the selector on clNone.
  if (!again) colorSelector_->ShowColor(buttonColors_.value(button, clNone));
  DropDownUnder(colorSelector_, button, !again);
}

void TrpDesignerForm::ShowButtonColor(TrpSpeedButton* button, TColor color) {
  if (!button) return;
  // ShowButtonColor returns on null before it stores anything, so buttonColors_ never holds a null
  // key. ButtonColor therefore answers clNone for an unknown name.
  buttonColors_.insert(button, color);
  for (const TrpColorButton& entry : kColorButtons)
    if (button->objectName() == QLatin1String(entry.Name)) button->SetGlyph(rpColorButtonGlyph(entry.Kind, color));
}

TColor TrpDesignerForm::ButtonColor(const QString& button) const {
  return buttonColors_.value(qobject_cast<TrpSpeedButton*>(controls_.value(button)), clNone);
}

void TrpDesignerForm::ShowSelectionColors() {
  colorSelector_->hide();
  linePanel_->hide();
  const auto show = [this](const char* name, TColor color) {
    ShowButtonColor(qobject_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(name))), color);
  };
  TrpView* object = selection_.LastSelected();
  // With one non-band object, its fill and frame colours are shown, and its font colour only when
  // it is a memo view. With several objects, only the fill button is reset, to TColor(0). With no
  // selection, every button keeps its colour.
  if (selection_.Count() == 1 && !dynamic_cast<TrpBandView*>(object)) {
    show("ClB1", object->FillColor);
    show("ClB3", object->FrameColor);
    if (auto* text = dynamic_cast<TrpMemoView*>(object)) show("ClB2", text->Font.Color);
  } else if (selection_.Count() > 1) {
    show("ClB1", TColor(0));
  }
}

void TrpDesignerForm::ConnectAttributeControls() {
  using namespace rpAttributeTag;
  // AlB5, AlB6 and AlB7 all send VerticalAlign. AttributeInput reads AlB5 and AlB7 as MiddleDown
  // and BottomDown to tell the three apart.
  const std::pair<const char*, int> buttons[] = {
      {"FrB1", FrameTop},     {"FrB2", FrameLeft}, {"FrB3", FrameBottom},   {"FrB4", FrameRight},
      {"FrB5", FrameAll},     {"FrB6", FrameNone}, {"FnB1", Bold},          {"FnB2", Italic},
      {"FnB3", Underline},    {"AlB1", AlignLeft}, {"AlB2", AlignRight},    {"AlB3", AlignCentre},
      {"AlB8", Justify},      {"AlB4", Rotated},   {"AlB5", VerticalAlign}, {"AlB6", VerticalAlign},
      {"AlB7", VerticalAlign}};
  for (const auto& [name, tag] : buttons) {
    auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(name)));
    // The structured binding is copied into the capture as tag = tag, because the lambda cannot
    // capture the binding itself.
    connect(button, &TrpSpeedButton::clicked, this, [this, tag = tag] { UseAttribute(tag); });
  }
  connect(qobject_cast<TrpSpeedButton*>(controls_.value(QStringLiteral("HlB1"))), &TrpSpeedButton::clicked, this,
          [this] { OpenHighlightEditor(); });
  connect(fontName_, &TrpFontComboBox::Click, this, [this] { UseAttribute(FontName); });
  // A size or width picked from the list applies at once; a typed one on Enter.
  connect(fontSize_, &QComboBox::activated, this, [this] { UseAttribute(FontSize); });
  connect(frameWidth_, &QComboBox::activated, this, [this] { UseAttribute(FrameWidth); });
  fontName_->lineEdit()->installEventFilter(this);
}

bool TrpDesignerForm::eventFilter(QObject* watched, QEvent* event) {
  // The double click is consumed even when the box is disabled, so the line edit never gets it.
  if (event->type() == QEvent::MouseButtonDblClick && fontName_ && watched == fontName_->lineEdit()) {
    if (fontName_->isEnabled()) OpenFontEditor();
    return true;
  }
  return TForm::eventFilter(watched, event);
}

TrpAttributeInput TrpDesignerForm::AttributeInput(int tag) const {
  using namespace rpAttributeTag;
  const auto down = [this](const char* name) {
    const auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(name)));
    return button && button->Down();
  };
  TrpAttributeInput input;
  // The table is indexed by tag. A named entry is the toggle button whose Down state goes into
  // input.Down. For example, tag 9 reads FnB1 and tag 18 reads FnB3.
  static const char* const buttonOfTag[] = {nullptr, "FrB1",  "FrB2",  "FrB3",  "FrB4",  nullptr, nullptr,
                                            nullptr, nullptr, "FnB1",  "FnB2",  nullptr, nullptr, nullptr,
                                            "AlB4",  nullptr, nullptr, nullptr, "FnB3"};
  // Tags at or past the table's 19 entries, and tags with a null entry, leave Down at its default.
  if (tag < int(std::size(buttonOfTag)) && buttonOfTag[tag]) input.Down = down(buttonOfTag[tag]);
  input.MiddleDown = down("AlB5");
  input.BottomDown = down("AlB7");
  if (tag == FillColor) input.Color = ButtonColor(QStringLiteral("ClB1"));
  if (tag == FontColor) input.Color = ButtonColor(QStringLiteral("ClB2"));
  if (tag == FrameColor) input.Color = ButtonColor(QStringLiteral("ClB3"));
  if (tag == FontName) input.Text = fontName_->currentText();
  if (tag == FontSize) input.Text = fontSize_->currentText();
  if (tag == FrameWidth) input.Text = frameWidth_->currentText();
  return input;
}

void TrpDesignerForm::UseAttribute(int tag) {
  // settingControls_ is set while the controls are filled from the selection, so those changes
  // apply nothing.
  if (settingControls_ || !Page) return;
  const TrpAttributeInput input = AttributeInput(tag);
  try {
    // The text is checked before RecordStep. A refused value therefore leaves no undo step, and
    // ShowSelectionValues puts the controls back to the selection's values.
    rpCheckAttributeText(tag, input.Text);
  } catch (const Exception& error) {
    rpGlobals().ErrorBox(error.Message(), rpLoadStr(55206));
    ShowSelectionValues();
    return;
  }
  // The step is recorded before the change so that Undo restores the objects. HoldSideChanges then
  // adds what the change altered beside them.
  RecordStep(TrpUndoAction::Modify);
  rpApplyAttribute(SelectedObjects(), tag, input, rpInsertDefaults());
  HoldSideChanges();
  // The box's text is now its value: leaving the box later applies nothing again.
  const std::pair<int, TrpCustomComboBox*> boxes[] = {{rpAttributeTag::FontName, fontName_},
                                                      {rpAttributeTag::FontSize, fontSize_},
                                                      {rpAttributeTag::FrameWidth, frameWidth_}};
  for (const auto& [boxTag, box] : boxes)
    if (boxTag == tag) box->ShowValue(box->currentText());
  RedrawPage();
  RefreshInspector();
  UpdateStatus();
  // Only these two tags re-read the selection's values into the controls after the change.
  if (tag == rpAttributeTag::FrameAll || tag == rpAttributeTag::FrameNone) ShowSelectionValues();
  // Focus goes back to the form after a tool-bar click, so the designer's keys reach FormKeyDown
  // again.
  setFocus();
}

void TrpDesignerForm::OpenHighlightEditor() {
  // Cancelling the dialog leaves nothing to hold or redraw.
  if (TrpHilightForm::EditSelection(*this) != mrOk) return;
  HoldSideChanges();
  RedrawPage();
  RefreshInspector();
}

void TrpDesignerForm::OpenFontEditor() {
  auto* last = dynamic_cast<TrpMemoView*>(selection_.LastSelected());
  // Nothing opens when the last selected object is not a memo view or its contents are restricted.
  if (!last || (last->Restrictions & rrContents)) return;
  QFontDialog dialog(rpFontOfDialog(last->Font), this);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // What the dialog shows may already differ from the object's font (a
  // family the system lacks); only what the user then changes is applied.
  const TrpFont shown = rpFontFromDialog(dialog.currentFont(), last->Font);
  const int result = dialog.exec();
  setFocus();
  // Focus has been restored before this point, whether the dialog was accepted or cancelled.
  if (result != QDialog::Accepted) return;
  const TrpFont chosen = rpFontFromDialog(dialog.selectedFont(), last->Font);
  // rpFontChange compares what was shown with what was chosen. If the user changed only the size,
  // each selected text keeps its own family and style and takes only the new size.
  const TrpFontChange change = rpFontChange(shown, chosen);
  if (!change.Any()) return;
  // The chosen family name must pass the template's text check. A refusal is shown and no object
  // changes.
  if (const QString refusal = rpTemplateTextRefusal(chosen.Name, QStringLiteral("Názov písma")); !refusal.isEmpty()) {
    rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
    return;
  }
  // A changed character set also becomes the default for objects inserted later.
  if (change.Charset) rpInsertDefaults().Charset = chosen.Charset;
  // ChangeSelection with rrModify reaches only objects whose restrictions allow modification.
  // Selected objects that are not memo views are left as they are.
  ChangeSelection(rrModify, [&chosen, &change](TrpView& object) {
    if (auto* text = dynamic_cast<TrpMemoView*>(&object)) rpApplyFontChange(text->Font, chosen, change);
  });
  ShowSelectionValues();
}
