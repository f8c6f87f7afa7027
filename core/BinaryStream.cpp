/*
 * Out-of-line parts of the little-endian reader and writer. The reader checks each read with Need
 * and throws from Overrun; the writer reserves bytes with Room and grows its buffer through Grow.
 * Floats travel as their raw bit patterns in the integer of the same width. Texts pass through the
 * code page 1250 round trip, so bytes that were read are written back unchanged.
 */
#include "core/BinaryStream.h"
#include "core/CodePage1250.h"
#include "core/Exception.h"
#include <QtCore/QtEndian>
#include <cstring>

void TBinaryReader::Overrun(qsizetype count) const {
  // A negative count is a caller's error rather than a short file, so it is raised as EStreamError
  // and not as EStreamEnded.
  if (count < 0) throw EStreamError(QStringLiteral("Záporná dĺžka údajov (pozícia %1).").arg(pos_));
  throw EStreamEnded(QStringLiteral("Neočakávaný koniec údajov (pozícia %1, treba %2 bajtov, zostáva %3).")
                         .arg(pos_)
                         .arg(count)
                         .arg(Remaining()));
}

void TBinaryReader::Seek(qsizetype position) {
  if (position < 0 || position > data_.size())
    throw EStreamError(QStringLiteral("Pozícia %1 leží mimo údajov dĺžky %2.").arg(position).arg(data_.size()));
  pos_ = position;
}

qint64 TBinaryReader::ReadInt64() {
  Need(8);
  const qint64 v = qFromLittleEndian<qint64>(data_.data() + pos_);
  pos_ += 8;
  return v;
}

float TBinaryReader::ReadSingle() {
  const quint32 bits = ReadUInt32();
  float v;
  // Copied bit for bit rather than cast, so a stored 0x3F800000 gives 1.0f.
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

double TBinaryReader::ReadDouble() {
  const quint64 bits = quint64(ReadInt64());
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

QByteArray TBinaryReader::ReadBytes(qsizetype count) {
  Need(count);
  QByteArray bytes(data_.data() + pos_, count);
  pos_ += count;
  return bytes;
}

QString TBinaryReader::ReadCp1250(qsizetype count) {
  Need(count);
  const QString text = Cp1250::RoundTrip().Decode(data_.sliced(pos_, count));
  pos_ += count;
  return text;
}

void TBinaryWriter::WriteInt64(qint64 value) { qToLittleEndian(value, Room(8)); }

void TBinaryWriter::Grow(qsizetype count) {
  // Doubling keeps the copies few; the array keeps its room when it is cut to the written bytes.
  data_.resize(std::max(size_ + count, 2 * data_.size() + 64));
}

void TBinaryWriter::WriteSingle(float value) {
  quint32 bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteUInt32(bits);
}

void TBinaryWriter::WriteDouble(double value) {
  qint64 bits;
  std::memcpy(&bits, &value, sizeof bits);
  WriteInt64(bits);
}

void TBinaryWriter::WriteBytes(QByteArrayView bytes) {
  if (!bytes.isEmpty()) std::memcpy(Room(bytes.size()), bytes.data(), size_t(bytes.size()));
}

void TBinaryWriter::WriteCp1250(QStringView text) { WriteBytes(Cp1250::RoundTrip().Encode(text)); }

void TBinaryWriter::WriteCp1250Lossy(QStringView text, char replacement) {
  // Straight into the buffer: prepared pages write a few texts for every object.
  Cp1250::RoundTrip().EncodeInto(text, Room(text.size()), replacement);
}

void TBinaryWriter::PatchUInt32(qsizetype position, quint32 value) {
  // Only bytes already counted in size_ may be patched; the reserved room beyond them may not.
  if (position < 0 || position + 4 > size_)
    throw EStreamError(QStringLiteral("Pozícia %1 leží mimo zapísaných údajov.").arg(position));
  qToLittleEndian(value, data_.data() + position);
}
