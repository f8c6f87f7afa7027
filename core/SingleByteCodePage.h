#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <array>
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// A single-byte code page: the bytes 0-127 stand for themselves and the upper
// half maps through a table (U+FFFD marks an unassigned byte). Every code page
// the program reads or writes (1250, 852 and the dBASE language drivers') is
// one of these.
class TSingleByteCodePage {
public:
  using UpperHalf = std::array<char16_t, 128>;

  // Constant: the program's own code pages are made as it is built, so that
  // no process pays for filling their tables (64 KiB of fresh memory each).
  constexpr TSingleByteCodePage(int number, const UpperHalf& upper) : number_(number) {
    for (int byte = 0; byte < 0x80; ++byte)
      toUnicode_[std::size_t(byte)] = char16_t(byte);
    for (int i = 0; i < 0x80; ++i)
      toUnicode_[std::size_t(0x80 + i)] = upper[std::size_t(i)];
    // The first byte of a character wins, as a search upward from 0x80 would find.
    for (int i = 127; i >= 0; --i)
      if (upper[std::size_t(i)] != 0xFFFD && upper[std::size_t(i)] >= 0x80)
        reverse_[upper[std::size_t(i)]] = static_cast<unsigned char>(0x80 + i);
  }

  int Number() const { return number_; }
  char16_t ToUnicode(unsigned char byte) const { return toUnicode_[byte]; }
  // The byte of a character, or -1 when the code page lacks it.
  int FromUnicode(char16_t ch) const {
    if (ch < 0x80) return ch;
    const unsigned char b = reverse_[ch];
    return b == 0 ? -1 : int(b);
  }

  QString Decode(QByteArrayView bytes) const;
  // Decodes into `text`, whose storage is kept for the next call: for
  // comparisons and readers in a loop. Inline, as such a loop calls it for
  // every text; texts read in a loop are mostly of one length, so there is
  // mostly no call to make it so.
  Q_ALWAYS_INLINE void DecodeInto(QByteArrayView bytes, QString& text) const {
    if (text.size() != bytes.size()) text.resize(bytes.size());
    DecodeTo(bytes, text.data());
  }
  // Throws ECodePageError naming the first character the code page lacks.
  QByteArray Encode(QStringView text) const;
  // Puts `replacement` for every character the code page lacks; `lossless`
  // tells whether none was replaced.
  QByteArray EncodeLossy(QStringView text, char replacement, bool* lossless = nullptr) const;
  // EncodeLossy into `out`, which holds text.size() bytes: for writers that
  // place text straight into a record.
  void EncodeInto(QStringView text, char* out, char replacement, bool* lossless = nullptr) const;
  // Like EncodeLossy, but a character the code page lacks becomes its
  // nearest plain one first (a dash "-", a typographic quote "'" or '"', a
  // letter without its accent); `replacement` only where none is near. One
  // byte a character, so column layouts keep their widths.
  QByteArray EncodeNearest(QStringView text, char replacement) const;
  // Index of the first character the code page lacks, or -1.
  qsizetype FirstUnencodable(QStringView text) const;
  // The character at `index` as the user sees it, a character outside the
  // basic plane whole: „😀“ (U+1F600).
  static QString CharacterName(QStringView text, qsizetype index);

private:
  // bytes.size() characters into `out`. Eight bytes of the lower half at a
  // time are widened, not looked up: most of a stored text is plain letters
  // and digits. Elsewhere a byte at a time, up to the first of the upper half.
  Q_ALWAYS_INLINE void DecodeTo(QByteArrayView bytes, QChar* out) const {
    const char* in = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
#ifdef __SSE2__
    while (size - i >= 8) {
      const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
      const unsigned upper = unsigned(_mm_movemask_epi8(eight)); // a bit for each byte of the upper half
      if (upper == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(eight, _mm_setzero_si128()));
        i += 8;
        continue;
      }
      for (const qsizetype through = i + std::countr_zero(upper); i <= through; ++i)
        out[i] = QChar(ToUnicode(static_cast<unsigned char>(in[i])));
    }
#endif
    for (; i < size; ++i)
      out[i] = QChar(ToUnicode(static_cast<unsigned char>(in[i])));
  }

  int number_;
  // Every byte's character: one load a byte, without a test.
  std::array<char16_t, 256> toUnicode_{};
  // Character -> byte for the upper half, 0 for "none": one load per character.
  std::array<unsigned char, 0x10000> reverse_{};
};
