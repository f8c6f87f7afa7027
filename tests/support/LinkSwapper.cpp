/*
 * Sets up two folders in `parent` and runs DISABLED_Swap as another account through THelperProcess
 * under setpriv, so a test can check what its program does when each new temporary entry is
 * replaced by a link into the user's folder. Start must succeed before Sync or Stop. The helper
 * answers each input line with its running count, which Ask parses, and TMPDIR points at the
 * shared folder only from Start until Stop.
 */
#include "tests/support/LinkSwapper.h"
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kTakenSuffix = ".prevzate";

// Swaps the entries the watch saw made, each for a link to the target.
class TSwapper {
public:
  TSwapper(int watch, int folder, const QByteArray& target) : watch_(watch), folder_(folder), target_(target) {}

  // Takes every event waiting; the number of entries swapped so far.
  int SwapWaiting() {
    // Aligned for inotify_event; the watch is non-blocking, so the loop ends when read finds
    // nothing left and returns -1.
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t length; (length = ::read(watch_, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < length;) {
        // Each record is the header plus `len` name bytes, which is how the next record is found;
        // nameless events are skipped.
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0) Swap(QByteArray(event->name));
        at += ssize_t(sizeof(inotify_event) + event->len);
      }
    return swapped_;
  }

private:
  void Swap(const QByteArray& name) {
    struct stat entry {};
    // Its own links and the entries it put aside.
    if (name.endsWith(kTakenSuffix) || ::fstatat(folder_, name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        S_ISLNK(entry.st_mode))
      return;
    // Renaming first frees the name for symlinkat. If the entry vanished or was renamed meanwhile,
    // nothing happens; a failed link leaves the entry only under its new name, uncounted.
    if (::renameat(folder_, name.constData(), folder_, QByteArray(name + kTakenSuffix).constData()) != 0) return;
    if (::symlinkat(target_.constData(), folder_, name.constData()) == 0) ++swapped_;
  }

  int watch_, folder_;
  QByteArray target_;
  int swapped_ = 0;
};

} // namespace

// The other account's process: watches the folder until told "stop" (or
// its input ends), answering "sync" and "stop" with the number swapped.
TEST(LinkSwapperHelper, DISABLED_Swap) {
  const QByteArray folder = qgetenv("VIMEK_SWAP_FOLDER"), target = qgetenv("VIMEK_SWAP_TARGET");
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // IN_MOVED_TO also catches entries renamed into the folder.
  ASSERT_GE(::inotify_add_watch(watch, folder.constData(), IN_CREATE | IN_MOVED_TO), 0) << std::strerror(errno);
  const int at = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(at, 0);
  TSwapper swapper(watch, at, target);
  std::printf("watching\n");
  std::fflush(stdout);
  QByteArray input;
  for (;;) {
    pollfd events[2] = {{watch, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (::poll(events, 2, -1) < 0 && errno != EINTR) break;
    if (events[0].revents) swapper.SwapWaiting();
    if (!events[1].revents) continue;
    char bytes[256];
    const ssize_t length = ::read(STDIN_FILENO, bytes, sizeof bytes);
    // Input is kept across reads, as a request may come split; a failed read adds nothing.
    input += QByteArray(bytes, int(qMax<ssize_t>(length, 0)));
    for (qsizetype end; (end = input.indexOf('\n')) >= 0;) {
      const QByteArray request = input.left(end);
      input.remove(0, end + 1);
      // Draining first makes the count cover every entry queued before the request arrived.
      std::printf("swapped %d\n", swapper.SwapWaiting());
      std::fflush(stdout);
      if (request == "stop") return;
    }
    // End of input or a read error ends the helper once every full line has been answered.
    if (length <= 0) return;
  }
}

namespace {
// The other account: no one's the test knows.
constexpr uid_t kOtherAccount = 4253;
} // namespace

QString TLinkSwapper::Unusable() {
  // setpriv can switch to another uid only for root; anyone else gets a reason to skip.
  return ::geteuid() == 0 ? QString() : QStringLiteral("another account's process needs root (setpriv)");
}

bool TLinkSwapper::Start(const QString& parent) {
  temporary_ = QDir(parent).filePath(QStringLiteral("tmp"));
  own_ = QDir(parent).filePath(QStringLiteral("vlastne"));
  files_ = {{QStringLiteral("doklady.txt"), QByteArrayLiteral("pokladničná kniha 2024")},
            {QStringLiteral("heslo.txt"), QByteArrayLiteral("tajné")}};
  // The parent at 0755 lets the other account reach tmp, which at 0777 without the sticky bit lets
  // it rename any entry there; the own folder stays 0700.
  if (::chmod(QFile::encodeName(parent).constData(), 0755) != 0 || !QDir().mkpath(temporary_) ||
      ::chmod(QFile::encodeName(temporary_).constData(), 0777) != 0 || !QDir().mkpath(own_) ||
      ::chmod(QFile::encodeName(own_).constData(), 0700) != 0)
    return false;
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    QFile file(QDir(own_).filePath(it.key()));
    if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size()) return false;
  }
  const bool started =
      process_.Start(QStringLiteral("LinkSwapperHelper.DISABLED_Swap"),
                     {{QStringLiteral("VIMEK_SWAP_FOLDER"), temporary_},
                      {QStringLiteral("VIMEK_SWAP_TARGET"), own_},
                      // Its own temporary files go to the run's folder, not to the one it
                      // watches, and its screen is its own (the test's is in a folder of root's).
                      {QStringLiteral("TMPDIR"), QDir::tempPath()},
                      {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}},
                     {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(kOtherAccount),
                      QStringLiteral("--regid=%1").arg(kOtherAccount), QStringLiteral("--clear-groups")});
  if (!started || process_.WaitForLine(QStringLiteral("watching")) != QStringLiteral("watching")) return false;
  // TMPDIR is set only once the helper watches, so no entry the test makes there goes unseen.
  variable_.emplace("TMPDIR", temporary_);
  return true;
}

int TLinkSwapper::Ask(const QByteArray& request) {
  process_.Send(request);
  const QString answer = process_.WaitForLine(QStringLiteral("swapped "));
  bool number = false;
  // Skips the 8 characters of "swapped "; an empty answer from a timeout or an ended helper fails
  // toInt and gives -1.
  const int swapped = answer.mid(8).toInt(&number);
  return number ? swapped : -1;
}

int TLinkSwapper::Sync() { return Ask("sync"); }

int TLinkSwapper::Stop() {
  const int swapped = Ask("stop");
  process_.waitForFinished(kEventBoundMs);
  variable_.reset();
  return swapped;
}

QStringList TLinkSwapper::UsersFilesTouched() const {
  QStringList touched;
  for (auto it = files_.begin(); it != files_.end(); ++it) {
    QFile file(QDir(own_).filePath(it.key()));
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != it.value()) touched.append(it.key());
  }
  // Nor is anything put among them.
  for (const QString& name :
       QDir(own_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (!files_.contains(name)) touched.append(name);
  return touched;
}

QStringList TLinkSwapper::TemporaryEntries() const {
  return QDir(temporary_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
