#include "tests/console/ServisTestSupport.h"
#include "console/fServis.h"
#include "forms/AppContext.h"
#include "tests/console/StatementAtTheEngine.h"
#include "tests/support/TestServer.h"
#include <QtCore/QTimer>
#include <QtCore/QtGlobal>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>

TConsoleAtMessage::TConsoleAtMessage(const TfrmServis& form, IMessageDialogService& answers)
    : form_(form), answers_(answers), previous_(SetMessageDialogService(this)) {}

TConsoleAtMessage::~TConsoleAtMessage() { SetMessageDialogService(previous_); }

TMessageReply TConsoleAtMessage::Show(const TMessageRequest& request) {
  const auto* timer = form_.findChild<QTimer*>(QStringLiteral("runningTime"));
  Status = form_.sb23->currentMessage();
  StopShown = !form_.btnStopSQL->isHidden();
  Counting = !timer || timer->isActive();
  return answers_.Show(request);
}

void TServisTargetTest::SetUp() {
  AdminTest::SetUp();
  if (GetParam() == TServisTarget::Server) ConnectToServer();
}

void TServisTargetTest::TearDown() {
  form_.reset();
  EndStatementsLeftRunning();
  AdminTest::TearDown();
  password_.reset();
  user_.reset();
}

void TServisTargetTest::ConnectToServer() {
  VIMEK_REQUIRE_SERVER(server);
  // A database of this entry's own: the entries of one run go side by side,
  // and one's emptied members, running statements or page buffers are no
  // other's. Kept from run to run, as the server's own database was.
  const QString name = server->DatabaseNamed(
      QStringLiteral("console-servis-%1.fdb").arg(qEnvironmentVariableIntValue("GTEST_SHARD_INDEX")));
  // The client library logs in with these wherever no login is given.
  user_.emplace("ISC_USER", server->User);
  password_.emplace("ISC_PASSWORD", server->Password);
  SetMainDatabase(nullptr);
  db->Close();
  db = std::make_unique<TIBDatabase>();
  db->SetDatabaseName(name);
  db->SetUserName(server->User);
  db->SetPassword(server->Password);
  try {
    db->Open();
  } catch (const std::exception&) {
    MakeAdminDatabase(name);
    db->Open();
  }
  SetMainDatabase(db.get());
  Exec(QStringLiteral("delete from temp_spracuj"));
  Exec(QStringLiteral("delete from c_clenov"));
  // The emptied tables' indexes start from no selectivity, as on a new database.
  for (const QVariantList& index : Rows(QStringLiteral("select trim(rdb$index_name) from rdb$indices where "
                                                       "rdb$relation_name in ('C_CLENOV', 'TEMP_SPRACUJ')")))
    Exec(QStringLiteral("set statistics index ") + index[0].toString());
}

TfrmServis& TServisTargetTest::Form() {
  form_.reset();
  form_ = std::make_unique<TfrmServis>(nullptr, db.get());
  return *form_;
}

std::string ServisTargetName(const ::testing::TestParamInfo<TServisTarget>& info) {
  return info.param == TServisTarget::Embedded ? "Embedded" : "Server";
}
