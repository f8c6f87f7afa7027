#pragma once
#include "reports/export/rpGridExport.h"
#include "reports/export/rpGridExportForm.h"
#include <QtCore/QDateTime>
#include <functional>

class QCheckBox;
class QPushButton;
class TrpProgress;
class TrpStreamedFile;

// The XML spreadsheet export: one worksheet laid out by the export matrix
// with column widths, row heights, named styles, merged cells, texts and row
// page breaks, written as a spreadsheet XML file (".xls" or ".xml").
class TrpXMLExcelExport : public TrpGridExport {
  Q_OBJECT
public:
  explicit TrpXMLExcelExport(QObject* owner = nullptr);
  ~TrpXMLExcelExport() override;

  int OptionsDialog() override;
  void BeginDocument() override;

  bool WrapWords = true, Borders = true, PageBreaks = true, Styles = true;
  // Numbers and dates in the report's display format are written as numbers and dates.
  bool Numbers = true;
  bool OpenExcelAfterExport = false;
  bool XmlMode = false; // the target's extension is ".xml": no spreadsheet program is offered
  // The creation time written into the workbook; the clock by default.
  std::function<QDateTime()> Now = [] { return QDateTime::currentDateTimeUtc(); };

protected:
  std::unique_ptr<TrpGridExportForm> CreateDialog() override;
  void AfterExport(const QString& fileName) override;

private:
  void WriteWorkbook(TrpStreamedFile& file);
  QString StylesElement() const;
  // The matrix style `index` under the id, with the number format when there is one.
  QString StyleElement(int index, const QString& id, const QString& numberFormat) const;
  static QString NumberFormatElement(const QString& format);
  // The style a cell names: its matrix style (with the Styles option) and its number format.
  QString CellStyleId(int styleIndex, const QString& numberFormat);
  // The styles of the numbers and dates among the cells, known before the styles are written.
  void CollectNumberStyles();
  // A text object's cell text: without paragraph marks and the last line break.
  static QString CellText(const TrpIEMObject& object);
  // The rows, recording the rows that start a page.
  void AppendRows(TrpStreamedFile& file, QList<int>& rowBreaks);

  std::unique_ptr<TrpProgress> progress_;
  // The matrix style (-1 without the Styles option) and number format of each numbered style of the run.
  QList<std::pair<int, QString>> numberStyles_;
  bool xmlRegistered_ = false;
};

// The options dialog of the XML spreadsheet export.
class TrpXMLExcelSet : public TrpGridExportForm {
  Q_OBJECT
public:
  TrpXMLExcelSet(TrpXMLExcelExport& filter, QWidget* parent = nullptr);
  QCheckBox *BordersCB, *WrapWordsCB, *PageBreaksCB, *StylesCB, *NumbersCB, *OpenExcelAfterExportCB;

protected:
  void ApplyChecks() override;

private:
  TrpXMLExcelExport& export_;
};

// A text as XML character data: "&", "<", ">" and the double quote as
// entities, line breaks as "&#10;", other control characters dropped.
QString rpXmlText(const QString& text);
