/*
 * Checks that HandleDatabaseError turns a server error into message dialogs, caught by
 * TScriptedMessageDialogs, and returns the code that its mapping reports. It also checks that
 * errors it leaves to the caller show nothing and return 0.
 */
#include "forms/DatabaseErrorDialog.h"
#include "db/IBError.h"
#include "platform/MessageDialogs.h"
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The form side shows every message of the mapping, in order and of its
// type, and reports what the mapping reports.
TEST(DatabaseErrorDialog, ShowsTheMappedMessagesInOrder) {
  // Two lines of text and two codes in the status vector. Two dialogs are expected: a Slovak one
  // headed by the first code, then the server's own text unchanged.
  const EIBInterBaseError inUse(QStringLiteral("unsuccessful metadata update\nobject INDEX is in use"), 335544351, -607,
                                QString(), {335544351, 335544453});
  const EIBInterBaseError login(QStringLiteral("Your user name and password are not defined."), 335544472, -902,
                                QString(), {335544472});
  {
    TScriptedMessageDialogs dialogs;
    EXPECT_EQ(HandleDatabaseError(inUse), 335544351);
    ASSERT_EQ(dialogs.Requests().size(), 2);
    EXPECT_TRUE(
        dialogs.Requests()[0].Text.startsWith(QStringLiteral("Hlásenie #335544351\r\n\r\nNie je možné vykonať")));
    EXPECT_EQ(dialogs.Requests()[1].Text, inUse.Message());
    for (const TMessageRequest& request : dialogs.Requests()) {
      EXPECT_EQ(request.Type, TMsgDlgType::Error);
      EXPECT_EQ(request.Buttons, TMsgDlgButtons(mbOK));
    }
  }
  {
    TScriptedMessageDialogs dialogs;
    // The login error returns -1 rather than its code, and shows a single warning instead of
    // errors.
    EXPECT_EQ(HandleDatabaseError(login), -1);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_EQ(dialogs.Requests()[0].Type, TMsgDlgType::Warning);
  }
}

TEST(DatabaseErrorDialog, ShowsNothingForAnErrorItLeavesToTheCaller) {
  TScriptedMessageDialogs dialogs;
  // A plain EIBError with no server code, and an exception that is not a database error, both
  // return 0.
  EXPECT_EQ(HandleDatabaseError(EIBError(QStringLiteral("Databáza nie je pripojená."))), 0);
  EXPECT_EQ(HandleDatabaseError(std::runtime_error("x")), 0);
  EXPECT_TRUE(dialogs.Requests().isEmpty());
}

} // namespace
