/*
 * Tests that a TXbTable picks, keeps and searches its indexes, using two tables that SetUp builds
 * in a fresh temporary directory: members, with a MENO tag and a distinct ID tag, and catches,
 * with a CLEN tag on the member number. SetUp leaves both tables open in physical order with no
 * index selected, so each test starts from that state. The tests select an order by tag name or by
 * expression, search with FindKey, Locate and FindNext, link catches to members as a detail, and
 * pack, delete, recall and create indexes. Column walks the current order and returns one field
 * from each row.
 */
#include "dbase/xbtable.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Members and their catches: a master and a detail table with production indexes.
class RecordSetIndexTest : public ::testing::Test {
protected:
  // Declared before the tables, so the tables are destroyed before the directory and the files in
  // it are removed.
  QTemporaryDir dir;
  TXbTable members, catches;

  // Declares one index per call. The name is either a tag of the production index or a file such
  // as "meno.ndx", and the expression is its key. Options 0 gives a normal tag that keeps equal
  // keys, and ixPrimary gives a distinct tag that refuses a key already taken.
  static void AddIndex(TXbTable& t, const char* name, const char* expression, int options = 0) {
    TXbIndexDef& def = t.IndexDefs.Add();
    def.SetIndexFile(QLatin1String(name));
    def.SetSortField(QLatin1String(expression));
    def.Options = options;
  }
  void SetUp() override {
    members.SetTableName(dir.filePath(QStringLiteral("clen.dbf")));
    members.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer}, {QStringLiteral("MENO"), TFieldType::String, 10}};
    AddIndex(members, "MENO", "MENO");
    // ID is the distinct tag, so DistinctTagRefusesATakenKey and the recall and master tests
    // expect a second member with a taken ID to be refused on Post.
    AddIndex(members, "ID", "ID", ixPrimary);
    members.CreateTable();
    members.Open();
    // Physical order matters to the tests below: record 1 is member 3 (Cyril), record 2 is member
    // 1, record 3 is member 2 (Bela) and record 4 is member 4. With no index selected, First lands
    // on member 3, and two Adams give a tag equal keys.
    const std::pair<int, const char*> rows[] = {{3, "Cyril"}, {1, "Adam"}, {2, "Bela"}, {4, "Adam"}};
    for (const auto& [id, name] : rows) {
      members.Append();
      members.FieldByName(QStringLiteral("ID")).SetValue(id);
      members.FieldByName(QStringLiteral("MENO")).SetValue(QLatin1String(name));
      members.Post();
    }
    catches.SetTableName(dir.filePath(QStringLiteral("ulovky.dbf")));
    catches.FieldDefs = {{QStringLiteral("CLEN"), TFieldType::Integer},
                         {QStringLiteral("RYBA"), TFieldType::String, 8}};
    AddIndex(catches, "CLEN", "CLEN");
    catches.CreateTable();
    catches.Open();
    // Member 1 has three catches, members 2 and 3 have one each and member 4 has none. The
    // accented names go in through fromUtf8.
    const std::pair<int, const char*> fish[] = {{1, "kapor"}, {2, "sumec"}, {1, "pstruh"}, {3, "lieň"}, {1, "šťuka"}};
    for (const auto& [member, name] : fish) {
      catches.Append();
      catches.FieldByName(QStringLiteral("CLEN")).SetValue(member);
      catches.FieldByName(QStringLiteral("RYBA")).SetValue(QString::fromUtf8(name));
      catches.Post();
    }
  }
  // Walks from First to Eof under whatever order, key range and master link hold at the moment. It
  // therefore leaves the record set at its end, and a test that needs a position afterwards moves
  // there again.
  static QStringList Column(TXbTable& t, const char* field) {
    QStringList values;
    for (t.First(); !t.Eof(); t.Next())
      values << t.FieldByName(QLatin1String(field)).AsString();
    return values;
  }
};

TEST_F(RecordSetIndexTest, IndexOrderByNameAndExpression) {
  // Under MENO the order is Adam (1), Adam (4), Bela (2), Cyril (3). The two Adams come in the
  // order they were appended, records 2 and 4.
  members.SetIndexName(QStringLiteral("MENO"));
  EXPECT_EQ(Column(members, "ID"),
            QStringList({QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("3")}))
      << "equal names keep the order of insertion";
  // The blanks and the lower case still match the declaration whose expression is ID, and that
  // declaration's name becomes the selected index.
  members.SetIndexFieldNames(QStringLiteral(" id "));
  EXPECT_EQ(members.IndexName(), QStringLiteral("ID"));
  EXPECT_EQ(Column(members, "ID"),
            QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
  // No declaration has this expression, so the selection is cleared and the rows come back as
  // records 1 to 4: IDs 3, 1, 2, 4.
  members.SetIndexFieldNames(QStringLiteral("UPPER(MENO)"));
  EXPECT_TRUE(members.IndexName().isEmpty()) << "no declaration has that expression: physical order";
  EXPECT_EQ(Column(members, "ID"),
            QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")}));
  // An unknown name does not throw here. It leaves no index selected.
  members.SetIndexName(QStringLiteral("NOSUCH"));
  EXPECT_TRUE(members.IndexName().isEmpty());

  // Reopened, the production index declares its tags itself.
  members.Close();
  // With the declarations gone and ID chosen while closed, the choice only takes effect on Open,
  // through the tags that the production index declares itself.
  members.IndexDefs.Clear();
  members.SetIndexName(QStringLiteral("ID"));
  members.Open();
  EXPECT_EQ(members.IndexDefs.Count(), 2);
  EXPECT_EQ(Column(members, "ID"),
            QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
  members.Close();
  EXPECT_EQ(members.IndexDefs.Count(), 0) << "declarations taken from the index file go when the record set closes";
}

// A pack makes the production index again in a new file: the record set
// keeps the order it chose, and the new numbers are found by their keys.
TEST_F(RecordSetIndexTest, PackKeepsTheChosenOrderAndFindsTheNewNumbers) {
  // SetUp opened members shared. The table is reopened exclusively before it is deleted from and
  // packed.
  members.Close();
  members.Exclusive = true;
  members.Open();
  members.SetIndexName(QStringLiteral("ID"));
  members.First();
  members.Delete(); // ID 1, record 2
  // After the pack, Bela moves from record 3 to record 2 and member 4 moves from record 4 to
  // record 3, so the tag must find its rows by key, not by the old record numbers.
  members.PackTable();
  EXPECT_EQ(members.IndexName(), QStringLiteral("ID"));
  EXPECT_EQ(Column(members, "ID"), QStringList({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
  // The file's own count is 3: the deleted record is gone from the file, not just hidden from
  // view.
  EXPECT_EQ(members.DbfFile()->RecordCount(), 3);
  for (const int id : {2, 3, 4}) {
    ASSERT_TRUE(members.FindKey(id)) << id;
    EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), id);
  }
  members.SetIndexName(QStringLiteral("MENO"));
  EXPECT_EQ(Column(members, "MENO"),
            QStringList({QStringLiteral("Adam"), QStringLiteral("Bela"), QStringLiteral("Cyril")}));
  // The ".*" pattern lists only names that start with a dot. So it checks that the pack left no
  // such file beside the table.
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList())
      << "nothing left beside the table";
}

TEST_F(RecordSetIndexTest, DistinctTagRefusesATakenKey) {
  members.Append();
  // ID 2 is already Bela's, so this append must fail on Post.
  members.FieldByName(QStringLiteral("ID")).SetValue(2);
  members.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Dano"));
  try {
    members.Post();
    FAIL() << "a second member 2 was accepted";
  } catch (const EXbError& e) {
    // The 3 is Bela's record, the one that already holds key 2. Only the text before " Kľúč" is
    // compared, so the key's encoded form is not checked here.
    EXPECT_TRUE(e.Message().startsWith(
        XbMessages::KeyViolation().arg(QStringLiteral("ID")).arg(3).section(QStringLiteral(" Kľúč"), 0, 0)))
        << e.Message().toStdString();
  }
}

TEST_F(RecordSetIndexTest, FindKeyAndRanges) {
  members.SetIndexName(QStringLiteral("MENO"));
  EXPECT_TRUE(members.FindKey(QStringLiteral("Bela")));
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
  // Without the second argument, "Be" must equal a whole key to be found. A failed search does not
  // move the record set.
  EXPECT_FALSE(members.FindKey(QStringLiteral("Be")));
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 2) << "a failed search keeps the position";
  // With true, "Be" is found even though no key equals it, while "Zora", which lies beyond every
  // key, still is not found.
  EXPECT_TRUE(members.FindKey(QStringLiteral("Be"), true));
  EXPECT_TRUE(members.FindKey(QStringLiteral("Adam")));
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 1) << "the first of equal keys";
  // KeyToBuffer makes the selected tag's own key for "Adam", and SearchGreater skips past both
  // records that hold it.
  EXPECT_TRUE(members.FindKeyBuffer(members.SelectedIndex()->KeyToBuffer(QStringLiteral("Adam")), SearchGreater));
  EXPECT_EQ(members.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Bela"))
      << "greater passes both equal keys";
  EXPECT_FALSE(members.FindKey(QStringLiteral("Zora"), true));
  // An empty QVariant finds nothing and does not throw.
  EXPECT_FALSE(members.FindKey(QVariant()));

  // The range stays in force until it is cancelled. Column walks only inside it, and
  // CancelKeyRange brings the count back to all 4.
  members.SetKeyRange(QStringLiteral("B"), QStringLiteral("C"));
  EXPECT_EQ(Column(members, "MENO"), QStringList({QStringLiteral("Bela")})) << "Cyril lies above C padded with blanks";
  members.CancelKeyRange();
  EXPECT_EQ(members.RecordCount(), 4);

  // Partial and case-insensitive: "cy" matches the start of Cyril.
  EXPECT_TRUE(members.Locate(QStringLiteral("MENO"), QStringLiteral("cy"), loPartialKey | loCaseInsensitive));
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 3);
  // Without loCaseInsensitive, "cy" no longer matches "Cyril".
  EXPECT_FALSE(members.Locate(QStringLiteral("MENO"), QStringLiteral("cy"), loPartialKey));
  EXPECT_TRUE(members.Locate(QStringLiteral("ID"), 4)) << "a field without its index is searched record by record";

  // This table is never opened and has no index selected. FindKey answers false instead of
  // throwing.
  TXbTable unindexed;
  unindexed.SetTableName(dir.filePath(QStringLiteral("ulovky.dbf")));
  EXPECT_FALSE(unindexed.FindKey(1)) << "no selected index";
}

TEST_F(RecordSetIndexTest, MasterLinkLimitsTheDetail) {
  // The link is set before the detail has an index. The count shows the link has no effect until a
  // tag is selected.
  catches.SetMasterFields(QStringLiteral("ID"));
  catches.SetMasterSource(&members);
  EXPECT_EQ(catches.RecordCount(), 5) << "no selected index: not limited";
  catches.SetIndexName(QStringLiteral("CLEN"));
  members.First(); // member 3
  EXPECT_EQ(Column(catches, "RYBA"), QStringList({QString::fromUtf8("lieň")}));
  members.Next(); // member 1
  EXPECT_EQ(Column(catches, "RYBA"),
            QStringList({QStringLiteral("kapor"), QStringLiteral("pstruh"), QString::fromUtf8("šťuka")}));
  members.Last(); // member 4
  EXPECT_EQ(catches.RecordCount(), 0);
  // catches is already a detail of members, so making members a detail of catches would close a
  // loop. It throws instead.
  EXPECT_THROW(members.SetMasterSource(&catches), EDataSetError);
  members.Close();
  // Once members is reopened it stands on record 1, member 3, so the detail is limited to that
  // member's single catch again.
  EXPECT_EQ(catches.RecordCount(), 5) << "a closed master limits nothing";
  members.Open(); // member 3 again
  EXPECT_EQ(catches.RecordCount(), 1);
  // "ID +" is not a complete expression. The throw leaves the detail unlimited rather than keeping
  // the range of the old ID link.
  EXPECT_THROW(catches.SetMasterFields(QStringLiteral("ID +")), EParserException);
  EXPECT_EQ(catches.RecordCount(), 5) << "an expression that does not compile leaves no range behind";
  catches.SetMasterFields(QStringLiteral("ID"));
  EXPECT_EQ(catches.RecordCount(), 1);
  // Clearing the master lifts the limit entirely.
  catches.SetMasterSource(nullptr);
  EXPECT_EQ(catches.RecordCount(), 5);
  {
    TXbTable master; // member 3 first, in physical order
    master.SetTableName(members.TableFileName());
    master.Open();
    catches.SetMasterSource(&master);
    EXPECT_EQ(catches.RecordCount(), 1);
  }
  EXPECT_EQ(catches.MasterSource(), nullptr) << "a master that goes leaves the detail unlinked";
  EXPECT_EQ(catches.RecordCount(), 5);
}

TEST_F(RecordSetIndexTest, FindNextAppliesTheFilterWhileNotFiltered) {
  // The filter is set but Filtered stays off, so the record count ignores it while FindNext and
  // FindPrior test each record against it.
  members.SetIndexName(QStringLiteral("ID"));
  members.SetFilter(QStringLiteral("MENO = 'Adam'"));
  EXPECT_EQ(members.RecordCount(), 4) << "Filtered is off";
  members.First();
  // In ID order the record set stands on ID 1. The next Adam after it is ID 4.
  EXPECT_TRUE(members.FindNext());
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
  EXPECT_FALSE(members.FindNext());
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 4) << "nothing further: the position stays";
  // With true, the search starts over from the end it moves away from. FindPrior(true) searches
  // back from the last record and finds 4, and FindNext(true) searches on from the first record
  // and finds 1.
  EXPECT_TRUE(members.FindPrior(true));
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 4);
  EXPECT_TRUE(members.FindNext(true));
  EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), 1);
}

// Recall through the record set: the deleted member's ID returns to the
// distinct tag, unless another member took it meanwhile.
TEST_F(RecordSetIndexTest, RecallRestoresTheKeyUnlessTaken) {
  members.SetIndexName(QStringLiteral("ID"));
  ASSERT_TRUE(members.FindKey(2));
  // The deleted record's key leaves the distinct tag, which is what lets the next Post reuse ID 2.
  members.Delete(); // Bela, record 3
  members.Append();
  members.FieldByName(QStringLiteral("ID")).SetValue(2);
  members.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Dano"));
  members.Post(); // record 5 may take the key of a deleted record
  // Deleted records are shown only from here on, so that Bela can be reached and recalled. The
  // MENO tag still holds her key.
  members.SetShowDeleted(true);
  members.SetIndexName(QStringLiteral("MENO"));
  ASSERT_TRUE(members.FindKey(QStringLiteral("Bela"))) << "a normal tag keeps deleted records";
  ASSERT_TRUE(members.IsDeleted());
  try {
    // Recall would put ID 2 back into the distinct tag, where Dano, record 5, already holds it. So
    // the recall must throw.
    members.Recall();
    FAIL() << "Bela recalled onto the ID that Dano holds";
  } catch (const EXbError& e) {
    // The numeric key of 2 in its decimal form: exponent 0x35, one digit, 2.
    EXPECT_EQ(
        e.Message(),
        XbMessages::KeyViolation().arg(QStringLiteral("ID")).arg(5).arg(QStringLiteral("350920000000000000000000")));
  }
  EXPECT_TRUE(members.IsDeleted()) << "a refused recall leaves the record deleted";
  EXPECT_EQ(members.IndexName(), QStringLiteral("MENO"));
  EXPECT_EQ(Column(members, "MENO"),
            QStringList({QStringLiteral("Adam"), QStringLiteral("Adam"), QStringLiteral("Bela"),
                         QStringLiteral("Cyril"), QStringLiteral("Dano")}))
      << "the refusal keeps the walking tag selected";

  ASSERT_TRUE(members.FindKey(QStringLiteral("Dano")));
  // Deleting Dano frees ID 2 in the distinct tag, so Bela's recall can go through.
  members.Delete();
  ASSERT_TRUE(members.FindKey(QStringLiteral("Bela")));
  members.Recall();
  EXPECT_FALSE(members.IsDeleted());
  members.Close();
  members.Open(); // the files hold the recall
  members.SetIndexName(QStringLiteral("ID"));
  ASSERT_TRUE(members.FindKey(2));
  EXPECT_EQ(members.FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Bela"));
  EXPECT_EQ(members.RecordCount(), 4) << "Dano is deleted";
  members.Append();
  members.FieldByName(QStringLiteral("ID")).SetValue(2);
  // The recall put Bela's ID back into the tag, so a new ID 2 is refused just as before the
  // delete.
  EXPECT_THROW(members.Post(), EXbError) << "the recalled key is taken again";
  // Cancel drops the refused append so that the record set is not left in insert state.
  members.Cancel();
}

// Before the master posts, the detail posts its pending change; after it,
// the detail shows the records of the master's new key.
TEST_F(RecordSetIndexTest, MasterPostMovesTheDetailToTheNewKey) {
  // Detail rows are those whose CLEN tag key equals the master's ID.
  catches.SetIndexName(QStringLiteral("CLEN"));
  catches.SetMasterFields(QStringLiteral("ID"));
  catches.SetMasterSource(&members);
  members.First(); // member 3
  ASSERT_EQ(Column(catches, "RYBA"), QStringList({QString::fromUtf8("lieň")}));
  catches.First();
  // The detail is left in edit with a change it has not posted, and then the master is edited.
  catches.Edit();
  catches.FieldByName(QStringLiteral("RYBA")).SetValue(QStringLiteral("karas"));
  members.Edit();
  members.FieldByName(QStringLiteral("ID")).SetValue(2);
  // The master's Post is refused because ID 2 is taken, yet the detail's pending change has
  // already been posted.
  EXPECT_THROW(members.Post(), EXbError) << "member 2 exists";
  EXPECT_EQ(catches.State(), TDataSetState::Browse) << "the detail posted before the master tried";
  // Once the master posts with ID 7, the detail moves to key 7, which has no catches.
  members.FieldByName(QStringLiteral("ID")).SetValue(7);
  members.Post();
  EXPECT_EQ(catches.RecordCount(), 0) << "no catches of member 7";
  members.Edit();
  members.FieldByName(QStringLiteral("ID")).SetValue(1);
  EXPECT_THROW(members.Post(), EXbError);
  // The refused change to ID 1 is cancelled, so the master keeps ID 7.
  members.Cancel();
  // No index is selected on members, so Next goes from record 1 to record 2, member 1, who has
  // three catches.
  members.Next(); // member 1
  EXPECT_EQ(catches.RecordCount(), 3);
  members.First();
  members.Edit();
  // Record 1 takes ID 3 back, and the detail shows that member's single catch as it was edited
  // above.
  members.FieldByName(QStringLiteral("ID")).SetValue(3);
  members.Post();
  EXPECT_EQ(Column(catches, "RYBA"), QStringList({QStringLiteral("karas")})) << "the detail's change was kept";

  // A new master record: the detail follows it too.
  members.Append();
  members.FieldByName(QStringLiteral("ID")).SetValue(2);
  // An appended master is checked against the distinct tag like an edited one, and 2 is still
  // taken.
  EXPECT_THROW(members.Post(), EXbError);
  members.FieldByName(QStringLiteral("ID")).SetValue(9);
  members.Post();
  EXPECT_EQ(catches.RecordCount(), 0);
  // The new catch stays pending in the detail while the master is edited and posted again.
  catches.Append();
  catches.FieldByName(QStringLiteral("CLEN")).SetValue(9);
  catches.FieldByName(QStringLiteral("RYBA")).SetValue(QStringLiteral("ostriež"));
  members.Edit();
  members.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Ivan"));
  members.Post(); // posts the new catch first
  EXPECT_EQ(Column(catches, "RYBA"), QStringList({QString::fromUtf8("ostriež")}));
}

// The request to update the index declarations takes the production
// index's tags as they are now, open or closed.
TEST_F(RecordSetIndexTest, UpdateIndexDefsTakesThePresentTags) {
  members.Close();
  members.IndexDefs.Clear();
  // Even while the table is closed, the declarations are read from the production index file's
  // tags.
  members.UpdateIndexDefs();
  ASSERT_EQ(members.IndexDefs.Count(), 2);
  EXPECT_TRUE(members.IndexDefs[0].FromIndexFile);
  EXPECT_EQ(members.IndexDefs.DefBySortField(QStringLiteral("id"))->IndexFile(), QStringLiteral("ID"));
  // The distinct option is read back from the file, not taken from SetUp's declaration, which was
  // cleared.
  EXPECT_EQ(members.IndexDefs.DefByIndexFile(QStringLiteral("ID"))->Options & ixPrimary, ixPrimary);

  members.Exclusive = true;
  members.Open();
  // Opening after UpdateIndexDefs does not add the file's tags a second time.
  EXPECT_EQ(members.IndexDefs.Count(), 2) << "no declaration twice";
  // With true, OpenIndex makes a new descending tag on an expression. The table's declarations do
  // not list it until UpdateIndexDefs is asked for again.
  ASSERT_NE(members.DbfFile()->OpenIndex(QStringLiteral("MENOD"), QStringLiteral("UPPER(MENO)"), ixDescending, true),
            nullptr);
  EXPECT_EQ(members.IndexDefs.DefByIndexFile(QStringLiteral("MENOD")), nullptr);
  members.UpdateIndexDefs();
  ASSERT_EQ(members.IndexDefs.Count(), 3);
  // The expression is matched without regard to case, and the descending key gives Cyril, Bela and
  // both Adams.
  members.SetIndexFieldNames(QStringLiteral("upper(meno)"));
  EXPECT_EQ(members.IndexName(), QStringLiteral("MENOD"));
  EXPECT_EQ(Column(members, "MENO"), QStringList({QStringLiteral("Cyril"), QStringLiteral("Bela"),
                                                  QStringLiteral("Adam"), QStringLiteral("Adam")}));
  members.Close();
  EXPECT_EQ(members.IndexDefs.Count(), 0);
}

// Record by record: one value per field, a partial key on the last field only.
TEST_F(RecordSetIndexTest, LocateByFields) {
  // Each case names its fields in order, gives one value per field and gives the ID the search
  // must reach.
  const struct {
    const char* fields;
    QVariantList values;
    TLocateOptions options;
    int id; // 0: not found
  } cases[] = {
      {"MENO;ID", {QStringLiteral("Adam"), 4}, 0, 4},
      {"ID;MENO", {3, QStringLiteral("Cy")}, loPartialKey, 3},
      {"MENO;ID", {QStringLiteral("Ad"), 1}, loPartialKey, 0},
      {"ID;MENO", {1, QStringLiteral("adam")}, loCaseInsensitive, 1},
      {"ID;MENO", {1, QStringLiteral("ad")}, loPartialKey, 0},
      {"ID;MENO", {1, QStringLiteral("")}, loPartialKey, 1},
      {"ID;MENO", {2, QStringLiteral("Bela"), 7}, 0, 0},
      {"ID;MENO", {2}, 0, 0},
      {"ID", {4.0}, 0, 4},
  };
  // Every case starts from member 3, and a miss leaves the record set there, so 3 is the expected
  // ID when id is 0. Some traced cases: "Ad" as a partial on MENO fails because MENO is not the
  // last field; "" as a partial on the last field matches any MENO; three values for two fields
  // and one value for two fields each find nothing.
  for (const auto& c : cases) {
    members.First(); // member 3
    const bool found = members.Locate(QLatin1String(c.fields), c.values, c.options);
    EXPECT_EQ(found, c.id != 0) << c.fields << " " << c.values.size();
    EXPECT_EQ(members.FieldByName(QStringLiteral("ID")).AsInteger(), c.id ? c.id : 3) << c.fields;
  }
  members.First();
  // The edit stays pending when Locate is called.
  members.Edit();
  members.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Cyro"));
  EXPECT_TRUE(members.Locate(QStringLiteral("MENO"), QStringLiteral("Cyro"))) << "the pending change is posted first";
  EXPECT_EQ(members.State(), TDataSetState::Browse);
}

// A failed index creation takes back what it added and says why; a shared
// table is used exclusively while an index is made.
TEST_F(RecordSetIndexTest, FailedIndexCreationIsTakenBack) {
  // The handle is that of members, opened shared by SetUp. With create true, OpenIndex makes the
  // index.
  TXbFile& file = *members.DbfFile();
  const QString logical = QStringLiteral("MENO = 'Adam'");
  // Returns the message of the EXbError thrown by OpenIndex, or an empty string if it throws
  // nothing.
  auto refusal = [&](const QString& name, const QString& expression) {
    try {
      file.OpenIndex(name, expression, 0, true);
    } catch (const EXbError& e) {
      return e.Message();
    }
    return QString();
  };
  const QString invalidType = XbMessages::InvalidIndexType();
  // A logical expression is refused as an index key, and the table's list of indexes stays as it
  // was.
  EXPECT_EQ(refusal(QStringLiteral("BAD"), logical), invalidType);
  EXPECT_EQ(file.IndexNames(), QStringList({QStringLiteral("MENO"), QStringLiteral("ID")}));
  const QString badNdx = dir.filePath(QStringLiteral("bad.ndx"));
  // The same refusal for a separate index file leaves no file behind and nothing open under its
  // name.
  EXPECT_EQ(refusal(badNdx, logical), invalidType);
  EXPECT_FALSE(QFile::exists(badNdx));
  EXPECT_EQ(file.IndexByName(badNdx), nullptr);

  const QString nameNdx = dir.filePath(QStringLiteral("meno.ndx"));
  ASSERT_NE(file.OpenIndex(nameNdx, QStringLiteral("MENO"), 0, true), nullptr) << "the table is shared";
  TXbTable other;
  other.SetTableName(members.TableFileName());
  other.Open();
  const QString idNdx = dir.filePath(QStringLiteral("id.ndx"));
  // With a second handle open on the table, making an index is refused. The message names both the
  // index file and the table.
  EXPECT_EQ(refusal(idNdx, QStringLiteral("ID")), XbTexts::IndexNeedsExclusiveTable().arg(idNdx, file.FileName()))
      << "another handle holds the table";
  EXPECT_FALSE(QFile::exists(idNdx));
  other.Close();
  // The index file opened above is kept up to date by Post, so Bohuš appears in its place in name
  // order.
  members.Append();
  members.FieldByName(QStringLiteral("ID")).SetValue(5);
  members.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Bohuš"));
  members.Post();
  members.SetIndexName(nameNdx);
  EXPECT_EQ(Column(members, "MENO"),
            QStringList({QStringLiteral("Adam"), QStringLiteral("Adam"), QStringLiteral("Bela"),
                         QString::fromUtf8("Bohuš"), QStringLiteral("Cyril")}));

  TXbTable fresh;
  fresh.SetTableName(dir.filePath(QStringLiteral("novy.dbf")));
  fresh.FieldDefs = {{QStringLiteral("MENO"), TFieldType::String, 10}};
  AddIndex(fresh, "MENO", "MENO");
  // Two declarations with logical keys, one as a tag and one as a file: CreateTable must still
  // make the table and its good tag.
  AddIndex(fresh, "BAD", "MENO = 'X'");
  AddIndex(fresh, "bad.ndx", "MENO = 'X'");
  fresh.CreateTable();
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("novy.dbf")))) << "a new table keeps the indexes it could make";
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("BAD.NDX"))));
  // Cleared, so that Open takes its indexes only from the production index file. That file holds
  // MENO alone.
  fresh.IndexDefs.Clear();
  fresh.Open();
  EXPECT_EQ(fresh.DbfFile()->IndexNames(), QStringList({QStringLiteral("MENO")}));
}

// Every index the table has open is listed: the production index's tags and
// the index files of their own, by the names they were opened with.
TEST_F(RecordSetIndexTest, IndexNamesListTagsAndIndexFiles) {
  TXbTable t;
  t.SetTableName(dir.filePath(QStringLiteral("ryby.dbf")));
  t.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer},
                 {QStringLiteral("MENO"), TFieldType::String, 10},
                 {QStringLiteral("VAHA"), TFieldType::Float, 8, 2}};
  AddIndex(t, "MENO", "MENO");
  AddIndex(t, "ID", "ID");
  // Weights are id times 1.5, so this descending tag lists IDs 3, 2, 1.
  AddIndex(t, "VAHA", "VAHA", ixDescending);
  AddIndex(t, "meno.ndx", "MENO");
  AddIndex(t, "vaha.ndx", "VAHA");
  t.CreateTable();
  t.Open();
  const std::pair<int, const char*> rows[] = {{2, "Lieň"}, {1, "Kapor"}, {3, "Amur"}};
  for (const auto& [id, name] : rows) {
    t.Append();
    t.FieldByName(QStringLiteral("ID")).SetValue(id);
    t.FieldByName(QStringLiteral("MENO")).SetValue(QString::fromUtf8(name));
    t.FieldByName(QStringLiteral("VAHA")).SetValue(id * 1.5);
    t.Post();
  }
  // IndexFileName gives the names under which the two files are listed. Sorting both lists makes
  // the comparison ignore order.
  const QString menoNdx = t.IndexFileName(QStringLiteral("MENO.NDX"));
  const QString vahaNdx = t.IndexFileName(QStringLiteral("VAHA.NDX"));
  const QStringList all = {QStringLiteral("MENO"), QStringLiteral("ID"), QStringLiteral("VAHA"), menoNdx, vahaNdx};
  QStringList names = t.DbfFile()->IndexNames();
  names.sort();
  QStringList expected = all;
  expected.sort();
  EXPECT_EQ(names, expected);
  for (const QString& name : all)
    EXPECT_NE(t.DbfFile()->IndexByName(name), nullptr) << name.toStdString();

  // Opened again (the production index declares its tags itself), and an index
  // file of its own named in another case of its letters is listed once.
  t.Close();
  t.IndexDefs.Clear();
  // Declared again in lower case. They must match the files already open, so each is listed only
  // once.
  AddIndex(t, "meno.ndx", "MENO");
  AddIndex(t, "vaha.ndx", "VAHA");
  t.Open();
  names = t.DbfFile()->IndexNames();
  names.sort();
  EXPECT_EQ(names, expected);
  t.SetIndexName(QStringLiteral("meno.ndx"));
  // The separate file orders by name: Amur (3), Kapor (1), Lieň (2).
  EXPECT_EQ(Column(t, "ID"), QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
  t.SetIndexName(QStringLiteral("VAHA"));
  EXPECT_EQ(Column(t, "ID"), QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
}

// A tag that cannot be built (a date key) is left out when a table is made:
// the table, its other tags and its other index files are made and filled.
TEST_F(RecordSetIndexTest, CreationLeavesOutADateTag) {
  TXbTable t;
  t.SetTableName(dir.filePath(QStringLiteral("povolenky.dbf")));
  t.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer},
                 {QStringLiteral("MENO"), TFieldType::String, 10},
                 {QStringLiteral("VYDANE"), TFieldType::Date}};
  AddIndex(t, "MENO", "MENO");
  // A date key cannot be built, so this tag and vydane.ndx must be left out without failing the
  // whole creation.
  AddIndex(t, "VYDANE", "VYDANE");
  AddIndex(t, "ID", "ID");
  AddIndex(t, "vydane.ndx", "VYDANE");
  AddIndex(t, "id.ndx", "ID");
  ASSERT_NO_THROW(t.CreateTable());
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("povolenky.dbf"))));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("VYDANE.NDX"))));
  // Only id.ndx is declared on reopening. The production index supplies the MENO and ID tags.
  t.IndexDefs.Clear();
  AddIndex(t, "id.ndx", "ID");
  t.Open();
  QStringList names = t.DbfFile()->IndexNames();
  names.sort();
  EXPECT_EQ(names,
            QStringList({t.IndexFileName(QStringLiteral("ID.NDX")), QStringLiteral("ID"), QStringLiteral("MENO")}));
  EXPECT_EQ(t.DbfFile()->IndexByName(QStringLiteral("VYDANE")), nullptr);
  const std::pair<int, const char*> rows[] = {{2, "Bela"}, {1, "Cyril"}, {3, "Adam"}};
  for (const auto& [id, name] : rows) {
    t.Append();
    t.FieldByName(QStringLiteral("ID")).SetValue(id);
    t.FieldByName(QStringLiteral("MENO")).SetValue(QLatin1String(name));
    // The date field is still written, even though no index takes it as a key.
    t.FieldByName(QStringLiteral("VYDANE")).SetValue(QDate(2024, 3, id));
    t.Post();
  }
  t.SetIndexName(QStringLiteral("MENO"));
  EXPECT_EQ(Column(t, "ID"), QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
  t.SetIndexName(QStringLiteral("id.ndx"));
  EXPECT_EQ(Column(t, "ID"), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// A search value is taken as the tag's key: a whole number given as an int,
// a 64-bit number or a double on a numeric tag, a date on a text tag made by
// DTOS; the found record's fields are read by name.
TEST_F(RecordSetIndexTest, FindKeyTakesNumbersAndDatesAsTheirKeys) {
  TXbTable t;
  t.SetTableName(dir.filePath(QStringLiteral("ulovok.dbf")));
  t.FieldDefs = {{QStringLiteral("KUSY"), TFieldType::Integer},
                 {QStringLiteral("VAHA"), TFieldType::Float, 10, 2},
                 {QStringLiteral("DATUM"), TFieldType::Date}};
  AddIndex(t, "KUSY", "KUSY");
  AddIndex(t, "VAHA", "VAHA");
  // DTOS gives a text key, so a QDate given to FindKey must be turned into that text.
  AddIndex(t, "DATUM", "DTOS(DATUM)");
  t.CreateTable();
  t.Open();
  // Enough records for inner nodes, so that a search descends.
  for (int i = 0; i < 300; ++i) {
    t.Append();
    // KUSY runs from -150000 to 149000 in steps of 1000, VAHA from 0 to 74.75 in steps of 0.25,
    // and DATUM from 2020-01-01 onward, one day per record.
    t.FieldByName(QStringLiteral("KUSY")).SetValue(i * 1000 - 150000);
    t.FieldByName(QStringLiteral("VAHA")).SetValue(i * 0.25);
    t.FieldByName(QStringLiteral("DATUM")).SetValue(QDate(2020, 1, 1).addDays(i));
    t.Post();
  }
  t.SetIndexName(QStringLiteral("KUSY"));
  // The keys -150000, 0, 149000.0 and 7000u are the values of records i = 0, 150, 299 and 157.
  // Each type of number must give the same numeric key.
  for (const QVariant& key : {QVariant(-150000), QVariant(qlonglong(0)), QVariant(149000.0), QVariant(7000u)}) {
    EXPECT_TRUE(t.FindKey(key)) << key.toString().toStdString();
    EXPECT_EQ(t.FieldByName(QStringLiteral("KUSY")).AsInteger(), key.toInt());
  }
  EXPECT_FALSE(t.FindKey(500)) << "no such number";
  // 1000.5 is not a whole number, and no KUSY value equals it.
  EXPECT_FALSE(t.FindKey(1000.5));
  t.SetIndexName(QStringLiteral("VAHA"));
  // 12.25 is 49 times 0.25, so the record found is i = 49, whose KUSY is -101000.
  EXPECT_TRUE(t.FindKey(12.25));
  EXPECT_EQ(t.FieldByName(QStringLiteral("KUSY")).AsInteger(), 49 * 1000 - 150000);
  // An int on the float tag: 3 is 12 times 0.25, the record with VAHA 3.0.
  EXPECT_TRUE(t.FindKey(3));
  EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VAHA")).AsFloat(), 3.0);
  t.SetIndexName(QStringLiteral("DATUM"));
  // 2020-03-01 is day 60 (31 + 29 + 1 in a leap year), so it lies well inside the 300 dates.
  EXPECT_TRUE(t.FindKey(QDate(2020, 3, 1)));
  EXPECT_EQ(DateTime::ToDate(t.FieldByName(QStringLiteral("DATUM")).AsDateTime()), QDate(2020, 3, 1));
  EXPECT_TRUE(t.FindKey(QStringLiteral("20200301"))) << "the key's own text finds it too";
  // The day before the first date has no record.
  EXPECT_FALSE(t.FindKey(QDate(2019, 12, 31)));
}

// Two handles of one table: keys the first appends (splitting nodes and
// moving the root) are seen by the second.
TEST_F(RecordSetIndexTest, SharedHandlesSeeEachOthersKeys) {
  TXbTable other;
  other.SetTableName(members.TableFileName());
  // The second handle opens with MENO already chosen and shares the table with members.
  other.SetIndexName(QStringLiteral("MENO"));
  other.Open();
  QStringList expected = {QStringLiteral("Adam"), QStringLiteral("Adam"), QStringLiteral("Bela"),
                          QStringLiteral("Cyril")};
  // The IDs start at 100 so the distinct tag accepts them. Names X000 to X149 sort after Cyril, so
  // the expected order simply appends them.
  for (int i = 0; i < 150; ++i) {
    members.Append();
    members.FieldByName(QStringLiteral("ID")).SetValue(100 + i);
    members.FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0')));
    members.Post();
    expected << QStringLiteral("X%1").arg(i, 3, 10, QLatin1Char('0'));
  }
  other.SetIndexName(QStringLiteral("MENO"));
  EXPECT_EQ(Column(other, "MENO"), expected);
  EXPECT_TRUE(other.FindKey(QStringLiteral("X149")));
}

} // namespace
