#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBEdit.h"
#include "db/UnitOfWork.h"
#include "registers/members/fCClenovPridaj.h"
#include "registers/members/fSImport.h"
#include "tests/dbase/DbfBytes.h"
#include "tests/registers/common/TwoWorkstations.h"
#include "tests/support/HelperProcess.h"
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QProgressBar>
#include <iostream>
#include <string>

namespace {

// What the helper imports, and where.
constexpr char kDatabase[] = "VIMEK_IMPORT_DATABASE";
constexpr char kUser[] = "VIMEK_IMPORT_USER";
constexpr char kPassword[] = "VIMEK_IMPORT_PASSWORD";
constexpr char kFile[] = "VIMEK_IMPORT_FILE";
// The members the helper inserts before it waits to be killed, of the file's 200.
constexpr int kInsertedBeforeTheKill = 100;

// A member file of the first program: `count` members, named alone.
QString WriteMemberFile(const QString& folder, int count) {
  DbfBytes::Table t;
  t.fields = {{"MENO", 'C', 40},     {"ULICA", 'C', 30},   {"MESTO", 'C', 30},    {"PSC", 'C', 8},
              {"DAT_NAR", 'D', 8},   {"CLCIS", 'C', 10},   {"CLEN_OD_R", 'N', 4}, {"BRIGPOV", 'L', 1},
              {"PROFESIA", 'C', 30}, {"TELEFON", 'C', 30}, {"POZNAMKA", 'C', 60}, {"STRYL", 'C', 30},
              {"OBVOD", 'N', 2}};
  for (int i = 1; i <= count; ++i)
    t.records << DbfBytes::Record(t, {"Importovany Clen" + QByteArray::number(i)});
  const QString path = folder + QStringLiteral("/Clezk425.dbf");
  EXPECT_TRUE(DbfBytes::WriteFile(path, DbfBytes::Build(t)));
  return path;
}

// The other program: imports the file with the emptying box ticked and, once
// it has inserted kInsertedBeforeTheKill members in its open transaction,
// says so and waits inside the import for the kill that ends it.
TEST(ImportKilledHelper, DISABLED_ImportsUntilKilled) {
  TIBDatabase database;
  database.SetDatabaseName(qEnvironmentVariable(kDatabase));
  database.SetUserName(qEnvironmentVariable(kUser));
  database.SetPassword(qEnvironmentVariable(kPassword));
  database.Open();
  TScriptedMessageDialogs dialogs;
  TfrmSImport form(nullptr, &database);
  form.SetSoftwareIndex(0);
  form.eDBFile->setText(qEnvironmentVariable(kFile));
  form.eVymazatClenov->SetCheckedValue(1);
  // The import lets pending events run every 20 members, with their count shown.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (form.pbProgress->value() < kInsertedBeforeTheKill) return;
    watch.stop();
    std::cout << "importing:" << form.pbProgress->value() << std::endl;
    std::string never;
    std::getline(std::cin, never);
  });
  watch.start(0);
  form.btnZapisClick();
  std::cout << "finished: " << dialogs.Requests().size() << std::endl;
}

class ImportKilledTest : public TwoWorkstationsTest {
protected:
  QStringList Register() const {
    return Rows(QStringLiteral("select jedin, meno, priezvisko from c_clenov order by jedin"));
  }
  qint64 Generator() const {
    return Row(QStringLiteral("select gen_id(c_clenov_id, 0) from rdb$database")).value(0).toLongLong();
  }
};

// An import that empties the register, ended by a kill in the middle (as a
// crash or a power cut ends it): its transaction goes with it, the register
// comes back whole and the key generator stands at or above its highest key,
// so a member added through the card afterwards is stored, on the embedded
// file and on the server. On the server another workstation adds a member
// while the import runs, and keeps it.
TEST_P(ImportKilledTest, TheRegisterComesBackAndANewMemberIsStored) {
  // Keys 1 to 300: an import that set the generator to 0 and was killed after
  // about 100 inserts left it below most of them.
  ExecCommitted(*db, QStringLiteral("execute block as declare i int = 1; begin while (i <= 300) do begin "
                                    "insert into c_clenov (jedin, meno, priezvisko, brigada_vyzadovat) "
                                    "values (gen_id(c_clenov_id, 1), 'Ján', 'Člen ' || :i, 1); i = i + 1; end end"));
  QStringList expected = Register();
  ASSERT_EQ(expected.size(), 300);
  QTemporaryDir folder;
  const QString file = WriteMemberFile(folder.path(), 200);
  if (!onServer_) {
    // The embedded file is open in one program at a time.
    SetMainDatabase(nullptr);
    db->Close();
  }

  THelperProcess helper;
  ASSERT_TRUE(helper.Start(QStringLiteral("ImportKilledHelper.DISABLED_ImportsUntilKilled"),
                           {{QLatin1String(kDatabase), name_},
                            {QLatin1String(kUser), user_},
                            {QLatin1String(kPassword), password_},
                            {QLatin1String(kFile), file}}));
  const QString importing = helper.WaitForLine(QStringLiteral("importing:"));
  ASSERT_FALSE(importing.isEmpty()) << helper.readAllStandardOutput().toStdString()
                                    << helper.readAllStandardError().toStdString();
  if (onServer_) {
    // As the program adds a member: a transaction that does not wait for a
    // key another holds, so a key the import took is refused at once.
    const std::unique_ptr<TIBDatabase> other = Other();
    EXPECT_NO_THROW(RunInOwnTransaction(
        *other, TIBTransactionKind::ReadCommitted,
        [](TIBQuery& q) {
          q.SetSQL(QStringLiteral("insert into c_clenov (jedin, meno, priezvisko, brigada_vyzadovat) "
                                  "values (gen_id(c_clenov_id, 1), 'Eva', 'Súbežná', 1)"));
          q.ExecSQL();
        },
        nullptr));
    other->Close();
  }
  helper.kill();
  ASSERT_TRUE(helper.waitForFinished(kEventBoundMs));
  if (!onServer_) {
    db = fresh->Connect();
    SetMainDatabase(db.get());
  } else {
    const QVariantList added = Row(QStringLiteral("select jedin, meno, priezvisko from c_clenov "
                                                  "where priezvisko = 'Súbežná'"));
    if (added.size() == 3)
      expected << QStringLiteral("%1/Eva/Súbežná").arg(added[0].toString());
    else
      ADD_FAILURE() << "the other workstation's member is not kept";
  }

  EXPECT_EQ(Register(), expected);
  const qint64 highest = Row(QStringLiteral("select max(jedin) from c_clenov")).value(0).toLongLong();
  EXPECT_GE(Generator(), highest);

  TfrmCClenovPridaj card;
  card.dlg.Rok = ProgramSettings.Rok;
  card.dlg.ClearForPass();
  card.Jedin = 0;
  card.SetTag(1);
  script.Then([](TForm& f) {
    auto& c = static_cast<TfrmCClenovPridaj&>(f);
    c.eDBMeno->setEditText(QStringLiteral("Ľudovít"));
    c.eDBPriezvisko->setFocus();
    TypeText(c.eDBPriezvisko, QStringLiteral("Nováčik"));
    c.eDBMesto->setEditText(QStringLiteral("Šaľa"));
    Press(f, Qt::Key_F12);
  });
  EXPECT_EQ(card.ShowModal(), mrOk);
  EXPECT_EQ(Messages(), QStringList());
  EXPECT_GT(card.Jedin, highest);
  EXPECT_EQ(Row(QStringLiteral("select meno, priezvisko from c_clenov where jedin = %1").arg(card.Jedin)),
            QVariantList({QStringLiteral("Ľudovít"), QStringLiteral("Nováčik")}));
}

VIMEK_ON_BOTH_TARGETS(ImportKilledTest);

} // namespace
