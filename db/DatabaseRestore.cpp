#include "db/DatabaseRestore.h"
#include "db/ConnectionString.h"
#include "db/IBDatabase.h"
#include "db/IBError.h"
#include "db/IBServices.h"
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QThread>
#include <filesystem>

namespace {

constexpr int kPageSize = 8192, kBringBackPollMs = 500;

// The service's verbose output names an error it did not raise.
bool ErrorLine(const QString& line) {
  return line.contains(QLatin1String("ERROR:")) || line.contains(QLatin1String("Exiting before completion"));
}

} // namespace

const QString TDatabaseRestore::RestoringSuffix = QStringLiteral(".obnova");
const QString TDatabaseRestore::SafetySuffix = QStringLiteral(".pred-obnovou.fbk");
const QString TDatabaseRestore::CopySuffix = QStringLiteral(".obnova.fbk");
const QString TDatabaseRestore::ReplacingLine = QStringLiteral("Obnovená kópia je úplná; nahrádzam ňou databázu.");

ERestoreFailed::ERestoreFailed(TState state, std::exception_ptr cause, QString safetyBackup)
    : Exception(QStringLiteral("Obnovenie databázy zlyhalo.")), state_(state), cause_(std::move(cause)),
      safetyBackup_(std::move(safetyBackup)) {}

TDatabaseRestore::TDatabaseRestore(TIBServices& services, QString connectionName, QString file, QString userName,
                                   QString password)
    : services_(services), connectionName_(std::move(connectionName)), file_(std::move(file)),
      userName_(std::move(userName)), password_(std::move(password)) {}

void TDatabaseRestore::Run(QIODevice& backup) {
  try {
    RestoreCopy(backup);
  } catch (...) {
    const std::exception_ptr cause = std::current_exception();
    Discard(file_ + RestoringSuffix);
    throw ERestoreFailed(ERestoreFailed::TState::Untouched, cause);
  }
  if (TIBDatabase::IsRemoteName(connectionName_))
    ReplaceOnServer();
  else
    ReplaceLocalFile();
}

void TDatabaseRestore::RestoreCopy(QIODevice& backup) {
  const TIBServices::TLineHandler show = services_.LineHandler();
  QString error;
  services_.SetLineHandler([&](const QString& line) {
    if (error.isEmpty() && ErrorLine(line)) error = line.trimmed();
    if (show) show(line);
  });
  const auto restoreHandler = [&] { services_.SetLineHandler(show); };
  try {
    // Over a copy a killed restore may have left.
    services_.RestoreFrom(backup, file_ + RestoringSuffix, roCreate | roReplace, kPageSize, true);
  } catch (...) {
    restoreHandler();
    throw;
  }
  restoreHandler();
  if (!error.isEmpty()) throw EIBError(error);
  OpenAndClose(file_ + RestoringSuffix);
}

void TDatabaseRestore::ReplaceLocalFile() {
  namespace fs = std::filesystem;
  const fs::path copy(QFile::encodeName(file_ + RestoringSuffix).toStdString());
  const fs::path live(QFile::encodeName(file_).toStdString());
  std::error_code error;
  // The restored copy gets the database's permissions, then its name in one step.
  const fs::file_status status = fs::status(live, error);
  if (!error) fs::permissions(copy, status.permissions(), error);
  if (!error) fs::rename(copy, live, error);
  if (error) {
    const std::exception_ptr cause = std::make_exception_ptr(EServiceFileError(
        QStringLiteral("Databázový súbor sa nepodarilo nahradiť: %1").arg(QString::fromStdString(error.message()))));
    Discard(file_ + RestoringSuffix);
    throw ERestoreFailed(ERestoreFailed::TState::Untouched, cause);
  }
}

void TDatabaseRestore::ReplaceOnServer() {
  const QString copy = file_ + RestoringSuffix;
  try {
    Say(QStringLiteral("Bezpečnostná záloha databázy na serveri: %1").arg(file_ + SafetySuffix));
    services_.Backup(file_, file_ + SafetySuffix, boIgnoreLimbo, false);
    services_.Backup(copy, file_ + CopySuffix, boIgnoreLimbo, false);
    Discard(copy);
    services_.ShutDown(file_);
  } catch (...) {
    const std::exception_ptr cause = std::current_exception();
    Discard(copy);
    throw ERestoreFailed(ERestoreFailed::TState::Untouched, cause);
  }
  std::exception_ptr cause;
  try {
    Say(ReplacingLine);
    services_.Restore(file_ + CopySuffix, file_, roCreate | roReplace, kPageSize, true);
    OpenAndClose(file_);
    return;
  } catch (...) {
    cause = std::current_exception();
  }
  if (BringBack()) throw ERestoreFailed(ERestoreFailed::TState::BroughtBack, cause);
  throw ERestoreFailed(ERestoreFailed::TState::Lost, cause, file_ + SafetySuffix);
}

bool TDatabaseRestore::BringBack() {
  Say(QStringLiteral("Nahradenie zlyhalo; vraciam databázu z bezpečnostnej zálohy."));
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    try {
      services_.Restore(file_ + SafetySuffix, file_, roCreate | roReplace, kPageSize, false);
      OpenAndClose(file_);
      return true;
    } catch (const std::exception&) {
      if (waited.hasExpired(BringBackWaitMs)) return false;
      QThread::msleep(kBringBackPollMs);
    }
  }
}

void TDatabaseRestore::Say(const QString& line) {
  if (services_.LineHandler()) services_.LineHandler()(line);
}

void TDatabaseRestore::Discard(const QString& file) {
  try {
    TIBDatabase copy;
    copy.SetDatabaseName(ConnectionTo(file));
    copy.SetUserName(userName_);
    copy.SetPassword(password_);
    copy.Open();
    copy.DropDatabase();
  } catch (const std::exception&) {
    // A copy that does not open stays until the next restore replaces it.
  }
  if (!TIBDatabase::IsRemoteName(connectionName_)) QFile::remove(file);
}

void TDatabaseRestore::OpenAndClose(const QString& file) {
  TIBDatabase database;
  database.SetDatabaseName(ConnectionTo(file));
  database.SetUserName(userName_);
  database.SetPassword(password_);
  database.Open();
  database.Close();
}

QString TDatabaseRestore::ConnectionTo(const QString& file) const {
  return TConnectionString::Parse(connectionName_).WithPath(file);
}
