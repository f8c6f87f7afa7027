// The members list of 20,000 printed on a server whose storing of the
// selection is slow: the storing is one step, its wait shown past half a
// second with how far it has come and Storno, the window painting meanwhile;
// Storno (Esc) leaves the earlier selection and prints nothing, and a user
// who waits gets the print of every member.
#include "controls/QPLBtn.h"
#include "db/IBServices.h"
#include "db/ServerCalls.h"
#include "forms/ServerWait.h"
#include "registers/common/SelectionSets.h"
#include "registers/members/fCClenov.h"
#include "registers/members/fCClenovTlac.h"
#include "schema/BaseScript.h"
#include "tests/registers/members/MembersTestSupport.h"
#include "tests/support/EventBound.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestServer.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QMessageBox>

namespace {

constexpr int kMembers = 20000;
const QString kListTag = QStringLiteral("DBD05A9C-3FA7-4662");
const QString kStopping = QStringLiteral("Činnosť sa zastavuje");
const QString kStoring = QStringLiteral("Ukladanie výberu záznamov na databázovom serveri");

// Counts the paints of a window.
class TPaintCount : public QObject {
public:
  explicit TPaintCount(QWidget& window) { window.installEventFilter(this); }
  int Paints = 0;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

class ServerPrintSelectionTest : public MembersTest {
protected:
  void SetUp() override {
    MembersTest::SetUp();
    if (HasFatalFailure()) return;
    VIMEK_REQUIRE_SERVER(server);
    SetMainDatabase(nullptr);
    db->Close();
    const QString fileName = QStringLiteral("vimek-print-selection-%1.fdb").arg(QCoreApplication::applicationPid());
    name_ = server->DatabaseNamed(fileName);
    db = std::make_unique<TIBDatabase>();
    db->SetDatabaseName(name_);
    db->SetUserName(server->User);
    db->SetPassword(server->Password);
    db->CreateDatabase();
    onServer_ = true;
    TIBServices services;
    services.SetServerOf(name_);
    services.SetUserName(server->User);
    services.SetPassword(server->Password);
    services.SetWriteMode(server->Folder + QLatin1Char('/') + fileName, false);
    RunBaseScript(*db);
    UpgradeToSupportedVersion(*db);
    SetMainDatabase(db.get());
    Exec(QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                        "insert into c_clenov (jedin,priezvisko,meno,mesto,skolenie_uskutocnene,brigada_vyzadovat) "
                        "values (gen_id(c_clenov_id,1), 'Člen ' || lpad(:i, 5, '0'), 'Ján', 'Nitra', 0, 1); "
                        "i = i + 1; end end")
             .arg(kMembers));
    // A server slow to store each row, as a busy one or a slow link makes the
    // storing: past half a second however fast this machine is.
    Exec(QStringLiteral("create trigger t_test_slow for temp_spracuj after insert as declare i integer = 0; "
                        "begin while (i < 1000) do i = i + 1; end"));
    // The program's own message boxes, the step's wait among them.
    dialogs.reset();
    ShowServerWaitsAsMessages();
  }
  void TearDown() override {
    SetServerWaitShown({});
    SetServerStepShown({});
    MembersTest::TearDown();
    if (onServer_) {
      EXPECT_NO_THROW(TestServer()->DropDatabase(name_));
    }
  }
  int StoredUnderTheTag() {
    return Column(QStringLiteral("select count(*) from temp_spracuj where zaradenie=:T and connection_id=:C"),
                  {{QStringLiteral("T"), kListTag}, {QStringLiteral("C"), db->ConnectionId()}})
        .value(0)
        .toInt();
  }

  QString name_;
  bool onServer_ = false;
};

// What the user saw and did at the wait of the step.
struct TStepSeen {
  QString first, later; // the wait's words as it showed, and once it had moved on
  bool painted = false; // the register's window painted while the wait showed
  QString told;         // the message after Storno
};

TEST_F(ServerPrintSelectionTest, TheMembersListIsStoredAsOneStepShownWithItsProgressAndStorno) {
  TfrmCClenov list(nullptr, ProgramSettings.Rok);
  // Shown, not activated: an activation refreshes the list, which here would
  // meet the print's step.
  list.setAttribute(Qt::WA_ShowWithoutActivating);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list, kEventBoundMs));
  list.list.btnRefreshClick();
  ASSERT_EQ(list.list.ib1->RecordCount(), kMembers);
  const TPaintCount paints(list);
  const struct {
    bool storno;
    int stored; // rows under the list's tag afterwards
    bool printed;
  } cases[] = {{true, 1, false}, {false, kMembers, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storno ? "Storno" : "waits");
    ASSERT_TRUE(TempSpracujAdd(1, kListTag)); // the selection of the time before
    prints.clear();
    TStepSeen seen;
    std::function<void(QMessageBox*)> onBox = [&](QMessageBox* box) {
      const QString text = box->text();
      if (text.startsWith(kStopping)) { // the server is slow to stop too: it closes by itself
        WhenModalWindow(
            [](QWidget* w) {
              auto* next = qobject_cast<QMessageBox*>(w);
              return next && !next->text().startsWith(kStopping);
            },
            [&](QWidget* w) { onBox(qobject_cast<QMessageBox*>(w)); }, std::chrono::milliseconds(kEventBoundMs));
        return;
      }
      if (!text.startsWith(kStoring)) { // what the user is told after Storno
        seen.told = text;
        QTest::keyClick(box, Qt::Key_Escape);
        return;
      }
      seen.first = text;
      const int before = paints.Paints;
      list.update();
      const QDeadlineTimer bound(kEventBoundMs);
      while ((paints.Paints == before || box->text() == seen.first) && box->isVisible() && !bound.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      seen.painted = paints.Paints > before;
      seen.later = box->text();
      if (!c.storno) return; // the wait closes by itself
      WhenModal<QMessageBox>(onBox, std::chrono::milliseconds(kEventBoundMs));
      QTest::keyClick(box, Qt::Key_Escape);
    };
    WhenModal<QMessageBox>(onBox, std::chrono::milliseconds(kEventBoundMs));
    TfrmCClenovTlac dialog(&list, list.list);
    script.Then([](TForm& f) {
      static_cast<TfrmCClenovTlac&>(f).btn1->click();
      Press(f, Qt::Key_Escape);
    });
    dialog.ShowModal();

    EXPECT_TRUE(seen.first.startsWith(kStoring)) << seen.first.toStdString();
    EXPECT_TRUE(
        seen.first.contains(QStringLiteral(" z %1. Tlačidlo Storno ho zastaví").arg(QLocale().toString(kMembers))))
        << seen.first.toStdString();
    EXPECT_NE(seen.later, seen.first) << "the progress did not move";
    EXPECT_TRUE(seen.painted) << "the register's window did not paint during the wait";
    EXPECT_EQ(seen.told.startsWith(QStringLiteral("Činnosť ste zastavili skôr, ako ju databázový server dokončil")),
              c.storno)
        << seen.told.toStdString();
    EXPECT_EQ(StoredUnderTheTag(), c.stored);
    const bool printed = !prints.empty() && prints[0].Shown;
    EXPECT_EQ(printed, c.printed);
    if (printed) {
      EXPECT_EQ(prints[0].Rows.size(), size_t(kMembers));
    }
  }
}

} // namespace
