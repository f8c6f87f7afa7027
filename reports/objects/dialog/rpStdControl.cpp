/*
 * Gives standard dialog controls a shared look and behaviour: a background colour, an enabled flag
 * and a report font. The colour and font are kept in the component and pushed onto the wrapped Qt
 * widget by ApplyLook whenever either changes. Properties, the binary record and the XML element
 * read and write these same values. During an engine build, scripts can also move, resize, show
 * and hide the widget and run OnClick.
 */
#include "reports/objects/dialog/rpStdControl.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpValue.h"
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QWidget>
#include <cmath>

TrpStdControl::TrpStdControl(QWidget* control) : TrpWindowControl(control) {
  // The starting font is the widget's own, coloured with the window-text colour.
  font_ = FontOf(control->font(), clWindowText);
}

TrpFont TrpStdControl::FontOf(const QFont& font, TColor color) {
  TrpFont made;
  made.Name = font.family();
  // Qt reports a point size of -1 for a font sized in pixels, so such a font falls back to 8
  // points.
  made.Size = font.pointSize() > 0 ? font.pointSize() : 8;
  made.Style = {font.bold(), font.italic(), font.underline(), font.strikeOut()};
  made.Color = color;
  return made;
}

void TrpStdControl::SetColor(TColor color) {
  color_ = color;
  ApplyLook();
}

void TrpStdControl::SetFont(const TrpFont& font) {
  font_ = font;
  ApplyLook();
}

void TrpStdControl::ApplyLook() {
  QWidget* widget = Control();
  // Without a widget only the stored fields change.
  if (!widget) return;
  QFont font(font_.Name);
  // Qt ignores point sizes of zero or less, so the size is kept at no less than 1.
  font.setPointSize(qMax(font_.Size, 1));
  font.setBold(font_.Style.Bold);
  font.setItalic(font_.Style.Italic);
  font.setUnderline(font_.Style.Underline);
  font.setStrikeOut(font_.Style.StrikeOut);
  widget->setFont(font);
  QPalette palette = widget->palette();
  // The colour goes to the role the control paints its background with, and the font colour goes
  // to all three text roles, so labels, edits and buttons all show it.
  palette.setColor(ColorRole(), rpPaintColor(color_));
  for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(text, rpPaintColor(font_.Color));
  widget->setPalette(palette);
  // Only a control whose background role is Window needs auto-fill for the colour to be painted.
  widget->setAutoFillBackground(ColorRole() == QPalette::Window);
}

void TrpStdControl::WriteProperty(const QString& name, const QVariant& value) {
  TrpWindowControl::WriteProperty(name, value);
  const QString n = name.toUpper();
  QWidget* widget = Control();
  // Font properties are tried first. Position, size and visibility reach the widget only during an
  // engine build, using the fields the base has just set.
  if (rpWriteFontProperty(font_, n, value)) {
    ApplyLook();
  } else if (n == QLatin1String("COLOR")) {
    SetColor(TColor(rpValueToInteger(value)));
  } else if (n == QLatin1String("ENABLED")) {
    if (widget) widget->setEnabled(rpValueToInteger(value) != 0);
  } else if (widget && BuildRun() && BuildRun()->EngineMode) {
    // A script moves, sizes, shows and hides the controls of the dialog window that is open.
    if (n == QLatin1String("LEFT") || n == QLatin1String("TOP") || n == QLatin1String("WIDTH") ||
        n == QLatin1String("HEIGHT"))
      widget->setGeometry(Left, Top, Width, Height);
    else if (n == QLatin1String("VISIBLE"))
      widget->setVisible(Visible);
  }
}

QVariant TrpStdControl::ReadProperty(const QString& name) {
  const QVariant inherited = TrpWindowControl::ReadProperty(name);
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  const QVariant font = rpReadFontProperty(font_, n);
  if (!font.isNull()) return font;
  if (n == QLatin1String("COLOR")) return rpIntegerValue(color_);
  // Enabled is read from the widget itself, so with no widget it reads false.
  if (n == QLatin1String("ENABLED")) return Control() && Control()->isEnabled();
  return inherited;
}

QVariant TrpStdControl::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                   const QVariant& a3) {
  const QVariant result = TrpWindowControl::CallMethod(run, name, a1, a2, a3);
  // Focus is taken only by a widget that accepts it, and the base's result is returned for every
  // method name.
  if (name.toUpper() == QLatin1String("SETFOCUS") && Control() && Control()->focusPolicy() != Qt::NoFocus)
    Control()->setFocus();
  return result;
}

void TrpStdControl::ListProperties() {
  TrpWindowControl::ListProperties();
  AddPropertyRec(QStringLiteral("Color"), ptColor);
  AddPropertyRec(QStringLiteral("Enabled"), ptBoolean);
  AddPropertyRec(QStringLiteral("Font"), ptEditor, [this] { EditFont(); });
  for (const char* n : {"Font.Name", "Font.Size", "Font.Style", "Font.Color"})
    AddPropertyRec(QLatin1String(n), 0);
  AddPropertyRec(QStringLiteral("OnClick"), ptEditor | ptSingleOnly, [this] { EditOnClick(); });
}

void TrpStdControl::LoadFromStream(TBinaryReader& stream) {
  TrpWindowControl::LoadFromStream(stream);
  // The record holds colour, enabled flag and font in that order, and the widget is updated from
  // them straight away.
  color_ = TColor(rpReadInteger(stream));
  const bool enabled = rpReadBoolean(stream);
  rpReadFont(stream, font_);
  if (Control()) Control()->setEnabled(enabled);
  ApplyLook();
}

void TrpStdControl::SaveToStream(TBinaryWriter& stream) {
  TrpWindowControl::SaveToStream(stream);
  rpWriteInteger(stream, color_);
  // The enabled flag is taken from the widget, so a missing widget saves false.
  rpWriteBoolean(stream, Control() && Control()->isEnabled());
  rpWriteFont(stream, font_);
}

void TrpStdControl::WriteXmlElement(QString& element) {
  TrpWindowControl::WriteXmlElement(element);
  element += QStringLiteral(" Font.Name=\"") + font_.Name + QLatin1Char('"');
  // Points are converted to a negative height at 96 per inch. For example, size 8 gives
  // -round(10.67) = -11.
  rpXmlAttribute(element, QStringLiteral("Font.Height"), -std::lround(font_.Size * 96.0 / 72));
  rpXmlAttribute(element, QStringLiteral("Font.Color"), font_.Color);
  // Bold is 1, italic 2, underline 4 and strike-out 8. For example, bold with underline gives 5.
  const int style = (font_.Style.Bold ? 1 : 0) | (font_.Style.Italic ? 2 : 0) | (font_.Style.Underline ? 4 : 0) |
                    (font_.Style.StrikeOut ? 8 : 0);
  rpXmlAttribute(element, QStringLiteral("Font.Style"), style);
  rpXmlAttribute(element, QStringLiteral("Color"), color_);
  // Enabled is written only when it is false.
  if (Control() && !Control()->isEnabled()) element += QStringLiteral(" Enabled=\"False\"");
}

void TrpStdControl::ControlClick() {
  TrpRunContext* run = BuildRun();
  // Clicks outside an engine build are ignored. During a build the control becomes the current
  // object before its script runs.
  if (!run || !run->EngineMode) return;
  run->CurrentObject = this;
  RunScript(*run);
}

void TrpStdControl::EditOnClick() { rpOpenDesignerEditor(this, QStringLiteral("OnClick")); }

void TrpStdControl::ApplyFontToSelection(const TrpFont& font) {
  rpChangeSelection(rrModify, [&font](TrpView& view) {
    // Views in the selection that are not standard controls are passed over.
    if (auto* control = dynamic_cast<TrpStdControl*>(&view)) control->SetFont(font);
  });
}

void TrpStdControl::EditFont() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, Control() ? Control()->font() : QFont());
  // The chosen font keeps the current font colour, because the font dialog picks no colour.
  if (ok) ApplyFontToSelection(FontOf(chosen, font_.Color));
}

QStringList rpItemsOf(const QComboBox& box) {
  // The item texts in index order, or an empty list for an empty box.
  QStringList items;
  for (int i = 0; i < box.count(); ++i)
    items.append(box.itemText(i));
  return items;
}
