/*
 * Checks that each file writer of the program refuses properly when it cannot write, and that each
 * can replace its file in a folder whose file system refuses file modes. The outer tests start
 * this test binary again as a helper process running one of the DISABLED_ tests: under `unshare`
 * on its own tmpfs, or with the shim's environment. The helper then prints lines ("earlier:",
 * "full:", "read-only:", "version", "hidden:", "writers:") that the outer test reads and checks.
 * EveryWriter's callables capture a TVersionedReport, a TCatchSummary and a parent QObject by
 * reference, so all three must outlive the writer list. Refusals compares the folder's listing
 * before and after each failed write.
 */
#include "console/editor/text/CodeEditStringList.h"
#include "controls/SylkWriter.h"
#include "crash/fExceptionDialog.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "platform/base/DesktopEntry.h"
#include "platform/base/DurableFile.h"
#include "platform/base/Registry.h"
#include "registers/common/Exporters.h"
#include "registers/permits/uPUlovkySumarizaciaExport.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpExportFilter.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpEngineUi.h"
#include "reports/export/ReportExportFilters.h"
#include "reports/export/rpExportUtils.h"
#include "reports/export/rpHTMExport.h"
#include "reports/export/rpHTMLTableExport.h"
#include "reports/export/rpSpooler.h"
#include "reports/export/vzHTMLExport.h"
#include "reports/objects/RegisterReportObjects.h"
#include "schema/UpgradePackage.h"
#include "tests/support/FileSystemShim.h"
#include "tests/support/FolderListing.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/HelperProcess.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlTestRoutines.h"
#include "util/IniFiles.h"
#include "util/RtStrUtils.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/mount.h>

// Every writer of a file the user or the program keeps, on a full disk and
// in a read-only folder: the earlier file stays byte for byte, nothing is
// left beside it, the failure names the file, and none answers success.

namespace {

#define FW(text) QStringLiteral(text)

// Name of the environment variable through which an outer test hands the helper process the folder
// it should write in.
const char* const kDiskFolder = "VIMEK_WRITERS_DISK";

// What became of one write: whether it answered success, and what it said.
struct TWritten {
  bool Succeeded = false;
  // Empty for writers that only answer a bool; for the others it is the text the failure gave.
  QString Message;
};

// A writer of one file: writes the file's version `version` into `path`.
struct TWriter {
  QString Name;
  QString File; // in the disk's folder
  // The version goes into the written content, so a later write differs from the file it replaces.
  std::function<TWritten(const QString& path, int version)> Write;
  bool Says = true; // it tells why it failed (the store and the desktop entry only answer false)
};

// A writer that reports failure by throwing counts as succeeded only if the call returns. Only
// Exception is caught; anything else propagates and ends the helper process.
template <class Call> TWritten Raising(Call call) {
  try {
    call();
    return {true, {}};
  } catch (const Exception& error) {
    return {false, error.Message()};
  }
}

// Writes zeros to a new file until the disk refuses.
bool FillDisk(const QString& path) {
  QFile filler(path);
  // Unbuffered, so each 64 KiB write reaches the file system at once and the first short write
  // marks the full disk.
  if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
  const QByteArray block(64 * 1024, '\0');
  while (filler.write(block) == block.size()) {
  }
  // False when not even one block fit, so a disk that is already full fails the caller's ASSERT.
  return filler.size() > 0;
}

// A report with two prepared pages and a template page whose texts carry the version.
class TVersionedReport {
public:
  // Hooks in the engine's globals: ErrorBox collects texts into `messages`, so print and export
  // failures can be returned as a writer's message. TextWidth counts 10 per character, so layout
  // needs no fonts. rpOpenDocument only answers true.
  TVersionedReport() {
    rpEngineStart();
    rpInstallEngineUi();
    rpPrinter().SetPrinterIndex(rpPrinter().VirtualPrinterIndex); // prints are PDF files
    RegisterReportObjects();
    rpGlobals().ErrorBox = [this](const QString& text, const QString&) { messages.append(text); };
    // A version written over the one before: the user agrees to replace its
    // further pages and pictures.
    rpGlobals().MessageBox = [](const QString&, const QString&, int) { return 6; };
    rpGlobals().TextWidth = [](const QFont&, const QString& text) { return int(text.size()) * 10; };
    rpOpenDocument = [](const QString&) { return true; };
    report = std::make_unique<TrpReport>();
    report->ShowProgress = false;
  }
  // The report is released before rpEngineEnd, while the engine it was built on still runs.
  ~TVersionedReport() {
    report.reset();
    rpEngineEnd();
  }

  // Rebuilds the same shared report for each call. It clears the prepared pages and adds two, each
  // holding one memo with the version and page number. For example, Version(2) holds "Zoznam
  // členov, verzia 2, strana 1" and "…strana 2". Each page's objects are stored, then its live
  // PageObject is dropped, so only the stored form remains.
  TrpReport& Version(int version) {
    report->Info.Comment = FW("Verzia %1").arg(version);
    report->Dictionary.Variables.SetVariable(FW("Verzia"), QString::number(version));
    report->EMFPages.Clear();
    for (int page = 1; page <= 2; ++page) {
      TrpPage paper(nullptr, 9, 0, 0, 65535, 0);
      report->EMFPages.Add(paper);
      auto content = std::make_unique<TrpPage>(nullptr, 9, 0, 0, 65535, 0);
      auto memo = std::make_unique<TrpMemoView>();
      memo->Memo = rpSplitLines(FW("Zoznam členov, verzia %1, strana %2").arg(version).arg(page));
      memo->SetBounds(36, 36, 400, 24);
      content->Add(std::move(memo));
      report->EMFPages.GetPage(page - 1).PageObject = std::move(content);
      report->EMFPages.StorePageObjects(page - 1);
      report->EMFPages.GetPage(page - 1).PageObject.reset();
    }
    return *report;
  }

  std::unique_ptr<TrpReport> report;
  // ErrorBox texts; writers that read them clear the list first and join it with '|'.
  QStringList messages;
};

// The catch lines of a year in a fresh database of the program's schema.
class TCatchSummary {
public:
  // fresh_ is declared before db_, so the database exists before Connect. One club, one area for
  // 2024, one species and one catch line are inserted, each committed, and ProgramSettings is set
  // to that year and club's jedin, so the export has a line to write.
  TCatchSummary() : fresh_(&CreateUpgradedDatabase), db_(fresh_.Connect()) {
    SetMainDatabase(db_.get());
    for (const char* sql : {
             "insert into c_zo (jedin, cislo, nazov) values (1, 425, 'MO Ružomberok')",
             "insert into c_reviry_jux (jedin, rok, cislo, nazov, typ_vody, c_zo) values (10, 2024, '3-4560', 'Váh', "
             "1, 1)",
             "insert into c_druhy_ryb (jedin, nazov, cislo) values (20, 'Kapor', 1)",
             "insert into e_ulovky (jedin, rok, c_reviry_jux, c_druhy_ryb, pocet, vaha, spolu) "
             "values (100, 2024, 10, 20, 2, 3.5, 21)",
         }) {
      TTestStatement statement(db_.get(), QString::fromUtf8(sql), {});
      statement.Query().ExecSQL();
      statement.Commit();
    }
    ProgramSettings.Rok = 2024;
    ProgramSettings.ZO_JEDIN = 1;
  }
  // Puts back the dialog callback saved in asked_; the main database is unset before its
  // connection closes.
  ~TCatchSummary() {
    TExportSumarizacieUlovkov::AskFileName = asked_; // the program's dialog again, for the tests after
    SetMainDatabase(nullptr);
    db_->Close();
  }

  // Replaces the file dialog with one answering `path`, so the exporter writes there without
  // asking. Any outcome other than Written counts as failure, with Reason as the message.
  TWritten Write(const QString& path) {
    TExportSumarizacieUlovkov::AskFileName = [path](QWidget*, const QString&) { return path; };
    TExportSumarizacieUlovkov exporter(nullptr, db_.get());
    const TExportResult result = exporter.Exportuj();
    return {result.Outcome == TExportOutcome::Written, result.Reason};
  }

private:
  FreshDatabase fresh_;
  std::unique_ptr<TIBDatabase> db_;
  // Initialised when the object is built, before Write first replaces the callback.
  const std::function<QString(QWidget*, const QString&)> asked_ = TExportSumarizacieUlovkov::AskFileName;
};

// Fifteen fixed writers, then one per export filter that AddReportExportFilters puts under
// `filters`. The store, the desktop entry and the print to a file have Says false, because they
// only return a bool.
std::vector<TWriter> EveryWriter(TVersionedReport& reports, TCatchSummary& catches, QObject& filters) {
  std::vector<TWriter> writers{
      {FW("šablóna"), FW("sablona.rpf"),
       [&](const QString& path, int v) { return Raising([&] { reports.Version(v).SaveToFile(path); }); }},
      {FW("šablóna v XML"), FW("sablona.rp3"),
       [&](const QString& path, int v) { return Raising([&] { reports.Version(v).SaveAsXmlFile(path); }); }},
      {FW("vzor šablóny"), FW("vzor.rpt"),
       [&](const QString& path, int v) {
         return Raising([&] { reports.Version(v).WriteTemplateFile(path, {FW("Vzor %1").arg(v)}, QImage()); });
       }},
      {FW("pripravená zostava"), FW("zostava.rpp"),
       [&](const QString& path, int v) { return Raising([&] { reports.Version(v).SavePreparedFile(path); }); }},
      {FW("dátový slovník"), FW("slovnik.rpd"),
       [&](const QString& path, int v) { return Raising([&] { reports.Version(v).Dictionary.SaveToFile(path); }); }},
      {FW("úložisko programu"), FW("Vimek/CurrentUser.json"),
       [](const QString& path, int v) {
         TRegistry store(path);
         return TWritten{store.WriteValue(FW("Software\\Vimek"), FW("Verzia"), TRegValue::FromDword(quint32(v)), true),
                         {}};
       },
       false},
      {FW("zoznam reťazcov"), FW("zoznam.txt"),
       [](const QString& path, int v) { return Raising([&] { SaveTextToFile(path, FW("Verzia %1\r\n").arg(v)); }); }},
      {FW("súbor editora konzoly"), FW("prikazy.sql"),
       [](const QString& path, int v) {
         return Raising([&] {
           TCodeEditStringList lines;
           lines.SetText(FW("select %1 from rdb$database;\nselect 1 from rdb$database;").arg(v));
           lines.SaveToFile(path);
         });
       }},
      {FW("zoznam členov SYLK"), FW("clenovia.xls"),
       [](const QString& path, int v) {
         return Raising([&] {
           // Text written in the Cp1250 encoding; Close ends the file, and a failure there throws
           // into Raising.
           TSylkWriter sylk(path, TSylkWriter::TTextEncoding::Cp1250);
           sylk.WriteText(1, 1, {}, FW("Verzia %1").arg(v));
           sylk.Close();
         });
       }},
      {FW("spúšťač na ploche"), FW("vimek.desktop"),
       [](const QString& path, int v) {
         return TWritten{DesktopEntry::Write(path, {FW("Vimek %1").arg(v), FW("/opt/vimek/Vimek"), {}, {}, {}, {}}),
                         {}};
       },
       false},
      {FW("nastavenia"), FW("Vimek.ini"),
       [](const QString& path, int v) {
         return Raising([&] { IniFileWriteString(path, FW("Settings"), FW("Verzia"), QString::number(v)); });
       }},
      {FW("tlač do súboru"), FW("tlac.prn"),
       [](const QString& path, int v) {
         TrpFileSpooler spooler(path);
         // The && chain stops at the first step that answers false, so `printed` is true only if
         // every spooler step succeeded.
         const bool printed = spooler.OpenPrinter({}) && spooler.StartDocument(FW("zostava"), FW("RAW")) &&
                              spooler.StartPage() && spooler.Write(QByteArray("verzia ") + QByteArray::number(v)) &&
                              spooler.EndPage() && spooler.EndDocument();
         return TWritten{printed, {}};
       },
       false},
      {FW("tlač do PDF"), FW("tlac.pdf"),
       [&](const QString& path, int v) {
         TrpReport& report = reports.Version(v);
         report.PrintFileName = path;
         // Cleared so the returned message holds only this print's errors.
         reports.messages.clear();
         const bool printed = report.PrintPages(QString(), 1, true, 0);
         return TWritten{printed, reports.messages.join(QLatin1Char('|'))};
       }},
      {FW("súhrn úlovkov"), FW("UL04425.dbf"), [&](const QString& path, int) { return catches.Write(path); }},
      {FW("chybový záznam"), FW("Vimek_Err.log"),
       [](const QString& path, int v) {
         TSimpleExceptionLog log(path);
         log.WriteLogBanner(0);
         // Longer than what a block a full disk gave the log before still holds.
         log.WriteLogText(QStringList(100, FW("Chyba číslo %1 v zozname členov.").arg(v)).join(QLatin1Char('\n')), 2);
         // CloseLog's answer is whether the text was added; Failure gives the reason when it was
         // not.
         const bool added = log.CloseLog();
         return TWritten{added, log.Failure()};
       }},
  };
  AddReportExportFilters(filters);
  // These options make the HTML exporters write pictures and further pages beside the main file,
  // so those side files are exercised too.
  for (auto* html : filters.findChildren<TVezoHTMLExport*>())
    html->ImageDir = FW("obrazky");
  for (auto* table : filters.findChildren<TrpHTMLTableExport*>())
    table->Navigator = table->Multipage = true;
  for (auto* htm : filters.findChildren<TrpHTMExport*>())
    htm->ExportPictures = true;
  int number = 0;
  // The global registry may hold filters created elsewhere; only those parented by `filters` are
  // used, with their dialogs off.
  for (const TrpExportFilterInfo& entry : rpGlobals().ExportFilters.Entries()) {
    auto* filter = qobject_cast<TrpExportFilter*>(entry.Filter);
    if (!filter || filter->parent() != &filters) continue;
    filter->ShowDialog = false;
    // The extension is the mask's last dot section; e.g. the third filter kept, with mask "*.htm",
    // writes "export3.htm".
    writers.push_back({FW("export %1").arg(QLatin1String(filter->metaObject()->className())),
                       FW("export%1.%2").arg(++number).arg(entry.Mask.section(QLatin1Char('.'), -1)),
                       [&reports, filter](const QString& path, int v) {
                         reports.messages.clear();
                         const bool written = reports.Version(v).ExportToFile(filter, path);
                         return TWritten{written, reports.messages.join(QLatin1Char('|'))};
                       }});
  }
  return writers;
}

// Each writer once more, on the disk as it now is: what of it went wrong.
QStringList Refusals(const std::vector<TWriter>& writers, const QString& folder, int version) {
  // `before` is taken once, so every writer is compared with the same listing; an entry left by
  // one writer shows again under each later writer.
  QStringList wrong;
  const QStringList before = FolderListing(folder);
  for (const TWriter& writer : writers) {
    const QString path = QDir(folder).filePath(writer.File);
    const TWritten written = writer.Write(path, version);
    if (written.Succeeded) wrong << writer.Name + FW(": answered success");
    // The file, or one the writer writes with it and named after it (the
    // HTML table's page in "<name>.files", which the full disk refuses
    // first; a further page "<name>0002.htm", written whole while the
    // first page's bytes still gather for the drive).
    const QString named = QDir(folder).filePath(QFileInfo(path).completeBaseName());
    // For ".../export3.htm", `named` is ".../export3" and the pattern accepts
    // ".../export3.files/…" or ".../export30002.…" in the message.
    const QRegularExpression withIt(QRegularExpression::escape(named) + FW("(\\.files/|\\d{4}\\.)"));
    if (writer.Says && !written.Message.contains(path) && !written.Message.contains(withIt))
      wrong << writer.Name + FW(": the message does not name the file: ") + written.Message;
    // A path containing "/." points into a hidden entry, which the user cannot see beside the
    // file.
    if (written.Message.contains(FW("/.")))
      wrong << writer.Name + FW(": the message names a hidden file: ") + written.Message;
    // Lists entries added with "+" and removed with "-" since `before`.
    if (const QStringList after = FolderListing(folder); after != before) {
      QStringList changed;
      for (const QString& entry : after)
        if (!before.contains(entry)) changed << FW("+") + entry;
      for (const QString& entry : before)
        if (!after.contains(entry)) changed << FW("-") + entry;
      wrong << writer.Name + FW(": the folder changed: ") + changed.join(FW(", "));
    }
  }
  return wrong;
}

// On a small disk of its own, in a mount namespace: every writer writes
// its file whole, then, with the disk full and then read-only, once more.
TEST(FileWritersHelper, DISABLED_WriteOnASmallDisk) {
  const QString folder = qEnvironmentVariable(kDiskFolder);
  const QByteArray path = QFile::encodeName(folder);
  // A 16 MiB tmpfs over the folder; mounting needs the mount namespace and mapped root that the
  // outer test's `unshare` gives.
  ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", 0, "size=16m"), 0) << std::strerror(errno);
  // The store's file lies in a "Vimek" subfolder, which must exist before the first write.
  ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(FW("Vimek"))));
  TVersionedReport reports;
  TCatchSummary catches;
  QObject filters;
  const std::vector<TWriter> writers = EveryWriter(reports, catches, filters);
  for (const TWriter& writer : writers) {
    // Version 1 is written while the disk has room; each is printed so the outer test can check
    // that all were written.
    const TWritten written = writer.Write(QDir(folder).filePath(writer.File), 1);
    std::printf("earlier: %s: %s\n", writer.Name.toUtf8().constData(),
                written.Succeeded ? "written" : written.Message.toUtf8().constData());
  }
  const QString filler = QDir(folder).filePath(FW("zaplnenie"));
  ASSERT_TRUE(FillDisk(filler));
  // "full:" with nothing after means no writer went wrong.
  std::printf("full: %s\n", Refusals(writers, folder, 2).join(FW(" | ")).toUtf8().constData());
  // The filler goes before the read-only phase, so the refusals there come from the read-only
  // mount and not from a full disk.
  ASSERT_TRUE(QFile::remove(filler));
  // Remounting read-only keeps the files written as version 1 in place.
  ASSERT_EQ(::mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=16m"), 0) << std::strerror(errno);
  std::printf("read-only: %s\n", Refusals(writers, folder, 3).join(FW(" | ")).toUtf8().constData());
  std::printf("writers: %d\n", int(writers.size()));
  std::fflush(stdout);
}

// On a stick whose file system refuses a file's mode (FAT through FUSE;
// the helper's preloaded shim makes it so below its folder): every writer
// writes its file, then replaces it, and leaves nothing hidden beside it.
TEST(FileWritersHelper, DISABLED_WriteOnAStickWithoutModes) {
  const QString folder = qEnvironmentVariable(kDiskFolder);
  ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(FW("Vimek"))));
  TVersionedReport reports;
  TCatchSummary catches;
  QObject filters;
  const std::vector<TWriter> writers = EveryWriter(reports, catches, filters);
  // Version 2 replaces each version-1 file, which is where a writer that replaces through a new
  // file meets the refused mode.
  for (const int version : {1, 2})
    for (const TWriter& writer : writers) {
      const TWritten written = writer.Write(QDir(folder).filePath(writer.File), version);
      std::printf("version %d: %s: %s\n", version, writer.Name.toUtf8().constData(),
                  written.Succeeded ? "written" : written.Message.toUtf8().constData());
    }
  QStringList hidden = FolderListing(folder);
  // Keeps only hidden entries; an empty list prints "hidden:" alone.
  hidden.removeIf(
      [](const QString& entry) { return !entry.contains(FW("/.")) && !entry.startsWith(QLatin1Char('.')); });
  std::printf("hidden: %s\n", hidden.join(FW(" | ")).toUtf8().constData());
  std::printf("writers: %d\n", int(writers.size()));
  std::fflush(stdout);
}

TEST(FileWritersTest, EveryWriterWritesOnAStickThatRefusesModes) {
  // The shim refuses modes with one errno, then the other, each in a fresh folder and helper.
  for (const char* refusal : {"EPERM", "ENOSYS"}) {
    SCOPED_TRACE(refusal);
    QTemporaryDir stick;
    THelperProcess helper;
    QMap<QString, QString> environment = FileSystemShimEnvironment(stick.path(), QLatin1String(refusal));
    environment.insert(QLatin1String(kDiskFolder), stick.path());
    ASSERT_TRUE(helper.Start(FW("FileWritersHelper.DISABLED_WriteOnAStickWithoutModes"), environment));
    QStringList versions;
    QString hidden;
    // Reads lines until the "hidden:" line comes or WaitForLine returns an empty string.
    for (QString line; hidden.isEmpty() && !(line = helper.WaitForLine(FW(""))).isEmpty();) {
      if (line.startsWith(FW("version "))) versions << line;
      if (line.startsWith(FW("hidden:"))) hidden = line;
    }
    const QString count = helper.WaitForLine(FW("writers:"));
    helper.waitForFinished(kEventBoundMs);
    ASSERT_FALSE(count.isEmpty()) << QString::fromUtf8(helper.readAllStandardError()).toStdString();
    // "writers: " is 9 characters, so "writers: 31" gives 31, and two versions each mean 62 lines
    // are expected.
    EXPECT_EQ(versions.size(), 2 * count.mid(9).toInt());
    for (const QString& line : versions)
      EXPECT_TRUE(line.endsWith(FW(": written"))) << line.toStdString();
    // Exactly "hidden:" means no hidden entry was left in the folder.
    EXPECT_EQ(hidden, FW("hidden:"));
  }
}

TEST(FileWritersTest, EveryWriterLeavesTheEarlierFileOnAFullDiskAndInAReadOnlyFolder) {
  QTemporaryDir disk;
  THelperProcess helper;
  ASSERT_TRUE(helper.Start(FW("FileWritersHelper.DISABLED_WriteOnASmallDisk"),
                           {{QLatin1String(kDiskFolder), disk.path()}},
                           {FW("unshare"), FW("--mount"), FW("--map-root-user")}));
  QStringList earlier;
  QString full;
  for (QString line; full.isEmpty() && !(line = helper.WaitForLine(FW(""))).isEmpty();) {
    if (line.startsWith(FW("earlier:"))) earlier << line;
    if (line.startsWith(FW("full:"))) full = line;
  }
  const QString readOnly = helper.WaitForLine(FW("read-only:"));
  const QString count = helper.WaitForLine(FW("writers:"));
  helper.waitForFinished(kEventBoundMs);
  const QString output = QString::fromUtf8(helper.readAllStandardOutput() + helper.readAllStandardError());
  ASSERT_FALSE(count.isEmpty()) << output.toStdString();
  // The fixed list has 15 writers, so at least 14 export filters must be registered.
  EXPECT_GE(count.mid(9).toInt(), 29) << "every writer, each export kind among them";
  for (const QString& line : earlier)
    EXPECT_TRUE(line.endsWith(FW(": written"))) << line.toStdString();
  // Nothing after "full:" means no writer answered success, left a change in the folder, or failed
  // to name the file.
  EXPECT_EQ(full, FW("full:"));
  EXPECT_EQ(readOnly, FW("read-only:"));
}

} // namespace
