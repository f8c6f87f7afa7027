// What the designer's handlers that run at every click may run into (a data
// component whose database cannot be opened), and a report whose subreports
// show one another.
#include "DesignerFixture.h"
#include "core/ui/EventBoundary.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpSelectionProperties.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpPage.h"
#include "reports/objects/RegisterReportObjects.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

#define RF(text) QStringLiteral(text)

// Collects what reaches the event boundary's handler (in the program the
// crash dialog, which writes the crash log) while it lives.
class BoundaryReports {
public:
  BoundaryReports() : previous_(SetEventExceptionHandler([this](std::exception_ptr e) { Record(e); })) {}
  ~BoundaryReports() { SetEventExceptionHandler(std::move(previous_)); }
  // Runs a user's action as the program's event boundary runs it.
  void Act(const std::function<void()>& action) {
    RunGuarded(action);
    QCoreApplication::processEvents(); // what the action tells once it has returned
  }
  QStringList texts;

private:
  void Record(std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      texts << QString::fromUtf8(error.what());
    }
  }
  TEventExceptionHandler previous_;
};

// A dialog page with a database component named Db and a table Table1 on
// it, the table not yet bound to the database.
class DesignerDatabaseRefusal : public DesignerFixture {
protected:
  DesignerDatabaseRefusal() {
    RegisterReportObjects();
    dialog = report->Pages.Add();
    dialog->PageType = 1;
    database = dialog->Add(rpNewObjectOfType(10, RF("TrpFBDatabase")));
    database->WriteProperty(RF("Name"), RF("Db"));
    database->WriteProperty(RF("LOGINPROMPT"), false);
    table = dialog->Add(rpNewObjectOfType(10, RF("TrpFBTable")));
    table->WriteProperty(RF("Name"), RF("Table1"));
  }

  static QString Shown(TrpDesignerForm& form, const QString& row) {
    const int index = form.Inspector()->Props().IndexOf(row);
    return index < 0 ? RF("(missing)") : form.Inspector()->Props().Row(index).Text;
  }

  TrpPage* dialog = nullptr;
  TrpView* database = nullptr;
  TrpView* table = nullptr;
};

// Choosing a database that cannot be opened in the table's Database row, and
// every later click on the table, used to raise out of the inspector's
// listing: the program's error report with the server's raw text, again at
// every click, and the table never showed in the inspector. It is one Slovak
// message naming the database; the inspector shows the table.
TEST_F(DesignerDatabaseRefusal, AChosenDatabaseThatCannotBeOpenedIsToldOnceAndTheTableStillShows) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const struct {
    const char* name;
    QString databaseName;
  } cases[] = {
      {"a missing file", folder.filePath(RF("chýba/Vimek.fdb"))},
      {"a server that refuses the connection", RF("127.0.0.1/1:/data/Vimek.fdb")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    errors.clear();
    database->WriteProperty(RF("DATABASENAME"), c.databaseName);
    table->WriteProperty(RF("DATABASE"), QString());
    BoundaryReports reported;
    auto form = std::make_unique<TrpDesignerForm>(*report, true);
    form->show();
    form->SetCurrentPage(1);
    reported.Act([&] { form->SelectObjectByName(RF("Table1")); });
    TrpInspForm* inspector = form->Inspector();
    reported.Act([&] {
      inspector->SetItemIndex(inspector->Props().IndexOf(RF("Database")));
      inspector->ApplyEditText(RF("Db"));
    });
    for (int click = 0; click < 3; ++click) {
      reported.Act([&] { form->SelectObjectByName(RF("Db")); });
      reported.Act([&] { form->SelectObjectByName(RF("Table1")); });
    }
    EXPECT_TRUE(reported.texts.isEmpty()) << reported.texts.join(RF("|")).toStdString();
    ASSERT_EQ(errors.size(), 1) << errors.join(RF("|")).toStdString();
    EXPECT_TRUE(errors.first().startsWith(RF("Chyba: Databázu %1 nie je možné pripojiť.").arg(c.databaseName)))
        << errors.first().toStdString();
    EXPECT_EQ(Shown(*form, RF("Database")), RF("Db"));
    EXPECT_EQ(Shown(*form, RF("TableName")), QString()) << "the row shows, with no tables to choose";
    EXPECT_EQ(table->ReadProperty(RF("DATABASE")), QVariant(RF("Db")));
  }
}

// Every object class the program registers lists its properties (and reads
// each listed value) without raising while its data components' database
// cannot be opened: the inspector lists them at every click.
TEST_F(DesignerDatabaseRefusal, NoClassRaisesOutOfItsListingWhileItsDatabaseCannotBeOpened) {
  database->WriteProperty(RF("DATABASENAME"), RF("127.0.0.1/1:/data/Vimek.fdb"));
  TrpPage* page = report->Pages.GetPage(0);
  QList<TrpObject*> objects{page, dialog};
  for (int kind : {0, 1, 2, 3, 4})
    objects.append(page->Add(rpNewObjectOfType(kind, {})));
  for (const TrpAddInObjectInfo& info : rpAddInObjects()) {
    TrpView* object = (info.IsControl ? dialog : page)->Add(rpNewObjectOfType(10, info.ClassName));
    ASSERT_NE(object, nullptr) << info.ClassName.toStdString();
    object->AssignFreeName();
    // Data components on the database, list controls on a table of it.
    object->ListProperties();
    if (object->FindPropertyRec(RF("Database"))) object->WriteProperty(RF("DATABASE"), RF("Db"));
    if (object->FindPropertyRec(RF("TableName"))) object->WriteProperty(RF("TABLENAME"), RF("CLENOVIA"));
    if (object->FindPropertyRec(RF("ListSource"))) object->WriteProperty(RF("LISTSOURCE"), RF("Table1"));
    objects.append(object);
  }
  table->WriteProperty(RF("DATABASE"), RF("Db"));
  objects << database << table;
  for (TrpObject* object : objects) {
    const auto* view = dynamic_cast<const TrpView*>(object);
    SCOPED_TRACE(view ? view->ClassName().toStdString() : "page");
    for (int click = 0; click < 2; ++click)
      EXPECT_NO_THROW(rpSelectionProperties({object}));
  }
  QCoreApplication::processEvents();
  // Each table tells its own refusal once; the same text is told once by each.
  for (const QString& error : std::as_const(errors))
    EXPECT_TRUE(error.startsWith(RF("Chyba: Databázu 127.0.0.1/1:/data/Vimek.fdb nie je možné pripojiť.")))
        << error.toStdString();
  EXPECT_EQ(errors.size(), 2) << "the fixture's table and the registry's";
}

// --- subreports that show one another

// The preview of a report whose two subreports show each other's pages did
// nothing and said nothing; it says why.
TEST_F(DesignerFixture, APreviewOfSubreportsShowingOneAnotherSaysWhy) {
  TrpPage* first = report->Pages.GetPage(0);
  TrpPage* second = report->Pages.Add();
  AddBand(first, btReportTitle, RF("Title1"), 20, 40);
  AddSubreport(first, RF("SubReport1"), 1)->SetBounds(10, 25, 100, 20);
  AddBand(second, btReportTitle, RF("Title2"), 20, 40);
  AddSubreport(second, RF("SubReport2"), 0)->SetBounds(10, 25, 100, 20);
  auto form = std::make_unique<TrpDesignerForm>(*report, true);
  form->show();
  form->Preview();
  ASSERT_EQ(errors.size(), 1) << errors.join(RF("|")).toStdString();
  EXPECT_EQ(errors.first(), RF("Chyba: Podzostavy sa zobrazujú navzájom (SubReport1 na strane 1 zobrazuje stranu 2, "
                               "SubReport2 na strane 2 zobrazuje stranu 1): zostava by nemala koniec, preto sa "
                               "nepripraví. Podzostavu odstráňte alebo ju nasmerujte na inú stranu."));
}

} // namespace
