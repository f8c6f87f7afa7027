#pragma once
#include "core/Exception.h"
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <utility>

// Little-endian readers and writers of the program's binary files (templates,
// prepared pages, dBASE headers). Strings are code page 1250 bytes, read and
// written round trip (Cp1250::RoundTrip): a file's texts are written back as
// the bytes they were read from.

// Raised when the data end before what is read: a file cut short (a copy
// that broke off), which the user is told apart from a file of another kind.
class EStreamEnded : public EStreamError {
public:
  using EStreamError::EStreamError;
};

// Reads from a byte buffer it does not own; every read past the end throws
// EStreamEnded, so truncated files fail cleanly and are told as such.
class TBinaryReader {
public:
  explicit TBinaryReader(QByteArrayView data) : data_(data) {}

  qsizetype Position() const { return pos_; }
  void Seek(qsizetype position);
  qsizetype Size() const { return data_.size(); }
  qsizetype Remaining() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }

  quint8 ReadByte() {
    Need(1);
    return quint8(data_[pos_++]);
  }
  quint16 ReadUInt16() {
    Need(2);
    const auto* at = reinterpret_cast<const uchar*>(data_.data() + pos_);
    pos_ += 2;
    return quint16(at[0] | at[1] << 8);
  }
  qint16 ReadInt16() { return qint16(ReadUInt16()); }
  quint32 ReadUInt32() {
    Need(4);
    const auto* at = reinterpret_cast<const uchar*>(data_.data() + pos_);
    pos_ += 4;
    return quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24;
  }
  qint32 ReadInt32() { return qint32(ReadUInt32()); }
  qint64 ReadInt64();
  float ReadSingle();
  double ReadDouble();
  QByteArray ReadBytes(qsizetype count);
  // The next `count` bytes where they lie (valid while the data is).
  QByteArrayView ReadView(qsizetype count) {
    Need(count);
    const QByteArrayView bytes = data_.sliced(pos_, count);
    pos_ += count;
    return bytes;
  }
  // `count` code page 1250 bytes as text.
  QString ReadCp1250(qsizetype count);

private:
  // Prepared pages read millions of small numbers: the check is inline, the error is not.
  void Need(qsizetype count) const {
    if (count < 0 || count > Remaining()) Overrun(count);
  }
  [[noreturn]] void Overrun(qsizetype count) const;
  QByteArrayView data_;
  qsizetype pos_ = 0;
};

// Appends to a byte buffer it owns. Prepared pages write millions of small
// numbers, so the buffer grows ahead of what is written (the bytes written
// count, Size()) and is cut to them when it is read or taken.
class TBinaryWriter {
public:
  TBinaryWriter() = default;
  // Continues after the given bytes; positions count from their start.
  explicit TBinaryWriter(QByteArray start) : data_(std::move(start)), size_(data_.size()) {}

  const QByteArray& Data() const {
    data_.truncate(size_);
    return data_;
  }
  QByteArray TakeData() {
    data_.truncate(std::exchange(size_, 0));
    return std::exchange(data_, {});
  }
  qsizetype Size() const { return size_; }

  void WriteByte(quint8 value) { *Room(1) = char(value); }
  void WriteUInt16(quint16 value) {
    char* at = Room(2);
    at[0] = char(value);
    at[1] = char(value >> 8);
  }
  void WriteInt16(qint16 value) { WriteUInt16(quint16(value)); }
  void WriteUInt32(quint32 value) {
    char* at = Room(4);
    for (int i = 0; i < 4; ++i, value >>= 8)
      at[i] = char(value);
  }
  void WriteInt32(qint32 value) { WriteUInt32(quint32(value)); }
  void WriteInt64(qint64 value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  void WriteBytes(QByteArrayView bytes);
  // The text as code page 1250 bytes, no length; throws ECodePageError when
  // a character does not fit the code page.
  void WriteCp1250(QStringView text);
  // The same with `replacement` for every character the code page lacks.
  void WriteCp1250Lossy(QStringView text, char replacement = '?');
  // Overwrites already written bytes (length fields filled in afterwards).
  void PatchUInt32(qsizetype position, quint32 value);

private:
  // Room for `count` more bytes at the end, counted as written; where they start.
  char* Room(qsizetype count) {
    if (data_.size() - size_ < count) Grow(count);
    char* at = data_.data() + size_;
    size_ += count;
    return at;
  }
  void Grow(qsizetype count);
  mutable QByteArray data_; // holds size_ bytes, and room beyond them while writing
  qsizetype size_ = 0;
};
