// Picture files as a template, a blob field or a chosen file bring them,
// cut anywhere: judging whether one ends before its picture does reads
// only its own bytes, and a file judged cut gives the picture's refusal.
#include "reports/engine/rpImageFiles.h"
#include "reports/engine/rpPictureView.h"
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const bool cut = rpImageFileCut(bytes);
  TrpGraphic graphic;
  graphic.Load(4, bytes);
  if (cut && graphic.Fault() != rpIncompletePictureText()) std::abort();
  return 0;
}
