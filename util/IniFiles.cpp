/*
 * Handles INI settings by loading the whole file into a list of lines, finding sections and keys
 * by scanning that list, and, for a write, editing the list and saving all of it back. Load
 * decodes the file, turns every line end into one form and drops the empty piece after the last
 * line end; the TContent helpers find a section's header, the end of its block and a key inside
 * it; Save joins the lines with CR LF, chooses the encoding and writes the file durably, throwing
 * on failure. Only the file name persists between calls, so every read and write goes to the disk,
 * and lines a write does not touch stay as they were.
 */
#include "util/IniFiles.h"
#include "core/CodePage1250.h"
#include "core/TextFileEncoding.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QFile>

namespace {

// Compared as raw bytes; CheckReadable uses it to decide whether the rest of the file must be
// strict UTF-8.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// A "[name]" line: the name, else a null string.
QString SectionOf(const QString& line) {
  const QString trimmed = line.trimmed();
  if (!trimmed.startsWith(QLatin1Char('['))) return {};
  const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
  return (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
}

bool IsSectionLine(const QString& line) { return line.trimmed().startsWith(QLatin1Char('[')); }

// A "key=value" line's key, else a null string.
QString KeyOf(const QString& line) {
  // Only the first '=' splits, so a value may itself contain '='; a line starting with '[' is
  // never a key line even when it holds '='.
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  if (equals < 0 || IsSectionLine(line)) return {};
  return line.left(equals).trimmed();
}

QString ValueOf(const QString& line) {
  // Quotes are removed only when the value starts and ends with the same quote character: 'abc'
  // gives abc, while a value opened with ' and closed with " keeps both; inner quotes are never
  // touched.
  QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
  if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
      value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  return value;
}

bool SameName(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

bool ParseInteger(const QString& text, int& value) {
  QString digits = text.trimmed();
  int base = 10;
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    digits = digits.mid(2);
    base = 16;
  } else if (digits.startsWith(QLatin1Char('$'))) {
    digits = digits.mid(1);
    base = 16;
  }
  bool ok = false;
  // Hexadecimal text is parsed unsigned and then converted to int, so "0xFFFFFFFF" yields -1
  // instead of failing; decimal text must fit in an int.
  value = base == 16 ? int(digits.toUInt(&ok, 16)) : digits.toInt(&ok, 10);
  // A leading '+' after any prefix makes the text unreadable, so "+5" gives the caller's default.
  return ok && !digits.startsWith(QLatin1Char('+'));
}

} // namespace

struct TIniFile::TContent {
  QStringList Lines;
  // Kept on a write: a file an editor saved in UTF-8 stays UTF-8.
  TTextFileEncoding Encoding = TTextFileEncoding::Cp1250;

  // The index of the section's header line, or -1.
  qsizetype SectionLine(const QString& section) const {
    // The first header with that name, compared without regard to case, wins; a later section with
    // the same name is never reached by any lookup.
    for (qsizetype i = 0; i < Lines.size(); ++i)
      if (IsSectionLine(Lines[i]) && SameName(SectionOf(Lines[i]), section)) return i;
    return -1;
  }
  // One past the section's last line.
  qsizetype SectionEnd(qsizetype header) const {
    // A section runs to the next header or to the end of the file, so lines above the first header
    // belong to no section.
    qsizetype i = header + 1;
    while (i < Lines.size() && !IsSectionLine(Lines[i]))
      ++i;
    return i;
  }
  qsizetype KeyLine(const QString& section, const QString& key) const {
    const qsizetype header = SectionLine(section);
    if (header < 0) return -1;
    for (qsizetype i = header + 1, end = SectionEnd(header); i < end; ++i)
      if (SameName(KeyOf(Lines[i]), key) && !KeyOf(Lines[i]).isEmpty()) return i;
    return -1;
  }
};

TIniFile::TContent TIniFile::Load() const {
  TContent content;
  QFile file(fileName_);
  // A missing or unopenable file loads as no lines in code page 1250, so every read returns its
  // default and the first write creates the file in that encoding.
  if (!file.open(QIODevice::ReadOnly)) return content;
  const TTextFileContent decoded = DecodeTextFile(file.readAll());
  content.Encoding = decoded.Encoding;
  const QString& text = decoded.Text;
  // A line ends with CR LF, LF or a lone CR (an editor's old line ends):
  // no line read keeps a CR that a write could not give back.
  content.Lines = QString(text)
                      .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                      .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                      .split(QLatin1Char('\n'));
  // The split leaves one empty string after a final line end; dropping it keeps each save from
  // adding another blank line at the end.
  if (!content.Lines.isEmpty() && content.Lines.last().isEmpty()) content.Lines.removeLast();
  return content;
}

void TIniFile::Save(const TContent& content) const {
  QString text;
  // Every line, the last one included, ends with CR LF, so a file read and saved unchanged keeps
  // its final line end.
  for (const QString& line : content.Lines)
    text += line + QLatin1String("\r\n");
  // A value that code page 1250 lacks turns the program's own file into UTF-8 with its mark.
  const TTextFileEncoding encoding =
      content.Encoding == TTextFileEncoding::Cp1250 && Cp1250::FirstUnencodable(text) >= 0
          ? TTextFileEncoding::Utf8WithMark
          : content.Encoding;
  // Errors that IsUnconfirmedWrite picks out get FileWriteFailure's message; any other nonzero
  // error gets a message saying the file was left as it was.
  const int error = WriteFileDurably(fileName_, EncodeTextFile(text, encoding));
  if (IsUnconfirmedWrite(error)) throw EIniFileError(FileWriteFailure(fileName_, error), error);
  if (error != 0)
    throw EIniFileError(QStringLiteral("Nie je možné zapísať do súboru %1; súbor ostal taký, aký bol.").arg(fileName_),
                        error);
}

void TIniFile::CheckReadable() const {
  QFile file(fileName_);
  // A missing file passes, since the first write creates it.
  if (!file.exists()) return;
  const auto refuse = [this](const QString& why) {
    throw EIniFileError(QStringLiteral("Súbor nastavení %1 nie je možné prečítať: %2. Program ho nezmenil; opravte "
                                       "ho alebo ho vymažte.")
                            .arg(fileName_, why));
  };
  if (!file.open(QIODevice::ReadOnly)) refuse(QStringLiteral("súbor sa nedá otvoriť"));
  const QByteArray bytes = file.readAll();
  // Any control byte other than tab, CR or LF marks the file as binary; bytes from 0x80 up pass,
  // as both code page 1250 and UTF-8 use them.
  for (const char byte : bytes)
    if (static_cast<unsigned char>(byte) < 0x20 && byte != '\t' && byte != '\r' && byte != '\n')
      refuse(QStringLiteral("obsahuje binárne údaje"));
  // Strict UTF-8 is demanded only after a leading UTF-8 mark; without the mark no byte sequence is
  // refused here.
  if (bytes.startsWith(kUtf8Bom) && !IsStrictUtf8(QByteArrayView(bytes).sliced(kUtf8Bom.size())))
    refuse(QStringLiteral("nie je platný text v kódovaní UTF-8"));
  // Every non-empty line must be a comment starting with ';' or '#', a section header, or contain
  // '='; the first line that is none of these is quoted in the error, cut to 40 characters.
  for (const QString& line : Load().Lines) {
    const QString trimmed = line.trimmed();
    if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#')) &&
        !IsSectionLine(trimmed) && !trimmed.contains(QLatin1Char('=')))
      refuse(QStringLiteral("riadok „%1“ nie je sekcia ani nastavenie").arg(trimmed.left(40)));
  }
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
  const TContent content = Load();
  const qsizetype line = content.KeyLine(section, key);
  // A key that is present with an empty value returns an empty string, not the default.
  return line < 0 ? defaultValue : ValueOf(content.Lines[line]);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
  int value = 0;
  // A missing key gives an empty string, which fails to parse, so missing and unreadable values
  // both fall back to defaultValue.
  return ParseInteger(ReadString(section, key), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
  // The default goes in as 1 or 0, so a missing or unreadable value falls back to it; any other
  // nonzero number, such as -1 or 0x10, reads as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // A CR or LF in the section, key or value would become extra lines on the next read, so the call
  // throws before the file is loaded.
  for (const QString& text : {section, key, value})
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
      throw EIniFileError(QStringLiteral("Hodnota v súbore %1 nesmie obsahovať koniec riadku").arg(fileName_));
  TContent content = Load();
  const QString entry = key + QLatin1Char('=') + value;
  const qsizetype header = content.SectionLine(section);
  // An existing key is overwritten in place and keeps its position, but its name is rewritten as
  // spelled in this call.
  const qsizetype existing = content.KeyLine(section, key);
  if (existing >= 0) {
    content.Lines[existing] = entry;
  } else if (header < 0) {
    // A new section goes to the end, a blank line apart from the one before.
    if (!content.Lines.isEmpty() && !content.Lines.last().trimmed().isEmpty()) content.Lines << QString();
    content.Lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
  } else {
    // After the section's last non-blank line, so blank separator lines stay below it.
    qsizetype at = content.SectionEnd(header);
    // Example: header at 3, keys at 4 and 5, a blank line at 6, next header at 7: SectionEnd gives
    // 7, the loop steps back to 6, and the entry lands at 6, pushing the blank line to 7; a
    // section holding only blank lines gets the entry right after its header.
    while (at > header + 1 && content.Lines[at - 1].trimmed().isEmpty())
      --at;
    content.Lines.insert(at, entry);
  }
  // The file is written even when the value was already the same.
  Save(content);
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const { return Load().SectionLine(section) >= 0; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return Load().KeyLine(section, key) >= 0;
}

QStringList TIniFile::ReadSection(const QString& section) const {
  const TContent content = Load();
  const qsizetype header = content.SectionLine(section);
  QStringList keys;
  if (header < 0) return keys;
  for (qsizetype i = header + 1, end = content.SectionEnd(header); i < end; ++i)
    if (!KeyOf(content.Lines[i]).isEmpty()) keys.append(KeyOf(content.Lines[i]));
  return keys;
}

QStringList TIniFile::ReadSections() const {
  QStringList sections;
  for (const QString& line : Load().Lines)
    if (IsSectionLine(line)) sections.append(SectionOf(line));
  return sections;
}

void TIniFile::EraseSection(const QString& section) {
  TContent content = Load();
  const qsizetype header = content.SectionLine(section);
  if (header < 0) return;
  // Removes the header and every line up to the next header, blank lines and comments included;
  // only the first section of that name is erased.
  content.Lines.remove(header, content.SectionEnd(header) - header);
  Save(content);
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  TContent content = Load();
  const qsizetype line = content.KeyLine(section, key);
  if (line < 0) return;
  // Only the first matching key line in the first matching section is removed.
  content.Lines.removeAt(line);
  Save(content);
}

// Each helper builds a new TIniFile, so every call reads the file, and every write call saves it.
bool IniFileReadBool(const QString& fileName, const QString& section, const QString& key) {
  return TIniFile(fileName).ReadBool(section, key);
}

QString IniFileReadString(const QString& fileName, const QString& section, const QString& key) {
  return TIniFile(fileName).ReadString(section, key);
}

void IniFileWriteBool(const QString& fileName, const QString& section, const QString& key, bool value) {
  TIniFile(fileName).WriteBool(section, key, value);
}

void IniFileWriteString(const QString& fileName, const QString& section, const QString& key, const QString& value) {
  TIniFile(fileName).WriteString(section, key, value);
}
