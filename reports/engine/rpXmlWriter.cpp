/*
 * Writes a report as one UTF-8 XML document. The document holds a report element, then one element
 * for each page with that page's object elements nested inside it. The report element carries
 * generated Pascal script text, a hex property blob listing data sets and variables, and the
 * report options. rpSaveToRP3Stream calls the helpers in document order. For the duration it
 * points the run context's current report at this report, because variable values and objects
 * resolve data sets through it. PageElement and ObjectElements must agree on the page's object
 * count: the first leaves the page element open only when the second will close it.
 */
#include "reports/engine/rpXmlWriter.h"
#include "core/CodePage1250.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"
#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <cmath>

namespace {

// Separates every script line and ends every element line.
const QString kLineBreak = QStringLiteral("\r\n");

// Report units to 96-dpi pixels, then to whole millimetres.
qint64 Millimetres(int units) { return std::lround(units / 3.77953 * 1.047741935483871); }

// Pages are numbered from 1, so index 0 gives "Page1". The same name prefixes the page's script
// procedure and the event attributes in PageElement, so they must stay in step.
QString PageName(int index) { return QStringLiteral("Page%1").arg(index + 1); }

// Emits the procedure "<name>OnBeforePrint", with the script inside a "with <name>, Engine do"
// block. The script must not be empty, because first() and last() are taken unguarded; both
// callers check this.
void AppendProcedure(QStringList& lines, const QString& name, const QStringList& script) {
  lines << QStringLiteral("procedure ") + name + QStringLiteral("OnBeforePrint(Sender: TrpxComponent);")
        << QStringLiteral("begin") << QStringLiteral("  with ") + name + QStringLiteral(", Engine do")
        << QStringLiteral("  begin");
  // The script without its first and last lines. For a one- or two-line script, mid yields an
  // empty list.
  const QStringList inner = script.mid(1, script.size() - 2);
  // A script that does not open with "begin" is kept whole inside the wrapper's own begin/end
  // pair. For a one-line script, first and last are the same line, so it is written once.
  if (script.first() != QLatin1String("begin")) {
    lines << script.first() << inner;
    if (script.size() > 1) lines << script.last();
    lines << QStringLiteral("  end") << QStringLiteral("end;");
  } else {
    // A script opening with "begin" loses that line to the wrapper's "  begin", and its last line
    // closes the procedure with a ';' added. For example, ["begin","x:=1;","end"] gives "  begin",
    // "x:=1;", "  end", "end;".
    lines << inner << QStringLiteral("  end") << script.last() + QLatin1Char(';');
  }
  // A blank line after each procedure.
  lines << QString();
}

// Page procedures come first, then the procedures of that page's objects, page by page. An object
// without a name gets no procedure, since the procedure is named after it.
QString ScriptText(const TrpReport& report) {
  QStringList lines;
  for (int p = 0; p < report.Pages.Count(); ++p) {
    const TrpPage* page = report.Pages.GetPage(p);
    if (!page->Script.isEmpty()) AppendProcedure(lines, PageName(p), page->Script);
    for (int i = 0; i < page->Count(); ++i) {
      const TrpView* object = page->GetObject(i);
      if (!object->Script.isEmpty() && !object->Name.isEmpty()) AppendProcedure(lines, object->Name, object->Script);
    }
  }
  // The empty main block the script requires after the procedures.
  lines << QStringLiteral("begin") << QString() << QStringLiteral("end.");
  return lines.join(kLineBreak) + kLineBreak;
}

// A variable's value; one naming a field of a report database data set as <DataSet."FIELD">.
QString VariableValue(const QString& value, const QList<TrpComponentEntry>& dataSets) {
  TDataSet* dataSet = nullptr;
  QString field;
  try {
    // Resolves the text against rpRun().CurrentReport, which rpSaveToRP3Stream has pointed at the
    // report being written. A lookup that throws leaves the value as written.
    rpGetDataSetAndField(rpRun().CurrentReport, value, dataSet, field);
  } catch (const Exception&) {
    return value;
  }
  if (!dataSet || field.isEmpty()) return value;
  for (const TrpComponentEntry& entry : dataSets) {
    const auto* walker = qobject_cast<const TrpDBDataSet*>(entry.Component);
    // An entry matches when it wraps the data set directly, or when it has a data source resolving
    // to that data set.
    if (!walker || (walker->DataSet() != dataSet && !(walker->DataSource() && walker->ResolveDataSet() == dataSet)))
      continue;
    QString name = entry.Name;
    // A leading underscore is dropped. Entry "_Orders" with field TOTAL gives <Orders."TOTAL">.
    if (name.startsWith(QLatin1Char('_'))) name.remove(0, 1);
    return QLatin1Char('<') + name + QStringLiteral(".\"") + field + QStringLiteral("\">");
  }
  // No listed data set matched, so the raw text stands.
  return value;
}

// Builds the property stream, hex-encoded: a "Datasets" collection with one item per data set
// component of the report's owner, then a "Variables" collection of name/value pairs.
QString PropertyData(const TrpReport& report) {
  QList<TrpComponentEntry> dataSets;
  // Collected once and reused by VariableValue to name the data set behind each variable.
  rpGetComponents(report.Owner(), TrpDataset::staticMetaObject, dataSets);
  TrpPropertyStream data;
  data.Name(QStringLiteral("Datasets"));
  data.CollectionBegin();
  for (const TrpComponentEntry& entry : dataSets) {
    data.ListBegin();
    data.Name(QStringLiteral("DataSet"));
    data.Empty();
    data.Name(QStringLiteral("DataSetName"));
    data.Text(entry.Name);
    data.ListEnd();
  }
  data.ListEnd();
  data.Name(QStringLiteral("Variables"));
  data.CollectionBegin();
  const TrpVariables& variables = report.Dictionary.Variables;
  for (int i = 0; i < variables.GetCount(); ++i) {
    data.ListBegin();
    data.Name(QStringLiteral("Name"));
    data.Text(variables.GetName(i));
    data.Name(QStringLiteral("Value"));
    data.Text(VariableValue(variables.GetValue(i).toString(), dataSets));
    data.ListEnd();
  }
  data.ListEnd();
  return data.Hex();
}

// The format expects the stored password with every character code lowered by 10; it hides nothing.
QString ShiftedPassword(const QString& password) {
  // Characters that code page 1250 lacks become '?' before the shift.
  QByteArray bytes = Cp1250::RoundTrip().EncodeLossy(password, '?');
  for (char& c : bytes)
    c = char(quint8(quint8(c) - 10));
  // Decoded back to text, because rpXmlAttribute takes a string.
  return Cp1250::RoundTrip().Decode(bytes);
}

QString ReportElement(const TrpReport& report) {
  QString element = QStringLiteral("<TrpxReport");
  rpXmlAttribute(element, QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
  rpXmlAttribute(element, QStringLiteral("ScriptText.text"), ScriptText(report));
  rpXmlAttribute(element, QStringLiteral("Propdata"), PropertyData(report));
  const TrpReportInfo& info = report.Info;
  rpXmlAttribute(element, QStringLiteral("ReportOptions.Name"), info.Name);
  rpXmlAttribute(element, QStringLiteral("ReportOptions.Author"), info.Author);
  rpXmlAttribute(element, QStringLiteral("ReportOptions.Description.text"), info.Comment);
  rpXmlAttribute(element, QStringLiteral("ReportOptions.CreateDate"), rpXmlFloat(info.Created));
  rpXmlAttribute(element, QStringLiteral("ReportOptions.LastChange"), rpXmlFloat(info.LastChange));
  rpXmlAttribute(element, QStringLiteral("ReportOptions.VersionMajor"), info.VersionMajor);
  rpXmlAttribute(element, QStringLiteral("ReportOptions.VersionMinor"), info.VersionMinor);
  rpXmlAttribute(element, QStringLiteral("ReportOptions.VersionRelease"), info.VersionRelease);
  rpXmlAttribute(element, QStringLiteral("ReportOptions.VersionBuild"), info.VersionBuild);
  rpXmlAttribute(element, QStringLiteral("ReportOptions.Password"), ShiftedPassword(info.Password));
  // The element is left open; rpSaveToRP3Stream writes </TrpxReport> after the pages.
  return element + QLatin1Char('>') + kLineBreak;
}

// Page type 1 is written as a dialog page with its form geometry. Any other type is a report page,
// with paper size and margins converted to millimetres.
QString PageElement(const TrpPage& page, int index) {
  QString element;
  const QString name = PageName(index);
  if (page.PageType == 1) {
    element = QStringLiteral("<TrpxDialogPage");
    rpXmlAttribute(element, QStringLiteral("Name"), name);
    rpXmlAttribute(element, QStringLiteral("Height"), page.DialogHeight);
    rpXmlAttribute(element, QStringLiteral("Left"), page.DialogLeft);
    rpXmlAttribute(element, QStringLiteral("Top"), page.DialogTop);
    rpXmlAttribute(element, QStringLiteral("Width"), page.DialogWidth);
    rpXmlAttribute(element, QStringLiteral("BorderStyle"), page.BorderStyle);
    rpXmlAttribute(element, QStringLiteral("Caption"), page.Caption);
    rpXmlAttribute(element, QStringLiteral("Color"), page.Color);
    rpXmlAttribute(element, QStringLiteral("Position"), page.Position);
    // Names the procedure AppendProcedure made for this page, under the same non-empty-script
    // condition that ScriptText uses.
    if (!page.Script.isEmpty())
      rpXmlAttribute(element, QStringLiteral("OnActivate"), name + QStringLiteral("OnBeforePrint"));
  } else {
    const TrpPrnInfo& paper = page.PrnInfo;
    element = QStringLiteral("<TrpxReportPage");
    rpXmlAttribute(element, QStringLiteral("Name"), name);
    rpXmlAttribute(element, QStringLiteral("Orientation"),
                   page.Orientation == 1 ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
    rpXmlAttribute(element, QStringLiteral("PaperWidth"), Millimetres(paper.Width));
    rpXmlAttribute(element, QStringLiteral("PaperHeight"), Millimetres(paper.Height));
    rpXmlAttribute(element, QStringLiteral("PaperSize"), page.PaperSize);
    rpXmlAttribute(element, QStringLiteral("LeftMargin"), Millimetres(page.PrintableLeft()));
    // Right and bottom margins are the paper size minus the printable edge. For width 794 and
    // printable right 756, the 38 units become 11 mm.
    rpXmlAttribute(element, QStringLiteral("RightMargin"), Millimetres(paper.Width - page.PrintableRight()));
    rpXmlAttribute(element, QStringLiteral("TopMargin"), Millimetres(page.PrintableTop()));
    rpXmlAttribute(element, QStringLiteral("BottomMargin"), Millimetres(paper.Height - page.PrintableBottom()));
    rpXmlAttribute(element, QStringLiteral("Columns"), page.ColumnCount);
    rpXmlAttribute(element, QStringLiteral("ColumnWidth"), page.ColumnWidth);
    if (page.PrintToPrevPage) rpXmlAttribute(element, QStringLiteral("PrintOnPreviousPage"), QStringLiteral("True"));
    if (!page.Script.isEmpty())
      rpXmlAttribute(element, QStringLiteral("OnBeforePrint"), name + QStringLiteral("OnBeforePrint"));
  }
  // A page without objects closes itself. Otherwise ObjectElements writes the closing tag, under
  // the same Count() > 0 test.
  return element + (page.Count() > 0 ? QStringLiteral(">") : QStringLiteral("/>")) + kLineBreak;
}

QString ObjectElements(const TrpPage& page) {
  QString text;
  // Report pages place objects from the printable left edge.
  const int shift = page.PageType == 1 ? 0 : page.PrintableLeft();
  for (int i = 0; i < page.Count(); ++i) {
    TrpView* object = page.GetObject(i);
    QString element;
    // Each object's Left is shifted only while it writes itself, so a report-page object at 100
    // with a printable left of 38 is written at 62. It is restored afterwards, and also on an
    // exception, so the page keeps its real positions.
    object->Left -= shift;
    try {
      object->WriteXmlElement(element);
    } catch (...) {
      object->Left += shift;
      throw;
    }
    object->Left += shift;
    // The object supplies its open tag and attributes, and the tag is closed here. An object that
    // writes nothing adds no line.
    if (!element.isEmpty()) text += element + QStringLiteral("/>") + kLineBreak;
  }
  if (page.Count() > 0)
    text +=
        (page.PageType == 1 ? QStringLiteral("</TrpxDialogPage>") : QStringLiteral("</TrpxReportPage>")) + kLineBreak;
  return text;
}

} // namespace

// Writes the whole report; the document is built in memory before any byte reaches the device.
void rpSaveToRP3Stream(TrpReport& report, QIODevice& stream) {
  TrpRunContext& g = rpRun();
  // Objects look up the data sets they name through the current report.
  TrpReportBase* keptReport = std::exchange(g.CurrentReport, &report);
  QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + kLineBreak;
  try {
    document += ReportElement(report);
    for (int p = 0; p < report.Pages.Count(); ++p) {
      const TrpPage& page = *report.Pages.GetPage(p);
      document += PageElement(page, p) + ObjectElements(page);
    }
  } catch (...) {
    // The previous current report is restored before the exception goes on, just as it is on
    // success below.
    g.CurrentReport = keptReport;
    throw;
  }
  g.CurrentReport = keptReport;
  document += QStringLiteral("</TrpxReport>") + kLineBreak;
  const QByteArray bytes = document.toUtf8();
  // A short write throws with the device's error text; the bytes already written stay on the
  // device.
  if (stream.write(bytes) != bytes.size()) throw Exception(stream.errorString());
}
