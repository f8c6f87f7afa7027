#include "dbase/xb_recordcache.h"
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace {

// Anonymous memory of `bytes` that the system may back with large pages;
// throws when there is none.
char* MapLargePages(std::size_t bytes, int flags) {
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | flags, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  ::madvise(memory, bytes, MADV_HUGEPAGE); // a hint: without large pages it works the same
#endif
  return static_cast<char*>(memory);
}

} // namespace

TRecordCache::~TRecordCache() { Clear(); }

void TRecordCache::Forget() {
  if (copy_) ::munmap(copy_, copyBytes_);
  copy_ = nullptr;
  copyBytes_ = 0;
  count_ = blockRecords_ = 0;
  size_ = 0;
  blocks_.clear();
  keptBytes_ = 0;
}

// Address space for every record; only the blocks read take memory.
void TRecordCache::SetUp(int count, int size) {
  Clear();
  const std::size_t bytes = std::size_t(count) * std::size_t(size);
  copy_ = MapLargePages(bytes, MAP_NORESERVE);
  copyBytes_ = bytes;
  count_ = count;
  size_ = std::size_t(size);
  blockRecords_ = std::max(1, 4096 / size);
  blocks_.assign(std::size_t((count - 1) / blockRecords_) + 1, TBlock::Unread);
}

const char* TRecordCache::Read(int recNo, int count, int size, std::size_t bound, const TReader& read, int& next) {
  if (recNo < 1 || recNo > count || size < 1) return nullptr;
  if (!copy_ || count != count_ || std::size_t(size) != size_) SetUp(count, size);
  const std::size_t block = std::size_t(recNo - 1) / std::size_t(blockRecords_);
  if (blocks_[block] == TBlock::Present) return copy_ + std::size_t(recNo - 1) * size_;
  if (blocks_[block] == TBlock::Unread) {
    // A block asked for once (a seek) reads its record alone: the copy's
    // memory is taken only for blocks that are asked for again (a walk).
    blocks_[block] = TBlock::AskedOnce;
    single_.resize(size_);
    const int got = read(recNo, 1, single_.data());
    next = recNo + std::max(got, 0);
    return got == 1 ? single_.data() : nullptr;
  }
  const int first = int(block) * blockRecords_ + 1;
  const int records = std::min(blockRecords_, count - first + 1);
  const std::size_t bytes = std::size_t(records) * size_;
  if (keptBytes_ + bytes > bound) {
    // Past the bound the copy starts afresh, its memory given back.
    ::madvise(copy_, copyBytes_, MADV_DONTNEED);
    blocks_.assign(blocks_.size(), TBlock::Unread);
    keptBytes_ = 0;
  }
  const int got = read(first, records, copy_ + std::size_t(first - 1) * size_);
  next = first + std::max(got, 0);
  if (got < recNo - first + 1) return nullptr;
  if (got == records) {
    blocks_[block] = TBlock::Present;
    keptBytes_ += bytes;
    // An eighth of the table asked for twice is a walk through all of it
    // (an index order): the rest comes in large reads, not block by block.
    if (keptBytes_ * 8 >= copyBytes_ && copyBytes_ <= bound) ReadRest(read);
  }
  return copy_ + std::size_t(recNo - 1) * size_;
}

// Every block not yet here, runs of adjacent ones up to 1 MiB a read.
void TRecordCache::ReadRest(const TReader& read) {
  const std::size_t blocksPerRead = std::max<std::size_t>(1, (std::size_t(1) << 20) / (blockRecords_ * size_));
  for (std::size_t block = 0; block < blocks_.size();) {
    if (blocks_[block] == TBlock::Present) {
      ++block;
      continue;
    }
    std::size_t end = block + 1;
    while (end < blocks_.size() && end - block < blocksPerRead && blocks_[end] != TBlock::Present)
      ++end;
    const int first = int(block) * blockRecords_ + 1;
    const int records = std::min(int(end - block) * blockRecords_, count_ - first + 1);
    const int got = std::max(read(first, records, copy_ + std::size_t(first - 1) * size_), 0);
    // Only whole blocks count as here; a short read leaves the rest to be read when asked for.
    for (std::size_t b = block; b < end && int(b - block + 1) * blockRecords_ <= got; ++b)
      blocks_[b] = TBlock::Present;
    if (got == records) blocks_[end - 1] = TBlock::Present;
    keptBytes_ += std::size_t(got) * size_;
    if (got < records) return;
    block = end;
  }
}

TWindowMemory& TWindowMemory::operator=(TWindowMemory&& other) noexcept {
  if (this != &other) {
    Release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mappingBytes_ = std::exchange(other.mappingBytes_, 0);
  }
  return *this;
}

void TWindowMemory::Release() {
  if (mapping_)
    ::munmap(mapping_, mappingBytes_);
  else
    std::free(data_);
  data_ = nullptr;
  mapping_ = nullptr;
  size_ = capacity_ = mappingBytes_ = 0;
}

// A small window takes the heap's memory. A large one takes whole large
// pages, at an address a large page may start at: the mapping is one large
// page longer, and the window starts at its first such address.
void TWindowMemory::Grow(std::size_t bytes) {
  constexpr std::size_t kLargeFrom = std::size_t(128) << 10, kLargePage = std::size_t(2) << 20;
  Release();
  if (bytes < kLargeFrom) {
    data_ = static_cast<char*>(std::malloc(bytes));
    if (!data_) throw std::bad_alloc();
    capacity_ = bytes;
    return;
  }
  const std::size_t capacity = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  mapping_ = MapLargePages(capacity + kLargePage, 0);
  mappingBytes_ = capacity + kLargePage;
  const auto address = reinterpret_cast<std::uintptr_t>(mapping_);
  data_ = reinterpret_cast<char*>((address + kLargePage - 1) / kLargePage * kLargePage);
  capacity_ = capacity;
}
