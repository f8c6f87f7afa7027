/*
 * Tests drive a TIBEdit with key, mouse and paste events and check what text it keeps, what it
 * refuses and what it reports. The filter tests type into a bare edit. The other tests build a
 * shown dialog through KitDialogTest, where message dialogs are recorded rather than shown, and
 * leave the edit with Tab, Enter or a button. The uniqueness tests first build a fresh database
 * with three REVIRY rows, then expect message k1004 when another row holds the typed value.
 */
#include "controls/IBEdit.h"
#include "KitTestSupport.h"
#include "controls/QPLBtn.h"
#include "core/Exception.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "tests/support/FreshDatabase.h"
#include <QtCore/QFile>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

namespace {

// The whole text, CRLF line ends included, that the uniqueness check is expected to show when it
// finds a duplicate.
const QString k1004 =
    QStringLiteral("Hlásenie #1004\r\n\r\nTakáto položka už existuje!\r\nDuplicity nie sú povolené.\r\n");

// One row of the key filter table: the three filter settings, the characters typed key by key, and
// the text the edit should then hold.
struct FilterCase {
  bool onlyNumbers, withDecimals;
  const char* onlyTheseChars;
  const char* keys;
  const char* expected;
};

class TextEditFilters : public testing::TestWithParam<FilterCase> {};

// TypeText sends each character as its own key event, so the filter sees it as keyboard input; the
// failing row is named by its keys.
TEST_P(TextEditFilters, DropKeysThatDoNotFit) {
  const FilterCase& c = GetParam();
  TIBEdit edit;
  edit.SetOnlyNumbers(c.onlyNumbers);
  edit.SetWithDecimals(c.withDecimals);
  edit.SetOnlyTheseChars(QString::fromUtf8(c.onlyTheseChars));
  TypeText(&edit, QString::fromUtf8(c.keys));
  EXPECT_EQ(edit.text(), QString::fromUtf8(c.expected)) << c.keys;
}

// Worked rows: with only numbers, "a1b2 3" keeps "123". With decimals, a typed dot becomes a comma
// ("1.5" gives "1,5"), and in "1,5,3.2" only the first separator survives, giving "1,532". With a
// character list, "/" still passes while x and c are dropped.
INSTANTIATE_TEST_SUITE_P(Table, TextEditFilters,
                         testing::Values(FilterCase{false, false, "", "Čierny Peter/2", "Čierny Peter/2"},
                                         FilterCase{true, false, "", "a1b2 3", "123"},
                                         FilterCase{true, false, "", "1,5.2", "152"},
                                         FilterCase{true, true, "", "1.5", "1,5"},
                                         FilterCase{true, true, "", "1,5,3.2", "1,532"},
                                         FilterCase{false, false, "ABC", "AxB/Cc", "AB/C"}));

// Pasting bypasses the key filter, so "x1" arrives whole even though only numbers are allowed.
TEST(TextEdit, PastedTextIsNotFiltered) {
  TIBEdit edit;
  edit.SetOnlyNumbers(true);
  QGuiApplication::clipboard()->setText(QStringLiteral("x1"));
  QTest::keySequence(&edit, QKeySequence::Paste);
  EXPECT_EQ(edit.text(), QStringLiteral("x1"));
}

// Controls are added to the layout before Show, so the tab order runs edit, next, cancel; the edit
// is focused last, so each test starts from inside it.
class TextEditTest : public KitDialogTest {
protected:
  void SetUp() override {
    edit = Add<TIBEdit>(QStringLiteral("ed1"));
    next = Add<QLineEdit>(QStringLiteral("next"));
    // The cancel button is the one the edit lets take the focus without any check.
    cancel = Add<TQPLBtn>(QStringLiteral("btnNezapis"));
    cancel->SetCancel(true);
    Show();
    Focus(edit);
  }
  TIBEdit* edit;
  QLineEdit* next;
  TQPLBtn* cancel;
};

// The message is empty when the text is accepted, otherwise the one message the refusal must show.
struct EditCheckCase {
  bool required;
  int minLength;
  const char* text;
  const char* message; // empty: accepted
};

class TextEditChecks : public TextEditTest, public testing::WithParamInterface<EditCheckCase> {};

// Tab tries to leave the edit. A refusal shows exactly one message, keeps the focus and emits no
// OnExit; acceptance shows nothing and emits OnExit once.
TEST_P(TextEditChecks, RefuseAndKeepTheFocus) {
  const EditCheckCase& c = GetParam();
  edit->SetRequired(c.required);
  edit->SetMinLength(c.minLength);
  edit->setText(QString::fromUtf8(c.text));
  QSignalSpy exits(edit, &TIBEdit::OnExit);
  QTest::keyClick(edit, Qt::Key_Tab);
  const QString message = QString::fromUtf8(c.message);
  EXPECT_EQ(Messages(), message.isEmpty() ? QStringList() : QStringList{message});
  EXPECT_EQ(edit->hasFocus(), !message.isEmpty());
  EXPECT_EQ(exits.count(), message.isEmpty() ? 1 : 0);
}

// Spaces alone count as empty for a required entry. The minimum length counts trimmed text: " ab "
// is two characters, so three are required. Text that is empty after trimming passes the length
// check. With both rules set on an empty text, only the required message appears.
INSTANTIATE_TEST_SUITE_P(
    Table, TextEditChecks,
    testing::Values(EditCheckCase{true, 0, "", "Hlásenie #1001\r\n\r\nPovinný údaj. Položka musí byť zadaná!\r\n"},
                    EditCheckCase{true, 0, "   ", "Hlásenie #1001\r\n\r\nPovinný údaj. Položka musí byť zadaná!\r\n"},
                    EditCheckCase{true, 0, "x", ""}, EditCheckCase{false, 0, "", ""},
                    EditCheckCase{false, 3, " ab ", "Zadajte minimálne 3 znakov"}, EditCheckCase{false, 3, "abc", ""},
                    EditCheckCase{false, 3, "  ", ""},
                    EditCheckCase{true, 3, "", "Hlásenie #1001\r\n\r\nPovinný údaj. Položka musí byť zadaná!\r\n"}));

// Each pass first restores a writable, shown, enabled edit, so that exactly one of the three
// states holds when ValidationFailed is asked.
TEST_F(TextEditTest, ReadOnlyHiddenOrDisabledEditsAreNotRefused) {
  edit->SetRequired(true);
  const std::function<void()> states[] = {[this] { edit->SetReadOnly(true); }, [this] { edit->hide(); },
                                          [this] { edit->setEnabled(false); }};
  for (const auto& state : states) {
    edit->SetReadOnly(false);
    edit->show();
    edit->setEnabled(true);
    state();
    EXPECT_FALSE(edit->ValidationFailed());
  }
  EXPECT_TRUE(Messages().isEmpty());
}

// The required edit is empty, yet clicking the cancel button moves the focus away without a
// message or OnExit.
TEST_F(TextEditTest, CancelButtonSkipsTheCheckAndOnExit) {
  edit->SetRequired(true);
  QSignalSpy exits(edit, &TIBEdit::OnExit);
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_TRUE(cancel->hasFocus());
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(exits.count(), 0);
}

TEST_F(TextEditTest, ARefusalKeepsTheFocusFromAClickedButton) {
  // Added after SetUp, when the dialog is already shown, so it must be shown by hand.
  auto* ok = Add<TQPLBtn>(QStringLiteral("btnZapis"));
  ok->show();
  edit->SetRequired(true);
  QSignalSpy clicks(ok, &QAbstractButton::clicked);
  // The refusal swallows the click, so the button never emits clicked; once the edit holds text,
  // the next click goes through.
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(Messages(), QStringList{kRequiredMessage1001});
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(clicks.count(), 0);
  edit->setText(QStringLiteral("x"));
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(TextEditTest, TheControlThatWasToGetTheFocusIsNotChecked) {
  // Two required edits in a row: only the one left is refused; the next one,
  // which never got the focus, keeps its colour and shows nothing.
  auto* second = new TIBEdit(&dialog);
  second->setObjectName(QStringLiteral("ed2"));
  second->SetRequired(true);
  // This places the second edit right after the first, so Tab would hand it the focus.
  QWidget::setTabOrder(edit, second);
  second->show();
  edit->SetRequired(true);
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(Messages(), QStringList{kRequiredMessage1001});
  EXPECT_TRUE(edit->hasFocus());
  // It keeps the unfocused colour of a required edit, so it was never entered or checked.
  EXPECT_EQ(second->Color(), clYellow);
}

TEST_F(TextEditTest, EnterMovesOnAndARefusalComesBack) {
  // The edit is set required while unfocused and then entered again, so it gets the focus in its
  // required state.
  Focus(next);
  edit->SetRequired(true);
  Focus(edit);
  QSignalSpy clickEnter(edit, &TIBEdit::OnClickEnter);
  // OnClickEnter fires even when the move is refused; 0xFFD900 is the colour of a focused required
  // edit.
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(clickEnter.count(), 1);
  EXPECT_EQ(Messages(), QStringList{kRequiredMessage1001});
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->Color(), TColor(0xFFD900));

  TypeText(edit, QStringLiteral("Novák"));
  // The keypad Enter also moves on. Once the edit is valid the focus reaches next and the edit
  // goes back to the unfocused required colour.
  QTest::keyClick(edit, Qt::Key_Enter);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(edit->Color(), clYellow);
  EXPECT_EQ(clickEnter.count(), 2);
}

// Ctrl+Return emits its own signal and does not move the focus.
TEST_F(TextEditTest, CtrlEnterStays) {
  QSignalSpy ctrlEnter(edit, &TIBEdit::OnCtrlEnter);
  QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(ctrlEnter.count(), 1);
  EXPECT_TRUE(edit->hasFocus());
}

// Colours expected: focused clAqua, unfocused clWindow, required unfocused clYellow, required
// focused 0xFFD900, read-only clBtnFace. Entering the edit selects all its text, and read-only
// removes it from tab order.
TEST_F(TextEditTest, ColoursFollowTheState) {
  EXPECT_EQ(edit->Color(), clAqua);
  edit->setText(QStringLiteral("abc"));
  Focus(next);
  EXPECT_EQ(edit->Color(), clWindow);
  edit->SetRequired(true);
  EXPECT_EQ(edit->Color(), clYellow);
  Focus(edit);
  EXPECT_EQ(edit->Color(), TColor(0xFFD900));
  EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
  edit->SetReadOnly(true);
  EXPECT_EQ(edit->Color(), clBtnFace);
  EXPECT_EQ(edit->focusPolicy() & Qt::TabFocus, 0);
}

TEST_F(TextEditTest, ButtonFiresOnlyWhenVisibleAndWritable) {
  QSignalSpy clicks(edit, &TIBEdit::OnButtonClick);
  edit->SetButtonVisible(true);
  EXPECT_TRUE(edit->Button()->isVisible());
  // The button sits 20 pixels from the right edge, is 16 wide and 4 shorter than the edit. A right
  // text margin of 18 keeps typed text out from under it.
  EXPECT_EQ(edit->Button()->geometry(), QRect(edit->width() - 20, 0, 16, edit->height() - 4));
  EXPECT_EQ(edit->textMargins().right(), 18);
  QTest::mouseClick(edit->Button(), Qt::LeftButton);
  // A button click and a double click on the edit each emit OnButtonClick. Read-only hides the
  // button and stops the double click firing.
  QTest::mouseDClick(edit, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 2);
  edit->SetReadOnly(true);
  EXPECT_FALSE(edit->Button()->isVisible());
  QTest::mouseDClick(edit, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 2);
  EXPECT_EQ(edit->height(), 21);
}

// ---------------------------------------------------------------- uniqueness

void RunStatements(TIBDatabase& database, const QStringList& statements) {
  // Each statement gets its own query on one shared transaction, committed once after the last
  // one.
  TIBTransaction transaction(&database);
  transaction.StartTransaction();
  for (const QString& sql : statements) {
    TIBQuery query;
    query.SetDatabase(&database);
    query.SetTransaction(&transaction);
    query.SetSQL(sql);
    query.ExecSQL();
  }
  transaction.Commit();
}

// The base script's search folding, as the program's database has it.
QString FoldingFunction() {
  // The folder is taken from VIMEK_SOURCE_DIR, or the working directory if unset; an unreadable
  // script yields an empty string, which the fixture treats as a reason to skip.
  QFile script(qEnvironmentVariable("VIMEK_SOURCE_DIR", QStringLiteral(".")) + QStringLiteral("/schema/base.sql"));
  if (!script.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(script.readAll());
  const qsizetype start = text.indexOf(QStringLiteral("CREATE FUNCTION UPPERQPL2"));
  const qsizetype end = text.indexOf(QStringLiteral("END^"), start);
  // The length end + 3 - start stops after "END" and leaves out the "^" terminator. Example: start
  // 100 and end 400 give characters 100 through 402.
  return start < 0 || end < 0 ? QString() : text.mid(start, end + 3 - start);
}

void MakeNamesDatabase(const QString& path) {
  FreshDatabase::MakeEmptyDatabase(path);
  TIBDatabase database;
  database.SetDatabaseName(path);
  database.Open();
  // Each call commits on its own, so the function exists before the table and the table before its
  // rows.
  RunStatements(database, {FoldingFunction()});
  RunStatements(database,
                {QStringLiteral("CREATE TABLE REVIRY (JEDIN INTEGER, NAZOV VARCHAR(50) CHARACTER SET WIN1250, "
                                "NAZOV_X VARCHAR(50), CISLO INTEGER, ROK INTEGER)")});
  // NAZOV holds the accented names and NAZOV_X upper-case plain forms; the doubled quote stores
  // O'Brien.
  RunStatements(database, {QStringLiteral("INSERT INTO REVIRY VALUES (1, 'Čierna voda', 'CIERNA VODA', 101, 2024)"),
                           QStringLiteral("INSERT INTO REVIRY VALUES (2, 'O''Brien', 'O''BRIEN', 102, 2024)"),
                           QStringLiteral("INSERT INTO REVIRY VALUES (3, 'Dunaj', 'DUNAJ', 103, 2023)")});
}

struct UniqueCase {
  const char* text;
  int key;
  bool bezDiakritiky, onlyNumbers;
  const char* additional;
  bool duplicate;
};

class TextEditUnique : public TextEditTest, public testing::WithParamInterface<UniqueCase> {
protected:
  // The base SetUp runs first, so the dialog exists even when the test then skips for a missing
  // script.
  void SetUp() override {
    TextEditTest::SetUp();
    if (FoldingFunction().isEmpty()) GTEST_SKIP() << "schema/base.sql not found (set VIMEK_SOURCE_DIR)";
    fresh = std::make_unique<FreshDatabase>(&MakeNamesDatabase);
    database = fresh->Connect();
  }
  std::unique_ptr<FreshDatabase> fresh;
  std::unique_ptr<TIBDatabase> database;
};

TEST_P(TextEditUnique, FindsAnotherRowWithTheName) {
  const UniqueCase& c = GetParam();
  edit->SetUniqueTest(true);
  edit->SetDatabase(database.get());
  edit->SetUTableName(QStringLiteral("REVIRY"));
  edit->SetUniqueColumn(QStringLiteral("JEDIN"));
  // The key is the edited row's JEDIN, so that row itself never counts as a duplicate.
  edit->SetUniqueColumnValue(c.key);
  edit->SetUTestColumn(QString::fromLatin1(c.onlyNumbers ? "CISLO" : "NAZOV"));
  edit->SetUBezDiakritiky(c.bezDiakritiky);
  edit->SetOnlyNumbers(c.onlyNumbers);
  edit->SetUAdditionalToWhere(QString::fromUtf8(c.additional));
  edit->setText(QString::fromUtf8(c.text));
  QTest::keyClick(edit, Qt::Key_Tab);
  EXPECT_EQ(Messages(), c.duplicate ? QStringList{k1004} : QStringList()) << c.text;
  EXPECT_EQ(edit->hasFocus(), c.duplicate);
  if (c.duplicate) {
    EXPECT_EQ(edit->selectedText(), edit->text());
  }
}

// "čierna VODA" matches despite case. "Cierna voda" matches only with diacritics folding on.
// Quoted text is compared as text: "o'brien" matches and "x' or 1=1 --" matches nothing. The extra
// condition rok=2024 leaves out Dunaj, which is 2023. The number 102 is a duplicate except for its
// own row 2, and "1x2" or empty text finds nothing.
INSTANTIATE_TEST_SUITE_P(Table, TextEditUnique,
                         testing::Values(UniqueCase{"čierna VODA", 0, false, false, "", true},
                                         UniqueCase{"Čierna voda", 1, false, false, "", false},
                                         UniqueCase{"Cierna voda", 0, false, false, "", false},
                                         UniqueCase{"cierna voda", 0, true, false, "", true},
                                         UniqueCase{"Čierná vodá", 0, true, false, "", true},
                                         UniqueCase{"o'brien", 0, false, false, "", true},
                                         UniqueCase{"x' or 1=1 --", 0, false, false, "", false},
                                         UniqueCase{"Dunaj", 0, false, false, "and rok=2024", false},
                                         UniqueCase{"Dunaj", 0, false, false, "and rok=2023", true},
                                         UniqueCase{"102", 0, false, true, "", true},
                                         UniqueCase{"102", 2, false, true, "", false},
                                         UniqueCase{"1x2", 0, false, true, "", false},
                                         UniqueCase{"", 0, false, true, "", false}));

TEST_F(TextEditUnique, ADatabaseErrorIsToldInWordsAndRaised) {
  edit->SetUniqueTest(true);
  edit->SetDatabase(database.get());
  edit->SetUTableName(QStringLiteral("NO_SUCH_TABLE"));
  edit->SetUniqueColumn(QStringLiteral("JEDIN"));
  edit->SetUTestColumn(QStringLiteral("NAZOV"));
  edit->setText(QStringLiteral("x"));
  // A missing table makes the check throw. The user gets one message in words without the
  // statement, and the override cursor is gone afterwards.
  EXPECT_THROW(edit->ValidationFailed(), Exception);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Jedinečnosť údaja sa nepodarilo overiť v databáze.")))
      << Messages()[0].toStdString();
  EXPECT_FALSE(Messages()[0].contains(QStringLiteral("NO_SUCH_TABLE"))) << "the statement goes to the log only";
  EXPECT_FALSE(QApplication::overrideCursor());
}

} // namespace
