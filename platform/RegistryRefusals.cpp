/*
 * Registers a listener for every settings write that shows a warning box for a refused one, then
 * stays quiet until a write succeeds again.
 */
#include "platform/RegistryRefusals.h"
#include "platform/MessageDialogs.h"
#include "platform/base/DurableFile.h"
#include "platform/base/Registry.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QThread>
#include <atomic>

namespace {

// Whether a refusal has been told since the last write that went through.
std::atomic<bool> told{false};

// An error of 0 means a write went through and re-arms the warning. exchange lets only the first
// refusal since then be told, even when writes fail on several threads at once.
void Heard(const QString& filePath, int error) {
  if (error == 0) {
    told = false;
    return;
  }
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || told.exchange(true)) return;
  const QString text = RegistryRefusalText(filePath, error);
  // The box is shown on the application's thread; from any other thread it is queued there, with
  // the text captured by value.
  if (QThread::currentThread() == application->thread())
    MessageDlg(text, TMsgDlgType::Warning, mbOK, mrOk);
  else
    QMetaObject::invokeMethod(
        application, [text] { MessageDlg(text, TMsgDlgType::Warning, mbOK, mrOk); }, Qt::QueuedConnection);
}

} // namespace

void TellRegistryRefusals() { TRegistry::SetWriteListener(Heard); }

QString RegistryRefusalText(const QString& filePath, int error) {
  return QStringLiteral("Nastavenia programu (umiestnenie okien a posledné voľby v nich) sa nedajú uložiť do súboru "
                        "%1: %2. Program pracuje ďalej, no čo sa v nich zmení, sa neuloží, kým sa príčina neodstráni.")
      .arg(QDir::toNativeSeparators(filePath), FileErrorReason(error));
}
