#pragma once
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

// The records of a table read at random (in an index order, after a seek),
// kept in a private copy of the table's records that fills block by block
// as records are asked for: a block's first record asked for is read
// alone, a second one brings the whole block. Records are read from the
// file, never mapped from it: a table that another program shortens gives
// a short read, not the end of the program. The copy is anonymous memory
// that the system may back with large pages, so that filling it costs few
// page faults.
class TRecordCache {
public:
  // Reads `count` records from record `first` (1-based) into `into`; returns how many it read.
  using TReader = std::function<int(int first, int count, char* into)>;

  TRecordCache() = default;
  ~TRecordCache();
  TRecordCache(const TRecordCache&) = delete;
  TRecordCache& operator=(const TRecordCache&) = delete;

  // Record `recNo` when its block is here, else null. A record past the
  // count the copy was made for is never here, though its block is: the
  // table has grown since (another program appended), and the copy holds
  // nothing for it.
  const char* Kept(int recNo) const {
    const std::size_t block = blockRecords_ > 0 ? std::size_t(recNo - 1) / std::size_t(blockRecords_) : 0;
    return recNo >= 1 && recNo <= count_ && block < blocks_.size() && blocks_[block] == TBlock::Present
               ? copy_ + std::size_t(recNo - 1) * size_
               : nullptr;
  }
  // Record `recNo` of a table of `count` records of `size` bytes, read by
  // `read` when its block is not here; null when the file holds fewer
  // records. Valid until the next call. Keeps at most `bound` bytes of
  // blocks, then starts afresh. `next` is set to the record after the last
  // one read.
  const char* Read(int recNo, int count, int size, std::size_t bound, const TReader& read, int& next);
  // Forgets every record (the table changed). Inline: every append clears
  // the cache, mostly one that holds nothing.
  void Clear() {
    if (copy_ || count_ != 0) Forget();
  }

private:
  void Forget();
  void SetUp(int count, int size);
  void ReadRest(const TReader& read);

  char* copy_ = nullptr;
  std::size_t copyBytes_ = 0;
  std::size_t size_ = 0;
  int count_ = 0, blockRecords_ = 0;
  enum class TBlock : unsigned char { Unread, AskedOnce, Present };
  std::vector<TBlock> blocks_;
  std::vector<char> single_; // a record read alone
  std::size_t keptBytes_ = 0;
};

// The memory a window of records is read into; a large window (128 KiB or
// more) in a region that the system may back with a single large page.
// Fresh memory costs a page fault for each 4 KiB touched first (on some
// machines 10 us and more each: the 64 of a window of 256 KiB took longer
// than reading the window), a large page one for all; without large pages
// it is the same as any memory. Its bytes are not kept when it grows.
class TWindowMemory {
public:
  TWindowMemory() = default;
  ~TWindowMemory() { Release(); }
  TWindowMemory(TWindowMemory&& other) noexcept { *this = std::move(other); }
  TWindowMemory& operator=(TWindowMemory&& other) noexcept;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // `bytes` of memory, which holds what it held when it does not grow.
  void SetSize(std::size_t bytes) {
    if (bytes > capacity_) Grow(bytes);
    size_ = bytes;
  }
  // No bytes; the memory stays for the next window.
  void clear() { size_ = 0; }

private:
  void Grow(std::size_t bytes);
  void Release();

  char* data_ = nullptr;
  std::size_t size_ = 0, capacity_ = 0;
  void* mapping_ = nullptr;
  std::size_t mappingBytes_ = 0;
};
