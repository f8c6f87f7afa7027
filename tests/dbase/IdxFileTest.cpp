/*
 * Tests the library's index files in four ways. First, random appends, edits, deletions and
 * recalls are checked after every step against a small in-memory model of each tag. Second, index
 * files of other programs are built byte by byte with IdxBytes and DbfBytes, both intact and
 * damaged. Third, the tags and keys of newly created MDX files are checked. Fourth, the collation
 * of character keys by the table language's locale is checked. In the random tests, each operation
 * first asks the model whether the library must refuse it, and the model changes only when the
 * change went through.
 */
#include "DbfBytes.h"
#include "IdxBytes.h"
#include "core/DateTime.h"
#include "dbase/xb_idxfile.h"
#include "dbase/xbtable.h"
#include <QtCore/QCollator>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

// ---- random keys against a reference model ------------------------------------------------------

struct Values {
  QByteArray name; // 12 characters
  // The amount is a multiple of 0.25 from -100 to 100, as RandomValues draws it.
  double amount;
  QDate born;
};

// Text keys compare byte by byte, Number keys by their double value.
enum class KeyKind { Text, Number };

struct TagDefinition {
  const char* name;
  const char* expression;
  int options;
  KeyKind kind;
  // Builds the key text of a Text tag. It is null for Number tags, whose key is the amount itself.
  std::function<QByteArray(const Values&)> text;
};

// Pads with blanks to `size`, and, with the third argument true, also cuts longer text, so every
// name key is exactly 12 bytes.
QByteArray Pad(QByteArray text, int size) { return text.leftJustified(size, ' ', true); }

// Model index i matches kTags[i], and model.front() is NAME, which later tests rely on. DKEY joins
// name and date into a 20-byte key and is the only distinct tag. UNAME skips duplicates rather
// than refusing them.
const TagDefinition kTags[] = {
    {"NAME", "NAME", 0, KeyKind::Text, [](const Values& v) { return Pad(v.name, 12); }},
    {"NAMED", "NAME", ixDescending, KeyKind::Text, [](const Values& v) { return Pad(v.name, 12); }},
    {"AMOUNT", "AMOUNT", 0, KeyKind::Number, nullptr},
    {"AMOUNTD", "AMOUNT", ixDescending, KeyKind::Number, nullptr},
    {"BORN", "DTOS(BORN)", 0, KeyKind::Text,
     [](const Values& v) { return v.born.toString(QStringLiteral("yyyyMMdd")).toLatin1(); }},
    {"UNAME", "NAME", ixUnique, KeyKind::Text, [](const Values& v) { return Pad(v.name, 12); }},
    {"DKEY", "NAME + DTOS(BORN)", ixPrimary, KeyKind::Text,
     [](const Values& v) -> QByteArray {
       return Pad(v.name, 12) + v.born.toString(QStringLiteral("yyyyMMdd")).toLatin1();
     }},
};

// One tag of the model: its entries in the order the tag must walk them.
struct ModelTag {
  const TagDefinition* definition;
  // `seq` orders equal keys: an entry inserted or changed later walks after those already there.
  struct Entry {
    QByteArray text;
    double number;
    int rec;
    qint64 seq;
  };
  std::vector<Entry> entries;

  Entry KeyOf(const Values& v, int rec, qint64 seq) const {
    return definition->kind == KeyKind::Text ? Entry{definition->text(v), 0, rec, seq} : Entry{{}, v.amount, rec, seq};
  }
  // Descending tags negate only the key comparison. Order still breaks ties by ascending seq, so
  // equal keys walk in insertion order in both kinds of tag.
  int Compare(const Entry& a, const Entry& b) const {
    const int c = definition->kind == KeyKind::Text ? (a.text < b.text   ? -1
                                                       : a.text > b.text ? 1
                                                                         : 0)
                                                    : (a.number < b.number   ? -1
                                                       : a.number > b.number ? 1
                                                                             : 0);
    return (definition->options & ixDescending) ? -c : c;
  }
  bool Holds(const Entry& key) const {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return Compare(e, key) == 0; });
  }
  // Removes an entry only if both the record and the key match. A record whose key was never
  // stored, such as a duplicate skipped by a unique tag, returns false and changes nothing.
  bool Remove(const Entry& key) {
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.rec == key.rec && Compare(e, key) == 0; });
    if (it == entries.end()) return false;
    entries.erase(it);
    return true;
  }
  void Insert(const Entry& key) {
    // A unique tag keeps the first record's entry and gives any later equal key no entry at all.
    if ((definition->options & ixUnique) && Holds(key)) return;
    entries.push_back(key);
  }
  // Only ixPrimary tags are distinct. Holder makes them refuse a duplicate change outright, where
  // unique tags merely skip the key.
  bool Distinct() const { return definition->options & ixPrimary; }
  std::vector<int> Order() const {
    // Returns record numbers in walk order: key order first, then seq for equal keys. This gives
    // the sort a total order.
    std::vector<Entry> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const Entry& a, const Entry& b) {
      const int c = Compare(a, b);
      return c != 0 ? c < 0 : a.seq < b.seq;
    });
    std::vector<int> recs;
    for (const Entry& e : sorted)
      recs.push_back(e.rec);
    return recs;
  }
};

struct IndexKind {
  const char* label;
  // Passed to SetTableLevel; the instantiations below use 4 or 7.
  int level;
  // True puts each tag in its own .ndx file in the temporary folder. False puts all tags in one
  // MDX file under their tag names.
  bool ndx;
};

// Selects a tag for the scope and then the one selected before.
struct TKeepTag {
  TIndexFile& index;
  int before;
  // Saves the current selection before selecting, so the destructor restores it even when an
  // assertion leaves the scope early.
  TKeepTag(TIndexFile& file, const char* name) : index(file), before(file.SelectedTag()) {
    index.SelectTagByName(QLatin1String(name));
  }
  ~TKeepTag() { index.SelectTag(before); }
};

class RandomKeysTest : public ::testing::TestWithParam<IndexKind> {
protected:
  QTemporaryDir dir;
  TXbTable table;
  std::vector<ModelTag> model;
  std::vector<Values> records; // by record number - 1
  std::vector<bool> deleted;   // by record number - 1
  // Bumped on each accepted append, edit and recall, giving the model's order for equal keys.
  qint64 seq = 0;
  // A fixed seed makes every run take the same steps.
  std::mt19937 random{20261210};

  // Gives the name that OpenIndex and IndexByName expect: a file path for NDX, the tag name for
  // MDX.
  QString IndexName(const TagDefinition& definition) const {
    return GetParam().ndx ? dir.filePath(QLatin1String(definition.name) + QStringLiteral(".ndx"))
                          : QLatin1String(definition.name);
  }
  void SetUp() override {
    table.SetTableName(dir.filePath(QStringLiteral("keys.dbf")));
    table.SetTableLevel(GetParam().level);
    table.FieldDefs = {{QStringLiteral("NAME"), TFieldType::String, 12},
                       {QStringLiteral("AMOUNT"), TFieldType::Float, 10, 2},
                       {QStringLiteral("BORN"), TFieldType::Date}};
    table.CreateTable();
    table.Exclusive = true;
    table.Open();
    // Creates every tag while the table is empty. Each model tag starts empty and points into the
    // static kTags array, in the same order.
    for (const TagDefinition& definition : kTags) {
      ASSERT_NE(table.DbfFile()->OpenIndex(IndexName(definition), QLatin1String(definition.expression),
                                           definition.options, true),
                nullptr);
      model.push_back({&definition, {}});
    }
  }
  TXbFile& File() { return *table.DbfFile(); }

  // 12 stems with suffix 0-2 give 36 names. Five years of January-March firsts give 15 dates, for
  // 540 possible DKEY keys. Duplicate DKEY keys therefore become likely as records accumulate,
  // which drives the refusals.
  Values RandomValues() {
    static const char* const kNames[] = {"ADAM", "BELA", "CYRIL", "DANO", "EMA",   "FERO",
                                         "GABO", "HANA", "IGOR",  "JANA", "KAMIL", "LUCIA"};
    Values v;
    v.name = QByteArray(kNames[random() % 12]) + QByteArray::number(int(random() % 3));
    v.amount = (int(random() % 801) - 400) / 4.0;
    v.born = QDate(1950 + int(random() % 5), 1 + int(random() % 3), 1);
    return v;
  }
  // Sets fields by their position in FieldDefs: 0 is NAME, 1 is AMOUNT, 2 is BORN.
  void Store(const Values& v, char* record) {
    const QVariant name(v.name), amount(v.amount), born(DateTime::FromDate(v.born));
    File().SetFieldValue(0, ftString, &name, record);
    File().SetFieldValue(1, ftFloat, &amount, record);
    File().SetFieldValue(2, ftDate, &born, record);
  }
  // The tag whose keys the index maintains alone; null: every tag.
  const char* maintained = nullptr;
  // With no single tag chosen, every tag counts as maintained.
  bool Maintained(const ModelTag& tag) const {
    return !maintained || std::strcmp(tag.definition->name, maintained) == 0;
  }
  bool IsDeleted(int rec) const { return deleted[std::size_t(rec) - 1]; }

  // The first maintained distinct tag holding the key for another record
  // refuses the whole change; deleted records have no key there.
  const ModelTag::Entry* Holder(const Values& v, int rec, const Values* old) const {
    // Only distinct, maintained tags can refuse. With `old` given (an edit), a new key equal to
    // the record's own old key is skipped. Otherwise any equal entry refuses, since the record's
    // own entry still holds the differing old key. Without `old` (append or recall), only another
    // record's entry refuses. The result points into the tag's entries and is valid only until
    // they change.
    for (const ModelTag& tag : model) {
      if (!tag.Distinct() || !Maintained(tag)) continue;
      const auto key = tag.KeyOf(v, rec, 0);
      if (old && tag.Compare(tag.KeyOf(*old, rec, 0), key) == 0) continue;
      for (const auto& e : tag.entries)
        if (tag.Compare(e, key) == 0 && (old || e.rec != rec)) return &e;
    }
    return nullptr;
  }

  void Append() {
    const Values v = RandomValues();
    QByteArray record(File().RecordSize(), '\0');
    File().InitRecord(record.data());
    Store(v, record.data());
    // Record numbers run on without gaps: every accepted append keeps its slot in `records` and
    // `deleted`, even if it is deleted later.
    const int rec = int(records.size()) + 1;
    // A refused append must throw and leave both table and model without the record, so the next
    // candidate gets the same number.
    if (Holder(v, rec, nullptr)) {
      EXPECT_THROW(File().AppendRecord(record.data()), EXbError);
      return;
    }
    ASSERT_EQ(File().AppendRecord(record.data()), rec);
    records.push_back(v);
    deleted.push_back(false);
    ++seq;
    for (ModelTag& tag : model)
      if (Maintained(tag)) tag.Insert(tag.KeyOf(v, rec, seq));
  }
  void Edit() {
    // Any record may be edited, deleted ones included. NAME, AMOUNT and BORN change with chances
    // 1/2, 1/2 and 1/3, and may draw their old value again.
    const int rec = 1 + int(random() % records.size());
    Values v = records[std::size_t(rec) - 1];
    const Values old = v;
    if (random() % 2) v.name = RandomValues().name;
    if (random() % 2) v.amount = RandomValues().amount;
    if (random() % 3 == 0) v.born = RandomValues().born;
    QByteArray record(File().RecordSize(), '\0');
    File().LockRecord(rec, record.data());
    Store(v, record.data());
    // A deleted record is not checked, since its distinct keys are out of the tags. A refused
    // change must throw, and the lock is cancelled, so table and model stay as they were.
    if (!IsDeleted(rec) && Holder(v, rec, &old)) {
      EXPECT_THROW(File().UnlockRecord(rec, record.constData()), EXbError);
      File().CancelRecordLock(rec);
      return;
    }
    File().UnlockRecord(rec, record.constData());
    records[std::size_t(rec) - 1] = v;
    ++seq;
    // For each tag: an unchanged key keeps its entry and its old seq. A deleted record has no
    // entry in distinct tags, so nothing moves there. Otherwise the old entry goes and the new one
    // enters with the new seq, subject to the unique rule.
    for (ModelTag& tag : model) {
      const auto before = tag.KeyOf(old, rec, seq), after = tag.KeyOf(v, rec, seq);
      if (!Maintained(tag) || tag.Compare(before, after) == 0 || (tag.Distinct() && IsDeleted(rec))) continue;
      tag.Remove(before);
      tag.Insert(after);
    }
  }
  void Delete() {
    // The record may already be deleted. Remove then finds nothing in the distinct tags, and the
    // model only keeps the flag set.
    const int rec = 1 + int(random() % records.size());
    QByteArray record(File().RecordSize(), '\0');
    File().LockRecord(rec, record.data());
    // Byte 0 of a record is its deletion flag: '*' here, ' ' when recalled.
    record[0] = '*';
    File().NotifyDeleted(rec, record.constData());
    File().UnlockRecord(rec, record.constData());
    deleted[std::size_t(rec) - 1] = true;
    // Only distinct tags drop a deleted record's key; every other tag keeps walking it.
    for (ModelTag& tag : model)
      if (tag.Distinct() && Maintained(tag)) tag.Remove(tag.KeyOf(records[std::size_t(rec) - 1], rec, 0));
  }
  // A recalled record takes its key back in the distinct tags, unless another
  // record took it meanwhile: then the key violation, and it stays deleted.
  void Recall() {
    // Chooses among deleted records only; with none, the step does nothing.
    std::vector<int> candidates;
    for (int rec = 1; rec <= int(records.size()); ++rec)
      if (IsDeleted(rec)) candidates.push_back(rec);
    if (candidates.empty()) return;
    const int rec = candidates[random() % candidates.size()];
    const Values& v = records[std::size_t(rec) - 1];
    QByteArray record(File().RecordSize(), '\0');
    File().LockRecord(rec, record.data());
    record[0] = ' ';
    // Another record holds this key in a maintained distinct tag, so the recall must throw a key
    // violation.
    if (const ModelTag::Entry* holder = Holder(v, rec, nullptr)) {
      try {
        File().NotifyRecalled(rec, record.constData());
        ADD_FAILURE() << "record " << rec << " recalled onto a taken distinct key";
      } catch (const EXbError& e) {
        const QString& m = e.Message();
        // The message must begin with KeyViolation's text up to its first placeholder, must name
        // the DKEY tag, and must give the holding record's number.
        EXPECT_TRUE(m.startsWith(XbMessages::KeyViolation().section(QLatin1Char('%'), 0, 0)) &&
                    m.contains(QStringLiteral("DKEY"), Qt::CaseInsensitive) &&
                    m.contains(QStringLiteral("\r\nZáznam=%1 Kľúč='").arg(holder->rec)))
            << m.toStdString();
      }
      // The refused record stays deleted, and the model is left untouched.
      File().CancelRecordLock(rec);
      ++refusedRecalls;
      return;
    }
    File().NotifyRecalled(rec, record.constData());
    File().UnlockRecord(rec, record.constData());
    deleted[std::size_t(rec) - 1] = false;
    ++recalls;
    ++seq;
    for (ModelTag& tag : model) {
      const auto key = tag.KeyOf(v, rec, seq);
      // A record deleted while this distinct tag was not maintained still has its entry there, and
      // inserting again would duplicate it.
      const bool holds = std::any_of(tag.entries.begin(), tag.entries.end(),
                                     [&](const auto& e) { return e.rec == rec && tag.Compare(e, key) == 0; });
      if (tag.Distinct() && Maintained(tag) && !holds) tag.Insert(key);
    }
  }
  int recalls = 0, refusedRecalls = 0;
  void RandomStep() {
    // Until 20 records exist, every step appends. After that, out of 12: 6 appends, 3 edits, 2
    // deletions and 1 recall.
    const unsigned op = records.size() < 20 ? 0 : random() % 12;
    if (op < 6)
      Append();
    else if (op < 9)
      Edit();
    else if (op < 11)
      Delete();
    else
      Recall();
  }

  std::vector<int> Walk(const TagDefinition& definition, bool backward = false) {
    TIndexFile* index = File().IndexByName(IndexName(definition));
    // A missing index returns {-1}, so the comparison with the model fails instead of matching an
    // empty tag.
    if (!index) return {-1};
    const int selected = index->SelectedTag(); // the maintained tag stays selected
    index->SelectTagByName(QLatin1String(definition.name));
    std::vector<int> recs;
    if (backward) {
      // MoveFirst and MoveLast place the cursor just outside the ends, and each MoveNext or
      // MovePrior steps onto an entry until none is left. The backward walk inserts at the front,
      // so it compares with Order as it stands.
      for (index->MoveLast(); index->MovePrior();)
        recs.insert(recs.begin(), index->PhysicalRecNo());
    } else {
      for (index->MoveFirst(); index->MoveNext();)
        recs.push_back(index->PhysicalRecNo());
    }
    index->SelectTag(selected);
    return recs;
  }
  void ExpectAllTags(const char* when) {
    for (const ModelTag& tag : model) {
      const std::vector<int> walked = Walk(*tag.definition), expected = tag.Order();
      // The four-iterator mismatch copes with walks of different lengths and finds the first
      // difference for the message.
      const auto diff = std::mismatch(walked.begin(), walked.end(), expected.begin(), expected.end());
      ASSERT_EQ(walked, expected) << tag.definition->name << " " << when << ", first difference at "
                                  << (diff.first - walked.begin());
      // The order read in one pass over the tree is the walk's.
      TIndexFile* index = File().IndexByName(IndexName(*tag.definition));
      // TKeepTag puts the maintained selection back once this check is done.
      const TKeepTag keep(*index, tag.definition->name);
      ASSERT_EQ(index->RecordsInOrder(), expected) << tag.definition->name << " in one pass " << when;
    }
  }
};

TEST_P(RandomKeysTest, InsertUpdateDeleteRecallKeepEveryTagInOrder) {
  // Checking every tag after each of 600 steps ties a divergence to the step that caused it.
  for (int step = 0; step < 600; ++step) {
    RandomStep();
    ASSERT_NO_FATAL_FAILURE(ExpectAllTags("after a step"));
  }
  for (const ModelTag& tag : model)
    EXPECT_EQ(Walk(*tag.definition, true), tag.Order()) << tag.definition->name << " backward";
  // NAME is not distinct, so it holds one entry per accepted append, deleted records included; its
  // size counts the appends.
  EXPECT_GT(model.front().entries.size(), 200u) << "enough keys for trees of several levels";
  EXPECT_GT(recalls, 10) << "enough recalls";
  EXPECT_GT(refusedRecalls, 0) << "a recall onto a taken key was tried";

  table.Close();
  table.Open();
  // NDX files are reopened by path with an empty expression, options 0 and create false. The MDX
  // kinds rely on reopening the table alone.
  if (GetParam().ndx) {
    for (const TagDefinition& definition : kTags)
      ASSERT_NE(File().OpenIndex(IndexName(definition), QString(), 0, false), nullptr);
  }
  ExpectAllTags("after reopening");
}

// Each random test runs on dBASE IV MDX, dBASE 7 MDX and NDX files.
INSTANTIATE_TEST_SUITE_P(Kinds, RandomKeysTest,
                         ::testing::Values(IndexKind{"MdxDbase4", 4, false}, IndexKind{"MdxDbase7", 7, false},
                                           IndexKind{"Ndx", 4, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// Maintenance of the selected tag only: the other tags keep their keys as
// they were, the selected one follows every change, and the file reopens so.
class SelectedTagTest : public RandomKeysTest {};

TEST_P(SelectedTagTest, OnlyTheSelectedTagFollowsTheRecords) {
  // 60 steps with every tag maintained fill the tags before the update mode changes.
  for (int step = 0; step < 60; ++step)
    RandomStep();
  // In an MDX file, one tag name finds the file that holds all seven tags, so `index` can select
  // any of them.
  TIndexFile* index = File().IndexByName(QStringLiteral("NAME"));
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->UpdateMode(), TIndexUpdateMode::AllTags) << "an MDX file of several tags maintains them all";
  // From here on, only the selected tag follows record changes; `maintained` mirrors this in the
  // model.
  index->SetUpdateMode(TIndexUpdateMode::SelectedTag);
  // A normal tag, then the distinct one: while NAME alone is maintained the
  // distinct tag refuses nothing, and it takes up the records from there.
  for (const char* only : {"NAME", "DKEY"}) {
    maintained = only;
    index->SelectTagByName(QLatin1String(only));
    // Snapshots of every walk before the phase. Unmaintained tags must end identical to these; the
    // maintained one must differ.
    std::map<std::string, std::vector<int>> before;
    for (const ModelTag& tag : model)
      before[tag.definition->name] = Walk(*tag.definition);
    for (int step = 0; step < 150; ++step) {
      RandomStep();
      ASSERT_NO_FATAL_FAILURE(ExpectAllTags(only));
    }
    for (const ModelTag& tag : model)
      EXPECT_EQ(Walk(*tag.definition) == before[tag.definition->name], !Maintained(tag))
          << tag.definition->name << " while " << only << " alone was maintained";
  }
  // Recalls were attempted during these phases, whether accepted or refused.
  EXPECT_GT(refusedRecalls + recalls, 0);

  table.Close();
  table.Open();
  ASSERT_NO_FATAL_FAILURE(ExpectAllTags("after reopening"));
  // Rebuilt alone, NAME holds every record in record order; the others stay as they were.
  maintained = nullptr;
  ModelTag& name = model.front();
  // Deleted records are included because NAME is not distinct, and seq = rec makes equal names
  // walk by record number.
  name.entries.clear();
  for (int rec = 1; rec <= int(records.size()); ++rec)
    name.entries.push_back(name.KeyOf(records[std::size_t(rec) - 1], rec, rec));
  File().RebuildIndex(*File().IndexByName(QStringLiteral("NAME")), QStringLiteral("NAME"));
  ASSERT_NO_FATAL_FAILURE(ExpectAllTags("after rebuilding NAME"));
  // Reopening checks that the rebuilt order was written to the file.
  table.Close();
  table.Open();
  ExpectAllTags("reopened after rebuilding NAME");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SelectedTagTest,
                         ::testing::Values(IndexKind{"MdxDbase4", 4, false}, IndexKind{"MdxDbase7", 7, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

// ---- index files of other programs ----------------------------------------------------------------

namespace {

// The numbers stay as text, so the DBF field and the BCD keys are made from the same digits.
struct Member {
  const char* name;
  const char* number;
};
// Record i + 1 holds kMembers[i]. The names are all different, and the numbers cover negatives,
// zero, fractions and a four-digit value.
const Member kMembers[] = {{"KAROL", "12.5"}, {"ADAM", "-3"},    {"EVA", "0"},  {"BORIS", "1200"},
                           {"DANA", "-0.25"}, {"CYRIL", "0.05"}, {"FILIP", "7"}};

class ForeignIndexTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  TXbTable table;

  // Version 0x04 marks a dBASE 7 table, and `production` sets the production-index flag. NUM is N
  // 8.2, written right-aligned in 8 characters.
  void WriteTable(bool production, quint8 version = 0x03, quint8 language = 0) {
    DbfBytes::Table t;
    t.version = version;
    t.dbase7 = version == 0x04;
    t.language = language;
    t.productionIndex = production ? 1 : 0;
    t.fields = {{"NAME", 'C', 8}, {"NUM", 'N', 8, 2}};
    for (const Member& m : kMembers)
      t.records << DbfBytes::Record(t, {m.name, DbfBytes::RightText(m.number, 8)});
    DbfBytes::WriteFile(dir.filePath(QStringLiteral("members.dbf")), DbfBytes::Build(t));
  }
  // The keys in order: names by bytes, numbers by value.
  static QList<IdxBytes::Key> NameKeys() {
    // Names padded to 8 bytes sort as ADAM, BORIS, CYRIL, DANA, EVA, FILIP, KAROL, which is
    // kByName.
    QList<IdxBytes::Key> keys;
    for (quint32 i = 0; i < 7; ++i)
      keys << IdxBytes::Key{QByteArray(kMembers[i].name).leftJustified(8, ' '), i + 1};
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return keys;
  }
  static QList<IdxBytes::Key> NumberKeys(bool bcd) {
    // By value the order is -3, -0.25, 0, 0.05, 7, 12.5, 1200, which is kByNumber. BCD keys are
    // made from the original text, doubles from the parsed value.
    QList<std::pair<double, quint32>> values;
    for (quint32 i = 0; i < 7; ++i)
      values << std::pair{QByteArray(kMembers[i].number).toDouble(), i + 1};
    std::sort(values.begin(), values.end());
    QList<IdxBytes::Key> keys;
    for (const auto& [value, rec] : values)
      keys << IdxBytes::Key{bcd ? IdxBytes::Bcd(kMembers[rec - 1].number) : IdxBytes::Double(value), rec};
    return keys;
  }
  // Adds each listed file as an index definition, then selects `indexName`. The production MDX
  // test lists no files.
  void Open(const QString& indexName, const QStringList& files = {}) {
    table.SetTableName(dir.filePath(QStringLiteral("members.dbf")));
    table.ReadOnly = true;
    for (const QString& file : files)
      table.IndexDefs.Add().SetIndexFile(file);
    table.SetIndexName(indexName);
    table.Open();
  }
  QStringList Names() {
    QStringList names;
    for (table.First(); !table.Eof(); table.Next())
      names << table.FieldByName(QStringLiteral("NAME")).AsString();
    return names;
  }
};

const QStringList kByName = {QStringLiteral("ADAM"), QStringLiteral("BORIS"), QStringLiteral("CYRIL"),
                             QStringLiteral("DANA"), QStringLiteral("EVA"),   QStringLiteral("FILIP"),
                             QStringLiteral("KAROL")};
const QStringList kByNumber = {QStringLiteral("ADAM"),  QStringLiteral("DANA"),  QStringLiteral("EVA"),
                               QStringLiteral("CYRIL"), QStringLiteral("FILIP"), QStringLiteral("KAROL"),
                               QStringLiteral("BORIS")};

TEST_F(ForeignIndexTest, NdxFilesReadInKeyOrder) {
  WriteTable(false);
  // Names in 3 leaves of up to 3 keys under a root; numbers as 8-byte doubles in 4 leaves of up to
  // 2 under a root.
  DbfBytes::WriteFile(dir.filePath(QStringLiteral("names.ndx")),
                      IdxBytes::Ndx({"", "NAME", 'C', 8, 0x10, NameKeys(), 3}));
  DbfBytes::WriteFile(dir.filePath(QStringLiteral("nums.ndx")),
                      IdxBytes::Ndx({"", "NUM", 'N', 8, 0x00, NumberKeys(false), 2}));
  Open(QStringLiteral("names.ndx"), {QStringLiteral("names.ndx"), QStringLiteral("nums.ndx")});
  EXPECT_EQ(Names(), kByName);
  EXPECT_TRUE(table.FindKey(QStringLiteral("DANA")));
  EXPECT_EQ(table.FieldByName(QStringLiteral("NUM")).AsFloat(), -0.25);
  // Selected in capitals, although the file was written in small letters.
  table.SetIndexName(QStringLiteral("NUMS.NDX"));
  EXPECT_EQ(Names(), kByNumber);
  // FindKey with a number searches the double keys of nums.ndx; the key 7 belongs to FILIP.
  EXPECT_TRUE(table.FindKey(7));
  EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("FILIP"));
}

class ForeignMdxTest : public ForeignIndexTest, public ::testing::WithParamInterface<quint8> {};

TEST_P(ForeignMdxTest, ProductionIndexTagsReadInKeyOrder) {
  const quint8 version = GetParam();
  // A version 3 MDX goes with a dBASE 7 table, whose version byte is 0x04.
  WriteTable(true, version == 3 ? 0x04 : 0x03);
  // NAME splits its 7 keys into 4 leaves of 2. NUM uses 12-byte BCD keys in 3 leaves of up to 3.
  const QList<IdxBytes::Tag> tags = {{"NAME", "NAME", 'C', 8, 0x10, NameKeys(), 2},
                                     {"NUM", "NUM", 'N', 12, 0x00, NumberKeys(true), 3}};
  DbfBytes::WriteFile(dir.filePath(QStringLiteral("members.mdx")), IdxBytes::Mdx("MEMBERS", tags, version));
  Open(QStringLiteral("NAME"));
  // Both tags of the production MDX become index definitions without being listed.
  EXPECT_EQ(table.IndexDefs.Count(), 2);
  EXPECT_EQ(Names(), kByName);
  table.SetIndexName(QStringLiteral("num"));
  EXPECT_EQ(Names(), kByNumber) << "zero lies between the negative numbers and 0.05";
  EXPECT_TRUE(table.FindKey(1200));
  EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("BORIS"));
  // FindKey(0) must find EVA's key, which Bcd writes as exponent 0 with no digits.
  EXPECT_TRUE(table.FindKey(0));
  EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("EVA"));
}

INSTANTIATE_TEST_SUITE_P(Versions, ForeignMdxTest, ::testing::Values(quint8(2), quint8(3)));

// Damaged index files: each opens with a message or reads what it can; none crashes or hangs.
TEST_F(ForeignIndexTest, DamagedIndexFiles) {
  WriteTable(false);
  const QByteArray good = IdxBytes::Ndx({"", "NAME", 'C', 8, 0x10, NameKeys(), 3});
  QByteArray rootBeyondEnd = good;
  // Page 999 lies far beyond the five pages of this file.
  DbfBytes::PutLe32(rootBeyondEnd, 0, 999);
  QByteArray circular = good;
  // The header's first word is the root page, 4 here. Its first entry's child pointer sits after
  // the 4-byte node header.
  const int root = int(DbfBytes::Le32(good.constData()));
  DbfBytes::PutLe32(circular, root * 512 + 4, quint32(root)); // the root's first child is the root
  QByteArray keyTooLong = good;
  // Offset 12 holds the key length.
  DbfBytes::PutLe16(keyTooLong, 12, 500);
  QByteArray countTooLarge = good;
  // Offset 512 is the key count of the first leaf, on page 1.
  DbfBytes::PutLe32(countTooLarge, 512, 0x7FFFFFFF);
  QByteArray badExpression = good;
  // The expression becomes "NAME +", an addition with no right operand.
  badExpression.replace(24, 6, QByteArray("NAME +", 6));
  QByteArray unknownField = good;
  unknownField.replace(24, 5, QByteArray("NOPE\0", 5));
  // The last leaf (page 3) made an inner node over leaves 1 and 2: the tree
  // is deeper below the root's last entry than below its first.
  QByteArray uneven = good;
  // Page 3 keeps its count of 1, so it reads as an inner node with two pointers, to leaves 1 and
  // 2. The walk then passes those leaves twice: 3 + 3 + 3 + 3 = 12 rows.
  DbfBytes::PutLe32(uneven, 3 * 512 + 4, 1);
  DbfBytes::PutLe32(uneven, 3 * 512 + 4 + 16, 2);
  const struct {
    const char* label;
    QByteArray bytes;
    const char* error; // empty: opens
    // -1 accepts any row count up to 7.
    int rows;
  } cases[] = {
      {"header cut short", good.left(100), "Neplatný indexový súbor", 0},
      {"root beyond the end", rootBeyondEnd, "", 0},
      {"nodes in a circle", circular, "Neplatný indexový súbor", 0},
      {"key length 500", keyTooLong, "", -1},
      {"key count too large", countTooLarge, "", -1},
      {"expression cut", badExpression, "Nezhodný typ argumentu", 0},
      {"unknown field", unknownField, "Index je založený na neznámom poli „NOPE“.", 0},
      {"uneven depth", uneven, "", 12},
  };
  for (const auto& c : cases) {
    DbfBytes::WriteFile(dir.filePath(QStringLiteral("bad.ndx")), c.bytes);
    TXbTable t;
    t.SetTableName(dir.filePath(QStringLiteral("members.dbf")));
    t.ReadOnly = true;
    t.IndexDefs.Add().SetIndexFile(QStringLiteral("bad.ndx"));
    t.SetIndexName(QStringLiteral("bad.ndx"));
    QString error;
    // -2 stays only if Open throws; a successful open resets the count to 0.
    int rows = -2;
    try {
      t.Open();
      rows = 0;
      // The 100-row cap stops a walk that loops.
      for (t.First(); !t.Eof() && rows < 100; t.Next())
        ++rows;
      if (TIndexFile* index = t.SelectedIndex())
        for (int position : {2, 5, 1000}) {
          index->SetSequentialRecNo(position);
          EXPECT_LE(index->PhysicalRecNo(), 7) << c.label << " at " << position;
        }
    } catch (const Exception& e) {
      error = e.Message();
    }
    if (*c.error) {
      EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << c.label << ": " << error.toStdString();
    } else {
      EXPECT_TRUE(error.isEmpty()) << c.label << ": " << error.toStdString();
      if (c.rows >= 0) {
        EXPECT_EQ(rows, c.rows) << c.label;
      }
      // Without an exact count, no walk may give more rows than the table's seven, or the 12 the
      // uneven tree expects.
      EXPECT_LE(rows, std::max(c.rows, 7)) << c.label;
    }
  }
}

// A header whose keys per node times entry length passes 2^31 describes no
// node at all: the layout is worked out from the key, and records written
// through the index then land in nodes of the file's size.
TEST_F(ForeignIndexTest, NodeLayoutTooLargeToMultiplyIsWorkedOut) {
  WriteTable(false);
  QByteArray bytes = IdxBytes::Ndx({"", "NAME", 'C', 8, 0x10, NameKeys(), 3});
  DbfBytes::PutLe16(bytes, 14, 0xFFFF); // keys per node
  DbfBytes::PutLe16(bytes, 18, 0xFFFF); // entry length
  DbfBytes::WriteFile(dir.filePath(QStringLiteral("big.ndx")), bytes);
  QStringList expected = kByName;
  {
    TXbTable t;
    t.SetTableName(dir.filePath(QStringLiteral("members.dbf")));
    t.Exclusive = true;
    t.IndexDefs.Add().SetIndexFile(QStringLiteral("big.ndx"));
    t.SetIndexName(QStringLiteral("big.ndx"));
    t.Open();
    // 60 appended keys exceed what one node of 8-byte keys holds, so new nodes are written under
    // the patched header.
    for (int i = 0; i < 60; ++i) {
      t.Append();
      t.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0')));
      t.Post();
      expected << QStringLiteral("M%1").arg(i, 2, 10, QLatin1Char('0'));
    }
    t.Close();
  }
  // The names M00-M59 sort after the seven originals, which all begin with earlier letters.
  std::sort(expected.begin(), expected.end());
  Open(QStringLiteral("big.ndx"), {QStringLiteral("big.ndx")});
  EXPECT_EQ(Names(), expected);
}

TEST_F(ForeignIndexTest, MdxOfAnotherLanguageIsNotReadWithoutAnAnswer) {
  // Table language 0xC8 against MDX language 0x64 is a mismatch.
  WriteTable(true, 0x03, 0xC8);
  DbfBytes::WriteFile(dir.filePath(QStringLiteral("members.mdx")),
                      IdxBytes::Mdx("MEMBERS", {{"NAME", "NAME", 'C', 8, 0x10, NameKeys(), 3}}, 2, 0x64));
  Open(QStringLiteral("NAME"));
  // Without an answer, the table opens in physical order, so record 1, KAROL, comes first.
  EXPECT_TRUE(table.IndexName().isEmpty()) << "the index is open but unread: physical order";
  EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("KAROL"));
  table.Close();
  int asked = 0;
  TXbTable answered;
  answered.SetTableName(dir.filePath(QStringLiteral("members.dbf")));
  answered.ReadOnly = true;
  answered.SetIndexName(QStringLiteral("NAME"));
  // The handler receives the error code and returns its choice through `solution`.
  answered.OnLocaleError = [&](TXbFile&, int error, int& solution) {
    asked = error;
    solution = 1; // read the tags, change no key
  };
  answered.Open();
  EXPECT_EQ(asked, int(leLanguageMismatch));
  EXPECT_EQ(answered.IndexName(), QStringLiteral("NAME"));
  // ADAM comes first by NAME, so the tag was read.
  answered.First();
  EXPECT_EQ(answered.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("ADAM"));
}

// ---- tags and keys of new files -------------------------------------------------------------------

class NewIndexTest : public ::testing::Test {
protected:
  QTemporaryDir dir;
  TXbTable table;
  void SetUp() override {
    table.SetTableName(dir.filePath(QStringLiteral("new.dbf")));
    // NAME takes 100 characters, so the tag on it has 100-byte keys.
    table.FieldDefs = {{QStringLiteral("NAME"), TFieldType::String, 100}, {QStringLiteral("NUM"), TFieldType::Integer}};
    table.CreateTable();
    table.Exclusive = true;
    table.Open();
  }
  TIndexFile& Mdx(const QString& tag, const QString& expression, int options = 0) {
    TIndexFile* index = table.DbfFile()->OpenIndex(tag, expression, options, true);
    EXPECT_NE(index, nullptr);
    return *index;
  }
  void Add(const QString& name, int number) {
    table.Append();
    table.FieldByName(QStringLiteral("NAME")).SetValue(name);
    table.FieldByName(QStringLiteral("NUM")).SetValue(number);
    table.Post();
  }
};

TEST_F(NewIndexTest, NumericKeysAndTagLimits) {
  TIndexFile& index = Mdx(QStringLiteral("NUM"), QStringLiteral("NUM"));
  EXPECT_TRUE(index.IsMdx());
  const struct {
    int value;
    QByteArray key;
  } keys[] = {
      {1200, QByteArray::fromHex("380912")}, {-5, QByteArray::fromHex("358950")}, {0, QByteArray::fromHex("3401")}};
  for (const auto& k : keys) {
    TExprValue v;
    v.Type = etInteger;
    v.Int = k.value;
    EXPECT_EQ(index.PrepareKey(v), k.key.leftJustified(12, '\0')) << k.value;
    // Comparing with IdxBytes::Bcd checks the test writer against the library as well.
    EXPECT_EQ(index.PrepareKey(v), IdxBytes::Bcd(QByteArray::number(k.value))) << k.value;
  }
  EXPECT_EQ(index.KeyToBuffer(0).left(2), QByteArray::fromHex("3401"));

  Mdx(QStringLiteral("NAME"), QStringLiteral("NAME"));
  EXPECT_EQ(index.KeyLen(), 100);
  const QByteArray bytes = DbfBytes::ReadFile(index.FileName());
  // Offset 512 + 64 is tag record 1 in 32-byte records as IdxBytes lays them out; its first word
  // is the NAME tag header's page.
  const int nameHeader = int(DbfBytes::Le32(bytes.constData() + 512 + 64)) * 512;
  // EntryLength(100, 4) = 104, and (1024 - 8) / 104 = 9 keys per node.
  EXPECT_EQ(quint8(bytes[nameHeader + 18]), 104) << "entry length of a 100-byte key";
  EXPECT_EQ(quint8(bytes[nameHeader + 14]), 9) << "keys per node";

  EXPECT_THROW(Mdx(QStringLiteral("BAD"), QStringLiteral("NUM = 1")), EXbError) << "a boolean key";
  // T2 to T46 add 45 tags to NUM and NAME, 47 in all.
  for (int i = 2; i < 47; ++i)
    Mdx(QStringLiteral("T%1").arg(i), QStringLiteral("NUM"));
  EXPECT_EQ(index.TagCount(), 47);
  try {
    Mdx(QStringLiteral("T47"), QStringLiteral("NUM"));
    FAIL() << "a 48th tag";
  } catch (const EXbError& e) {
    EXPECT_EQ(e.Message(), XbMessages::TooManyIndexes());
  }
}

TEST_F(NewIndexTest, UniqueTagsDeletedTagsAndAbsentKeys) {
  TIndexFile& index = Mdx(QStringLiteral("NUM"), QStringLiteral("NUM"), ixUnique);
  Mdx(QStringLiteral("NAME"), QStringLiteral("UPPER(NAME)"));
  Mdx(QStringLiteral("NUMD"), QStringLiteral("NUM"), ixDescending);
  // Records 1-4 get the numbers 5, 3, 5, 1 and the names n5, n3, n5, n1.
  for (int i : {5, 3, 5, 1})
    Add(QStringLiteral("n%1").arg(i), i);
  auto walk = [&](const char* tag) {
    index.SelectTagByName(QLatin1String(tag));
    QList<int> recs;
    for (index.MoveFirst(); index.MoveNext();)
      recs << index.PhysicalRecNo();
    return recs;
  };
  EXPECT_EQ(walk("NUM"), QList<int>({4, 2, 1})) << "the second 5 gets no entry in the unique tag";
  // The descending tag walks 5, 5, 3, 1, with the equal 5s in record order, 1 before 3.
  EXPECT_EQ(walk("NUMD"), QList<int>({1, 3, 2, 4}));
  index.SelectTagByName(QStringLiteral("NUMD"));
  // MoveLast leaves the cursor past the last entry, with no record and sequential number INT_MAX.
  // MovePrior then lands on record 4, the smallest number.
  index.MoveLast();
  EXPECT_EQ(index.PhysicalRecNo(), -1);
  EXPECT_EQ(index.SequentialRecNo(), 2147483647);
  EXPECT_TRUE(index.MovePrior());
  EXPECT_EQ(index.PhysicalRecNo(), 4);

  index.DeleteTag(QStringLiteral("NUM"));
  EXPECT_EQ(index.TagNames(), QStringList({QStringLiteral("NAME"), QStringLiteral("NUMD")}));
  // UPPER(NAME) gives N1, N3, N5, N5, which is records 4, 2, 1, 3.
  EXPECT_EQ(walk("NAME"), QList<int>({4, 2, 1, 3}));

  // A record whose key the tag lacks: nothing is removed, the damage is reported.
  QByteArray stranger(table.DbfFile()->RecordSize(), ' ');
  // Given as record 1's contents, N3 and 99 are keys that no record-1 entry holds (record 1 has N5
  // and 5), so removal must fail.
  const QVariant name(QByteArray("N3")), number(99);
  table.DbfFile()->SetFieldValue(0, ftString, &name, stranger.data());
  table.DbfFile()->SetFieldValue(1, ftInteger, &number, stranger.data());
  EXPECT_THROW(index.DeleteRecordKeys(1, stranger.constData()), EXbError);
  EXPECT_EQ(walk("NAME"), QList<int>({4, 2, 1, 3})) << "record 2's N3 key stays";

  // The deleted tag must stay gone after the file is reopened.
  table.Close();
  table.Open();
  TIndexFile* reopened = table.DbfFile()->IndexByName(QStringLiteral("NUMD"));
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->TagNames(), QStringList({QStringLiteral("NAME"), QStringLiteral("NUMD")}));
}

} // namespace

namespace {

TEST_F(NewIndexTest, EmptiedTagWalksNothing) {
  TIndexFile& index = Mdx(QStringLiteral("NUM"), QStringLiteral("NUM"));
  // 150 keys with only 7 distinct values, so most of the keys are duplicates of one another.
  for (int i = 0; i < 150; ++i)
    Add(QStringLiteral("n"), i % 7);
  QByteArray record(table.DbfFile()->RecordSize(), '\0');
  // Removing every record's keys, from the last back to the first, empties the tree entirely.
  for (int n = 150; n >= 1; --n) {
    ASSERT_EQ(table.DbfFile()->ReadRecord(n, record.data()), record.size());
    index.DeleteRecordKeys(n, record.constData());
  }
  index.SelectTagByName(QStringLiteral("NUM"));
  index.MoveFirst();
  // On an empty tag, MoveFirst gives position 0, MoveNext fails and leaves INT_MAX, MovePrior
  // fails, and no key at or above 3 is found.
  EXPECT_EQ(index.SequentialRecNo(), 0);
  EXPECT_FALSE(index.MoveNext());
  EXPECT_EQ(index.SequentialRecNo(), 2147483647);
  EXPECT_FALSE(index.MovePrior());
  EXPECT_FALSE(index.SearchKey(index.KeyToBuffer(3), SearchGreaterEqual));
  Add(QStringLiteral("again"), 3);
  index.MoveFirst();
  ASSERT_TRUE(index.MoveNext());
  EXPECT_EQ(index.PhysicalRecNo(), 151) << "an emptied tree takes keys again";
}

// A table of one text field NAME of `width` characters in language 0xC8
// (code page 1250, Czech collation) with an MDX tag on it, created.
void CreateNamesTable(TXbTable& t, const QString& path, int width) {
  t.SetTableName(path);
  t.SetLanguageId(0xC8);
  t.FieldDefs = {{QStringLiteral("NAME"), TFieldType::String, width}};
  // An index definition named NAME on the field NAME becomes the tag written with the table.
  TXbIndexDef& def = t.IndexDefs.Add();
  def.SetIndexFile(QStringLiteral("NAME"));
  def.SetSortField(QStringLiteral("NAME"));
  t.CreateTable();
}

// A name and its record, as an index walk gives them.
struct TNamedRecord {
  QString name;
  int rec;
  bool operator==(const TNamedRecord&) const = default;
};

// Every name and its record in the order of the tag NAME.
std::vector<TNamedRecord> WalkedByName(TXbTable& t) {
  t.SetIndexName(QStringLiteral("NAME"));
  std::vector<TNamedRecord> walked;
  // Pairs each name with its record, so the order among ties is checked too.
  for (t.First(); !t.Eof(); t.Next())
    walked.push_back({t.FieldByName(QStringLiteral("NAME")).AsString(), t.PhysicalRecNo()});
  return walked;
}

// Character keys of an MDX file collate by the table language's locale:
// case does not split the letters apart as byte order would.
TEST(IndexCollationTest, KeysFollowTheLanguagesLocale) {
  QTemporaryDir dir;
  TXbTable t;
  CreateNamesTable(t, dir.filePath(QStringLiteral("c.dbf")), 6);
  t.Open();
  // In byte order "Zora", with its capital Z, would come before "abd"; the locale puts it after.
  for (const char* name : {"abc", "Zora", "ABC", "abd"}) {
    t.Append();
    t.FieldByName(QStringLiteral("NAME")).SetValue(QLatin1String(name));
    t.Post();
  }
  t.SetIndexName(QStringLiteral("NAME"));
  QStringList names;
  for (t.First(); !t.Eof(); t.Next())
    names << t.FieldByName(QStringLiteral("NAME")).AsString();
  ASSERT_EQ(names.size(), 4);
  // Only the last two places are checked, since the relative order of "abc" and "ABC" is left to
  // the locale.
  EXPECT_EQ(names.mid(2), QStringList({QStringLiteral("abd"), QStringLiteral("Zora")}))
      << names.join(QLatin1Char(',')).toStdString();
}

// An exclusive table gathers its appended keys and puts them into the tree
// in key order when the tree is next read; a shared table inserts each key
// at once. Both must give the same order, and, for keys that come in key
// order, the same index file.
TEST(IndexCollationTest, GatheredKeysGiveTheTreeOfKeyByKeyInsertion) {
  QTemporaryDir dir;
  // Writes the names into a new table of its own folder; `edited`: the
  // record appended at that step is renamed at once, and a search runs
  // halfway, so that waiting keys meet a change and a read.
  auto write = [&](const QString& folder, bool exclusive, const QStringList& names, int edited) {
    QDir().mkpath(dir.filePath(folder));
    TXbTable t;
    CreateNamesTable(t, dir.filePath(folder + QStringLiteral("/c.dbf")), 12);
    t.Exclusive = exclusive;
    t.Open();
    for (int i = 0; i < names.size(); ++i) {
      t.Append();
      t.FieldByName(QStringLiteral("NAME")).SetValue(names[i]);
      t.Post();
      // Renames the record just posted while its key may still be waiting to enter the tree.
      if (i == edited) {
        t.Edit();
        t.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("chrobák"));
        t.Post();
      }
      // Halfway, at i = 450, a search makes the tree be read, and the index is then deselected
      // again.
      if (edited >= 0 && i == names.size() / 2) {
        t.SetIndexName(QStringLiteral("NAME"));
        EXPECT_TRUE(t.FindKey(names[0]));
        t.SetIndexName(QString());
      }
    }
    t.Close();
    t.SetIndexName(QStringLiteral("NAME"));
    t.Open();
    std::vector<TNamedRecord> rows;
    for (t.First(); !t.Eof(); t.Next())
      rows.push_back({t.FieldByName(QStringLiteral("NAME")).AsString(), t.PhysicalRecNo()});
    // Every walked name must also be found by search.
    for (const TNamedRecord& row : rows)
      EXPECT_TRUE(t.FindKey(row.name)) << row.name.toStdString();
    t.Close();
    return rows;
  };
  const char* const stems[] = {"chata", "hrad", "čaj", "cesta", "Ábel", "abel", "Zora", "zora", "ďateľ", "dub"};
  QStringList names;
  for (int i = 0; i < 900; ++i)
    names << QString::fromUtf8(stems[(i * 7) % 10]) + QString::number((i * 37) % 61);

  const std::vector<TNamedRecord> shared = write(QStringLiteral("shared"), false, names, 300);
  ASSERT_EQ(shared.size(), std::size_t(names.size()));
  // The same names and records come in the same order whether keys were inserted one by one or
  // gathered.
  EXPECT_EQ(write(QStringLiteral("exclusive"), true, names, 300), shared);

  QStringList sorted;
  // An exclusive run without edits yields the names in key order, for writing them again in that
  // order.
  for (const TNamedRecord& row : write(QStringLiteral("order"), true, names, -1))
    sorted << row.name;
  write(QStringLiteral("sharedSorted"), false, sorted, -1);
  write(QStringLiteral("exclusiveSorted"), true, sorted, -1);
  auto indexBytes = [&](const char* folder) {
    QFile file(dir.filePath(QLatin1String(folder) + QStringLiteral("/c.mdx")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // The days of creation and of the last emptying may differ across midnight.
    bytes.replace(1, 3, "   ").replace(44, 3, "   ");
    return bytes;
  };
  const QByteArray keyByKey = indexBytes("sharedSorted");
  EXPECT_GT(keyByKey.size(), 2048 + 4 * 1024) << "the tree must have more than one level";
  // Keys arriving in key order must give a byte-identical file either way.
  EXPECT_TRUE(indexBytes("exclusiveSorted") == keyByKey);
}

// A batch large enough to be collated in parts on several cores walks in
// the order one stable sort by the language's collation (Czech for driver
// 0xC8: "ch" after "h", case sensitive) gives: equal names in record order.
TEST(IndexCollationTest, LargeBatchWalksInOneStableCollationOrder) {
  QTemporaryDir dir;
  TXbTable t;
  CreateNamesTable(t, dir.filePath(QStringLiteral("big.dbf")), 12);
  t.Exclusive = true;
  t.Open();
  const char* const stems[] = {"chata", "hrad", "čaj", "cesta", "Ábel", "abel", "Zora", "zora", "ďateľ", "dub", "Ch"};
  std::vector<TNamedRecord> expected;
  const int count = 3 * 8192 + 11; // three parts of a batch where the cores allow: an odd count to merge
  for (int i = 0; i < count; ++i) {
    // (i * 7) % 11 visits all 11 stems, including "Ch", and the suffix takes up to 499 values, so
    // many names repeat.
    const QString name = QString::fromUtf8(stems[(i * 7) % 11]) + QString::number((i * 7919) % 499);
    t.Append();
    t.SetFieldText(0, name);
    t.Post();
    expected.push_back({name, i + 1});
  }
  // The expected order uses the same case-sensitive Czech collation, and the stable sort keeps
  // equal names in record order.
  QCollator czech(QLocale(QLocale::Czech, QLocale::Czechia));
  czech.setCaseSensitivity(Qt::CaseSensitive);
  std::stable_sort(expected.begin(), expected.end(),
                   [&](const TNamedRecord& a, const TNamedRecord& b) { return czech.compare(a.name, b.name) < 0; });

  const std::vector<TNamedRecord> walked = WalkedByName(t);
  ASSERT_EQ(walked.size(), expected.size());
  // Asserting row by row stops at the first difference and reports both sides.
  for (std::size_t i = 0; i < walked.size(); ++i)
    ASSERT_EQ(walked[i], expected[i]) << "at " << i << ": " << walked[i].name.toStdString() << " #" << walked[i].rec
                                      << ", expected " << expected[i].name.toStdString() << " #" << expected[i].rec;
}

// Keys of digits alone, as dates and numbers kept as text give, are
// compared without the locale where that gives its answer; beside them
// keys of blanks, letters and shorter digits still go by the locale. Each
// key is put into the tree at once (a shared table), so every insertion
// compares; the walk must be the locale's order of the stored keys (padded
// with blanks to the field's width), and every key must be found.
TEST(IndexCollationTest, DigitKeysCollateAsTheLocaleDoes) {
  QTemporaryDir dir;
  TXbTable t;
  CreateNamesTable(t, dir.filePath(QStringLiteral("d.dbf")), 4);
  t.Open();
  // One extra is added at each i = 0, 60, ..., 660: twelve slots for twelve extras, each used
  // once.
  const char* const extras[] = {"", "1", "01", "10", "1a", "1A", "a1", "9 9", "099", "Ch", "0", "999"};
  std::vector<TNamedRecord> expected;
  auto append = [&](const QString& name) {
    t.Append();
    t.SetFieldText(0, name);
    t.Post();
    expected.push_back({name, t.PhysicalRecNo()});
  };
  for (int i = 0; i < 700; ++i) {
    // 7919 shares no factor with 10000, so the 700 four-digit values are all different.
    append(QStringLiteral("%1").arg((i * 7919) % 10000, 4, 10, QLatin1Char('0')));
    if (i % 60 == 0) append(QLatin1String(extras[(i / 60) % std::size(extras)]));
  }
  QCollator czech(QLocale(QLocale::Czech, QLocale::Czechia));
  czech.setCaseSensitivity(Qt::CaseSensitive);
  std::stable_sort(expected.begin(), expected.end(), [&](const TNamedRecord& a, const TNamedRecord& b) {
    // Padding to 4 compares the keys as they are stored; "1" becomes "1   ".
    return czech.compare(a.name.leftJustified(4), b.name.leftJustified(4)) < 0;
  });

  const std::vector<TNamedRecord> walked = WalkedByName(t);
  ASSERT_EQ(walked.size(), expected.size());
  for (std::size_t i = 0; i < walked.size(); ++i)
    ASSERT_EQ(walked[i].name, expected[i].name) << "at " << i << ": " << walked[i].name.toStdString();
  // Each name, the blank one included, must be found, and its record read back.
  for (const TNamedRecord& row : expected) {
    ASSERT_TRUE(t.FindKey(row.name)) << row.name.toStdString();
    EXPECT_EQ(t.FieldByName(QStringLiteral("NAME")).AsString(), row.name);
  }
}

TEST(IndexCollationTest, LocaleAnswerMustBeUsable) {
  QTemporaryDir dir;
  DbfBytes::Table d;
  // Table language 0xC8 and MDX language 0x64 disagree, so opening calls OnLocaleError.
  d.language = 0xC8;
  d.productionIndex = 1;
  d.fields = {{"NAME", 'C', 8}};
  // Physical order is B then A; a tag that was read puts A first.
  d.records = {DbfBytes::Record(d, {"B"}), DbfBytes::Record(d, {"A"})};
  DbfBytes::WriteFile(dir.filePath(QStringLiteral("t.dbf")), DbfBytes::Build(d));
  IdxBytes::Tag tag{"NAME", "NAME", 'C', 8, 0x10, {{"A       ", 2}, {"B       ", 1}}, 3};
  DbfBytes::WriteFile(dir.filePath(QStringLiteral("t.mdx")), IdxBytes::Mdx("T", {tag}, 2, 0x64));
  const struct {
    int solution;
    bool opens;
  } answers[] = {{0x0405, true}, {0x7777, false}};
  for (const auto& a : answers) {
    TXbTable t;
    t.SetTableName(dir.filePath(QStringLiteral("t.dbf")));
    t.ReadOnly = true;
    t.SetIndexName(QStringLiteral("NAME"));
    t.OnLocaleError = [&](TXbFile&, int, int& solution) { solution = a.solution; };
    if (!a.opens) {
      EXPECT_THROW(t.Open(), EXbError) << "a locale that cannot collate would make every key equal";
      continue;
    }
    t.Open();
    // A coming first shows the tag was read with the accepted answer.
    EXPECT_EQ(t.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("A"));
  }
}

TEST(IndexCollationTest, NewDbase7MdxDeclaresTheTagRecordsItWrites) {
  QTemporaryDir dir;
  TXbTable t;
  t.SetTableName(dir.filePath(QStringLiteral("s.dbf")));
  t.SetTableLevel(7);
  t.FieldDefs = {{QStringLiteral("NAME"), TFieldType::String, 6}, {QStringLiteral("NUM"), TFieldType::Integer}};
  // A 32-character tag name must come back whole among the three tags.
  for (const char* name : {"A_VERY_LONG_TAG_NAME_OF_THIRTY_2", "NUM", "BOTH"}) {
    TXbIndexDef& def = t.IndexDefs.Add();
    def.SetIndexFile(QLatin1String(name));
    def.SetSortField(QStringLiteral("NAME"));
  }
  t.CreateTable();
  const QByteArray bytes = DbfBytes::ReadFile(dir.filePath(QStringLiteral("s.mdx")));
  ASSERT_GE(bytes.size(), 2048);
  EXPECT_EQ(quint8(bytes[0]), 3);
  EXPECT_EQ(quint8(bytes[26]), 43) << "a dBASE 7 tag record is 43 bytes long";
  t.Open();
  // The names come back whole and in the order they were created.
  EXPECT_EQ(t.DbfFile()->IndexNames(), QStringList({QStringLiteral("A_VERY_LONG_TAG_NAME_OF_THIRTY_2"),
                                                    QStringLiteral("NUM"), QStringLiteral("BOTH")}));
}

} // namespace
