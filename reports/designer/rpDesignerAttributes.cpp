/*
 * Applies the attribute controls of the text and frame tool bars to a list of report objects,
 * recording each applied value as a default for later insertions, and converts fonts between the
 * report's font type and the font dialog. rpApplyAttribute first reads and checks the control's
 * text through ReadBoxText, so a bad number or font name raises before any object changes. It then
 * routes each eligible object to ApplyTextAttribute or ApplyViewAttribute, as rpIsTextAttribute
 * decides. The font editor works in two steps: rpFontChange marks the parts that differ from the
 * font the editor started with, and rpApplyFontChange copies only those parts onto each object's
 * font.
 */
#include "reports/designer/rpDesignerAttributes.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"

namespace {

using namespace rpAttributeTag;

// A frame tag's line bit.
quint16 FrameLineBit(int tag) {
  // Indexed by tag - FrameTop, so only the side tags FrameTop to FrameRight may be passed; the
  // caller checks that range first.
  static const quint16 bits[] = {8, 4, 2, 1};
  return bits[tag - FrameTop];
}

int FontSizeOfText(const QString& text) {
  bool ok = false;
  // Spaces around the number are dropped first: " 12 " gives 12, while "12.5", "0" or an empty box
  // raise.
  const int size = text.trimmed().toInt(&ok);
  if (!ok || size < 1) throw ErpConversionError(QStringLiteral("'%1' nie je platná veľkosť písma.").arg(text));
  return size;
}

// The values a box's text stands for, read once before any object changes.
struct TrpAttributeValues {
  // Width is filled only for FrameWidth and Size only for FontSize; other tags leave both at 0 and
  // never read them.
  float Width = 0;
  int Size = 0;
};

} // namespace

void rpCheckAttributeText(int tag, const QString& text) {
  // The converted value is dropped; the call is made only for its check.
  if (tag == FrameWidth) rpStrToFloat(text);
  if (tag == FontSize) FontSizeOfText(text);
  // A non-empty refusal from rpTemplateTextRefusal becomes the exception's message.
  if (tag == FontName)
    if (const QString refusal = rpTemplateTextRefusal(text, QStringLiteral("Názov písma")); !refusal.isEmpty())
      throw ErpConversionError(refusal);
}

namespace {

TrpAttributeValues ReadBoxText(int tag, const QString& text) {
  // The check comes first, so a FrameWidth text is converted twice.
  rpCheckAttributeText(tag, text);
  TrpAttributeValues values;
  if (tag == FrameWidth) values.Width = float(rpStrToFloat(text));
  if (tag == FontSize) values.Size = FontSizeOfText(text);
  return values;
}

void SetStyleBit(TrpMemoView& text, int tag, bool on) {
  TFontStyles& style = text.Font.Style;
  (tag == Bold ? style.Bold : tag == Italic ? style.Italic : style.Underline) = on;
}

// A text tag on one text object, with its insertion default.
void ApplyTextAttribute(TrpMemoView& text, int tag, const TrpAttributeInput& input, const TrpAttributeValues& values,
                        TrpInsertDefaults& defaults) {
  switch (tag) {
  case FontName:
    text.Font.Name = input.Text;
    defaults.FontName = input.Text;
    break;
  case FontSize:
    text.Font.Size = values.Size;
    defaults.FontSize = text.Font.Size;
    break;
  case Bold:
  case Italic:
  case Underline:
    SetStyleBit(text, tag, input.Down);
    // The default takes the whole style of this object, so with several objects the last one's
    // other style bits win.
    defaults.FontStyle = rpGetFontStyle(text.Font.Style);
    break;
  case AlignLeft:
  case AlignRight:
  case AlignCentre:
  case Justify:
    // The low two bits hold horizontal alignment (AlignLeft 0, AlignRight 1, AlignCentre 2,
    // Justify 3), so Alignment 6 with AlignRight becomes (6 & ~3) | 1 = 5, keeping bit 4.
    text.Alignment = (text.Alignment & ~3) | (tag == Justify ? 3 : tag - AlignLeft);
    defaults.Alignment = text.Alignment;
    break;
  case Rotated:
    // Bit 4 marks rotated text; the other bits are left as they were.
    text.Alignment = input.Down ? text.Alignment | 4 : text.Alignment & ~4;
    defaults.Alignment = text.Alignment;
    break;
  case VerticalAlign:
    // Bits 8 and 16 follow the middle and bottom buttons; with neither button down, both bits are
    // cleared.
    text.Alignment = (text.Alignment & ~24) | (input.MiddleDown ? 8 : 0) | (input.BottomDown ? 16 : 0);
    defaults.Alignment = text.Alignment;
    break;
  case FontColor:
    text.Font.Color = input.Color;
    defaults.FontColor = input.Color;
    break;
  default:
    break;
  }
}

// A frame or colour tag on any object, with its insertion default.
void ApplyViewAttribute(TrpView& object, int tag, const TrpAttributeInput& input, const TrpAttributeValues& values,
                        TrpInsertDefaults& defaults) {
  // The four side tags toggle one bit each in FrameTyp and, unlike the other frame tags, leave the
  // defaults alone.
  if (tag >= FrameTop && tag <= FrameRight) {
    const quint16 bit = FrameLineBit(tag);
    object.FrameTyp = input.Down ? object.FrameTyp | bit : object.FrameTyp & ~bit;
  } else if (tag == FillColor) {
    object.FillColor = input.Color;
    defaults.FillColor = input.Color;
  } else if (tag == FrameWidth) {
    object.FrameWidth = values.Width;
    (dynamic_cast<TrpLineView*>(&object) ? defaults.LineWidth : defaults.FrameWidth) = values.Width;
  } else if (tag == FrameColor) {
    object.FrameColor = input.Color;
    defaults.FrameColor = input.Color;
  } else if (tag == FrameAll) {
    // FrameAll and FrameNone change only the low four bits, the ones the side tags use, and keep
    // any higher bits.
    object.FrameTyp |= 15;
    defaults.FrameType = 15;
  } else if (tag == FrameNone) {
    object.FrameTyp &= ~15;
    defaults.FrameType = 0;
  } else if (tag >= FirstFrameStyle && tag <= LastFrameStyle) {
    // Style tags 25 to 30 give FrameStyle 0 to 5 and set no default.
    object.FrameStyle = quint16(tag - FirstFrameStyle);
  }
}

} // namespace

bool rpIsTextAttribute(int tag) {
  switch (tag) {
  case FontName:
  case FontSize:
  case Bold:
  case Italic:
  case Underline:
  case AlignLeft:
  case AlignRight:
  case AlignCentre:
  case Justify:
  case Rotated:
  case VerticalAlign:
  case FontColor:
    return true;
  default:
    return false;
  }
}

QList<TrpView*> rpApplyAttribute(const QList<TrpView*>& objects, int tag, const TrpAttributeInput& input,
                                 TrpInsertDefaults& defaults) {
  // The text is converted once before the loop, so a failing text raises before any object or
  // default changes.
  const TrpAttributeValues values = ReadBoxText(tag, input.Text);
  const bool textTag = rpIsTextAttribute(tag);
  QList<TrpView*> changed;
  for (TrpView* object : objects) {
    // Bands and objects with rrModify set are never changed; text tags also pass over any object
    // that is not a TrpMemoView.
    if (dynamic_cast<TrpBandView*>(object) || (object->Restrictions & rrModify)) continue;
    if (textTag) {
      auto* text = dynamic_cast<TrpMemoView*>(object);
      if (!text) continue;
      ApplyTextAttribute(*text, tag, input, values, defaults);
    } else {
      ApplyViewAttribute(*object, tag, input, values, defaults);
    }
    changed << object;
  }
  // The list is empty when nothing qualified, and the defaults then stay as they were.
  return changed;
}

TrpFontChange rpFontChange(const TrpFont& before, const TrpFont& chosen) {
  TrpFontChange change;
  change.Name = before.Name != chosen.Name;
  change.Size = before.Size != chosen.Size;
  change.Color = before.Color != chosen.Color;
  change.Style = !(before.Style == chosen.Style);
  change.Charset = before.Charset != chosen.Charset;
  return change;
}

void rpApplyFontChange(TrpFont& font, const TrpFont& chosen, const TrpFontChange& change) {
  // Only the marked parts are copied: if the editor started at size 10 and only the size changed
  // to 12, an object in another face at size 8 keeps its face and ends at 12.
  if (change.Name) font.Name = chosen.Name;
  if (change.Size) font.Size = chosen.Size;
  if (change.Color) font.Color = chosen.Color;
  if (change.Style) font.Style = chosen.Style;
  if (change.Charset) font.Charset = chosen.Charset;
}

QFont rpFontOfDialog(const TrpFont& font) {
  // Colour and character set are not carried over into the QFont.
  QFont shown(font.Name, font.Size);
  shown.setBold(font.Style.Bold);
  shown.setItalic(font.Style.Italic);
  shown.setUnderline(font.Style.Underline);
  shown.setStrikeOut(font.Style.StrikeOut);
  return shown;
}

TrpFont rpFontFromDialog(const QFont& font, const TrpFont& base) {
  TrpFont chosen = base;
  chosen.Name = font.family();
  // QFont::pointSize answers -1 when the size was set in pixels, so the base size is kept in that
  // case.
  if (font.pointSize() > 0) chosen.Size = font.pointSize();
  chosen.Style.Bold = font.bold();
  chosen.Style.Italic = font.italic();
  chosen.Style.Underline = font.underline();
  chosen.Style.StrikeOut = font.strikeOut();
  return chosen;
}
