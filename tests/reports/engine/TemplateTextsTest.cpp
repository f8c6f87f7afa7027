// A template is written only whole: every text it holds comes back as it
// was written, and one with a character code page 1250 lacks is refused,
// naming the character, instead of being stored with "?".
#include "ReportFixture.h"
#include "core/CodePage1250.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpReport.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <functional>

namespace {

#define TX(text) QStringLiteral(text)

const QString kHeld = TX("„Pošta“ – 5 € ľščťžýáíéúäôň");
const QString kUnheld = TX("hotovo ✓");
const QString kNamed = TX("„✓“ (U+2713)");

// A place of a template that holds a text.
struct TPlace {
  const char* Name;
  std::function<void(TrpReport&, const QString&)> Set;
  std::function<QString(const TrpReport&)> Get;
  // Whether an object holds it, so that the object's record tells it before Save.
  bool InObject;
  // Whether the file holds the text's bytes as hexadecimal text (the password).
  bool AsHex = false;
};

TrpMemoView& Title(const TrpReport& report) {
  return static_cast<TrpMemoView&>(*report.Pages.GetPage(0)->GetObject(0));
}

std::vector<TPlace> Places() {
  return {
      {"a text object's text", [](TrpReport& r, const QString& t) { Title(r).Memo = {t}; },
       [](const TrpReport& r) { return Title(r).Memo.value(0); }, true},
      {"an object's name", [](TrpReport& r, const QString& t) { Title(r).Name = t; },
       [](const TrpReport& r) { return Title(r).Name; }, true},
      {"a line of an object's script",
       [](TrpReport& r, const QString& t) {
         Title(r).Script = {TX("begin"), t, TX("end")};
       },
       [](const TrpReport& r) { return Title(r).Script.value(1); }, true},
      {"a text object's font", [](TrpReport& r, const QString& t) { Title(r).Font.Name = t; },
       [](const TrpReport& r) { return Title(r).Font.Name; }, true},
      {"a page's caption", [](TrpReport& r, const QString& t) { r.Pages.GetPage(0)->Caption = t; },
       [](const TrpReport& r) { return r.Pages.GetPage(0)->Caption; }, false},
      {"the report's author", [](TrpReport& r, const QString& t) { r.Info.Author = t; },
       [](const TrpReport& r) { return r.Info.Author; }, false},
      {"the report's password", [](TrpReport& r, const QString& t) { r.Info.Password = t; },
       [](const TrpReport& r) { return r.Info.Password; }, false, true},
      {"a dictionary value", [](TrpReport& r, const QString& t) { r.Dictionary.Variables.SetVariable(TX("Oznam"), t); },
       [](const TrpReport& r) { return r.Dictionary.Variables.GetVariable(TX("Oznam")).toString(); }, false},
      {"a dictionary variable's name",
       [](TrpReport& r, const QString& t) {
         if (r.Dictionary.Variables.GetCount() < 2) r.Dictionary.Variables.SetVariable(TX("Oznam"), TX("'nič'"));
         r.Dictionary.Variables.SetName(1, t);
       },
       [](const TrpReport& r) { return r.Dictionary.Variables.GetName(1); }, false},
  };
}

// The bytes code page 1250 leaves unassigned, and the characters a template's text reads them as.
constexpr int kUnassigned[] = {0x81, 0x83, 0x88, 0x90, 0x98};

class TemplateTexts : public ReportFixture {
protected:
  TemplateTexts() {
    auto title = std::make_unique<TrpMemoView>();
    title->Name = TX("Nadpis");
    report.Pages.GetPage(0)->Add(std::move(title));
    report.Dictionary.Variables.SetVariable(TX(" Pošta"), QString()); // the variables' category
  }
  TrpReport report;
};

TEST_F(TemplateTexts, EveryPlaceKeepsAHeldTextAndRefusesAnotherNamingItsCharacter) {
  for (const TPlace& place : Places()) {
    SCOPED_TRACE(place.Name);
    place.Set(report, kHeld);
    EXPECT_TRUE(report.Pages.GetPage(0)->TextRefusals().isEmpty());
    TrpReport copy;
    ASSERT_TRUE(copy.LoadFromStream(report.SaveToStream(), false));
    EXPECT_EQ(place.Get(copy), kHeld);

    place.Set(report, kUnheld);
    const QStringList told = report.Pages.GetPage(0)->TextRefusals();
    if (place.InObject)
      EXPECT_EQ(told, QStringList{TX("Objekt „%1“ obsahuje znak %2, ktorý šablóna zostavy nemôže uložiť. "
                                     "Nahraďte ho, prosím, iným znakom.")
                                      .arg(Title(report).Name, kNamed)});
    else
      EXPECT_TRUE(told.isEmpty()) << "the page's objects hold no such text";
    try {
      report.SaveToStream();
      ADD_FAILURE() << "written";
    } catch (const ErpUnholdableText& refused) {
      EXPECT_TRUE(refused.Message().contains(kNamed)) << refused.Message().toStdString();
      EXPECT_EQ(refused.Text, place.Get(report));
    }
    place.Set(report, kHeld);
  }
}

// A template written elsewhere with a byte code page 1250 leaves unassigned
// opens with the byte read as the C1 control character of its value, which
// the template holds: nothing is refused, and it is written back as the
// same byte, the file byte for byte as it was but for its last-change date.
TEST_F(TemplateTexts, EveryPlaceKeepsAByteCodePage1250LeavesUnassigned) {
  const QString marked = TX("Znak~");
  for (const TPlace& place : Places()) {
    for (const int byte : kUnassigned) {
      SCOPED_TRACE(std::string(place.Name) + " " + QByteArray::number(byte, 16).toStdString());
      place.Set(report, marked);
      const auto stored = [&place](const QByteArray& bytes) { return place.AsHex ? bytes.toHex().toUpper() : bytes; };
      QByteArray file = report.SaveToStream();
      ASSERT_EQ(file.count(stored("Znak~")), 1);
      file.replace(stored("Znak~"), stored(QByteArray("Znak") + char(byte)));

      TrpReport opened;
      ASSERT_TRUE(opened.LoadFromStream(file, false));
      EXPECT_EQ(place.Get(opened), TX("Znak") + QChar(byte));
      EXPECT_TRUE(opened.Pages.GetPage(0)->TextRefusals().isEmpty());
      const QByteArray saved = opened.SaveToStream();
      ASSERT_EQ(saved.size(), file.size());
      EXPECT_EQ(saved.chopped(8).toHex(' '), file.chopped(8).toHex(' ')) << "all but the last change as read";
      place.Set(report, kHeld);
    }
  }
}

// The dictionary's own file keeps such a byte too, in a name and a value.
TEST_F(TemplateTexts, ADictionaryFileKeepsAByteCodePage1250LeavesUnassigned) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString fileName = folder.filePath(TX("Posta.rpd"));
  for (const int byte : kUnassigned) {
    SCOPED_TRACE(byte);
    report.Dictionary.Variables.SetVariable(TX("Oznam~"), TX("'Znak~'"));
    report.Dictionary.SaveToFile(fileName);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    ASSERT_EQ(bytes.count('~'), 2);
    bytes.replace('~', char(byte));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size());
    file.close();

    TrpReport opened;
    opened.Dictionary.LoadFromFile(fileName);
    EXPECT_EQ(opened.Dictionary.Variables.GetVariable(TX("Oznam") + QChar(byte)).toString(),
              TX("'Znak") + QChar(byte) + QLatin1Char('\''));
    opened.Dictionary.SaveToFile(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    report.Dictionary.Variables.Delete(report.Dictionary.Variables.IndexOf(TX("Oznam~")));
  }
}

// Outside a template's writing (a prepared page), a text is stored as the
// system's conversion did; the dictionary's own file is a template's part.
TEST_F(TemplateTexts, OnlyATemplateIsHeldWhole) {
  TBinaryWriter prepared;
  rpWriteString(prepared, kUnheld);
  EXPECT_EQ(prepared.Data().mid(2, kUnheld.size()), Cp1250::EncodeLossy(kUnheld));

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString dictionary = folder.filePath(TX("Posta.rpd"));
  report.Dictionary.Variables.SetVariable(TX("Oznam"), kUnheld);
  EXPECT_THROW(report.Dictionary.SaveToFile(dictionary), ErpUnholdableText);
  EXPECT_FALSE(QFile::exists(dictionary));
  report.Dictionary.Variables.SetVariable(TX("Oznam"), kHeld);
  report.Dictionary.SaveToFile(dictionary);
  TrpReport reopened;
  reopened.Dictionary.LoadFromFile(dictionary);
  EXPECT_EQ(reopened.Dictionary.Variables.GetVariable(TX("Oznam")).toString(), kHeld);
}

} // namespace
#undef TX
