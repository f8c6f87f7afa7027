#include "controls/SylkWriter.h"
#include "core/CodePage1250.h"
#include "core/Exception.h"
#include "tests/support/LinkSwapper.h"
#include "tests/support/OfficeConvert.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SourcePath.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <cctype>
#include <clocale>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

QString FixturePath(const char* name) {
  return SourcePath(QStringLiteral("tests/fixtures/controls/") + QLatin1String(name));
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The member list as the members export writes it: a bold centred header
// row (one heading with a comment), then plain rows with general alignment.
void WriteMemberList(TSylkWriter& writer) {
  writer.SetFont(7, 10, TSylkWriter::fsBold);
  writer.SetAlignment(TSylkWriter::taCenter);
  writer.WriteText(1, 1, QString(), QStringLiteral("Priezvisko"));
  writer.WriteText(1, 2, QStringLiteral("Krstné meno člena"), QStringLiteral("Meno"));
  writer.WriteText(1, 3, QString(), QStringLiteral("Obec"));
  writer.SetFont(7, 10, 0);
  writer.SetAlignment(TSylkWriter::taGeneral);
  const QStringList rows[] = {{QStringLiteral("Šťastný"), QStringLiteral("Ľudovít"), QStringLiteral("Žilina; Považie")},
                              {QStringLiteral("Ďurčová"), QStringLiteral("Anča"), QStringLiteral("Nové Zámky\r\n")}};
  int row = 2;
  for (const QStringList& cells : rows) {
    for (int col = 0; col < cells.size(); ++col)
      writer.WriteText(row, col + 1, QString(), cells[col]);
    ++row;
  }
}

class SylkWriterTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  QString Target() const { return dir.filePath(QStringLiteral("zoznam.xls")); }
};

} // namespace

TEST_F(SylkWriterTest, EmptyAndMemberListMatchGoldenFiles) {
  { TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250); }
  EXPECT_EQ(ReadAll(Target()), ReadAll(FixturePath("sylk_empty.xls")));
  {
    TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250);
    WriteMemberList(writer);
    writer.Close();
  }
  const QByteArray members = ReadAll(Target());
  EXPECT_EQ(members, ReadAll(FixturePath("sylk_members.xls")));
  // The font list after the 972-byte head: Courier New CE 10 (5), Arial 10 bold (6), Arial 10 (7).
  EXPECT_TRUE(
      members.mid(972).startsWith("P;ECourier New CE;M200;L9\r\nP;EArial;M200;SB;L9\r\nP;EArial;M200;L9\r\nF;"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("zoznam.$$$"))));
}

TEST_F(SylkWriterTest, CellTextsAreCleanedIntoOneRecord) {
  struct Case {
    const char* text;
    const char* comment;
    const char* record;
  };
  const Case cases[] = {
      {"a;b", "", "C;Y1;X1;K\"a;;b\"\r\n"},
      {"koniec\r\n", "", "C;Y1;X1;K\"koniec\"\r\n"},
      {"riadok\r\nďalší", "",
       "C;Y1;X1;K\"riadok\x1b :\xef"
       "al\x9a\xed\"\r\n"},
      {"medzery   ", "", "C;Y1;X1;K\"medzery\"\r\n"},
      {"a  \r\n \r\n  ", "", "C;Y1;X1;K\"a\"\r\n"},
      {"\"citát\"", "", "C;Y1;X1;K\"\"cit\xe1t\"\"\r\n"},
      // A lone line feed would end the record; the rest must not become records.
      {"x\nE", "", "C;Y1;X1;K\"x\x1b :E\"\r\n"},
      {"x\rE", "", "C;Y1;X1;K\"x\x1b :E\"\r\n"},
      {"t", "pozn;ámka\r\n", "C;Y1;X1;K\"t\";Apozn;;\xe1mka \x1b :\r\n"},
  };
  for (const Case& c : cases) {
    {
      TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250);
      writer.SetAlignment(TSylkWriter::taGeneral);
      writer.WriteText(1, 1, QString::fromUtf8(c.comment), QString::fromUtf8(c.text));
    }
    const QByteArray file = ReadAll(Target());
    const QByteArray format("F;P0;SM5;Y1;X1 \r\n");
    const qsizetype at = file.indexOf(format);
    ASSERT_GE(at, 0) << c.text;
    EXPECT_EQ(file.mid(at + format.size()), QByteArray(c.record) + "E\r\n") << c.text;
  }
}

TEST_F(SylkWriterTest, FontsAreNumberedByFirstUseAndReused) {
  {
    TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250);
    writer.WriteText(1, 1, QString(), QStringLiteral("a"));
    writer.SetFont(7, 12,
                   TSylkWriter::fsBold | TSylkWriter::fsItalic | TSylkWriter::fsUnderline | TSylkWriter::fsStrikeOut);
    writer.WriteText(1, 2, QString(), QStringLiteral("b"));
    writer.SetFont(1, 10, 0);
    writer.SetAlignment(TSylkWriter::taCenter);
    writer.WriteText(1, 3, QString(), QStringLiteral("c"));
    writer.SetFont(7, 12, 15);
    writer.WriteText(1, 4, QString(), QStringLiteral("d"));
    EXPECT_THROW(writer.SetFont(34, 10, 0), Exception);
  }
  const QByteArray file = ReadAll(Target());
  EXPECT_TRUE(file.mid(972).startsWith("P;ECourier New CE;M200;L9\r\nP;EArial;M240;SSBIU;L9\r\nF;P0;DG0G8"));
  for (const char* format :
       {"F;P0;FG0R;SM5;Y1;X1 ", "F;P0;FG0R;SM6;Y1;X2 ", "F;P0;FG0C;SM5;Y1;X3 ", "F;P0;FG0C;SM6;Y1;X4 "})
    EXPECT_TRUE(file.contains(format)) << format;
}

TEST_F(SylkWriterTest, ZeroRowOrColumnIsRefusedAndWritesNothing) {
  {
    TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250);
    for (auto [row, col] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-1, 5}}) {
      try {
        writer.WriteText(row, col, QString(), QStringLiteral("x"));
        ADD_FAILURE() << row << "," << col;
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Hodnoty (X,Y) nesmějí dosáhnout hodnotu 0"));
      }
    }
  }
  EXPECT_EQ(ReadAll(Target()), ReadAll(FixturePath("sylk_empty.xls")));
}

// The target is replaced only at Close. The work file, named like the
// target, lies in a folder only the user may enter, not beside the target,
// where a file of its name (another user's in a shared folder, an earlier
// version's leftover) stays as it is; the work file goes at Close.
TEST_F(SylkWriterTest, TargetIsReplacedOnlyAtCloseAndTheWorkFileIsTheUsersAlone) {
  const QString beside = dir.filePath(QStringLiteral("zoznam.$$$"));
  for (const QString& path : {Target(), beside}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("stary obsah");
  }
  QString work;
  {
    TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250);
    work = writer.WorkFileName();
    EXPECT_EQ(QFileInfo(work).fileName(), QStringLiteral("zoznam.$$$"));
    EXPECT_NE(QFileInfo(work).absolutePath(), dir.path());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(work).absolutePath()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(ReadAll(Target()), QByteArray("stary obsah"));
    EXPECT_TRUE(ReadAll(work).startsWith("ID;PWXL;N;E\r\n"));
  }
  EXPECT_EQ(ReadAll(Target()), ReadAll(FixturePath("sylk_empty.xls")));
  EXPECT_EQ(ReadAll(beside), QByteArray("stary obsah"));
  EXPECT_FALSE(QFileInfo::exists(work));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("zoznam.$$$"), QStringLiteral("zoznam.xls")}));
}

// Another account may write in the system's temporary folder (TMPDIR 0777
// without the sticky bit) and swaps each entry made there for a link to the
// user's own files: the work file lies in a folder of the user's alone, so
// those files stay as they were, nothing goes to the shared folder, and the
// list is whole.
TEST_F(SylkWriterTest, AnotherAccountsLinksInTheTemporaryFolderTouchNoFileOfTheUser) {
  if (const QString why = TLinkSwapper::Unusable(); !why.isEmpty()) GTEST_SKIP() << why.toStdString();
  TLinkSwapper other;
  ASSERT_TRUE(other.Start(dir.path()));
  {
    TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250);
    // Whatever the writer made there so far is swapped before it goes on.
    EXPECT_EQ(other.Sync(), 0);
    WriteMemberList(writer);
    writer.Close();
  }
  EXPECT_EQ(other.Stop(), 0);
  EXPECT_EQ(other.UsersFilesTouched(), QStringList());
  EXPECT_EQ(other.TemporaryEntries(), QStringList());
  EXPECT_EQ(ReadAll(Target()), ReadAll(FixturePath("sylk_members.xls")));
}

// A target that cannot be written (a missing folder, a folder of that name)
// is refused at once, naming it; one the disk refuses at Close (a file-size
// limit as a full disk) is reported by Close, the earlier list staying and
// the work file removed.
TEST_F(SylkWriterTest, FailuresNameTheFile) {
  const QString missingFolder = dir.filePath(QStringLiteral("chyba/zoznam.xls"));
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("priecinok.xls")));
  for (const auto& [target, reason] :
       {std::pair{missingFolder, QStringLiteral("priečinok alebo súbor neexistuje")},
        std::pair{dir.filePath(QStringLiteral("priecinok.xls")), QStringLiteral("na mieste súboru je priečinok")}}) {
    try {
      TSylkWriter writer(target, TSylkWriter::TTextEncoding::Cp1250);
      ADD_FAILURE() << "created " << target.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Soubor \"") + target + QStringLiteral("\" nelze vytvořit - chyba:\r\n") + reason)
          << e.what();
    }
  }
  {
    QFile earlier(Target());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("stary zoznam");
  }
  TSylkWriter writer(Target(), TSylkWriter::TTextEncoding::Cp1250);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto signalBefore = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = saved;
  limit.rlim_cur = 200;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  try {
    writer.Close();
    ADD_FAILURE() << "closed beyond the file-size limit";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Soubor \"") + Target() +
                  QStringLiteral("\" nelze uzavřít - chyba:\r\nsúbor prekročil najväčšiu dovolenú veľkosť"))
        << e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, signalBefore);
  EXPECT_EQ(ReadAll(Target()), QByteArray("stary zoznam"));
  EXPECT_FALSE(QFileInfo::exists(writer.WorkFileName()));
}

// LibreOffice Calc reads SYLK text in the desktop's character set, and no
// mark in the file changes that (a UTF-8 byte order mark makes the file no
// SYLK at all). On each desktop the writer takes that set by itself: UTF-8
// on a UTF-8 desktop (the users' Slovak Linux desktop, sk_SK.UTF-8),
// code page 1250 on a desktop of that code page (as a Slovak Windows has);
// Calc on the same desktop reads every cell and letter intact.
struct CalcCase {
  const char* locale;  // the desktop's locale (LC_CTYPE and Calc's LC_ALL)
  const char* charmap; // made for the test from sk_SK with this character map; null: the system's
  TSylkWriter::TTextEncoding encoding;
};

void PrintTo(const CalcCase& c, std::ostream* os) { *os << c.locale; }

class SylkInCalc : public SylkWriterTest, public ::testing::WithParamInterface<CalcCase> {
protected:
  // The writer's choice on a desktop of `locale`, the process's character
  // type switched to it for the call.
  static TSylkWriter::TTextEncoding EncodingOnDesktop(const char* locale, const QString& locales) {
    std::optional<TScopedEnvironment> path;
    if (!locales.isEmpty()) path.emplace("LOCPATH", locales);
    const QByteArray previous = setlocale(LC_CTYPE, nullptr);
    const bool switched = setlocale(LC_CTYPE, locale) != nullptr;
    const TSylkWriter::TTextEncoding encoding = TSylkWriter::DesktopEncoding();
    setlocale(LC_CTYPE, previous.constData());
    EXPECT_TRUE(switched) << "no locale " << locale;
    return encoding;
  }
};

TEST_P(SylkInCalc, ReadsTheCellsInTheDesktopsCharacterSet) {
  const CalcCase& c = GetParam();
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
  QString locales;
  if (c.charmap) {
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty() ||
        !QFileInfo::exists(QStringLiteral("/usr/share/i18n/charmaps/%1.gz").arg(QLatin1String(c.charmap))))
      GTEST_SKIP() << "localedef or the character map is missing";
    locales = dir.filePath(QStringLiteral("locale"));
    ASSERT_TRUE(QDir().mkpath(locales));
    ASSERT_EQ(
        QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("sk_SK"), QStringLiteral("-f"),
                                      QLatin1String(c.charmap), locales + QLatin1Char('/') + QLatin1String(c.locale)}),
        0);
    env.insert(QStringLiteral("LOCPATH"), locales);
  }
  const TSylkWriter::TTextEncoding encoding = EncodingOnDesktop(c.locale, locales);
  EXPECT_EQ(encoding, c.encoding);
  {
    TSylkWriter writer(Target(), encoding);
    WriteMemberList(writer);
  }
  QProcess office;
  office.setProcessEnvironment(env);
  office.start(soffice, {OfficeProfile(QString::fromLatin1(c.locale)), QStringLiteral("--headless"),
                         QStringLiteral("--convert-to"), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                         QStringLiteral("--outdir"), dir.path(), Target()});
  ASSERT_TRUE(office.waitForFinished(120000)) << "LibreOffice did not finish";
  const QString csv = QString::fromUtf8(ReadAll(dir.filePath(QStringLiteral("zoznam.csv"))));
  EXPECT_EQ(csv, QStringLiteral("Priezvisko,Meno,Obec\nŠťastný,Ľudovít,Žilina; Považie\nĎurčová,Anča,Nové Zámky\n"));
}

INSTANTIATE_TEST_SUITE_P(Desktops, SylkInCalc,
                         ::testing::Values(CalcCase{"sk_SK.UTF-8", "UTF-8", TSylkWriter::TTextEncoding::Utf8},
                                           CalcCase{"C.UTF-8", nullptr, TSylkWriter::TTextEncoding::Utf8},
                                           CalcCase{"sk_SK.CP1250", "CP1250", TSylkWriter::TTextEncoding::Cp1250}),
                         [](const auto& info) {
                           std::string name = info.param.locale;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });
