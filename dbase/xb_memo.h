#pragma once
#include "dbase/xb_fields.h"
#include "dbase/xb_pgfile.h"

class TXbFile;

// The memo file beside a table: fixed-size blocks numbered from the start of
// the file, block 0 the header; a value occupies consecutive blocks from the
// block number stored in its field. Subclasses give the header layout. A memo
// file made for a table takes over the table's temporary exclusive mode.
class TMemoFile : public TPagedFile {
public:
  explicit TMemoFile(TXbFile* table);
  ~TMemoFile() override;

  // The layout of the values: the table's format for a new file; an existing
  // file tells its own at the open (LayoutOfFile).
  TableFormat Version = TableFormat::Dbase4;
  // Block size for a new file; 0 when none was asked.
  int MemoBlockSize = 0;

  virtual int BlockLength() const = 0;
  // Data length of the memo whose first block is in the buffer, -1 when the layout does not tell.
  virtual int MemoLength() const = 0;
  // Whether the memo whose first block is in the buffer begins with a block
  // header (a stored length); without one it ends at its end marks.
  virtual bool HasBlockHeader() const = 0;
  virtual int NextFreeBlock() const = 0;
  virtual void SetNextFreeBlock(int block) = 0;
  virtual void SetBlockLength(int length) = 0;

  virtual void OpenMemo();
  virtual void CloseMemo();
  bool MemoOpen() const { return open_; }
  // The value whose first block is `block`; empty for block 0, a block past
  // the end or a file without a block length. Blocks of any length the
  // header gives, down to one byte.
  virtual QByteArray ReadMemo(int block);
  // Whether the file holds the whole value whose first block is `block`: it
  // begins within the file and ends within it too, at its stored length or
  // at its end marks (a copy cut short ends before or inside the values the
  // records name).
  bool HoldsValue(int block);
  // Stores the value in place when it fits the blocks of the previous one
  // (`previousLength` bytes), else appends it; `block` gets its first block
  // (0 for an empty value). Raises EXbError naming the file when its header
  // gives no block length, EXbWriteError when the value or the header could
  // not be written (the record must not point at it then).
  virtual void WriteMemo(int& block, int previousLength, const QByteArray& source);
  // The first block after the 512-byte header, where values begin.
  static int FirstValueBlock(int blockLength) { return (512 + blockLength - 1) / blockLength; }

protected:
  // The first bytes of the value read last: its block header, when it has one.
  const char* Block() const { return buffer_.constData(); }
  // The layout of the values of the file opened (its header read), `table`
  // being the table's format.
  virtual TableFormat LayoutOfFile(TableFormat table) { return table; }

private:
  bool ReadFirstBlock(int block);
  void ReadKnownLength(qint64 dataAt, int length, QByteArray& out);
  bool ReadToEndMarks(qint64 at, QByteArray* out);
  // The value as its blocks hold it: the layout's block header or end marks
  // around the data, then blanks to the end of its last block.
  QByteArray ValueImage(const QByteArray& source, int blockLength) const;
  void WriteValue(qint64 block, int blockLength, const QByteArray& image);

  bool open_ = false;
  QByteArray buffer_;
};

// The dBASE layout (little-endian header: next free block at 0, block length at 20).
class TDbaseMemoFile : public TMemoFile {
public:
  using TMemoFile::TMemoFile;
  int BlockLength() const override;
  int MemoLength() const override;
  bool HasBlockHeader() const override;
  int NextFreeBlock() const override;
  void SetNextFreeBlock(int block) override;
  void SetBlockLength(int length) override;

protected:
  TableFormat LayoutOfFile(TableFormat table) override;
};

// The FoxPro layout (big-endian header: next free block at 0, block length at 6).
class TFoxProMemoFile : public TMemoFile {
public:
  using TMemoFile::TMemoFile;
  int BlockLength() const override;
  int MemoLength() const override;
  bool HasBlockHeader() const override { return true; }
  int NextFreeBlock() const override;
  void SetNextFreeBlock(int block) override;
  void SetBlockLength(int length) override;
};

// Stands in for a memo file that is missing: reads nothing, writes nothing.
class TNullMemoFile : public TMemoFile {
public:
  using TMemoFile::TMemoFile;
  int BlockLength() const override { return 0; }
  int MemoLength() const override { return 0; }
  bool HasBlockHeader() const override { return false; }
  int NextFreeBlock() const override { return 0; }
  void SetNextFreeBlock(int) override {}
  void SetBlockLength(int) override {}
  void OpenMemo() override {}
  void CloseMemo() override {}
  QByteArray ReadMemo(int) override { return {}; }
  void WriteMemo(int& block, int, const QByteArray& source) override;
};
