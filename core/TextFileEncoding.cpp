#include "core/TextFileEncoding.h"
#include "core/CodePage1250.h"

namespace {

const QByteArray kUtf8Mark("\xEF\xBB\xBF");

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence at `at`, or 0 when it is not one to the
// letter (RFC 3629: the second byte's range depends on the first).
qsizetype SequenceAt(QByteArrayView bytes, qsizetype at) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  unsigned char low = 0x80, high = 0xBF;
  qsizetype length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;  // overlong below U+0800
    if (lead == 0xED) high = 0x9F; // the surrogates U+D800..U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;  // overlong below U+10000
    if (lead == 0xF4) high = 0x8F; // above U+10FFFF
  } else {
    return 0; // a continuation byte, an overlong lead C0/C1, or F5..FF
  }
  if (at + length > bytes.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (qsizetype i = 2; i < length; ++i)
    if (!IsContinuation(byte(at + i))) return 0;
  return length;
}

bool HasHighByte(QByteArrayView bytes) {
  for (const char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

} // namespace

bool IsStrictUtf8(QByteArrayView bytes) {
  for (qsizetype at = 0; at < bytes.size();) {
    const qsizetype length = SequenceAt(bytes, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

TTextFileContent DecodeTextFile(QByteArrayView bytes) {
  if (bytes.startsWith(kUtf8Mark))
    return {QString::fromUtf8(bytes.sliced(kUtf8Mark.size())), TTextFileEncoding::Utf8WithMark};
  if (HasHighByte(bytes) && IsStrictUtf8(bytes)) return {QString::fromUtf8(bytes), TTextFileEncoding::Utf8};
  return {Cp1250::Decode(bytes), TTextFileEncoding::Cp1250};
}

QByteArray EncodeTextFile(QStringView text, TTextFileEncoding encoding) {
  switch (encoding) {
  case TTextFileEncoding::Utf8WithMark:
    return kUtf8Mark + text.toUtf8();
  case TTextFileEncoding::Utf8:
    return text.toUtf8();
  case TTextFileEncoding::Cp1250:
    break;
  }
  return Cp1250::Encode(text);
}
