// Pasted text (the clipboard is outside input) is taken whole or refused
// whole by the numeric edit; typed text goes through its key filter.
// Whatever arrives, the text must stay a number: reading Value never fails.
// The first byte picks the decimals, the second the caret; in the rest a
// byte 0x01 is Backspace, 0x02 Delete, 0x03 switches between pasting and
// typing, and each run of other characters is one paste (or typed).
#include "controls/BaseNumEdit.h"
#include <QtCore/QLocale>
#include <QtWidgets/QApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
  static QApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  TBaseNumEdit edit;
  edit.SetDecimals(int(data[0] % 17) - 2);
  edit.setCursorPosition(data[1] % 4);
  const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));
  bool typing = false;
  QString run;
  const auto enter = [&] {
    if (typing)
      edit.TypeChars(run);
    else
      edit.PasteText(run);
    run.clear();
  };
  for (const QChar c : input) {
    if (c.unicode() > 3) {
      run += c;
      continue;
    }
    enter();
    if (c == QChar(1))
      edit.DeleteKey(true);
    else if (c == QChar(2))
      edit.DeleteKey(false);
    else if (c == QChar(3))
      typing = !typing;
  }
  enter();
  try {
    (void)edit.Value();
  } catch (const EConvertError&) {
    std::abort(); // the filter let a text through that is no number
  }
  return 0;
}
