/*
 * Builds the catch summary of the working year and writes it as a dBASE file in three steps.
 * NacitajUdaje reads the own organisation, warns of species without a number and opens the summary
 * query. ZvolSubor asks for the target under a proposed name. ZapisSubor creates the table in
 * memory, copies each summary row into it and hands the bytes to TExportFiles. The steps share the
 * one query ib1, and each step that stops records why in result_; RegisterCatchSummaryExporter
 * makes a new object for each run.
 */
#include "registers/permits/uPUlovkySumarizaciaExport.h"
#include "core/ui/FileDialog.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "dbase/xbtable.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "platform/MessageDialogs.h"
#include "platform/base/ExportFiles.h"
#include "registers/common/AmountSql.h"
#include "registers/common/XbOemTranslation.h"
#include <QtCore/QBuffer>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>

namespace {

// Joins the UTF-8 pieces with newlines, so the SQL text keeps its separate lines.
QString Lines(std::initializer_list<const char*> lines) {
  QStringList text;
  for (const char* line : lines)
    text << QString::fromUtf8(line);
  return text.join(QLatin1Char('\n'));
}

QString AskExportFileName(QWidget* owner, const QString& proposed) {
  TFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(QStringLiteral("*.dbf"));
  dialog.StartIn(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(proposed));
  // A cancelled dialog gives an empty name, which ZvolSubor reads as Cancelled.
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
}

} // namespace

std::function<QString(QWidget*, const QString&)> TExportSumarizacieUlovkov::AskFileName = AskExportFileName;

TExportSumarizacieUlovkov::TExportSumarizacieUlovkov(QWidget* owner, TIBDatabase* database)
    : owner_(owner), year_(ProgramSettings.Rok) {
  // A null database means the main connection. The transaction and the query both use that same
  // connection.
  TIBDatabase* connection = database ? database : MainDatabase();
  ibt1 = new TIBTransaction(connection, TIBTransactionKind::ReadCommitted, this);
  ibt1->setObjectName(QStringLiteral("ibt1"));
  ib1 = new TIBQuery(this);
  ib1->setObjectName(QStringLiteral("ib1"));
  ib1->SetDatabase(connection);
  ib1->SetTransaction(ibt1);
  dbf = new TXbTable(this);
  dbf->setObjectName(QStringLiteral("dbf"));
  dbf->DateTimeHandling = TDateTimeHandling::dtDateTime;
  // Stays read-only until ZapisSubor reopens the created table for writing.
  dbf->ReadOnly = true;
  dbf->SetTableLevel(3);
  dbf->UseFloatFields = true;
  dbf->SetLanguageId(155);
  // The council reads the file in code page 852.
  dbf->OnTranslate = XbTranslate;
}

// The table first: it must be closed before its owner goes.
TExportSumarizacieUlovkov::~TExportSumarizacieUlovkov() { delete dbf; }

// The year modulo 10 is padded to two places and the number to at least three: year 2019 with
// organisation 7 gives "UL09007.dbf". A number over 999 takes more places.
QString TExportSumarizacieUlovkov::ProposedFileName(int year, int organisationNumber) {
  return QStringLiteral("UL%1%2.dbf")
      .arg(year % 10, 2, 10, QLatin1Char('0'))
      .arg(organisationNumber, 3, 10, QLatin1Char('0'));
}

TExportResult TExportSumarizacieUlovkov::Exportuj() {
  // Each step runs only if the one before succeeded. A step that stops has already set result_,
  // which is what gets returned.
  if (NacitajUdaje() && ZvolSubor() && ZapisSubor()) return {TExportOutcome::Written, {}};
  return result_;
}

bool TExportSumarizacieUlovkov::NacitajUdaje() {
  // Without an own organisation nothing is read, and the export fails with a hint to set one in
  // the settings.
  if (ProgramSettings.ZO_JEDIN.isNull()) {
    result_ = {TExportOutcome::Failed,
               QStringLiteral("Nie je nastavená vlastná základná organizácia. Zvoľte ju v Nastaveniach.")};
    return false;
  }
  // The query stays readable for ZapisSubor; the transaction ends with the object.
  const TWorkOutcome read = RunUnitOfWork(
      *ibt1,
      [this] {
        // Order matters because each step closes ib1 and replaces its SQL. The summary must open
        // last so it stays readable for AppendSummaryRows, and orgNumber_ must be read before
        // ZvolSubor proposes a name.
        ReadOrganisation();
        WarnOfUnnumberedSpecies();
        OpenSummary();
      },
      HandleDatabaseError, TWorkEnd::KeepOpen);
  if (!read) {
    result_ = {TExportOutcome::Failed, {}}; // the error handler has shown the error
    return false;
  }
  if (ib1->IsEmpty()) {
    MessageDlg(QStringLiteral("Nie sú údaje pre export. Skontrolujte, ktorý rok spracovania máte zvolený."),
               TMsgDlgType::Information, mbOK);
    result_ = {TExportOutcome::NothingToExport, {}};
    return false;
  }
  return true;
}

void TExportSumarizacieUlovkov::ReadOrganisation() {
  ib1->Close();
  ib1->SetSQL(QStringLiteral("select cislo, nazov from c_zo where jedin =:JEDIN"));
  ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(ProgramSettings.ZO_JEDIN.toInt());
  ib1->Open();
  // Without a matching organisation row, the number is 0 and the name empty, and the export still
  // goes on.
  orgNumber_ = ib1->IsEmpty() ? 0 : ib1->FieldByNumber(0).AsInteger();
  orgName_ = ib1->IsEmpty() ? QString() : ib1->FieldByNumber(1).AsString();
}

void TExportSumarizacieUlovkov::WarnOfUnnumberedSpecies() {
  ib1->Close();
  // Only whether such a row exists matters, so one row is enough. A species missing from the code
  // list gives a null number, which does not match "= 0".
  ib1->SetSQL(Lines({"select first 1 a.jedin from e_ulovky a", "left join c_druhy_ryb b on a.c_druhy_ryb = b.jedin",
                     "where a.rok=:ROK and b.cislo = 0"}));
  ib1->ParamByName(QStringLiteral("ROK")).SetValue(year_);
  ib1->Open();
  // The warning does not stop the export.
  if (!ib1->IsEmpty())
    MessageDlg(QStringLiteral("POZOR: V číselníku druhov rýb nie sú zadané všetky čísla rýb definované Radou JUX.\r\n"
                              "Pre správnosť exportu je nevyhnutné ich doplniť."),
               TMsgDlgType::Warning, mbOK);
}

void TExportSumarizacieUlovkov::OpenSummary() {
  ib1->Close();
  // Grouping also by the ground and species keys keeps grounds or species with equal names in
  // separate rows. The left joins keep catches whose ground, species or organisation is absent,
  // with their columns null.
  ib1->SetSQL(Lines({"select b.nazov as nrevir, b.cislo as revir, b.typ_vody as druh_rev,",
                     "c.cislo as cislo_ryby, c.nazov as nryba,", "d.cislo as org_revir, d.nazov as norg_revir,",
                     "sum(a.pocet) as ks,", "%1 as kg, sum(a.spolu) as sk", "from e_ulovky a",
                     "left join c_reviry_jux b on b.jedin=a.c_reviry_jux",
                     "left join c_druhy_ryb c on c.jedin=a.c_druhy_ryb", "left join c_zo d on d.jedin=b.c_zo",
                     "where a.rok = :ROK", "group by b.nazov, b.cislo, b.typ_vody, c.cislo, c.nazov, a.c_reviry_jux,",
                     "a.c_druhy_ryb, d.cislo,d.nazov"})
                  .arg(QuantitySumSql(QStringLiteral("a.vaha"))));
  ib1->ParamByName(QStringLiteral("ROK")).SetValue(year_);
  ib1->Open();
}

bool TExportSumarizacieUlovkov::ZvolSubor() {
  // orgNumber_ is 0 when no organisation row was found, which gives "000" in the proposed name.
  const QString chosen = AskFileName(owner_, ProposedFileName(year_, orgNumber_));
  if (chosen.isEmpty()) {
    result_ = {TExportOutcome::Cancelled, {}};
    return false;
  }
  fileName_ = chosen;
  return true;
}

void TExportSumarizacieUlovkov::DefineFields() {
  auto text = [](const char* name, int size) { return TFieldDef{QLatin1String(name), TFieldType::String, size}; };
  auto type = [](const char* name, TFieldType dataType) { return TFieldDef{QLatin1String(name), dataType}; };
  // The order of these definitions is the column order of the file, and each text field takes the
  // width given here.
  dbf->FieldDefs = {type("ORG_CLEN", TFieldType::SmallInt),
                    text("NORG_CLENA", 25),
                    type("OBV_CLENA", TFieldType::SmallInt),
                    text("MENO_CLENA", 20),
                    type("NAR_CLENA", TFieldType::Date),
                    type("DRUH_REV", TFieldType::SmallInt),
                    text("REVIR", 10),
                    text("NREVIR", 40),
                    type("ORG_REVIR", TFieldType::SmallInt),
                    text("NORG_REVIR", 25),
                    type("CLEN_NECL", TFieldType::SmallInt),
                    type("RYBA", TFieldType::SmallInt),
                    text("NRYBA", 20),
                    type("KS", TFieldType::Float),
                    type("KG", TFieldType::Float),
                    type("SK", TFieldType::Float)};
}

void TExportSumarizacieUlovkov::AppendSummaryRows() {
  // Values go straight into the record by field number, without a value object each.
  auto field = [this](const char* name) { return dbf->FieldByName(QLatin1String(name)).Index(); };
  // Field indices are looked up once, before the loop, rather than for every row.
  const int orgClen = field("ORG_CLEN"), norgClena = field("NORG_CLENA"), druhRev = field("DRUH_REV"),
            ryba = field("RYBA"), orgRevir = field("ORG_REVIR"), revir = field("REVIR"), nrevir = field("NREVIR"),
            nryba = field("NRYBA"), norgRevir = field("NORG_REVIR"), ks = field("KS"), kg = field("KG"),
            sk = field("SK");
  auto column = [this](const char* name) -> TField& { return ib1->FieldByName(QLatin1String(name)); };
  // ib1 is still open from OpenSummary. Each summary row becomes one appended record carrying the
  // same organisation number and name.
  for (ib1->First(); !ib1->Eof(); ib1->Next()) {
    dbf->Append();
    dbf->SetFieldNumber(orgClen, orgNumber_);
    dbf->SetFieldText(norgClena, orgName_);
    dbf->SetFieldNumber(druhRev, column("DRUH_REV").AsInteger());
    dbf->SetFieldNumber(ryba, column("CISLO_RYBY").AsInteger());
    dbf->SetFieldNumber(orgRevir, column("ORG_REVIR").AsInteger());
    dbf->SetFieldText(revir, column("REVIR").AsString().left(10));
    dbf->SetFieldText(nrevir, column("NREVIR").AsString().left(40));
    dbf->SetFieldText(nryba, column("NRYBA").AsString().left(40));
    dbf->SetFieldText(norgRevir, column("NORG_REVIR").AsString().left(25));
    dbf->SetFieldNumber(ks, column("KS").AsFloat());
    dbf->SetFieldNumber(kg, column("KG").AsFloat());
    dbf->SetFieldNumber(sk, column("SK").AsFloat());
    try {
      dbf->Post();
    } catch (const Exception& e) {
      // Cancel drops the unposted record before the error is raised. The new message names the
      // ground and the fish, so the failing row can be found.
      dbf->Cancel();
      throw EDataSetError(QStringLiteral("Riadok revíru „%1“ a ryby „%2“ nemožno zapísať: %3")
                              .arg(column("NREVIR").AsString(), column("NRYBA").AsString(), e.Message()));
    }
  }
}

bool TExportSumarizacieUlovkov::ZapisSubor() {
  const QString target = QFileInfo(fileName_).absoluteFilePath();
  // The table is made in memory and written as the export's file, which
  // takes the target's name only once it is whole on the disk.
  QBuffer table;
  // The guard detaches the local buffer from the table on every exit, so the table never keeps a
  // pointer to it after this method returns.
  const auto detach = qScopeGuard([this] { dbf->SetMemoryStream(nullptr); });
  try {
    DefineFields();
    dbf->Storage = TXbStorage::stoMemory;
    dbf->SetMemoryStream(&table);
    dbf->CreateTable();
    dbf->Close();
    // The created table is closed and reopened, writable and exclusive, before any records are
    // appended.
    dbf->ReadOnly = false;
    dbf->Exclusive = true;
    dbf->Open();
    AppendSummaryRows();
    dbf->Close(); // writes the header's date and the end-of-file byte
    TExportFiles files;
    // Write and Keep run only after the table is closed, so a failure before them sends nothing
    // toward the target.
    files.Write(target, table.data());
    files.Keep();
  } catch (const Exception& e) {
    try {
      // Closing is tried so the table does not stay open over a buffer that is about to go out of
      // scope.
      dbf->Close();
    } catch (const Exception&) {
      // The file is given up anyway; the first error is the one to report.
    }
    // The reason names the absolute target path and the original message.
    result_ = {TExportOutcome::Failed, QStringLiteral("Súbor %1 nebol zapísaný.\n%2").arg(target, e.Message())};
    return false;
  }
  return true;
}

void RegisterCatchSummaryExporter() {
  Exporters::Register(kCatchSummaryExporter, [](QWidget* owner) {
    // Each run uses a new exporter on the stack, so its transaction and query last only for that
    // run.
    TExportSumarizacieUlovkov exporter(owner);
    return exporter.Exportuj();
  });
}
