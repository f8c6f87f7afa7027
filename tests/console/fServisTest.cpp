#include "console/fServis.h"
#include "console/ConsoleForms.h"
#include "controls/IBCheckBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBMemo.h"
#include "controls/QPLBtn.h"
#include "db/IBDatabaseInfo.h"
#include "forms/AppContext.h"
#include "forms/FormRegistry.h"
#include "tests/console/ServisOwnDatabase.h"
#include "tests/console/ServisTestSupport.h"
#include "tests/controls/FieldNames.h"
#include "tests/support/EventBound.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestServer.h"
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

namespace {

const QString doneMessage = QStringLiteral("OK, funkcia úspešne vykonaná.");
constexpr int kPageSize = 8192;

QStringList Lines(const TIBMemo* memo) { return memo->toPlainText().split(QLatin1Char('\n')); }

class ServisTest : public TServisTargetTest {
protected:
  qint64 Generator(const QString& name) {
    return Scalar(QStringLiteral("select gen_id(%1, 0) from rdb$database").arg(name)).toLongLong();
  }
  // Members with the keys 1 to `last`, and two selection-set rows.
  void AddMembersAndSelections(int last) {
    for (int key = 1; key < last; key += 7)
      Exec(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko) values (:k, 'Ján', 'Kováč')"),
           {{QStringLiteral("k"), key}});
    Exec(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko) values (:k, 'Eva', 'Nová')"),
         {{QStringLiteral("k"), last}});
    Exec(QStringLiteral("insert into temp_spracuj (jedin, cislo) values (1, 10)"));
    Exec(QStringLiteral("insert into temp_spracuj (jedin, cislo) values (2, 20)"));
    Exec(QStringLiteral("set generator temp_spracuj_id to 2"));
  }
  // The selectivity of every user index, by name.
  QMap<QString, double> UserIndexStatistics() {
    QMap<QString, double> statistics;
    for (const QVariantList& row : Rows(QStringLiteral("select trim(rdb$index_name), rdb$statistics from rdb$indices "
                                                       "where coalesce(rdb$system_flag, 0) = 0")))
      statistics.insert(row[0].toString(), row[1].toDouble());
    return statistics;
  }
  void CheckAll(TfrmServis& form) {
    for (TIBCheckBox* box : {form.e1, form.e2, form.e3, form.e4})
      box->setChecked(true);
  }
};

TEST_P(ServisTest, TheFourTasksResetGeneratorsRecomputeIndexesCountRowsAndPurge) {
  AddMembersAndSelections(57);
  Exec(QStringLiteral("set generator c_clenov_id to 3"));
  Exec(QStringLiteral("set generator c_ceniny_id to 99")); // its table is empty
  const QMap<QString, double> before = UserIndexStatistics();
  TfrmServis& form = Form();
  // Nothing checked: nothing logged.
  form.btnGoClick();
  EXPECT_TRUE(form.lb1->toPlainText().isEmpty());
  EXPECT_TRUE(form.btnGo->isEnabled());

  CheckAll(form);
  form.btnGoClick();
  EXPECT_TRUE(form.btnGo->isEnabled());
  EXPECT_EQ(Generator(QStringLiteral("C_CLENOV_ID")), 57);
  EXPECT_EQ(Generator(QStringLiteral("C_CENINY_ID")), 0);
  EXPECT_EQ(Generator(QStringLiteral("TEMP_SPRACUJ_ID")), 0); // purged after it was set to its table's highest key
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from temp_spracuj")).toInt(), 0);
  // Every user index of a table with rows has a new selectivity.
  const QMap<QString, double> after = UserIndexStatistics();
  for (const QString& index :
       {QStringLiteral("PK_C_CLENOV"), QStringLiteral("IDX_C_CLENOV_PRIEZVISKO"), QStringLiteral("PK_TEMP_SPRACUJ")}) {
    EXPECT_NE(after.value(index), before.value(index)) << index.toStdString();
    EXPECT_GT(after.value(index), 0) << index.toStdString();
  }
  // One over the number of distinct keys: 9 members, two surnames, two selection rows.
  EXPECT_FLOAT_EQ(after.value(QStringLiteral("PK_C_CLENOV")), 1.0f / 9);
  EXPECT_FLOAT_EQ(after.value(QStringLiteral("IDX_C_CLENOV_PRIEZVISKO")), 1.0f / 2);
  EXPECT_FLOAT_EQ(after.value(QStringLiteral("PK_TEMP_SPRACUJ")), 1.0f / 2);

  const QStringList log = Lines(form.lb1);
  EXPECT_EQ(log.first(), QStringLiteral("Kontrola generátorov..."));
  EXPECT_TRUE(log.contains(QStringLiteral("Aktualizujem hodnotu generátora C_CLENOV_ID.")));
  EXPECT_TRUE(log.contains(QStringLiteral("Kontrola generátorov úspešne dokončená")));
  EXPECT_TRUE(log.contains(QStringLiteral("Nastavujem selectivitu indexu PK_C_CLENOV")));
  EXPECT_TRUE(log.contains(QStringLiteral("Nastavujem selectivitu indexu RDB$INDEX_0"))); // system indexes too
  EXPECT_TRUE(log.contains(QStringLiteral("Tabuľka \"C_CLENOV\" obsahuje 9 záznamov.")));
  EXPECT_TRUE(log.contains(QStringLiteral("Tabuľka \"C_CENINY\" obsahuje 0 záznamov.")));
  EXPECT_EQ(log.last(), QStringLiteral("Vymazanie dočasných tabuliek úspešne dokončené."));
  // Each task after the first starts after an empty line.
  for (const QString& title :
       {QStringLiteral("Prepočítanie indexu selektivity..."), QStringLiteral("Vypísanie počtu záznamov v tabuľkách..."),
        QStringLiteral("Vymazanie dočasných tabuliek...")}) {
    const int at = int(log.indexOf(title));
    ASSERT_GT(at, 0) << title.toStdString();
    EXPECT_EQ(log[at - 1], QString());
  }
  EXPECT_TRUE(Messages().isEmpty());

  // A second run appends after an empty line.
  const int lines = int(log.size());
  form.e1->setChecked(false);
  form.e2->setChecked(false);
  form.e4->setChecked(false);
  form.btnGoClick();
  const QStringList again = Lines(form.lb1);
  EXPECT_EQ(again.mid(0, lines), log);
  EXPECT_EQ(again.value(lines), QString());
  EXPECT_EQ(again.value(lines + 1), QStringLiteral("Vypísanie počtu záznamov v tabuľkách..."));
  EXPECT_TRUE(form.lb1->isReadOnly());
  form.pc1->setCurrentIndex(0);
  SaveScreenshot(&form, QStringLiteral("servis-cinnosti"));
}

TEST_P(ServisTest, WithASecondAttachmentTheExclusiveTasksAreSkippedWithTheirWarnings) {
  AddMembersAndSelections(57);
  Exec(QStringLiteral("set generator c_clenov_id to 3"));
  std::unique_ptr<TIBDatabase> other = std::make_unique<TIBDatabase>();
  other->SetDatabaseName(db->DatabaseName());
  other->SetUserName(db->UserName());
  other->SetPassword(db->Password());
  other->Open();
  TfrmServis& form = Form();
  CheckAll(form);
  form.btnGoClick();
  const QStringList messages = Messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Kontrolu hodnôt generátorov je možné vykonávať len exkluzívnom")));
  EXPECT_TRUE(
      messages[1].startsWith(QStringLiteral("Vymazanie dočasných tabuliek je možné vykonávať len exkluzívnom")));
  EXPECT_EQ(dialogs->Requests()[0].Type, TMsgDlgType::Warning);
  EXPECT_EQ(Generator(QStringLiteral("C_CLENOV_ID")), 3);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from temp_spracuj")).toInt(), 2);
  const QStringList log = Lines(form.lb1);
  EXPECT_EQ(log.first(), QStringLiteral("Prepočítanie indexu selektivity..."));
  EXPECT_EQ(log.last(), QStringLiteral("Vypísanie počtu záznamov v tabuľkách úspešne dokončené."));
  EXPECT_FALSE(log.contains(QStringLiteral("Kontrola generátorov...")));
  other->Close();
}

// A generator check the server refuses (a generator that names no table, a
// table whose keys are no numbers) ends the run with a Slovak message naming
// what failed, the server's text below; the tasks after it do not run.
TEST_P(ServisTest, ARefusedGeneratorCheckEndsTheRunWithTheServersReason) {
  const struct {
    const char* what;
    QStringList setup, cleanup;
    QString generator;
    QStringList says;
  } cases[] = {
      {"a generator without its table",
       {QStringLiteral("create generator ZZ_BEZ_TABULKY_ID")},
       {QStringLiteral("drop generator ZZ_BEZ_TABULKY_ID")},
       QStringLiteral("ZZ_BEZ_TABULKY_ID"),
       {QStringLiteral("Neplatný príkaz SQL."), QStringLiteral("ZZ_BEZ_TABULKY")}},
      {"keys that are no numbers",
       {QStringLiteral("create table ZZ_TEXT (JEDIN varchar(10))"), QStringLiteral("insert into ZZ_TEXT values ('A1')"),
        QStringLiteral("create generator ZZ_TEXT_ID")},
       {QStringLiteral("drop generator ZZ_TEXT_ID"), QStringLiteral("drop table ZZ_TEXT")},
       QStringLiteral("ZZ_TEXT_ID"),
       {QStringLiteral("Databáza odmietla vykonať požadovanú činnosť"), QStringLiteral("conversion error")}},
  };
  Exec(QStringLiteral("insert into temp_spracuj (jedin, cislo) values (1, 10)"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    for (const QString& sql : c.setup)
      Exec(sql);
    // The shared server database is left as it was found.
    const auto cleanup = qScopeGuard([&] {
      form_.reset();
      for (const QString& sql : c.cleanup)
        Exec(sql);
    });
    {
      TfrmServis& form = Form();
      CheckAll(form);
      EXPECT_NO_THROW(form.btnGoClick());
      EXPECT_TRUE(form.btnGo->isEnabled());
      EXPECT_TRUE(form.btnStatistika->isEnabled());
      ASSERT_EQ(Messages().size(), 1);
      for (const QString& said : c.says)
        EXPECT_TRUE(Messages()[0].contains(said)) << said.toStdString() << " in " << Messages()[0].toStdString();
      const QStringList log = Lines(form.lb1);
      EXPECT_EQ(log.last(), QStringLiteral("Aktualizujem hodnotu generátora %1.").arg(c.generator));
      EXPECT_FALSE(log.contains(QStringLiteral("Kontrola generátorov úspešne dokončená")));
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from temp_spracuj")).toInt(), 1);
  }
}

// While a run is on, the actions that share the form's query and
// transaction wait, and the form cannot be closed; Esc closes it otherwise.
TEST_P(ServisTest, DuringARunOtherActionsAndClosingWaitEscClosesOtherwise) {
  TfrmServis& form = Form();
  form.e3->setChecked(true);
  bool duringRun = false, othersDisabled = false, stillOpen = false;
  WhenModal<TfrmServis>([&](TfrmServis* shown) {
    // Once the run has logged its first line, as the log repaints.
    QMetaObject::Connection firstLine;
    firstLine = QObject::connect(shown->lb1, &QPlainTextEdit::textChanged, shown, [&] {
      QObject::disconnect(firstLine);
      QMetaObject::invokeMethod(
          shown,
          [&] {
            duringRun = !shown->btnGo->isEnabled();
            othersDisabled = !shown->btnStatistika->isEnabled() && !shown->btnValidate->isEnabled() &&
                             !shown->btnWriteMode->isEnabled() && !shown->QPLBtn2->isEnabled() &&
                             !shown->ts2->isEnabled();
            QTest::keyClick(shown->lb1, Qt::Key_Escape);
          },
          Qt::QueuedConnection);
    });
    shown->btnGoClick();
    stillOpen = shown->isVisible();
    EXPECT_TRUE(shown->btnStatistika->isEnabled());
    EXPECT_TRUE(shown->btnValidate->isEnabled());
    QTest::keyClick(shown->e4, Qt::Key_Escape);
  });
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_TRUE(duringRun);
  EXPECT_TRUE(othersDisabled);
  EXPECT_TRUE(stillOpen);
}

TEST_P(ServisTest, TheInformationPageAppendsABlockOnEveryVisitAndThePageIsRestored) {
  {
    TfrmServis& form = Form();
    EXPECT_EQ(form.pc1->currentIndex(), 0);
    form.pc1->setCurrentIndex(3);
    form.pc1->setCurrentIndex(0);
    form.pc1->setCurrentIndex(3);
    const QStringList lines = Lines(form.e41);
    const int separator = int(lines.indexOf(QString(69, QLatin1Char('-'))));
    ASSERT_GT(separator, 0);
    EXPECT_EQ(lines.count(QString(69, QLatin1Char('-'))), 1);
    EXPECT_EQ(lines.mid(separator + 1).size(), separator); // two blocks of the same length
    const TIBDatabaseInfo info(*db);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Výpis stavových informácií z \\d{1,2}\\.\\d{1,2}\\.\\d{4} o "
                                                  "\\d{1,2}:\\d\\d:\\d\\d$"))
                    .match(lines[0])
                    .hasMatch())
        << lines[0].toStdString();
    const QStringList expected[] = {
        {QStringLiteral("   Názov databázového súboru: ") + info.DbFileName()},
        {QStringLiteral("   Dialect databázy: 3")},
        {QStringLiteral("   Page Size: %1").arg(kPageSize)},
        {QStringLiteral("   Veľkosť databázy: %1 bytes").arg(qint64(kPageSize) * info.Allocation())},
        {QStringLiteral("   Verzia ODS: 12.0")},
        {QStringLiteral("   ReadOnly: False")},
        {QStringLiteral("   Počet pripojených užívateľov: 1")},
        {QStringLiteral("   1. pripojený užívateľ: ") + db->UserName().toUpper()},
    };
    for (const QStringList& line : expected)
      EXPECT_TRUE(lines.mid(0, separator).contains(line[0])) << line[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("   Server využíva ")));
    EXPECT_EQ(lines[separator - 1].left(48), QStringLiteral("   Number of reads from the memory buffer cache:"));
    SaveScreenshot(&form, QStringLiteral("servis-informacie"));
  }
  // Reopened on the page it had, with one block.
  TfrmServis& reopened = Form();
  EXPECT_EQ(reopened.pc1->currentIndex(), 3);
  EXPECT_FALSE(reopened.e41->toPlainText().isEmpty());
  EXPECT_FALSE(reopened.e41->toPlainText().contains(QString(69, QLatin1Char('-'))));
  reopened.pc1->setCurrentIndex(1);
  EXPECT_EQ(Form().pc1->currentIndex(), 1);
}

TEST_P(ServisTest, WriteModeSweepIntervalAndPageBuffersAreSetThroughTheServer) {
  TfrmServis& form = Form();
  form.pc1->setCurrentIndex(4);
  const TIBDatabaseInfo info(*db);
  EXPECT_EQ(form.rbWriteSync->isChecked(), info.ForcedWrites());
  EXPECT_EQ(int(form.eSweepInterval->Value()), info.SweepInterval());
  EXPECT_EQ(int(form.eBuffers->Value()), info.NumBuffers());

  for (const bool synchronous : {!info.ForcedWrites(), info.ForcedWrites()}) {
    (synchronous ? form.rbWriteSync : form.rbWriteAsync)->setChecked(true);
    form.btnWriteModeClick();
    EXPECT_EQ(TIBDatabaseInfo(*db).ForcedWrites(), synchronous);
  }
  form.eSweepInterval->SetValue(12345);
  form.btnSweepIntervalClick();
  EXPECT_EQ(TIBDatabaseInfo(*db).SweepInterval(), 12345);
  form.eBuffers->SetValue(3000);
  form.QPLBtn2Click();
  EXPECT_EQ(Messages(), QStringList(4, doneMessage));
  EXPECT_TRUE(form.isEnabled());
  // The page buffers apply from the database's next opening.
  db->Close();
  db->Open();
  EXPECT_EQ(TIBDatabaseInfo(*db).NumBuffers(), 3000);
  form.pc1->setCurrentIndex(0);
  form.pc1->setCurrentIndex(4);
  EXPECT_EQ(int(form.eBuffers->Value()), 3000);
  EXPECT_EQ(int(form.eSweepInterval->Value()), 12345);
}

// The sweep interval and the page buffers keep whole numbers: a typed
// separator is refused where it is typed, the message naming the field.
TEST_P(ServisTest, ItsWholeNumberFieldsRefuseASeparatorNamingThemselves) {
  TfrmServis& form = Form();
  form.pc1->setCurrentIndex(4);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&form] { return form.isActiveWindow(); }, kEventBoundMs));
  EXPECT_EQ(ExpectEveryWholeNumberRefusesASeparator(form, QStringLiteral("TfrmServis")), 2);
  EXPECT_EQ(form.eSweepInterval->FieldCaption(), QStringLiteral("Interval"));
  EXPECT_EQ(form.eBuffers->FieldCaption(), QStringLiteral("Počet stránok"));
}

TEST_P(ServisTest, StatisticsLandInTheirPage) {
  TfrmServis& form = Form();
  form.e31->setPlainText(QStringLiteral("staré"));
  form.btnStatistikaClick();
  const QString statistics = form.e31->toPlainText();
  EXPECT_FALSE(statistics.contains(QStringLiteral("staré")));
  EXPECT_TRUE(statistics.contains(QStringLiteral("Database header page information")))
      << statistics.left(400).toStdString();
  EXPECT_TRUE(statistics.contains(QStringLiteral("C_CLENOV (")));
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(form.btnStatistika->isEnabled());
}

// Nothing ticked is refused before the server is asked; a service the server
// refuses (here a login with a wrong password) is a Slovak message and a line
// of the log, the form usable again, never the unhandled-error dialog.
TEST_P(ServisTest, RefusalsAndServiceErrorsAreSlovakMessages) {
  TfrmServis& form = Form();
  form.btnValidateClick();
  EXPECT_EQ(Messages(), QStringList{TfrmServis::NothingTickedMessage});
  EXPECT_TRUE(db->Connected());
  EXPECT_TRUE(form.btnValidate->isEnabled());
  if (GetParam() != TServisTarget::Server) return; // the embedded engine checks no password
  const QString password = db->Password();
  db->SetPassword(QStringLiteral("zle-heslo"));
  const auto restore = qScopeGuard([&] { db->SetPassword(password); });
  struct Action {
    const char* name;
    std::function<void()> run;
    const char* told; // what failed, in Slovak, before the server's text
  };
  const Action actions[] = {
      {"statistics", [&] { form.btnStatistikaClick(); }, "Štatistiku databázy sa nepodarilo zistiť."},
      {"sweep interval", [&] { form.btnSweepIntervalClick(); }, "Nastavenie databázy sa nepodarilo zmeniť."},
  };
  for (const Action& action : actions) {
    SCOPED_TRACE(action.name);
    const qsizetype shown = Messages().size();
    const QString logLine = QStringLiteral("Služba databázového servera skončila s chybou");
    const qsizetype logged = form.lb1->toPlainText().count(logLine);
    action.run();
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_TRUE(Messages().last().startsWith(QString::fromUtf8(action.told))) << Messages().last().toStdString();
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("Server odmietol prihlásenie")));
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("Text chyby od servera:\n")));
    EXPECT_EQ(form.lb1->toPlainText().count(logLine), logged + 1) << form.lb1->toPlainText().toStdString();
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(db->Connected());
  }
}

TEST_P(ServisTest, ValidationOfACleanDatabaseSucceedsAndWaitsForOtherUsers) {
  TfrmServis& form = Form();
  form.e55->setChecked(true);
  auto other = std::make_unique<TIBDatabase>();
  other->SetDatabaseName(db->DatabaseName());
  other->SetUserName(db->UserName());
  other->SetPassword(db->Password());
  other->Open();
  form.btnValidateClick();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("pripojení ďalší užívatelia (1)"))) << Messages()[0].toStdString();
  EXPECT_TRUE(db->Connected());
  other->Close();

  form.btnValidateClick();
  EXPECT_EQ(Messages().value(1), doneMessage);
  EXPECT_TRUE(db->Connected());
  EXPECT_TRUE(form.isEnabled());
  EXPECT_TRUE(form.btnValidate->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(, ServisTest, ::testing::Values(TServisTarget::Embedded, TServisTarget::Server),
                         ServisTargetName);

// A login that is no administrator of the database sees only its own user's
// attachments, here not the administrator's attached beside it: the tasks
// that need the database alone tell it who must run them, and change nothing.
class ServisWorkerTest : public AdminTest {};

TEST_F(ServisWorkerTest, ALoginThatCannotSeeTheOthersIsToldAnAdministratorMustRunTheTasksForTheDatabaseAlone) {
  Exec(QStringLiteral("insert into temp_spracuj (jedin, cislo) values (1, 10)"));
  Exec(QStringLiteral("set generator temp_spracuj_id to 41"));
  GrantEveryObject(*db, QStringLiteral("PRACOVNIK"));
  TIBDatabase worker;
  worker.SetDatabaseName(db->DatabaseName());
  worker.SetUserName(QStringLiteral("PRACOVNIK"));
  worker.Open();
  TfrmServis form(nullptr, &worker);
  for (TIBCheckBox* box : {form.e1, form.e4})
    box->setChecked(true);
  form.btnGoClick();
  form.e55->setChecked(true);
  form.btnValidateClick();
  const QString told = QStringLiteral("Prihlasovacie meno PRACOVNIK nevidí pripojenia ostatných užívateľov, preto "
                                      "nemožno overiť, že s databázou nikto iný nepracuje. Túto činnosť musí vykonať "
                                      "správca databázy (SYSDBA alebo vlastník databázy).");
  EXPECT_EQ(Messages(), QStringList({told, told, told}));
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) || ' ' || gen_id(temp_spracuj_id, 0) from temp_spracuj")),
            QStringLiteral("1 41"));
  EXPECT_TRUE(worker.Connected());
}

// A data page of a table with rows, overwritten in its record index, is
// reported by the validation, never called a success.
class ServisDamageTest : public AdminTest {};

// The file offset of the first data page of the relation.
qint64 DataPageOf(const QByteArray& file, int relation) {
  for (qint64 offset = 0; offset + kPageSize <= file.size(); offset += kPageSize) {
    const uchar* page = reinterpret_cast<const uchar*>(file.constData() + offset);
    const int type = page[0];
    const int owner = page[20] | (page[21] << 8); // after the page header and the sequence
    if (type == 5 && owner == relation) return offset;
  }
  return -1;
}

TEST_F(ServisDamageTest, ValidationReportsADamagedDataPage) {
  for (int key = 1; key <= 40; ++key)
    Exec(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko) values (:k, 'Ján', 'Kováč')"),
         {{QStringLiteral("k"), key}});
  const int relation =
      Scalar(QStringLiteral("select rdb$relation_id from rdb$relations where rdb$relation_name = 'C_CLENOV'")).toInt();
  const QString path = db->DatabaseName();
  db->Close();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray content = file.readAll();
  const qint64 page = DataPageOf(content, relation);
  ASSERT_GE(page, 0);
  // The record index of the first records: offsets and lengths beyond the page.
  file.seek(page + 24);
  file.write(QByteArray(32, char(0xF7)));
  file.close();
  db->Open();

  TfrmServis form(nullptr, db.get());
  form.e55->setChecked(true);
  form.btnValidateClick();
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_NE(Messages()[0], doneMessage);
  EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Údržba databázy zistila chyby:")))
      << Messages()[0].toStdString();
  EXPECT_EQ(dialogs->Requests()[0].Type, TMsgDlgType::Error);
  // The server's summary always comes; its detail lines, read while the
  // service runs, may end before the last of them under load.
  EXPECT_TRUE(Messages()[0].contains(QStringLiteral("validation errors"))) << Messages()[0].toStdString();
  EXPECT_TRUE(db->Connected());
  // The server cannot mend a page whose record index is gone: the next run reports it again.
  form.btnValidateClick();
  ASSERT_EQ(Messages().size(), 2);
  EXPECT_TRUE(Messages()[1].startsWith(QStringLiteral("Údržba databázy zistila chyby:")))
      << Messages()[1].toStdString();
}

// The maintenance run on a server database of its own whose trigger logs
// every change of the structure, as an administrator may add for an audit:
// the generator check, the row counts and the purge set generators and
// delete rows by statements the server takes as DML, and nothing is logged
// (the server runs such triggers at every change of the structure, and one
// it cannot run takes it down). Only the recompute of the indexes'
// selectivity, which the user ticks for it, changes the structure.
class ServisTasksOwnDatabaseTest : public TServisOwnDatabaseTest {
protected:
  // The trigger is there before the program connects: a connection reads
  // the database's triggers on changes of the structure when it attaches.
  void MakeDatabase() override {
    MakeAdminDatabase(database_);
    ASSERT_EQ(Isql(QStringLiteral(
                  "create table structure_log (event_type varchar(60))^\n"
                  "create trigger structure_audit before any ddl statement as begin insert into structure_log "
                  "values (rdb$get_context('DDL_TRIGGER', 'EVENT_TYPE')); end^\n"
                  "insert into c_clenov (jedin, meno, priezvisko) values (5, 'Ján', 'Kováč')^\n"
                  "insert into temp_spracuj (jedin, cislo) values (1, 10)^")),
              QString());
  }
};

TEST_F(ServisTasksOwnDatabaseTest, OnlyTheIndexRecomputeChangesTheStructure) {
  const auto logged = [this] { return Scalar(QStringLiteral("select count(*) from structure_log")).toInt(); };
  TfrmServis& form = Form();
  // The tasks' page: the console's connection goes, so the tasks that need
  // the database alone run.
  form.pc1->setCurrentIndex(0);
  for (TIBCheckBox* box : {form.e1, form.e3, form.e4})
    box->setChecked(true);
  form.btnGoClick();
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("select gen_id(c_clenov_id, 0) from rdb$database")).toInt(), 5);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from temp_spracuj")).toInt(), 0);
  EXPECT_TRUE(Lines(form.lb1).contains(QStringLiteral("Vymazanie dočasných tabuliek úspešne dokončené.")))
      << form.lb1->toPlainText().toStdString();
  EXPECT_EQ(logged(), 0);
  for (TIBCheckBox* box : {form.e1, form.e3, form.e4})
    box->setChecked(false);
  form.e2->setChecked(true);
  form.btnGoClick();
  EXPECT_GT(logged(), 0);
}

TEST(ConsoleFormsTest, TheMainWindowsServiceButtonOpensTheServiceForm) {
  RegisterConsoleForms();
  EXPECT_TRUE(FormRegistry::IsRegistered("TfrmServis"));
  FormRegistry::Unregister("TfrmServis");
}

TEST(ServiceServerTest, TheServiceGoesToTheHostAndPortOfTheConnection) {
  struct Case {
    bool local;
    const char* connection;
    const char* server;
  };
  const Case cases[] = {
      {true, "/data/Vimek.fdb", ""}, // the embedded engine, whatever the choice
      {false, "/data/Vimek.fdb", ""},
      {false, "127.0.0.1/3057:/data/Vimek.fdb", "127.0.0.1/3057"},
      {true, "127.0.0.1/3057:/data/Vimek.fdb", "localhost/3057"}, // this computer, the same port
      {false, "server:/data/Vimek.fdb", "server"},
      {false, "[::1]/3057:/data/Vimek.fdb", "[::1]/3057"},
      {false, "inet://server:3057//data/Vimek.fdb", "inet://server:3057"},
      {true, "inet6://[fe80::1]:3057//data/Vimek.fdb", "inet6://localhost:3057"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TfrmServis::ServiceServer(c.local, QLatin1String(c.connection)), QLatin1String(c.server))
        << c.connection << " " << c.local;
}

} // namespace
