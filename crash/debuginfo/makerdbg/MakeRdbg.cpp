// Writes the binary debug file of an ELF program: vimek-makerdbg <program> <output>.
#include "crash/debuginfo/makerdbg/ElfDebugFacts.h"
#include "platform/base/DurableFile.h"
#include <QtCore/QFileInfo>
#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vimek-makerdbg <program> <output>\n");
    // Exit code 2 marks a wrong argument count; 1 marks a file that could not be read as ELF or
    // written.
    return 2;
  }
  const QString program = QString::fromLocal8Bit(argv[1]);
  TElfDebugFacts facts;
  QString error;
  if (!ReadElfDebugFacts(program, facts, error)) {
    std::fprintf(stderr, "vimek-makerdbg: %s\n", qPrintable(error));
    return 1;
  }
  const QString output = QString::fromLocal8Bit(argv[2]);
  // The module name is the program's file name without folder and last suffix ("libfoo.so" gives
  // "libfoo"). A nonzero result is the system error, which FileWriteFailure turns into text.
  if (const int systemError = WriteFileDurably(output, BinaryDebugData(facts, QFileInfo(program).completeBaseName()),
                                               TFileMode::AsReplaced)) {
    std::fprintf(stderr, "vimek-makerdbg: %s\n", qPrintable(FileWriteFailure(output, systemError)));
    return 1;
  }
  return 0;
}
