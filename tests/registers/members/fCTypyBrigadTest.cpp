/*
 * Exercises the list of work-duty types and its add/edit dialog against the c_typy_brigad table.
 * Each test seeds rows, opens the list for a year and queues a dialog step on the shared script.
 * It then presses a key on the list to open the dialog, which runs that step, and finally checks
 * the stored rows and the messages shown.
 */
#include "registers/members/fCTypyBrigad.h"
#include "controls/IBEdit.h"
#include "registers/members/fCTypyBrigadPridaj.h"
#include "tests/registers/members/MemberRecordsTestSupport.h"

namespace {

class WorkDutyTypesTest : public MemberRecordsTest {
protected:
  // Builds a script step that clears the dialog's name edit, types the name and submits with the
  // given key. The name and key are captured by value so the step still holds them when the script
  // runs it later.
  std::function<void(TForm&)> Enter(const QString& name, int key) {
    return [this, name, key](TForm& f) {
      TIBEdit* edit = dynamic_cast<TfrmCTypyBrigadPridaj&>(f).eDBNazov;
      edit->setFocus();
      edit->clear();
      TypeText(edit, name);
      Submit(f, key);
    };
  }
  // Each row reads as "year:name" and is ordered by jedin, so last() is the most recently added
  // type.
  QVariantList Stored() const {
    return Column(QStringLiteral("select rok || ':' || nazov from c_typy_brigad order by jedin"));
  }
};

TEST_F(WorkDutyTypesTest, TheListShowsAndAddsTheTypesOfItsYearOnly) {
  // In the 2025 case the list shows only Čistenie, yet adding Kosenie stores 2025:Kosenie, so an
  // added type takes the form's year.
  const struct {
    quint16 rok; // the year the opener hands the list
    QString caption;
    QVariantList listed;
    QString added;
  } cases[] = {
      {2026,
       QStringLiteral("Číselník typov brigád - rok 2026"),
       {QStringLiteral("Kosenie")},
       QStringLiteral("2026:Kosenie")},
      {2025,
       QStringLiteral("Číselník typov brigád - rok 2025"),
       {QStringLiteral("Čistenie")},
       QStringLiteral("2025:Kosenie")},
  };
  for (const auto& c : cases) {
    // The table is emptied on every pass so both cases start from the same two seeded types.
    Exec(QStringLiteral("delete from c_typy_brigad"));
    AddType(2025, QStringLiteral("Čistenie"));
    AddType(2026, QStringLiteral("Kosenie"));
    TfrmCTypyBrigad form(nullptr, c.rok);
    ShowActive(form);
    EXPECT_EQ(form.Caption(), c.caption);
    EXPECT_EQ(Listed(form.list, QStringLiteral("NAZOV")), c.listed);
    // The same name again in one year is accepted.
    script.Then(Enter(QStringLiteral("Kosenie"), Qt::Key_F12));
    // P on the list opens the add dialog, where the queued Enter step types Kosenie and saves with
    // F12.
    Key(form.list, Qt::Key_P);
    EXPECT_EQ(Stored().last().toString(), c.added);
    // After saving, the list's cursor stands on the newly added row.
    EXPECT_EQ(form.list.ib1->FieldByName(QStringLiteral("NAZOV")).AsString(), QStringLiteral("Kosenie"));
  }
}

TEST_F(WorkDutyTypesTest, ABlankNameIsRefusedAndARenameKeepsTheRecordsKey) {
  const int type = AddType(2026, QStringLiteral("Kosenie"));
  const int member = AddMember(QStringLiteral("Novák"), QStringLiteral("Ján"));
  Exec(QStringLiteral("insert into e_brigady (jedin,rok,c_clenov,c_typy_brigad) values (1,2026,:C,:T)"),
       {{QStringLiteral("C"), member}, {QStringLiteral("T"), type}});
  // The e_brigady row points at the type, so after the rename the join below only finds it under
  // the new name if the type's key was kept.
  TfrmCTypyBrigad form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  bool stayedOpen = false;
  script.Then([&](TForm& f) {
    TfrmCTypyBrigadPridaj& d = dynamic_cast<TfrmCTypyBrigadPridaj&>(f);
    EXPECT_EQ(d.eDBNazov->text(), QStringLiteral("Kosenie"));
    d.eDBNazov->clear();
    TypeText(d.eDBNazov, QStringLiteral("   "));
    Press(f, Qt::Key_F12);
    // A name of spaces alone must leave the dialog open; the same pass then renames and closes it.
    stayedOpen = f.isVisible();
    Enter(QStringLiteral("Kosenie trávy"), Qt::Key_F12)(f);
  });
  Key(form.list, Qt::Key_O);
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("#1001")));
  EXPECT_EQ(Column(QStringLiteral("select t.nazov from e_brigady b join c_typy_brigad t on t.jedin=b.c_typy_brigad")),
            QVariantList{QStringLiteral("Kosenie trávy")});
}

TEST_F(WorkDutyTypesTest, ATypeInUseCannotBeDeleted) {
  const int type = AddType(2026, QStringLiteral("Kosenie"));
  Exec(QStringLiteral("insert into e_brigady (jedin,rok,c_typy_brigad) values (1,2026,:T)"),
       {{QStringLiteral("T"), type}});
  TfrmCTypyBrigad form(nullptr, ProgramSettings.Rok);
  ShowActive(form);
  // Answers queued for the message boxes the delete raises, yes first for its confirmation.
  FreshMessages({mrYes, mrOk, mrOk, mrOk});
  try {
    form.list.btnVymazClick();
  } catch (const std::exception&) {
    // The foreign key has no message of its own: the error goes on to the program.
  }
  // The referenced type is still the only stored row.
  EXPECT_EQ(Stored(), QVariantList{QStringLiteral("2026:Kosenie")});
}

} // namespace
