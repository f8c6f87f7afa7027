#pragma once
#include "core/SingleByteCodePage.h"

// Windows code page 1250, the code page of every stored byte string:
// database connection, template and other binary files, dBASE, SYLK, text exports.
namespace Cp1250 {

const TSingleByteCodePage& CodePage();

// Code page 1250 as Windows converts it: the five bytes the code page leaves
// unassigned (0x81, 0x83, 0x88, 0x90, 0x98) are read as the C1 control
// characters of the same value (U+0081 ...) and written back as those bytes,
// so a file's texts survive a read and a write byte for byte. For the report
// engine's files only: the database cuts a text at such a byte, so the
// connection and the data-entry controls (CodePage) refuse these characters.
const TSingleByteCodePage& RoundTrip();

// The Unicode character of a byte (0x00-0xFF). The five unassigned bytes
// 0x81, 0x83, 0x88, 0x90 and 0x98 give U+FFFD.
char16_t ToUnicode(unsigned char byte);

// The byte of a Unicode character, or -1 when code page 1250 lacks it.
int FromUnicode(char16_t ch);

QString Decode(QByteArrayView bytes);

// Encodes the text; throws ECodePageError naming the first character that
// code page 1250 cannot hold.
QByteArray Encode(QStringView text);

// Encodes the text, putting `replacement` for every character 1250 lacks.
QByteArray EncodeLossy(QStringView text, char replacement = '?');

// Index of the first character that code page 1250 cannot hold, or -1.
qsizetype FirstUnencodable(QStringView text);

// The refusal of a text naming its first character that `page` (code page
// 1250 or its round trip) cannot hold, "<what> obsahuje znak „✓“ (U+2713),
// ktorý <keeper> nemôže uložiť. Nahraďte ho, prosím, iným znakom.", or empty
// when it holds the whole text: the one message of every entry that stores
// into the code page.
QString UnstorableRefusal(QStringView text, const QString& what, const QString& keeper,
                          const TSingleByteCodePage& page = CodePage());

} // namespace Cp1250
