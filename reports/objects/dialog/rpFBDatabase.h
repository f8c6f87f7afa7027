#pragma once
#include "db/IBDatabase.h"
#include "reports/engine/rpConnectionConsent.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpReportBase.h"
#include <QtCore/QPointer>

class TIBTransaction;
class TrpFBDatabase;

// The connection of a template's own database component: the data sets that
// use it reach it only through the component, which has the user's word first.
class TrpTemplateConnection : public TIBDatabase {
public:
  TrpTemplateConnection(TrpFBDatabase& component, QObject* parent) : TIBDatabase(parent), component_(component) {}
  TrpFBDatabase& Component() const { return component_; }

private:
  TrpFBDatabase& component_;
};

// The report's own connection to a Firebird database, with the connection's
// default transaction in which the report's tables and queries work. Both
// live on the engine's host form and bear the object's name. The dialect is
// stored and shown only: every connection of the program speaks dialect 3.
// A template from elsewhere may change the database it names, so nothing
// connects while a template is loaded or designed: the stored Connected is
// kept (and shown while designing), and the connection opens only once the
// user has agreed (TrpConnectionConsents), when the report builds or when a
// script, the inspector or a data set asks for it.
class TrpFBDatabase : public TrpNonVisualControl {
public:
  TrpFBDatabase();
  ~TrpFBDatabase() override;

  void WriteProperty(const QString& name, const QVariant& value) override;
  QVariant ReadProperty(const QString& name) override;
  QVariant CallMethod(TrpRunContext& run, const QString& name, const QVariant& a1, const QVariant& a2,
                      const QVariant& a3) override;
  void ListProperties() override;
  void LoadFromStream(TBinaryReader& stream) override;
  void SaveToStream(TBinaryWriter& stream) override;
  void WriteXmlElement(QString& element) override;
  void OpenEditor() override { BrowseDatabaseName(); }
  QObject* WrappedComponent() const override;

  TIBDatabase* Connection() const { return connection_; }
  TIBTransaction* Transaction() const { return transaction_; }
  // Connects or disconnects; the default transaction starts and ends with the
  // connection. Connecting needs the user's word (ConnectAgreed): without it
  // the connection stays closed. A database that cannot be connected raises
  // its refusal in the user's words (rpDatabaseRefusalText).
  void SetConnected(bool connected);
  // Connects when the user agrees, asked once per template as loaded,
  // database and login (user, password, role: the parameter lines); true
  // when connected. A database that cannot be connected raises as SetConnected.
  bool ConnectAgreed();
  int SQLDialect = 3;
  // Connected as the template asks: what it stores and what the designer
  // shows; a build connects then, with the user's word.
  bool StoredConnected = false;

  // The designer's editors: the database file chooser and the parameter lines.
  void BrowseDatabaseName();
  void EditParams();

protected:
  void ComponentRenamed() override;
  // Connects, with the user's word, when the template asks to be connected;
  // a database that cannot be connected is told and the build goes on.
  void BuildStarting() override;

private:
  // The answers kept by the report the component belongs to (its own while it has none).
  TrpConnectionConsents& Consents();
  QString TemplateName() const;
  // Runs `change` with the connection closed, reopening it when it was open.
  void WithConnectionClosed(const std::function<void()>& change);

  QPointer<TIBDatabase> connection_;
  QPointer<TrpReportBase> report_;
  TrpConnectionConsents ownConsents_;
  QPointer<TIBTransaction> transaction_;
};
