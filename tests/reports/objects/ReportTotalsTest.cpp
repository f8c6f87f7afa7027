// A total the user writes into any kind of object that works out expressions
// as it prints is kept for it: a summary holding it in a rich text, a bar
// code or a check box alone prints the data's sum, not 0.
#include "ObjectsFixture.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/objects/rpBarCodeView.h"
#include "reports/objects/rpCheckBoxView.h"
#include "reports/objects/rpRichView.h"
#include "tests/support/QStringPrinter.h"
#include "util/UxMemDS.h"
#include <functional>
#include <memory>

namespace {

// Fees of 97 members in an in-memory data set walked as "Members", their sum
// added up here as they go in; a report of a data band "Data" over them and
// a summary below it.
class ReportTotals : public ObjectsFixture {
protected:
  ReportTotals() {
    TUxFieldDef fee;
    fee.Name = QStringLiteral("FEE");
    fee.DataType = TUxFieldType::Integer;
    data.AddFieldDef(fee);
    data.Open();
    for (int member = 1; member <= 97; ++member) {
      const int value = (member * 7919) % 211 + 1;
      data.Append();
      data.FieldByName(QStringLiteral("FEE")).SetValue(value);
      data.Post();
      expectedSum += value;
    }
    members.setObjectName(QStringLiteral("Members"));
    members.SetDataSet(&data);
    page = report.Pages.GetPage(0);
    AddBand(btMasterData, QStringLiteral("Data"), 50, QStringLiteral("Members"));
    AddBand(btReportSummary, QStringLiteral("Summary"), 200);
  }
  void AddBand(int type, const QString& name, int top, const QString& source = {}) {
    auto band = std::make_unique<TrpBandView>();
    band->SetBandType(type);
    band->SetBounds(0, top, 700, 40);
    band->DisplayFormatText = source;
    band->Name = name;
    page->Add(std::move(band));
  }
  // The object, placed in the summary.
  void AddToSummary(std::unique_ptr<TrpView> object) {
    object->SetBounds(20, 205, 300, 30);
    object->Name = QStringLiteral("Total");
    page->Add(std::move(object));
  }
  // What the prepared summary object shows: a rich text's characters, a
  // text's first line with its colour, another's first line.
  QString PreparedTotal() {
    for (int i = 0; i < report.EMFPages.Count(); ++i) {
      TrpPage& prepared = report.EMFPages.LoadPageObjects(i);
      for (int k = 0; k < prepared.Count(); ++k) {
        const TrpView* object = prepared.GetObject(k);
        if (object->Name != QLatin1String("Total")) continue;
        if (const auto* rich = dynamic_cast<const TrpRichView*>(object)) return rich->Text().Text();
        if (const auto* text = dynamic_cast<const TrpMemoView*>(object))
          return QStringLiteral("%1 #%2")
              .arg(text->Memo.value(0))
              .arg(quint32(text->Font.Color), 6, 16, QLatin1Char('0'));
        return object->Memo.value(0);
      }
    }
    return QStringLiteral("(not printed)");
  }

  qint64 expectedSum = 0;
  QObject owner;
  TUxMemoryData data;
  TrpDBDataSet members{&owner};
  TrpReport report{&owner};
  TrpPage* page = nullptr;
};

TEST_F(ReportTotals, ATotalInAnyKindOfObjectIsTheSumOfTheData) {
  const QString sum = QStringLiteral("SUM([Members.\"FEE\"], Data)");
  const QString expected = QString::number(expectedSum);
  const struct {
    const char* kind;
    std::function<std::unique_ptr<TrpView>()> make;
    QString printed;
  } cases[] = {
      {"rich text",
       [&] {
         auto rich = std::make_unique<TrpRichView>();
         rich->Text().LoadRtf(QStringLiteral("{\\rtf1 Spolu: {\\b [%1]} EUR}").arg(sum).toLatin1());
         return rich;
       },
       QStringLiteral("Spolu: %1 EUR").arg(expected)},
      {"rich text of two totals",
       [&] {
         auto rich = std::make_unique<TrpRichView>();
         rich->Text().LoadRtf(QStringLiteral("{\\rtf1 [%1] / [COUNT(Data)]}").arg(sum).toLatin1());
         return rich;
       },
       QStringLiteral("%1 / 97").arg(expected)},
      {"bar code",
       [&] {
         auto code = std::make_unique<TrpBarCodeView>();
         code->Memo = QStringList(QStringLiteral("[%1]").arg(sum));
         return code;
       },
       expected},
      {"check box",
       [&] {
         auto box = std::make_unique<TrpCheckBoxView>();
         box->Memo = QStringList(QStringLiteral("[%1] = %2").arg(sum, expected));
         return box;
       },
       QStringLiteral("1")},
      {"text's highlight",
       [&] {
         auto text = std::make_unique<TrpMemoView>();
         text->Memo = QStringList(QStringLiteral("zvýraznené"));
         text->HighlightCondition = QStringLiteral("[%1] = %2").arg(sum, expected);
         text->HighlightFontColor = 0x0000FF;
         return text;
       },
       QStringLiteral("zvýraznené #0000ff")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    while (page->Count() > 2)
      page->Delete(page->Count() - 1);
    AddToSummary(c.make());
    ASSERT_TRUE(report.BuildPreparedPages()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PreparedTotal(), c.printed);
  }
}

} // namespace
