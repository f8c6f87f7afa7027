/*
 * Turns a JSON template description into report engine objects and saves them as a template file.
 * rpBuildFromDescription parses the JSON, clears the report and sets its defaults: double pass,
 * default font and page orientation. AddBands then stacks the bands of page 0, and each "subpages"
 * entry becomes a further page whose bands carry the prefix "SubN". Every malformed value reaches
 * Fail, which throws ETemplateDescriptionError; a throw part way leaves the report holding
 * whatever bands were added before it. rpMakeTemplateFile reads the description file and writes
 * the template only after the whole build succeeded.
 */
#include "reports/templates/TemplateDescription.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpSubReportView.h"
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

namespace {

// Band tops run from here down the page, each one the previous top plus its height plus kBandGap:
// heights 60 and 40 give tops 20 and 90.
constexpr int kFirstBandTop = 20;
// Room between bands, so that no object's corner lies on two bands.
constexpr int kBandGap = 10;
// Objects lie 8 mm from the paper's left edge, beyond what printers cannot
// reach; an A4 page is 757 report units (91.6 per inch) wide.
constexpr int kBandLeft = 28;
// In portrait, 28 + 704 = 732, which stays inside the 757 units of an A4 page.
constexpr int kPortraitBandWidth = 704, kLandscapeBandWidth = 1010;

// Every validation error comes through here, so the first bad value ends the whole build.
[[noreturn]] void Fail(const QString& what) { throw ETemplateDescriptionError(what); }

int BandKind(const QString& name) {
  static const QStringList kinds{
      QStringLiteral("ReportTitle"),     QStringLiteral("ReportSummary"),   QStringLiteral("PageHeader"),
      QStringLiteral("PageFooter"),      QStringLiteral("MasterHeader"),    QStringLiteral("MasterData"),
      QStringLiteral("MasterFooter"),    QStringLiteral("DetailHeader"),    QStringLiteral("DetailData"),
      QStringLiteral("DetailFooter"),    QStringLiteral("SubDetailHeader"), QStringLiteral("SubDetailData"),
      QStringLiteral("SubDetailFooter"), QStringLiteral("Overlay"),         QStringLiteral("ColumnHeader"),
      QStringLiteral("ColumnFooter"),    QStringLiteral("GroupHeader"),     QStringLiteral("GroupFooter")};
  // The kind is the name's position in the list ("PageHeader" gives 2), so reordering the list
  // changes the band type each name yields.
  const int kind = int(kinds.indexOf(name));
  if (kind < 0) Fail(QStringLiteral("unknown band \"%1\"").arg(name));
  return kind;
}

quint16 BandFlag(const QString& name) {
  static const std::pair<const char*, quint16> flags[] = {{"Stretched", bfStretched},
                                                          {"NewPage", bfFormNewPage},
                                                          {"PrintIfSubsetEmpty", bfPrintIfSubsetEmpty},
                                                          {"Breaked", bfBreaked},
                                                          {"RepeatHeader", bfRepeatHeader}};
  // Names must match exactly, case included; an unknown name throws, so control never falls off
  // the end.
  for (const auto& [flagName, bit] : flags)
    if (name == QLatin1String(flagName)) return bit;
  Fail(QStringLiteral("unknown band flag \"%1\"").arg(name));
}

int Alignment(const QString& name) {
  static const QStringList names{QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center"),
                                 QStringLiteral("justify")};
  // A missing or empty "align" gives left (0); "right" gives 1, "center" 2, "justify" 3.
  const int align = int(names.indexOf(name.isEmpty() ? QStringLiteral("left") : name));
  if (align < 0) Fail(QStringLiteral("unknown alignment \"%1\"").arg(name));
  return align;
}

quint16 FrameSides(const QString& sides) {
  // Letters are ORed, so a repeated letter is harmless: "ltrb" gives 4|8|1|2 = 15, and an empty
  // string gives 0, no frame.
  quint16 frame = 0;
  for (QChar side : sides) {
    switch (side.unicode()) {
    case 'r':
      frame |= 1;
      break;
    case 'b':
      frame |= 2;
      break;
    case 'l':
      frame |= 4;
      break;
    case 't':
      frame |= 8;
      break;
    default:
      Fail(QStringLiteral("unknown frame side '%1'").arg(side));
    }
  }
  return frame;
}

int RequiredInt(const QJsonObject& object, const char* key) {
  const QJsonValue value = object.value(QLatin1String(key));
  // A missing key, or a number given as a string such as "10", is rejected.
  if (!value.isDouble()) Fail(QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
  return value.toInt();
}

// The address line "street, postcode town" of a data set's ULICA, PSC and
// MESTO: a part that is missing takes its separator with it, so that a
// member without a street is never printed as ", 90301 Senec".
QString AddressLine(const QString& dataSet) {
  const auto column = [&dataSet](const char* name) {
    return QStringLiteral("[%1.\"%2\"]").arg(dataSet, QLatin1String(name));
  };
  const QString street = QStringLiteral("TRIM(%1)").arg(column("ULICA"));
  const QString town = QStringLiteral("TRIM(%1 + ' ' + %2)").arg(column("PSC"), column("MESTO"));
  // Street "Hlavná 1" and town "90301 Senec" give "Hlavná 1, 90301 Senec". With an empty street
  // the line is just the town; with an empty PSC and MESTO the TRIM of ' ' is empty, so no comma
  // follows the street.
  return QStringLiteral("[IF(%1 = '', '', %1 + IF(%2 = '', '', ', '))][%2]").arg(street, town);
}

std::unique_ptr<TrpMemoView> Text(const QJsonObject& t, int bandTop, const TrpFont& defaultFont) {
  auto memo = std::make_unique<TrpMemoView>();
  // Description coordinates are relative to the band's left edge and top, so the object lands
  // inside its band.
  memo->SetBounds(kBandLeft + RequiredInt(t, "x"), bandTop + RequiredInt(t, "y"), RequiredInt(t, "w"),
                  RequiredInt(t, "h"));
  const QJsonValue text = t.value(QLatin1String("text"));
  const QJsonValue address = t.value(QLatin1String("address"));
  // The test is for presence, not type, so even "text": null beside "address" is refused.
  if (!address.isUndefined() && !text.isUndefined())
    Fail(QStringLiteral("a text object has \"text\" or \"address\", not both"));
  if (address.isString()) {
    memo->Memo = QStringList(AddressLine(address.toString()));
  } else if (text.isArray()) {
    // Array entries that are not strings become empty lines.
    for (const QJsonValue line : text.toArray())
      memo->Memo.append(line.toString());
  } else if (text.isString()) {
    memo->Memo = QStringList(text.toString());
  } else {
    Fail(QStringLiteral("a text object needs \"text\" or \"address\""));
  }
  memo->Font = defaultFont;
  // A missing "size" keeps the default font size; "bold" and "italic" default to false.
  memo->Font.Size = t.value(QLatin1String("size")).toInt(defaultFont.Size);
  memo->Font.Style.Bold = t.value(QLatin1String("bold")).toBool();
  memo->Font.Style.Italic = t.value(QLatin1String("italic")).toBool();
  memo->Alignment = Alignment(t.value(QLatin1String("align")).toString());
  memo->FrameTyp = FrameSides(t.value(QLatin1String("frame")).toString());
  // A line that must not break (a name on a label) is cut at the object's edge instead.
  memo->Flags = t.value(QLatin1String("wrap")).toBool(true) ? mfWordWrap : 0;
  if (t.value(QLatin1String("stretch")).toBool()) memo->Flags |= mfStretched;
  if (t.value(QLatin1String("hideZeros")).toBool()) memo->Flags |= mfHideZeros;
  return memo;
}

// Stacks the bands of one template page from the top, each with its objects.
void AddBands(TrpPage& page, const QJsonArray& bands, const TrpFont& font, const QString& prefix) {
  // Orientation 1 is the value rpBuildFromDescription sets for "landscape".
  const int bandWidth = page.Orientation == 1 ? kLandscapeBandWidth : kPortraitBandWidth;
  int top = kFirstBandTop;
  int bandNumber = 0;
  for (const QJsonValue bandValue : bands) {
    const QJsonObject b = bandValue.toObject();
    auto band = std::make_unique<TrpBandView>();
    // Names run Band1, Band2… on page 0 and Sub1Band1… on sub-pages, so each page's prefix keeps
    // the names distinct.
    band->Name = QStringLiteral("%1Band%2").arg(prefix).arg(++bandNumber);
    band->SetBandType(BandKind(b.value(QLatin1String("band")).toString()));
    const int height = RequiredInt(b, "height");
    band->SetBounds(kBandLeft, top, bandWidth, height);
    band->DisplayFormatText = b.value(QLatin1String("source")).toString();
    for (const QJsonValue flag : b.value(QLatin1String("flags")).toArray())
      band->Flags |= BandFlag(flag.toString());
    // Columns default to 1; a missing width or gap keeps the band's own value.
    band->Columns = b.value(QLatin1String("columns")).toInt(1);
    band->ColumnWidth = b.value(QLatin1String("columnWidth")).toInt(band->ColumnWidth);
    band->ColumnGap = b.value(QLatin1String("columnGap")).toInt(band->ColumnGap);
    for (const QJsonValue line : b.value(QLatin1String("script")).toArray())
      band->Script.append(line.toString());
    // The band goes onto the page before its objects, so each band is followed by the objects that
    // lie on it.
    page.Add(std::move(band));
    int objectNumber = 0;
    for (const QJsonValue objectValue : b.value(QLatin1String("texts")).toArray()) {
      const QJsonObject o = objectValue.toObject();
      std::unique_ptr<TrpView> object;
      // The presence of "subreport" decides the object type; its value is the sub-page number and
      // must be a number.
      if (o.contains(QLatin1String("subreport"))) {
        auto sub = std::make_unique<TrpSubReportView>();
        sub->SubPage = RequiredInt(o, "subreport");
        sub->SetBounds(kBandLeft + RequiredInt(o, "x"), top + RequiredInt(o, "y"), RequiredInt(o, "w"),
                       RequiredInt(o, "h"));
        object = std::move(sub);
      } else {
        object = Text(o, top, font);
      }
      object->Name = QStringLiteral("%1Band%2Object%3").arg(prefix).arg(bandNumber).arg(++objectNumber);
      // Band top 20 with height 60 ends at 80; an object with y 50 and h 20 ends at 90, so it is
      // refused.
      if (object->Top + object->Height > top + height)
        Fail(QStringLiteral("%1 reaches below its band").arg(object->Name));
      page.Add(std::move(object));
    }
    // The next band starts kBandGap below this band's bottom.
    top += height + kBandGap;
  }
  // A missing or empty "bands" array ends the build here.
  if (bandNumber == 0) Fail(QStringLiteral("a page without bands"));
}

} // namespace

void rpBuildFromDescription(const QByteArray& json, TrpReport& report) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError)
    Fail(QStringLiteral("JSON at %1: %2").arg(error.offset).arg(error.errorString()));
  // A root that is not an object reads as empty, and the build then fails as "a page without
  // bands".
  const QJsonObject root = document.object();

  report.ClearTemplate();
  report.Info.Comment = root.value(QLatin1String("comment")).toString();
  report.DoublePassReport = true;
  TrpFont font;
  // A missing font name or size keeps TrpFont's own default.
  font.Charset = rpGlobals().DefaultCharset;
  const QJsonObject fontObject = root.value(QLatin1String("font")).toObject();
  font.Name = fontObject.value(QLatin1String("name")).toString(font.Name);
  font.Size = fontObject.value(QLatin1String("size")).toInt(font.Size);

  // Whatever page 0 exists after clearing is reused; if there is none, a page is added.
  TrpPage* page = report.Pages.Count() > 0 ? report.Pages.GetPage(0) : report.Pages.Add();
  if (root.value(QLatin1String("orientation")).toString() == QLatin1String("landscape"))
    page->ApplyPaper(page->PaperSize, page->PaperWidth, page->PaperHeight, page->Bin, 1);
  AddBands(*page, root.value(QLatin1String("bands")).toArray(), font, QString());
  // Pages that subreports print in their place, numbered from 1.
  int subPage = 0;
  // Sub-page k becomes template page k, the number a "subreport" object names; an entry that is
  // not an array gives no bands and fails.
  for (const QJsonValue bands : root.value(QLatin1String("subpages")).toArray())
    AddBands(*report.Pages.Add(), bands.toArray(), font, QStringLiteral("Sub%1").arg(++subPage));
}

void rpMakeTemplateFile(const QString& descriptionPath, const QString& templatePath) {
  QFile file(descriptionPath);
  if (!file.open(QIODevice::ReadOnly)) Fail(QStringLiteral("cannot read %1").arg(descriptionPath));
  TrpReport report;
  rpBuildFromDescription(file.readAll(), report);
  // Reached only after a complete build, so an invalid description never writes a template file.
  report.SaveToFile(templatePath);
}
