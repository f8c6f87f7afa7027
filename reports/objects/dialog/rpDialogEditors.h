#pragma once
#include "core/Exception.h"
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <memory>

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

// Tells the user in the engine's error box why a data component's editor
// cannot go on (no database, or one that cannot answer).
void rpShowDataEditorError(const Exception& error);
// The window of an editor that asks the data set's database for what it
// shows; none, the user told why, when the database cannot answer.
template <class Form, class... Args> std::unique_ptr<Form> rpMakeDataEditor(Args&&... args) {
  try {
    return std::make_unique<Form>(std::forward<Args>(args)...);
  } catch (const Exception& error) {
    rpShowDataEditorError(error);
    return nullptr;
  }
}
