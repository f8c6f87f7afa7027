/*
 * Wraps the Firebird client library for the db classes: it fetches the master and utility
 * interfaces once, turns a failed call's status into EIBInterBaseError, decodes server text, and
 * reads information answers and builds parameter blocks. ErrorFromStatus walks an isc status
 * vector once. It collects the error codes, system error numbers (given as numbers or as C-locale
 * texts) and the first object name at or after a code that names one, and it builds the message
 * through fb_interpret. TBlock checks its own status after every builder call, so a failed insert
 * throws at once. TKeepSignalHandlers saves the SIGINT and SIGTERM dispositions when it is made
 * and puts them back when it goes.
 */
#include "db/FbClient.h"
#include "core/CodePage1250.h"
#include "db/DatabaseErrorCause.h"
#include <QtCore/QStringDecoder>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <ibase.h>
#include <locale.h>

namespace FbClient {

// A null new action only reads the current handlers, so nothing changes until the destructor
// restores them.
TKeepSignalHandlers::TKeepSignalHandlers() {
  sigaction(SIGINT, nullptr, &interrupt_);
  sigaction(SIGTERM, nullptr, &terminate_);
}

TKeepSignalHandlers::~TKeepSignalHandlers() {
  sigaction(SIGINT, &interrupt_, nullptr);
  sigaction(SIGTERM, &terminate_, nullptr);
}

Firebird::IMaster* Master() {
  static Firebird::IMaster* master = Firebird::fb_get_master_interface();
  return master;
}

Firebird::IUtil* Util() {
  static Firebird::IUtil* util = Master()->getUtilInterface();
  return util;
}

bool TStatus::Failed() const { return (status->getState() & Firebird::IStatus::STATE_ERRORS) != 0; }

void TStatus::Check() {
  if (!Failed()) return;
  EIBInterBaseError error = ErrorFromStatus(status->getErrors());
  // The error is built before init(), which clears the vector it reads, so the status can serve
  // the next call.
  init();
  throw error;
}

void TStatus::CheckAttach() {
  try {
    Check();
  } catch (EIBInterBaseError& error) {
    // Rethrows the same object, so the caller's catch sees the flag.
    error.SetDuringAttach(true);
    throw;
  }
}

QString ServerText(QByteArrayView bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  // Any invalid UTF-8 sends the whole text to code page 1250: a lone 0x9A byte, for example, is
  // not valid UTF-8.
  return utf8.hasError() ? Cp1250::Decode(bytes) : text;
}

namespace {

QString FormatMessage(const intptr_t* vector) {
  QString text;
  const ISC_STATUS* p = vector;
  char buffer[1024];
  // fb_interpret moves p past each code's arguments and returns the length of the line it wrote,
  // or 0 at the vector's end.
  while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
    if (!text.isEmpty()) text += QLatin1Char('\n');
    // Each line is one code's message with its texts: read as one.
    text += ServerText(QByteArrayView(buffer, qstrnlen(buffer, sizeof buffer)));
  }
  return text;
}

// A remote server sends the system's error of a failed file operation as its
// text: the error numbers the program tells apart, by their text in the C
// locale, which a server runs with.
int SystemErrorOfText(const char* text) {
  // The locale is built once. If newlocale fails, no text is matched and 0 is returned.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  if (!cLocale) return 0;
  for (const int number : {ENOSPC, EDQUOT, EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EFBIG, EIO, ENOTCONN, ECONNABORTED,
                           ESHUTDOWN, ENODEV, ENXIO, ENOMEDIUM, ESTALE})
    if (std::strcmp(text, strerror_l(number, cLocale)) == 0) return number;
  return 0;
}

} // namespace

EIBInterBaseError ErrorFromStatus(const intptr_t* vector) {
  QList<int> codes, systemErrors;
  QString objectName;
  bool nameWanted = false;
  // Each entry is a kind followed by its arguments: one word for most kinds, two (length, then
  // pointer) for isc_arg_cstring.
  for (const intptr_t* p = vector; *p != isc_arg_end;) {
    const intptr_t kind = *p++;
    switch (kind) {
    case isc_arg_gds:
      codes.append(int(*p));
      // The object's name is the first text argument at or after a code that
      // names one, wherever in the vector that code stands.
      nameWanted = nameWanted || CodeNamesObject(int(*p));
      ++p;
      break;
    case isc_arg_unix:
      systemErrors.append(int(*p));
      ++p;
      break;
    case isc_arg_interpreted:
      if (const int number = SystemErrorOfText(reinterpret_cast<const char*>(*p))) systemErrors.append(number);
      ++p;
      break;
    case isc_arg_string:
    case isc_arg_sql_state:
      if (kind == isc_arg_string && nameWanted && objectName.isEmpty())
        objectName = ServerText(QByteArrayView(reinterpret_cast<const char*>(*p)));
      ++p;
      break;
    case isc_arg_cstring:
      if (nameWanted && objectName.isEmpty())
        objectName = ServerText(QByteArrayView(reinterpret_cast<const char*>(p[1]), qsizetype(p[0])));
      p += 2;
      break;
    // Stops at the first warning, so its arguments are not taken for the error's.
    case isc_arg_warning: // warnings follow the errors; they name nothing we need
      return EIBInterBaseError(FormatMessage(vector), codes.value(0), int(isc_sqlcode(vector)), objectName, codes,
                               systemErrors);
    default:
      ++p;
      break;
    }
  }
  return EIBInterBaseError(FormatMessage(vector), codes.value(0), int(isc_sqlcode(vector)), objectName, codes,
                           systemErrors);
}

QList<TInfoItem> ParseInfo(QByteArrayView answer) {
  QList<TInfoItem> items;
  qsizetype pos = 0;
  while (pos < answer.size()) {
    const auto code = static_cast<unsigned char>(answer[pos]);
    // Each item is one code byte, a 2-byte little-endian length, then the value. For example, 04
    // 02 00 00 10 gives code 4 with value 00 10, which InfoInteger reads as 4096.
    if (code == isc_info_end) return items;
    if (code == isc_info_truncated)
      throw EIBError(QStringLiteral("Odpoveď servera sa nezmestila do vyrovnávacej pamäte."));
    // A header or value that runs past the buffer ends the loop and is reported as incomplete, as
    // is a buffer with no isc_info_end.
    if (pos + 3 > answer.size()) break;
    const int length = InfoLength(answer, pos + 1);
    if (pos + 3 + length > answer.size()) break;
    items.append({code, answer.sliced(pos + 3, length).toByteArray()});
    pos += 3 + length;
  }
  throw EIBError(QStringLiteral("Odpoveď servera je neúplná."));
}

int InfoLength(QByteArrayView answer, qsizetype pos) {
  return static_cast<unsigned char>(answer[pos]) | (static_cast<unsigned char>(answer[pos + 1]) << 8);
}

qint64 InfoInteger(QByteArrayView bytes) {
  quint64 value = 0;
  for (qsizetype i = bytes.size() - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  switch (bytes.size()) {
  case 1:
    return qint8(value);
  case 2:
    return qint16(value);
  case 4:
    return qint32(value);
  default:
    return qint64(value);
  }
}

// A failed builder creation throws from the constructor, so there is no TBlock whose destructor
// would dispose it.
TBlock::TBlock(unsigned kind) : builder_(Util()->getXpbBuilder(&status_, kind, nullptr, 0)) { status_.Check(); }

TBlock::~TBlock() { builder_->dispose(); }

void TBlock::Tag(unsigned char tag) {
  builder_->insertTag(&status_, tag);
  status_.Check();
}

void TBlock::Int(unsigned char tag, int value) {
  builder_->insertInt(&status_, tag, value);
  status_.Check();
}

void TBlock::String(unsigned char tag, const QByteArray& value) {
  builder_->insertBytes(&status_, tag, value.constData(), unsigned(value.size()));
  status_.Check();
}

unsigned TBlock::Length() {
  const unsigned length = builder_->getBufferLength(&status_);
  status_.Check();
  return length;
}

// The buffer belongs to the builder and lasts only as long as the TBlock, so copy it, with
// Length(), before the block goes.
const unsigned char* TBlock::Buffer() {
  const unsigned char* buffer = builder_->getBuffer(&status_);
  status_.Check();
  return buffer;
}

} // namespace FbClient
