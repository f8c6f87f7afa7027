#include "app/SingleInstance.h"
#include "console/editor/CodeMemo.h"
#include "console/fServis.h"
#include "db/IBDatabase.h"
#include "forms/AppContext.h"
#include "platform/MessageDialogs.h"
#include "platform/base/Registry.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The entries below `folder` that are not their owner's alone: a folder
// other than 0700, anything else other than 0600 ("path mode").
QStringList OpenToOthers(const QString& folder) {
  QStringList open;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
      open.append(path + QStringLiteral(" (nedá sa prečítať)"));
      continue;
    }
    const mode_t mode = status.st_mode & 07777;
    if (mode != (S_ISDIR(status.st_mode) ? 0700u : 0600u))
      open.append(QStringLiteral("%1 %2").arg(path.mid(folder.size() + 1)).arg(mode, 0, 8));
  }
  return open;
}

// A session as a branch's secretary has it, with the umask most desktops
// give (022): the program starts (its guard), the SQL console is opened
// while its own file cannot be read (a folder stands in its place), a
// statement with a password in its comment is typed, and the program ends.
// The console then keeps the text in the settings store; every file and
// folder the program wrote under the home (settings store, state folder,
// guard) is the user's alone, the settings folder an earlier version left
// open to others included.
TEST(SessionFileModesTest, EveryFileUnderTheHomeIsTheUsersAloneAfterTheConsoleKeptItsText) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const mode_t umaskBefore = ::umask(022);
  const TScopedEnvironment homeVariable("HOME", home.path());
  const TScopedEnvironment configVariable("XDG_CONFIG_HOME", std::nullopt);
  const TScopedEnvironment stateVariable("XDG_STATE_HOME", std::nullopt);
  const TScopedEnvironment dataVariable("XDG_DATA_HOME", std::nullopt);
  // The desktop made ~/.config the user's alone; an earlier version made the
  // program's folder with the umask's mode.
  const QString config = home.filePath(QStringLiteral(".config"));
  const QString settings = config + QStringLiteral("/Vimek");
  ASSERT_EQ(::mkdir(QFile::encodeName(config).constData(), 0700), 0);
  ASSERT_EQ(::mkdir(QFile::encodeName(settings).constData(), 0755), 0);
  ASSERT_EQ(::mkdir(QFile::encodeName(settings + QStringLiteral("/sql-console.sql")).constData(), 0700), 0);

  const FreshDatabase fresh(&FreshDatabase::MakeEmptyDatabase);
  const std::unique_ptr<TIBDatabase> database = fresh.Connect();
  SetMainDatabase(database.get());
  TScriptedMessageDialogs dialogs;
  const QString typed = QStringLiteral("select 1 from rdb$database -- heslo správcu: Rybár2024");
  {
    TRtAppInstances guard(home.filePath(QStringLiteral("Vimek")));
    ASSERT_TRUE(guard.Guarded());
    ASSERT_TRUE(guard.EnsureSingleInstance());
    TfrmServis form(nullptr, database.get());
    form.pc1->setCurrentIndex(1);
    form.e21->SelectAllText();
    form.e21->EmReplaceSel(typed, true);
  }
  SetMainDatabase(nullptr);
  database->Close();
  ::umask(umaskBefore);

  ASSERT_EQ(dialogs.Requests().size(), 1);
  EXPECT_TRUE(dialogs.Requests().first().Text.contains(QStringLiteral("súbor sa nedá otvoriť")))
      << dialogs.Requests().first().Text.toStdString();
  QFile store(settings + QStringLiteral("/registry-user.json"));
  ASSERT_TRUE(store.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(store.readAll()).contains(typed)) << "the store kept what was typed";
  EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".local/state/Vimek/instances"))));
  EXPECT_EQ(OpenToOthers(home.path()), QStringList());
}

} // namespace
