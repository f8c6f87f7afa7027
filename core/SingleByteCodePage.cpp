/*
 * Converts between Qt text and a single-byte code page, one byte per UTF-16 unit, over the
 * per-character mapping FromUnicode and the decoder DecodeTo. Encode refuses text with any
 * unmappable unit and raises an error naming the first one and its position. EncodeLossy and
 * EncodeInto write a replacement byte instead and can report whether nothing was replaced.
 * EncodeNearest first tries a plain punctuation mark or the letter without its accent. Each
 * encoded result has exactly as many bytes as the text has UTF-16 units.
 */
#include "core/SingleByteCodePage.h"
#include "core/Exception.h"
#include <QtCore/QList>
#include <algorithm>

// A new text is filled as made, without the resize that DecodeInto needs.
QString TSingleByteCodePage::Decode(QByteArrayView bytes) const {
  QString text(bytes.size(), Qt::Uninitialized);
  DecodeTo(bytes, text.data());
  return text;
}

qsizetype TSingleByteCodePage::FirstUnencodable(QStringView text) const {
  // Gives the index of the first unit for which FromUnicode returns a negative value, or -1 when
  // every unit maps.
  for (qsizetype i = 0; i < text.size(); ++i)
    if (FromUnicode(text[i].unicode()) < 0) return i;
  return -1;
}

QString TSingleByteCodePage::CharacterName(QStringView text, qsizetype index) {
  // A surrogate pair is named as one character, so U+1F600 stored as D83D DE00 shows as 1F600,
  // while other units show their own code padded to four hex digits (é gives 00E9).
  const bool pair = index + 1 < text.size() && text[index].isHighSurrogate() && text[index + 1].isLowSurrogate();
  const char32_t code = pair ? QChar::surrogateToUcs4(text[index], text[index + 1]) : text[index].unicode();
  return QStringLiteral("„%1“ (U+%2)")
      .arg(text.mid(index, pair ? 2 : 1))
      .arg(QString::number(quint32(code), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QByteArray TSingleByteCodePage::Encode(QStringView text) const {
  const qsizetype bad = FirstUnencodable(text);
  // In "a😀€" with € unmappable at index 3, the two code points before it make the position 3.
  if (bad >= 0) // the position in characters, as the user counts them
    throw ECodePageError(QStringLiteral("Znak %1 na pozícii %2 nemožno uložiť v kódovej stránke %3.")
                             .arg(CharacterName(text, bad))
                             .arg(text.left(bad).toUcs4().size() + 1)
                             .arg(number_));
  // Reached only when every unit maps, so the '?' is never written.
  return EncodeLossy(text, '?');
}

QByteArray TSingleByteCodePage::EncodeLossy(QStringView text, char replacement, bool* lossless) const {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  EncodeInto(text, bytes.data(), replacement, lossless);
  return bytes;
}

void TSingleByteCodePage::EncodeInto(QStringView text, char* out, char replacement, bool* lossless) const {
  // `lossless` may be null; `out` needs room for text.size() bytes.
  bool all = true;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int b = FromUnicode(text[i].unicode());
    if (b < 0) all = false;
    out[i] = b < 0 ? replacement : static_cast<char>(b);
  }
  if (lossless) *lossless = all;
}

namespace {

// The plain character nearest to a punctuation mark, or 0.
char16_t PlainPunctuation(char16_t ch) {
  switch (ch) {
  case 0x2010: // hyphens, dashes and the minus sign
  case 0x2011:
  case 0x2012:
  case 0x2013:
  case 0x2014:
  case 0x2015:
  case 0x2212:
    return u'-';
  case 0x2018: // single quotes and the prime
  case 0x2019:
  case 0x201A:
  case 0x201B:
  case 0x2032:
    return u'\'';
  case 0x201C: // double quotes, guillemets and the double prime
  case 0x201D:
  case 0x201E:
  case 0x201F:
  case 0x00AB:
  case 0x00BB:
  case 0x2033:
    return u'"';
  case 0x2039:
    return u'<';
  case 0x203A:
    return u'>';
  case 0x00A0: // spaces of other widths
  case 0x2002:
  case 0x2003:
  case 0x2009:
  case 0x200A:
  case 0x202F:
    return u' ';
  case 0x2022:
    return u'*';
  case 0x2026:
    return u'.';
  default:
    return 0;
  }
}

} // namespace

QByteArray TSingleByteCodePage::EncodeNearest(QStringView text, char replacement) const {
  QByteArray bytes(text.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i].unicode();
    int b = FromUnicode(ch);
    if (b < 0) {
      const char16_t plain = PlainPunctuation(ch);
      if (plain != 0) {
        // The plain mark may itself be unmapped; b then stays negative and the replacement is
        // written.
        b = FromUnicode(plain);
      } else {
        // A letter the code page lacks, without its accent.
        const QString bare = QString(QChar(ch)).normalized(QString::NormalizationForm_D);
        // Form D splits č (U+010D) into c and U+030C, so the size is above 1 and the base letter
        // is tried; an unaccented character stays one unit and gets the replacement.
        if (bare.size() > 1) b = FromUnicode(bare[0].unicode());
      }
    }
    bytes[i] = b < 0 ? replacement : static_cast<char>(b);
  }
  return bytes;
}
