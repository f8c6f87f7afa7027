#include "platform/base/StartedPrograms.h"
#include <QtCore/QByteArray>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QSysInfo>
#include <QtCore/QUrl>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// How long the session bus's launcher is waited for: it starts the bus and
// says its address, as the bus library would wait for it.
constexpr int kLauncherWaitMs = 10000;

// What the child writes to its standard output until it closes it, waited
// for until `deadline`; the child is then waited for (ended where it did
// not end by then). Empty when it could not be started.
QByteArray OutputOf(const QString& program, const QStringList& arguments, QDeadlineTimer deadline) {
  int ends[2] = {};
  if (::pipe2(ends, O_CLOEXEC) != 0) return {};
  const TProgramArguments argv(program, arguments);
  TChildStart start = argv.Start();
  start.Output = ends[1];
  pid_t child = 0;
  const int error = StartChild(start, &child);
  ::close(ends[1]);
  QByteArray output;
  for (bool open = error == 0; open;) {
    pollfd readable{ends[0], POLLIN, 0};
    const int ready = ::poll(&readable, 1, int(deadline.remainingTime()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break; // its time is up
    char chunk[512];
    const ssize_t got = ::read(ends[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    open = got > 0;
    if (open) output.append(chunk, got);
  }
  ::close(ends[0]);
  if (error != 0) return {};
  int status = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && !deadline.hasExpired())
    ::poll(nullptr, 0, 10);
  if (ended == 0) {
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return output;
}

// The bus of the user's session that the bus library finds without a name.
bool UsersBusAtHand() {
  const QByteArray bus = qgetenv("XDG_RUNTIME_DIR") + "/bus";
  struct stat status {};
  return bus.size() > 4 && ::stat(bus.constData(), &status) == 0 && S_ISSOCK(status.st_mode) &&
         status.st_uid == ::geteuid();
}

} // namespace

TProgramArguments::TProgramArguments(const QString& program, const QStringList& arguments) {
  texts_.append(QFile::encodeName(program));
  for (const QString& argument : arguments)
    texts_.append(argument.toLocal8Bit());
  for (QByteArray& text : texts_)
    pointers_.push_back(text.data());
  pointers_.push_back(nullptr);
}

TChildStart TProgramArguments::Start() const {
  TChildStart start;
  start.Program = texts_.first().constData();
  start.Arguments = pointers_.data();
  start.Environment = environ;
  return start;
}

bool StartProgramApart(const QString& program, const QStringList& arguments) {
  const TProgramArguments argv(program, arguments);
  return StartChild(argv.Start(), nullptr) == 0;
}

bool OpenInDesktopProgram(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString text = url.isLocalFile() ? url.toLocalFile() : QString::fromLatin1(url.toEncoded());
  return StartProgramApart(QStringLiteral("xdg-open"), {text});
}

void NameTheSessionBus() {
  if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") || UsersBusAtHand()) return;
  QByteArray address;
  // The launcher finds a bus started for the display, or starts one; it
  // says the address first, ended by a zero byte.
  // The machine's identity, which Qt reads where the bus library does.
  const QByteArray machine = QSysInfo::machineUniqueId();
  if (qEnvironmentVariableIsSet("DISPLAY") && !machine.isEmpty())
    address = OutputOf(QStringLiteral("dbus-launch"),
                       {QStringLiteral("--autolaunch=") + QString::fromLatin1(machine),
                        QStringLiteral("--binary-syntax"), QStringLiteral("--close-stderr")},
                       QDeadlineTimer(kLauncherWaitMs));
  const qsizetype end = address.indexOf('\0');
  address = end > 0 ? address.left(end) : QByteArray();
  qputenv("DBUS_SESSION_BUS_ADDRESS", address.isEmpty() ? QByteArray("disabled:") : address);
}
