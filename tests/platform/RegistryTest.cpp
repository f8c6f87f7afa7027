#include "platform/base/Registry.h"
#include "tests/support/ConfigFolder.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace {

// Each test gets its own config folder and a store over it.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(config_.IsValid()); }
  QString Path() const { return TRegistry::RootFilePath(TRegRoot::CurrentUser); }

  TConfigFolder config_;
};

TEST_F(RegistryTest, RootLivesUnderTheConfigFolder) {
  EXPECT_TRUE(Path().startsWith(config_.Path() + QStringLiteral("/Vimek/")));
  EXPECT_EQ(TRegistry::Root().FilePath(), Path());
}

TEST_F(RegistryTest, ValuesSurviveANewStoreAndKeysIgnoreCase) {
  {
    TRegistry store(Path());
    ASSERT_TRUE(store.WriteValue(QStringLiteral("\\Software\\Vimek\\TfrmCClenov"), QStringLiteral("Left"),
                                 TRegValue::FromDword(0xFFFFFFFFu), true));
    ASSERT_TRUE(store.WriteValue(QStringLiteral("Software\\Vimek\\TfrmCClenov"), QStringLiteral("Meno"),
                                 TRegValue::String(QStringLiteral("Žltý kôň \"x\"\\ = ;"))));
    ASSERT_TRUE(
        store.WriteValue(QStringLiteral("Software\\Vimek\\TfrmCClenov"), QString(), TRegValue::String(QString())));
  }
  TRegistry reread(Path());
  const QString key = QStringLiteral("software\\VIMEK\\tfrmcclenov");
  EXPECT_TRUE(reread.KeyExists(key));
  EXPECT_EQ(reread.ReadValue(key, QStringLiteral("LEFT")), TRegValue::FromDword(0xFFFFFFFFu));
  EXPECT_EQ(reread.ReadValue(key, QStringLiteral("meno")), TRegValue::String(QStringLiteral("Žltý kôň \"x\"\\ = ;")));
  EXPECT_EQ(reread.ReadValue(key, QString()), TRegValue::String(QString()));
  EXPECT_EQ(reread.ReadValue(key, QStringLiteral("Top")), std::nullopt);
  EXPECT_EQ(reread.ValueNames(key), QStringList({QString(), QStringLiteral("Left"), QStringLiteral("Meno")}));
}

TEST_F(RegistryTest, WritingNeedsAnExistingKeyUnlessAskedToCreateIt) {
  TRegistry store(Path());
  EXPECT_FALSE(store.WriteValue(QStringLiteral("Software\\Nothing"), QStringLiteral("X"), TRegValue::FromDword(1)));
  EXPECT_FALSE(store.KeyExists(QStringLiteral("Software\\Nothing")));
  EXPECT_FALSE(store.KeyExists(QStringLiteral("Software")));
  ASSERT_TRUE(store.CreateKey(QStringLiteral("Software\\Nothing")));
  EXPECT_TRUE(store.WriteValue(QStringLiteral("SOFTWARE\\nothing"), QStringLiteral("X"), TRegValue::FromDword(1)));
  EXPECT_EQ(store.ReadValue(QStringLiteral("Software\\Nothing"), QStringLiteral("x")), TRegValue::FromDword(1));
}

TEST_F(RegistryTest, SubKeysKeepTheirFirstSpellingAndDeleteRemovesTheBranch) {
  TRegistry store(Path());
  for (const char* key : {"Software\\Vimek\\B", "Software\\Vimek\\a\\deep", "software\\vimek\\A", "Software\\Vimek\\c"})
    ASSERT_TRUE(store.CreateKey(QLatin1String(key)));
  EXPECT_EQ(store.SubKeyNames(QStringLiteral("Software\\Vimek")),
            QStringList({QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")}));
  EXPECT_EQ(store.SubKeyNames(QStringLiteral("Software\\Missing")), std::nullopt);
  EXPECT_TRUE(store.DeleteKey(QStringLiteral("SOFTWARE\\VIMEK\\A")));
  EXPECT_FALSE(store.KeyExists(QStringLiteral("Software\\Vimek\\a\\deep")));
  EXPECT_FALSE(store.DeleteKey(QStringLiteral("Software\\Vimek\\A")));
  EXPECT_EQ(TRegistry(Path()).SubKeyNames(QStringLiteral("Software\\Vimek")),
            QStringList({QStringLiteral("B"), QStringLiteral("c")}));
}

TEST_F(RegistryTest, AStoreSeesWhatAnotherStoreWrote) {
  TRegistry first(Path());
  TRegistry second(Path());
  ASSERT_TRUE(first.WriteValue(QStringLiteral("K"), QStringLiteral("A"), TRegValue::FromDword(1), true));
  ASSERT_TRUE(second.WriteValue(QStringLiteral("K"), QStringLiteral("B"), TRegValue::FromDword(2)));
  EXPECT_EQ(first.ReadValue(QStringLiteral("K"), QStringLiteral("B")), TRegValue::FromDword(2));
  EXPECT_EQ(second.ReadValue(QStringLiteral("K"), QStringLiteral("A")), TRegValue::FromDword(1));
}

QByteArray Contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// What the store could not read is kept beside the file before the first
// write replaces it; a sound or empty file leaves no copy.
TEST_F(RegistryTest, ADamagedFileReadsAsFarAsItCanAndIsKeptAsideOnWrite) {
  const struct {
    QByteArray contents;
    bool damaged;
    std::optional<TRegValue> x; // the value X read from it
  } cases[] = {
      {"{not json", true, std::nullopt},
      {"[1,2]", true, std::nullopt},
      {R"({"root":{"values":{"X":{"type":"dword","data":-5}},"keys":{"K":7}}})", true, std::nullopt},
      {R"({"root":{"values":{"X":{"type":"dword","data":5}},"keys":{"K":{}}}})", false, TRegValue::FromDword(5)},
      {R"({"root":{"values":{"X":{"type":"sz","data":"a"},"Y":{"type":"sz"}}}})", true,
       TRegValue::String(QStringLiteral("a"))},
      {"", false, std::nullopt},
  };
  const QString copy = Path() + QStringLiteral(".damaged");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contents.constData());
    QFile::remove(Path());
    QFile::remove(copy);
    TRegistry(Path()).CreateKey(QStringLiteral("Setup"));
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.contents);
    file.close();
    TRegistry store(Path());
    EXPECT_EQ(store.ReadValue(QString(), QStringLiteral("X")), c.x);
    EXPECT_TRUE(store.WriteValue(QStringLiteral("K"), QStringLiteral("V"), TRegValue::FromDword(3), true));
    EXPECT_EQ(TRegistry(Path()).ReadValue(QStringLiteral("k"), QStringLiteral("v")), TRegValue::FromDword(3));
    EXPECT_EQ(Contents(copy), c.damaged ? c.contents : QByteArray("<none>"));
    // The file is sound now: a later write leaves the copy as it was.
    EXPECT_TRUE(store.WriteValue(QStringLiteral("K"), QStringLiteral("W"), TRegValue::FromDword(4)));
    EXPECT_EQ(Contents(copy), c.damaged ? c.contents : QByteArray("<none>"));
  }
}

// A second damaged file (another cut-off copy of the settings) is kept under
// a name of its own: the copy of the first stays as it was.
TEST_F(RegistryTest, EveryDamagedFileKeepsACopyOfItsOwn) {
  TRegistry(Path()).CreateKey(QStringLiteral("Setup"));
  const QByteArray damaged[] = {"{\"first\": cut", "{\"second\": cut", "{\"third\": cut"};
  for (const QByteArray& contents : damaged) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    file.close();
    EXPECT_TRUE(TRegistry(Path()).WriteValue(QStringLiteral("K"), QStringLiteral("V"), TRegValue::FromDword(3), true));
  }
  EXPECT_EQ(Contents(Path() + QStringLiteral(".damaged")), damaged[0]);
  EXPECT_EQ(Contents(Path() + QStringLiteral(".damaged-2")), damaged[1]);
  EXPECT_EQ(Contents(Path() + QStringLiteral(".damaged-3")), damaged[2]);
}

// The store holds what the user typed and chose (the SQL console's text
// when its own file cannot be used, a password in a statement's comment):
// after a write it is his alone (0600), in a folder of his alone (0700),
// whatever the umask, also where an earlier version left them open to
// others, and so is the copy of a damaged file.
TEST_F(RegistryTest, WhatTheUserTypedAndChoseIsHisAlone) {
  const mode_t umaskBefore = ::umask(022);
  const struct {
    const char* name;
    mode_t folder, file; // 0: none there before the write
    QByteArray contents;
  } cases[] = {
      {"none", 0, 0, {}},
      {"earlierOpenToOthers", 0755, 0644, R"({"root":{}})"},
      {"damagedOpenToOthers", 0755, 0644, "{not json"},
  };
  const QString folder = QFileInfo(Path()).absolutePath();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    if (c.folder != 0) {
      ASSERT_TRUE(QDir().mkpath(folder));
      ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folder), 0);
      QFile file(Path());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(c.contents), c.contents.size());
      file.close();
      ASSERT_EQ(::chmod(QFile::encodeName(Path()).constData(), c.file), 0);
    }
    ASSERT_TRUE(TRegistry(Path()).WriteValue(QStringLiteral("Software\\Vimek\\TfrmServis"),
                                             QStringLiteral("SQLCommand"),
                                             TRegValue::String(QStringLiteral("select 1 -- heslo: tajne")), true));
    QStringList modes;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
      struct stat status {};
      ASSERT_EQ(::lstat(QFile::encodeName(QDir(folder).filePath(name)).constData(), &status), 0);
      modes.append(QStringLiteral("%1 %2").arg(name).arg(status.st_mode & 0777, 0, 8));
    }
    const QString copy = QStringLiteral("registry-user.json.damaged 600");
    EXPECT_EQ(modes, c.contents.startsWith("{not") ? QStringList({QStringLiteral("registry-user.json 600"), copy})
                                                   : QStringList({QStringLiteral("registry-user.json 600")}));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
  }
  ::umask(umaskBefore);
}

// Two stores of one file changing it at once (two programs of the user)
// each read the other's values before writing: none is lost, and the lock
// file goes with the last.
TEST_F(RegistryTest, TwoStoresWritingAtOnceLoseNoValue) {
  constexpr int kValues = 40;
  auto writeAll = [this](const QString& prefix) {
    TRegistry store(Path());
    for (int i = 0; i < kValues; ++i)
      EXPECT_TRUE(store.WriteValue(QStringLiteral("Software\\Vimek"), prefix + QString::number(i),
                                   TRegValue::FromDword(quint32(i)), true));
  };
  std::thread first(writeAll, QStringLiteral("A"));
  std::thread second(writeAll, QStringLiteral("B"));
  first.join();
  second.join();
  const std::optional<QStringList> names = TRegistry(Path()).ValueNames(QStringLiteral("Software\\Vimek"));
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(names->size(), 2 * kValues);
  EXPECT_FALSE(QFile::exists(Path() + QStringLiteral(".lock")));
}

} // namespace
