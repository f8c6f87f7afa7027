#include "reports/engine/rpImageFiles.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>
#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

uchar ByteAt(const QByteArray& bytes, qsizetype at) { return uchar(bytes[at]); }
quint16 Le16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }
quint32 Le32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); }
quint16 Be16(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint16>(bytes.constData() + at); }
quint32 Be32(const QByteArray& bytes, qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); }

bool IsJpeg(const QByteArray& bytes) {
  return bytes.size() >= 3 && ByteAt(bytes, 0) == 0xFF && ByteAt(bytes, 1) == 0xD8 && ByteAt(bytes, 2) == 0xFF;
}

// The position just after the marker that follows `pos` (fill bytes and, as
// decoders do, stray bytes before it skipped), and the marker; -1 at the end.
qsizetype NextMarker(const QByteArray& bytes, qsizetype pos, uchar& marker) {
  const qsizetype size = bytes.size();
  while (pos < size && ByteAt(bytes, pos) != 0xFF)
    ++pos;
  while (pos < size && ByteAt(bytes, pos) == 0xFF)
    ++pos;
  if (pos >= size) return -1;
  marker = ByteAt(bytes, pos);
  return pos + 1;
}

// The end of a scan's coded data (the 0xFF of the marker after it), where a
// zero after 0xFF is a coded 0xFF and restart markers belong to the scan; -1
// when the bytes end first.
qsizetype ScanEnd(const QByteArray& bytes, qsizetype pos) {
  const qsizetype size = bytes.size();
  while (true) {
    while (pos < size && ByteAt(bytes, pos) != 0xFF)
      ++pos;
    qsizetype after = pos + 1;
    while (after < size && ByteAt(bytes, after) == 0xFF)
      ++after;
    if (after >= size) return -1;
    const uchar next = ByteAt(bytes, after);
    if (next != 0x00 && (next < 0xD0 || next > 0xD7)) return after - 1;
    pos = after + 1;
  }
}

bool JpegCut(const QByteArray& bytes) {
  qsizetype pos = 2;
  while (true) {
    uchar marker = 0;
    pos = NextMarker(bytes, pos, marker);
    if (pos < 0) return true;
    if (marker == 0xD9) return false; // end of image
    // Markers without a length: restarts, a second start, a stray zero.
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;
    if (pos + 2 > bytes.size()) return true;
    const qsizetype length = Be16(bytes, pos);
    if (length < 2) return false; // not a segment a decoder reads: not judged
    if (pos + length > bytes.size()) return true;
    pos += length;
    if (marker == 0xDA) {
      pos = ScanEnd(bytes, pos);
      if (pos < 0) return true;
    }
  }
}

bool BmpCut(const QByteArray& bytes) {
  const qsizetype size = bytes.size();
  if (size < 18) return true;
  const quint32 headerSize = Le32(bytes, 14);
  static const quint32 known[] = {12, 16, 40, 52, 56, 64, 108, 124};
  if (std::find(std::begin(known), std::end(known), headerSize) == std::end(known)) return false;
  if (size < 14 + qsizetype(headerSize)) return true;
  const qint64 pixelsAt = Le32(bytes, 10);
  if (pixelsAt > size) return true;
  const bool core = headerSize == 12;
  const qint64 width = core ? Le16(bytes, 18) : qint32(Le32(bytes, 18));
  const qint64 height = std::llabs(core ? Le16(bytes, 20) : qint32(Le32(bytes, 22)));
  const qint64 bitsPerPixel = Le16(bytes, core ? 24 : 28);
  const quint32 compression = core || headerSize < 20 ? 0 : Le32(bytes, 30);
  const qint64 room = size - pixelsAt;
  // Rows of plain pixels are padded to four bytes; packed pixels say their size.
  if (compression == 0 || compression == 3 || compression == 6) {
    if (width <= 0 || bitsPerPixel <= 0) return false;
    const qint64 stride = (width * bitsPerPixel + 31) / 32 * 4;
    return height > room / stride;
  }
  const qint64 packed = headerSize >= 40 ? Le32(bytes, 34) : 0;
  return packed > room;
}

bool IsPng(const QByteArray& bytes) { return bytes.startsWith("\x89PNG\r\n\x1a\n"); }

bool PngCut(const QByteArray& bytes) {
  qsizetype pos = 8;
  while (true) {
    if (pos + 8 > bytes.size()) return true;
    const qint64 length = Be32(bytes, pos);
    if (length > 0x7FFFFFFF) return false; // not a chunk a decoder reads: not judged
    const QByteArray type = bytes.mid(pos + 4, 4);
    // Length, type, data and the check sum.
    if (pos + 12 + length > bytes.size()) return true;
    if (type == "IEND") return false;
    pos += 12 + length;
  }
}

bool IsIcon(const QByteArray& bytes) {
  return bytes.size() >= 6 && Le16(bytes, 0) == 0 && (Le16(bytes, 2) == 1 || Le16(bytes, 2) == 2) && Le16(bytes, 4) > 0;
}

bool IconCut(const QByteArray& bytes) {
  const int count = Le16(bytes, 4);
  if (bytes.size() < 6 + 16 * qsizetype(count)) return true;
  for (int i = 0; i < count; ++i) {
    const qsizetype entry = 6 + 16 * qsizetype(i);
    if (qint64(Le32(bytes, entry + 12)) + Le32(bytes, entry + 8) > bytes.size()) return true;
  }
  return false;
}

} // namespace

bool rpImageFileCut(const QByteArray& bytes) {
  if (IsJpeg(bytes)) return JpegCut(bytes);
  if (bytes.startsWith("BM")) return BmpCut(bytes);
  if (IsPng(bytes)) return PngCut(bytes);
  if (IsIcon(bytes)) return IconCut(bytes);
  return false;
}

QByteArray rpReadPictureFile(const QString& fileName, QString& fault) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    fault = QStringLiteral("Súbor „%1“ sa nedá otvoriť.").arg(QDir::toNativeSeparators(fileName));
    return {};
  }
  QByteArray bytes = file.readAll();
  // A read that failed half-way hands on what it had: a picture cut short.
  if (file.error() != QFileDevice::NoError || bytes.size() != file.size()) {
    fault = QStringLiteral("Súbor „%1“ sa nedá prečítať celý.").arg(QDir::toNativeSeparators(fileName));
    return {};
  }
  fault.clear();
  return bytes;
}
