/*
 * Builds two constant code page 1250 tables at compile time: the strict one straight from the
 * upper-half table, and the round-trip one, where each unassigned entry stands for the C1 control
 * of its own byte value. The free functions all forward to the strict page; only RoundTrip hands
 * out the other. UnstorableRefusal checks a text against whichever page it is given and words the
 * refusal for the user.
 */
#include "core/CodePage1250.h"
#include <array>

namespace Cp1250 {
namespace {

constexpr std::array<char16_t, 128> kUpperHalf = {
    0x20AC, 0xFFFD, 0x201A, 0xFFFD, 0x201E, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x0160, 0x2039, 0x015A,
    0x0164, 0x017D, 0x0179, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6,
    0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, 0x00B0, 0x00B1, 0x02DB, 0x0142,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, 0x0154,
    0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD,
    0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA,
    0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4,
    0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

constexpr TSingleByteCodePage kCodePage(1250, kUpperHalf);

// Works on its own copy of the table, so kCodePage keeps its U+FFFD entries. Index i stands for
// byte 0x80 + i, so an unassigned entry at index i becomes U+0080 + i, the same value as its byte.
constexpr TSingleByteCodePage::UpperHalf WithC1Controls(TSingleByteCodePage::UpperHalf upper) {
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (upper[i] == 0xFFFD) upper[i] = char16_t(0x80 + i);
  return upper;
}

// Being constexpr, both tables are fixed before the program runs and are shared by every caller
// without locking.
constexpr TSingleByteCodePage kRoundTrip(1250, WithC1Controls(kUpperHalf));

} // namespace

const TSingleByteCodePage& CodePage() { return kCodePage; }
const TSingleByteCodePage& RoundTrip() { return kRoundTrip; }

char16_t ToUnicode(unsigned char byte) { return CodePage().ToUnicode(byte); }
int FromUnicode(char16_t ch) { return CodePage().FromUnicode(ch); }
QString Decode(QByteArrayView bytes) { return CodePage().Decode(bytes); }
QByteArray Encode(QStringView text) { return CodePage().Encode(text); }
QByteArray EncodeLossy(QStringView text, char replacement) { return CodePage().EncodeLossy(text, replacement); }
qsizetype FirstUnencodable(QStringView text) { return CodePage().FirstUnencodable(text); }

QString UnstorableRefusal(QStringView text, const QString& what, const QString& keeper,
                          const TSingleByteCodePage& page) {
  // A negative index means the page holds every character of the text.
  const qsizetype bad = page.FirstUnencodable(text);
  // An empty string tells the caller there is nothing to refuse.
  if (bad < 0) return {};
  // %1 is what holds the text, %2 the character at the bad index as CharacterName words it, and %3
  // what cannot store it.
  return QStringLiteral("%1 obsahuje znak %2, ktorý %3 nemôže uložiť. Nahraďte ho, prosím, iným znakom.")
      .arg(what, TSingleByteCodePage::CharacterName(text, bad), keeper);
}

} // namespace Cp1250
