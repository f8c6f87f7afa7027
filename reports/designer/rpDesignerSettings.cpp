/*
 * Loads and saves the designer's options and the editor fonts as per-user registry values under
 * the report root, one key per window class built by rpDesignerFormKey. Read starts from a
 * default-constructed object, so each value missing from the registry and each choice outside its
 * allowed set falls back to the member's initializer in the header. Write stores the same value
 * names back without checking them, so Read and Write must keep their names in step.
 * TrpTextEditorFonts follows the same pattern in the designer's key, and its static Read returns a
 * new object.
 */
#include "reports/designer/rpDesignerSettings.h"
#include "reports/engine/ui/rpDock.h"
#include <initializer_list>

namespace {

// These class names end each registry key; changing one moves the values to a new key, and values
// under the old one are no longer read.
const QString kDesignerForm = QStringLiteral("TrpDesignerForm");
const QString kInspectorForm = QStringLiteral("TrpInspForm");
const QString kFieldsForm = QStringLiteral("TrpInsFieldsForm");

// The stored value is kept only when it equals one of the allowed values; for example Units stored
// as 7 against {0, 1, 2} yields the fallback. The fallback itself is not checked against the list.
int ReadChoice(const QString& key, const QString& name, std::initializer_list<int> allowed, int fallback) {
  const int value = rpRegistryReadInt(key, name, fallback);
  for (int candidate : allowed)
    if (value == candidate) return value;
  return fallback;
}

} // namespace

// For example "TrpInspForm" gives the root followed by "\Form\TrpInspForm", with backslashes as
// separators.
QString rpDesignerFormKey(const QString& className) {
  return rpRegistryRoot() + QStringLiteral("\\Form\\") + className;
}

void TrpDesignerSettings::Read() {
  // The defaults come from the member initializers, so the header is the single place they are
  // set.
  const TrpDesignerSettings defaults;
  // The grid size is read twice: a stored 0 becomes 4, and any other value must be 4, 8 or 18. For
  // example, a stored 8 stays 8, and a stored 12 gives the default 4.
  const QString key = rpDesignerFormKey(kDesignerForm);
  // A stored 0 means the finest grid.
  GridSize = rpRegistryReadInt(key, QStringLiteral("GridSize"), defaults.GridSize) == 0
                 ? 4
                 : ReadChoice(key, QStringLiteral("GridSize"), {4, 8, 18}, defaults.GridSize);
  GridAlign = rpRegistryReadBool(key, QStringLiteral("GridAlign"), defaults.GridAlign);
  GridShow = rpRegistryReadBool(key, QStringLiteral("GridShow"), defaults.GridShow);
  // The enum is built only from a value that ReadChoice has already limited to 0, 1 or 2.
  Units = TrpDesignerUnits(ReadChoice(key, QStringLiteral("Units"), {0, 1, 2}, int(defaults.Units)));
  GrayButtons = rpRegistryReadBool(key, QStringLiteral("GrayButtons"), defaults.GrayButtons);
  EditAfterInsert = rpRegistryReadBool(key, QStringLiteral("EditAfterInsert"), defaults.EditAfterInsert);
  Selection = ReadChoice(key, QStringLiteral("Selection"), {0, 1}, defaults.Selection);
  // The position must be 3, 4 or 5; anything else gives the default 5.
  PagePosition = ReadChoice(key, QStringLiteral("PagePosition"), {3, 4, 5}, defaults.PagePosition);
  BandTitles = rpRegistryReadBool(key, QStringLiteral("BandTitles"), defaults.BandTitles);
  LocalizedPropNames = rpRegistryReadBool(key, QStringLiteral("LocalizedPropNames"), defaults.LocalizedPropNames);
  UnlimitedHeight = rpRegistryReadBool(key, QStringLiteral("UnlimitedHeight"), defaults.UnlimitedHeight);
  DisableUndo = rpRegistryReadBool(key, QStringLiteral("DisableUndo"), defaults.DisableUndo);
  SyntaxHighlight = rpRegistryReadBool(key, QStringLiteral("SyntaxHighlight"), defaults.SyntaxHighlight);
  const QString inspector = rpDesignerFormKey(kInspectorForm);
  InspectorSplitPos = rpRegistryReadInt(inspector, QStringLiteral("SplitPos"), defaults.InspectorSplitPos);
  // A split position below 20 is replaced by the default; larger values are not capped.
  if (InspectorSplitPos < 20) InspectorSplitPos = defaults.InspectorSplitPos;
  InspectorVisible = rpRegistryReadBool(inspector, QStringLiteral("isVisible"), defaults.InspectorVisible);
  // The fields window's visibility lives under its own class key, not the inspector's.
  FieldsWindowVisible =
      rpRegistryReadBool(rpDesignerFormKey(kFieldsForm), QStringLiteral("isVisible"), defaults.FieldsWindowVisible);
}

// Writes without range checks; a value outside its set written here reads back as the default on
// the next Read.
void TrpDesignerSettings::Write() const {
  const QString key = rpDesignerFormKey(kDesignerForm);
  rpRegistryWriteInt(key, QStringLiteral("GridSize"), GridSize);
  rpRegistryWriteBool(key, QStringLiteral("GridAlign"), GridAlign);
  rpRegistryWriteBool(key, QStringLiteral("GridShow"), GridShow);
  rpRegistryWriteInt(key, QStringLiteral("Units"), int(Units));
  rpRegistryWriteBool(key, QStringLiteral("GrayButtons"), GrayButtons);
  rpRegistryWriteBool(key, QStringLiteral("EditAfterInsert"), EditAfterInsert);
  rpRegistryWriteInt(key, QStringLiteral("Selection"), Selection);
  rpRegistryWriteInt(key, QStringLiteral("PagePosition"), PagePosition);
  rpRegistryWriteBool(key, QStringLiteral("BandTitles"), BandTitles);
  rpRegistryWriteBool(key, QStringLiteral("LocalizedPropNames"), LocalizedPropNames);
  rpRegistryWriteBool(key, QStringLiteral("UnlimitedHeight"), UnlimitedHeight);
  rpRegistryWriteBool(key, QStringLiteral("DisableUndo"), DisableUndo);
  rpRegistryWriteBool(key, QStringLiteral("SyntaxHighlight"), SyntaxHighlight);
  const QString inspector = rpDesignerFormKey(kInspectorForm);
  rpRegistryWriteInt(inspector, QStringLiteral("SplitPos"), InspectorSplitPos);
  rpRegistryWriteBool(inspector, QStringLiteral("isVisible"), InspectorVisible);
  rpRegistryWriteBool(rpDesignerFormKey(kFieldsForm), QStringLiteral("isVisible"), FieldsWindowVisible);
}

// Unlike TrpDesignerSettings::Read, the font sizes and names are taken as stored, with no range
// check.
TrpTextEditorFonts TrpTextEditorFonts::Read() {
  const TrpTextEditorFonts defaults;
  const QString key = rpDesignerFormKey(kDesignerForm);
  TrpTextEditorFonts fonts;
  fonts.TextFontName = rpRegistryReadText(key, QStringLiteral("TextFontName"), defaults.TextFontName);
  fonts.TextFontSize = rpRegistryReadInt(key, QStringLiteral("TextFontSize"), defaults.TextFontSize);
  fonts.ScriptFontName = rpRegistryReadText(key, QStringLiteral("ScriptFontName"), defaults.ScriptFontName);
  fonts.ScriptFontSize = rpRegistryReadInt(key, QStringLiteral("ScriptFontSize"), defaults.ScriptFontSize);
  fonts.UseDefaultFont = rpRegistryReadBool(key, QStringLiteral("UseDefaultFont"), defaults.UseDefaultFont);
  return fonts;
}

QFont TrpTextEditorFonts::ScriptFont() const {
  QFont font(ScriptFontName);
  font.setPointSize(ScriptFontSize);
  return font;
}

// Shares the designer's key with TrpDesignerSettings; their value names differ, so neither
// overwrites the other.
void TrpTextEditorFonts::Write() const {
  const QString key = rpDesignerFormKey(kDesignerForm);
  rpRegistryWriteText(key, QStringLiteral("TextFontName"), TextFontName);
  rpRegistryWriteInt(key, QStringLiteral("TextFontSize"), TextFontSize);
  rpRegistryWriteText(key, QStringLiteral("ScriptFontName"), ScriptFontName);
  rpRegistryWriteInt(key, QStringLiteral("ScriptFontSize"), ScriptFontSize);
  rpRegistryWriteBool(key, QStringLiteral("UseDefaultFont"), UseDefaultFont);
}
