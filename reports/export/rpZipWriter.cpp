/*
 * Writes a zip archive to a seekable QIODevice, one entry after another and without zip64, so
 * every offset, size and count must fit 32- or 16-bit fields. Begin writes an entry's local header
 * with placeholder CRC and sizes and records the entry; Write streams the data, stored or
 * raw-deflated through TDeflater, updating CRC and sizes; End seeks back to patch them in. Finish
 * writes the central directory from the recorded entries and the end record, ending an open entry
 * first. Calls go Begin, Write, End for each entry, then Finish once; any failed write or seek
 * raises Exception.
 */
#include "reports/export/rpZipWriter.h"
#include "core/Exception.h"
#include "platform/base/DurableFile.h"
#include "reports/export/rpExportUtils.h"
#include <limits>
#include <zlib.h>

namespace {

// The largest value a 32-bit zip field can hold; going past it raises Exception through TooLarge.
constexpr quint64 kLimit = std::numeric_limits<quint32>::max();
// Deflate's output buffer holds 65536 bytes and is reused on every round.
constexpr qint64 kOutPiece = qint64(1) << 16;

[[noreturn]] void TooLarge() {
  throw Exception(QStringLiteral("Súbor by bol väčší ako 4 GB, čo jeho formát nedovoľuje."));
}

} // namespace

struct TrpZipWriter::TDeflater {
  z_stream Stream{};
  QByteArray Out = QByteArray(kOutPiece, Qt::Uninitialized);

  TDeflater() {
    // Raw deflate: zip entries carry no zlib header.
    if (deflateInit2(&Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw Exception(QStringLiteral("zlib cannot start"));
  }
  ~TDeflater() { deflateEnd(&Stream); }
};

TrpZipWriter::TrpZipWriter(QIODevice& out) : out_(out) {}

TrpZipWriter::~TrpZipWriter() = default;

void TrpZipWriter::Fail() const { throw Exception(FileWriteFailure(DurableNameOf(out_), DurableErrorOf(out_))); }

void TrpZipWriter::Put(const char* data, qint64 size) {
  if (size > 0 && out_.write(data, size) != size) Fail();
}

void TrpZipWriter::Put(const QByteArray& bytes) { Put(bytes.constData(), bytes.size()); }

// The local header is the central one without its central-only fields, so its CRC starts at byte
// 14: 4 for the signature and 2 each for version, flags, method, time and date.
QByteArray TrpZipWriter::Header(const TEntry& e, bool central) const {
  QByteArray out;
  rpPutLE32(out, central ? 0x02014b50 : 0x04034b50);
  if (central) rpPutLE16(out, 20); // made by
  rpPutLE16(out, 20);              // needed to extract
  rpPutLE16(out, 0x0800);          // names in UTF-8
  rpPutLE16(out, e.Method);
  rpPutLE16(out, 0);    // time
  rpPutLE16(out, 0x21); // date: 1980-01-01
  rpPutLE32(out, e.Crc);
  rpPutLE32(out, quint32(e.Packed));
  rpPutLE32(out, quint32(e.Size));
  rpPutLE16(out, quint32(e.Name.size()));
  rpPutLE16(out, 0); // extra field
  if (central) {
    rpPutLE16(out, 0); // comment
    rpPutLE16(out, 0); // disk
    rpPutLE16(out, 0); // internal attributes
    rpPutLE32(out, 0); // external attributes
    rpPutLE32(out, e.Offset);
  }
  return out + e.Name;
}

void TrpZipWriter::Begin(const QString& name, bool store) {
  // Checked before the position is cut to 32 bits for Offset.
  if (quint64(out_.pos()) > kLimit) TooLarge();
  TEntry entry;
  entry.Name = name.toUtf8();
  entry.Offset = quint32(out_.pos());
  entry.Method = store ? 0 : 8;
  entry.Crc = quint32(crc32(0, nullptr, 0));
  // The CRC and sizes are not known yet; End writes them over these.
  Put(Header(entry, false));
  entries_.append(entry);
  if (!store) deflater_ = std::make_unique<TDeflater>();
  open_ = true;
}

void TrpZipWriter::Deflate(const char* data, qint64 size, bool finish) {
  z_stream& z = deflater_->Stream;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = uInt(size);
  int result = Z_OK;
  // Repeats while zlib fills the buffer to the end, since more output may be waiting; when
  // finishing it repeats until Z_STREAM_END so the last block is written.
  do {
    z.next_out = reinterpret_cast<Bytef*>(deflater_->Out.data());
    z.avail_out = uInt(kOutPiece);
    result = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) throw Exception(QStringLiteral("zlib cannot compress"));
    const qint64 produced = kOutPiece - z.avail_out;
    entries_.last().Packed += quint64(produced);
    Put(deflater_->Out.constData(), produced);
  } while (z.avail_out == 0 || (finish && result != Z_STREAM_END));
}

void TrpZipWriter::Write(const char* data, qint64 size) {
  TEntry& entry = entries_.last();
  // zlib counts in 32 bits; large pieces go in parts.
  constexpr qint64 kInPiece = qint64(1) << 30;
  // Size is checked after each piece, so an entry over the limit fails while its data is still
  // arriving.
  for (qint64 done = 0; done < size;) {
    const qint64 piece = std::min(kInPiece, size - done);
    entry.Size += quint64(piece);
    if (entry.Size > kLimit) TooLarge();
    entry.Crc = quint32(crc32(entry.Crc, reinterpret_cast<const Bytef*>(data + done), uInt(piece)));
    if (deflater_) {
      Deflate(data + done, piece, false);
    } else {
      entry.Packed += quint64(piece);
      Put(data + done, piece);
    }
    done += piece;
  }
}

void TrpZipWriter::End() {
  if (deflater_) {
    Deflate(nullptr, 0, true);
    deflater_.reset();
  }
  open_ = false;
  const TEntry& entry = entries_.last();
  // Packed is final only after the finishing Deflate, so it is checked here rather than in Write.
  if (entry.Packed > kLimit) TooLarge();
  const qint64 end = out_.pos();
  QByteArray sizes;
  rpPutLE32(sizes, entry.Crc);
  rpPutLE32(sizes, quint32(entry.Packed));
  rpPutLE32(sizes, quint32(entry.Size));
  // Offset + 14 is the local header's CRC field, followed by the packed and unpacked sizes.
  if (!out_.seek(entry.Offset + 14)) Fail();
  Put(sizes);
  if (!out_.seek(end)) Fail();
}

void TrpZipWriter::Add(const QString& name, const QByteArray& data, bool store) {
  Begin(name, store);
  Write(data);
  End();
}

void TrpZipWriter::Finish() {
  if (open_) End();
  const quint64 directoryOffset = quint64(out_.pos());
  QByteArray directory;
  for (const TEntry& e : entries_)
    directory += Header(e, true);
  // The entry count must also fit the end record's 16-bit fields, at most 65535 entries.
  if (directoryOffset + quint64(directory.size()) > kLimit || entries_.size() > 0xFFFF) TooLarge();
  QByteArray end;
  rpPutLE32(end, 0x06054b50);
  rpPutLE16(end, 0); // this disk
  rpPutLE16(end, 0); // the directory's disk
  rpPutLE16(end, quint32(entries_.size()));
  rpPutLE16(end, quint32(entries_.size()));
  rpPutLE32(end, quint32(directory.size()));
  rpPutLE32(end, quint32(directoryOffset));
  rpPutLE16(end, 0); // comment
  Put(directory + end);
}
