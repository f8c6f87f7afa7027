/*
 * Creates every export filter the program offers as a child object of `owner`, each with its own
 * object name, and then sets each filter's options by assigning its public fields. All
 * construction goes through Make, so the filters are destroyed together with `owner` under Qt's
 * parent ownership.
 */
#include "reports/export/ReportExportFilters.h"
#include "reports/export/rpHTMExport.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpOLEExcelExport.h"
#include "reports/export/rpRTFExport.h"
#include "reports/export/rpTextAdvExport.h"
#include "reports/export/rpTextExport.h"
#include "reports/export/rpXMLExcelExport.h"
#include "reports/export/vzGraphicExport.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/export/vzPDFExport.h"
#include "reports/export/vzRTFExport.h"

namespace {

// Passing &owner as the parent hands the filter to Qt's ownership; the raw pointer returned is
// only for setting its options.
template <class TFilter> TFilter* Make(QObject& owner, const char* name) {
  auto* filter = new TFilter(&owner);
  filter->setObjectName(QLatin1String(name));
  return filter;
}

} // namespace

void AddReportExportFilters(QObject& owner) {
  Make<TVezoPDFExport>(owner, "VezoPDFExport1")->RichTextEncodingType = rtPlainText;
  auto* html = Make<TVezoHTMLExport>(owner, "VezoHTMLExport1");
  html->LinkFontName = QStringLiteral("Wingdings");
  html->LinkFontSize = 18; // 24 pixels high
  html->LinkFontColor = clBlue;
  Make<TVezoRTFExport>(owner, "VezoRTFExport1")->SetExportImageFormat(ifJPG);
  // A braced list's elements are evaluated left to right, so the WMF filter is created before the
  // EMF one. Both are then set through their shared TVezoGraphicExport base.
  for (TVezoGraphicExport* metafile : std::initializer_list<TVezoGraphicExport*>{
           Make<TVezoWMFExport>(owner, "VezoWMFExport1"), Make<TVezoEMFExport>(owner, "VezoEMFExport1")})
    metafile->ScaleX = metafile->ScaleY = 1;
  auto* text = Make<TrpTextExport>(owner, "rpTextExport1");
  text->ScaleX = text->ScaleY = 1;
  auto* csv = Make<TrpCSVExport>(owner, "rpCSVExport1");
  csv->ScaleX = csv->ScaleY = 1;
  csv->Delimiter = QLatin1Char(';');
  auto* htm = Make<TrpHTMExport>(owner, "rpHTMExport1");
  htm->ScaleX = htm->ScaleY = 1;
  auto* rtf = Make<TrpRTFExport>(owner, "rpRTFExport1");
  rtf->ScaleX = 1.3;
  rtf->ScaleY = 1;
  Make<TrpHTMLTableExport>(owner, "rpHTMLTableExport1");
  auto* ole = Make<TrpOLEExcelExport>(owner, "rpOLEExcelExport1");
  // Chained assignment switches off all six cell options together: alignment, fill colour, font
  // colour, font name, size and style.
  ole->CellsAlign = ole->CellsFillColor = ole->CellsFontColor = false;
  ole->CellsFontName = ole->CellsFontSize = ole->CellsFontStyle = false;
  Make<TrpXMLExcelExport>(owner, "rpXMLExcelExport1");
  // Simple frames, page breaks, empty lines and leading blanks, no OEM
  // conversion, no printing after the export; printer dialog and saved settings on.
  auto* dotMatrix = Make<TrpTextAdvExport>(owner, "rpTextAdvExport1");
  dotMatrix->ScaleWidth = dotMatrix->ScaleHeight = 1;
  dotMatrix->Borders = dotMatrix->PageBreaks = dotMatrix->EmptyLines = dotMatrix->LeadSpaces = true;
  dotMatrix->Pseudogrpahic = dotMatrix->OEMCodepage = dotMatrix->PrintAfter = false;
  dotMatrix->PrinterDialog = dotMatrix->UseSavedProps = true;
}
