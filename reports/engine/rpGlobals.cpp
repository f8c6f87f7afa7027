/*
 * Holds the engine's one process-wide TrpGlobals, made by the first rpStartGlobals and freed by
 * the rpEndGlobals that matches it, with the run context pointed at its EngineRun in between. Its
 * constructor loads the localised tables, fills the sorted constants with colour and flag names,
 * and installs default dialog hooks that only log or give a fixed answer until a window library
 * replaces them. Text widths go through a shared cache of font metrics. The system printer is
 * attached lazily by rpPrinter, and the registry functions forward to the globals, raising
 * Exception when the engine is not started.
 */
#include "reports/engine/rpGlobals.h"
#include "core/Color.h"
#include "reports/engine/rpLocale.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QHash>
#include <QtGui/QFontMetrics>

namespace {

// A function-local static, so the holder exists before its first use; rpEngineStarted and
// rpGlobals test it for null.
std::unique_ptr<TrpGlobals>& Instance() {
  static std::unique_ptr<TrpGlobals> globals;
  return globals;
}
// Starts not yet matched by an end: only the start that finds it at 0 makes the globals, and only
// the end that brings it back to 0 frees them.
int startCount = 0;

// The engine strings first to first + count - 1, in order; a count of 0 gives an empty list.
QStringList StringRange(int first, int count) {
  QStringList list;
  for (int id = first; id < first + count; ++id)
    list.append(rpLoadStr(id));
  return list;
}

// Pixel (0,0) is white, (1,0) silver, (1,1) white again: a one-pixel checkerboard.
QImage Checker() {
  QImage image(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      image.setPixel(x, y, (x + y) % 2 == 0 ? 0xFFFFFFu : 0xC0C0C0u);
  return image;
}

// Text widths as QFontMetrics gives them, remembered: a line is measured
// when it is wrapped, again when it is drawn and again by an export filter,
// and shaping it is the costly part. Each font keeps its metrics and a
// bounded table of widths. Reports use few fonts, and the text objects' fonts
// are shared copies (rpMakeQFont), which compare equal at once.
class TTextWidths {
public:
  // Fonts are found by a linear search on QFont equality; a new font's QFontMetrics is made once
  // and kept with its table of widths.
  int Width(const QFont& font, const QString& text) {
    auto entry = std::find_if(fonts_.begin(), fonts_.end(), [&](const TFont& f) { return f.Font == font; });
    if (entry == fonts_.end()) {
      // At 64 fonts the whole list is dropped rather than one entry, so the next fonts are
      // measured afresh.
      if (fonts_.size() >= kFonts) fonts_.clear();
      fonts_.push_back({font, QFontMetrics(font), {}});
      entry = fonts_.end() - 1;
    }
    auto& widths = entry->Widths;
    if (const auto known = widths.constFind(text); known != widths.constEnd()) return *known;
    // A full table of 8192 widths is emptied at once, and the new width starts the next table.
    if (widths.size() >= kWidthsPerFont) widths.clear();
    return *widths.insert(text, entry->Metrics.horizontalAdvance(text));
  }

private:
  static constexpr qsizetype kWidthsPerFont = 8192;
  static constexpr size_t kFonts = 64;
  struct TFont {
    QFont Font;
    QFontMetrics Metrics;
    QHash<QString, int> Widths;
  };
  std::vector<TFont> fonts_;
};

} // namespace

// LoadTables runs first; Variables and Consts are set sorted before PutConstants fills them, and
// Printer exists before its paper size is copied into DefaultPaperSize.
TrpGlobals::TrpGlobals() {
  LoadTables();
  CheckerBitmap = Checker();
  MeasureBitmap = QImage(8, 8, QImage::Format_RGB32);
  MeasureBitmap.fill(Qt::white);
  EngineRun.Parser = std::make_shared<TrpParser>();
  EngineRun.Interpreter = std::make_shared<TrpInterpretator>();
  Variables.SetSorted(true);
  Consts.SetSorted(true);
  PutConstants();
  Compressor = std::make_unique<TrpCompressor>();
  Printer = std::make_unique<TrpPrinter>();
  DefaultPaperSize = Printer->PaperSize;
  PrinterReady = true;
  ErrorBox = [](const QString& text, const QString& caption) {
    qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
  };
  // Without a window library no password is ever confirmed, INPUT answers its preset as if
  // cancelled, and MESSAGEBOX logs and answers 1 (mrOk).
  AskPassword = [](QString&) { return false; };
  // The cache is held by a shared_ptr in the capture, so every copy of TextWidth uses the same
  // table of widths.
  TextWidth = [widths = std::make_shared<TTextWidths>()](const QFont& font, const QString& text) {
    return widths->Width(font, text);
  };
  InputBox = [](const QString&, const QString& preset) { return preset; };
  MessageBox = [](const QString& text, const QString& title, int) {
    qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
    return 1;
  };
}

TrpGlobals::~TrpGlobals() = default;

void TrpGlobals::LoadTables() {
  bool ok = false;
  // DefaultCharset is taken from string 55337 only when it parses as an integer, then cut to its
  // low byte (300 gives 44); otherwise it stays 1.
  const int charset = rpLoadStr(55337).toInt(&ok);
  DefaultCharset = ok ? quint8(charset) : 1;
  // 23 names, strings 55077 to 55099, one for each band type 0 to 22.
  BandNames = StringRange(55077, 23);
  LogicalFormats = StringRange(55170, 4);
  DateFormats = StringRange(55175, 4);
  TimeFormats = StringRange(55179, 4);
}

const QStringList& rpSystemVariableNames() {
  // Built once on first use; index 1 is an empty name, so the names keep their indices 0 to 11.
  static const QStringList names{QStringLiteral("PAGE#"),      QString(),
                                 QStringLiteral("DATE"),       QStringLiteral("TIME"),
                                 QStringLiteral("LINE#"),      QStringLiteral("LINETHROUGH#"),
                                 QStringLiteral("COLUMN#"),    QStringLiteral("CURRENT#"),
                                 QStringLiteral("TOTALPAGES"), QStringLiteral("REPORTCOMMENT"),
                                 QStringLiteral("REPORTNAME"), QStringLiteral("REPORTAUTOR")};
  return names;
}

const QList<TrpNamedColor>& rpColorTable() {
  static const QList<TrpNamedColor> table = [] {
    // Colours are stored with red in the low byte and blue in the high one, as clRed 0xFF and
    // clBlue 0xFF0000 show.
    QList<TrpNamedColor> colors{{"clWhite", 0xFFFFFF},  {"clBlack", 0},           {"clMaroon", 0x80},
                                {"clGreen", 0x8000},    {"clOlive", 0x8080},      {"clNavy", 0x800000},
                                {"clPurple", 0x800080}, {"clTeal", 0x808000},     {"clGray", 0x808080},
                                {"clSilver", 0xC0C0C0}, {"clRed", 0xFF},          {"clLime", 0xFF00},
                                {"clYellow", 0xFFFF},   {"clBlue", 0xFF0000},     {"clFuchsia", 0xFF00FF},
                                {"clAqua", 0xFFFF00},   {"clTransparent", clNone}};
    static const char* const systemColors[] = {
        "clScrollBar",    "clBackground",     "clActiveCaption", "clInactiveCaption", "clMenu",
        "clWindow",       "clWindowFrame",    "clMenuText",      "clWindowText",      "clCaptionText",
        "clActiveBorder", "clInactiveBorder", "clAppWorkSpace",  "clHighlight",       "clHighlightText",
        "clBtnFace",      "clBtnShadow",      "clGrayText",      "clBtnText",         "clInactiveCaptionText",
        "clBtnHighlight", "cl3DDkShadow",     "cl3DLight",       "clInfoText",        "clInfoBk"};
    // System colour i becomes 0x80000000 + i, so clHighlight (index 13) is 0x8000000D; the count
    // 25 matches the names listed.
    for (int i = 0; i < 25; ++i)
      colors.append({systemColors[i], qint32(0x80000000u + quint32(i))});
    return colors;
  }();
  return table;
}

void TrpGlobals::PutConstants() {
  // The colours first, in the table's order, then the other named values.
  for (const TrpNamedColor& c : rpColorTable())
    Consts.SetVariable(QLatin1String(c.Name), rpIntegerValue(c.Color));
  // fsItalic 1, fsBold 2, fsUnderline 4 and fsStrikeOut 8 are the same bits as
  // TrpExportTextLine::FontStyle; the mb_ values add up, so mb_YesNo + mb_IconQuestion is 36, and
  // the mr values are what MessageBox answers.
  static const std::pair<const char*, qint64> numbers[] = {{"mrNone", 0},
                                                           {"mrOk", 1},
                                                           {"mrCancel", 2},
                                                           {"mrYes", 6},
                                                           {"mrNo", 7},
                                                           {"fsBold", 2},
                                                           {"fsItalic", 1},
                                                           {"fsUnderline", 4},
                                                           {"fsStrikeOut", 8},
                                                           {"frftNone", 0},
                                                           {"frftRight", 1},
                                                           {"frftBottom", 2},
                                                           {"frftLeft", 4},
                                                           {"frftTop", 8},
                                                           {"frtaLeft", 0},
                                                           {"frtaRight", 1},
                                                           {"frtaCenter", 2},
                                                           {"frtaVertical", 4},
                                                           {"frtaMiddle", 8},
                                                           {"frtaDown", 16},
                                                           {"baNone", 0},
                                                           {"baLeft", 1},
                                                           {"baRight", 2},
                                                           {"baCenter", 3},
                                                           {"baWidth", 4},
                                                           {"baBottom", 5},
                                                           {"baTop", 6},
                                                           {"baRest", 7},
                                                           {"psSolid", 0},
                                                           {"psDash", 1},
                                                           {"psDot", 2},
                                                           {"psDashDot", 3},
                                                           {"psDashDotDot", 4},
                                                           {"psDouble", 5},
                                                           {"mb_Ok", 0},
                                                           {"mb_OkCancel", 1},
                                                           {"mb_YesNo", 4},
                                                           {"mb_YesNoCancel", 3},
                                                           {"mb_IconError", 16},
                                                           {"mb_IconQuestion", 32},
                                                           {"mb_IconInformation", 64},
                                                           {"mb_IconWarning", 48}};
  for (const auto& [name, value] : numbers)
    Consts.SetVariable(QLatin1String(name), rpIntegerValue(value));
  Consts.SetVariable(QStringLiteral("CRLF"), QStringLiteral("\r\n"));
  // Null is an invalid QVariant, not a number or an empty text.
  Consts.SetVariable(QStringLiteral("Null"), QVariant());
}

bool rpStartGlobals() {
  // Later starts only count up and answer false, leaving the existing globals and context as they
  // are.
  if (startCount++ > 0) return false;
  Instance() = std::make_unique<TrpGlobals>();
  rpSetEngineRunContext(&Instance()->EngineRun);
  return true;
}

void rpEndGlobals() {
  // An end with no start left does nothing; at zero the context is cleared before the globals are
  // freed, so it never points at a freed EngineRun.
  if (startCount == 0 || --startCount > 0) return;
  rpSetEngineRunContext(nullptr);
  Instance().reset();
  rpFreeLocale();
}

bool rpEngineStarted() { return Instance() != nullptr; }

// The registries and the printer belong to the running engine.
TrpPrinter& rpPrinter() {
  TrpGlobals& g = rpGlobals();
  // std::exchange clears SystemPrinter before it is called, so the system's printers are asked for
  // at most once, and DefaultPaperSize then follows the system printer's paper.
  if (g.SystemPrinter) {
    const auto source = std::exchange(g.SystemPrinter, nullptr);
    g.Printer->SetPrinter(source());
    g.DefaultPaperSize = g.Printer->PaperSize;
  }
  return *g.Printer;
}

int rpDefaultPaperSize() {
  // Calling rpPrinter first makes the answer the system printer's paper rather than the virtual
  // printer's when a system printer is waiting to be set.
  rpPrinter(); // the system printer's paper, once it is known
  return rpGlobals().DefaultPaperSize;
}

bool rpAddExportFilter(QObject* filter, const QString& description, const QString& mask) {
  // False when the registry refused the filter; TrpExportFilter::Register reports this answer.
  return rpGlobals().ExportFilters.Add(filter, description, mask);
}

void rpRemoveExportFilter(const QObject* filter) { rpGlobals().ExportFilters.Remove(filter); }
bool rpAddFunctionLibrary(const QMetaObject& libraryClass) { return rpGlobals().FunctionLibraries.Add(libraryClass); }
void rpRemoveFunctionLibrary(const QMetaObject& libraryClass) { rpGlobals().FunctionLibraries.Remove(libraryClass); }

void rpAddFunctionDescription(TrpFunctionLibrary* library, const QString& name, const QString& category,
                              const QString& description) {
  rpGlobals().InstalledFunctions.Add(library, name, category, description);
}

TrpGlobals& rpGlobals() {
  // Every accessor built on rpGlobals, rpVariables and rpConsts among them, raises this when the
  // engine is not started.
  if (!Instance()) throw Exception(QStringLiteral("Tlačový modul nie je spustený."));
  return *Instance();
}

void rpOpenDesignerEditor(TrpObject* object, const QString& property) {
  // rpEngineStarted is tested first, so with no engine running this does nothing instead of
  // raising Exception.
  if (rpEngineStarted() && rpGlobals().DesignerEditor) rpGlobals().DesignerEditor(object, property);
}

void rpSetScriptConstant(const char* name, int value) {
  // Goes through rpConsts, so it raises Exception when the engine is not started.
  rpConsts().SetVariable(QLatin1String(name), rpIntegerValue(value));
}
