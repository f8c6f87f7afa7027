#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <memory>

class QIODevice;

// A zip archive written to a device as its entries come, so that neither an
// entry nor the archive needs to be whole in memory: an entry is deflated
// with zlib a piece at a time, its CRC and sizes go into its header when it
// ends (the device must allow seeking, as a file does), and Finish writes
// the central directory. Enough for office document containers: entries and
// the archive stay below 4 GiB. Raises Exception when the device cannot be
// written or an entry grows too large.
class TrpZipWriter {
public:
  explicit TrpZipWriter(QIODevice& out);
  ~TrpZipWriter();
  TrpZipWriter(const TrpZipWriter&) = delete;
  TrpZipWriter& operator=(const TrpZipWriter&) = delete;

  // A whole entry at once; `store` keeps the bytes uncompressed.
  void Add(const QString& name, const QByteArray& data, bool store = false);
  // An entry piece by piece: Begin, Write as often as needed, End.
  void Begin(const QString& name, bool store = false);
  void Write(const char* data, qint64 size);
  void Write(const QByteArray& data) { Write(data.constData(), data.size()); }
  void End();
  // The central directory after the last entry.
  void Finish();

private:
  struct TEntry {
    QByteArray Name;
    quint32 Offset = 0; // of its local header
    quint32 Crc = 0;
    quint64 Size = 0, Packed = 0;
    quint16 Method = 0;
  };
  struct TDeflater;

  [[noreturn]] void Fail() const;
  void Put(const QByteArray& bytes);
  void Put(const char* data, qint64 size);
  // Deflates `size` bytes (none to finish the entry) and writes what comes out.
  void Deflate(const char* data, qint64 size, bool finish);
  QByteArray Header(const TEntry& entry, bool central) const;

  QIODevice& out_;
  QList<TEntry> entries_;
  std::unique_ptr<TDeflater> deflater_; // while a deflated entry is open
  bool open_ = false;
};
