#include "dbase/xb_memo.h"
#include "dbase/xb_file.h"
#include <QtCore/QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// A block header: the type or signature, then the length.
constexpr int kValueHeader = 8;
// A value without a stored length is looked through about this much at a time.
constexpr int kScanBytes = 4096;
} // namespace

TMemoFile::TMemoFile(TXbFile* table) {
  if (table) SetTemporaryMode(table->TemporaryMode());
}

TMemoFile::~TMemoFile() { CloseMemo(); }

void TMemoFile::OpenMemo() {
  if (open_) return;
  SetPagesAfterHeader(false);
  Open();
  SetHeaderSize(512);
  SetPageNumberLocks(false);
  const bool creating = IsCreating(Mode());
  if (creating || StreamSize() == 0) {
    // A new file gets its header at once; a file left empty gets the same
    // header, on disk with the first value written (a read writes nothing).
    const int length = MemoBlockSize > 0 ? MemoBlockSize : 512;
    if (Version == TableFormat::Dbase3) Header()[16] = 3;
    SetNextFreeBlock(FirstValueBlock(length));
    SetBlockLength(length);
    if (creating) WriteHeader();
  } else {
    Version = LayoutOfFile(Version);
  }
  // Blocks are as long as the header says, whatever the length: files of
  // programs set to the smallest blocks have blocks of one byte.
  SetRecordSize(BlockLength());
  buffer_ = QByteArray(std::max(RecordSize(), kValueHeader) + 2, '\0');
  open_ = true;
}

void TMemoFile::CloseMemo() {
  if (!open_) return;
  Close();
  buffer_.clear();
  open_ = false;
}

QByteArray TMemoFile::ReadMemo(int block) {
  QByteArray out;
  if (!open_ || block <= 0 || BlockLength() <= 0 || !ReadFirstBlock(block)) return out;
  const qint64 at = qint64(block) * BlockLength();
  const int length = MemoLength();
  if (length == -1)
    ReadToEndMarks(at, &out);
  else
    ReadKnownLength(at + kValueHeader, length, out);
  return out;
}

bool TMemoFile::HoldsValue(int block) {
  if (!open_ || block <= 0 || BlockLength() <= 0) return true; // nothing there to be missing
  if (!ReadFirstBlock(block)) return false;
  const qint64 at = qint64(block) * BlockLength();
  // A value without a stored length is whole only up to its end marks: one
  // cut short reads on to the file's end without them.
  if (!HasBlockHeader()) return ReadToEndMarks(at, nullptr);
  // A block header cut short holds no length to go by.
  return at + kValueHeader <= StreamSize() && at + kValueHeader + MemoLength() <= StreamSize();
}

// The first block, and the whole block header however short the blocks are;
// false when the file ends before it.
bool TMemoFile::ReadFirstBlock(int block) {
  const int head = std::max(BlockLength(), kValueHeader);
  const qint64 valid = ReadAt(qint64(block) * BlockLength(), buffer_.data(), head);
  if (valid <= 0) return false;
  // A value cut by the end of the file shows no bytes of the one read before it.
  std::memset(buffer_.data() + valid, 0, size_t(head - valid));
  return true;
}

// In one read, however many blocks the value spans; a stored length beyond
// the end of the file ends with the file.
void TMemoFile::ReadKnownLength(qint64 dataAt, int length, QByteArray& out) {
  const qint64 available = std::max<qint64>(StreamSize() - dataAt, 0);
  out.resize(qsizetype(std::clamp<qint64>(length, 0, available)));
  if (out.isEmpty()) return;
  out.resize(qsizetype(ReadAt(dataAt, out.data(), out.size())));
}

// A value without a stored length ends at the first 0x1A of a block that is
// followed by 0x1A or 0 (the next block's first byte for a mark that ends its
// block); later marks of a block are not looked at. Read several blocks at
// a time, looked through block by block, into `out` where given; whether
// the end marks were found before the end of the file.
bool TMemoFile::ReadToEndMarks(qint64 at, QByteArray* out) {
  const int blockLength = BlockLength();
  QByteArray chunk(qsizetype(std::max(1, kScanBytes / blockLength)) * blockLength, Qt::Uninitialized);
  char last = 0;
  for (;;) {
    const qint64 got = ReadAt(at, chunk.data(), chunk.size());
    for (qint64 start = 0; start < got; start += blockLength) {
      const char* block = chunk.constData() + start;
      const int valid = int(std::min<qint64>(blockLength, got - start));
      if (last == 0x1A && (block[0] == 0x1A || block[0] == 0)) {
        if (out) out->chop(1);
        return true;
      }
      const std::optional<int> mark = FindByte(block, 0x1A, valid);
      if (mark && *mark < valid - 1 && (block[*mark + 1] == 0x1A || block[*mark + 1] == 0)) {
        if (out) out->append(block, *mark);
        return true;
      }
      if (out) out->append(block, valid);
      last = block[valid - 1];
    }
    if (got < chunk.size()) return false; // the end of the file
    at += got;
  }
}

QByteArray TMemoFile::ValueImage(const QByteArray& source, int blockLength) const {
  QByteArray image;
  image.reserve(source.size() + kValueHeader + blockLength);
  if (Version == TableFormat::Dbase3) {
    image = source + QByteArrayView("\x1A\x1A", 2);
  } else {
    char head[kValueHeader];
    if (Version == TableFormat::FoxPro) {
      qToBigEndian<quint32>(1, head);
      qToBigEndian<quint32>(quint32(source.size()), head + 4);
    } else {
      qToLittleEndian<quint32>(0x0008FFFF, head);
      qToLittleEndian<quint32>(quint32(source.size() + kValueHeader), head + 4);
    }
    image.append(head, kValueHeader).append(source);
  }
  const qsizetype rest = image.size() % blockLength;
  if (rest != 0) image.append(blockLength - rest, ' ');
  return image;
}

void TMemoFile::WriteMemo(int& block, int previousLength, const QByteArray& source) {
  if (source.isEmpty()) {
    block = 0;
    return;
  }
  const int blockLength = BlockLength();
  if (!open_) throw EXbWriteError(XbMessages::WriteError());
  // A value stored under no block length could never be read back.
  if (blockLength <= 0) throw EXbError(XbMessages::MemoWithoutBlockLength().arg(FileName()));
  const QByteArray image = ValueImage(source, blockLength);
  const qint64 needed = image.size() / blockLength;
  const qint64 had = (qint64(previousLength) + blockLength - 1) / blockLength;
  if (block > 0 && needed <= had) {
    WriteValue(block, blockLength, image);
    return;
  }
  LockPage(0, true);
  try {
    if (NeedsLocks()) {
      ReloadHeader();
      // A file that was empty gets the block length the value is written in.
      if (BlockLength() != blockLength) SetBlockLength(blockLength);
    }
    // Never into the header, whatever its next free block says (an unsigned number).
    const qint64 first = std::max<qint64>(quint32(NextFreeBlock()), FirstValueBlock(blockLength));
    if (first + needed > std::numeric_limits<int>::max()) throw EXbWriteError(XbMessages::WriteError());
    WriteValue(first, blockLength, image);
    SetNextFreeBlock(int(first + needed));
    WriteHeader();
    if (WriteFailed()) {
      ClearWriteFailed();
      throw EXbWriteError(XbMessages::WriteError());
    }
    block = int(first);
  } catch (...) {
    UnlockPage(0);
    throw;
  }
  UnlockPage(0);
}

void TMemoFile::WriteValue(qint64 block, int blockLength, const QByteArray& image) {
  if (WriteAt(block * blockLength, image.constData(), image.size()) != image.size())
    throw EXbWriteError(XbMessages::WriteError());
}

// ---- dBASE layout -----------------------------------------------------------

int TDbaseMemoFile::BlockLength() const {
  return Version == TableFormat::Dbase3 ? 512 : qFromLittleEndian<quint16>(Header() + 20);
}

// dBASE III records no block length (it, and the programs writing its layout
// after it, leave bytes 20-21 zero) or marks its files with version 3 at byte
// 16; dBASE IV and 7 always record their block length, and put a block header
// before each value instead of end marks. Beside a dBASE III table a header
// with a block length may be a writer's addition to a dBASE III file: there
// the first value tells, and without one the table.
TableFormat TDbaseMemoFile::LayoutOfFile(TableFormat table) {
  const int stored = qFromLittleEndian<quint16>(Header() + 20);
  if (Header()[16] == 3 || stored == 0) return TableFormat::Dbase3;
  if (table != TableFormat::Dbase3) return table;
  char signature[4] = {};
  const bool blockHeader = ReadAt(qint64(FirstValueBlock(stored)) * stored, signature, 4) == 4 &&
                           qFromLittleEndian<quint32>(signature) == 0x0008FFFF;
  return blockHeader ? TableFormat::Dbase4 : TableFormat::Dbase3;
}

bool TDbaseMemoFile::HasBlockHeader() const { return qFromLittleEndian<quint32>(Block()) == 0x0008FFFF; }

int TDbaseMemoFile::MemoLength() const {
  if (!HasBlockHeader()) return -1;
  const quint32 total = qFromLittleEndian<quint32>(Block() + 4);
  if (total < 8) throw EXbError(XbMessages::InvalidMemoBlock().arg(total));
  return int(std::min<quint32>(total - 8, quint32(std::numeric_limits<int>::max())));
}

int TDbaseMemoFile::NextFreeBlock() const { return int(qFromLittleEndian<quint32>(Header())); }
void TDbaseMemoFile::SetNextFreeBlock(int block) { qToLittleEndian<quint32>(quint32(block), Header()); }
void TDbaseMemoFile::SetBlockLength(int length) { qToLittleEndian<quint16>(quint16(length), Header() + 20); }

// ---- FoxPro layout ----------------------------------------------------------

int TFoxProMemoFile::BlockLength() const { return qFromBigEndian<quint16>(Header() + 6); }

int TFoxProMemoFile::MemoLength() const {
  return int(std::min<quint32>(qFromBigEndian<quint32>(Block() + 4), quint32(std::numeric_limits<int>::max())));
}

int TFoxProMemoFile::NextFreeBlock() const { return int(qFromBigEndian<quint32>(Header())); }
void TFoxProMemoFile::SetNextFreeBlock(int block) { qToBigEndian<quint32>(quint32(block), Header()); }
void TFoxProMemoFile::SetBlockLength(int length) { qToBigEndian<quint16>(quint16(length), Header() + 6); }

// ---- missing memo file ----------------------------------------------------------

void TNullMemoFile::WriteMemo(int& block, int, const QByteArray& source) {
  // The memo file is missing: a value would be lost, so it is refused, naming the file.
  if (!source.isEmpty()) throw EXbError(XbMessages::MemoFileMissing().arg(FileName()));
  block = 0;
}
