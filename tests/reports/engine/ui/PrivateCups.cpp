/*
 * Runs a CUPS scheduler of the test's own and collects what its printers print. The constructor
 * calls Start, which makes the folder tree, a FIFO for printer output and the two configuration
 * files. Start then launches cupsd in the foreground, waits for its socket and points this
 * process's CUPS client at it. Only after a successful start does the constructor launch the
 * reader thread. ReadPipe opens the FIFO once per job and appends the split documents to
 * documents_ under mutex_, while WaitForDocuments polls that list from the test thread. The
 * destructor stops the reader first, then the scheduler, and then resets the client's server.
 */
#include "tests/reports/engine/ui/PrivateCups.h"
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File names inside the temporary folder: the scheduler's local socket and the FIFO its printers
// write to.
const QString kSocket = QStringLiteral("cups.sock");
const QString kPipe = QStringLiteral("output.pipe");

// Runs a CUPS command against the private scheduler; its output, or why it failed.
bool RunCupsTool(const QString& tool, const QStringList& arguments, QString* error) {
  QProcess process;
  // Merged so that one readAll returns both streams for the error text.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(tool, arguments);
  // A timeout, a crash or a nonzero exit each count as failure.
  if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    if (error) *error = tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll()) + process.errorString();
    return false;
  }
  return true;
}

} // namespace

TPrivateCups::TPrivateCups() {
  // On failure the reason stays in error_ and reader_ is never started, which the destructor
  // detects through joinable.
  if (!Start()) return;
  reader_ = std::thread([this] { ReadPipe(); });
}

TPrivateCups::~TPrivateCups() {
  if (reader_.joinable()) {
    // Set before the wake-up, so the reader sees it as soon as its blocking open returns.
    stopping_ = true;
    // Wakes the reader waiting for the next job's writer.
    const int fd = ::open(QFile::encodeName(Path(kPipe)).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    reader_.join();
  }
  if (scheduler_) {
    // SIGTERM first. After 10 seconds the process is killed.
    scheduler_->terminate();
    if (!scheduler_->waitForFinished(10000)) scheduler_->kill();
    scheduler_->waitForFinished(5000);
  }
  // Resets the client to its default server, so later code in the process does not use the dead
  // socket.
  cupsSetServer(nullptr);
}

bool TPrivateCups::Start() {
  // cupsd usually lives in an sbin folder outside PATH, so those folders are searched as well.
  const QString cupsd =
      QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
  if (cupsd.isEmpty()) {
    error_ = QStringLiteral("cupsd is not installed (Debian package cups)");
    return false;
  }
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temporary folder");
    return false;
  }
  // The scheduler runs its filters as another user, who must reach the pipe.
  ::chmod(QFile::encodeName(dir_.path()).constData(), 0755);
  // The folders that cups-files.conf names.
  for (const char* folder : {"spool", "cache", "state", "log", "tmp"})
    ::mkdir(QFile::encodeName(Path(QLatin1String(folder))).constData(), 0755);
  ::chmod(QFile::encodeName(Path(QStringLiteral("tmp"))).constData(), 01777);
  // mkfifo's mode is reduced by the umask, so the mode is set again with chmod below.
  if (::mkfifo(QFile::encodeName(Path(kPipe)).constData(), 0666) != 0) {
    error_ = QStringLiteral("no pipe for the printer's output");
    return false;
  }
  ::chmod(QFile::encodeName(Path(kPipe)).constData(), 0666);
  WriteConfiguration();
  scheduler_ = std::make_unique<QProcess>();
  scheduler_->setProcessChannelMode(QProcess::MergedChannels);
  // -f keeps cupsd in the foreground as this QProcess's child, so terminate and kill reach it. -c
  // and -s name the two configuration files.
  scheduler_->start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("cupsd.conf")),
                            QStringLiteral("-s"), Path(QStringLiteral("cups-files.conf"))});
  // Polls every 50 ms for up to a minute, and stops early if cupsd has already exited.
  const QDeadlineTimer deadline(60000);
  while (!QFileInfo::exists(Path(kSocket)) && !deadline.hasExpired() && scheduler_->state() != QProcess::NotRunning)
    QThread::msleep(50);
  if (!QFileInfo::exists(Path(kSocket))) {
    scheduler_->waitForFinished(100);
    // The error text combines cupsd's output with the last 2000 bytes of its error log.
    error_ = QStringLiteral("cupsd did not start: ") + QString::fromLocal8Bit(scheduler_->readAll());
    QFile log(Path(QStringLiteral("log/error_log")));
    if (log.open(QIODevice::ReadOnly)) error_ += QString::fromLocal8Bit(log.readAll().right(2000));
    return false;
  }
  // From here on, CUPS calls in this process go to the private scheduler. lpadmin, a separate
  // process, gets the socket through -h instead.
  cupsSetServer(QFile::encodeName(Path(kSocket)).constData());
  return true;
}

void TPrivateCups::WriteConfiguration() const {
  QFile files(Path(QStringLiteral("cups-files.conf")));
  files.open(QIODevice::WriteOnly);
  // FileDevice Yes allows the file: device URI that AddPrinter gives each printer.
  QString text = QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\n"
                                "TempDir %1/tmp\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                                "PageLog %1/log/page_log\nFileDevice Yes\nSandboxing Relaxed\n")
                     .arg(dir_.path());
  if (::geteuid() != 0) {
    // Not root: the scheduler cannot change users, so it runs its filters as this one.
    const passwd* user = ::getpwuid(::geteuid());
    const group* group = ::getgrgid(::getegid());
    if (user) text += QStringLiteral("User %1\n").arg(QString::fromLocal8Bit(user->pw_name));
    if (group) text += QStringLiteral("Group %1\n").arg(QString::fromLocal8Bit(group->gr_name));
  }
  files.write(text.toUtf8());
  QFile daemon(Path(QStringLiteral("cupsd.conf")));
  daemon.open(QIODevice::WriteOnly);
  // The scheduler listens only on the socket in the temporary folder, and every location,
  // including /admin, allows all, so lpadmin needs no credentials.
  daemon.write(QStringLiteral("Listen %1\nLogLevel warn\nWebInterface No\nBrowsing No\n"
                              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                   .arg(Path(kSocket))
                   .toUtf8());
}

bool TPrivateCups::AddPrinter(const QString& name, const QString& ppdPath, QString* error) {
  // -E enables the printer and makes it accept jobs. -v points its device at the FIFO, and -P
  // gives the driver description.
  return RunCupsTool(QStringLiteral("lpadmin"),
                     {QStringLiteral("-h"), Path(kSocket), QStringLiteral("-p"), name, QStringLiteral("-E"),
                      QStringLiteral("-v"), QStringLiteral("file://") + Path(kPipe), QStringLiteral("-P"), ppdPath},
                     error);
}

void TPrivateCups::ReadPipe() {
  while (!stopping_) {
    // Each job opens the pipe, writes its document and closes it.
    const int fd = ::open(QFile::encodeName(Path(kPipe)).constData(), O_RDONLY);
    if (fd < 0) return;
    QByteArray document;
    char buffer[65536];
    // Reads until end of file, which comes once every writer has closed.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      document.append(buffer, n);
    ::close(fd);
    // A wake-up from the destructor brings no data, and the loop ends here.
    if (stopping_) return;
    // A writer that opened and closed without writing adds no document.
    if (document.isEmpty()) continue;
    const std::lock_guard<std::mutex> lock(mutex_);
    // One stream may carry several jobs, so it is split before being stored.
    documents_.append(SplitDocuments(document));
  }
}

// A job that follows closely can open the pipe before the reader has seen the
// end of the one before, and then both arrive as one stream: it is cut where
// a line begins a PostScript document (an embedded one's header line goes on).
QByteArrayList TPrivateCups::SplitDocuments(const QByteArray& stream) {
  // The header line of a DSC-conforming PostScript document.
  static const QByteArray kStart = QByteArrayLiteral("%!PS-Adobe-3.0\n");
  QByteArrayList documents;
  qsizetype begin = 0;
  // The search starts at 1, so the header at the start of the stream never produces an empty first
  // piece.
  for (qsizetype at = stream.indexOf(kStart, 1); at > 0; at = stream.indexOf(kStart, at + 1)) {
    // A cut is made only where the header begins a line or follows a Ctrl-D byte. Example: in
    // "...%%EOF\n%!PS-Adobe-3.0\n..." the cut falls right after the newline.
    if (stream[at - 1] != '\n' && stream[at - 1] != '\x04') continue;
    documents.append(stream.mid(begin, at - begin));
    begin = at;
  }
  // The last piece is always added, so a stream without a later header yields one document.
  documents.append(stream.mid(begin));
  return documents;
}

QByteArrayList TPrivateCups::WaitForDocuments(int count, int timeoutMs) {
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      // Returns a copy taken under the lock, possibly with fewer than count documents once the
      // time is up, so callers check the size.
      if (documents_.size() >= count || deadline.hasExpired()) return documents_;
    }
    QThread::msleep(50);
  }
}
