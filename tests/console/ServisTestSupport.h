#pragma once
#include "tests/app/AdminTestSupport.h"
#include "tests/support/ScopedEnvironment.h"
#include <gtest/gtest.h>
#include <optional>

class TfrmServis;

enum class TServisTarget { Embedded, Server };
// "Embedded" or "Server", for the test names.
std::string ServisTargetName(const ::testing::TestParamInfo<TServisTarget>& info);

// The console's status line after a statement.
inline const QString consoleStatementDone = QStringLiteral("OK. SQL príkaz úspešne vykonaný.");
inline const QString consoleStatementFailed = QStringLiteral("CHYBA!!! Neplatný príkaz jazyka SQL.");

// What the console shows while a message is up: the status line, whether the
// stop button shows and whether the running time still counts. Installed for
// its lifetime; `answers` answers the messages.
class TConsoleAtMessage : public IMessageDialogService {
public:
  TConsoleAtMessage(const TfrmServis& form, IMessageDialogService& answers);
  ~TConsoleAtMessage() override;
  TConsoleAtMessage(const TConsoleAtMessage&) = delete;
  TConsoleAtMessage& operator=(const TConsoleAtMessage&) = delete;
  TMessageReply Show(const TMessageRequest& request) override;

  QString Status;
  bool StopShown = true, Counting = true;

private:
  const TfrmServis& form_;
  IMessageDialogService& answers_;
  IMessageDialogService* previous_;
};

// The service form's tests on a fresh embedded database, or on a database of
// the test entry's own on the server that VIMEK_FB_DATABASE names
// (tests/support/TestServer.h). The server's database is made from the
// schema when it cannot be opened, and its selection sets and members are
// emptied before each test.
class TServisTargetTest : public AdminTest, public ::testing::WithParamInterface<TServisTarget> {
protected:
  void SetUp() override;
  void TearDown() override;

  // A new form; the one before is closed first, so its page and text are stored.
  TfrmServis& Form();
  std::unique_ptr<TfrmServis> form_;

private:
  void ConnectToServer();
  std::optional<TScopedEnvironment> user_, password_;
};
