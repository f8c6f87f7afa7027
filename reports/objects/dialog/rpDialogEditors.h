#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>

class TDataSet;
class TIBQuery;
class TIBTable;
class TrpFBQuery;

// The windows the report's data components and dialog controls open from the
// designer; each returns true when the user confirmed.

// The 16 x 16 tool-bar pictures and 24 x 24 icons of the dialog classes, drawn in code.
QImage rpDialogIcon(const char* name);
// The database file chosen in an open-file dialog; empty when cancelled.
QString rpChooseDatabaseFile();
// The designer's lines editor over the text (its LinesEditor hook); false,
// the text kept, without a designer window.
bool rpEditLines(QString& text);
// The designer's SQL editor over the lines (its SqlEditor hook); false, the
// lines kept, without a designer window.
bool rpEditSQL(QStringList& lines);
// The fields editor of a data set (persistent fields, lookup fields).
void rpEditFields(TIBQuery& dataSet);
// The master-detail link editor; sets the table's master fields on OK.
bool rpEditMasterFields(TDataSet& master, TIBTable& detail);
// The parameter editor of a query component.
bool rpEditQueryParams(TrpFBQuery& query);
