/*
 * Tests of the core layer: the 1250 and 852 single-byte code pages in their strict, lossy, nearest
 * and round-trip forms, with the Slovak refusal messages, plus day-count date values, local time
 * zone setup, the little-endian binary reader and writer, name=value string lists, and the data
 * set base class. RowsDataSet plugs an in-memory table into the base class through its Do* hooks.
 * Members builds a fresh three-row instance for each data set test, its second row with a null
 * date.
 */
#include "core/BinaryStream.h"
#include "core/CodePage1250.h"
#include "core/CodePage852.h"
#include "core/DataSet.h"
#include "core/DateTime.h"
#include "core/Exception.h"
#include "core/StringList.h"
#include "tests/support/ScopedEnvironment.h"
#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A small editable data set over a vector of rows, enough to drive the base class.
class RowsDataSet : public TDataSet {
public:
  // Field definitions taken on each Open; a test may change them between Close and the next Open
  // to check that field lookup is rebuilt.
  QList<TFieldDef> defs;
  // One list per record, values in the order of defs; a default QVariant is a null value.
  QList<QVariantList> rows;
  bool CanModify() const override { return true; }

protected:
  // Copies whatever defs hold at the moment of opening, so the fields always match the latest
  // definitions.
  void DoOpen(QList<TFieldDef>& out) override { out = defs; }
  void DoClose() override {}
  int DoRecordCount() const override { return int(rows.size()); }
  QVariant DoValue(int row, int field) const override { return rows[row][field]; }
  // A negative row means a new record: it is appended and its index returned; otherwise the record
  // is replaced in place and keeps its index.
  int DoPost(int row, const QVariantList& values) override {
    if (row < 0) {
      rows.append(values);
      return int(rows.size()) - 1;
    }
    rows[row] = values;
    return row;
  }
  // Later rows shift down by one, as QList::removeAt does.
  void DoDelete(int row) override { rows.removeAt(row); }
};

// Row 2 has a null DATUM, which the null-conversion and Locate tests rely on.
std::unique_ptr<RowsDataSet> Members() {
  auto ds = std::make_unique<RowsDataSet>();
  ds->defs = {{QStringLiteral("JEDIN"), TFieldType::Integer},
              {QStringLiteral("MENO"), TFieldType::String, 25},
              {QStringLiteral("DATUM"), TFieldType::Date}};
  ds->rows = {{1, QStringLiteral("Ján Šťastný"), QDate(1980, 5, 17)},
              {2, QStringLiteral("Ľudovít Ďurčo"), QVariant()},
              {3, QStringLiteral("Jana Šťastná"), QDate(1999, 12, 31)}};
  return ds;
}

} // namespace

TEST(CodePage1250, EveryAssignedByteRoundTripsAndSlovakLettersSurvive) {
  // ToUnicode gives 0xFFFD for an unassigned byte; those bytes are skipped, and every other one
  // must encode back to itself.
  for (int b = 0; b < 256; ++b) {
    const char16_t ch = Cp1250::ToUnicode(static_cast<unsigned char>(b));
    if (ch == 0xFFFD) continue;
    EXPECT_EQ(Cp1250::FromUnicode(ch), b) << "byte " << b;
  }
  const QString slovak = QStringLiteral("áäčďéíĺľňóôŕšťúýžÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ€„“");
  EXPECT_EQ(Cp1250::Decode(Cp1250::Encode(slovak)), slovak);
  EXPECT_EQ(Cp1250::Encode(QStringLiteral("č")), QByteArray("\xE8"));
}

// FirstUnencodable counts in UTF-16 units from zero, so the CJK character after "ab" is at 2;
// Encode throws on it while EncodeLossy puts '?' in its place.
TEST(CodePage1250, UnencodableTextIsRefusedOrReplaced) {
  const QString text = QStringLiteral("ab\u4E2Dc");
  EXPECT_EQ(Cp1250::FirstUnencodable(text), 2);
  EXPECT_THROW(Cp1250::Encode(text), ECodePageError);
  EXPECT_EQ(Cp1250::EncodeLossy(text), QByteArray("ab?c"));
  EXPECT_EQ(Cp1250::Decode(QByteArray("\x81")), QString(QChar(0xFFFD)));
}

// The engine's files read the code page round trip: every byte is a
// character written back as that byte, the five unassigned ones the C1
// controls of their value. The database cuts a text at such a byte, so the
// code page of the connection and the entries goes on refusing them.
TEST(CodePage1250, TheRoundTripKeepsEveryByteWhileTheDatabaseSideRefusesTheUnassigned) {
  // Unlike the strict page, the round trip decodes all 256 bytes, so decoding then encoding each
  // byte must give it back, and for assigned bytes the character must equal the strict decoding.
  const TSingleByteCodePage& roundTrip = Cp1250::RoundTrip();
  for (int b = 0; b < 256; ++b) {
    const QByteArray byte(1, char(b));
    const QString read = roundTrip.Decode(byte);
    EXPECT_EQ(roundTrip.Encode(read), byte) << "byte " << b;
    if (Cp1250::ToUnicode(uchar(b)) != 0xFFFD) EXPECT_EQ(read, Cp1250::Decode(byte)) << "byte " << b;
  }
  // Each unassigned byte decodes to the C1 control of the same value, which the strict page still
  // reports at index 6, just after "Kniha ".
  for (const int unassigned : {0x81, 0x83, 0x88, 0x90, 0x98}) {
    const QString text = QStringLiteral("Kniha ") + QChar(unassigned);
    EXPECT_EQ(roundTrip.Decode(QByteArray(QByteArray("Kniha ") + char(unassigned))), text);
    EXPECT_EQ(Cp1250::FirstUnencodable(text), 6);
    // The message quotes the character and its four-digit hex code; with the round trip passed as
    // the page, as on the next check, the same text gets an empty refusal, meaning it is accepted.
    EXPECT_EQ(Cp1250::UnstorableRefusal(text, QStringLiteral("Pole „Názov“"), QStringLiteral("program")),
              QStringLiteral("Pole „Názov“ obsahuje znak „%1“ (U+%2), ktorý program nemôže uložiť. Nahraďte ho, "
                             "prosím, iným znakom.")
                  .arg(QChar(unassigned))
                  .arg(unassigned, 4, 16, QLatin1Char('0')));
    EXPECT_TRUE(
        Cp1250::UnstorableRefusal(text, QStringLiteral("Text"), QStringLiteral("šablóna"), roundTrip).isEmpty());
  }
  // U+FFFD is what no byte of the round trip decodes to, so even that page refuses it, at index 1.
  EXPECT_EQ(roundTrip.FirstUnencodable(QStringLiteral("a�✓")), 1) << "what no byte gives is still refused";
}

// Decoding gives each byte's character wherever the bytes of the upper half
// lie: texts of every length up to 24 of plain letters, with every byte at
// every place, and a second byte of the upper half further on.
TEST(CodePages, EveryByteDecodesAsItselfAtEveryPlace) {
  // Three pages, lengths 1 to 24 and every place in each (300 positions), times 256 bytes: 230,400
  // decodings.
  for (const TSingleByteCodePage* page : {&Cp1250::CodePage(), &Cp1250::RoundTrip(), &Cp852::CodePage()})
    for (int length = 1; length <= 24; ++length)
      for (int place = 0; place < length; ++place)
        for (int byte = 0; byte < 256; ++byte) {
          QByteArray bytes(length, 'a');
          for (int i = 0; i < length; ++i)
            bytes[i] = char('a' + i % 26);
          bytes[place] = char(byte);
          // A second upper-half byte goes nine places on, wrapping; when the wrap lands on the
          // tested place itself (length 9, or 3, or 1) it is left out.
          if ((place + 9) % length != place) bytes[(place + 9) % length] = '\xE8';
          // The target starts non-empty, so DecodeInto must replace its contents, which the size
          // check proves.
          QString text = QStringLiteral("left from before");
          page->DecodeInto(bytes, text);
          ASSERT_EQ(text.size(), length);
          for (int i = 0; i < length; ++i)
            ASSERT_EQ(text[i].unicode(), page->ToUnicode(static_cast<unsigned char>(bytes[i])))
                << "code page " << page->Number() << ", byte " << byte << " at " << place << " of " << length
                << ": character " << i;
          ASSERT_EQ(page->Decode(bytes), text);
        }
}

// Each case pairs a page with the text and the bytes EncodeNearest must give; the replacement byte
// is '_' for 852 and '?' for 1250.
TEST(CodePages, MissingCharactersBecomeTheirNearestPlainOnes) {
  struct Case {
    const TSingleByteCodePage& page;
    QString text;
    QByteArray expected;
  } const cases[] = {
      // 852 lacks dashes and typographic quotes; its own letters and guillemets stay.
      {Cp852::CodePage(), QStringLiteral("Žilina – Šaľa — „Ján“ ‘ml.’ «x»"),
       Cp852::EncodeLossy(QStringLiteral("Žilina - Šaľa - \"Ján\" 'ml.' «x»"))},
      // A letter neither page has loses its accent; a sign with nothing near is the replacement.
      {Cp852::CodePage(), QStringLiteral("ñ ø ∑"), QByteArray("n _ _")},
      {Cp1250::CodePage(), QStringLiteral("ñ ∑ – ‚a‘"),
       QByteArray("n ? \x96 \x82"
                  "a\x91")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.page.EncodeNearest(c.text, c.page.Number() == 852 ? '_' : '?'), c.expected) << c.text.toStdString();
}

// The refusal names the character the user typed, an emoji whole rather
// than half of its UTF-16 pair, and counts positions in characters.
TEST(CodePage1250, TheRefusalNamesTheCharacterAsTyped) {
  // named is what CharacterName gives at the first unencodable index; an empty message skips the
  // Encode check.
  const struct {
    QString text;
    QString named;
    QString message;
  } cases[] = {
      {QStringLiteral("ab\u4E2Dc"), QStringLiteral("„中“ (U+4E2D)"),
       QStringLiteral("Znak „中“ (U+4E2D) na pozícii 3 nemožno uložiť v kódovej stránke 1250.")},
      {QStringLiteral("Hlavná 😀"), QStringLiteral("„😀“ (U+1F600)"),
       QStringLiteral("Znak „😀“ (U+1F600) na pozícii 8 nemožno uložiť v kódovej stránke 1250.")},
      {QStringLiteral("😀😀x\u00A9\u4E2D"), QStringLiteral("„😀“ (U+1F600)"), {}},
      {QString(QChar(0xD83D)) + QStringLiteral("a"),
       QStringLiteral("„") + QChar(0xD83D) + QStringLiteral("“ (U+D83D)"),
       {}}, // half a pair alone stays what it is
  };
  // The message position is one-based in characters: "ab中c" gives index 2, position 3, and in
  // "Hlavná 😀" the emoji at index 7 is position 8.
  for (const auto& c : cases) {
    const qsizetype bad = Cp1250::FirstUnencodable(c.text);
    ASSERT_GE(bad, 0) << c.text.toStdString();
    EXPECT_EQ(TSingleByteCodePage::CharacterName(c.text, bad), c.named);
    if (c.message.isEmpty()) continue;
    // Encode must throw; reaching ADD_FAILURE means it returned.
    try {
      Cp1250::Encode(c.text);
      ADD_FAILURE() << "encoded " << c.text.toStdString();
    } catch (const ECodePageError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// Values are days since 1899-12-30, with the time as the fraction: 2000-01-01 is 36526, and a
// negative value keeps its fraction forward from midnight, so -1.25 is 1899-12-29 at 06:00; a
// value far out of range gives an invalid date.
TEST(DateTimeValue, EpochDaysAndTimeFraction) {
  EXPECT_EQ(DateTime::EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(DateTime::EncodeDate(2000, 1, 1), 36526.0);
  EXPECT_EQ(DateTime::ToDate(-1.25), QDate(1899, 12, 29));
  EXPECT_EQ(DateTime::ToTime(-1.25), QTime(6, 0));
  const QDateTime dt(QDate(2026, 12, 10), QTime(13, 30, 15));
  EXPECT_EQ(DateTime::ToDateTime(DateTime::FromDateTime(dt)), dt);
  EXPECT_FALSE(DateTime::ToDate(1e300).isValid());
}

TEST(DateTimeValue, LocalZoneIsNamedOnlyWhenUnset) {
  // The test binary is expected to set TZ before main; the scopes below change it and restore it
  // on exit.
  EXPECT_TRUE(qEnvironmentVariableIsSet("TZ")) << "named before main";
  const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0)), winter(QDate(2024, 1, 15), QTime(12, 0));
  {
    TScopedEnvironment unset("TZ", std::nullopt);
    // Offsets are taken before the call so the zone read afterwards can be compared with the one
    // the system gave.
    const int summerOffset = QDateTime(summer).offsetFromUtc(), winterOffset = QDateTime(winter).offsetFromUtc();
    // With TZ unset, the call names the system zone file, and offsets in both summer and winter
    // stay as before.
    DateTime::ReadLocalZoneOnce();
    EXPECT_EQ(qgetenv("TZ"), QByteArrayLiteral(":/etc/localtime"));
    EXPECT_EQ(QDateTime(summer.date(), summer.time()).offsetFromUtc(), summerOffset);
    EXPECT_EQ(QDateTime(winter.date(), winter.time()).offsetFromUtc(), winterOffset);
  }
  // An already set TZ, even an empty one, is left as it is.
  for (const QString& zone : {QString(), QStringLiteral("CET-1CEST,M3.5.0,M10.5.0/3")}) {
    TScopedEnvironment set("TZ", zone);
    DateTime::ReadLocalZoneOnce();
    EXPECT_EQ(qEnvironmentVariable("TZ"), zone);
  }
  TScopedEnvironment central("TZ", QStringLiteral("CET-1CEST,M3.5.0,M10.5.0/3"));
  // A TZ changed after the call still takes effect: central European summer is UTC+2, 7200
  // seconds.
  EXPECT_EQ(QDateTime(summer.date(), summer.time()).offsetFromUtc(), 7200) << "a changed TZ still counts";
}

TEST(BinaryStream, LittleEndianRoundTripAndTruncationError) {
  TBinaryWriter w;
  w.WriteUInt16(0x1234);
  w.WriteInt32(-2);
  w.WriteDouble(1.5);
  w.WriteCp1250(QStringLiteral("Žilina"));
  w.WriteCp1250Lossy(QStringLiteral("Ľ→x"));
  w.WriteBytes("\x81\x98");
  // Little-endian: 0x1234 is 34 12 and -2 is FE FF FF FF.
  EXPECT_EQ(w.Data().left(6), QByteArray("\x34\x12\xFE\xFF\xFF\xFF", 6));
  // The last five bytes are the lossy "Ľ→x" in three bytes, the arrow as '?', then the two raw
  // bytes.
  EXPECT_EQ(w.Data().right(5), QByteArray("\xBC?x\x81\x98")) << "a character 1250 lacks is the replacement";
  TBinaryReader r(w.Data());
  EXPECT_EQ(r.ReadUInt16(), 0x1234);
  EXPECT_EQ(r.ReadInt32(), -2);
  EXPECT_EQ(r.ReadDouble(), 1.5);
  EXPECT_EQ(r.ReadCp1250(6), QStringLiteral("Žilina"));
  EXPECT_EQ(r.ReadCp1250(3), QStringLiteral("Ľ?x"));
  // ReadCp1250 decodes by the round trip, so unassigned bytes come back as C1 controls, and
  // WriteCp1250 writes those controls back as the same bytes.
  const QString unassigned = r.ReadCp1250(2); // read round trip, and written back so
  EXPECT_EQ(unassigned, QStringLiteral("\u0081\u0098"));
  EXPECT_TRUE(r.AtEnd());
  TBinaryWriter back;
  back.WriteCp1250(unassigned);
  EXPECT_EQ(back.Data(), QByteArray("\x81\x98"));
  EXPECT_THROW(r.ReadByte(), EStreamError);
  TBinaryReader shortRead(QByteArrayView("\x01\x02", 2));
  // A read that runs short throws and leaves the position where it was.
  EXPECT_THROW(shortRead.ReadUInt32(), EStreamError);
  EXPECT_EQ(shortRead.Position(), 0);
}

TEST(StringList, TextAndNameValueAccess) {
  TStringList list;
  // Lines end in CRLF, LF or a lone CR, giving three entries.
  list.SetText(QStringLiteral("A=1\r\nb=2\nC\r"));
  ASSERT_EQ(list.Count(), 3);
  // Names match without regard to case.
  EXPECT_EQ(list.Values(QStringLiteral("B")), QStringLiteral("2"));
  list.SetValue(QStringLiteral("a"), QStringLiteral("x"));
  list.SetValue(QStringLiteral("b"), QString());
  list.SetValue(QStringLiteral("D"), QStringLiteral("4"));
  // Setting an existing name rewrites the line with the name as given, an empty value removes the
  // line, and a new name is appended; Text ends every line, the last too, with CRLF.
  EXPECT_EQ(list.Text(), QStringLiteral("a=x\r\nC\r\nD=4\r\n"));
}

TEST(DataSet, NavigationEofBofAndRecNo) {
  auto ds = Members();
  ds->Open();
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  int seen = 0;
  // After the loop the cursor is at Eof while RecNo stays at the last record, one-based 3, so
  // Prior lands on the record with JEDIN 2.
  for (ds->First(); !ds->Eof(); ds->Next())
    ++seen;
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(ds->RecNo(), 3);
  ds->Prior();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("jedin")).AsInteger(), 2);
  // From the second record only one step back is possible, so MoveBy returns -1 and Bof is set.
  EXPECT_EQ(ds->MoveBy(-5), -1);
  EXPECT_TRUE(ds->Bof());
  EXPECT_THROW(ds->FieldByName(QStringLiteral("NIC")), EDataSetError);
}

TEST(DataSet, FieldsByNameFollowEveryOpening) {
  auto ds = Members();
  // While the data set is closed no field is found.
  EXPECT_EQ(ds->FindField(QStringLiteral("MENO")), nullptr) << "closed";
  ds->Open();
  TField* meno = ds->FindField(QStringLiteral("MENO"));
  ASSERT_NE(meno, nullptr);
  EXPECT_EQ(meno->Index(), 1);
  EXPECT_EQ(&ds->FieldByName(QStringLiteral("meno")), meno);
  EXPECT_EQ(ds->FindField(QStringLiteral("MENO")), meno);
  EXPECT_EQ(ds->FindField(QStringLiteral("ADRESA")), nullptr);
  ds->Close();
  // The same names over other columns: nothing from the last opening may answer.
  ds->defs = {{QStringLiteral("ADRESA"), TFieldType::String, 40}, {QStringLiteral("Meno"), TFieldType::String, 25}};
  ds->rows = {{QStringLiteral("Hlavná 1"), QStringLiteral("Ján")}};
  // After Close, names resolve to nothing until the next Open builds fields from the new
  // definitions, where MENO is now column 1 and JEDIN is gone.
  EXPECT_EQ(ds->FindField(QStringLiteral("MENO")), nullptr);
  ds->Open();
  EXPECT_EQ(ds->FieldByName(QStringLiteral("MENO")).AsString(), QStringLiteral("Ján"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("meno")).Index(), 1);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("ADRESA")).AsString(), QStringLiteral("Hlavná 1"));
  EXPECT_THROW(ds->FieldByName(QStringLiteral("JEDIN")), EDataSetError);
}

TEST(DataSet, FieldConversionsAndNull) {
  auto ds = Members();
  ds->Open();
  // The field reference stays valid across Next and reads the current record.
  TField& datum = ds->FieldByName(QStringLiteral("DATUM"));
  // A date renders as dd.MM.yyyy; its AsDateTime is the day count.
  EXPECT_EQ(datum.AsString(), QStringLiteral("17.05.1980"));
  EXPECT_EQ(datum.AsDateTime(), DateTime::EncodeDate(1980, 5, 17));
  ds->Next();
  // A null date gives an empty string and 0.0; a text field read as an integer throws.
  EXPECT_TRUE(datum.IsNull());
  EXPECT_EQ(datum.AsString(), QString());
  EXPECT_EQ(datum.AsDateTime(), 0.0);
  EXPECT_THROW(ds->FieldByName(QStringLiteral("MENO")).AsInteger(), EDataSetError);
}

TEST(DataSet, LocateWithOptionsAndBookmarks) {
  auto ds = Members();
  ds->Open();
  // Case-insensitive and partial, "jana š" matches the start of "Jana Šťastná", record 3.
  EXPECT_TRUE(ds->Locate(QStringLiteral("MENO"), QStringLiteral("jana š"), loCaseInsensitive | loPartialKey));
  EXPECT_EQ(ds->RecNo(), 3);
  const TBookmark mark = ds->GetBookmark();
  // A failed Locate leaves the cursor where it was.
  EXPECT_FALSE(ds->Locate(QStringLiteral("MENO"), QStringLiteral("jana")));
  EXPECT_EQ(ds->RecNo(), 3);
  // Several fields are named with ';' and given a list of values; a null QVariant matches the null
  // date of record 2.
  EXPECT_TRUE(ds->Locate(QStringLiteral("JEDIN;DATUM"), QVariantList{2, QVariant()}));
  EXPECT_EQ(ds->RecNo(), 2);
  ds->GotoBookmark(mark);
  EXPECT_EQ(ds->FieldByName(QStringLiteral("JEDIN")).AsInteger(), 3);
}

TEST(DataSet, EditAppendDeleteAndNotifications) {
  auto ds = Members();
  ds->Open();
  QSignalSpy changed(ds.get(), &TDataSet::DataSetChanged);
  QSignalSpy recordChanged(ds.get(), &TDataSet::RecordChanged);
  ds->Edit();
  ds->FieldByName(QStringLiteral("MENO")).SetValue(QStringLiteral("Peter"));
  // The value set during Edit is already visible through ValueAt before Post.
  EXPECT_EQ(ds->ValueAt(0, 1).toString(), QStringLiteral("Peter"));
  ds->Post();
  EXPECT_EQ(recordChanged.count(), 1);
  // While controls are disabled, DataSetChanged is held back, and EnableControls emits it once for
  // everything since.
  ds->DisableControls();
  ds->Append();
  // The string "4" is stored as the integer field's value, which toInt reads back as 4.
  ds->FieldByName(QStringLiteral("JEDIN")).SetValue(QStringLiteral("4"));
  ds->Post();
  // The edit buffer is kept between posts: nothing of the edited record stays for the new one.
  ASSERT_EQ(ds->rows.back().size(), ds->FieldCount());
  EXPECT_EQ(ds->rows.back()[0].toInt(), 4);
  EXPECT_FALSE(ds->rows.back()[1].isValid()) << ds->rows.back()[1].toString().toStdString();
  // Deleting the appended current record leaves the three original rows, the first with its posted
  // name.
  ds->Delete();
  EXPECT_EQ(changed.count(), 0);
  ds->EnableControls();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(ds->RecordCount(), 3);
  EXPECT_EQ(ds->rows[0][1].toString(), QStringLiteral("Peter"));
}
