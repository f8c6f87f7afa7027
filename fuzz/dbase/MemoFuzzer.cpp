// Reads the first blocks of the input as a memo file of each layout, then
// appends a value in the layout the file gives and reads it back.
#include "dbase/xb_memo.h"
#include <QtCore/QBuffer>
#include <cstdlib>

namespace {

template <typename Memo> void ReadAndAppend(const QByteArray& bytes, TableFormat version) {
  QBuffer buffer;
  buffer.setData(bytes);
  Memo memo(nullptr);
  memo.AttachStream(&buffer);
  memo.SetMode(PagedFileMode::MemoryExisting);
  memo.Version = version;
  try {
    memo.OpenMemo();
    for (int block = 0; block < 64; ++block)
      (void)memo.ReadMemo(block);
    // A next free block far past the input would only grow the buffer.
    const qint64 blocks = memo.BlockLength() > 0 ? bytes.size() / memo.BlockLength() : 0;
    if (memo.NextFreeBlock() < 0 || memo.NextFreeBlock() > blocks + 4) return;
    const QByteArray value(700, 'v'); // over a block's end
    int block = 0;
    memo.WriteMemo(block, 0, value);
    // A value appended lands past the header, whatever the header's next
    // free block says, and reads back as written in blocks of any length.
    if (qint64(block) * memo.BlockLength() < 512 || memo.ReadMemo(block) != value) std::abort();
  } catch (const Exception&) {
    // Refusing bad input with an error is the expected outcome.
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  ReadAndAppend<TDbaseMemoFile>(bytes, TableFormat::Dbase3);
  ReadAndAppend<TDbaseMemoFile>(bytes, TableFormat::Dbase4);
  ReadAndAppend<TFoxProMemoFile>(bytes, TableFormat::FoxPro);
  return 0;
}
