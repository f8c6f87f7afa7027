/*
 * Owns a Firebird connection and its read-committed default transaction, both parented to the
 * dialog form and tagged with the owning report. The connection opens only through ConnectAgreed,
 * which first asks the consents keyed by template, database, user and parameters, and rewraps
 * connection errors in rpDatabaseRefusalText. Loading from a stream only records StoredConnected;
 * BuildStarting or a written Connected property actually connects. The designer's file chooser and
 * parameter editor apply changes through WithConnectionClosed, which closes the connection,
 * applies the change, then reopens the connection if it was open.
 */
#include "reports/objects/dialog/rpFBDatabase.h"
#include "core/ui/Form.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/ui/rpWindowControl.h"
#include "reports/objects/dialog/rpDBUtils.h"
#include "reports/objects/dialog/rpDialogEditors.h"
#include <QtCore/QDir>

TrpFBDatabase::TrpFBDatabase() {
  SetKind(10, QStringLiteral("Database"), QStringLiteral("TrpFBDatabase"));
  Flags |= 0x4000;
  IconBitmap = rpDialogIcon("RP_FBDB");
  // Made while a template loads or a designer inserts it: the report it belongs to.
  report_ = rpRun().CurrentReport;
  // Login prompting starts on; loading or writing LoginPrompt replaces it.
  connection_ = new TrpTemplateConnection(*this, rpDialogForm());
  connection_->SetLoginPrompt(true);
  // Installed as the default so data sets on this connection work in this transaction without
  // naming one.
  transaction_ = new TIBTransaction(connection_, TIBTransactionKind::ReadCommitted, rpDialogForm());
  connection_->SetDefaultTransaction(transaction_);
  // The report's data sets alone find it by its name.
  rpSetComponentReport(connection_, report_);
  rpSetComponentReport(transaction_, report_);
}

TrpFBDatabase::~TrpFBDatabase() {
  // As closing it does: the work the user let the template do is kept.
  try {
    // The QPointers become null if either object was destroyed elsewhere; then no disconnect is
    // tried.
    if (connection_ && transaction_) DisconnectCommitting(*connection_, *transaction_);
  } catch (const Exception&) {
    // A destructor cannot report; the connection ends with the objects below.
  }
  // Deleting through a cleared QPointer deletes null, which does nothing.
  delete transaction_.data();
  delete connection_.data();
}

QObject* TrpFBDatabase::WrappedComponent() const { return connection_; }

void TrpFBDatabase::ComponentRenamed() {
  if (connection_) connection_->setObjectName(Name);
}

// ConnectAgreed's false result is ignored, so a refused consent leaves the connection closed
// without an error; connection failures still throw. Disconnecting an already closed connection
// does nothing.
void TrpFBDatabase::SetConnected(bool connected) {
  if (connected) {
    ConnectAgreed();
  } else if (connection_->Connected()) {
    DisconnectCommitting(*connection_, *transaction_);
  }
}

TrpConnectionConsents& TrpFBDatabase::Consents() {
  // Every component of one report shares that report's answers; a component with no report keeps
  // its own.
  if (report_) return report_->ConnectionConsents;
  return ownConsents_;
}

QString TrpFBDatabase::TemplateName() const { return report_ ? report_->TemplateName() : QString(); }

bool TrpFBDatabase::ConnectAgreed() {
  if (connection_->Connected()) return true;
  // A declined consent returns false without throwing.
  if (!Consents().Agreed(TemplateName(), connection_->DatabaseName(), connection_->LoginUserName(),
                         connection_->Params()))
    return false;
  try {
    ConnectWithTransaction(*connection_, *transaction_);
  } catch (const Exception& error) {
    // The caught error is replaced by a message that names the database.
    throw Exception(rpDatabaseRefusalText(connection_->DatabaseName(), error));
  }
  return true;
}

void TrpFBDatabase::BuildStarting() {
  // Only a template stored as connected connects at build time; a failure is shown and the build
  // continues.
  if (!StoredConnected) return;
  try {
    ConnectAgreed();
  } catch (const Exception& e) {
    rpGlobals().ErrorBox(e.Message(), rpLoadStr(55206));
  }
}

void TrpFBDatabase::WriteProperty(const QString& name, const QVariant& value) {
  TrpNonVisualControl::WriteProperty(name, value);
  // Names are compared upper-cased, so property names are case-insensitive.
  const QString n = name.toUpper();
  if (n == QLatin1String("DATABASENAME"))
    connection_->SetDatabaseName(rpValueToText(value));
  else if (n == QLatin1String("LOGINPROMPT"))
    connection_->SetLoginPrompt(rpValueToInteger(value) != 0);
  else if (n == QLatin1String("CONNECTED")) {
    // Writing Connected sets both the stored flag and the live state; writing true connects at
    // once if agreed and may throw.
    StoredConnected = rpValueToInteger(value) != 0;
    SetConnected(StoredConnected);
  } else if (n == QLatin1String("PARAMS"))
    connection_->SetParams(rpSplitLines(rpValueToText(value)));
  else if (n == QLatin1String("SQLDIALECT"))
    SQLDialect = int(rpValueToInteger(value));
}

QVariant TrpFBDatabase::ReadProperty(const QString& name) {
  const QVariant inherited = TrpNonVisualControl::ReadProperty(name);
  // Whatever the base class answers with a non-null value wins over this class's properties.
  if (!rpIsNull(inherited)) return inherited;
  const QString n = name.toUpper();
  if (n == QLatin1String("DATABASENAME")) return connection_->DatabaseName();
  if (n == QLatin1String("LOGINPROMPT")) return connection_->LoginPrompt();
  // A build's scripts ask whether the connection is open; the designer shows what the template asks.
  if (n == QLatin1String("CONNECTED")) return BuildRun() ? connection_->Connected() : StoredConnected;
  if (n == QLatin1String("PARAMS")) return connection_->Params().join(QStringLiteral("\r\n"));
  if (n == QLatin1String("PARAMS.COUNT")) return rpIntegerValue(connection_->Params().size());
  if (n == QLatin1String("SQLDIALECT")) return rpIntegerValue(SQLDialect);
  return inherited;
}

QVariant TrpFBDatabase::CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                                   const QVariant& a3) {
  QVariant result = TrpNonVisualControl::CallMethod(run, name, a1, a2, a3);
  if (!rpIsNull(result)) return result;
  QStringList lines = connection_->Params();
  // String-list methods work on a copy of the parameters, which is written back only when
  // StringsMethod reports a change.
  if (StringsMethod(run, lines, name.toUpper(), result, a1, a2, a3, QStringLiteral("PARAMS")))
    connection_->SetParams(lines);
  return result;
}

void TrpFBDatabase::ListProperties() {
  TrpNonVisualControl::ListProperties();
  AddPropertyRec(QStringLiteral("Connected"), ptBoolean);
  AddPropertyRec(QStringLiteral("DatabaseName"), ptText, [this] { BrowseDatabaseName(); });
  AddPropertyRec(QStringLiteral("LoginPrompt"), ptBoolean);
  AddPropertyRec(QStringLiteral("Params"), ptEditor | ptSingleOnly, [this] { EditParams(); });
  AddPropertyRec(QStringLiteral("Params.Count"), 0);
  AddPropertyRec(QStringLiteral("SQLDialect"), ptInteger);
}

void TrpFBDatabase::LoadFromStream(TBinaryReader& stream) {
  TrpNonVisualControl::LoadFromStream(stream);
  connection_->SetDatabaseName(rpReadReportString(stream));
  connection_->SetLoginPrompt(rpReadBoolean(stream));
  // Older records lack the dialect, so those templates keep the default of 3.
  if (RecordVersionPair() > 20) SQLDialect = rpReadInteger(stream);
  QStringList params;
  rpReadReportMemo(stream, params);
  connection_->SetParams(params);
  // Kept, not applied: a template only loaded connects nowhere.
  StoredConnected = rpReadBoolean(stream);
}

void TrpFBDatabase::SaveToStream(TBinaryWriter& stream) {
  RecordSubVersion = 1;
  TrpNonVisualControl::SaveToStream(stream);
  rpWriteString(stream, connection_->DatabaseName());
  rpWriteBoolean(stream, connection_->LoginPrompt());
  // The dialect is always written, so every saved record carries it even though loading checks the
  // version.
  rpWriteInteger(stream, SQLDialect);
  rpWriteMemo(stream, connection_->Params());
  rpWriteBoolean(stream, StoredConnected);
}

void TrpFBDatabase::WriteXmlElement(QString& element) {
  TrpNonVisualControl::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("DatabaseName"), connection_->DatabaseName());
  // LoginPrompt and Connected are written only when true.
  if (connection_->LoginPrompt()) element += QStringLiteral(" LoginPrompt=\"True\"");
  rpXmlAttribute(element, QStringLiteral("Params.text"), connection_->Params().join(QStringLiteral("\r\n")));
  if (StoredConnected) element += QStringLiteral(" Connected=\"True\"");
  rpXmlAttribute(element, QStringLiteral("SQLDialect"), SQLDialect);
}

void TrpFBDatabase::WithConnectionClosed(const std::function<void()>& change) {
  const bool wasConnected = connection_->Connected();
  // Closing commits and disconnects, as SetConnected(false) does.
  SetConnected(false);
  change();
  // A connection that was closed stays closed and no consent is asked.
  if (!wasConnected) return;
  // The change stays; a database it names that cannot be connected stays
  // closed, the user told why. Another database or user is asked anew.
  try {
    ConnectAgreed();
  } catch (const Exception& e) {
    rpGlobals().ErrorBox(e.Message(), rpLoadStr(55206));
  }
}

void TrpFBDatabase::BrowseDatabaseName() {
  const QString chosen = rpChooseDatabaseFile();
  // The chooser is shown even under a modify restriction, but nothing is changed then.
  if (chosen.isEmpty() || (Restrictions & rrModify)) return;
  const QString path = QDir(chosen).absolutePath();
  // An unchanged path neither reconnects nor marks the report modified.
  if (path == connection_->DatabaseName()) return;
  WithConnectionClosed([this, &path] { connection_->SetDatabaseName(path); });
  // Marked modified, or the designer would close without offering to save it.
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->SetModified(true);
}

void TrpFBDatabase::EditParams() {
  const QString before = connection_->Params().join(QLatin1Char('\n'));
  QString text = before;
  // Nothing changes when the editor hook is unset, a modify restriction applies or the joined text
  // comes back identical.
  if (!rpEditLines(text) || (Restrictions & rrModify) || text == before) return;
  WithConnectionClosed([this, &text] { connection_->SetParams(rpSplitLines(text)); });
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->SetModified(true);
}
