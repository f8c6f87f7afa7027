/*
 * Checks the dialog page's standard controls. Records must survive save, load and save byte for
 * byte, and radio buttons keep one choice per page on the host form but follow the toolkit on the
 * page's own window. Combo boxes read their style byte by record version and give lookup text;
 * buttons map modal results; and geometry, dates, label sizing, the font editor and DB lookup
 * binding behave as the designer and a run need. Controls are made through the fixture's Add on a
 * report, or stand alone.
 */
#include "DialogFixture.h"
#include "core/DateTime.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/ui/rpDialogPageForm.h"
#include "reports/engine/ui/rpWindowControl.h"
#include "reports/objects/dialog/rpDBLookupControl.h"
#include "reports/objects/dialog/rpDialogControls.h"
#include "reports/objects/dialog/rpFBDatabase.h"
#include "reports/objects/dialog/rpFBQuery.h"
#include "reports/objects/dialog/rpLookupComboBox.h"
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace {

// Builds each literal as a QString at compile time.
#define S(text) QStringLiteral(text)

using DialogControlsTest = DialogFixture;

// Saves one view into a fresh writer and returns the bytes; the same helper makes both the first
// and the repeated record, so the two compare exactly.
QByteArray Record(TrpView& view) {
  TBinaryWriter stream;
  view.SaveToStream(stream);
  return stream.Data();
}

// Each class gets a few properties set, is saved, and is loaded into a new object of its class.
// The stream must be read to its end, the new object's record must match the saved one byte for
// byte, and every property must read back with the same text.
TEST_F(DialogControlsTest, EveryControlsRecordRoundTripsByteForByte) {
  const struct {
    const char* ClassName;
    QList<QPair<QString, QVariant>> Properties;
  } cases[] = {
      {"TrpLabelControl",
       {{S("CAPTION"), S("Dátum od:")}, {S("ALIGNMENT"), 2}, {S("WORDWRAP"), true}, {S("AUTOSIZE"), false}}},
      {"TrpEditControl", {{S("TEXT"), S("Čierna Voda")}, {S("READONLY"), true}, {S("COLOR"), 0xFF}}},
      {"TrpMemoControl", {{S("TEXT"), S("prvý\r\ndruhý")}, {S("ENABLED"), false}}},
      {"TrpButtonControl", {{S("CAPTION"), S("Tlačiť")}, {S("MODALRESULT"), 1}, {S("FONT.SIZE"), 12}}},
      {"TrpCheckBoxControl", {{S("CAPTION"), S("Aj zrušené")}, {S("CHECKED"), true}, {S("ALIGNMENT"), 0}}},
      {"TrpRadioButtonControl", {{S("CAPTION"), S("Podľa mena")}, {S("FONT.STYLE"), 3}}},
      {"TrpListBoxControl", {{S("ITEMS.COUNT"), 2}}},
      {"TrpComboBoxControl", {{S("STYLE"), 3}, {S("FONT.NAME"), S("Liberation Serif")}}},
      {"TrpDateEditControl", {{S("DATEFORMAT"), 1}, {S("FONT.COLOR"), 0x8000}}},
      {"TrpDBLookupControl", {{S("KEYFIELD"), S("ID")}, {S("LISTFIELD"), S("NAZOV")}}},
  };
  for (const auto& c : cases) {
    TrpReport report;
    auto* control = Add<TrpStdControl>(report, QLatin1String(c.ClassName), S("C1"));
    ASSERT_NE(control, nullptr) << c.ClassName;
    for (const auto& [name, value] : c.Properties)
      control->WriteProperty(name, value);
    // Lists and combos also get items, so their records carry list content besides the properties.
    if (auto* list = dynamic_cast<TrpListBoxControl*>(control)) list->SetItems({S("a"), S("b")});
    if (auto* combo = dynamic_cast<TrpComboBoxControl*>(control)) combo->SetItems({S("Senec;1"), S("Pezinok;2")});
    const QByteArray saved = Record(*control);
    auto copy = rpNewObjectOfType(10, QLatin1String(c.ClassName));
    TBinaryReader stream(saved);
    copy->LoadFromStream(stream);
    EXPECT_TRUE(stream.AtEnd()) << c.ClassName;
    EXPECT_EQ(Record(*copy).toHex(), saved.toHex()) << c.ClassName;
    for (const auto& [name, value] : c.Properties)
      EXPECT_EQ(rpValueToText(copy->ReadProperty(name)), rpValueToText(value))
          << c.ClassName << " " << name.toStdString();
  }
}

// Radio buttons are one choice within their page: a check there unchecks the
// page's others, whether written, read or clicked. A copy (an undo step, the
// clipboard) or a radio button of another template takes no check from them,
// and a copy read back unchecks as it checks.
TEST_F(DialogControlsTest, ARadioButtonIsOneChoiceOfItsPageAndCopiesKeepTheirOwnState) {
  // The two reports are separate templates, so the radio button in other is outside report's page.
  TrpReport report, other;
  auto* first = Add<TrpRadioButtonControl>(report, S("TrpRadioButtonControl"), S("Podla_mena"));
  auto* second = Add<TrpRadioButtonControl>(report, S("TrpRadioButtonControl"), S("Podla_cisla"));
  auto* elsewhere = Add<TrpRadioButtonControl>(other, S("TrpRadioButtonControl"), S("Ina"));
  const auto checked = [](TrpView* view) { return view->ReadProperty(S("CHECKED")).toBool(); };
  const auto copyOf = [](TrpView& view) {
    std::unique_ptr<TrpView> copy = rpNewObjectOfType(10, S("TrpRadioButtonControl"));
    copy->Assign(view);
    return copy;
  };
  first->WriteProperty(S("CHECKED"), true);
  // The copy is taken while second is still unchecked; reading it back later must uncheck second.
  const std::unique_ptr<TrpView> before = copyOf(*second); // as an undo step keeps it
  second->WriteProperty(S("CHECKED"), true);
  EXPECT_FALSE(checked(first)) << "the page's other radio button is unchecked";
  EXPECT_TRUE(checked(second));

  // This copy is checked; checking elsewhere must change neither it nor second.
  const std::unique_ptr<TrpView> copy = copyOf(*second);
  elsewhere->WriteProperty(S("CHECKED"), true);
  EXPECT_TRUE(checked(copy.get()));
  EXPECT_TRUE(checked(second)) << "neither the copy nor another template's radio button took the check";

  second->Assign(*before);
  EXPECT_FALSE(checked(second)) << "the copy from before the check, read back, unchecks it";

  auto* widget = qobject_cast<QAbstractButton*>(first->Control());
  ASSERT_NE(widget, nullptr);
  // A click checks first. After second is checked by a write, the next click on first checks it
  // again and unchecks second.
  widget->click();
  second->WriteProperty(S("CHECKED"), true);
  widget->click();
  EXPECT_TRUE(checked(first));
  EXPECT_FALSE(checked(second)) << "a click chooses within the page";
}

// On the page's window a radio button is the toolkit's: a click on the chosen
// one keeps it and a script may still clear it; back on the host form it
// keeps the state it is given again, as copies and undo need.
TEST_F(DialogControlsTest, OnThePagesWindowARadioButtonIsTheToolkitsAndBackOnTheHostFormItKeepsItsState) {
  TrpReport report;
  auto* chosen = Add<TrpRadioButtonControl>(report, S("TrpRadioButtonControl"), S("Podla_mena"));
  auto* other = Add<TrpRadioButtonControl>(report, S("TrpRadioButtonControl"), S("Podla_cisla"));
  // The second button is placed 30 pixels down, so clicks meant for one cannot land on the other.
  other->SetBounds(0, 30, 113, 17);
  const auto checked = [](TrpView* view) { return view->ReadProperty(S("CHECKED")).toBool(); };
  // On the round box: a radio button takes no click beside its caption.
  const auto click = [](TrpRadioButtonControl* button) {
    // x = 6 at half height lands on the round box itself.
    QTest::mouseClick(button->Control(), Qt::LeftButton, {}, QPoint(6, button->Control()->height() / 2));
  };
  chosen->WriteProperty(S("CHECKED"), true);
  {
    // While the page's window exists the controls live on it; leaving the scope destroys it, and
    // the controls return to rpDialogForm, as the ASSERT below checks.
    TrpDialogPageForm window(*chosen->Page);
    window.show();
    click(chosen);
    EXPECT_TRUE(checked(chosen)) << "a click on the chosen option keeps it";
    chosen->WriteProperty(S("CHECKED"), false);
    EXPECT_FALSE(checked(chosen)) << "a script clears the choice";
    click(other);
    EXPECT_TRUE(checked(other));
  }
  ASSERT_EQ(chosen->Control()->parent(), rpDialogForm());
  other->WriteProperty(S("CHECKED"), false);
  EXPECT_FALSE(checked(other)) << "back on the host form, as an undo unchecks it";
  auto* button = qobject_cast<QAbstractButton*>(other->Control());
  ASSERT_NE(button, nullptr);
  // The first click checks the button and the second clears it again, unlike on the page's window.
  button->click();
  button->click();
  EXPECT_FALSE(checked(other)) << "on the host form a click on the checked one clears it";
}

// A combo box record of the given versions with the stored style byte (none for 10).
QByteArray ComboRecord(int version, int subVersion, int style) {
  TrpComboBoxControl combo;
  combo.Name = S("Combo");
  QByteArray record = Record(combo);
  // The version byte follows a 2-byte length word, the 5 characters of "Combo" and a closing byte:
  // offset 8, with the subversion at 9.
  const int versionAt = 2 + 5 + 1; // length word, "Combo", its closing byte
  record[versionAt] = char(version);
  record[versionAt + 1] = char(subVersion);
  // Drops the style byte that the current save writes last, so the caller's choice decides the
  // tail.
  record.chop(1);
  // A common record of version 1 ends before the band alignment byte.
  TBinaryWriter common;
  // Saving only the common part gives its length; its last byte is the band alignment byte, which
  // a version 1 record lacks.
  combo.TrpView::SaveToStream(common);
  if (version < 2) record.remove(common.Size() - 1, 1);
  // Version 1.0 gives 10, so no style byte is added; 2.0 gives 20, so one is.
  if (version * 10 + subVersion > 10) record.append(char(style));
  return record;
}

// Version 2.0 maps stored 0, 1 and 2 to styles 0, 2 and 3; version 2.1 stores the style as is;
// version 1.0 has no byte and gives 0. Every save writes version 2.1 with the style last.
TEST_F(DialogControlsTest, ComboStyleIsReadByRecordVersion) {
  const struct {
    int Version, SubVersion, Stored, Style;
  } cases[] = {{1, 0, -1, 0}, {2, 0, 0, 0}, {2, 0, 1, 2}, {2, 0, 2, 3}, {2, 1, 2, 2}, {2, 1, 3, 3}};
  for (const auto& c : cases) {
    TrpComboBoxControl combo;
    const QByteArray record = ComboRecord(c.Version, c.SubVersion, c.Stored);
    TBinaryReader stream(record);
    combo.LoadFromStream(stream);
    EXPECT_TRUE(stream.AtEnd());
    EXPECT_EQ(combo.Style, c.Style) << c.Version << c.SubVersion << " stored " << c.Stored;
    // Saved again: version 21 and the style as it is.
    const QByteArray again = Record(combo);
    EXPECT_EQ(again.right(1), QByteArray(1, char(c.Style)));
    EXPECT_EQ(combo.RecordVersion * 10 + combo.RecordSubVersion, 21);
  }
}

TEST_F(DialogControlsTest, ModalResultMakesTheButtonDefaultOrCancel) {
  TrpButtonControl button;
  // Modal result 1 makes the button default, 2 makes it cancel, and 0 makes it neither.
  for (const auto& [result, isDefault, isCancel] : {std::tuple{1, true, false}, {2, false, true}, {0, false, false}}) {
    button.WriteProperty(S("MODALRESULT"), result);
    EXPECT_EQ(button.Button()->isDefault(), isDefault) << result;
    EXPECT_EQ(button.ReadProperty(S("CANCEL")).toBool(), isCancel) << result;
    EXPECT_EQ(button.ReadProperty(S("DEFAULT")).toBool(), isDefault) << result;
  }
}

// With style 3, TEXT is what follows the first semicolon, trimmed, with later semicolons kept:
// "Senec ;  SC 01 ; x" gives "SC 01 ; x". An item with no semicolon gives its whole text, and
// style 0 always gives the whole item.
TEST_F(DialogControlsTest, LookupStyleTextIsTheValueAfterTheFirstSemicolon) {
  TrpComboBoxControl combo;
  combo.SetItems({S("Senec ;  SC 01 ; x"), S("Bez hodnoty")});
  combo.WriteProperty(S("STYLE"), 3);
  combo.WriteProperty(S("ITEMINDEX"), 0);
  EXPECT_EQ(combo.ReadProperty(S("TEXT")), S("SC 01 ; x"));
  combo.WriteProperty(S("ITEMINDEX"), 1);
  EXPECT_EQ(combo.ReadProperty(S("TEXT")), S("Bez hodnoty"));
  combo.WriteProperty(S("STYLE"), 0);
  combo.WriteProperty(S("ITEMINDEX"), 0);
  EXPECT_EQ(combo.ReadProperty(S("TEXT")), S("Senec ;  SC 01 ; x"));
}

// With style 2, Backspace clears the choice to index -1; with style 0, it edits the text, so "dva"
// with the cursor at the end becomes "dv".
TEST_F(DialogControlsTest, BackspaceClearsADropDownListAndEditsADropDown) {
  TrpComboBoxControl combo;
  combo.SetItems({S("jeden"), S("dva")});
  combo.WriteProperty(S("STYLE"), 2);
  combo.WriteProperty(S("ITEMINDEX"), 1);
  QTest::keyClick(combo.Box(), Qt::Key_Backspace);
  EXPECT_EQ(combo.Box()->currentIndex(), -1);
  combo.WriteProperty(S("STYLE"), 0);
  combo.WriteProperty(S("ITEMINDEX"), 1);
  QTest::keyClick(combo.Box()->lineEdit(), Qt::Key_End);
  QTest::keyClick(combo.Box()->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(combo.Box()->currentText(), S("dv"));
}

// LEFT always updates the Left field, but moves the widget only between BeginRun and EndRun of an
// engine-mode run; after EndRun the widget stays at 60.
TEST_F(DialogControlsTest, GeometryReachesTheWidgetOnlyWhileAReportRuns) {
  TrpEditControl edit;
  edit.Control()->setGeometry(0, 0, 121, 21);
  edit.WriteProperty(S("LEFT"), 50);
  EXPECT_EQ(edit.Left, 50);
  EXPECT_EQ(edit.Control()->x(), 0);
  // A build hands its run to the controls of its dialog page.
  TrpRunContext run;
  run.EngineMode = true;
  edit.BeginRun(run);
  edit.WriteProperty(S("LEFT"), 60);
  EXPECT_EQ(edit.Control()->x(), 60);
  edit.EndRun();
  edit.WriteProperty(S("LEFT"), 70);
  EXPECT_EQ(edit.Control()->x(), 60);
}

TEST_F(DialogControlsTest, DateIsTheDateItselfWithoutTheTimeOfDay) {
  TrpDateEditControl date;
  // 5.3.1925 18:00: a short date with two-digit years would make it 2025.
  date.WriteProperty(S("DATE"), DateTime::EncodeDate(1925, 3, 5) + 0.75);
  const QVariant read = date.ReadProperty(S("DATE"));
  EXPECT_EQ(rpValueKind(read), TrpValueKind::DateTime);
  EXPECT_EQ(rpValueToFloat(read), DateTime::EncodeDate(1925, 3, 5));
}

TEST_F(DialogControlsTest, AutoSizingLabelTakesItsSizeFromTheCaption) {
  TrpLabelControl label;
  label.WriteProperty(S("CAPTION"), S("Dlhší popis poľa"));
  // With autosize on, Draw sets the width from the label's size hint; with it off, the 300 by 40
  // bounds are kept.
  label.Draw(rpRun(), nullptr);
  EXPECT_EQ(label.Width, label.Label()->sizeHint().width());
  label.WriteProperty(S("AUTOSIZE"), false);
  label.SetBounds(0, 0, 300, 40);
  label.Draw(rpRun(), nullptr);
  EXPECT_EQ(label.Label()->size(), QSize(300, 40));
  label.CallMethod(rpRun(), S("SETFOCUS"), {}, {}, {}); // a label takes no focus
  EXPECT_FALSE(label.Label()->hasFocus());
}

// Records what the font editor asks of the designer.
class RecordingDesigner : public TrpReportDesigner {
public:
  void BeforeChange() override { calls.append(S("before")); }
  void AfterChange() override { calls.append(S("after")); }
  QStringList calls;
};

// One ApplyFontToSelection makes exactly one BeforeChange/AfterChange pair. The selected,
// unrestricted standard controls take the font, while the restricted button and the unselected
// label keep their own. The selected query is not checked.
TEST_F(DialogControlsTest, FontReachesOnlySelectedModifiableStandardControls) {
  TrpReport report;
  auto* free = Add<TrpEditControl>(report, S("TrpEditControl"), S("Volny"));
  auto* restricted = Add<TrpButtonControl>(report, S("TrpButtonControl"), S("Zamknuty"));
  auto* unselected = Add<TrpLabelControl>(report, S("TrpLabelControl"), S("Nevybraty"));
  auto* lookup = Add<TrpDBLookupControl>(report, S("TrpDBLookupControl"), S("Lookup"));
  auto* query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Dotaz"));
  restricted->Restrictions = rrModify;
  for (TrpView* view : QList<TrpView*>{free, restricted, lookup, query})
    view->IsSelected = 1;
  RecordingDesigner designer;
  designer.Page = report.Pages.GetPage(0);
  // The designer is current only for this call and is cleared afterwards, so no later test sees
  // it.
  rpSetCurrentDesigner(&designer);
  TrpFont font;
  font.Name = S("Liberation Serif");
  font.Size = 14;
  TrpStdControl::ApplyFontToSelection(font);
  rpSetCurrentDesigner(nullptr);
  EXPECT_EQ(designer.calls, (QStringList{S("before"), S("after")}));
  EXPECT_EQ(free->Font(), font);
  EXPECT_EQ(lookup->Font(), font);
  EXPECT_NE(restricted->Font(), font);
  EXPECT_NE(unselected->Font(), font);
}

TEST_F(DialogControlsTest, LookupBeforeItsQueryBindsAfterLoadingAndReturnsTheKey) {
  QByteArray saved;
  {
    TrpReport report;
    // The lookup is added before its database and query, so LISTSOURCE can only be bound once the
    // whole report has loaded.
    auto* lookup = Add<TrpDBLookupControl>(report, S("TrpDBLookupControl"), S("Mesto"));
    auto* database = Add<TrpFBDatabase>(report, S("TrpFBDatabase"), S("Db"));
    database->WriteProperty(S("LOGINPROMPT"), false);
    database->WriteProperty(S("DATABASENAME"), fresh.Path());
    database->WriteProperty(S("CONNECTED"), true);
    auto* towns = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Mesta"));
    towns->WriteProperty(S("DATABASE"), S("Db"));
    towns->WriteProperty(S("SQL"), S("SELECT ID, NAZOV FROM MESTA ORDER BY ID"));
    lookup->WriteProperty(S("LISTSOURCE"), S("Mesta"));
    lookup->WriteProperty(S("KEYFIELD"), S("ID"));
    lookup->WriteProperty(S("LISTFIELD"), S("NAZOV"));
    EXPECT_EQ(lookup->ReadProperty(S("LISTSOURCE")), S("Mesta"));
    saved = report.SaveToStream();
  }
  TrpReport loaded;
  loaded.LoadFromStream(saved, false);
  auto* lookup = Find<TrpDBLookupControl>(loaded, S("Mesto"));
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->ReadProperty(S("LISTSOURCE")), S("Mesta"));
  // Before any choice, TEXT reads as null.
  EXPECT_TRUE(lookup->ReadProperty(S("TEXT")).isNull());
  // Refill fills the box from the query in ID order; the town names and keys come from the
  // fixture's fresh database.
  lookup->Box()->Refill();
  ASSERT_EQ(lookup->Box()->count(), 2);
  EXPECT_EQ(lookup->Box()->itemText(1), S("Pezinok"));
  lookup->Box()->setCurrentIndex(1);
  emit lookup->Box()->activated(1);
  // Choosing an item gives its key, and writing a key back selects the matching item.
  EXPECT_EQ(lookup->ReadProperty(S("TEXT")).toInt(), 2);
  lookup->WriteProperty(S("TEXT"), 1);
  EXPECT_EQ(lookup->Box()->currentText(), S("Senec"));
}

} // namespace
