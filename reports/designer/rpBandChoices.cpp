/*
 * Decides what the band dialogs offer, relying on the numeric order of the band type constants. It
 * works out which band types a page may still take and builds the list a data band's source is
 * picked from. It also reads a cross data band's per-band sources from one text and writes them
 * back.
 */
#include "reports/designer/rpBandChoices.h"
#include "reports/designer/rpExpressionBuilder.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDataDictionary.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpUtils.h"

namespace {

// Band types a page shown through a subreport cannot use.
bool BandChoiceOutsideSubreports(int type) {
  // Everything up to the page footer, plus the run from column header to group footer.
  return type <= btPageFooter || (type >= btColumnHeader && type <= btGroupFooter);
}

bool CrossDataTakesBand(int type) {
  // Takes the types after the page footer and below btNone, leaving out the overlay and the cross
  // header to cross footer range.
  return type > btPageFooter && type != btOverlay && (type < btCrossHeader || type > btCrossFooter) && type < btNone;
}

} // namespace

bool rpBandTypeRepeats(int type) {
  return (type >= btMasterHeader && type <= btSubDetailFooter) || type == btGroupHeader || type == btGroupFooter ||
         type == btChild;
}

bool rpIsSubreportPage(const TrpReport& report, int pageIndex) {
  for (int p = 0; p < report.Pages.Count(); ++p) {
    const TrpPage* page = report.Pages.GetPage(p);
    for (int i = 0; i < page->Count(); ++i)
      if (const auto* subreport = dynamic_cast<const TrpSubReportView*>(page->GetObject(i)))
        if (subreport->SubPage == pageIndex) return true;
  }
  return false;
}

QList<bool> rpOfferedBandTypes(const TrpPage& page, bool subreportPage) {
  QList<bool> offered(kBandTypeChoices, true);
  for (int i = 0; i < page.Count(); ++i)
    if (const auto* band = dynamic_cast<const TrpBandView*>(page.GetObject(i))) {
      const int type = band->GetBandType();
      // Types at or past kBandTypeChoices are ignored, and repeating types are never switched off.
      if (type < kBandTypeChoices && !rpBandTypeRepeats(type)) offered[type] = false;
    }
  // The subreport rule is applied on top, whatever bands the page already has.
  if (subreportPage)
    for (int type = 0; type < kBandTypeChoices; ++type)
      if (BandChoiceOutsideSubreports(type)) offered[type] = false;
  return offered;
}

bool rpIsRecordCount(const QString& text) {
  // Only the first character counts: "12" is a record count, while "0" and "05" are not.
  return !text.isEmpty() && text.at(0) >= QLatin1Char('1') && text.at(0) <= QLatin1Char('9');
}

const TrpDataDictionary& TrpBandSourceList::DesignedDictionary() {
  // A static empty dictionary lets a reference be returned while no report is designed.
  // TrpBandSourceList keeps that reference, so the dictionary must outlive the list.
  static const TrpDataDictionary none;
  const TrpReport* report = rpDesignedReport();
  return report ? report->Dictionary : none;
}

TrpBandSourceList::TrpBandSourceList(const TrpDataDictionary& dictionary) : dictionary_(dictionary) {
  entries_ << rpLoadStr(55076) << rpLoadStr(55333) << dictionary.ListBandDataSources();
}

int TrpBandSourceList::PositionOf(const QString& text) const {
  // Checked first, so a text such as "5" is never matched to a data set.
  if (rpIsRecordCount(text)) return Virtual;
  const QString alias = dictionary_.AliasOf(text);
  // The search starts after the two fixed entries and ignores case.
  for (int position = Virtual + 1; position < entries_.size(); ++position)
    if (entries_.at(position).compare(alias, Qt::CaseInsensitive) == 0) return position;
  return None;
}

QString TrpBandSourceList::TextAt(int position, const QString& recordCount) const {
  if (position == Virtual) return recordCount;
  // An out-of-range position falls back to the first entry, which still goes through
  // DataSourceOfAlias.
  return dictionary_.DataSourceOfAlias(entries_.value(position, entries_.at(None)));
}

QList<TrpBandView*> rpCrossDataBands(const TrpPage& page) {
  QList<TrpBandView*> bands;
  for (int i = 0; i < page.Count(); ++i)
    if (auto* band = dynamic_cast<TrpBandView*>(page.GetObject(i)))
      if (CrossDataTakesBand(band->GetBandType())) bands.append(band);
  return bands;
}

TrpCrossDataSources::TrpCrossDataSources(const QString& text, const QStringList& bandNames) : names_(bandNames) {
  // Any ';' makes the text a list of entries. For example, "A=2;B=5;" with bands A and C gives "2"
  // and "0", while a text "3" gives every band "3".
  const bool entries = text.contains(QLatin1Char(';'));
  const QStringList parts = text.split(QLatin1Char(';'));
  for (const QString& name : names_) {
    // An empty text is no older single source: its bands have none yet.
    QString source = entries || text.isEmpty() ? QStringLiteral("0") : text;
    if (entries) {
      const QString key = name + QLatin1Char('=');
      for (const QString& part : parts)
        if (part.startsWith(key, Qt::CaseInsensitive)) {
          source = part.mid(key.size());
          break;
        }
    }
    sources_.append(source);
  }
}

QString TrpCrossDataSources::Text() const {
  QString text;
  for (int i = 0; i < names_.size(); ++i)
    text += names_.at(i) + QLatin1Char('=') + sources_.at(i) + QLatin1Char(';');
  return text;
}
