// A member edited on a server that stops answering as the user saves (its
// process stopped, as a hung server computer or a cut network): the wait is
// shown naming the server, Storno leaves the card as it was with what was
// typed and says what became of the save, and the save is done once the
// server answers again, whether the user waited or saved anew.
#include "controls/IBEdit.h"
#include "db/IBServices.h"
#include "db/ServerCalls.h"
#include "forms/ServerWait.h"
#include "registers/members/fCClenovPridaj.h"
#include "schema/BaseScript.h"
#include "tests/registers/members/MembersTestSupport.h"
#include "tests/support/EventBound.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/TestServer.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>
#include <QtWidgets/QMessageBox>
#include <algorithm>

namespace {

// One server and one database of the schema for the suite: each test
// edits a member of its own there.
class ServerStoppedSaveTest : public MembersTest {
protected:
  static void TearDownTestSuite() { shared.reset(); }
  void SetUp() override {
    MembersTest::SetUp();
    if (HasFatalFailure()) return;
    VIMEK_REQUIRE_SERVER(run); // where server tests run, the server package is there
    if (!shared) MakeTheSuitesDatabase();
    ASSERT_TRUE(shared && shared->Answers());
    SetMainDatabase(nullptr);
    db->Close();
    db = std::make_unique<TIBDatabase>();
    Login(*db);
    db->Open();
    SetMainDatabase(db.get());
    // The program's own message boxes, the wait's among them.
    dialogs.reset();
    ShowServerWaitsAsMessages();
  }
  void TearDown() override {
    SetServerWaitShown({});
    if (shared) shared->Resume();
    MembersTest::TearDown();
  }
  static void MakeTheSuitesDatabase() {
    shared = std::make_unique<TPrivateServer>();
    ASSERT_TRUE(shared->Start()) << shared->Error().toStdString();
    TIBDatabase made;
    Login(made);
    made.CreateDatabase();
    // No synchronous writes, as in the embedded templates: each of the
    // schema's commits would wait for the disk.
    TIBServices services;
    services.SetServerOf(made.DatabaseName());
    services.SetPassword(shared->Password());
    services.SetWriteMode(shared->Folder() + QStringLiteral("/clenovia.fdb"), false);
    RunBaseScript(made);
    UpgradeToSupportedVersion(made);
    made.Close();
  }
  static void Login(TIBDatabase& database) {
    database.SetDatabaseName(shared->DatabaseNamed(QStringLiteral("clenovia.fdb")));
    database.SetUserName(QStringLiteral("SYSDBA"));
    database.SetPassword(shared->Password());
  }
  // Waits until the server has dropped the connection the program ended (it
  // does once it goes on): until then its transaction holds the row.
  void WaitUntilTheEndedConnectionIsGone() const {
    TIBDatabase watch;
    Login(watch);
    watch.Open();
    const QString count = QStringLiteral("select count(*) from mon$attachments where mon$system_flag = 0 and "
                                         "mon$attachment_id <> current_connection");
    const QDeadlineTimer bound(kEventBoundMs);
    int attached = 0;
    while ((attached = SelectRows(watch, count).value(0).value(0).toInt()) > 0 && !bound.hasExpired())
      QThread::msleep(20);
    EXPECT_EQ(attached, 0);
    watch.Close();
  }
  // Shows the card of the member `clen` for editing and plays `action` on it.
  int Edit(TfrmCClenovPridaj& card, int clen, std::function<void(TfrmCClenovPridaj&)> action) {
    card.dlg.Rok = ProgramSettings.Rok;
    card.dlg.ClearForPass();
    card.Jedin = clen;
    card.SetTag(2);
    script.Then([action](TForm& f) { action(static_cast<TfrmCClenovPridaj&>(f)); });
    return card.ShowModal();
  }
  // Presses Storno at every wait the save shows, by what it says (a wait
  // shows again at its next stage, or closes by itself before the user
  // comes to it), until the message that tells what became of the save:
  // the waits' words in `waits`, the message's in `told`.
  static void StopEveryWait(QStringList& waits, QString& told) {
    WhenModal<QMessageBox>([&waits, &told](QMessageBox* box) {
      const QString text = box->text();
      const bool wait = std::any_of(std::begin(kWaitWords), std::end(kWaitWords),
                                    [&text](const char* words) { return text.contains(QString::fromUtf8(words)); });
      if (wait) {
        waits << text;
        StopEveryWait(waits, told);
      } else {
        told = text;
      }
      QTest::keyClick(box, Qt::Key_Escape);
    });
  }
  // What a wait says at each of its stages: for the server's answer, while
  // the server is asked to stop, while the program ends the connection.
  static constexpr const char* kWaitWords[] = {"program čaká na jeho odpoveď", "Činnosť sa zastavuje",
                                               "Program ukončuje spojenie"};
  static void Retype(TfrmCClenovPridaj& card) {
    TypeInto(card.eDBPriezvisko, QStringLiteral("Adamová"));
    TypeInto(card.eDBUlica, QStringLiteral("Hlavná 5"));
  }
  QVariantList Stored(int clen) const {
    return SelectRows(*db, QStringLiteral("select priezvisko, ulica from c_clenov where jedin = :J"),
                      {{QStringLiteral("J"), clen}})
        .value(0);
  }

  static inline std::unique_ptr<TPrivateServer> shared;
  TPrivateServer& server() const { return *shared; }
};

// The user stops the save: Storno, and Storno again as the server answers
// not even the stop. The card stays with what was typed and says the save
// was not done; OK once the server answers again saves it.
TEST_F(ServerStoppedSaveTest, StornoKeepsTheCardAndItsTextAndTheNextOKSaves) {
  const int clen = AddPerson({QStringLiteral("Adam"), QStringLiteral("Ján"), QStringLiteral("Nitra"), QDate()});
  TfrmCClenovPridaj card;
  QStringList waits;
  QString told, surname, street;
  bool open = false;
  const int result = Edit(card, clen, [&](TfrmCClenovPridaj& f) {
    Retype(f);
    ASSERT_TRUE(server().Pause());
    StopEveryWait(waits, told);
    Press(f, Qt::Key_F12);
    open = f.isVisible();
    surname = f.eDBPriezvisko->text();
    street = f.eDBUlica->text();
    server().Resume();
    WaitUntilTheEndedConnectionIsGone();
    Press(f, Qt::Key_F12);
  });
  // The wait for the answer first, the user's Storno there: then only the
  // stop's and the end's.
  ASSERT_FALSE(waits.isEmpty());
  EXPECT_TRUE(waits.first().startsWith(QStringLiteral("Databázový server %1 neodpovedá").arg(server().Server())))
      << waits.first().toStdString();
  for (const QString& wait : waits.mid(1))
    EXPECT_FALSE(wait.contains(QString::fromUtf8(kWaitWords[0]))) << wait.toStdString();
  EXPECT_TRUE(told.startsWith(QStringLiteral("Databázový server neodpovedal ani na zastavenie činnosti")))
      << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Údaje zadané v okne zostali."))) << told.toStdString();
  EXPECT_TRUE(open);
  EXPECT_EQ(surname, QStringLiteral("Adamová"));
  EXPECT_EQ(street, QStringLiteral("Hlavná 5"));
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Stored(clen), (QVariantList{QStringLiteral("Adamová"), QStringLiteral("Hlavná 5")}));
}

// The user waits: the message closes by itself once the server goes on,
// and the save is done.
TEST_F(ServerStoppedSaveTest, AUserWhoWaitsHasTheCardSavedOnceTheServerAnswers) {
  const int clen = AddPerson({QStringLiteral("Adam"), QStringLiteral("Ján"), QStringLiteral("Nitra"), QDate()});
  TfrmCClenovPridaj card;
  QString waitWords;
  const int result = Edit(card, clen, [&](TfrmCClenovPridaj& f) {
    Retype(f);
    ASSERT_TRUE(server().Pause());
    WhenModal<QMessageBox>([&](QMessageBox* wait) {
      waitWords = wait->text();
      server().Resume();
    });
    Press(f, Qt::Key_F12);
  });
  EXPECT_TRUE(waitWords.contains(QStringLiteral("Databázový server %1 neodpovedá").arg(server().Server())))
      << waitWords.toStdString();
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Stored(clen), (QVariantList{QStringLiteral("Adamová"), QStringLiteral("Hlavná 5")}));
}

} // namespace
