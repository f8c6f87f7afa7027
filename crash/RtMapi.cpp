/*
 * Sends e-mail through a Simple MAPI client library and reads which clients and profiles the
 * registry lists. TRtSimpleMapi reads the registry once when it is constructed, picks either the
 * system library or the selected client's library, and opens it on demand. It resolves the entry
 * points, turns result codes into ERtMapiError, and closes the library again. TRtEmail adds the
 * message, its recipients and attachments and the session. Send checks the input, loads the
 * library, builds the C structures from UTF-8 copies it keeps alive, and hands them to the
 * library's send call. Destruction logs off before the library is closed.
 */
#include "crash/RtMapi.h"
#include "core/ProgramThread.h"
#include "crash/mapi/RtMapiTypes.h"
#include "forms/AppContext.h"
#include "platform/SysInfo.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "util/RtErrors.h"
#include "util/RtRegistry.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <dlfcn.h>
#include <optional>
#include <vector>

namespace {

const QString kMessagingKey = QStringLiteral("SOFTWARE\\Microsoft\\Windows Messaging Subsystem");
const QString kClientsKey = QStringLiteral("SOFTWARE\\Clients\\Mail");
const QString kProfilesKey =
    QStringLiteral("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles");

// Gives an empty string when the value or key is missing.
QString ReadMachineString(const QString& key, const QString& name) {
  return RegistryReadString(TRegRoot::LocalMachine, key, name, QString());
}

// A missing key yields an empty list rather than a failure.
QStringList SubKeys(TRegRoot root, const QString& key) {
  QStringList names;
  if (RegistryKeyExists(root, key)) RegistrySubKeyNames(root, key, names);
  return names;
}

// Where the HTML body of a message is handed over, in the user's private
// state folder's "mail"; empty when there is none.
QString HtmlBodyFileName() {
  // A nonzero result from PrivateStateFolder counts as failure. The name is fixed, so each HTML
  // message overwrites the previous one.
  QString folder;
  if (PrivateStateFolder(folder, QStringLiteral("mail")) != 0) return {};
  return folder + QStringLiteral("/RtMapi.htm");
}

// The client's call, on a thread of its own while this one's windows
// repaint, when this is the windows' thread: the hand-off to the mail
// program takes a few seconds at most (crash/mapi), and a window that
// stood still meanwhile would look hung.
uint32_t CallWhileRepainting(const std::function<uint32_t()>& call) {
  // Off the application's thread, or with no application at all, the call simply runs here and
  // blocks.
  if (!qApp || QThread::currentThread() != qApp->thread()) return call();
  uint32_t result = 0;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  QEventLoop loop;
  // The quit is queued to the loop's thread. If the call ends before exec starts, the quit waits
  // in the queue and is still handled, so the loop cannot miss it.
  TProgramThread client("vimek-mail", [&] {
    result = call();
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  // Repaints and other events are processed, but clicks and keys are held back until the call is
  // done.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Joining after the loop has ended makes the worker's write of result visible before it is
  // returned.
  client.Join();
  return result;
}

} // namespace

QString MapiErrorText(int code) {
  // Indexed directly by the result code. For example, code 14 gives "Unknown recipient" and code 2
  // gives "General MAPI failure".
  static const char* const texts[] = {"",
                                      "User abort",
                                      "General MAPI failure",
                                      "MAPI login failure",
                                      "Disk full",
                                      "Insufficient memory",
                                      "Access denied",
                                      "",
                                      "Too many sessions",
                                      "Too many files were specified",
                                      "Too many recipients were specified",
                                      "A specified attachment was not found",
                                      "Attachment open failure",
                                      "Attachment write failure",
                                      "Unknown recipient",
                                      "Bad recipient type",
                                      "No messages",
                                      "Invalid message",
                                      "Text too large",
                                      "Invalid session",
                                      "Type not supported",
                                      "A recipient was specified ambiguously",
                                      "Message in use",
                                      "Network failure",
                                      "Invalid edit fields",
                                      "Invalid recipients",
                                      "Not supported"};
  // Code 0, negative codes and codes past the table give an empty text.
  return code >= 1 && code < int(std::size(texts)) ? QLatin1String(texts[code]) : QString();
}

// ---------------------------------------------------------------- set-up and library

TRtSimpleMapi::TRtSimpleMapi() { ReadSetup(); }

// For a TRtEmail, its own destructor has already unloaded the library, so this call finds nothing
// to do.
TRtSimpleMapi::~TRtSimpleMapi() { UnloadClientLibrary(); }

void TRtSimpleMapi::ReadSetup() {
  if (RegistryKeyExists(TRegRoot::LocalMachine, kMessagingKey)) {
    ExtendedMapiInstalled = ReadMachineString(kMessagingKey, QStringLiteral("MAPIX")) == QLatin1String("1");
    SimpleMapiInstalled = ReadMachineString(kMessagingKey, QStringLiteral("MAPI")) == QLatin1String("1");
    MapiVersion = ReadMachineString(kMessagingKey, QStringLiteral("MAPIXVER"));
  }
  // A system with extended MAPI counts as having a client even when no usable client key is
  // listed.
  AnyClientInstalled = ExtendedMapiInstalled;
  if (RegistryKeyExists(TRegRoot::LocalMachine, kClientsKey)) {
    const QString defaultClient = ReadMachineString(kClientsKey, QString());
    const QStringList names = SubKeys(TRegRoot::LocalMachine, kClientsKey);
    for (const QString& name : names) {
      TRtMapiClient client;
      client.KeyName = name;
      const QString key = kClientsKey + QLatin1Char('\\') + name;
      if (RegistryKeyExists(TRegRoot::LocalMachine, key)) {
        client.DisplayName = ReadMachineString(key, QString());
        client.LibraryPath = ReadMachineString(key, QStringLiteral("DLLPath"));
        ExpandEnvironmentInPlace(client.LibraryPath);
        client.Usable = IsUsableClientLibrary(client.LibraryPath);
        AnyClientInstalled = AnyClientInstalled || client.Usable;
      }
      // A client is listed even when its key could not be read, so Clients and names keep the same
      // order.
      Clients.append(client);
    }
    // The default client is the unnamed value of the clients key. When it is not among the
    // subkeys, both indexes are -1.
    DefaultClientIndex = int(names.indexOf(defaultClient));
    SelectedClientIndex = DefaultClientIndex;
  }
  DefaultProfile = RegistryReadString(TRegRoot::CurrentUser, kProfilesKey, QStringLiteral("DefaultProfile"), QString());
  Profiles = SubKeys(TRegRoot::CurrentUser, kProfilesKey);
}

QString TRtSimpleMapi::SystemLibraryPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/mapi32.so");
}

bool TRtSimpleMapi::IsUsableClientLibrary(const QString& path) {
  if (path.isEmpty()) return false;
  // Lazy binding is enough here, because only the presence of the exported names is tested before
  // the library is closed again.
  void* library = dlopen(QFile::encodeName(path).constData(), RTLD_LAZY | RTLD_LOCAL);
  if (!library) return false;
  bool usable = true;
  for (const char* name : RtMapi::kEntryPoints)
    usable = usable && dlsym(library, name) != nullptr;
  dlclose(library);
  return usable;
}

QString TRtSimpleMapi::LibraryToLoad() const {
  // Automatic mode prefers the system library whenever the registry reports Simple MAPI installed.
  if (ConnectKind == ckSystemLibrary || (ConnectKind == ckAutomatic && SimpleMapiInstalled)) return SystemLibraryPath();
  // Without a chosen client there is no library to take.
  if (SelectedClientIndex < 0 || SelectedClientIndex >= Clients.size())
    throw ERtMapiError(QStringLiteral("No Simple MAPI client installed, cannot send the message"));
  return Clients[SelectedClientIndex].LibraryPath;
}

void TRtSimpleMapi::LoadClientLibrary() {
  if (library_) return;
  const QString path = LibraryToLoad();
  // RTLD_NOW resolves every symbol at load time, so a library with unresolved dependencies fails
  // here rather than partway through a send.
  void* library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw EOSError(0, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(dlerror())));
  // Either all entry points are resolved and library_ is set, or the library is closed and the
  // table cleared, so no half-loaded state remains.
  for (int i = 0; i < 12; ++i) {
    entryPoints_[i] = dlsym(library, RtMapi::kEntryPoints[i]);
    if (!entryPoints_[i]) {
      dlclose(library);
      std::fill(std::begin(entryPoints_), std::end(entryPoints_), nullptr);
      throw ERtMapiError(
          QStringLiteral("Function \"%1\" is not exported by client").arg(QLatin1String(RtMapi::kEntryPoints[i])));
    }
  }
  library_ = library;
}

void TRtSimpleMapi::UnloadClientLibrary() {
  if (!library_) return;
  // The hook runs while the entry points are still valid, which is what lets TRtEmail log off
  // through the library.
  if (BeforeUnload) BeforeUnload();
  dlclose(library_);
  library_ = nullptr;
  std::fill(std::begin(entryPoints_), std::end(entryPoints_), nullptr);
}

int TRtSimpleMapi::CheckResult(int code, bool cancelAllowed) {
  // A user abort passes through only where the caller allows cancelling. For example, Send's
  // dialog returns it, while Logoff turns it into an error.
  if (code == int(RtMapi::kSuccess) || (cancelAllowed && code == int(RtMapi::kUserAbort))) return code;
  // For example, code 14 throws "MAPI Error: (14) "Unknown recipient"" carrying the code.
  throw ERtMapiError(QStringLiteral("MAPI Error: (%1) \"%2\"").arg(code).arg(MapiErrorText(code)), code);
}

// ---------------------------------------------------------------- e-mail

TRtEmail::TRtEmail() : LogonFlags(RtMapi::kLogonUi) {
  // Every unload, including the one from the destructor, logs off first.
  BeforeUnload = [this] { Logoff(); };
}

TRtEmail::~TRtEmail() {
  // Log off while the library is still there.
  UnloadClientLibrary();
}

void TRtEmail::AddRecipient(const QString& address, const QString& name, TRtEmailRecip::TKind kind,
                            const QString& addressType) {
  // Only the address is trimmed; the name and type are stored as given.
  Recipients.Items.append({address.trimmed(), addressType, kind, name});
}

void TRtEmail::SetBody(const QString& body) {
  // For example, "Hi" becomes "Hi\r\n", while an empty body stays empty.
  body_ = body.isEmpty() || body.endsWith(QLatin1String("\r\n")) ? body : body + QLatin1String("\r\n");
}

void TRtEmail::SetParentWindow(QWidget* window) {
  parentWindow_ = window;
  parentWindowSet_ = true;
}

QWidget* TRtEmail::ParentWindow() const {
  // A window set explicitly, even a null one, wins over the process's main window.
  return parentWindowSet_ ? parentWindow_ : MainWindowOfProcess(QCoreApplication::applicationPid());
}

void TRtEmail::Logoff() {
  if (Session == 0 || !ClientLibraryLoaded()) return;
  const auto logoff = reinterpret_cast<TMapiLogoff>(EntryPoint(RtMapi::kEntryLogoff));
  QWidget* parent = ParentWindow();
  const quintptr session = Session;
  // The session is cleared before the call, so a failing logoff throws once and is not retried on
  // unload.
  Session = 0;
  CheckResult(int(logoff(session, parent ? quintptr(parent->winId()) : 0, 0, 0)), false);
}

bool TRtEmail::Send(bool showDialog) {
  if (!AnyClientInstalled)
    throw ERtMapiError(QStringLiteral("No Simple MAPI client installed, cannot send the message"));
  // The HTML body travels as the first attachment, a file of the user's
  // alone (in the system's temporary folder a name, or the folder that
  // holds it, may be another user's). The mail program may read it after
  // the hand-off, so it stays until the next message's replaces it; the
  // attachments are left as they were given.
  QString htmlFile;
  struct TDropHtml {
    TRtEmail& mail;
    QString& file;
    ~TDropHtml() {
      // Runs on every way out of Send, thrown errors included, so the HTML file never stays among
      // the caller's attachments.
      if (!file.isEmpty()) mail.Attachments.removeAll(file);
    }
  } dropHtml{*this, htmlFile};
  if (BodyIsHtml) {
    const QString file = HtmlBodyFileName();
    // An HTML body that cannot be written is reported as a missing attachment, which always
    // throws.
    if (file.isEmpty() || !StandsDone(WriteFileDurably(file, body_.toUtf8())))
      CheckResult(int(RtMapi::kAttachmentNotFound), false);
    htmlFile = file;
    Attachments.prepend(htmlFile);
  }

  std::vector<QByteArray> texts; // keeps the UTF-8 texts alive for the call
  auto text = [&texts](const QString& value) {
    texts.push_back(value.toUtf8());
    return texts.back().data();
  };
  // Reserved for the subject, the note text and up to three texts per attachment or recipient.
  // Each entry uses one or two of these.
  texts.reserve(size_t(4 + 3 * (Attachments.size() + Recipients.Items.size())));
  std::vector<TMapiFileDesc> files;
  for (const QString& attachment : Attachments) {
    if (!QFileInfo::exists(attachment)) CheckResult(int(RtMapi::kAttachmentNotFound), false);
    files.push_back({0, 0, 0xFFFFFFFFu, text(QFileInfo(attachment).absoluteFilePath()), nullptr, nullptr});
  }
  // Without the dialog the message has no way to gain recipients, so an empty list is refused.
  // With the dialog the user may add them.
  if (Recipients.Items.isEmpty() && !showDialog) CheckResult(int(RtMapi::kInvalidRecips), false);
  std::vector<TMapiRecipDesc> recipients;
  for (const TRtEmailRecip& recipient : Recipients.Items) {
    // The address stands in for a missing name; when both are empty the recipient is refused.
    const QString name = recipient.Name.isEmpty() ? recipient.Address : recipient.Name;
    if (name.isEmpty()) CheckResult(int(RtMapi::kInvalidRecips), false);
    const QString type = !recipient.AddressType.isEmpty() ? recipient.AddressType : Recipients.AddressType;
    const QString address = type.isEmpty() ? recipient.Address : type + QLatin1Char(':') + recipient.Address;
    recipients.push_back({0, uint32_t(recipient.Kind), text(name), text(address), 0, nullptr});
  }

  // Loading comes after every input check, so bad input fails without opening the library.
  LoadClientLibrary();
  TMapiMessage message = {};
  message.Subject = text(Subject);
  message.NoteText = text(BodyIsHtml ? QString() : body_);
  message.RecipCount = uint32_t(recipients.size());
  message.Recips = recipients.empty() ? nullptr : recipients.data();
  message.FileCount = uint32_t(files.size());
  message.Files = files.empty() ? nullptr : files.data();
  uint32_t flags = showDialog ? RtMapi::kDialog : 0;
  // Logon flags are passed only when no session exists yet, and only these three bits of
  // LogonFlags are taken.
  if (Session == 0) flags |= LogonFlags & (RtMapi::kLogonUi | RtMapi::kNewSession | RtMapi::kForceDownload);
  const auto sendMail = reinterpret_cast<TMapiSendMail>(EntryPoint(RtMapi::kEntrySendMail));
  QWidget* parent = ParentWindow();
  const quintptr window = parent ? quintptr(parent->winId()) : 0;
  const int result = int(CallWhileRepainting([&] { return sendMail(Session, window, &message, flags, 0); }));
  // A user abort returns false; success returns true; any other code throws.
  return CheckResult(result, true) == int(RtMapi::kSuccess);
}

bool SendSimpleMail(const QString& address, const QString& name, const QString& subject, const QString& body,
                    const QString& attachment, bool showDialog, QWidget* parent) {
  // The local object is destroyed on return, which logs off any session it opened and closes the
  // library.
  TRtEmail mail;
  if (parent) mail.SetParentWindow(parent);
  mail.AddRecipient(address, name, TRtEmailRecip::rkTo, QStringLiteral("SMTP"));
  mail.Subject = subject;
  mail.SetBody(body);
  if (!attachment.isEmpty()) mail.Attachments.append(attachment);
  return mail.Send(showDialog);
}

void EnsureMessagingSubsystemKey() {
  if (RegistryKeyExists(TRegRoot::LocalMachine, kMessagingKey)) return;
  // Our library stands for the whole messaging subsystem: without "MAPIX" the
  // set-up would count no client at all and refuse every send.
  TRegistry& machine = TRegistry::Root(TRegRoot::LocalMachine);
  // Also setting "MAPI" makes automatic mode choose the system library. Only set-ups constructed
  // afterwards see these values, since ReadSetup runs in the constructor.
  machine.WriteValue(kMessagingKey, QStringLiteral("MAPI"), TRegValue::String(QStringLiteral("1")), true);
  machine.WriteValue(kMessagingKey, QStringLiteral("MAPIX"), TRegValue::String(QStringLiteral("1")), true);
}
