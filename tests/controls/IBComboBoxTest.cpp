/*
 * Drives the lookup combo against a database of members that the suite builds once and that every
 * test reaches through its own connection. Each test gets a member combo followed by a plain line
 * edit on the fixture's dialog, set up by Configure and shown. The tests type, run the completion
 * with TimerElapsed, fill the list, and leave with Tab or Enter. They then check the text, the
 * selection, the keys, the colours and the messages the fixture collects. The config directory is
 * pointed at a temporary directory for each test, and two tests use a bare dialog with no
 * database.
 */
#include "controls/IBComboBox.h"
#include "KitTestSupport.h"
#include "controls/QPLBtn.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "platform/base/Registry.h"
#include "schema/BaseScript.h"
#include "tests/support/FreshDatabase.h"
#include "tests/support/SqlTestRoutines.h"
#include "tests/support/TestOutput.h"
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComboBox>
#include <functional>

namespace {

// Given to FreshDatabase as the way to build the database: the tables come from the base script,
// and the suite adds the members afterwards.
void MakeMembersDatabase(const QString& path) { CreateDatabaseFromBaseScript(path); }

// Kept as UTF-8 literals and turned into QString with fromUtf8 when inserted, so the diacritics
// reach the database intact.
struct Member {
  const char* surname;
  const char* name;
};

// Members with diacritics, namesakes (two "Novák Ján" rows) and a name with
// an apostrophe; the rest of the few hundred rows are generated.
const Member kMembers[] = {{"Novák", "Ján"},    {"Novák", "Ján"},      {"Nováková", "Jana"}, {"Šťastný", "Ľubomír"},
                           {"Čierna", "Žofia"}, {"O'Neil", "Patrick"}, {"Ďurica", "Ňoňo"},   {"Ľalík", "Ábel"},
                           {"Nový", "Peter"},   {"Kováč", "Ján"}};

class LookupComboTest : public KitDialogTest {
protected:
  // Keys follow insertion order from 1. So kMembers take keys 1 to 10 (Novák Ján 1 and 2, Nováková
  // Jana 3, Šťastný 4, Čierna 5, O'Neil 6, Ďurica 7, Kováč 10), and the generated rows take 11 to
  // 310. The tests below name rows by these numbers.
  static void SetUpTestSuite() {
    fresh = new FreshDatabase(&MakeMembersDatabase);
    auto db = fresh->Connect();
    TTestStatement statement(db.get(),
                             QStringLiteral("insert into c_clenov (jedin, priezvisko, meno) values (:J, :P, :M)"));
    TIBQuery& insert = statement.Query();
    int key = 0;
    // Captures the counter by reference and increments it before use, so the first row gets 1 and
    // every insert a new key.
    auto add = [&](const QString& surname, const QString& name) {
      insert.ParamByName(QStringLiteral("J")).SetValue(++key);
      insert.ParamByName(QStringLiteral("P")).SetValue(surname);
      insert.ParamByName(QStringLiteral("M")).SetValue(name);
      insert.ExecSQL();
    };
    for (const Member& m : kMembers)
      add(QString::fromUtf8(m.surname), QString::fromUtf8(m.name));
    const QStringList surnames{QStringLiteral("Horváth"), QStringLiteral("Tóth"), QStringLiteral("Baláž"),
                               QStringLiteral("Molnár"), QStringLiteral("Varga")};
    // Surnames cycle with i % 5 and names are padded to three digits ("Člen000" to "Člen299"), so
    // the table ends with 310 rows.
    for (int i = 0; i < 300; ++i)
      add(surnames[i % 5], QStringLiteral("Člen%1").arg(i, 3, 10, QLatin1Char('0')));
    // Committed before the connection closes, so that each test's own connection sees the members.
    statement.Commit();
    db->Close();
  }
  static void TearDownTestSuite() {
    delete fresh;
    fresh = nullptr;
  }

  // The settings the combo writes, such as the list size, go under XDG_CONFIG_HOME. Pointing it at
  // this test's temporary directory keeps one test's stored size out of the next; TearDown
  // restores the saved value.
  void SetUp() override {
    ASSERT_TRUE(config.isValid());
    previousConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    db = fresh->Connect();
    combo = Add<TIBComboBox>(QStringLiteral("cbClen"));
    // next is what Tab from the combo is expected to reach; Leave reads its focus to tell whether
    // the combo let go.
    next = Add<QLineEdit>(QStringLiteral("next"));
    Configure(combo);
    Show();
  }
  void TearDown() override {
    // The combo is deleted before the connection it got through SetDatabase is closed.
    delete combo;
    db->Close();
    qputenv("XDG_CONFIG_HOME", previousConfig);
  }

  // A member combo as the dialogs set it up.
  void Configure(TIBComboBox* c) {
    c->SetDatabase(db.get());
    // Shows nazov_uplny and keys rows by jedin, with priezvisko as the second key (GetKeyValue2).
    // Ordering by nazov_uplny_x and then jedin puts namesakes in key order, so Novák Ján 1 comes
    // before Novák Ján 2 in the list.
    c->SetSource(TLookupSource(QStringLiteral("c_clenov"), QStringLiteral("nazov_uplny"), QStringLiteral("jedin"))
                     .Key(1, QStringLiteral("priezvisko"))
                     .OrderBy(QStringLiteral("nazov_uplny_x, jedin"))
                     .Match(TLookupMatch::Shadow));
    // Turns on the appended completion that the typing tests check as the selected tail of the
    // text.
    c->SetSAutoAppend(true);
  }
  void Type(const QString& text) {
    Focus(combo);
    TypeText(combo, text);
  }
  // Leaves with Tab; true when the focus moved on.
  bool Leave() {
    QTest::keyClick(combo, Qt::Key_Tab);
    return next->hasFocus();
  }
  // Answers the first column of the first row, or a null QVariant when the statement returns no
  // row.
  QVariant Scalar(const QString& sql) {
    TTestStatement statement(db.get(), sql);
    TIBQuery& query = statement.Query();
    query.Open();
    return query.IsEmpty() ? QVariant() : query.ValueAt(0, 0);
  }
  QStringList Items() const {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
      items.append(combo->itemText(i));
    return items;
  }

  static inline FreshDatabase* fresh = nullptr;
  QTemporaryDir config;
  QByteArray previousConfig;
  std::unique_ptr<TIBDatabase> db;
  TIBComboBox* combo = nullptr;
  QLineEdit* next = nullptr;
};

// The key is 0 where no row matches. Then GetKeyValue must be null and the colour the error
// colour.
TEST_F(LookupComboTest, TypingCompletesFromTheFirstMatchingRowAfterThePause) {
  const struct {
    const char* typed;
    const char* text;
    const char* appended;
    int key;             // 0: no row
    const char* rowText; // what a dialog stores or prints
  } cases[] = {
      // The typed characters stay as typed; leaving puts the row's own text in.
      {"nov", "novák Ján", "ák Ján", 1, "Novák Ján"},
      {"NOVÁKOVÁ", "NOVÁKOVÁ Jana", " Jana", 3, "Nováková Jana"},
      {"stast", "stastný Ľubomír", "ný Ľubomír", 4, "Šťastný Ľubomír"},
      {"čierna ž", "čierna žofia", "ofia", 5, "Čierna Žofia"},
      {"o'n", "o'neil Patrick", "eil Patrick", 6, "O'Neil Patrick"},
      {"xyzq", "xyzq", "", 0, "xyzq"},
  };
  for (const auto& c : cases) {
    const QString typed = QString::fromUtf8(c.typed);
    combo->ClearValue();
    Type(typed);
    EXPECT_EQ(combo->currentText(), typed) << "no query before the pause";
    // Runs the completion at once instead of after the typing pause. Before it the text must still
    // be exactly what was typed.
    combo->TimerElapsed();
    // Matching ignores case and diacritics, but the typed part keeps its form. For "stast", row 4
    // matches and the text becomes "stast" plus the selected "ný Ľubomír", while RowText still
    // gives "Šťastný Ľubomír".
    EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.text)) << c.typed;
    EXPECT_EQ(combo->lineEdit()->selectedText(), QString::fromUtf8(c.appended)) << c.typed;
    EXPECT_EQ(combo->GetKeyValue(), c.key ? QVariant(c.key) : QVariant()) << c.typed;
    EXPECT_EQ(combo->RowText(), QString::fromUtf8(c.rowText)) << c.typed;
    EXPECT_EQ(combo->Color(), c.key ? TDataEntryControl::FocusColor : TDataEntryControl::ErrorColor) << c.typed;
  }
}

// The shown column's size (75) holds whenever the combo learns it: a paste
// before any statement reads it first and is refused whole; a text typed on
// before the pause is never cut by the statement that tells it (the
// completion, the list, the leaving), and leaving refuses it until the user
// shortens it.
TEST_F(LookupComboTest, TheShownColumnsSizeNeverCutsATextAndALongerPasteIsRefusedWhole) {
  // "Horváth " is 8 characters; 13 of them make 104, and "Ján" brings it to 107. tooLong takes 80,
  // still over the column's 75.
  const QString pasted = QStringLiteral("Horváth ").repeated(13) + QStringLiteral("Ján");
  ASSERT_EQ(pasted.size(), 107);
  const QString tooLong = pasted.left(80);
  // Only %1 is filled here, with the first 39 characters. %2 stays for the verb: "nemožno vložiť"
  // for a paste, "je príliš dlhý" for leaving.
  const QString refusal = QStringLiteral("Zadanie: text „%1…“ %2, pole má najviac 75 znakov.").arg(pasted.left(39));
  {
    // A new combo that has run no statement yet, so the paste is what must read the column's size
    // first.
    auto* fresh = Add<TIBComboBox>(QStringLiteral("cbPaste"));
    Configure(fresh);
    fresh->show();
    Focus(fresh);
    const qsizetype before = Messages().size();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(fresh, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fresh->currentText(), QString());
    EXPECT_EQ(Messages().mid(before), QStringList(refusal.arg(QStringLiteral("nemožno vložiť"))));
    // Exactly 75 characters, the column's size, is the longest paste that is taken.
    QGuiApplication::clipboard()->setText(pasted.left(75));
    QTest::keyClick(fresh, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fresh->currentText(), pasted.left(75)) << "what the column holds is taken whole";
    delete fresh;
  }
  // Three ways the combo can first learn the size. "the leaving" does nothing, so the Tab below
  // runs the first statement itself.
  const struct {
    const char* name;
    std::function<void(TIBComboBox&)> learn;
  } routes[] = {
      {"the completion", [](TIBComboBox& c) { c.TimerElapsed(); }},
      {"the list", [](TIBComboBox& c) { c.FillList(); }},
      {"the leaving", [](TIBComboBox&) {}},
  };
  for (const auto& route : routes) {
    SCOPED_TRACE(route.name);
    auto* fresh = Add<TIBComboBox>(QStringLiteral("cbTyped"));
    Configure(fresh);
    fresh->show();
    Focus(fresh);
    // Typed before any statement, all 80 characters must survive the route and the refused Tab;
    // only MaxLength shows that 75 was learnt.
    TypeText(fresh, tooLong);
    route.learn(*fresh);
    EXPECT_EQ(fresh->currentText(), tooLong);
    const qsizetype before = Messages().size();
    QTest::keyClick(fresh, Qt::Key_Tab);
    EXPECT_TRUE(fresh->hasFocus());
    EXPECT_EQ(fresh->currentText(), tooLong);
    EXPECT_EQ(fresh->MaxLength(), 75);
    EXPECT_EQ(Messages().mid(before), QStringList(refusal.arg(QStringLiteral("je príliš dlhý"))));
    delete fresh;
  }
}

TEST_F(LookupComboTest, BackspaceSpaceAndStarNeverComplete) {
  // A trailing space or a leading star turns off completion. The text stays as typed, no row is
  // chosen, and the field does not turn red.
  for (const char* typed : {"nov ", "*nov"}) {
    combo->ClearValue();
    Type(QString::fromUtf8(typed));
    combo->TimerElapsed();
    EXPECT_EQ(combo->currentText(), QString::fromUtf8(typed));
    EXPECT_TRUE(combo->GetKeyValue().isNull()) << typed;
    EXPECT_NE(combo->Color(), TDataEntryControl::ErrorColor) << typed;
  }
  combo->ClearValue();
  Type(QStringLiteral("novx"));
  // After Backspace the next timer adds nothing: "novx" becomes "nov" and not "novák Ján".
  QTest::keyClick(combo, Qt::Key_Backspace);
  combo->TimerElapsed();
  EXPECT_EQ(combo->currentText(), QStringLiteral("nov"));
  EXPECT_EQ(combo->Color(), TDataEntryControl::FocusColor) << "Backspace clears the red background";
}

TEST_F(LookupComboTest, TheListShowsAllRowsPrefixMatchesOrContainingPieces) {
  // Counted from the table (310 rows) and not hard-coded, so the whole list can be compared with
  // it.
  const int all = Scalar(QStringLiteral("select count(*) from c_clenov")).toInt();
  Focus(combo);
  combo->FillList();
  EXPECT_EQ(combo->count(), all) << "empty text: the whole list";
  const struct {
    const char* typed;
    // An empty expected list means nothing matched. In that case the combo lists every row and
    // selects its text.
    QStringList expected; // empty: every row, with the text selected
  } cases[] = {
      {"nová", {QStringLiteral("Novák Ján"), QStringLiteral("Novák Ján"), QStringLiteral("Nováková Jana")}},
      {"*nov*ján", {QStringLiteral("Novák Ján"), QStringLiteral("Novák Ján"), QStringLiteral("Nováková Jana")}},
      {"*k j", {QStringLiteral("Novák Ján"), QStringLiteral("Novák Ján")}},
      {"**ová* *jana", {QStringLiteral("Nováková Jana")}},
      {"*ová*ján",
       {QStringLiteral("Kováč Ján"), QStringLiteral("Novák Ján"), QStringLiteral("Novák Ján"),
        QStringLiteral("Nováková Jana")}},
      {"*ťast*bom", {QStringLiteral("Šťastný Ľubomír")}},
      {"qqq", {}},
  };
  // A text without a star matches prefixes: "nová" takes both Nováks and Nováková but not "Nový".
  // Stars split the text into pieces found anywhere in the row, ignoring case and diacritics. So
  // "*k j" finds only the two "Novák Ján" rows, because Nováková Jana has "á J" there. "*ová*ján"
  // adds "Kováč Ján", and "ján" still matches "Jana".
  for (const auto& c : cases) {
    combo->ClearValue();
    Type(QString::fromUtf8(c.typed));
    combo->FillList();
    if (c.expected.isEmpty()) {
      EXPECT_EQ(combo->count(), all) << c.typed;
      EXPECT_EQ(combo->lineEdit()->selectedText(), combo->currentText()) << c.typed;
    } else {
      EXPECT_EQ(Items(), c.expected) << c.typed;
    }
    EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.typed)) << "filling the list keeps the text";
  }
}

TEST_F(LookupComboTest, TheListFiltersByTheTypedCharactersOnly) {
  Type(QStringLiteral("nov"));
  combo->TimerElapsed();
  ASSERT_EQ(combo->currentText(), QStringLiteral("novák Ján"));
  // DATA carries only the characters typed, "nov", never the appended completion. The whole list
  // (false) carries no parameters.
  EXPECT_EQ(combo->ListStatement(true).Params.value(QStringLiteral("DATA")), QStringLiteral("nov"))
      << "not the completion appended to it";
  EXPECT_TRUE(combo->ListStatement(false).Params.isEmpty());
  combo->lineEdit()->setText(QStringLiteral("*ová*ján"));
  // For "*ová*ján" the second piece goes to DATA2.
  EXPECT_EQ(combo->ListStatement(true).Params.value(QStringLiteral("DATA2")), QStringLiteral("ján"));
}

TEST_F(LookupComboTest, ItsSourcesConditionLimitsWhatItFinds) {
  // Copies the current source and adds a condition with its own parameter. Every later lookup
  // keeps to rows whose surname is not "Čierna".
  combo->SetSource(
      TLookupSource(combo->Source())
          .Where({QStringLiteral("priezvisko<>:SKIPPED"), {{QStringLiteral("SKIPPED"), QStringLiteral("Čierna")}}}));
  combo->FindIt(5); // Čierna Žofia
  EXPECT_EQ(combo->currentText(), QString()) << "the condition leaves her out";
  combo->FindIt(4);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Šťastný Ľubomír"));
}

TEST_F(LookupComboTest, FindItSetsTextAndColumnsOrLeavesTheComboEmpty) {
  QSignalSpy changes(combo, &TIBComboBox::OnChange);
  const struct {
    QVariant key;
    const char* text; // nullptr: empty combo
  } cases[] = {
      {4, "Šťastný Ľubomír"}, {QStringLiteral("5"), "Čierna Žofia"}, {QVariant(), nullptr},
      {999999, nullptr},      {QStringLiteral("abc"), nullptr},      {QStringLiteral("1' or '1'='1"), nullptr},
  };
  for (const auto& c : cases) {
    // Each case starts from row 4 and clears the spy, so a change counted afterwards comes from
    // the FindIt being tested.
    combo->FindIt(4);
    changes.clear();
    combo->FindIt(c.key);
    EXPECT_FALSE(changes.isEmpty()) << "FindIt ends with the change event";
    if (c.text) {
      EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.text));
      EXPECT_EQ(combo->GetKeyValue(), c.key);
      // The second key is the surname, which for these rows is the first word of the shown text.
      EXPECT_EQ(combo->GetKeyValue2(), QString::fromUtf8(c.text).section(QLatin1Char(' '), 0, 0));
    } else {
      EXPECT_EQ(combo->currentText(), QString()) << c.key.toString().toStdString();
      EXPECT_TRUE(combo->GetKeyValue().isNull());
      EXPECT_TRUE(combo->GetKeyValue2().isNull());
    }
  }
  // Holds for the text key "abc" and for the quoted string alike: both leave the combo empty and
  // show no message.
  EXPECT_TRUE(Messages().isEmpty()) << "a key that cannot be a number names no row, without an error";
  // Given the surname with an apostrophe, FindIt3 finds row 6.
  combo->FindIt3(QStringLiteral("O'Neil"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("O'Neil Patrick"));
  EXPECT_EQ(combo->GetKeyValue(), QVariant(6));
}

TEST_F(LookupComboTest, OutOfTheComboAChosenNameShowsItsBeginning) {
  // At 40 pixels no name fits, so the cursor position decides which part is seen. It is 0, the
  // beginning, both after FindIt and after leaving.
  combo->lineEdit()->setFixedWidth(40); // narrower than any name
  Focus(next);
  combo->FindIt(4);
  EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
  Type(QStringLiteral("čier"));
  ASSERT_TRUE(Leave());
  EXPECT_EQ(combo->currentText(), QStringLiteral("Čierna Žofia"));
  EXPECT_EQ(combo->lineEdit()->cursorPosition(), 0);
}

TEST_F(LookupComboTest, TheOwnTransactionSeesRowsCommittedLater) {
  combo->FindIt(1);
  ASSERT_EQ(combo->currentText(), QStringLiteral("Novák Ján"));
  // The row is written and committed through another transaction with a key far past 310. The
  // combo's next FindIt must still find it, and once it is deleted, find nothing.
  ExecCommitted(*db, QStringLiteral("insert into c_clenov (jedin, priezvisko, meno) values (5000, 'Zelený', 'Ivan')"));
  combo->FindIt(5000);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Zelený Ivan"));
  ExecCommitted(*db, QStringLiteral("delete from c_clenov where jedin = 5000"));
  combo->FindIt(5000);
  EXPECT_EQ(combo->currentText(), QString()) << "a deleted row leaves the combo empty";
}

// Settled text takes the row's own form and key. "šťastný" alone is enough because only row 4
// begins with it. A starred text is never settled.
TEST_F(LookupComboTest, LeavingSettlesOnARowOrRefusesAnUnknownText) {
  const struct {
    const char* typed;
    const char* settled; // nullptr: refused with 1019
    int key;
  } cases[] = {
      {"čierna žofia", "Čierna Žofia", 5},
      {"šťastný", "Šťastný Ľubomír", 4},
      {"nikto taký", nullptr, 0},
      {"*nov", nullptr, 0},
  };
  for (const auto& c : cases) {
    combo->ClearValue();
    const qsizetype before = Messages().size();
    Type(QString::fromUtf8(c.typed));
    const bool left = Leave();
    if (c.settled) {
      EXPECT_TRUE(left) << c.typed;
      EXPECT_EQ(combo->currentText(), QString::fromUtf8(c.settled));
      EXPECT_EQ(combo->GetKeyValue(), QVariant(c.key));
      EXPECT_EQ(Messages().size(), before);
    } else {
      EXPECT_FALSE(left) << c.typed;
      EXPECT_TRUE(combo->hasFocus());
      EXPECT_TRUE(combo->CheckFailed());
      EXPECT_TRUE(combo->GetKeyValue().isNull());
      ASSERT_EQ(Messages().size(), before + 1);
      // Each refusal adds exactly one message, starting with its number and a blank line
      // ("\r\n\r\n").
      EXPECT_TRUE(Messages().last().startsWith(QStringLiteral("Hlásenie #1019\r\n\r\nZadaný údaj sa nenachádza")))
          << Messages().last().toStdString();
    }
  }
}

TEST_F(LookupComboTest, AFailingLookupIsToldInWordsOnceAndTheEntryIsRefused) {
  // A condition the server cannot run: every statement of the combo fails.
  combo->SetSource(TLookupSource(combo->Source()).Where(QStringLiteral("no_such_column=1")));
  Type(QStringLiteral("nov"));
  EXPECT_FALSE(Leave());
  EXPECT_TRUE(combo->GetKeyValue().isNull());
  ASSERT_FALSE(Messages().isEmpty());
  for (const QString& message : Messages()) {
    EXPECT_TRUE(message.startsWith(QStringLiteral("Údaje zoznamu sa nepodarilo prečítať z databázy.")))
        << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << message.toStdString();
  }
  // However many statements fail on the way to leaving, the user is told only once.
  EXPECT_EQ(Messages().size(), 1) << Messages().join(QLatin1Char('|')).toStdString();
}

// A connection ended under the combo (the server stopped, the attachment
// ended) is told as every database action tells it, with what to do, not as
// a list that could not be read.
TEST_F(LookupComboTest, ALostConnectionIsToldAsSuch) {
  // Settling on a Horváth row first shows that the connection works before it is ended.
  Type(QStringLiteral("Hor"));
  ASSERT_TRUE(Leave());
  const std::unique_ptr<TIBDatabase> other = fresh->Connect();
  // Another connection deletes every attachment but its own from Firebird's mon$attachments, which
  // ends the combo's connection.
  ExecCommitted(*other, QStringLiteral("delete from mon$attachments where mon$attachment_id <> current_connection"));
  const qsizetype before = Messages().size();
  Focus(combo);
  Type(QStringLiteral("Tót"));
  Leave();
  ASSERT_GT(Messages().size(), before);
  // Only the first message after the loss is checked. It must speak of the broken connection and
  // say it is restored at the next action.
  EXPECT_TRUE(Messages()[before].startsWith(QStringLiteral("Spojenie s databázovým serverom sa prerušilo")))
      << Messages()[before].toStdString();
  EXPECT_TRUE(Messages()[before].contains(QStringLiteral("Program sa k serveru pripojí znova pri ďalšej činnosti")));
}

TEST_F(LookupComboTest, BlankLeavesWithNullOrIsRefusedWhenRequired) {
  Type(QString());
  EXPECT_TRUE(Leave());
  EXPECT_TRUE(combo->GetKeyValue().isNull());
  // Blank passes until the field is required. Then leaving is refused with kRequiredMessage1001 as
  // the only message.
  combo->SetRequired(true);
  Focus(combo);
  EXPECT_FALSE(Leave());
  EXPECT_EQ(Messages(), QStringList{kRequiredMessage1001});
}

TEST_F(LookupComboTest, WithoutKeepingTheFocusAnUnknownTextFiresNotFound) {
  // With the focus no longer kept, an unknown text still shows its one message. Leaving then goes
  // ahead, firing OnNotFound and OnExit once each and leaving the key null.
  combo->SetSetFocusIfNotFound(false);
  QSignalSpy notFound(combo, &TIBComboBox::OnNotFound);
  QSignalSpy exits(combo, &TIBComboBox::OnExit);
  Type(QStringLiteral("nikto"));
  EXPECT_TRUE(Leave());
  EXPECT_EQ(notFound.count(), 1);
  EXPECT_EQ(exits.count(), 1);
  EXPECT_EQ(Messages().size(), 1);
  EXPECT_TRUE(combo->GetKeyValue().isNull());
}

TEST_F(LookupComboTest, ANamesakeChosenFromTheListOrByFindItIsKept) {
  // The second "Novák Ján" (key 2) chosen from the list.
  Type(QStringLiteral("nov"));
  combo->FillList();
  ASSERT_EQ(combo->itemText(1), QStringLiteral("Novák Ján"));
  // Item 1 holds key 2, the second namesake. Choosing it by index and activated must make key 2
  // stick through the timer and the leave, because both namesakes share one text.
  ASSERT_EQ(combo->ItemObject(1)->Values[0], QVariant(2));
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  combo->TimerElapsed();
  EXPECT_EQ(combo->GetKeyValue(), QVariant(2));
  EXPECT_TRUE(Leave());
  EXPECT_EQ(combo->GetKeyValue(), QVariant(2)) << "leaving must not re-resolve to the first namesake";
  // Set by a picker through FindIt, then Enter.
  combo->FindIt(2);
  Focus(combo);
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(combo->GetKeyValue(), QVariant(2));
  // Retyping the text of another row gives that row.
  combo->FindIt(2);
  Focus(combo);
  combo->lineEdit()->selectAll();
  // Retyping over the selection means the text no longer names key 2, so leaving finds "Kováč
  // Ján", key 10.
  TypeText(combo, QStringLiteral("kováč"));
  EXPECT_TRUE(Leave());
  EXPECT_EQ(combo->currentText(), QStringLiteral("Kováč Ján"));
  EXPECT_EQ(combo->GetKeyValue(), QVariant(10));
}

TEST_F(LookupComboTest, EnterChecksAndMovesOnOnce) {
  QSignalSpy exits(combo, &TIBComboBox::OnExit);
  // Enter settles on row 7, moves on and fires OnExit once. For an unknown text it keeps the focus
  // and shows one message.
  Type(QStringLiteral("ďurica"));
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_TRUE(next->hasFocus());
  EXPECT_EQ(combo->currentText(), QStringLiteral("Ďurica Ňoňo"));
  EXPECT_EQ(exits.count(), 1);
  Type(QStringLiteral("nikto"));
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_EQ(Messages().size(), 1);
}

TEST_F(LookupComboTest, CancelButtonSkipsTheCheck) {
  auto* cancel = Add<TQPLBtn>(QStringLiteral("btnNezapis"));
  // Focus moving by the mouse onto a cancel button skips the combo's check, so the unknown text
  // brings no message.
  cancel->SetCancel(true);
  cancel->show();
  Type(QStringLiteral("nikto"));
  cancel->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(cancel->hasFocus());
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(LookupComboTest, ListSizeIsStoredPerFormAndComboAndNeverBelowThreeRows) {
  Focus(combo);
  EXPECT_EQ(combo->DropDownCount(), 30);
  // Ctrl with the keypad plus raises the list from 30 to 31 rows. The size is stored under a key
  // that ends with the form's class, in a value named after the combo.
  QTest::keyClick(combo, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
  const QString key = combo->SettingsKey();
  EXPECT_TRUE(key.startsWith(QStringLiteral("Software\\Kalim s.r.o.\\"))) << key.toStdString();
  EXPECT_TRUE(key.endsWith(QStringLiteral("\\ComboBox Settings\\QDialog"))) << key.toStdString();
  EXPECT_EQ(TRegistry::Root().ReadValue(key, QStringLiteral("cbClen.DropDownCount")), TRegValue::FromDword(31));
  EXPECT_EQ(TRegistry::Root().ReadValue(key, QString()), TRegValue::String(QStringLiteral("cbClen.DropDownCount")));
  combo->SetDropDownCount(4);
  // Starting from 4, two decreases stop at 3: three rows is the floor.
  QTest::keyClick(combo, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  QTest::keyClick(combo, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
  EXPECT_EQ(combo->DropDownCount(), 3);
  EXPECT_EQ(TRegistry::Root().ReadValue(key, QStringLiteral("cbClen.DropDownCount")), TRegValue::FromDword(3));
  // Another combo of the same name on the same form reads the size when it opens.
  auto* again = Add<TIBComboBox>(QStringLiteral("cbClen"));
  Configure(again);
  // A second combo named "cbClen" on the same form reads the stored size when its list opens, not
  // when it is created.
  again->showPopup();
  EXPECT_EQ(again->DropDownCount(), 3);
  again->hidePopup();
}

TEST_F(LookupComboTest, ReadOnlyComboNeitherOpensNorTakesTyping) {
  combo->FindIt(3);
  combo->SetReadOnly(true);
  // Read-only shows the button-face colour. Typing, opening the list and leaving then change
  // nothing and show no message.
  EXPECT_EQ(combo->Color(), clBtnFace);
  combo->setFocus(Qt::MouseFocusReason);
  TypeText(combo, QStringLiteral("x"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("Nováková Jana"));
  combo->showPopup();
  EXPECT_FALSE(combo->view()->isVisible());
  next->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(combo->GetKeyValue(), QVariant(3));
}

TEST_F(LookupComboTest, PictureOfTheOpenList) {
  dialog.resize(360, 120);
  Type(QStringLiteral("*ová"));
  combo->showPopup();
  QWidget* popup = combo->view()->window();
  ASSERT_TRUE(popup->isVisible());
  const QPoint offset = popup->mapToGlobal(QPoint()) - dialog.mapToGlobal(QPoint());
  // The picture is large enough for the dialog and for the popup at its offset from it; whatever
  // neither covers stays dark grey.
  QImage picture(qMax(dialog.width(), offset.x() + popup->width()), qMax(dialog.height(), offset.y() + popup->height()),
                 QImage::Format_RGB32);
  picture.fill(Qt::darkGray);
  {
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, dialog.grab());
    painter.drawPixmap(offset, popup->grab());
  }
  EXPECT_TRUE(picture.save(TestOutputPath(QStringLiteral("combo-list.png"))));
  // "*ová" finds "ová" inside "Kováč" as well as in the Nováks, in the combo's order.
  EXPECT_EQ(Items(), (QStringList{QStringLiteral("Kováč Ján"), QStringLiteral("Novák Ján"), QStringLiteral("Novák Ján"),
                                  QStringLiteral("Nováková Jana")}));
  combo->hidePopup();
}

} // namespace

namespace {

TEST_F(LookupComboTest, UniquenessTestFindsAnotherRowWithTheText) {
  combo->SetSSearchIfFound(false);
  combo->SetUniqueTest(true);
  TUniqueTextTest test;
  test.Table = QStringLiteral("c_clenov");
  test.TextColumn = QStringLiteral("nazov_uplny");
  test.OwnKeyColumn = QStringLiteral("jedin");
  combo->SetUniqueText(test);
  combo->SetUniqueErrorText(1004);
  const struct {
    int ownKey;
    const char* text;
    bool refused;
  } cases[] = {
      {1, "novák ján", true}, {6, "O'Neil Patrick", false}, {3, "Nováková Jana", false}, {3, "x' or 1=1 --", false}};
  for (const auto& c : cases) {
    combo->SetUniqueColumnValue(c.ownKey);
    combo->lineEdit()->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(combo->ValidationFailed(), c.refused) << c.text;
  }
  // Of all the cases, only the refusal shows a message, with the number set by SetUniqueErrorText.
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages().first().startsWith(QStringLiteral("Hlásenie #1004"))) << Messages().first().toStdString();
}

TEST(LookupComboPlain, AutoCompleteSelectsTheFirstItemThatBeginsWithTheText) {
  QDialog dialog;
  auto* combo = new TIBComboBox(&dialog);
  // AutoComplete and SAutoAppend exclude each other: turning one on leaves the other off.
  combo->SetAutoComplete(true);
  EXPECT_FALSE(combo->SAutoAppend());
  combo->addItems({QStringLiteral("kaprová"), QStringLiteral("lososová"), QStringLiteral("lipňová")});
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  combo->setFocus(Qt::TabFocusReason);
  combo->lineEdit()->clear();
  TypeText(combo, QStringLiteral("li"));
  // The first item beginning with "li" in item order is "lipňová"; "lososová" starts differently.
  // The rest of it, "pňová", is selected.
  EXPECT_EQ(combo->currentText(), QStringLiteral("lipňová"));
  EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("pňová"));
  combo->SetSAutoAppend(true);
  EXPECT_FALSE(combo->AutoComplete());
}

} // namespace

TEST(LookupComboPlain, DoubleClickAsksForThePickerUnlessReadOnly) {
  QDialog dialog;
  auto* combo = new TIBComboBox(&dialog);
  dialog.show();
  QSignalSpy picks(combo, &TIBComboBox::OnDblClick);
  QTest::mouseDClick(combo->lineEdit(), Qt::LeftButton);
  // A double click asks for the picker through OnDblClick. Once read-only, the count stays at 1.
  EXPECT_EQ(picks.count(), 1);
  combo->SetReadOnly(true);
  QTest::mouseDClick(combo->lineEdit(), Qt::LeftButton);
  EXPECT_EQ(picks.count(), 1);
}

TEST_F(LookupComboTest, AClickOnTheArrowOfAnEmptyRequiredComboOpensTheList) {
  // Coming from another control by the mouse, the click both enters the
  // combo and opens its list; opening the list is not leaving the combo.
  Focus(next);
  combo->SetRequired(true);
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = true;
  // The arrow's rectangle comes from the style, with the option marked editable as the combo is,
  // so the click lands on the arrow and not on the text.
  const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, combo);
  QTest::mouseClick(combo, Qt::LeftButton, Qt::NoModifier, arrow.center());
  // Up to 30 seconds for the list to open; opening it must not count as leaving and so must not
  // refuse the empty required combo.
  EXPECT_TRUE(QTest::qWaitFor([this] { return combo->view()->isVisible(); }, 30000));
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_GT(combo->count(), 0);
  // A row chosen in the open list leaves nothing to refuse.
  QTest::keyClick(combo->view(), Qt::Key_Down);
  // Down then Return picks a row in the open list. The focus stays in the combo, and the later
  // leave finds a key and nothing to refuse.
  QTest::keyClick(combo->view(), Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([this] { return !combo->view()->isVisible(); }, 30000));
  EXPECT_TRUE(combo->hasFocus());
  EXPECT_TRUE(Leave());
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(combo->GetKeyValue().isNull());
}
