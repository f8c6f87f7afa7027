/*
 * Helpers that name and find a report's components relative to an owning form, and build the text
 * for a refused database connection.
 */
#include "reports/objects/dialog/rpDBUtils.h"
#include "core/DataSource.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBDatabase.h"
#include "reports/engine/rpUtils.h"

const TFieldDef* rpFindFieldDef(const QList<TFieldDef>& defs, const QString& name) {
  for (const TFieldDef& def : defs)
    if (def.Name.compare(name, Qt::CaseInsensitive) == 0) return &def;
  return nullptr;
}

QString rpComponentNameOf(const QObject* owner, const QObject* component) {
  if (!component) return QString();
  const QObject* componentOwner = component->parent();
  // A component owned by the given owner or by nothing goes by its plain name; a query "Orders" of
  // another form "Main" is "Main.Orders".
  if (componentOwner == owner || !componentOwner) return component->objectName();
  return componentOwner->objectName() + QLatin1Char('.') + component->objectName();
}

QString rpDataSetNameOf(const QObject* owner, const TDataSource* source) {
  return source ? rpComponentNameOf(owner, source->DataSet()) : QString();
}

QString rpDatabaseNameOf(const QObject* owner, const TIBDatabase* database) {
  return rpComponentNameOf(owner, database);
}

TDataSource* rpFindDataSource(const QObject* owner, const TDataSet* dataSet) {
  if (!dataSet) return nullptr;
  QList<TrpComponentEntry> sources;
  // Matched by the data set itself, not by its name.
  rpGetComponents(owner, TDataSource::staticMetaObject, sources);
  // By the component itself: a name may be another report's as well.
  for (const TrpComponentEntry& entry : sources) {
    auto* source = qobject_cast<TDataSource*>(entry.Component);
    if (source && source->DataSet() == dataSet) return source;
  }
  return nullptr;
}

QStringList rpComponentNames(const QObject* owner, const QMetaObject& componentClass, const TrpReportBase* report,
                             const QObject* skip) {
  QList<TrpComponentEntry> entries;
  rpGetComponents(owner, componentClass, entries, skip);
  QStringList names;
  for (const TrpComponentEntry& entry : entries)
    if (rpIsComponentOf(entry.Component, report)) names.append(entry.Name);
  names.sort(Qt::CaseInsensitive);
  return names;
}

QString rpDatabaseRefusalText(const QString& databaseName, const std::exception& error) {
  QStringList why;
  for (const TDatabaseErrorNotice& notice : DatabaseErrorMessage(error).Notices)
    why.append(notice.Text);
  // Without database notices the error's own message stands in, the library's Exception text
  // first, else what().
  if (why.isEmpty()) {
    const auto* own = dynamic_cast<const Exception*>(&error);
    why.append(own ? own->Message() : QString::fromUtf8(error.what()));
  }
  // A blank line follows the caption and separates each reason from the next.
  return QStringLiteral("Databázu %1 nie je možné pripojiť.\r\n\r\n").arg(databaseName) +
         why.join(QStringLiteral("\r\n\r\n"));
}
