/*
 * Runs SQL statements against the server and serves their results as a data set. Named parameters
 * become positional markers, the text is encoded as code page 1250 and prepared inside the
 * database's ServerCall. TInputMessage then lays out the parameter values as the server's input
 * message, rewriting text markers as VARCHARs of their own length. An open fetches every row into
 * a TRows store as raw output messages, reading blob contents at fetch time, and decodes a column
 * value each time it is asked for. Persistent fields remap columns through TFieldMap, whose lookup
 * fields find rows of another data set by the text of their keys. The prepared statement is shared
 * with running calls, so Unprepare can drop it while a call still uses it.
 */
#include "db/IBQuery.h"
#include "core/CodePage1250.h"
#include "db/DatabaseErrorCause.h"
#include "db/FbClient.h"
#include "db/IBBlob.h"
#include "db/IBDatabase.h"
#include "db/IBDecimal.h"
#include "db/IBParamParser.h"
#include "db/IBRowStore.h"
#include "db/IBTransaction.h"
#include "db/ServerCalls.h"
#include <QtCore/QHash>
#include <QtCore/QScopeGuard>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <ibase.h>
#include <map>

using namespace FbClient;

namespace {

// Server character set numbers as the metadata reports them: octets marks binary text, which is
// read and sent as bytes, and the other is the set input text is declared in after code page 1250
// encoding.
constexpr unsigned charSetOctets = 1;
constexpr unsigned charSetWin1250 = 51;
// Julian day of 17.11.1858, day 0 of the server's dates.
constexpr qint64 dateBase = 2400001;

// One column of an output message: where its value and null flag lie and how to read it.
struct TColumn {
  // Base SQL type, with the low bit cleared by BaseType.
  unsigned Type = 0;
  unsigned SubType = 0;
  // Byte offsets inside the message of the value and of its 16-bit null flag, where 0 means
  // present and anything else means null.
  unsigned Offset = 0;
  unsigned NullOffset = 0;
  // Declared byte length; for SQL_VARYING this is the room after the 2-byte length prefix.
  unsigned Length = 0;
  unsigned CharSet = 0;
  // Power-of-ten exponent of fixed-point numbers: with scale -2 a stored 12345 means 123.45.
  int Scale = 0;
  // Index among the row's blob columns, which places its value in TRows::Blobs; stays -1 for other
  // columns and when DescribeOutput is given no blob count.
  int BlobSlot = -1;
};

// Copies through memcpy, so a value at any offset of the byte buffer is read without depending on
// its alignment.
template <class T> T Read(const unsigned char* p) {
  T value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T> void Write(unsigned char* p, T value) { std::memcpy(p, &value, sizeof value); }

// Clears the low bit, which marks a nullable type: SQL_VARYING + 1 becomes SQL_VARYING.
unsigned BaseType(unsigned type) { return type & ~1u; }

bool IsText(unsigned type) { return type == SQL_TEXT || type == SQL_VARYING; }

// Whole numbers keep their type; fixed-point ones are Currency with 2 decimals (money), Float otherwise.
TFieldType NumberType(int scale, TFieldType whole) {
  // Scale -2 (NUMERIC(9,2)) gives Currency, scale -4 gives Float, and scale 0 keeps the whole
  // type.
  return scale == 0 ? whole : scale == -2 ? TFieldType::Currency : TFieldType::Float;
}

// Octet text and non-text blobs become Blob, text blobs become Memo; any unlisted type gives
// Unknown, which DescribeOutput refuses.
TFieldType FieldTypeOf(const TColumn& c) {
  switch (c.Type) {
  case SQL_TEXT:
  case SQL_VARYING:
    return c.CharSet == charSetOctets ? TFieldType::Blob : TFieldType::String;
  case SQL_SHORT:
    return NumberType(c.Scale, TFieldType::SmallInt);
  case SQL_LONG:
    return NumberType(c.Scale, TFieldType::Integer);
  case SQL_INT64:
    return NumberType(c.Scale, TFieldType::LargeInt);
  case SQL_FLOAT:
  case SQL_DOUBLE:
  case SQL_D_FLOAT:
    return TFieldType::Float;
  case SQL_TYPE_DATE:
    return TFieldType::Date;
  case SQL_TYPE_TIME:
    return TFieldType::Time;
  case SQL_TIMESTAMP:
    return TFieldType::DateTime;
  case SQL_BLOB:
    return c.SubType == isc_blob_text ? TFieldType::Memo : TFieldType::Blob;
  case SQL_BOOLEAN:
    return TFieldType::Boolean;
  default:
    return TFieldType::Unknown;
  }
}

// An unscaled value stays a qint64; a scaled one becomes a double, for example 12345 with scale -2
// gives 12345 / 10^2 = 123.45.
QVariant Scaled(qint64 value, int scale) {
  if (scale == 0) return value;
  return double(value) / std::pow(10.0, -scale);
}

// The inverse of EncodeDate: server day 0 is Julian day 2400001, day 1 the next calendar day.
QDate DecodeDate(ISC_DATE date) { return QDate::fromJulianDay(qint64(date) + dateBase); }
// Server times count ten-thousandths of a second, so dividing by 10 gives milliseconds: 10000 is
// 00:00:01.
QTime DecodeTime(ISC_TIME time) { return QTime::fromMSecsSinceStartOfDay(int(time / 10)); }

// Octet text comes back as raw bytes; text of any other character set is decoded as code page
// 1250.
QVariant DecodeText(const TColumn& c, const char* bytes, qsizetype length) {
  if (c.CharSet == charSetOctets) return QByteArray(bytes, length);
  return Cp1250::Decode(QByteArrayView(bytes, length));
}

// The value of a non-blob column of a row in the message layout.
QVariant DecodeValue(const TColumn& c, const unsigned char* row) {
  // The value lies at the column's offset in the row; CHAR decodes all its declared bytes, any
  // padding included.
  const unsigned char* p = row + c.Offset;
  switch (c.Type) {
  case SQL_TEXT:
    return DecodeText(c, reinterpret_cast<const char*>(p), c.Length);
  case SQL_VARYING: {
    // A VARCHAR starts with a 16-bit length, capped at the declared length so that a larger prefix
    // cannot read past the value.
    const auto length = qMin<unsigned>(Read<quint16>(p), c.Length);
    return DecodeText(c, reinterpret_cast<const char*>(p + 2), length);
  }
  case SQL_SHORT:
    // SMALLINT and INTEGER without scale come back as int; INT64 always goes through Scaled, so an
    // unscaled one stays a qint64.
    return c.Scale == 0 ? QVariant(int(Read<qint16>(p))) : Scaled(Read<qint16>(p), c.Scale);
  case SQL_LONG:
    return c.Scale == 0 ? QVariant(Read<qint32>(p)) : Scaled(Read<qint32>(p), c.Scale);
  case SQL_INT64:
    return Scaled(Read<qint64>(p), c.Scale);
  case SQL_FLOAT:
    return double(Read<float>(p));
  case SQL_DOUBLE:
  case SQL_D_FLOAT:
    return Read<double>(p);
  case SQL_TYPE_DATE:
    return DecodeDate(Read<ISC_DATE>(p));
  case SQL_TYPE_TIME:
    return DecodeTime(Read<ISC_TIME>(p));
  case SQL_TIMESTAMP: {
    const auto stamp = Read<ISC_TIMESTAMP>(p);
    return QDateTime(DecodeDate(stamp.timestamp_date), DecodeTime(stamp.timestamp_time));
  }
  case SQL_BOOLEAN:
    // Any nonzero byte reads as true.
    return Read<FB_BOOLEAN>(p) != 0;
  default:
    return QVariant();
  }
}

// Each getter's failure throws through Checked, so a returned column is fully described; BlobSlot
// is left at -1 for DescribeOutput to number.
TColumn DescribeColumn(Firebird::IMessageMetadata* meta, unsigned i) {
  TStatus status;
  TColumn c;
  c.Type = BaseType(status.Checked(meta->getType(&status, i)));
  c.SubType = unsigned(status.Checked(meta->getSubType(&status, i)));
  c.Offset = status.Checked(meta->getOffset(&status, i));
  c.NullOffset = status.Checked(meta->getNullOffset(&status, i));
  c.Length = status.Checked(meta->getLength(&status, i));
  c.CharSet = status.Checked(meta->getCharSet(&status, i));
  c.Scale = status.Checked(meta->getScale(&status, i));
  return c;
}

// The key of a lookup row: the texts of its key values.
QString LookupKey(const QVariantList& values) {
  QStringList texts;
  for (const QVariant& value : values)
    texts.append(VariantText(value));
  // The unit separator keeps keys apart that plain joining would merge: ("A", "BC") and ("AB",
  // "C") give different keys.
  return texts.join(QChar(0x1F));
}

// Matching ignores case and the first match wins, so a duplicated alias resolves to its first
// column; -1 when no column matches.
int ColumnNamed(const QList<TFieldDef>& columns, const QString& name) {
  for (int i = 0; i < columns.size(); ++i)
    if (columns[i].Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// "ID; CODE;" gives ID and CODE: each entry is trimmed and empty entries are dropped.
QStringList FieldList(const QString& names) {
  QStringList list;
  for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    list.append(name.trimmed());
  return list;
}

} // namespace

// The prepared statement with the names of its markers.
struct TIBQuery::TStatement {
  // The text the statement was prepared from, parameters still named; Prepare skips a new prepare
  // when the same text comes again.
  QString Text;
  TRef<Firebird::IStatement> Handle;
  // Name of each ? in order, which MarkerValues uses to lay out values by position.
  QStringList MarkerNames;
  TRef<Firebird::IMessageMetadata> Input;
  TRef<Firebird::IMessageMetadata> Output;
  // Set when the statement yields rows through a cursor; otherwise it runs with execute and fills
  // at most one output message.
  bool HasCursor = false;
};

// The fetched rows: each row is the output message as the server sent it;
// blob values are read at fetch time and kept apart.
struct TIBQuery::TRows {
  explicit TRows(size_t rowLength) : Store(rowLength) {}
  std::vector<TColumn> Columns;
  // Blobs holds BlobCount values per row, row after row, so slot s of row r is at r * BlobCount +
  // s: row 3, slot 1 with two blob columns is index 7.
  int BlobCount = 0;
  TIBRowStore Store;
  std::vector<QVariant> Blobs;
};

// Where each visible field of a data set with persistent fields comes from.
struct TIBQuery::TFieldMap {
  // The rows of a lookup data set by the text of their key values, made on
  // first use and dropped when that data set changes.
  struct TLookup {
    QList<int> KeyColumns; // this result's columns of the key fields
    QPointer<TDataSet> Source;
    // Row index in Source of each key text, built by LookupValue.
    QHash<QString, int> Rows;
    int ResultField = -1;
    // Cleared by the watches when Source changes, so the next read rebuilds Rows.
    bool Valid = false;
    // Its value is being read: a lookup reached again meanwhile (its result
    // is its own, or another lookup's that leads back) has none.
    bool Reading = false;
    // Connections on Source whose lambdas point at this lookup; they are disconnected before it is
    // rebuilt or destroyed.
    QList<QMetaObject::Connection> Watches;
  };
  // Every watch's lambda writes through a pointer into this map, so all of them are disconnected
  // before the nodes are freed.
  ~TFieldMap() {
    for (const auto& [field, lookup] : Lookups)
      for (const QMetaObject::Connection& watch : lookup.Watches)
        QObject::disconnect(watch);
  }
  std::vector<int> Columns; // per field: its column, -1 for a lookup field
  // Per field the type DoValue coerces its value to, taken from the persistent field.
  std::vector<TFieldType> Types;
  std::map<int, TLookup> Lookups; // by field index; nodes stay where they are
};

namespace {

// Builds the input message of a statement from the parameter values.
class TInputMessage {
public:
  // Values are matched to the described markers by position, so `values` and `names` need at least
  // as many entries as the statement has markers.
  TInputMessage(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                Firebird::IMessageMetadata* described, const QStringList& names, const QList<QVariant>& values);
  Firebird::IMessageMetadata* Metadata() const { return meta_.get(); }
  // Null when the message has no bytes, as for a statement without markers.
  unsigned char* Buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }
  // The first parameter whose text is longer than the statement describes
  // it (the column it goes to); empty when none is.
  const QString& TooLongText() const { return tooLong_; }

private:
  [[noreturn]] void Refuse(const QString& name, const QString& why) const;
  void WriteValue(unsigned i, const QString& name, const QVariant& value);
  void WriteInteger(const TColumn& c, unsigned char* p, const QString& name, const QVariant& value);
  ISC_DATE EncodeDate(QDate date, const QString& name) const;
  ISC_TIME EncodeTime(QTime time, const QString& name) const;

  Firebird::IAttachment* attachment_;
  Firebird::ITransaction* transaction_;
  TRef<Firebird::IMessageMetadata> meta_;
  // Encoded bytes of each text marker with a value, by marker position; WriteValue copies them
  // into the buffer.
  std::vector<QByteArray> texts_;
  std::vector<unsigned char> buffer_;
  QString tooLong_;
};

// Runs `send`, which sends the statement with `input`: the server names no
// column of a text too long for it, so the parameter that holds one names it.
template <class Send> void NamingTooLongText(const TInputMessage& input, Send&& send) {
  try {
    send();
  } catch (EIBInterBaseError& error) {
    if (error.ConstraintName().isEmpty() && ServerErrorClass(error) == TServerErrorClass::TextTooLong)
      error.SetConstraintName(input.TooLongText());
    throw;
  }
}

TInputMessage::TInputMessage(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                             Firebird::IMessageMetadata* described, const QStringList& names,
                             const QList<QVariant>& values)
    : attachment_(attachment), transaction_(transaction) {
  TStatus status;
  // Number of markers the server described for the statement.
  const unsigned count = described->getCount(&status);
  status.Check();
  // Text goes over as VARCHAR of its own length, so the server (not this
  // layer) compares or converts it and a too long value is refused, never cut.
  TRef<Firebird::IMetadataBuilder> builder(described->getBuilder(&status));
  status.Check();
  texts_.resize(count);
  // First pass: each text or untyped marker that has a value is redescribed as a nullable VARCHAR
  // exactly as long as its bytes, so the message length is known before the buffer is made.
  for (unsigned i = 0; i < count; ++i) {
    const unsigned type = BaseType(status.Checked(described->getType(&status, i)));
    const unsigned charSet = status.Checked(described->getCharSet(&status, i));
    const QVariant& value = values[i];
    // Null values and markers of other types keep the server's description; WriteValue writes them
    // later.
    if (value.isNull() || !(IsText(type) || type == SQL_NULL)) continue;
    // Bytes go over as octets when the marker is binary or the value is a QByteArray, so binary
    // data is never reencoded.
    const bool binary = charSet == charSetOctets || value.typeId() == QMetaType::QByteArray;
    if (binary) {
      texts_[i] = value.toByteArray();
    } else {
      // A date bound to a text marker goes as ISO yyyy-MM-dd text; any other value goes as its
      // string.
      QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString();
      // Text with a character outside code page 1250 is refused, naming the first such character,
      // and is never sent altered.
      if (const qsizetype bad = Cp1250::FirstUnencodable(text); bad >= 0)
        Refuse(names[i], QStringLiteral("obsahuje znak %1, ktorý kódová stránka 1250 nepozná")
                             .arg(TSingleByteCodePage::CharacterName(text, bad)));
      texts_[i] = Cp1250::Encode(text);
    }
    if (texts_[i].size() > 32765) Refuse(names[i], QStringLiteral("je dlhší ako 32765 bajtov"));
    // Only the first text longer than its marker's declared length is remembered; it is still
    // sent, and NamingTooLongText names it when the server refuses it.
    if (tooLong_.isEmpty() && IsText(type) &&
        texts_[i].size() > qsizetype(status.Checked(described->getLength(&status, i))))
      tooLong_ = names[i];
    // SQL_VARYING + 1 is the nullable form, which gives the marker a null flag.
    builder->setType(&status, i, SQL_VARYING + 1);
    status.Check();
    // An empty text is declared with length 1; the 16-bit prefix written later still says 0.
    builder->setLength(&status, i, unsigned(qMax<qsizetype>(texts_[i].size(), 1)));
    status.Check();
    builder->setCharSet(&status, i, binary ? charSetOctets : charSetWin1250);
    status.Check();
  }
  // The built metadata fixes the offsets WriteValue writes to; the buffer is zeroed over the full
  // message length first.
  meta_.Reset(builder->getMetadata(&status));
  status.Check();
  const unsigned length = meta_->getMessageLength(&status);
  status.Check();
  buffer_.assign(length, 0);
  // Second pass: every value is written in marker order.
  for (unsigned i = 0; i < count; ++i)
    WriteValue(i, names[i], values[i]);
}

// Throws EIBParamValueError naming the parameter and the reason; every refusal of this class goes
// through here.
void TInputMessage::Refuse(const QString& name, const QString& why) const {
  throw EIBParamValueError(QStringLiteral("Hodnotu parametra %1 nie je možné použiť: %2.").arg(name, why));
}

void TInputMessage::WriteValue(unsigned i, const QString& name, const QVariant& value) {
  // The layout comes from the built metadata, so text markers appear here as VARYING.
  const TColumn c = DescribeColumn(meta_.get(), i);
  unsigned char* p = buffer_.data() + c.Offset;
  // Every marker gets its null flag, -1 for null and 0 otherwise, before any value bytes.
  Write<qint16>(buffer_.data() + c.NullOffset, value.isNull() ? -1 : 0);
  if (value.isNull()) return;
  // Conversion failures become a refusal naming the parameter; Refuse never returns, so the lambda
  // either yields a value or throws.
  auto coerced = [&](TFieldType type) {
    try {
      return CoerceToFieldType(value, type);
    } catch (const EDataSetError&) {
      Refuse(name, QStringLiteral("hodnota „%1“ nemá správny typ").arg(value.toString()));
    }
  };
  switch (c.Type) {
  // Only markers rebuilt by the constructor arrive here as VARYING, so texts_[i] holds their
  // bytes: a 16-bit length, then the bytes.
  case SQL_VARYING:
    Write<quint16>(p, quint16(texts_[i].size()));
    std::memcpy(p + 2, texts_[i].constData(), size_t(texts_[i].size()));
    break;
  case SQL_SHORT:
  case SQL_LONG:
  case SQL_INT64:
    WriteInteger(c, p, name, value);
    break;
  case SQL_FLOAT:
    Write<float>(p, float(coerced(TFieldType::Float).toDouble()));
    break;
  case SQL_DOUBLE:
  case SQL_D_FLOAT:
    Write<double>(p, coerced(TFieldType::Float).toDouble());
    break;
  case SQL_TYPE_DATE:
    Write<ISC_DATE>(p, EncodeDate(coerced(TFieldType::Date).toDate(), name));
    break;
  case SQL_TYPE_TIME:
    Write<ISC_TIME>(p, EncodeTime(coerced(TFieldType::Time).toTime(), name));
    break;
  case SQL_TIMESTAMP: {
    const QDateTime stamp = coerced(TFieldType::DateTime).toDateTime();
    Write<ISC_TIMESTAMP>(p, ISC_TIMESTAMP{EncodeDate(stamp.date(), name), EncodeTime(stamp.time(), name)});
    break;
  }
  case SQL_BOOLEAN:
    Write<FB_BOOLEAN>(p, coerced(TFieldType::Boolean).toBool() ? FB_TRUE : FB_FALSE);
    break;
  // A QByteArray goes as it is, a text blob takes code page 1250 text and refuses characters
  // outside it, and any other blob takes toByteArray; the blob is written in the transaction and
  // its id goes into the message.
  case SQL_BLOB: {
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                             : c.SubType == isc_blob_text
                                 ? [&] {
                                     try {
                                       return Cp1250::Encode(value.toString());
                                     } catch (const ECodePageError& e) {
                                       Refuse(name, e.Message());
                                     }
                                   }()
                                 : value.toByteArray();
    Write<ISC_QUAD>(p, IBBlob::Write(attachment_, transaction_, bytes));
    break;
  }
  default:
    // Any other described type is refused, naming its type number.
    Refuse(name, QStringLiteral("typ parametra %1 nie je podporovaný").arg(c.Type));
  }
}

ISC_DATE TInputMessage::EncodeDate(QDate date, const QString& name) const {
  // The server keeps the years 1 to 9999; an invalid date must not turn into some day.
  if (!date.isValid() || date.year() < 1 || date.year() > 9999)
    Refuse(name, QStringLiteral("dátum nie je platný alebo je mimo rokov 1 až 9999"));
  // The inverse of DecodeDate: Julian day 2400001 encodes as server day 0.
  return ISC_DATE(date.toJulianDay() - dateBase);
}

ISC_TIME TInputMessage::EncodeTime(QTime time, const QString& name) const {
  if (!time.isValid()) Refuse(name, QStringLiteral("čas nie je platný"));
  // Milliseconds times 10 gives the server's ten-thousandths: 00:00:01 is 1000 ms, stored as
  // 10000.
  return ISC_TIME(time.msecsSinceStartOfDay()) * 10;
}

void TInputMessage::WriteInteger(const TColumn& c, unsigned char* p, const QString& name, const QVariant& value) {
  // The value is scaled by the column's decimal count (2 for NUMERIC(9,2)); an empty result is
  // refused as not a number in range.
  const std::optional<qint64> raw = ScaleDecimal(value, -c.Scale);
  if (!raw) Refuse(name, QStringLiteral("„%1“ nie je číslo v rozsahu stĺpca").arg(value.toString()));
  // SMALLINT and INTEGER are checked against their signed ranges (40000 is refused for SMALLINT,
  // being over 32767); INT64 gets limit 0 and no check here.
  const qint64 limit = c.Type == SQL_SHORT ? 32767 : c.Type == SQL_LONG ? 2147483647 : 0;
  if (limit != 0 && (*raw > limit || *raw < -limit - 1))
    Refuse(name, QStringLiteral("číslo %1 je mimo rozsahu").arg(value.toString()));
  switch (c.Type) {
  case SQL_SHORT:
    Write<qint16>(p, qint16(*raw));
    break;
  case SQL_LONG:
    Write<qint32>(p, qint32(*raw));
    break;
  default:
    Write<qint64>(p, *raw);
    break;
  }
}

} // namespace

TIBQuery::TIBQuery(QObject* parent) : TDataSet(parent) {}

// Frees the prepared statement; Unprepare catches the layer's Exception, so a failed free does not
// leave the destructor.
TIBQuery::~TIBQuery() { Unprepare(); }

// The statement belongs to the old connection, so it is freed before the switch, and every signal
// connection from the old database to this query is dropped.
void TIBQuery::SetDatabase(TIBDatabase* database) {
  if (database_ == database) return;
  Unprepare();
  if (database_) disconnect(database_, nullptr, this, nullptr);
  database_ = database;
  // The rows stay readable after the connection ends; the statement cannot.
  if (database_) connect(database_, &TIBDatabase::BeforeDisconnect, this, [this] { Unprepare(); });
}

// Closes and frees the statement, then makes new parameter objects from the text's names, so
// earlier values are lost; a name used twice gets one parameter.
void TIBQuery::SetSQL(const QString& sql) {
  Close();
  Unprepare();
  sql_ = sql;
  params_.clear();
  for (const QString& name : ParseParams(sql).Names)
    if (!FindParam(name)) params_.push_back(std::make_unique<TIBParam>(name));
}

void TIBQuery::SetFilter(const QString& filter) {
  // An unchanged filter does nothing, so an open data set is not reopened.
  if (filter == filter_) return;
  filter_ = filter;
  FilterChanged();
}

void TIBQuery::SetFiltered(bool filtered) {
  if (filtered == filtered_) return;
  filtered_ = filtered;
  FilterChanged();
}

// StatementText puts the filter into the statement, so any change of filter or switch needs a new
// statement.
void TIBQuery::FilterChanged() { RestartStatement(); }

// Reopens only what was open; a closed query just loses its statement, and the next open prepares
// the new text.
void TIBQuery::RestartStatement() {
  const bool active = Active();
  Close();
  Unprepare();
  if (active) Open();
}

// Unlike SetSQL, leaves the data set as it is and keeps each parameter object whose name recurs,
// with its value; parameters no longer named are dropped.
void TIBQuery::ReplaceStatement(const QString& sql) {
  if (sql == sql_) return;
  Unprepare();
  sql_ = sql;
  std::vector<std::unique_ptr<TIBParam>> kept = std::move(params_);
  params_.clear();
  for (const QString& name : ParseParams(sql).Names) {
    if (FindParam(name)) continue;
    // An entry already moved out is null, which the p check skips.
    auto same = std::find_if(kept.begin(), kept.end(), [&name](const auto& p) { return p && p->Name() == name; });
    params_.push_back(same != kept.end() ? std::move(*same) : std::make_unique<TIBParam>(name));
  }
}

// The filter goes into the statement text unchanged, so a :NAME in it would become a marker with
// no parameter; the first one found is named in the error.
void TIBQuery::RequireFilterWithoutParams(const QString& filter) {
  const QStringList markers = ParseParams(filter).Names;
  if (!markers.isEmpty())
    throw EIBError(QStringLiteral("Filter nesmie obsahovať parametre (:%1).").arg(markers.first()));
}

QString TIBQuery::StatementText() const {
  // Without a filter, or with a blank one, the text is used as it stands; "SELECT * FROM T"
  // filtered by "A > 1" becomes "SELECT * FROM (\nSELECT * FROM T\n) VIMEK_FILTERED WHERE (\nA >
  // 1\n)".
  if (!filtered_ || filter_.trimmed().isEmpty()) return sql_;
  RequireFilterWithoutParams(filter_);
  // The line breaks keep a comment at the end of either text from swallowing what follows.
  return QStringLiteral("SELECT * FROM (\n") + sql_ + QStringLiteral("\n) VIMEK_FILTERED WHERE (\n") + filter_ +
         QStringLiteral("\n)");
}

// A new master changes the parameter values, so an open query restarts; FollowMaster connects to
// the master at open.
void TIBQuery::SetDataSource(TDataSource* source) {
  if (source == dataSource_) return;
  dataSource_ = source;
  if (Active()) RestartStatement();
}

// Parameter names are stored upper-cased (ParseParams), so the name is upper-cased too: :id and
// :ID are one parameter.
TIBParam* TIBQuery::FindParam(const QString& name) const {
  const QString key = name.toUpper();
  for (const auto& param : params_)
    if (param->Name() == key) return param.get();
  return nullptr;
}

TIBParam& TIBQuery::ParamByName(const QString& name) {
  if (TIBParam* param = FindParam(name)) return *param;
  throw EIBError(QStringLiteral("Parameter %1 nie je v príkaze.").arg(name));
}

// Stops at the first name the statement lacks; values set before it stay set.
void TIBQuery::SetParamValues(const QVariantMap& values) {
  for (auto it = values.begin(); it != values.end(); ++it)
    ParamByName(it.key()).SetValue(it.value());
}

TIBPersistentField* TIBQuery::FindPersistentField(const QString& name) {
  for (TIBPersistentField& field : persistent_)
    if (field.FieldName.compare(name, Qt::CaseInsensitive) == 0) return &field;
  return nullptr;
}

// A change of persistent fields changes the field list, so the data set closes first.
void TIBQuery::AddPersistentField(const TIBPersistentField& field) {
  Close();
  persistent_.append(field);
}

void TIBQuery::RemovePersistentField(const QString& name) {
  Close();
  persistent_.removeIf(
      [&name](const TIBPersistentField& field) { return field.FieldName.compare(name, Qt::CaseInsensitive) == 0; });
}

void TIBQuery::ClearPersistentFields() {
  Close();
  persistent_.clear();
}

bool TIBQuery::Prepared() const { return statement_ != nullptr; }

// Checks what a prepare needs: a database, an own or default transaction, and a text that is not
// blank.
void TIBQuery::RequireReady() const {
  if (!database_) throw EIBError(QStringLiteral("Dotaz nemá databázu."));
  if (!transaction_ && !database_->DefaultTransaction()) throw EIBError(QStringLiteral("Dotaz nemá transakciu."));
  if (sql_.trimmed().isEmpty()) throw EIBError(QStringLiteral("Dotaz nemá príkaz."));
}

// An assigned transaction is used as it is; the database's default one is started when it is not
// running. Relies on database_ having been checked by RequireReady.
TIBTransaction* TIBQuery::ActiveTransaction() const {
  if (transaction_) return transaction_;
  TIBTransaction* fallback = database_->DefaultTransaction();
  if (!fallback->InTransaction()) fallback->StartTransaction();
  return fallback;
}

void TIBQuery::Prepare() {
  UpdateStatement();
  Prepare(StatementText());
}

void TIBQuery::Prepare(const QString& text) {
  // A statement already prepared from the same text is kept; any other is freed first.
  if (statement_ && statement_->Text == text) return;
  Unprepare();
  RequireReady();
  const TIBParsedSql parsed = ParseParams(text);
  QByteArray bytes;
  // Statement text that code page 1250 cannot hold is refused before the server is asked.
  try {
    bytes = Cp1250::Encode(parsed.Sql);
  } catch (const ECodePageError& e) {
    throw EIBError(QStringLiteral("Príkaz nie je možné poslať serveru: %1").arg(e.Message()));
  }
  // Shared so that a running call can keep the statement alive while Unprepare drops statement_.
  auto statement = std::make_shared<TStatement>();
  statement->Text = text;
  Firebird::IAttachment* attachment = database_->Attachment();
  Firebird::ITransaction* transaction = ActiveTransaction()->Handle();
  TStatement& made = *statement;
  // The handle and both metadata are filled into the new statement, which becomes statement_ only
  // after the marker checks pass, so a failure leaves nothing prepared.
  database_->ServerCall([&] {
    TStatus status;
    made.Handle.Reset(attachment->prepare(&status, transaction, unsigned(bytes.size()), bytes.constData(),
                                          SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    status.Check();
    made.Input.Reset(made.Handle->getInputMetadata(&status));
    status.Check();
    made.Output.Reset(made.Handle->getOutputMetadata(&status));
    status.Check();
    made.HasCursor = (made.Handle->getFlags(&status) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    status.Check();
  });
  TStatus status;
  const unsigned markers = statement->Input->getCount(&status);
  status.Check();
  // A marker the server counted but ParseParams did not name is a bare ?: "WHERE A = ? AND B = :B"
  // has two markers and one name, and is refused.
  if (markers != unsigned(parsed.Names.size()))
    throw EIBError(QStringLiteral("Príkaz obsahuje parametre bez mena (?); použite :MENO."));
  // Each marker name needs a TIBParam, made by SetSQL or ReplaceStatement from the statement's
  // names.
  for (const QString& name : parsed.Names)
    if (!FindParam(name)) throw EIBError(QStringLiteral("Parameter %1 nie je v príkaze.").arg(name));
  statement->MarkerNames = parsed.Names;
  statement_ = std::move(statement);
}

TIBStatementType TIBQuery::StatementType() {
  Prepare();
  return PreparedType();
}

TIBStatementType TIBQuery::PreparedType() const {
  TStatus status;
  const unsigned type = statement_->Handle->getType(&status);
  status.Check();
  // Needs a prepared statement; server types beyond Savepoint map to Unknown.
  return type <= unsigned(TIBStatementType::Savepoint) ? TIBStatementType(type) : TIBStatementType::Unknown;
}

bool TIBQuery::ReturnsRows() {
  Prepare();
  TStatus status;
  // True when the output message has any column, as for a select or a procedure with outputs.
  return status.Checked(statement_->Output->getCount(&status)) > 0;
}

void TIBQuery::Unprepare() {
  if (!statement_) return;
  // The member is cleared at once, so the query counts as unprepared even when freeing fails
  // below.
  const std::shared_ptr<TStatement> statement = std::move(statement_);
  if (database_ && database_->CallsBusy()) {
    // Asked while a call of the window's thread waits on the connection:
    // nothing goes to it now. A call running the statement keeps it; else
    // the server drops it with the connection.
    if (statement.use_count() == 1) statement->Handle.release();
    return;
  }
  try {
    const auto free = [&statement] {
      TStatus status;
      statement->Handle->free(&status);
      if (!status.Failed()) statement->Handle.release(); // free() released it
    };
    // With a database the free goes through ServerCall like all other server work on the
    // connection.
    if (database_)
      database_->ServerCall(free);
    else
      free();
  } catch (const Exception&) {
    // A connection gone or closed frees its statements itself.
  }
}

// One value per marker in text order, so a name used twice gives its value twice; Prepare has
// checked that each name has a parameter.
QList<QVariant> TIBQuery::MarkerValues() const {
  QList<QVariant> values;
  for (const QString& name : statement_->MarkerNames)
    values.append(FindParam(name)->Value());
  return values;
}

void TIBQuery::ExecSQL() {
  Close();
  // The filter narrows what an open shows; a statement runs as written.
  Prepare(sql_);
  // Run here, the server would end or replace the transaction behind the
  // back of its TIBTransaction, which would then work on a freed handle.
  const TIBStatementType type = PreparedType();
  if (type == TIBStatementType::StartTransaction || type == TIBStatementType::Commit ||
      type == TIBStatementType::Rollback)
    throw EIBError(QStringLiteral("Príkaz riadi transakciu (SET TRANSACTION, COMMIT, ROLLBACK); transakcie riadi "
                                  "program sám."));
  Firebird::IAttachment* attachment = database_->Attachment();
  Firebird::ITransaction* transaction = ActiveTransaction()->Handle();
  // The copy keeps the statement alive through the call even if Unprepare runs meanwhile.
  const std::shared_ptr<TStatement> running = statement_;
  // The values are collected before the call, which then works on this fixed copy.
  const QList<QVariant> values = MarkerValues();
  int affected = 0;
  database_->ServerCall([&] {
    const TStatement& statement = *running;
    TInputMessage input(attachment, transaction, statement.Input.get(), statement.MarkerNames, values);
    TStatus status;
    const unsigned length = statement.Output->getMessageLength(&status);
    status.Check();
    // At least one byte, so data() is not null for a statement with no outputs.
    std::vector<unsigned char> row(qMax(length, 1u));
    NamingTooLongText(input, [&] {
      if (statement.HasCursor) {
        TRef<Firebird::IResultSet> cursor(statement.Handle->openCursor(&status, transaction, input.Metadata(),
                                                                       input.Buffer(), statement.Output.get(), 0));
        status.Check();
        // Fetching is what evaluates the select list (GEN_ID, procedures), so the rows are read and dropped.
        while (cursor->fetchNext(&status, row.data()) == Firebird::IStatus::RESULT_OK) {
        }
        status.Check();
        cursor->close(&status);
        status.Check();
        cursor.release(); // close() released it
      } else {
        statement.Handle->execute(&status, transaction, input.Metadata(), input.Buffer(), statement.Output.get(),
                                  row.data());
        status.Check();
      }
    });
    // Rows the statement inserted, updated or deleted as the server counts them, stored in
    // rowsAffected_.
    affected = int(statement.Handle->getAffectedRecords(&status));
    status.Check();
  });
  rowsAffected_ = affected;
}

// --- master data source

void TIBQuery::FollowMaster() {
  // The master is the data source's data set; a previous master's signals are dropped when it
  // changes, and while the master is open the unbound parameters take its field values.
  TDataSet* master = dataSource_ ? dataSource_->DataSet() : nullptr;
  if (master == this) master = nullptr; // a query cannot be its own master
  if (master != followed_) {
    if (followed_) disconnect(followed_, nullptr, this, nullptr);
    followed_ = master;
    if (master) {
      connect(master, &TDataSet::Scrolled, this, &TIBQuery::MasterChanged);
      connect(master, &TDataSet::DataSetChanged, this, &TIBQuery::MasterChanged);
    }
  }
  if (master && master->Active()) FillMasterParams(*master);
}

// An unbound parameter takes the value of the master field of the same name; one with no such
// field keeps its value.
void TIBQuery::FillMasterParams(const TDataSet& master) {
  for (const auto& param : params_)
    if (!param->Bound())
      if (const TField* field = master.FindField(param->Name())) param->SetValue(field->AsVariant());
}

void TIBQuery::MasterChanged() {
  // reopening_ keeps a reopen from starting another one when a master signal arrives during Open;
  // it is reset on both paths and the error is thrown on.
  if (!Active() || reopening_) return;
  reopening_ = true;
  try {
    Close();
    Open();
  } catch (...) {
    reopening_ = false;
    throw;
  }
  reopening_ = false;
}

// --- fetching

namespace {

// The columns of an output message as fields and as the reading layout.
void DescribeOutput(Firebird::IMessageMetadata* meta, QList<TFieldDef>& defs, std::vector<TColumn>* columns,
                    int* blobCount) {
  // Fills the field definitions and, when asked, the reading layout; blob slots are numbered in
  // column order only when blobCount is given.
  TStatus status;
  const unsigned count = meta->getCount(&status);
  status.Check();
  // No output columns means nothing to fetch; ExecSQL runs such statements.
  if (count == 0) throw EIBError(QStringLiteral("Príkaz nevracia žiadne riadky; použite ExecSQL."));
  for (unsigned i = 0; i < count; ++i) {
    TColumn c = DescribeColumn(meta, i);
    if (c.Type == SQL_BLOB && blobCount) c.BlobSlot = (*blobCount)++;
    TFieldDef def;
    def.Name = Cp1250::Decode(QByteArrayView(status.Checked(meta->getAlias(&status, i))));
    def.Required = !status.Checked(meta->isNullable(&status, i));
    def.DataType = FieldTypeOf(c);
    if (def.DataType == TFieldType::Unknown)
      throw EIBError(QStringLiteral("Stĺpec %1 má nepodporovaný typ %2.").arg(def.Name).arg(c.Type));
    // Only string fields get a size, the declared byte length; a negative scale becomes the
    // precision, so -2 gives 2.
    if (def.DataType == TFieldType::String) def.Size = int(c.Length);
    if (c.Scale < 0) def.Precision = -c.Scale;
    defs.append(def);
    if (columns) columns->push_back(c);
  }
}

} // namespace

// Describes the fields without opening; no layout or blob slots are kept.
QList<TFieldDef> TIBQuery::FieldDefinitions() {
  Prepare();
  QList<TFieldDef> defs;
  DescribeOutput(statement_->Output.get(), defs, nullptr, nullptr);
  return defs;
}

// The order matters: the statement text is settled, the master's values are copied into
// parameters, then the text is prepared, so the values sent are the master's current ones.
void TIBQuery::DoOpen(QList<TFieldDef>& defs) {
  if (BeforeOpen) BeforeOpen();
  UpdateStatement();
  FollowMaster();
  Prepare(StatementText());
  TStatus status;
  Firebird::IMessageMetadata* meta = statement_->Output.get();
  const unsigned length = meta->getMessageLength(&status);
  status.Check();
  // Rows go into a new TRows that becomes rows_ only after the whole fetch, so a failure installs
  // no partial result.
  auto rows = std::make_unique<TRows>(length);
  QList<TFieldDef> columns;
  DescribeOutput(meta, columns, &rows->Columns, &rows->BlobCount);
  MapFields(columns, defs);

  Firebird::IAttachment* attachment = database_->Attachment();
  Firebird::ITransaction* transaction = ActiveTransaction()->Handle();
  const std::shared_ptr<TStatement> running = statement_;
  const QList<QVariant> values = MarkerValues();
  TRows& filled = *rows;
  database_->ServerCall([&] {
    const TStatement& statement = *running;
    TInputMessage input(attachment, transaction, statement.Input.get(), statement.MarkerNames, values);
    // Reads each blob column's content during the fetch and pushes one value per slot, null for a
    // null blob, so Blobs stays in step with row order.
    auto readBlobs = [&](const unsigned char* row) {
      for (const TColumn& c : filled.Columns) {
        if (c.BlobSlot < 0) continue;
        QVariant value;
        if (Read<qint16>(row + c.NullOffset) == 0) {
          const QByteArray bytes = IBBlob::Read(attachment, transaction, Read<ISC_QUAD>(row + c.Offset));
          value = c.SubType == isc_blob_text ? QVariant(Cp1250::Decode(bytes)) : QVariant(bytes);
        }
        filled.Blobs.push_back(value);
      }
    };
    // The client writes into one buffer that stays in the cache; the row is copied from there.
    std::vector<unsigned char> message(length);
    TStatus status;
    NamingTooLongText(input, [&] {
      if (statement.HasCursor) {
        TRef<Firebird::IResultSet> cursor(
            statement.Handle->openCursor(&status, transaction, input.Metadata(), input.Buffer(), meta, 0));
        status.Check();
        while (cursor->fetchNext(&status, message.data()) == Firebird::IStatus::RESULT_OK) {
          TServerCalls::NoteAnswer();
          const unsigned char* row = filled.Store.Append(message.data());
          if (filled.BlobCount > 0) readBlobs(row);
        }
        status.Check();
        cursor->close(&status);
        status.Check();
        cursor.release(); // close() released it
      } else {
        // A procedure with outputs returns exactly one row.
        statement.Handle->execute(&status, transaction, input.Metadata(), input.Buffer(), meta, message.data());
        status.Check();
        // readBlobs runs without the BlobCount check here; with no blob slots it pushes nothing.
        readBlobs(filled.Store.Append(message.data()));
      }
    });
  });
  rows->Store.Seal();
  rows_ = std::move(rows);
}

// Without persistent fields the result's columns are the fields; otherwise each persistent field,
// in its own order, maps to a column found by name or to a lookup, and a missing column or key
// fails the open.
void TIBQuery::MapFields(const QList<TFieldDef>& columns, QList<TFieldDef>& defs) {
  map_.reset();
  if (persistent_.isEmpty()) {
    defs = columns;
    return;
  }
  auto map = std::make_unique<TFieldMap>();
  for (const TIBPersistentField& field : persistent_) {
    TFieldDef def;
    const TFieldType type = CoreFieldType(field.DataType);
    if (field.Lookup) {
      TFieldMap::TLookup lookup;
      for (const QString& key : FieldList(field.KeyFields)) {
        const int column = ColumnNamed(columns, key);
        if (column < 0)
          throw EIBError(
              QStringLiteral("Kľúčová položka %1 lookup položky %2 nie je vo výsledku.").arg(key, field.FieldName));
        lookup.KeyColumns.append(column);
      }
      // A lookup is keyed by its field index, which is the size of Columns before this push.
      map->Lookups.emplace(int(map->Columns.size()), lookup);
      map->Columns.push_back(-1);
      def.DataType = type;
    } else {
      const int column = ColumnNamed(columns, field.FieldName);
      if (column < 0) throw EIBError(QStringLiteral("Položka %1 nie je vo výsledku.").arg(field.FieldName));
      map->Columns.push_back(column);
      // A data field copies its column's definition, then takes the persistent type when given and
      // the persistent size when positive.
      def = columns[column];
      if (type != TFieldType::Unknown) def.DataType = type;
    }
    def.Name = field.FieldName;
    if (field.Size > 0) def.Size = field.Size;
    map->Types.push_back(type);
    defs.append(def);
  }
  map_ = std::move(map);
}

void TIBQuery::DoClose() {
  // Freeing the map runs its destructor, which disconnects the lookup watches.
  rows_.reset();
  map_.reset();
}

int TIBQuery::DoRecordCount() const { return rows_ ? rows_->Store.Count() : 0; }

// With a map, the field index goes through Columns to a result column or a lookup, and the value
// is coerced to the persistent type; without one the field index is the column index.
QVariant TIBQuery::DoValue(int row, int fieldIndex) const {
  if (map_) {
    const int column = map_->Columns[size_t(fieldIndex)];
    const QVariant value = column < 0 ? LookupValue(row, fieldIndex) : ColumnValue(row, column);
    return CoerceToFieldType(value, map_->Types[size_t(fieldIndex)]);
  }
  return ColumnValue(row, fieldIndex);
}

// A nonzero null flag gives a null value, a blob column gives the value read at fetch time, and
// any other column is decoded from the stored bytes on every call.
QVariant TIBQuery::ColumnValue(int row, int column) const {
  const TColumn& c = rows_->Columns[size_t(column)];
  const unsigned char* data = rows_->Store.Row(row);
  if (Read<qint16>(data + c.NullOffset) != 0) return QVariant();
  if (c.BlobSlot >= 0) return rows_->Blobs[size_t(row) * size_t(rows_->BlobCount) + size_t(c.BlobSlot)];
  return DecodeValue(c, data);
}

QVariant TIBQuery::LookupValue(int row, int fieldIndex) const {
  const TIBPersistentField& field = persistent_[fieldIndex];
  TFieldMap::TLookup& lookup = map_->Lookups.at(fieldIndex);
  TDataSet* source = field.LookupDataSet;
  // No source, a closed one, or a lookup already being read gives null; Reading breaks a cycle
  // such as a source that reads back into this query.
  if (!source || !source->Active() || lookup.Reading) return {};
  lookup.Reading = true;
  const auto read = qScopeGuard([&lookup] { lookup.Reading = false; });
  // The table is rebuilt when a watch has invalidated it or when the field now names another data
  // set.
  if (!lookup.Valid || lookup.Source != source) {
    for (const QMetaObject::Connection& watch : lookup.Watches)
      disconnect(watch);
    lookup.Watches.clear();
    lookup.Rows.clear();
    const QStringList keys = FieldList(field.LookupKeyFields);
    QList<int> keyFields;
    for (const QString& key : keys)
      keyFields.append(source->FieldByName(key).Index());
    lookup.ResultField = source->FieldByName(field.LookupResultField).Index();
    // Rows 0 and 4 sharing a key: row 4 is inserted first, then row 0 replaces it.
    for (int r = source->RecordCount() - 1; r >= 0; --r) { // the first row of a key wins
      QVariantList values;
      for (int k : keyFields)
        values.append(source->ValueAt(r, k));
      lookup.Rows.insert(LookupKey(values), r);
    }
    lookup.Source = source;
    lookup.Valid = true;
    TFieldMap::TLookup* watched = &lookup;
    // The watch holds a pointer to the map node, which std::map keeps in place; the map's
    // destructor disconnects it.
    auto forget = [watched] { watched->Valid = false; };
    lookup.Watches = {connect(source, &TDataSet::DataSetChanged, this, forget),
                      connect(source, &TDataSet::RecordChanged, this, forget)};
  }
  QVariantList values;
  for (int column : lookup.KeyColumns)
    values.append(ColumnValue(row, column));
  // A key that no source row has gives null.
  const auto found = lookup.Rows.constFind(LookupKey(values));
  return found == lookup.Rows.cend() ? QVariant() : source->ValueAt(*found, lookup.ResultField);
}
