#include "db/AttachmentNote.h"
#include "db/IBDatabase.h"
#include "platform/base/DurableFile.h"
#include "platform/base/FolderAccess.h"
#include "platform/base/ProcessIdentity.h"
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <cerrno>

namespace {

const QString kNotesFolder = QStringLiteral("pripojenia");
const QString kNoteSuffix = QStringLiteral(".pripojenie");
constexpr qint64 kLongestNote = 8192;

struct TNote {
  QByteArray Process;
  QString Database;
  qint64 Attachment = 0;
  QList<THeldRow> Held;
};

// The rows this program's dialogs hold, by connection, and its notes.
struct THeldByConnection {
  const TIBDatabase* Database = nullptr;
  THeldRow Row;
};
QList<THeldByConnection>& HeldRows() {
  static QList<THeldByConnection> held;
  return held;
}
QList<TAttachmentNote*>& LiveNotes() {
  static QList<TAttachmentNote*> notes;
  return notes;
}

QList<THeldRow> HeldOn(const TIBDatabase& database) {
  QList<THeldRow> rows;
  for (const THeldByConnection& held : std::as_const(HeldRows()))
    if (held.Database == &database) rows.append(held.Row);
  return rows;
}

QString NotesFolder() {
  QString folder;
  return PrivateStateFolder(folder, kNotesFolder) == 0 ? folder : QString();
}

QByteArray NoteText(const TNote& note) {
  QByteArray text =
      "P " + note.Process + "\nD " + note.Database.toUtf8() + "\nA " + QByteArray::number(note.Attachment) + '\n';
  for (const THeldRow& row : note.Held)
    text += "R " + row.Table.toUtf8() + ' ' + QByteArray::number(row.Key) + '\n';
  return text;
}

// A note as this program writes it; an empty one for anything else.
TNote ReadNote(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kLongestNote) return {};
  TNote note;
  for (const QByteArray& line : file.readAll().split('\n')) {
    if (line.startsWith("P "))
      note.Process = line.mid(2);
    else if (line.startsWith("D "))
      note.Database = QString::fromUtf8(line.mid(2));
    else if (line.startsWith("A "))
      note.Attachment = line.mid(2).toLongLong();
    else if (line.startsWith("R ")) {
      const QList<QByteArray> fields = line.mid(2).split(' ');
      bool number = false;
      const int key = fields.value(1).toInt(&number);
      if (fields.size() == 2 && number) note.Held.append({QString::fromUtf8(fields[0]), key});
    }
  }
  return note;
}

// A note that stays does no harm: a later start finds its attachment
// ended and removes it then. The log says why it stayed.
void RemoveNote(const QString& path) {
  if (const int error = RemoveFileDurably(path); error != 0 && error != ENOENT)
    qWarning("%s", qUtf8Printable(FileWriteFailure(path, error)));
}

} // namespace

TAttachmentNote::TAttachmentNote(TIBDatabase& database) : TConnectionHolding(database) {
  LiveNotes().append(this);
  Write();
}

TAttachmentNote::~TAttachmentNote() {
  LiveNotes().removeOne(this);
  if (!path_.isEmpty()) RemoveNote(path_);
}

void TAttachmentNote::NoteHeldRow(const TIBDatabase& database, const THeldRow& row) {
  HeldRows().append({&database, row});
  for (TAttachmentNote* note : std::as_const(LiveNotes()))
    if (&note->Database() == &database) note->Write();
}

void TAttachmentNote::NoteRowLetGo(const TIBDatabase& database, const THeldRow& row) {
  HeldRows().removeIf([&](const THeldByConnection& held) { return held.Database == &database && held.Row == row; });
  for (TAttachmentNote* note : std::as_const(LiveNotes()))
    if (&note->Database() == &database) note->Write();
}

bool TAttachmentNote::TakeBack(const QList<qint64>&) {
  Write();
  return true;
}

void TAttachmentNote::Write() {
  if (!TIBDatabase::IsRemoteName(Database().DatabaseName()) || !Database().Connected()) return;
  const QString folder = NotesFolder();
  if (folder.isEmpty()) return;
  const QByteArray process = ProcessIdentity::OfThisProcess();
  const QString path = folder + QLatin1Char('/') +
                       QString::fromLatin1(QCryptographicHash::hash(process, QCryptographicHash::Sha1).toHex()) +
                       kNoteSuffix;
  // Unwritten (a full disk), the next start cannot end this attachment
  // after a power cut: the server then drops it itself, as it always did.
  if (WriteFileDurably(
          path, NoteText({process, Database().DatabaseName(), Database().AttachmentId(), HeldOn(Database())})) == 0)
    path_ = path;
}

int EndOwnDeadAttachments(TIBDatabase& database, QList<THeldRow>* heldByUnended) {
  if (!TIBDatabase::IsRemoteName(database.DatabaseName())) return 0;
  const QString folder = NotesFolder();
  if (folder.isEmpty()) return 0;
  int ended = 0;
  const QStringList names = QDir(folder).entryList({QLatin1Char('*') + kNoteSuffix}, QDir::Files);
  for (const QString& name : names) {
    const QString path = folder + QLatin1Char('/') + name;
    const TNote note = ReadNote(path);
    if (note.Database != database.DatabaseName() || note.Attachment <= 0 || !ProcessIdentity::IsGone(note.Process))
      continue;
    const qint64 pid = ProcessIdentity::ProcessIdOf(note.Process);
    if (pid <= 0) continue;
    // Not this login's to end: the note stays until the server has dropped
    // it, and the rows its dialogs held are the caller's to settle.
    if (!database.EndAttachment(note.Attachment, pid)) {
      if (heldByUnended) heldByUnended->append(note.Held);
      continue;
    }
    ++ended;
    RemoveNote(path);
  }
  return ended;
}
