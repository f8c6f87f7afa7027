// The upgrade form's run on a base database with small packages of its own.
#include "app/fUpdate.h"
#include "controls/QPLBtn.h"
#include "forms/AppContext.h"
#include "tests/schema/SchemaTestSupport.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QListWidget>

namespace {

// Script for version 1 in most tests; the insert below needs this table, so it must run first.
const QString kCreateTable = QStringLiteral("CREATE TABLE T_UPG (A INTEGER NOT NULL, B VARCHAR(20))");
// A body with semicolons and a colon that is no parameter: it must reach the server as one statement.
const QString kProcedure =
    QStringLiteral("CREATE PROCEDURE P_UPG (X INTEGER) RETURNS (Y INTEGER) AS\r\nDECLARE Z INTEGER;\r\nBEGIN\r\n"
                   "  Z = :X + 1;\r\n  Y = Z * 2;\r\n  SUSPEND;\r\nEND");
const QString kInsert = QStringLiteral("INSERT INTO T_UPG (A, B) VALUES (3, 'tri')");
// Expected list lines: kStart opens every run with the attachment check, and kOk follows when the
// check passes. kEnd closes every run, even a refused or failed one. kRefused1 and kRefused2 are
// logged instead of kOk when another attachment is present.
const QString kStart = QStringLiteral("Kontrola počtu pripojených užívateľov");
const QString kOk = QStringLiteral("--- OK");
const QString kEnd = QStringLiteral("Aktualizácia databázy bola ukončená.");
const QString kRefused1 = QStringLiteral("CHYBA - Všetci musia ukončiť sprácu s programom.");
const QString kRefused2 = QStringLiteral("Po ukončení práce, znova zatlačte tlačidlo aktualizácie");

// The list line logged when a version is attempted. A failing version is still logged, as the
// failing-script test shows.
QString Applied(int version) { return QStringLiteral("  --- aktualizácia na verziu %1").arg(version); }

// Copies the form's list widget lines in display order, so a whole run's log can be compared at
// once.
QStringList Lines(const TfrmUpdate& form) {
  QStringList lines;
  for (int i = 0; i < form.lb->count(); ++i)
    lines << form.lb->item(i)->text();
  return lines;
}

} // namespace

class UpgradeFormTest : public BaseDatabaseTest {
protected:
  // Packs the scripts with consecutive numbers starting at firstVersion, and builds the form on
  // the test database with the given supported version.
  std::unique_ptr<TfrmUpdate> Form(const QStringList& scripts, int supported, int firstVersion = 1) {
    return std::make_unique<TfrmUpdate>(db.get(), PackScripts(scripts, firstVersion), supported);
  }
  // Only rows with an updated stamp count as applied; the versions come back in ascending order.
  QList<int> Versions() {
    QList<int> versions;
    for (const QVariantList& row :
         Rows(QStringLiteral("select version from database_updates where updated is not null order by version")))
      versions << row.value(0).toInt();
    return versions;
  }
  // The texts of the dialogs recorded by the scripted message service, in the order they were
  // requested.
  QStringList Messages() const {
    QStringList texts;
    for (const TMessageRequest& request : dialogs->Requests())
      texts << request.Text;
    return texts;
  }
};

TEST_F(UpgradeFormTest, FromVersionZeroAppliesEveryScriptInOrderAndCloses) {
  auto form = Form({kCreateTable, kProcedure, kInsert}, 3);
  EXPECT_TRUE(Messages().isEmpty());
  form->btnGoClick();
  EXPECT_EQ(Versions(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(Lines(*form), (QStringList{kStart, kOk, Applied(1), Applied(2), Applied(3), kEnd}));
  // p_upg(4) gives Z = 5 and Y = 10. This shows that the whole body ran as one statement and that
  // :X was treated as the procedure's parameter.
  EXPECT_EQ(Scalar(QStringLiteral("select y from p_upg(4)")).toInt(), 10);
  EXPECT_EQ(Scalar(QStringLiteral("select b from t_upg where a=3")).toString(), QStringLiteral("tri"));
  // Lets queued events run before the modal result is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_TRUE(form->btnGo->isEnabled());
}

// UpdateDatabase refuses version 2 while version 1 is not applied. Repeating version 1 after it is
// applied still returns true. Once 1 and 2 are done, the button press applies only version 3.
TEST_F(UpgradeFormTest, OneVersionBelowRunsOnlyTheLastScript) {
  auto form = Form({kCreateTable, kProcedure, kInsert}, 3);
  // UpdateDatabase applies only the next version: earlier ones are done, later ones wait.
  EXPECT_FALSE(form->UpdateDatabase(2));
  EXPECT_TRUE(form->UpdateDatabase(1));
  EXPECT_TRUE(form->UpdateDatabase(1));
  EXPECT_TRUE(form->UpdateDatabase(2));
  ASSERT_EQ(Versions(), (QList<int>{1, 2}));
  form->btnGoClick();
  EXPECT_EQ(Lines(*form), (QStringList{kStart, kOk, Applied(3), kEnd}));
  EXPECT_EQ(Versions(), (QList<int>{1, 2, 3}));
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ModalResult(), mrOk);
}

TEST_F(UpgradeFormTest, FailingScriptStopsAtItsVersionAndTheNextPressResumesThere) {
  // Creating the generator beforehand makes version 2's identical statement fail.
  Exec(QStringLiteral("CREATE GENERATOR G_UPG"));
  const QString failing = QStringLiteral("CREATE GENERATOR G_UPG");
  auto form = Form({kCreateTable, failing, kInsert}, 3);
  form->btnGoClick();
  EXPECT_EQ(Versions(), (QList<int>{1}));
  EXPECT_EQ(Lines(*form), (QStringList{kStart, kOk, Applied(1), Applied(2), kEnd}));
  EXPECT_TRUE(Messages().contains(QStringLiteral("Chyba v príkaze:\r\n\r\n") + failing));
  // An empty T_UPG shows that version 3's insert never ran after version 2 failed.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_upg")).toInt(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->ModalResult(), mrNone); // the form stays open

  // Once the clash is removed, the next press starts again at version 2, the first one without a
  // stamp.
  Exec(QStringLiteral("DROP GENERATOR G_UPG"));
  form->btnGoClick();
  EXPECT_EQ(Lines(*form), (QStringList{kStart, kOk, Applied(2), Applied(3), kEnd}));
  EXPECT_EQ(Versions(), (QList<int>{1, 2, 3}));
}

// A script the server refuses stops the run at its version with the
// statement and then the refusal in Slovak, naming what clashed and keeping
// the server's text; nothing of the script stays and the form stays open.
TEST_F(UpgradeFormTest, ARefusedScriptIsToldWithTheServersReason) {
  // Each case lists setup statements, the script that the server refuses, and substrings the
  // second message must contain.
  const struct {
    const char* what;
    QStringList setup;
    QString script;
    QStringList says;
  } cases[] = {
      {"a trigger's exception",
       {QStringLiteral("CREATE TABLE T_REF (A INTEGER)"), QStringLiteral("INSERT INTO T_REF VALUES (1)"),
        QStringLiteral("CREATE EXCEPTION E_UPG 'Zmena odmietnutá'"),
        QStringLiteral("CREATE TRIGGER T_REF_BU FOR T_REF BEFORE UPDATE AS BEGIN EXCEPTION E_UPG; END")},
       QStringLiteral("UPDATE T_REF SET A = 0 WHERE A IS NOT NULL"),
       {QStringLiteral("výnimkou E_UPG"), QStringLiteral("Zmena odmietnutá")}},
      {"a primary key",
       {QStringLiteral("CREATE TABLE T_PK (JEDIN INTEGER NOT NULL, CONSTRAINT PK_T_PK PRIMARY KEY (JEDIN))"),
        QStringLiteral("INSERT INTO T_PK VALUES (1)")},
       QStringLiteral("INSERT INTO T_PK (JEDIN) VALUES (1)"),
       {QStringLiteral("kľúča PK_T_PK"), QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_T_PK\"")}},
      {"a unique index",
       {QStringLiteral("CREATE TABLE T_IX (N INTEGER)"), QStringLiteral("CREATE UNIQUE INDEX IX_T_IX ON T_IX (N)"),
        QStringLiteral("INSERT INTO T_IX VALUES (1)")},
       QStringLiteral("INSERT INTO T_IX VALUES (1)"),
       {QStringLiteral("jedinečného indexu IX_T_IX"), QStringLiteral("attempt to store duplicate value")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The old recorder is destroyed before the new one is made, so each case counts only its own
    // messages.
    dialogs.reset();
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    for (const QString& sql : c.setup)
      Exec(sql);
    auto form = Form({c.script}, 1);
    EXPECT_NO_THROW(form->btnGoClick());
    EXPECT_TRUE(Versions().isEmpty());
    const QStringList messages = Messages();
    // Exactly two messages: the statement itself first, then the explanation of the refusal.
    ASSERT_EQ(messages.size(), 2) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Chyba v príkaze:\r\n\r\n") + c.script);
    for (const QString& said : c.says)
      EXPECT_TRUE(messages[1].contains(said)) << said.toStdString() << " in " << messages[1].toStdString();
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Text chyby od servera:"))) << messages[1].toStdString();
    EXPECT_EQ(Lines(*form), (QStringList{kStart, kOk, Applied(1), kEnd}));
    QCoreApplication::processEvents();
    EXPECT_EQ(form->ModalResult(), mrNone);
  }
  // After all cases the trigger-guarded row still holds 1 and T_IX still has one row, so the
  // refused statements changed nothing.
  EXPECT_EQ(Scalar(QStringLiteral("select a from t_ref")).toInt(), 1);
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_ix")).toInt(), 1);
}

TEST_F(UpgradeFormTest, PackageSizeAgainstTheSupportedVersion) {
  const QString extra = QStringLiteral("INSERT INTO T_UPG (A) VALUES (4)");
  const struct {
    const char* Case;
    QByteArray Package;
    int Supported;
    const char* Message; // empty: no message
    // Whether building the form must request that the program end.
    bool Terminates;
  } cases[] = {
      {"exact", PackScripts({kCreateTable, kInsert}), 2, "", false},
      {"more rows", PackScripts({kCreateTable, kInsert, extra}), 2, "(ResCount=3 ; V3=2)", false},
      {"fewer rows", PackScripts({kCreateTable, kInsert}), 4, "(ResCount=2 ; V3=4)", true},
      {"damaged package", QByteArray("not a zlib stream"), 2, "(ResCount=0 ; V3=2)", true},
  };
  for (const auto& c : cases) {
    dialogs.reset(); // the previous recorder hands the service back first
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    ResetTerminationRequest();
    TfrmUpdate form(db.get(), c.Package, c.Supported);
    const QStringList messages = Messages();
    // A non-empty Message means exactly one dialog is expected. The message's numbers are the
    // count of rows read (ResCount) and the supported version (V3); the damaged package reads 0
    // rows.
    if (*c.Message) {
      EXPECT_EQ(messages.size(), 1) << c.Case;
      EXPECT_EQ(messages.value(0), QStringLiteral("Chyba v \"update resource\"! %1.\r\n\r\nProgram bude ukončený.")
                                       .arg(QLatin1String(c.Message)))
          << c.Case;
    } else {
      EXPECT_TRUE(messages.isEmpty()) << c.Case;
    }
    EXPECT_EQ(TerminationRequested(), c.Terminates) << c.Case;
  }
  // Clears the request left by the last terminating case before the next form is built.
  ResetTerminationRequest();
  // With more rows than the supported version only the supported ones are applied.
  TfrmUpdate form(db.get(), PackScripts({kCreateTable, kInsert, extra}), 2);
  form.btnGoClick();
  EXPECT_EQ(Versions(), (QList<int>{1, 2}));
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from t_upg")).toInt(), 1);
}

TEST_F(UpgradeFormTest, MissingScriptNumberStopsTheRun) {
  // Numbering starts at 2, so a run from version 0 finds no script 1. It applies nothing and shows
  // only "update script not found".
  auto form = Form({kCreateTable, kProcedure, kInsert}, 3, 2); // versions 2, 3, 4
  form->btnGoClick();
  EXPECT_TRUE(Versions().isEmpty());
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("update script not found")});
}

TEST_F(UpgradeFormTest, AnotherAttachmentRefusesTheRun) {
  auto form = Form({kCreateTable, kProcedure, kInsert}, 3);
  // A second attachment is open while the button is pressed, so the run stops at the attachment
  // check before any script.
  auto other = fresh->Connect();
  form->btnGoClick();
  EXPECT_EQ(Lines(*form), (QStringList{kStart, kRefused1, kRefused2, kEnd}));
  EXPECT_TRUE(Versions().isEmpty());
  other->Close();
  // Once the other attachment is closed, the same form applies all three versions.
  form->btnGoClick();
  EXPECT_EQ(Versions(), (QList<int>{1, 2, 3}));
}

// A login that is no administrator of the database sees only its own user's
// attachments: here not the administrator's, which is attached all along. It
// cannot know that it is alone, and is told who must run the upgrade.
TEST_F(UpgradeFormTest, ALoginThatCannotSeeTheOthersIsRefusedTheRun) {
  // PRACOVNIK attaches to the same file while the fixture's db attachment stays open. The refusal
  // names the login and asks for the database administrator.
  TIBDatabase worker;
  worker.SetDatabaseName(fresh->Path());
  worker.SetUserName(QStringLiteral("PRACOVNIK"));
  worker.Open();
  TfrmUpdate form(&worker, PackScripts({kCreateTable, kProcedure, kInsert}, 1), 3);
  form.btnGoClick();
  EXPECT_EQ(Lines(form),
            (QStringList{kStart,
                         QStringLiteral("CHYBA - Prihlasovacie meno PRACOVNIK nevidí pripojenia ostatných "
                                        "užívateľov."),
                         QStringLiteral("Aktualizáciu musí vykonať správca databázy (SYSDBA alebo vlastník databázy)."),
                         kEnd}));
  EXPECT_TRUE(Versions().isEmpty());
}

TEST_F(UpgradeFormTest, AnAttachmentArrivingDuringTheRunStopsItBeforeTheNextScript) {
  auto form = Form({kCreateTable, kProcedure, kInsert}, 3);
  std::unique_ptr<TIBDatabase> other;
  // Opens a second attachment once, when the last list line is the one for version 1. The check
  // before version 2 then sees it, the run stops, and only version 1 is stamped.
  QObject::connect(form->lb->model(), &QAbstractItemModel::rowsInserted, form.get(), [&] {
    if (!other && form->lb->item(form->lb->count() - 1)->text() == Applied(1)) other = fresh->Connect();
  });
  form->btnGoClick();
  EXPECT_EQ(Versions(), (QList<int>{1}));
  EXPECT_EQ(Lines(*form), (QStringList{kStart, kOk, Applied(1), kRefused1, kRefused2, kEnd}));
  // The attachment is closed only if the hook actually opened it.
  if (other) other->Close();
}

TEST_F(UpgradeFormTest, TooManyRecordFormatsRefuseTheScript) {
  // Every ADD and every DROP below gives the table a new record format, so 100 pairs give it at
  // least 200 formats.
  Exec(QStringLiteral("CREATE TABLE T_FMT (A INTEGER)"));
  // Every column change gives the table a new record format.
  for (int i = 0; i < 100; ++i) {
    Exec(QStringLiteral("ALTER TABLE T_FMT ADD B INTEGER"));
    Exec(QStringLiteral("ALTER TABLE T_FMT DROP B"));
  }
  ASSERT_GE(Scalar(QStringLiteral("select max(rdb$format) from rdb$relations")).toInt(), 200);
  auto form = Form({kCreateTable}, 1);
  form->btnGoClick();
  EXPECT_TRUE(Versions().isEmpty());
  // The form refuses with a single message that asks for a backup, a restore from that backup, and
  // then the upgrade; no version is applied.
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Nie je možné aktualizovať databázu. Musíte vykonať:\r\n\r\n1. "
                                                   "Zálohovanie databázy\r\n2. Obnovu databázy zo zálohy\r\n3. "
                                                   "Aktualizáciu databázy")});
}

TEST_F(UpgradeFormTest, ShortPackageClosesTheModalFormAtOnce) {
  // One script with supported version 2 is a short package, so the constructor already requests
  // termination.
  auto form = Form({kCreateTable}, 2);
  ASSERT_TRUE(TerminationRequested());
  bool forced = false;
  // A safety net only, far beyond any machine's delay: the form must close
  // itself at once.
  QTimer::singleShot(120000, form.get(), [&] {
    // Set only if the safety timer fires, which shows that the form did not close on its own.
    forced = true;
    form->SetModalResult(mrAbort);
  });
  // mrCancel, not the timer's mrAbort, shows the form closed itself as soon as it was shown.
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_FALSE(forced);
  // Clears the request so that later tests start without a pending termination.
  ResetTerminationRequest();
}
