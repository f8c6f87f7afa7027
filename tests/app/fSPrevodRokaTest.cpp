/*
 * Tests the year-rollover dialog, which copies the code lists of the year before into the working
 * year: the fixture seeds 2030 rows plus some rows the working year already has, presses the
 * dialog's write button and reads back each list's working-year key values. Run builds a new form
 * for every call, so each pass starts from the dialog's initial state. The refusal test runs
 * several cases on one fixture and resets the generators after each, so a later case does not
 * inherit an earlier one's collision.
 */
#include "app/fSPrevodRoka.h"
#include "controls/QPLBtn.h"
#include "tests/app/AdminTestSupport.h"
#include <QtWidgets/QCheckBox>

namespace {

// The working year every form is opened for; all seeded source rows are one year earlier.
constexpr int Year = 2031;

class PrevodRokaTest : public AdminTest {
protected:
  void SetUp() override {
    AdminTest::SetUp();
    // Expected outcome, traced from these rows: prices end as <null>, denná, denná, sezónna (1001
    // is skipped because 1010 has its name; both denná rows are copied); grounds gain only
    // '3-1234' (2002 has no number); document kinds gain only VPD (PPD exists); both work-duty
    // types are copied next to the null one.
    const char* const rows[] = {
        // Prices: a name the working year already has, and two rows of one name.
        "insert into c_ceniny (jedin, rok, nazov, cena) values (1001, 2030, 'Povolenka sezónna', 50)",
        "insert into c_ceniny (jedin, rok, nazov, cena) values (1002, 2030, 'Povolenka denná', 5)",
        "insert into c_ceniny (jedin, rok, nazov, cena) values (1003, 2030, 'Povolenka denná', 6)",
        "insert into c_ceniny (jedin, rok, nazov, cena) values (1010, 2031, 'Povolenka sezónna', 55)",
        // An empty name in the working year must not stop the copy.
        "insert into c_ceniny (jedin, rok, nazov, cena) values (1011, 2031, null, 1)",
        ("insert into c_reviry_jux (jedin, rok, cislo, nazov, sezonna, denna, tyzdenna) "
         "values (2001, 2030, '3-1234', 'Váh', 1001, 1002, null)"),
        "insert into c_reviry_jux (jedin, rok, cislo, nazov) values (2002, 2030, null, 'Bez čísla')",
        "insert into c_reviry_jux (jedin, rok, cislo, nazov) values (2010, 2031, null, 'Ručne pridaný')",
        "insert into c_druhy_dokladov (jedin, rok, skratka, nazov) values (3001, 2030, 'PPD', 'Príjmový')",
        "insert into c_druhy_dokladov (jedin, rok, skratka, nazov) values (3002, 2030, 'VPD', 'Výdavkový')",
        "insert into c_druhy_dokladov (jedin, rok, skratka, nazov) values (3010, 2031, 'PPD', 'Ručný')",
        "insert into c_typy_brigad (jedin, rok, nazov) values (4001, 2030, 'Čistenie')",
        "insert into c_typy_brigad (jedin, rok, nazov) values (4002, 2030, 'Kosenie')",
        "insert into c_typy_brigad (jedin, rok, nazov) values (4010, 2031, null)",
        "insert into c_krmiv (jedin, rok, nazov) values (5001, 2030, 'Kukurica')",
        "insert into c_krmiv (jedin, rok, nazov) values (5002, 2030, 'Pšenica')",
    };
    // Converted from UTF-8 because the literals hold Slovak letters.
    for (const char* sql : rows)
      Exec(QString::fromUtf8(sql));
  }

  // The working year's rows of a list: key column values in order.
  QStringList WorkingYear(const char* table, const char* column) {
    QStringList values;
    // Sorting by the key and then by jedin gives a fixed order for duplicates and nulls, so whole
    // lists can be compared.
    for (const QVariantList& row : Rows(QStringLiteral("select %1 from %2 where rok = :ROK order by %1, jedin")
                                            .arg(QLatin1String(column), QLatin1String(table)),
                                        {{QStringLiteral("ROK"), Year}}))
      values << (row[0].isNull() ? QStringLiteral("<null>") : row[0].toString());
    return values;
  }

  // One list to check: its table, its key column and the working-year values expected after a run.
  struct Expected {
    const char* table;
    const char* column;
    QStringList values;
  };

  void ExpectLists(const QList<Expected>& lists) {
    for (const Expected& list : lists)
      EXPECT_EQ(WorkingYear(list.table, list.column), list.values) << list.table;
  }

  // A form that is still enabled after the write means the dialog did not leave itself locked; the
  // modal result is mrOk when the rollover went through.
  int Run(bool withFeeds) {
    TfrmSPrevodRoka form(nullptr, db.get(), Year);
    form.eKrmiv->setChecked(withFeeds);
    form.btnZapisClick();
    EXPECT_TRUE(form.isEnabled());
    return form.ModalResult();
  }
};

TEST_F(PrevodRokaTest, CopiesEachRowOnceAndASecondRunAddsNothing) {
  const QStringList prices = {QStringLiteral("<null>"), QStringLiteral("Povolenka denná"),
                              QStringLiteral("Povolenka denná"), QStringLiteral("Povolenka sezónna")};
  const QList<Expected> copied = {
      {"c_ceniny", "nazov", prices},
      {"c_reviry_jux", "cislo", {QStringLiteral("<null>"), QStringLiteral("3-1234")}},
      {"c_druhy_dokladov", "skratka", {QStringLiteral("PPD"), QStringLiteral("VPD")}},
      {"c_typy_brigad", "nazov", {QStringLiteral("<null>"), QStringLiteral("Čistenie"), QStringLiteral("Kosenie")}},
  };
  // The feeds' box is unchecked: that list is not touched.
  EXPECT_EQ(Run(false), mrOk);
  ExpectLists(copied);
  // With the feeds' box unchecked, the feeds list gets no working-year rows.
  EXPECT_TRUE(WorkingYear("c_krmiv", "nazov").isEmpty());
  // The hand-made rows stay as they were.
  EXPECT_EQ(Scalar(QStringLiteral("select nazov from c_druhy_dokladov where rok = 2031 and skratka = 'PPD'")),
            QVariant(QStringLiteral("Ručný")));

  const QList<Expected> feeds = {{"c_krmiv", "nazov", {QStringLiteral("Kukurica"), QStringLiteral("Pšenica")}}};
  // The first pass copies the feeds; the second must change no list at all, proving a repeated
  // rollover adds no duplicates.
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Run(true), mrOk);
    ExpectLists(copied);
    ExpectLists(feeds);
  }
  // The source year is left alone.
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from c_ceniny where rok = 2030")).toInt(), 3);
}

TEST_F(PrevodRokaTest, CopiedGroundPointsAtTheWorkingYearsPrices) {
  ASSERT_EQ(Run(true), mrOk);
  const QList<QVariantList> ground = Rows(
      QStringLiteral("select sezonna, denna, tyzdenna, nazov from c_reviry_jux where rok = 2031 and cislo = '3-1234'"));
  ASSERT_EQ(ground.size(), 1);
  // After the copy the working year has two 'Povolenka denná' rows; the one with the lowest jedin
  // is the one the copied ground is expected to reference.
  const QVariant daily = Scalar(QStringLiteral(
      "select jedin from c_ceniny where rok = 2031 and nazov = 'Povolenka denná' order by jedin rows 1"));
  // 1010 is the working year's own season price, which the copy kept in place of 1001.
  EXPECT_EQ(ground[0][0].toInt(), 1010); // the hand-made season price of the working year
  EXPECT_EQ(ground[0][1].toInt(), daily.toInt());
  // The daily price must be a working-year row, not the source year's 1002.
  EXPECT_NE(daily.toInt(), 1002);
  // A price reference that was null in the source stays null.
  EXPECT_TRUE(ground[0][2].isNull());
  EXPECT_EQ(ground[0][3].toString(), QStringLiteral("Váh"));
  // The source ground still refers to its own year's prices.
  EXPECT_EQ(Scalar(QStringLiteral("select denna from c_reviry_jux where jedin = 2001")).toInt(), 1002);
}

// A rollover the database refuses (a code list whose generator lags behind
// its rows, a trigger's own exception) is a Slovak message naming what
// clashed, with the server's text: every list copied so far is undone and
// the dialog stays open with its choices.
TEST_F(PrevodRokaTest, ARefusalUndoesEveryListAndKeepsTheDialogOpen) {
  // Each case breaks the rollover in one way and lists the texts its single message must contain.
  const struct {
    const char* what;
    QStringList setup;
    QStringList says;
  } cases[] = {
      {"grounds' generator behind",
       {QStringLiteral("set generator c_reviry_jux_id to 2000")},
       {QStringLiteral("rovnakú hodnotu kľúča PK_C_REVIRY_JUX už má iný záznam"),
        QStringLiteral("kontrolou generátorov")}},
      {"prices' generator behind",
       {QStringLiteral("set generator c_ceniny_id to 1000")},
       {QStringLiteral("kľúča PK_C_CENINY"), QStringLiteral("constraint \"PK_C_CENINY\" on table \"C_CENINY\"")}},
      {"work-duty types' generator behind",
       {QStringLiteral("set generator c_typy_brigad_id to 4000")},
       {QStringLiteral("kľúča PK_C_TYPY_BRIGAD"),
        QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_C_TYPY_BRIGAD\"")}},
      {"feeds' generator behind",
       {QStringLiteral("set generator c_krmiv_id to 5000")},
       {QStringLiteral("kľúča PK_C_KRMIV")}},
      {"a trigger's own exception",
       {QStringLiteral("create exception e_test_rollover 'Skúška'"),
        QStringLiteral(
            "create trigger c_krmiv_test for c_krmiv before insert as begin exception e_test_rollover; end")},
       {QStringLiteral("výnimkou E_TEST_ROLLOVER"), QStringLiteral("Skúška")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new scripted dialog object per case, so Messages() holds only this case's message.
    dialogs = std::make_unique<TScriptedMessageDialogs>();
    // Setting a generator below the seeded ids makes the next insert into that table reuse an
    // existing key; the last case adds a trigger that raises on every feed insert.
    for (const QString& sql : c.setup)
      Exec(sql);
    TfrmSPrevodRoka form(nullptr, db.get(), Year);
    EXPECT_NO_THROW(form.btnZapisClick());
    // mrNone: the dialog did not close on the failure.
    EXPECT_EQ(form.ModalResult(), mrNone);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(form.btnZapis->isEnabled());
    // The box was never set here, so this checks that it is still in the state the form opened
    // with.
    EXPECT_TRUE(form.eKrmiv->isChecked());
    ASSERT_EQ(Messages().size(), 1);
    for (const QString& said : c.says)
      EXPECT_TRUE(Messages()[0].contains(said)) << said.toStdString() << " in " << Messages()[0].toStdString();
    EXPECT_TRUE(Messages()[0].contains(QStringLiteral("Text chyby od servera:"))) << Messages()[0].toStdString();
    // Nothing of any list was copied.
    EXPECT_EQ(WorkingYear("c_reviry_jux", "cislo"), QStringList{QStringLiteral("<null>")});
    // Only the working year's own two seeded prices remain.
    EXPECT_EQ(WorkingYear("c_ceniny", "nazov").size(), 2);
    EXPECT_EQ(WorkingYear("c_druhy_dokladov", "skratka"), QStringList{QStringLiteral("PPD")});
    EXPECT_EQ(WorkingYear("c_typy_brigad", "nazov"), QStringList{QStringLiteral("<null>")});
    EXPECT_TRUE(WorkingYear("c_krmiv", "nazov").isEmpty());
    // The next case starts from generators ahead of every row.
    for (const char* generator : {"c_reviry_jux_id", "c_ceniny_id", "c_typy_brigad_id", "c_krmiv_id"})
      Exec(QStringLiteral("set generator %1 to 10000").arg(QLatin1String(generator)));
  }
}

} // namespace
