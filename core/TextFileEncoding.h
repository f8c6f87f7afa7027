#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>

// The encoding of a text file a user may edit by hand (the settings file, a
// string library, a plain text opened in the designer): the program writes
// code page 1250, or UTF-8 after a byte-order mark when a text needs a
// character 1250 lacks; a Linux text editor saves UTF-8 without a mark.
enum class TTextFileEncoding { Cp1250, Utf8, Utf8WithMark };

struct TTextFileContent {
  QString Text; // without the byte-order mark
  TTextFileEncoding Encoding = TTextFileEncoding::Cp1250;
};

// Whether the bytes are UTF-8 to the letter: no overlong form, no surrogate,
// nothing above U+10FFFF, no stray or missing continuation byte. Text in
// code page 1250 passes only in the rare case that every byte above 127
// stands in such a pair or triple by chance.
bool IsStrictUtf8(QByteArrayView bytes);

// The one reading of such a file: UTF-8 after a byte-order mark (a fault
// after it reads as U+FFFD), UTF-8 when the bytes hold a byte above 127 and
// are UTF-8 to the letter, else code page 1250 (plain ASCII included, as
// the program writes it).
TTextFileContent DecodeTextFile(QByteArrayView bytes);

// The bytes of `text` in `encoding`, the mark first for Utf8WithMark; for
// code page 1250 a character it lacks raises ECodePageError.
QByteArray EncodeTextFile(QStringView text, TTextFileEncoding encoding);
