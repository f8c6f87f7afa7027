// A process named whole is judged gone only when this machine can tell: a
// number given again to another process, or an earlier boot, never counts
// as the named process, and another machine's process is never judged here.
#include "platform/base/ProcessIdentity.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <gtest/gtest.h>

namespace {

// The identity's parts, one of them replaced.
QByteArray WithPart(const QByteArray& identity, int part, const QByteArray& value) {
  QList<QByteArray> parts = identity.split(' ');
  parts[part] = value;
  return parts.join(' ');
}

TEST(ProcessIdentityTest, IsGoneOnlyWhereThisMachineKnowsItEnded) {
  const QByteArray self = ProcessIdentity::OfThisProcess();
  QProcess ended;
  ended.start(QStringLiteral("true"), {});
  ASSERT_TRUE(ended.waitForStarted());
  const QByteArray endedIdentity = ProcessIdentity::Of(ended.processId());
  ASSERT_TRUE(ended.waitForFinished());

  const struct {
    const char* what;
    QByteArray identity;
    bool gone;
  } cases[] = {
      {"this process", self, false},
      {"a process that ended", endedIdentity, true},
      {"this number with another start (the number given again)", WithPart(self, 3, "1"), true},
      {"a process of an earlier boot", WithPart(self, 1, "an-earlier-boot"), true},
      {"a process of another machine", WithPart(self, 0, "another-machine"), false},
      {"a text that names no process", "written half", false},
      {"nothing", QByteArray(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ProcessIdentity::IsGone(c.identity), c.gone) << c.identity.toStdString();
  }
  EXPECT_EQ(ProcessIdentity::ProcessIdOf(self), QCoreApplication::applicationPid());
  EXPECT_EQ(ProcessIdentity::ProcessIdOf("written half"), 0);
}

} // namespace
