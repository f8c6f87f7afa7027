/*
 * Exercises the dialog page's data editors: the master/detail link form, the parameter form, the
 * available-fields list, the lookup field form and the fields editor. Most tests run against a
 * towns query and a waters table on a connected database; the last ones use objects that name no
 * database. Forms are built directly, or driven while modal through WhenModal, which hands the
 * form of the given type to a callback that must end it with SetModalResult. Results are checked
 * on the wrapped data sets and on the messages the fixture collects.
 */
#include "DialogFixture.h"
#include "db/IBTable.h"
#include "platform/MessageDialogs.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/objects/dialog/rpDBFieldsEditorForm.h"
#include "reports/objects/dialog/rpDBLookupFieldForm.h"
#include "reports/objects/dialog/rpDialogEditors.h"
#include "reports/objects/dialog/rpFBDatabase.h"
#include "reports/objects/dialog/rpFBFieldsLinkForm.h"
#include "reports/objects/dialog/rpFBParamsForm.h"
#include "reports/objects/dialog/rpFBQuery.h"
#include "reports/objects/dialog/rpFBTable.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

namespace {

// Builds each literal as a QString at compile time, so the tests stay short.
#define S(text) QStringLiteral(text)

// Returns the item texts in row order, so a whole list is compared in one EXPECT_EQ; an empty
// widget gives an empty list.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i)
    items.append(list->item(i)->text());
  return items;
}

// Waters (detail, index MESTO_ID, ID) linked to towns (master ID, NAZOV).
class LinkEditorTest : public DialogFixture {
protected:
  // The database is connected before the query is made active, and the query and table name it as
  // "Db". Towns is opened here; waters is left closed with only its index set.
  LinkEditorTest() {
    auto* database = Add<TrpFBDatabase>(report, S("TrpFBDatabase"), S("Db"));
    database->WriteProperty(S("LOGINPROMPT"), false);
    database->WriteProperty(S("DATABASENAME"), fresh.Path());
    database->WriteProperty(S("CONNECTED"), true);
    towns = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Mesta"));
    towns->WriteProperty(S("DATABASE"), S("Db"));
    towns->WriteProperty(S("SQL"), S("SELECT ID, NAZOV FROM MESTA"));
    towns->WriteProperty(S("ACTIVE"), true);
    waters = Add<TrpFBTable>(report, S("TrpFBTable"), S("Vody"));
    waters->WriteProperty(S("DATABASE"), S("Db"));
    waters->WriteProperty(S("TABLENAME"), S("VODY"));
    waters->WriteProperty(S("INDEXNAME"), S("IX_VODY_MESTO"));
  }
  // Returns the wrapped table that the link editor and the master-field calls work on; Table() is
  // dereferenced without a check.
  TIBTable& Detail() { return *waters->Table(); }

  TrpReport report;
  TrpFBQuery* towns = nullptr;
  TrpFBTable* waters = nullptr;
};

// Detail fields come in index order, and only the first unjoined one can be chosen. Add stays
// disabled until a master field is chosen. After Add, both lists lose the joined entries and
// WorkingText moves on to the next index field.
TEST_F(LinkEditorTest, RebuildAddAndTheFirstDetailEntryOnly) {
  TrpFBFieldsLinkForm form(*towns->WrappedDataSet(), Detail());
  EXPECT_EQ(form.windowTitle(), S("VODY -> Mesta"));
  EXPECT_EQ(Items(form.DetailList), (QStringList{S("MESTO_ID"), S("ID")}));
  EXPECT_EQ(Items(form.MasterList), (QStringList{S("ID"), S("NAZOV")}));
  EXPECT_FALSE(form.AddButton->isEnabled());
  form.DetailList->setCurrentRow(1); // the second entry cannot be chosen
  EXPECT_EQ(form.DetailList->currentRow(), 0);
  form.MasterList->setCurrentRow(0);
  EXPECT_TRUE(form.AddButton->isEnabled());
  form.AddButton->click();
  EXPECT_EQ(Items(form.JoinedList), QStringList{S("MESTO_ID -> ID")});
  EXPECT_EQ(Items(form.DetailList), QStringList{S("ID")});
  EXPECT_EQ(Items(form.MasterList), QStringList{S("NAZOV")});
  EXPECT_EQ(form.WorkingText(), S("ID"));
  EXPECT_FALSE(form.AddButton->isEnabled());
}

// Pairs are formed in order against the two index fields: MESTO_ID with ID, then ID with NAZOV.
// The third master field has no index field left, so it is not shown, and the detail list ends
// empty.
TEST_F(LinkEditorTest, MoreMasterFieldsThanTheIndexHasStayUnjoined) {
  Detail().SetMasterFields(S("ID;NAZOV;ID"));
  TrpFBFieldsLinkForm form(*towns->WrappedDataSet(), Detail());
  EXPECT_EQ(Items(form.JoinedList), (QStringList{S("MESTO_ID -> ID"), S("ID -> NAZOV")}));
  EXPECT_TRUE(Items(form.DetailList).isEmpty());
}

TEST_F(LinkEditorTest, ClearWithOkEmptiesTheMasterFieldsAndWithCancelKeepsThem) {
  // The loop runs once with OK and once with Cancel; the master fields are reset to "ID" each
  // time, so both passes start alike.
  for (const int result : {int(mrOk), int(mrCancel)}) {
    Detail().SetMasterFields(S("ID"));
    WhenModal<TrpFBFieldsLinkForm>([result](TrpFBFieldsLinkForm* form) {
      form->ClearButton->click();
      EXPECT_TRUE(Items(form->JoinedList).isEmpty());
      form->SetModalResult(result);
    });
    // rpEditMasterFields is true only for OK; on Cancel the cleared list is not written back.
    EXPECT_EQ(rpEditMasterFields(*towns->WrappedDataSet(), Detail()), result == mrOk);
    EXPECT_EQ(Detail().MasterFields(), result == mrOk ? QString() : S("ID")) << result;
  }
}

// The expected counts, 2 waters for the first town and 1 for the next, come from the rows of the
// fixture's fresh database.
TEST_F(LinkEditorTest, LinkedTableFollowsItsMaster) {
  waters->WriteProperty(S("MASTERSOURCE"), S("Mesta"));
  waters->WriteProperty(S("MASTERFIELDS"), S("ID"));
  EXPECT_EQ(waters->ReadProperty(S("MASTERSOURCE")), S("Mesta"));
  waters->WriteProperty(S("ACTIVE"), true);
  EXPECT_EQ(waters->ReadProperty(S("RECORDCOUNT")).toInt(), 2);
  // Moving the master query to its next record makes the linked table refetch for the new town.
  towns->CallMethod(rpRun(), S("NEXT"), {}, {}, {});
  EXPECT_EQ(waters->ReadProperty(S("RECORDCOUNT")).toInt(), 1);
}

TEST_F(LinkEditorTest, CancellingTheParameterEditorRestoresTypesAndExpressions) {
  // :ID appears twice and :MENO once, so the form must list two parameters.
  towns->WriteProperty(S("SQL"), S("SELECT * FROM MESTA WHERE ID = :ID OR ID = :ID OR NAZOV = :MENO"));
  towns->WrappedDataSet()->Params()[0]->SetDataType(TIBFieldType::ftInteger);
  towns->SetExpressionParam(0, true);
  towns->SetParamExpression(0, S("1 + 1"));
  WhenModal<TrpFBParamsForm>([](TrpFBParamsForm* form) {
    EXPECT_EQ(Items(form->ParamList), (QStringList{S("ID"), S("MENO")})); // a repeated name once
    EXPECT_EQ(form->TypeList->currentText(), S("Integer"));
    EXPECT_TRUE(form->ValueChoice->isChecked());
    EXPECT_EQ(form->ExpressionEdit->currentText(), S("1 + 1"));
    // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand as a
    // user's pick would.
    form->TypeList->setCurrentIndex(8);
    emit form->TypeList->activated(8); // String
    form->MasterChoice->setChecked(true);
    form->ParamList->setCurrentRow(1);
    form->ValueChoice->setChecked(true);
    form->ExpressionEdit->setEditText(S("Edit1.Text"));
    form->SetModalResult(mrCancel);
  });
  towns->EditParams();
  EXPECT_EQ(towns->WrappedDataSet()->Params()[0]->DataType(), TIBFieldType::ftInteger);
  EXPECT_TRUE(towns->IsExpressionParam(0));
  EXPECT_EQ(towns->GetParamExpression(0), S("1 + 1"));
  EXPECT_FALSE(towns->IsExpressionParam(1));
  // Only the expression of parameter 0 exists; the edits made to MENO on the cancelled form added
  // none.
  EXPECT_EQ(towns->ParamExpressions.GetCount(), 1);
}

TEST_F(LinkEditorTest, ParameterEditorAppliesOnOk) {
  towns->WriteProperty(S("SQL"), S("SELECT * FROM MESTA WHERE NAZOV = :MENO"));
  WhenModal<TrpFBParamsForm>([](TrpFBParamsForm* form) {
    // A parameter with no type yet leaves the type list unselected.
    EXPECT_EQ(form->TypeList->currentIndex(), -1); // no type of the eleven yet
    form->ValueChoice->setChecked(true);
    form->ExpressionEdit->setEditText(S("Edit1.Text"));
    form->SetModalResult(mrOk);
  });
  towns->EditParams();
  EXPECT_EQ(towns->GetParamExpression(0), S("Edit1.Text"));
}

} // namespace

namespace {

// ID is already persistent, so only NAZOV is offered, and it is preselected. AddSelected appends
// it with the column's type and size. A second form then has nothing left to offer.
TEST_F(LinkEditorTest, AvailableFieldsOfferWhatIsNotYetPersistentAllSelected) {
  TIBQuery& query = *towns->WrappedDataSet();
  query.AddPersistentField({S("ID"), TIBFieldType::ftInteger});
  TrpDBFieldsListForm list(query);
  EXPECT_EQ(Items(list.FieldList), QStringList{S("NAZOV")});
  EXPECT_EQ(list.FieldList->selectedItems().size(), 1);
  list.AddSelected();
  ASSERT_EQ(query.PersistentFields().size(), 2);
  EXPECT_EQ(query.PersistentFields()[1].DataType, TIBFieldType::ftString);
  EXPECT_EQ(query.PersistentFields()[1].Size, 40);
  TrpDBFieldsListForm covered(query);
  EXPECT_EQ(covered.FieldList->count(), 0);
}

TEST_F(LinkEditorTest, NewLookupFieldNeedsAWholeSizeForTextOnly) {
  // Answers the one expected message box with OK and records every request.
  TScriptedMessageDialogs messages({mrOk});
  TIBQuery& detail = *waters->WrappedDataSet();
  TrpDBLookupFieldForm form(detail);
  EXPECT_EQ(form.TypeList->currentText(), S("String"));
  form.NameEdit->setText(S("MESTO"));
  form.KeyFieldBox->setEditText(S("MESTO_ID"));
  form.DataSetBox->setCurrentText(S("Mesta"));
  // Choosing a data set fills the lookup key box with that data set's fields.
  EXPECT_EQ(form.LookupKeyBox->count(), 2); // the towns' ID and NAZOV
  form.LookupKeyBox->setEditText(S("ID"));
  form.ResultBox->setEditText(S("NAZOV"));
  // A String field with no size is refused with a message and nothing is added; the second
  // Confirm, with size 40, adds the field and closes with OK.
  form.Confirm();
  ASSERT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(messages.Requests()[0].Text, S("Nevhodná veľkosť položky"));
  EXPECT_TRUE(detail.PersistentFields().isEmpty());
  form.SizeEdit->setText(S("40"));
  form.Confirm();
  ASSERT_EQ(detail.PersistentFields().size(), 1);
  const TIBPersistentField& field = detail.PersistentFields()[0];
  EXPECT_TRUE(field.Lookup);
  EXPECT_EQ(field.LookupDataSet, towns->WrappedDataSet());
  EXPECT_EQ(field.KeyFields, S("MESTO_ID"));
  EXPECT_EQ(field.LookupResultField, S("NAZOV"));
  EXPECT_EQ(form.ModalResult(), int(mrOk));

  TrpDBLookupFieldForm other(detail);
  // With Integer no size is needed, so no second message appears and a second field is added.
  other.TypeList->setCurrentIndex(2); // Integer: the size is not asked
  other.NameEdit->setText(S("CISLO"));
  other.Confirm();
  EXPECT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(detail.PersistentFields().size(), 2);
}

} // namespace

namespace {

// The fields editor of an open query: a lookup field whose key the result
// lacks keeps the query from opening again; the user is told why and the
// query stays closed with the fields as made.
TEST_F(LinkEditorTest, FieldsThatTheResultCannotFillLeaveTheQueryClosedWithAMessage) {
  // The query must be open so the editor tries to reopen it after OK; that reopening is what
  // fails.
  ASSERT_TRUE(towns->WrappedDataSet()->Active());
  messages.clear();
  // The lookup form's handler is set inside the editor's callback, because AddLookupField opens it
  // modally from there.
  WhenModal<TrpDBFieldsEditorForm>([&](TrpDBFieldsEditorForm* form) {
    WhenModal<TrpDBLookupFieldForm>([](TrpDBLookupFieldForm* lookup) {
      lookup->NameEdit->setText(S("RIEKA"));
      lookup->TypeList->setCurrentIndex(2); // Integer
      lookup->KeyFieldBox->setEditText(S("RIEKA_ID"));
      lookup->Confirm();
    });
    form->AddLookupField();
    form->SetModalResult(mrOk);
  });
  // The open error is caught and reported, not thrown. The expected text starts with
  // rpLoadStr(55206), so it follows whatever that string resource holds.
  EXPECT_NO_THROW(towns->OpenEditor());
  EXPECT_EQ(messages,
            QStringList{rpLoadStr(55206) + S(": Kľúčová položka RIEKA_ID lookup položky RIEKA nie je vo výsledku.")});
  EXPECT_FALSE(towns->WrappedDataSet()->Active());
  // The new lookup field stays on the query although the query could not open.
  EXPECT_NE(towns->WrappedDataSet()->FindPersistentField(S("RIEKA")), nullptr);
}

} // namespace

namespace {

// A query and a table on a dialog page that name no database, the table
// linked to the query by an index.
class EditorsWithoutDatabaseTest : public DialogFixture {
protected:
  // Neither object is given a database; MASTERSOURCE is written with no database to check the link
  // against.
  EditorsWithoutDatabaseTest() {
    query = Add<TrpFBQuery>(report, S("TrpFBQuery"), S("Mesta"));
    query->WriteProperty(S("SQL"), S("SELECT ID, NAZOV FROM MESTA"));
    table = Add<TrpFBTable>(report, S("TrpFBTable"), S("Vody"));
    table->WriteProperty(S("TABLENAME"), S("VODY"));
    table->WriteProperty(S("INDEXNAME"), S("IX_VODY_MESTO"));
    table->WriteProperty(S("MASTERSOURCE"), S("Mesta"));
  }

  // The property editor of the object's row of that name, as the inspector's "..." runs it.
  static void RunPropertyEditor(TrpView& object, const QString& row) {
    // The property rows exist only after ListProperties. An ASSERT in this void helper returns
    // from the helper only, so the test goes on and reports the failure.
    object.ListProperties();
    const TrpPropRec* rec = object.FindPropertyRec(row);
    ASSERT_TRUE(rec && rec->Editor) << row.toStdString();
    rec->Editor();
  }

  TrpReport report;
  TrpFBQuery* query = nullptr;
  TrpFBTable* table = nullptr;
};

// The fields editor's "Add fields" and "Add lookup" and the link editor need
// the database: each tells the user why it cannot go on in the engine's
// error box and opens no window; no error escapes to the program's error
// report.
TEST_F(EditorsWithoutDatabaseTest, EditorsThatNeedTheDatabaseSayWhyAndOpenNothing) {
  // The expected message: the resource string, a colon and space, then the given UTF-8 text.
  const auto told = [](const char* text) -> QString { return rpLoadStr(55206) + S(": ") + QString::fromUtf8(text); };
  const std::pair<TrpView*, QString> dataSets[] = {{query, told("Dotaz nemá databázu.")},
                                                   {table, told("Tabuľka nemá databázu.")}};
  for (const auto& [dataSet, noDatabase] : dataSets) {
    SCOPED_TRACE(dataSet->Name.toStdString());
    messages.clear();
    WhenModal<TrpDBFieldsEditorForm>([&](TrpDBFieldsEditorForm* form) {
      // Both buttons are found by their loaded captions; if more than one matches, the last one
      // wins.
      for (int button : {56040, 56041}) {
        QPushButton* add = nullptr;
        for (QPushButton* candidate : form->findChildren<QPushButton*>())
          if (candidate->text() == rpLoadStr(button)) add = candidate;
        ASSERT_NE(add, nullptr) << button;
        EXPECT_NO_THROW(add->click()) << button;
        // The editor still being the active modal widget shows that no other window was opened.
        EXPECT_EQ(QApplication::activeModalWidget(), form) << "no window of its own";
      }
      form->SetModalResult(mrOk);
    });
    EXPECT_NO_THROW(dataSet->OpenEditor()); // as a double click in the designer
    // Two messages are expected, one per button click.
    EXPECT_EQ(messages, (QStringList{noDatabase, noDatabase}));
  }

  messages.clear();
  EXPECT_NO_THROW(RunPropertyEditor(*table, S("MasterFields")));
  EXPECT_EQ(messages, QStringList{told("Tabuľka nemá databázu.")});
  // The master fields stay empty because the link editor never opened.
  EXPECT_EQ(table->Table()->MasterFields(), QString());
}

// The inspector lists a table without a database with no indexes, index
// fields or tables to choose from, and without a message.
TEST_F(EditorsWithoutDatabaseTest, TheInspectorOffersNoChoicesOfTheMissingDatabase) {
  ASSERT_NO_THROW(table->ListProperties());
  for (const char* row : {"IndexName", "IndexFieldNames", "TableName"}) {
    const TrpPropRec* rec = table->FindPropertyRec(QString::fromLatin1(row));
    ASSERT_NE(rec, nullptr) << row;
    // Each of the three rows must offer no names at all.
    EXPECT_EQ(rec->EnumNames, QStringList()) << row;
  }
  EXPECT_EQ(messages, QStringList());
}

} // namespace
