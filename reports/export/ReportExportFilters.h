#pragma once

class QObject;

// Makes the program's export filters (the page-exact PDF, HTML, RTF, WMF and
// EMF, text, CSV, HTML, RTF, HTML table, spreadsheet workbook, XML
// spreadsheet, dot-matrix text) with the print form's settings as children
// of `owner`: the preview's Save offers them, in that order, while it lives.
void AddReportExportFilters(QObject& owner);
