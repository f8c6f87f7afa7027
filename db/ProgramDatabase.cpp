#include "db/ProgramDatabase.h"
#include "db/IBQuery.h"

namespace {

// The table of the schema version, which the start reads first, and the
// member register: every version of the program's database has had them
// from its base on. (A database whose settings or selection sets cannot be
// read is still the program's: the start tells it and goes on.)
const QStringList kProgramTables = {QStringLiteral("C_CLENOV"), QStringLiteral("DATABASE_UPDATES")};

QStringList MissingTables(TIBQuery& query) {
  query.SetSQL(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where rdb$relation_name in "
                              "('C_CLENOV', 'DATABASE_UPDATES')"));
  query.Open();
  QStringList missing = kProgramTables;
  for (; !query.Eof(); query.Next())
    missing.removeAll(query.FieldByNumber(0).AsString());
  query.Close();
  return missing;
}

} // namespace

int ReadSchemaVersion(TIBQuery& query) {
  query.SetSQL(QStringLiteral("select max(VERSION) from DATABASE_UPDATES"));
  query.Open();
  const int version = query.IsEmpty() || query.FieldByNumber(0).IsNull() ? 0 : query.FieldByNumber(0).AsInteger();
  query.Close();
  return version;
}

TProgramDatabase JudgeProgramDatabase(TIBQuery& query, int supportedVersion) {
  TProgramDatabase judged;
  judged.Supported = supportedVersion;
  judged.Missing = MissingTables(query);
  if (!judged.Missing.isEmpty()) return judged;
  judged.Version = quint16(ReadSchemaVersion(query));
  judged.Fit = judged.Version == supportedVersion  ? TProgramDatabase::TFit::Current
               : judged.Version < supportedVersion ? TProgramDatabase::TFit::Older
                                                   : TProgramDatabase::TFit::Newer;
  return judged;
}

QString TProgramDatabase::Why() const {
  switch (Fit) {
  case TFit::Current:
  case TFit::Older:
    break;
  case TFit::Newer:
    return QStringLiteral("je databázou novšej verzie programu (verzia databázy %1, tento program pozná najviac "
                          "verziu %2)")
        .arg(Version)
        .arg(Supported);
  case TFit::Foreign:
    return (Missing.size() == 1 ? QStringLiteral("nie je databázou tohto programu (chýba v nej jeho tabuľka %1)")
                                : QStringLiteral("nie je databázou tohto programu (chýbajú v nej jeho tabuľky %1)"))
        .arg(Missing.join(QStringLiteral(", ")));
  }
  return {};
}

EProgramDatabaseRefused::EProgramDatabaseRefused(TProgramDatabase judged)
    : Exception(judged.Why()), judged_(std::move(judged)) {}
