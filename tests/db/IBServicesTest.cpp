/*
 * Tests the service manager wrapper: backups and restores through files and through in-memory
 * streams, statistics, validation, database property changes, and the check of whether a server
 * version string can stream. Each fixture test gets a TIBServices whose line handler appends the
 * server's output to the shared `lines` list. Tests check that output by searching the joined
 * text, and clear the list before a call whose output they check alone. A restore is judged by
 * comparing the text that Rows builds from every row in ID order. The last test runs every service
 * against a real server, reached by host and port in both the legacy and the URL connection form.
 */
#include "db/IBServices.h"
#include "db/ConnectionString.h"
#include "db/IBDatabaseInfo.h"
#include "db/IBError.h"
#include "tests/db/DbTestSupport.h"
#include "tests/support/TestServer.h"
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

namespace {

class IBServicesTest : public DbTest {
protected:
  // Output lines collected from every service made by Services, in the order the server sent them.
  QStringList lines;
  // The handler captures this fixture, so the returned service must not outlive it.
  TIBServices Services() {
    TIBServices services;
    services.SetLineHandler([this](const QString& line) { lines.append(line); });
    return services;
  }
  // Reads T_TEXT in ID order in its own transaction and joins each row as "ID|NAZOV|POZNAMKA",
  // with rows separated by newlines; row 1 of the first test becomes "1|Člen č. 1 – Ľubomír
  // Šťastný|Poznámka ".
  QString Rows(TIBDatabase* database) {
    TIBTransaction transaction(database);
    transaction.StartTransaction();
    TIBQuery query;
    query.SetDatabase(database);
    query.SetTransaction(&transaction);
    query.SetSQL(QStringLiteral("SELECT ID, NAZOV, POZNAMKA FROM T_TEXT ORDER BY ID"));
    query.Open();
    QStringList rows;
    for (query.First(); !query.Eof(); query.Next())
      rows.append(query.FieldByNumber(0).AsString() + QLatin1Char('|') + query.FieldByNumber(1).AsString() +
                  QLatin1Char('|') + query.FieldByNumber(2).AsString());
    return rows.join(QLatin1Char('\n'));
  }
};

TEST_F(IBServicesTest, BackupRestoredIntoNewFileGivesSameRows) {
  // Fifty rows with non-ASCII text and a note that grows with the ID, so the restore has to carry
  // both the characters and the longer values.
  for (int id = 1; id <= 50; ++id)
    Exec(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV, POZNAMKA) VALUES (:ID, :N, :P)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("N"), QStringLiteral("Člen č. %1 – Ľubomír Šťastný").arg(id)},
          {QStringLiteral("P"), QStringLiteral("Poznámka ").repeated(id)}});
  const QString expected = Rows(db.get());
  const QString backup = fresh->Path() + QStringLiteral(".fbk");
  const QString restored = fresh->Path() + QStringLiteral(".restored.fdb");
  db->Close(); // the program closes its connection too: checksum-ignoring backups need the file alone
  TIBServices services = Services();
  services.Backup(fresh->Path(), backup);
  // T_TEXT must appear in the server's output for the backup; the whole output is printed if it
  // does not.
  EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("T_TEXT")))
      << lines.join(QLatin1Char('\n')).toStdString();
  lines.clear();
  services.Restore(backup, restored);
  EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("T_TEXT")));
  TIBDatabase copy;
  copy.SetDatabaseName(restored);
  copy.Open();
  EXPECT_EQ(Rows(&copy), expected);
  // The restored file is expected to use 8192-byte pages.
  EXPECT_EQ(copy.PageSize(), 8192);
  copy.Close();
  QFile::remove(backup);
  QFile::remove(restored);
}

// A backup streamed into a file of this program and restored from it gives
// the same rows; a stream cut short or one that is no backup fails with the
// server's error, never as a restore that went through.
TEST_F(IBServicesTest, StreamedBackupAndRestoreGiveTheSameRowsAndRefuseABrokenStream) {
  // Two hundred rows make a backup larger than the single chunk asserted against below.
  for (int id = 1; id <= 200; ++id)
    Exec(QStringLiteral("INSERT INTO T_TEXT (ID, NAZOV, POZNAMKA) VALUES (:ID, :N, :P)"),
         {{QStringLiteral("ID"), id},
          {QStringLiteral("N"), QStringLiteral("Člen č. %1 – Ľubomír Šťastný").arg(id)},
          {QStringLiteral("P"), QStringLiteral("Poznámka ").repeated(id)}});
  const QString expected = Rows(db.get());
  db->Close();
  TIBServices services = Services();
  QBuffer backup;
  backup.open(QIODevice::WriteOnly);
  services.BackupTo(fresh->Path(), backup);
  backup.close();
  // A backup over 40000 bytes takes more than one chunk, so the restore has to read across chunk
  // boundaries.
  ASSERT_GT(backup.data().size(), 40000) << "more than one chunk of the stream";
  EXPECT_TRUE(services.CanStream());

  const QByteArray whole = backup.data();
  // Each case restores from a copy of the backup bytes, and only the whole one may succeed; the
  // 600-byte cut keeps the start of the backup and nothing after it.
  const std::pair<const char*, QByteArray> streams[] = {
      {"whole", whole},
      {"cut in the middle", whole.left(whole.size() / 2)},
      {"cut after the header", whole.left(600)},
      {"no backup", QByteArray(20000, 'x')},
      {"empty", QByteArray()},
  };
  for (const auto& [name, bytes] : streams) {
    SCOPED_TRACE(name);
    // The target name carries the stream size, e.g. ".0.fdb" for the empty case, so each case
    // writes its own file.
    const QString restored = fresh->Path() + QStringLiteral(".%1.fdb").arg(int(bytes.size()));
    // Removes the restored file on every path out of the loop body, including the continue after a
    // refused stream.
    const auto cleanup = qScopeGuard([&] { QFile::remove(restored); });
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    lines.clear();
    // Every broken stream must throw EIBInterBaseError; a restore that returns normally fails this
    // expectation.
    if (bytes != whole) {
      EXPECT_THROW(services.RestoreFrom(source, restored), EIBInterBaseError);
      continue;
    }
    services.RestoreFrom(source, restored);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("T_TEXT")));
    TIBDatabase copy;
    copy.SetDatabaseName(restored);
    copy.Open();
    EXPECT_EQ(Rows(&copy), expected);
    copy.Close();
  }
}

// Servers before Firebird 3 cannot stream; the form says so before it starts.
TEST(IBServicesVersionTest, StreamingNeedsFirebirdThreeOrLater) {
  // Pairs of a server version string and whether streaming is expected; an empty or unparseable
  // string counts as not streaming.
  const std::pair<const char*, bool> versions[] = {
      {"LI-V3.0.11.33703 Firebird 3.0", true},
      {"WI-V4.0.2.2816 Firebird 4.0", true},
      {"LI-V2.5.9.27139 Firebird 2.5", false},
      {"WI-V1.5.6.5026 Firebird 1.5", false},
      {"", false},
      {"unknown", false},
  };
  for (const auto& [version, streams] : versions)
    EXPECT_EQ(TIBServices::VersionCanStream(QLatin1String(version)), streams) << version;
}

TEST_F(IBServicesTest, RestoreOfMissingBackupFailsWithServerError) {
  TIBServices services = Services();
  // A missing backup file must raise EIBInterBaseError, and an empty backup target must raise
  // EIBError.
  EXPECT_THROW(services.Restore(fresh->Path() + QStringLiteral(".nie.fbk"), fresh->Path() + QStringLiteral(".x.fdb")),
               EIBInterBaseError);
  EXPECT_THROW(services.Backup(fresh->Path(), QString()), EIBError);
}

TEST_F(IBServicesTest, StatisticsValidationAndPropertiesRun) {
  TIBServices services = Services();
  services.Statistics(fresh->Path());
  // Statistics runs while the fixture's connection is still open, and its output must include the
  // header page section.
  EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Database header page information")))
      << lines.join(QLatin1Char('\n')).toStdString();
  lines.clear();
  db->Close(); // validation needs the database alone
  // Validation with full checking; the test only requires that it does not throw.
  services.Validate(fresh->Path(), voValidateDB | voCheckDB | voValidateFull);
  services.SetSweepInterval(fresh->Path(), 12345);
  services.SetPageBuffers(fresh->Path(), 512);
  services.SetWriteMode(fresh->Path(), true);
  // Reopened so that TIBDatabaseInfo reads the values the services just wrote.
  db->Open();
  const TIBDatabaseInfo info(*db);
  EXPECT_EQ(info.SweepInterval(), 12345);
  EXPECT_TRUE(info.ForcedWrites());
  services.SetWriteMode(fresh->Path(), false);
  // The same info object is expected to report the write mode changed after it was built, without
  // reopening the connection.
  EXPECT_FALSE(info.ForcedWrites());
  // A negative sweep interval is refused.
  EXPECT_THROW(services.SetSweepInterval(fresh->Path(), -1), EIBError);
}

// Every service on a server at a non-default port, reached through the host
// and port of the connection string, in its legacy and its URL form.
TEST(IBServicesServerTest, EveryServiceReachesTheServerAtItsHostAndPort) {
  VIMEK_REQUIRE_SERVER(server);
  const TConnectionString parts = TConnectionString::Parse(server->Database);
  const QString host =
      parts.Host().contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(parts.Host()) : parts.Host();
  const QString urlServer =
      QStringLiteral("inet://") + host + (parts.Port().isEmpty() ? QString() : QLatin1Char(':') + parts.Port());
  // The process id keeps the files of runs sharing one server folder apart.
  const QString pid = QString::number(QCoreApplication::applicationPid());
  for (const QString& serverPart : {server->Server, urlServer}) {
    SCOPED_TRACE(serverPart.toStdString());
    const QString file = server->Folder + QStringLiteral("/vimek-services-%1.fdb").arg(pid);
    const QString restoredFile = server->Folder + QStringLiteral("/vimek-services-%1-obnova.fdb").arg(pid);
    const QString backup = server->Folder + QStringLiteral("/vimek-services-%1.fbk").arg(pid);
    // The URL form joins the server and the path with a slash, and the legacy form uses a colon.
    const QChar separator = serverPart.contains(QLatin1String("://")) ? QLatin1Char('/') : QLatin1Char(':');
    const QString connection = serverPart + separator + file;
    const QString restoredConnection = serverPart + separator + restoredFile;
    TIBDatabase database;
    database.SetDatabaseName(connection);
    database.SetUserName(server->User);
    database.SetPassword(server->Password);
    database.CreateDatabase();
    // Closes the connection and deletes all three files whether the iteration ends normally or an
    // assertion leaves it early.
    const auto cleanup = qScopeGuard([&] {
      database.Close();
      for (const QString& path : {file, restoredFile, backup})
        QFile::remove(path);
    });
    auto exec = [&](TIBDatabase& target, const QString& sql) {
      TIBTransaction transaction(&target);
      transaction.StartTransaction();
      TIBQuery query;
      query.SetDatabase(&target);
      query.SetTransaction(&transaction);
      query.SetSQL(sql);
      query.ExecSQL();
      transaction.Commit();
    };
    exec(database, QStringLiteral("create table t (id integer not null primary key, text varchar(20))"));
    exec(database, QStringLiteral("insert into t values (1, 'Šťastný')"));
    // Closed before the services run on the same file.
    database.Close();

    QStringList lines;
    TIBServices services;
    // SetServerOf takes the server part out of a full connection string; it must come back exactly
    // as the part the connection was built from, in either form.
    services.SetServerOf(connection);
    EXPECT_EQ(services.ServerName(), serverPart);
    services.SetUserName(server->User);
    services.SetPassword(server->Password);
    services.SetLineHandler([&](const QString& line) { lines << line; });
    services.Statistics(file);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Database header page information")))
        << lines.join(QLatin1Char('\n')).toStdString();
    services.Validate(file, voValidateDB | voValidateFull);
    services.SetSweepInterval(file, 4321);
    services.SetWriteMode(file, false);
    lines.clear();
    services.Backup(file, backup);
    // The table is named t, so the check only asks that "T" appears in the backup output.
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("T")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(QFileInfo(backup).size(), 0);
    services.Restore(backup, restoredFile);

    TIBDatabase restored;
    restored.SetDatabaseName(restoredConnection);
    restored.SetUserName(server->User);
    restored.SetPassword(server->Password);
    restored.Open();
    TIBTransaction transaction(&restored);
    transaction.StartTransaction();
    TIBQuery query;
    query.SetDatabase(&restored);
    query.SetTransaction(&transaction);
    query.SetSQL(QStringLiteral("select text from t where id=1"));
    query.Open();
    EXPECT_EQ(query.FieldByNumber(0).AsString(), QStringLiteral("Šťastný"));
    query.Close();
    transaction.Commit();
    restored.Close();
    // Reopened on the original file to confirm the sweep interval and write mode set through the
    // services.
    database.Open();
    const TIBDatabaseInfo info(database);
    EXPECT_EQ(info.SweepInterval(), 4321);
    EXPECT_FALSE(info.ForcedWrites());
  }
}

} // namespace
