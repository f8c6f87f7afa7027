#include "dbase/xb_recordcache.h"
#include <algorithm>
#include <new>
#include <sys/mman.h>

TRecordCache::~TRecordCache() { Clear(); }

void TRecordCache::Clear() {
  if (copy_) ::munmap(copy_, copyBytes_);
  copy_ = nullptr;
  copyBytes_ = 0;
  count_ = blockRecords_ = 0;
  size_ = 0;
  present_.clear();
  keptBytes_ = 0;
}

// Address space for every record; only the blocks read take memory.
void TRecordCache::SetUp(int count, int size) {
  Clear();
  copyBytes_ = std::size_t(count) * std::size_t(size);
  void* copy = ::mmap(nullptr, copyBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (copy == MAP_FAILED) {
    copyBytes_ = 0;
    throw std::bad_alloc();
  }
  copy_ = static_cast<char*>(copy);
#ifdef MADV_HUGEPAGE
  ::madvise(copy_, copyBytes_, MADV_HUGEPAGE); // a hint: without large pages it works the same
#endif
  count_ = count;
  size_ = std::size_t(size);
  blockRecords_ = std::max(1, 4096 / size);
  present_.assign(std::size_t((count - 1) / blockRecords_) + 1, false);
}

const char* TRecordCache::Read(int recNo, int count, int size, std::size_t bound, const TReader& read, int& next) {
  if (recNo < 1 || recNo > count || size < 1) return nullptr;
  if (!copy_ || count != count_ || std::size_t(size) != size_) SetUp(count, size);
  const std::size_t block = std::size_t(recNo - 1) / std::size_t(blockRecords_);
  if (!present_[block]) {
    const int first = int(block) * blockRecords_ + 1;
    const int records = std::min(blockRecords_, count - first + 1);
    const std::size_t bytes = std::size_t(records) * size_;
    if (keptBytes_ + bytes > bound) {
      // Past the bound the copy starts afresh, its memory given back.
      ::madvise(copy_, copyBytes_, MADV_DONTNEED);
      present_.assign(present_.size(), false);
      keptBytes_ = 0;
    }
    const int got = read(first, records, copy_ + std::size_t(first - 1) * size_);
    next = first + std::max(got, 0);
    if (got < recNo - first + 1) return nullptr;
    if (got == records) {
      present_[block] = true;
      keptBytes_ += bytes;
    }
  }
  return copy_ + std::size_t(recNo - 1) * size_;
}
