/*
 * Implements the standard controls of dialog pages, each wrapping one Qt widget that it hands to
 * TrpStdControl and that holds most of its state. Script property access goes through
 * WriteProperty and ReadProperty: the base class is asked first, and only when it yields nothing
 * is the upper-cased name matched against the control's own properties. LoadFromStream and
 * SaveToStream read and write the same fields in the same order after the base block, and
 * WriteXmlElement writes them as attributes. The memo, list box and combo box run script list
 * methods on a copy of their lines and write the copy back only when it changed. Their designer
 * editors run through ReplaceLines, inside the designer's change bracket.
 */
#include "reports/objects/dialog/rpDialogControls.h"
#include "core/DateTime.h"
#include "core/ui/Form.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpValue.h"
#include "reports/objects/dialog/rpDialogEditors.h"
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// Callers upper-case the name first and pass an upper-case literal, so "Caption" and "caption"
// both match "CAPTION".
bool Is(const QString& name, const char* upper) { return name == QLatin1String(upper); }
// Any non-zero integer counts as true, so 2 or -1 check a box just as 1 does.
bool AsBool(const QVariant& value) { return rpValueToInteger(value) != 0; }
// Joins with CR LF, which the Text property, the memo's stream text and the XML attributes all
// use: ["a","b"] becomes "a\r\nb".
QString LinesText(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

// Runs the replace between the designer's before-change and after-change, unless the object is restricted.
void ReplaceLines(const TrpView& view, const QStringList& current,
                  const std::function<void(const QStringList&)>& apply) {
  // The editor gets the lines joined with "\n". A cancelled edit, or an object whose Restrictions
  // include rrModify, leaves the control unchanged; the restriction is checked only after the
  // editor has been shown.
  QString text = current.join(QLatin1Char('\n'));
  if (!rpEditLines(text) || (view.Restrictions & rrModify)) return;
  // With no designer open the replace still runs, but without the before and after change calls.
  TrpReportDesigner* designer = rpCurrentDesigner();
  if (designer) designer->BeforeChange();
  // The edited text is split back into lines before it is handed to the control's own setter.
  apply(rpSplitLines(text));
  if (designer) designer->AfterChange();
}

// A drop-down list clears its choice on Delete or Backspace.
class TComboKeys : public QObject {
public:
  // The filter is parented to the box, so it is destroyed with it. It holds the control's Style by
  // reference and reads the current style at each key press.
  TComboKeys(QComboBox* box, const int& style) : QObject(box), style_(style) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // In csDropDown the box is editable, so Delete and Backspace are left to the edit field; only
    // csDropDownList and csLookup clear the choice.
    if (event->type() != QEvent::KeyPress || style_ == TrpComboBoxControl::csDropDown) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Delete && key != Qt::Key_Backspace) return false;
    // An index of -1 leaves no item chosen; returning true keeps the key from reaching the box.
    static_cast<QComboBox*>(parent())->setCurrentIndex(-1);
    return true;
  }

private:
  const int& style_;
};

// The csLookup style shows each item's text up to its first ";".
class TLookupItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // An item "North;N" shows as "North", while TrpComboBoxControl::Text returns the part after the
  // ";".
  QString displayText(const QVariant& value, const QLocale&) const override {
    return value.toString().section(QLatin1Char(';'), 0, 0);
  }
};

} // namespace

// --- label

TrpLabelControl::TrpLabelControl() : TrpStdControl(new QLabel(QStringLiteral("Label"))) {
  SetKind(10, QStringLiteral("Label"), QStringLiteral("TrpLabelControl"));
  // These constants name the Alignment values 0, 1 and 2 that ApplyAlignment maps and
  // ListProperties offers.
  rpSetScriptConstant("taLeftJustify", 0);
  rpSetScriptConstant("taRightJustify", 1);
  rpSetScriptConstant("taCenter", 2);
  // A label takes no keyboard focus, so tabbing through the dialog passes over it.
  Label()->setFocusPolicy(Qt::NoFocus);
  // AutoSize starts true, so the new object takes its size from the default caption.
  FitSize();
}

QLabel* TrpLabelControl::Label() const { return static_cast<QLabel*>(Control()); }

void TrpLabelControl::ApplyAlignment() {
  // Any value other than 1 or 2 falls back to left: 1 gives AlignRight, 2 AlignHCenter, 7
  // AlignLeft. Text always sits at the top.
  const Qt::Alignment horizontal = Alignment == 1 ? Qt::AlignRight : Alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  Label()->setAlignment(horizontal | Qt::AlignTop);
}

void TrpLabelControl::FitSize() {
  // When AutoSize is off this does nothing, and Draw instead resizes the label to the object's
  // Width and Height.
  if (!AutoSize || !Label()) return;
  // adjustSize sizes the label to its size hint, which is then copied into the object's bounds.
  Label()->adjustSize();
  Width = Label()->width();
  Height = Label()->height();
}

void TrpLabelControl::WriteProperty(const QString& name, const QVariant& value) {
  // The base class sees every write first, so shared properties are applied even when the name
  // also matches below.
  TrpStdControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (Is(n, "ALIGNMENT")) {
    Alignment = quint8(rpValueToInteger(value));
    ApplyAlignment();
  } else if (Is(n, "AUTOSIZE")) {
    // Changing AutoSize does not resize the label now; the next Draw or load does.
    AutoSize = AsBool(value);
  } else if (Is(n, "CAPTION")) {
    Label()->setText(rpValueToText(value));
  } else if (Is(n, "WORDWRAP")) {
    Label()->setWordWrap(AsBool(value));
  }
}

QVariant TrpLabelControl::ReadProperty(const QString& name) {
  // A non-null result from the base wins, so a name the base answers never reaches the checks
  // below.
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (Is(n, "ALIGNMENT")) return rpIntegerValue(Alignment);
  if (Is(n, "AUTOSIZE")) return AutoSize;
  if (Is(n, "CAPTION")) return Label()->text();
  if (Is(n, "WORDWRAP")) return Label()->wordWrap();
  return inherited;
}

void TrpLabelControl::ListProperties() {
  TrpStdControl::ListProperties();
  // Names and values pair up by position: taCenter maps to 2.
  AddEnumPropertyRec(QStringLiteral("Alignment"), QStringLiteral("taLeftJustify;taRightJustify;taCenter"),
                     QVariantList{0, 1, 2});
  AddPropertyRec(QStringLiteral("AutoSize"), ptBoolean);
  AddPropertyRec(QStringLiteral("Caption"), ptText);
  AddPropertyRec(QStringLiteral("WordWrap"), ptBoolean);
}

void TrpLabelControl::Draw(TrpRunContext& run, QPainter* canvas) {
  // The steps are: prepare, size the label, switch to device coordinates, paint the widget's
  // image, and restore design coordinates so later editing works in design units again.
  PrepareDrawing(run, canvas);
  if (AutoSize)
    FitSize();
  else
    Label()->resize(Width, Height);
  ToDeviceCoords(!run.EngineMode);
  PaintControlImage();
  RestoreDesignCoords();
}

void TrpLabelControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  // The read order is alignment byte, AutoSize, caption and word wrap, the same order SaveToStream
  // writes. The fields are set directly, so ApplyAlignment and FitSize must run after them.
  Alignment = rpReadByte(stream);
  AutoSize = rpReadBoolean(stream);
  Label()->setText(rpReadReportString(stream));
  Label()->setWordWrap(rpReadBoolean(stream));
  ApplyAlignment();
  FitSize();
}

void TrpLabelControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  rpWriteByte(stream, Alignment);
  rpWriteBoolean(stream, AutoSize);
  rpWriteString(stream, Label()->text());
  rpWriteBoolean(stream, Label()->wordWrap());
}

void TrpLabelControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("Alignment"), Alignment);
  // Booleans are written to XML as 1 or 0.
  rpXmlAttribute(element, QStringLiteral("AutoSize"), AutoSize ? 1 : 0);
  rpXmlAttribute(element, QStringLiteral("Caption"), Label()->text());
  rpXmlAttribute(element, QStringLiteral("WordWrap"), Label()->wordWrap() ? 1 : 0);
}

// --- edit

TrpEditControl::TrpEditControl() : TrpStdControl(new QLineEdit(QStringLiteral("Edit"))) {
  SetKind(10, QStringLiteral("Edit"), QStringLiteral("TrpEditControl"));
  SetColor(clWindow);
  // Only the size changes here; the position given by Left and Top is kept.
  SetBounds(Left, Top, 121, 21);
}

QLineEdit* TrpEditControl::Edit() const { return static_cast<QLineEdit*>(Control()); }

void TrpEditControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (Is(n, "TEXT"))
    Edit()->setText(rpValueToText(value));
  else if (Is(n, "READONLY"))
    Edit()->setReadOnly(AsBool(value));
}

QVariant TrpEditControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (Is(n, "TEXT")) return Edit()->text();
  if (Is(n, "READONLY")) return Edit()->isReadOnly();
  return inherited;
}

void TrpEditControl::ListProperties() {
  TrpStdControl::ListProperties();
  AddPropertyRec(QStringLiteral("Text"), ptText);
  AddPropertyRec(QStringLiteral("ReadOnly"), ptBoolean);
}

void TrpEditControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  // The text comes before the read-only flag, as SaveToStream writes them.
  Edit()->setText(rpReadReportString(stream));
  Edit()->setReadOnly(rpReadBoolean(stream));
}

void TrpEditControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  rpWriteString(stream, Edit()->text());
  rpWriteBoolean(stream, Edit()->isReadOnly());
}

void TrpEditControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("Text"), Edit()->text());
  rpXmlAttribute(element, QStringLiteral("ReadOnly"), Edit()->isReadOnly() ? 1 : 0);
}

// --- memo

TrpMemoControl::TrpMemoControl() : TrpStdControl(new QPlainTextEdit(QStringLiteral("Memo"))) {
  SetKind(10, QStringLiteral("Memo"), QStringLiteral("TrpMemoControl"));
  SetColor(clWindow);
  SetBounds(Left, Top, 185, 89);
}

QPlainTextEdit* TrpMemoControl::Memo() const { return static_cast<QPlainTextEdit*>(Control()); }

void TrpMemoControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (Is(n, "READONLY"))
    Memo()->setReadOnly(AsBool(value));
  else if (Is(n, "TEXT"))
    Memo()->setPlainText(rpValueToText(value));
}

QVariant TrpMemoControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (Is(n, "READONLY")) return Memo()->isReadOnly();
  // The count is taken from the split text, so it counts the lines a script would see through the
  // line methods.
  if (Is(n, "LINES.COUNT")) return rpIntegerValue(rpSplitLines(Memo()->toPlainText()).size());
  // The text is rebuilt with CR LF breaks, so scripts see the same breaks whatever the widget
  // stores.
  if (Is(n, "TEXT")) return LinesText(rpSplitLines(Memo()->toPlainText()));
  return inherited;
}

QVariant TrpMemoControl::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                    const QVariant& a3) {
  // A non-null base result means the base handled the method, and the lines are not touched.
  QVariant result = TrpStdControl::CallMethod(run, name, a1, a2, a3);
  if (!rpIsNull(result)) return result;
  // StringsMethod works on this copy under the "LINES" prefix; the unchanged copy is kept for the
  // comparison below.
  QStringList lines = rpSplitLines(Memo()->toPlainText());
  const QStringList before = lines;
  // The widget is rewritten only when the method was handled and changed the lines, because
  // setPlainText resets the cursor and the undo history.
  if (StringsMethod(run, lines, name.toUpper(), result, a1, a2, a3, QStringLiteral("LINES")) && lines != before)
    Memo()->setPlainText(lines.join(QLatin1Char('\n')));
  return result;
}

void TrpMemoControl::ListProperties() {
  TrpStdControl::ListProperties();
  // In the designer the Lines property opens EditLines.
  AddPropertyRec(QStringLiteral("Lines"), ptEditor | ptSingleOnly, [this] { EditLines(); });
  AddPropertyRec(QStringLiteral("Lines.Count"), 0);
  AddPropertyRec(QStringLiteral("ReadOnly"), ptBoolean);
  AddPropertyRec(QStringLiteral("Text"), 0);
}

void TrpMemoControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  Memo()->setPlainText(rpReadReportString(stream));
  Memo()->setReadOnly(rpReadBoolean(stream));
}

void TrpMemoControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  // The lines are saved as CR LF joined text, and LoadFromStream puts that text back with
  // setPlainText.
  rpWriteString(stream, LinesText(rpSplitLines(Memo()->toPlainText())));
  rpWriteBoolean(stream, Memo()->isReadOnly());
}

void TrpMemoControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  // The XML attribute is named Lines.Text, not Text.
  rpXmlAttribute(element, QStringLiteral("Lines.Text"), LinesText(rpSplitLines(Memo()->toPlainText())));
  rpXmlAttribute(element, QStringLiteral("ReadOnly"), Memo()->isReadOnly() ? 1 : 0);
}

void TrpMemoControl::EditLines() {
  ReplaceLines(*this, rpSplitLines(Memo()->toPlainText()),
               [this](const QStringList& lines) { Memo()->setPlainText(lines.join(QLatin1Char('\n'))); });
}

// --- button

TrpButtonControl::TrpButtonControl() : TrpStdControl(new QPushButton(QStringLiteral("Button"))) {
  SetKind(10, QStringLiteral("Button"), QStringLiteral("TrpButtonControl"));
  SetBounds(Left, Top, 75, 25);
  // On a click, a non-zero ModalResult is set on the enclosing form before the click handler runs.
  // It is set only when the button's window is a TForm. The connection uses the button as context,
  // so it ends when the button is destroyed.
  QObject::connect(Button(), &QPushButton::clicked, Button(), [this] {
    if (ModalResult != 0)
      if (auto* form = qobject_cast<TForm*>(Button()->window())) form->SetModalResult(ModalResult);
    ControlClick();
  });
}

QPushButton* TrpButtonControl::Button() const { return static_cast<QPushButton*>(Control()); }

// SetModalResult overwrites Cancel and the default flag: 1 makes the button default, 2 sets
// Cancel, and 0 clears both.
void TrpButtonControl::SetModalResult(int result) {
  ModalResult = result;
  Cancel = result == 2;
  Button()->setDefault(result == 1);
  Button()->setAutoDefault(result == 1);
}

void TrpButtonControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (Is(n, "CAPTION"))
    Button()->setText(rpValueToText(value));
  else if (Is(n, "MODALRESULT"))
    SetModalResult(int(rpValueToInteger(value)));
  else if (Is(n, "CANCEL"))
    Cancel = AsBool(value);
  else if (Is(n, "DEFAULT"))
    Button()->setDefault(AsBool(value));
}

QVariant TrpButtonControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (Is(n, "CAPTION")) return Button()->text();
  if (Is(n, "MODALRESULT")) return rpIntegerValue(ModalResult);
  if (Is(n, "CANCEL")) return Cancel;
  if (Is(n, "DEFAULT")) return Button()->isDefault();
  return inherited;
}

void TrpButtonControl::ListProperties() {
  TrpStdControl::ListProperties();
  AddPropertyRec(QStringLiteral("Cancel"), 0);
  AddPropertyRec(QStringLiteral("Caption"), ptText);
  AddPropertyRec(QStringLiteral("Default"), 0);
  AddEnumPropertyRec(QStringLiteral("ModalResult"), QStringLiteral("mrNone;mrOk;mrCancel"), QVariantList{0, 1, 2});
}

void TrpButtonControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  Button()->setText(rpReadReportString(stream));
  // The stored word is read as signed 16-bit, so 0xFFFF loads as -1. Cancel and Default are not
  // stored; SetModalResult derives them here.
  SetModalResult(qint16(rpReadWord(stream)));
}

void TrpButtonControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  rpWriteString(stream, Button()->text());
  // The extra text names the button for rpWriteSignedWord.
  rpWriteSignedWord(stream, ModalResult, QStringLiteral("ModalResult tlačidla „%1“").arg(Name));
}

void TrpButtonControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("Caption"), Button()->text());
  rpXmlAttribute(element, QStringLiteral("ModalResult"), ModalResult);
}

// --- check box and radio button

TrpCheckControl::TrpCheckControl(QAbstractButton* button) : TrpStdControl(button) {
  // Every click, from mouse or keyboard, calls the control's click handler.
  QObject::connect(button, &QAbstractButton::clicked, button, [this] { ControlClick(); });
}

QAbstractButton* TrpCheckControl::Button() const { return static_cast<QAbstractButton*>(Control()); }

void TrpCheckControl::SetChecked(bool checked) {
  // The toolkit keeps the chosen radio button of a shown page against a
  // click; a script or a record may still clear it.
  QAbstractButton* button = Button();
  // The button's exclusive setting is restored afterwards, so a radio button shown on its page's
  // window keeps the toolkit's behaviour.
  const bool exclusive = button->autoExclusive();
  button->setAutoExclusive(false);
  button->setChecked(checked);
  button->setAutoExclusive(exclusive);
}

void TrpCheckControl::ApplyAlignment() {
  // The caption stands right of the box unless left justified.
  Button()->setLayoutDirection(Alignment == 0 ? Qt::RightToLeft : Qt::LeftToRight);
}

void TrpCheckControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (Is(n, "ALIGNMENT")) {
    Alignment = quint8(rpValueToInteger(value));
    ApplyAlignment();
  } else if (Is(n, "CHECKED")) {
    SetChecked(AsBool(value));
  } else if (Is(n, "CAPTION")) {
    Button()->setText(rpValueToText(value));
  }
}

QVariant TrpCheckControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (Is(n, "ALIGNMENT")) return rpIntegerValue(Alignment);
  if (Is(n, "CHECKED")) return Button()->isChecked();
  if (Is(n, "CAPTION")) return Button()->text();
  return inherited;
}

void TrpCheckControl::ListProperties() {
  TrpStdControl::ListProperties();
  AddEnumPropertyRec(QStringLiteral("Alignment"), QStringLiteral("taLeftJustify;taRightJustify"), QVariantList{0, 1});
  AddPropertyRec(QStringLiteral("Checked"), ptBoolean);
  AddPropertyRec(QStringLiteral("Caption"), ptText);
}

void TrpCheckControl::LoadFromStream(TBinaryReader& stream) {
  // The read order is alignment, check state and caption, matching SaveToStream. For a radio
  // button, checking it here fires its toggled handler, which unchecks the other radio buttons of
  // its Page when one is set.
  TrpStdControl::LoadFromStream(stream);
  Alignment = rpReadByte(stream);
  // SetChecked is used instead of setChecked, so a stored false also clears a chosen radio button.
  SetChecked(rpReadBoolean(stream));
  Button()->setText(rpReadReportString(stream));
  ApplyAlignment();
}

void TrpCheckControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  rpWriteByte(stream, Alignment);
  rpWriteBoolean(stream, Button()->isChecked());
  rpWriteString(stream, Button()->text());
}

void TrpCheckControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("Caption"), Button()->text());
  rpXmlAttribute(element, QStringLiteral("Alignment"), Alignment);
  rpXmlAttribute(element, QStringLiteral("Checked"), Button()->isChecked() ? 1 : 0);
}

TrpCheckBoxControl::TrpCheckBoxControl() : TrpCheckControl(new QCheckBox(QStringLiteral("CheckBox"))) {
  SetKind(10, QStringLiteral("CheckBox"), QStringLiteral("TrpCheckBoxControl"));
  SetBounds(Left, Top, 97, 17);
}

TrpRadioButtonControl::TrpRadioButtonControl() : TrpCheckControl(new QRadioButton(QStringLiteral("RadioButton"))) {
  SetKind(10, QStringLiteral("RadioButton"), QStringLiteral("TrpRadioButtonControl"));
  SetBounds(Left, Top, 113, 17);
  // The host form holds the controls of every template with their undo and
  // clipboard copies: there a radio button keeps the state it is given (a
  // copy checked takes no check from its original, an undo unchecks it), and
  // one checked unchecks the other radio buttons of its own page. On the
  // page's window it is the toolkit's (ShownOnPageWindow).
  Button()->setAutoExclusive(false);
  // With auto-exclusive off, this handler keeps one radio button chosen per page. The buttons it
  // unchecks emit toggled(false), which does nothing, so there is no recursion.
  QObject::connect(Button(), &QAbstractButton::toggled, Button(), [this](bool checked) {
    if (checked) UncheckTheOthersOfThePage();
  });
}

void TrpRadioButtonControl::PastedOnPage() {
  // A copy of a checked radio button is cleared only if another radio button on the page is
  // already checked; a lone checked one keeps its check.
  if (Button()->isChecked() && AnotherOfThePageChecked()) SetChecked(false);
}

bool TrpRadioButtonControl::AnotherOfThePageChecked() const {
  // With no Page the loop never runs, and the result is false. Every object of the page is
  // checked, so all radio buttons on a page form a single group.
  for (int i = 0; Page && i < Page->Count(); ++i)
    if (auto* other = dynamic_cast<TrpRadioButtonControl*>(Page->GetObject(i));
        other && other != this && other->Button()->isChecked())
      return true;
  return false;
}

void TrpRadioButtonControl::UncheckTheOthersOfThePage() {
  // Without a page there are no others to clear.
  if (!Page) return;
  for (int i = 0; i < Page->Count(); ++i)
    if (auto* other = dynamic_cast<TrpRadioButtonControl*>(Page->GetObject(i)); other && other != this)
      other->SetChecked(false);
}

void TrpRadioButtonControl::ShownOnPageWindow(bool shown) {
  // There the page's radio buttons are the window's only ones: a click on
  // the chosen one keeps it, and the arrow keys move the choice among them.
  Button()->setAutoExclusive(shown);
}

// --- list box

TrpListBoxControl::TrpListBoxControl() : TrpStdControl(new QListWidget) {
  SetKind(10, QStringLiteral("ListBox"), QStringLiteral("TrpListBoxControl"));
  SetColor(clWindow);
  SetBounds(Left, Top, 121, 97);
  // Only a click on an item calls the click handler; a click on empty space does not.
  QObject::connect(List(), &QListWidget::itemClicked, List(), [this] { ControlClick(); });
}

QListWidget* TrpListBoxControl::List() const { return static_cast<QListWidget*>(Control()); }

// A fresh copy of the texts, in row order, is built on each call.
QStringList TrpListBoxControl::Items() const {
  QStringList items;
  for (int i = 0; i < List()->count(); ++i)
    items.append(List()->item(i)->text());
  return items;
}

void TrpListBoxControl::SetItems(const QStringList& items) {
  // clear() also drops the current row, so ItemIndex reads -1 afterwards.
  List()->clear();
  List()->addItems(items);
}

void TrpListBoxControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  // An ItemIndex of -1 clears the selection.
  if (Is(name.toUpper(), "ITEMINDEX")) List()->setCurrentRow(int(rpValueToInteger(value)));
}

QVariant TrpListBoxControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (Is(n, "ITEMINDEX")) return rpIntegerValue(List()->currentRow());
  if (Is(n, "ITEMS.COUNT")) return rpIntegerValue(List()->count());
  return inherited;
}

QVariant TrpListBoxControl::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                       const QVariant& a3) {
  QVariant result = TrpStdControl::CallMethod(run, name, a1, a2, a3);
  if (!rpIsNull(result)) return result;
  QStringList items = Items();
  // The copy is compared with a fresh Items(). SetItems runs only on a change, because it clears
  // the selection.
  if (StringsMethod(run, items, name.toUpper(), result, a1, a2, a3, QStringLiteral("ITEMS")) && items != Items())
    SetItems(items);
  return result;
}

void TrpListBoxControl::ListProperties() {
  TrpStdControl::ListProperties();
  AddPropertyRec(QStringLiteral("Items"), ptEditor | ptSingleOnly, [this] { EditItems(); });
  AddPropertyRec(QStringLiteral("ItemIndex"), 0);
  AddPropertyRec(QStringLiteral("Items.Count"), 0);
}

void TrpListBoxControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  QStringList items;
  // The items are stored as a memo, the same form SaveToStream writes with rpWriteMemo.
  rpReadReportMemo(stream, items);
  SetItems(items);
}

void TrpListBoxControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  rpWriteMemo(stream, Items());
}

void TrpListBoxControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  // The XML attribute holds the items as one CR LF joined text.
  rpXmlAttribute(element, QStringLiteral("Items.Text"), LinesText(Items()));
}

void TrpListBoxControl::EditItems() {
  ReplaceLines(*this, Items(), [this](const QStringList& items) { SetItems(items); });
}

// --- combo box

TrpComboBoxControl::TrpComboBoxControl() : TrpStdControl(new QComboBox) {
  SetKind(10, QStringLiteral("ComboBox"), QStringLiteral("TrpComboBoxControl"));
  rpSetScriptConstant("csDropDown", csDropDown);
  rpSetScriptConstant("csDropDownList", csDropDownList);
  rpSetScriptConstant("csLookup", csLookup);
  SetColor(clWindow);
  SetBounds(Left, Top, 145, 21);
  // The filter gets a reference to Style, so later SetStyle calls take effect. It is installed
  // before SetStyle(csDropDown) makes the box editable.
  Box()->installEventFilter(new TComboKeys(Box(), Style));
  SetStyle(csDropDown);
  // activated fires only on a choice made by the user, so setting ItemIndex from a script does not
  // call the click handler.
  QObject::connect(Box(), &QComboBox::activated, Box(), [this] { ControlClick(); });
}

QComboBox* TrpComboBoxControl::Box() const { return static_cast<QComboBox*>(Control()); }

void TrpComboBoxControl::SetItems(const QStringList& items) {
  // clear() also wipes the edit text. In csDropDown the typed text is saved here and put back
  // afterwards, so replacing the items keeps it.
  const QString text = Box()->currentText();
  Box()->clear();
  Box()->addItems(items);
  if (Style == csDropDown) Box()->setEditText(text);
}

void TrpComboBoxControl::SetStyle(int style) {
  Style = style;
  QComboBox& box = *Box();
  // Only csDropDown is editable. The other two styles offer only the listed items.
  box.setEditable(style == csDropDown);
  // The delegate is replaced on every call. The new one is parented to the box, so it lives as
  // long as the box.
  box.setItemDelegate(style == csLookup ? new TLookupItemDelegate(&box) : new QStyledItemDelegate(&box));
}

QString TrpComboBoxControl::Text() const {
  const QString shown = Box()->currentText();
  if (Style != csLookup) return shown;
  // In csLookup, "Name; 42 " yields "42": at most 255 characters after the first ";", trimmed. An
  // item without ";" is returned whole.
  const qsizetype semicolon = shown.indexOf(QLatin1Char(';'));
  if (semicolon < 0) return shown;
  return shown.mid(semicolon + 1, 255).trimmed();
}

void TrpComboBoxControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (Is(n, "ITEMINDEX"))
    Box()->setCurrentIndex(int(rpValueToInteger(value)));
  else if (Is(n, "STYLE"))
    SetStyle(int(rpValueToInteger(value)));
}

QVariant TrpComboBoxControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (Is(n, "ITEMINDEX")) return rpIntegerValue(Box()->currentIndex());
  if (Is(n, "STYLE")) return rpIntegerValue(Style);
  if (Is(n, "TEXT")) return Text();
  if (Is(n, "ITEMS.COUNT")) return rpIntegerValue(Box()->count());
  return inherited;
}

QVariant TrpComboBoxControl::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                        const QVariant& a3) {
  QVariant result = TrpStdControl::CallMethod(run, name, a1, a2, a3);
  if (!rpIsNull(result)) return result;
  // rpItemsOf gives a copy, compared again after the method. SetItems runs only on a change, so
  // the current choice and the typed text survive methods that only read.
  QStringList items = rpItemsOf(*Box());
  if (StringsMethod(run, items, name.toUpper(), result, a1, a2, a3, QStringLiteral("ITEMS")) &&
      items != rpItemsOf(*Box()))
    SetItems(items);
  return result;
}

void TrpComboBoxControl::ListProperties() {
  TrpStdControl::ListProperties();
  AddPropertyRec(QStringLiteral("Items"), ptEditor | ptSingleOnly, [this] { EditItems(); });
  AddPropertyRec(QStringLiteral("ItemIndex"), 0);
  AddPropertyRec(QStringLiteral("Items.Count"), 0);
  AddEnumPropertyRec(QStringLiteral("Style"), QStringLiteral("csDropDown;csDropDownList;csLookup"),
                     QVariantList{0, 2, 3});
  AddPropertyRec(QStringLiteral("Text"), 0);
}

void TrpComboBoxControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  QStringList items;
  rpReadReportMemo(stream, items);
  SetItems(items);
  // For records of version 10 or lower, no style byte follows, and the style stays csDropDown from
  // the constructor.
  const int version = RecordVersionPair();
  if (version <= 10) return; // written before the style was stored
  int style = rpReadByte(stream);
  // Records up to 20 counted the lookup style one lower.
  if (version <= 20 && style != 0) ++style;
  // Going through WriteProperty lets the base class see the Style write too, and SetStyle then
  // applies the editable flag and the delegate.
  WriteProperty(QStringLiteral("Style"), style);
}

void TrpComboBoxControl::SaveToStream(TBinaryWriter& stream) {
  // This is set before the base save runs, so anything the base reads from it while saving sees 1.
  RecordSubVersion = 1;
  TrpStdControl::SaveToStream(stream);
  rpWriteMemo(stream, rpItemsOf(*Box()));
  // The extra text names the combo box for rpWriteCheckedByte.
  rpWriteCheckedByte(stream, int(Style), QStringLiteral("Style zoznamu „%1“").arg(Name));
}

void TrpComboBoxControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("Items.Text"), LinesText(rpItemsOf(*Box())));
  rpXmlAttribute(element, QStringLiteral("Style"), Style);
}

void TrpComboBoxControl::EditItems() {
  ReplaceLines(*this, rpItemsOf(*Box()), [this](const QStringList& items) { SetItems(items); });
}

// --- date edit

TrpDateEditControl::TrpDateEditControl() : TrpStdControl(new QDateEdit(QDate::currentDate())) {
  SetKind(10, QStringLiteral("DateEdit"), QStringLiteral("TrpDateEditControl"));
  rpSetScriptConstant("dfShort", 0);
  rpSetScriptConstant("dfLong", 1);
  SetColor(clWindow);
  SetBounds(Left, Top, 145, 21);
  // The calendar popup lets the user pick a date from a calendar instead of typing it.
  DateEdit()->setCalendarPopup(true);
  SetDateFormat(0);
}

QDateEdit* TrpDateEditControl::DateEdit() const { return static_cast<QDateEdit*>(Control()); }

void TrpDateEditControl::SetDateFormat(int format) {
  DateFormat = quint8(format);
  // Format 1 shows the day, the month's name and the year. Any other value shows the short
  // day.month.year form, although DateFormat keeps the value given.
  DateEdit()->setDisplayFormat(format == 1 ? QStringLiteral("d. MMMM yyyy") : QStringLiteral("d.M.yyyy"));
}

void TrpDateEditControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpStdControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  if (Is(n, "DATE"))
    DateEdit()->setDate(DateTime::ToDate(rpValueToFloat(value)));
  else if (Is(n, "DATEFORMAT"))
    SetDateFormat(int(rpValueToInteger(value)));
}

QVariant TrpDateEditControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpStdControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  // The date itself, not its short text, which would lose the century under two-digit-year formats.
  if (Is(n, "DATE")) return rpDateTimeValue(DateTime::FromDate(DateEdit()->date()));
  if (Is(n, "DATEFORMAT")) return rpIntegerValue(DateFormat);
  return inherited;
}

void TrpDateEditControl::ListProperties() {
  TrpStdControl::ListProperties();
  AddPropertyRec(QStringLiteral("Date"), 0);
  AddEnumPropertyRec(QStringLiteral("DateFormat"), QStringLiteral("dfShort;dfLong"), QVariantList{0, 1});
}

void TrpDateEditControl::LoadFromStream(TBinaryReader& stream) {
  TrpStdControl::LoadFromStream(stream);
  // Only the format is stored. A loaded control shows the date it was created with, the current
  // date, until a script sets DATE.
  SetDateFormat(rpReadByte(stream));
}

void TrpDateEditControl::SaveToStream(TBinaryWriter& stream) {
  TrpStdControl::SaveToStream(stream);
  rpWriteByte(stream, DateFormat);
}

void TrpDateEditControl::WriteXmlElement(QString& element) {
  TrpStdControl::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("DateFormat"), DateFormat);
}
