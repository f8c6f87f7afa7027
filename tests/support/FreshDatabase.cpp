/*
 * Gives each test a private database file copied from a template. Each maker function builds its
 * template once per run in one shared temporary folder. Every FreshDatabase copies that template
 * under a new name and deletes the copy when it is destroyed. TemplatePath calls RunFolder before
 * it runs a maker, so the lock variable is set before the engine's first attach.
 */
#include "tests/support/FreshDatabase.h"
#include "db/IBDatabase.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QTemporaryDir>
#include <atomic>
#include <stdexcept>

namespace {

TDatabaseMaker defaultMaker = &FreshDatabase::MakeEmptyDatabase;

QTemporaryDir& Folder() {
  // One folder serves the whole run; QTemporaryDir removes it, with its contents, when the static
  // is destroyed at program exit.
  static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/vimek-db-XXXXXX"));
  return folder;
}

QString TemplatePath(TDatabaseMaker maker) {
  // Keyed by the maker's address, so a maker reuses its file. A new file is numbered by the count
  // of templates made before it: the third distinct maker gets template-2.fdb.
  static QHash<quintptr, QString> templates;
  const auto key = reinterpret_cast<quintptr>(maker);
  auto found = templates.constFind(key);
  if (found != templates.constEnd()) return *found;
  const QString path = FreshDatabase::RunFolder() + QStringLiteral("/template-%1.fdb").arg(templates.size());
  maker(path);
  templates.insert(key, path);
  return path;
}

} // namespace

QString FreshDatabase::RunFolder() {
  QTemporaryDir& folder = Folder();
  if (!folder.isValid()) throw std::runtime_error("no temporary folder for the test databases");
  static const bool lockSet = [&] {
    // Set before the engine first reads its configuration (the first attach):
    // its lock files then stay private to this run.
    const QString lock = folder.path() + QStringLiteral("/lock");
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    return true;
  }();
  Q_UNUSED(lockSet);
  return folder.path();
}

void FreshDatabase::SetDefaultMaker(TDatabaseMaker maker) { defaultMaker = maker; }

void FreshDatabase::MakeEmptyDatabase(const QString& path) {
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.CreateDatabase();
  database.Close();
}

FreshDatabase::FreshDatabase(TDatabaseMaker maker) {
  static std::atomic<int> counter{0};
  // A null maker falls back to the one last given to SetDefaultMaker.
  const QString source = TemplatePath(maker ? maker : defaultMaker);
  // Numbers are never reused within the run: test-0.fdb, test-1.fdb and so on. QFile::copy refuses
  // an existing destination, so a reused name would fail the copy.
  path_ = RunFolder() + QStringLiteral("/test-%1.fdb").arg(counter++);
  if (!QFile::copy(source, path_)) throw std::runtime_error("cannot copy the template database");
  // The engine wants to write to the file; a copy of a read-only template would not be writable.
  QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
}

FreshDatabase::~FreshDatabase() { QFile::remove(path_); }

std::unique_ptr<TIBDatabase> FreshDatabase::Connect() const {
  auto database = std::make_unique<TIBDatabase>();
  database->SetDatabaseName(path_);
  database->Open();
  return database;
}
