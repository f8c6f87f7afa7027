/*
 * Unpacks the upgrade package compiled into the program and applies to a database the schema
 * scripts it lacks. InflateZlib unpacks the zlib stream, and LoadUpdatePackage reads the
 * datapacket into a memory dataset. UpgradeToSupportedVersion reads the highest version recorded
 * in database_updates and runs each later script through ApplyUpgradeScript, committing once per
 * script. The path-taking functions open or create the database around that work.
 */
#include "schema/UpgradePackage.h"
#include "core/Exception.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBSQL.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "schema/BaseScript.h"
#include "util/UxMemDS.h"
#include "util/XMLDataset.h"
#include <QtCore/QBuffer>
#include <zlib.h>

QByteArray InflateZlib(const QByteArray& compressed) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw EStreamError(QStringLiteral("Nie je možné rozbaliť dáta (zlib)."));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
  stream.avail_in = uInt(compressed.size());
  QByteArray out;
  // Output is collected in 16 KiB chunks.
  char buffer[16384];
  int result = Z_OK;
  do {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    result = inflate(&stream, Z_NO_FLUSH);
    // Any other result, such as a data error, stops the loop, and the check after it throws.
    if (result != Z_OK && result != Z_STREAM_END) break;
    out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
  } while (result != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
  inflateEnd(&stream);
  if (result != Z_STREAM_END) throw EStreamError(QStringLiteral("Poškodené alebo neúplné komprimované dáta."));
  return out;
}

QString LoadUpdatePackage(const QByteArray& packageZlib, TXMLDataset& reader, TUxMemoryData& md) {
  QByteArray packet;
  try {
    packet = InflateZlib(packageZlib);
  } catch (const EStreamError& error) {
    // An inflate failure comes back as text, the same way the reader's error does.
    return error.Message();
  }
  QBuffer stream(&packet);
  stream.open(QIODevice::ReadOnly);
  reader.SetDataSet(&md);
  reader.SetFileVersion(2);
  reader.LoadFromStream(&stream);
  // Detached after loading, so the reader keeps no link to md.
  reader.SetDataSet(nullptr);
  return reader.LastError();
}

void ApplyUpgradeScript(TIBSQL& ibs, TIBQuery& ib1, int version, const QString& script) {
  ibs.ExecImmediate(script);
  ib1.SetSQL(QStringLiteral("insert into database_updates\n(version,updated) values(:VER,current_timestamp)"));
  ib1.ParamByName(QStringLiteral("VER")).SetValue(version);
  ib1.ExecSQL();
}

void UpgradeToSupportedVersion(TIBDatabase& database) {
  TUxMemoryData md;
  TXMLDataset reader;
  const QString problem = LoadUpdatePackage(UpdatePackageZlib(), reader, md);
  if (!problem.isEmpty()) throw EStreamError(problem);
  TIBTransaction transaction(&database);
  TIBSQL ibs(&database, &transaction);
  TIBQuery ib1;
  ib1.SetDatabase(&database);
  ib1.SetTransaction(&transaction);
  int current = 0;
  RunUnitOfWork(
      transaction,
      [&] {
        // coalesce yields 0 on an empty table, so a freshly created base database starts at
        // version 1.
        ib1.SetSQL(QStringLiteral("select coalesce(max(version), 0) from database_updates"));
        ib1.Open();
        current = ib1.FieldByNumber(0).AsInteger();
        ib1.Close();
      },
      nullptr);
  // With current 3 and five rows, versions 4 and 5 run; when current is already at or above the
  // row count, nothing runs.
  for (int version = current + 1; version <= md.RecordCount(); ++version) {
    // Rows are found by their VERSION_NUMBER, not by their position.
    if (!md.Locate(QStringLiteral("VERSION_NUMBER"), version))
      throw EStreamError(QStringLiteral("update script not found: %1").arg(version));
    // Each script commits together with its database_updates row, so versions that finished before
    // a failure stay applied and recorded.
    RunUnitOfWork(
        transaction,
        [&] { ApplyUpgradeScript(ibs, ib1, version, md.FieldByName(QStringLiteral("LONG_SCRIPT")).AsString()); },
        nullptr, TWorkEnd::Commit, TWorkFailure::EndTransaction);
  }
}

void UpgradeToSupportedVersion(const QString& path) {
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.Open();
  UpgradeToSupportedVersion(database);
  database.Close();
}

void CreateUpgradedDatabase(const QString& path) {
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.CreateDatabase();
  RunBaseScript(database);
  UpgradeToSupportedVersion(database);
  database.Close();
}
