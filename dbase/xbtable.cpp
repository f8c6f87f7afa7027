#include "dbase/xbtable.h"
#include "core/CodePage1250.h"
#include "dbase/xb_codepages.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopedValueRollback>
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

TFieldType CoreType(TXbFieldType type) {
  switch (type) {
  case ftString:
  case ftFixedChar:
  case ftWideString:
    return TFieldType::String;
  case ftSmallint:
  case ftWord:
    return TFieldType::SmallInt;
  case ftInteger:
  case ftAutoInc:
    return TFieldType::Integer;
  case ftLargeint:
    return TFieldType::LargeInt;
  case ftFloat:
    return TFieldType::Float;
  case ftCurrency:
  case ftBCD:
    return TFieldType::Currency;
  case ftBoolean:
    return TFieldType::Boolean;
  case ftDate:
    return TFieldType::Date;
  case ftTime:
    return TFieldType::Time;
  case ftDateTime:
    return TFieldType::DateTime;
  case ftMemo:
    return TFieldType::Memo;
  case ftBlob:
  case ftDBaseOle:
  case ftBytes:
    return TFieldType::Blob;
  default:
    return TFieldType::Unknown;
  }
}

TXbFieldType XbType(TFieldType type) {
  switch (type) {
  case TFieldType::String:
    return ftString;
  case TFieldType::SmallInt:
    return ftSmallint;
  case TFieldType::Integer:
    return ftInteger;
  case TFieldType::LargeInt:
    return ftLargeint;
  case TFieldType::Float:
    return ftFloat;
  case TFieldType::Currency:
    return ftCurrency;
  case TFieldType::Boolean:
    return ftBoolean;
  case TFieldType::Date:
    return ftDate;
  case TFieldType::Time:
    return ftTime;
  case TFieldType::DateTime:
    return ftDateTime;
  case TFieldType::Memo:
    return ftMemo;
  case TFieldType::Blob:
    return ftBlob;
  case TFieldType::Unknown:
    break;
  }
  return ftUnknown;
}

// The type in which a field's value is read and written.
TXbFieldType AccessType(const TXbFieldDef& def) {
  switch (def.FieldType()) {
  case ftBCD:
    return ftCurrency;
  case ftAutoInc:
    return ftInteger;
  default:
    return def.FieldType();
  }
}

// The date-time number of a value given as date, date-time or number.
double DateTimeNumber(const QVariant& value) {
  switch (value.typeId()) {
  case QMetaType::QDate:
    return DateTime::FromDate(value.toDate());
  case QMetaType::QDateTime:
    return DateTime::FromDateTime(value.toDateTime());
  default:
    return value.toDouble();
  }
}

// The bound of the records kept in memory: an eighth of the memory the
// machine has, between 64 and 256 MiB. A scan in another order than the
// records' rereads every block the cache has let go, so a table of up to that
// size is read once.
std::size_t RecordCacheBytes() {
  constexpr std::size_t kLeast = std::size_t(64) << 20, kMost = std::size_t(256) << 20;
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return kLeast;
  return std::clamp(std::size_t(pages) / 8 * std::size_t(pageSize), kLeast, kMost);
}

// The records of a window (at least one): about 256 KiB, large enough that
// a scan reads in few pieces, small enough that its memory stays at hand.
int WindowRecords(int recordSize) { return std::max(1, (256 << 10) / recordSize); }

} // namespace

TXbTable::TXbTable(QObject* parent) : TDataSet(parent) {
  TXbGlobals::Instance();
  masterLink_.MasterChanged = [this] { MasterChanged(); };
  masterLink_.MasterDisabled = [this] { MasterDisabled(); };
  filePathFull_ = XbPath::WithTrailingBackslash(ApplicationFolder());
}

TXbTable::~TXbTable() {
  try {
    Close();
  } catch (...) {
    // A destructor must not throw; the table file is freed either way.
  }
}

QString TXbTable::ApplicationFolder() {
  return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// ---- properties -----------------------------------------------------------------------

void TXbTable::SetFilePath(const QString& path) {
  if (Active()) return;
  filePath_ = path.isEmpty() ? path : XbPath::WithTrailingBackslash(path);
  filePathFull_ = XbPath::IsFullPath(filePath_) ? XbPath::WithTrailingBackslash(filePath_)
                                                : XbPath::CompletePath(ApplicationFolder(), filePath_);
}

void TXbTable::SetTableName(const QString& name) {
  if (Active()) return;
  qsizetype cut = name.size();
  while (cut > 0 && name[cut - 1] != QLatin1Char('/') && name[cut - 1] != QLatin1Char('\\'))
    --cut;
  tableName_ = name.mid(cut);
  if (cut > 0) SetFilePath(name.left(cut));
}

void TXbTable::SetTableLevel(int level) {
  if (!Active() && (level == 3 || level == 4 || level == 7 || level == 25)) tableLevel_ = level;
}

void TXbTable::SetLanguageId(int id) {
  if (!Active()) languageId_ = id & 0xFF;
}

void TXbTable::SetShowDeleted(bool value) {
  if (value == showDeleted_) return;
  showDeleted_ = value;
  Refresh();
}

void TXbTable::SetFilter(const QString& text) {
  if (text == filter_) return;
  if (Active()) ParseFilter(text);
  filter_ = text;
  if (filtered_) Refresh();
}

void TXbTable::SetFiltered(bool value) {
  if (value == filtered_) return;
  filtered_ = value;
  Refresh();
}

// ---- creation -----------------------------------------------------------------------------

PagedFileMode TXbTable::OpenFileMode() const {
  if (ReadOnly) return PagedFileMode::ReadOnlyShared;
  return Exclusive ? PagedFileMode::ExclusiveExisting : PagedFileMode::SharedExisting;
}

std::unique_ptr<TXbFile> TXbTable::PrepareTableFile(PagedFileMode mode) {
  auto file = std::make_unique<TXbFile>();
  if (Storage == TXbStorage::stoFile) {
    file->SetFileName(TableFileName());
  } else {
    file->AttachStream(memoryStream_ ? memoryStream_ : ownStream_.get());
    if (!memoMemoryStream_ && !ownMemoStream_) ownMemoStream_ = std::make_unique<QBuffer>();
    file->MemoStream = memoMemoryStream_ ? memoMemoryStream_ : ownMemoStream_.get();
    mode = IsCreating(mode) ? PagedFileMode::MemoryNew : PagedFileMode::MemoryExisting;
  }
  file->SetMode(mode);
  file->SetUseFloatFields(UseFloatFields);
  file->DateTimeHandling = DateTimeHandling;
  file->OnIndexMissing = OnIndexMissing;
  file->OnLocaleError = OnLocaleError;
  return file;
}

void TXbTable::CreateTableWith(const TXbFieldDefs* defs) {
  if (Active()) throw EDataSetError(QStringLiteral("Tabuľku nemožno vytvoriť počas otvoreného dátového zdroja."));
  std::unique_ptr<TXbFieldDefs> own;
  if (!defs) {
    own = std::make_unique<TXbFieldDefs>(this);
    own->Format = TableLevelToFormat(tableLevel_);
    own->UseFloatFields = UseFloatFields;
    for (const TFieldDef& def : FieldDefs)
      own->Add(def.Name, XbType(def.DataType), def.Size, def.Precision);
    defs = own.get();
  }
  refusedIndexes_.clear();
  if (Storage == TXbStorage::stoMemory && memoryStream_) memoryStream_->buffer().clear(); // a new table starts empty
  std::unique_ptr<TXbFile> file = PrepareTableFile(PagedFileMode::ExclusiveNew);
  file->SetFormat(TableLevelToFormat(tableLevel_));
  file->SetLanguageId(languageId_);
  try {
    file->OpenTable();
    file->CreateStructure(*defs, 512);
    AttachIndexes(*file, true);
    file->CloseTable();
    if (file->WriteFailed()) throw EXbWriteError(XbMessages::WriteError());
    if (Storage == TXbStorage::stoMemory && !memoryStream_) ownStream_ = file->TakeOwnMemoryStream();
  } catch (const std::exception& error) {
    if (Storage == TXbStorage::stoFile) {
      // The files this creation made go with it; one that was there before
      // (another workstation's, in use) stays.
      QStringList names = file->MadeIndexFiles();
      if (file->MadeOnDisk()) names << file->FileName();
      if (file->MemoFile() && file->MemoFile()->MadeOnDisk()) names << file->MemoFile()->FileName();
      file.reset();
      try {
        for (const QString& name : names) {
          TPagedFile made;
          made.SetFileName(name);
          made.DeleteFromDisk();
        }
      } catch (const Exception& removal) {
        throw EXbWriteError(QString::fromUtf8(error.what()) + QLatin1Char('\n') + removal.Message());
      }
    }
    throw;
  }
}

// ---- open and close --------------------------------------------------------------------------

void TXbTable::DoOpen(QList<TFieldDef>& defs) {
  file_.reset();
  const bool missing = Storage == TXbStorage::stoFile
                           ? !QFileInfo::exists(TableFileName()) && OpenMode != TXbOpenMode::omNormal
                           : !memoryStream_ && !ownStream_;
  if (missing) {
    bool doCreate = true;
    if (BeforeAutoCreate) BeforeAutoCreate(*this, doCreate);
    if (!doCreate) return;
    CreateTable();
  } else {
    refusedIndexes_.clear();
  }
  file_ = PrepareTableFile(OpenFileMode());
  try {
    file_->OpenTable();
    if (file_->ForceClose) throw EXbAbort();
    tableLevel_ = FormatToTableLevel(file_->Format());
    languageId_ = file_->LanguageId();
    if (languageId_ == 0 && file_->FileCodePage == 0 && CodePageWithoutDriver != 0)
      file_->UseCodePage = CodePageWithoutDriver;
    BuildFieldDefs(*file_, defs);
    blankRecord_ = QByteArray(file_->RecordSize(), Qt::Uninitialized);
    file_->InitRecord(blankRecord_.data());
    DetermineTranslation();
    DropBuffer();
    try {
      ParseFilter(filter_);
    } catch (const EXbError&) {
      filter_.clear();
    }
    AttachIndexes(*file_, false);
    refusedIndexes_ << file_->RefusedIndexes();
    ApplyIndexName();
  } catch (...) {
    cursor_.reset();
    filterParser_.reset();
    file_.reset();
    throw;
  }
}

QList<TFieldDef> TXbTable::TableFieldDefs() {
  QList<TFieldDef> defs;
  if (Active()) {
    for (const auto& field : Fields())
      defs << field->Def();
    return defs;
  }
  std::unique_ptr<TXbFile> file = PrepareTableFile(PagedFileMode::ReadOnlyShared);
  file->OpenTable();
  BuildFieldDefs(*file, defs);
  AddProductionIndexDefs(*file);
  return defs;
}

void TXbTable::UpdateIndexDefs() {
  if (file_) {
    AddProductionIndexDefs(*file_);
    return;
  }
  std::unique_ptr<TXbFile> file = PrepareTableFile(PagedFileMode::ReadOnlyShared);
  file->OpenTable();
  AddProductionIndexDefs(*file);
}

void TXbTable::BuildFieldDefs(TXbFile& file, QList<TFieldDef>& defs) {
  TXbFieldDefs& fields = file.FieldDefs();
  for (int i = 0; i < fields.Count(); ++i) {
    TXbFieldDef& field = fields[i];
    QString name = field.FieldName;
    auto taken = [&](const QString& candidate) {
      return std::any_of(defs.begin(), defs.end(), [&](const TFieldDef& d) { return d.Name == candidate; });
    };
    for (int suffix = 2; taken(name); ++suffix)
      name = field.FieldName + QString::number(suffix);
    field.FieldName = name;
    TFieldDef def;
    def.Name = name;
    def.DataType = CoreType(field.FieldType());
    const TXbFieldType type = field.FieldType();
    if (type == ftString || type == ftBCD || type == ftBytes) def.Size = field.Size();
    if (type == ftFloat) def.Precision = field.Precision();
    defs << def;
  }
}

void TXbTable::DetermineTranslation() {
  auto decide = [&] {
    const int page = file_->UseCodePage;
    if (page == XbCodePages::kAnsiCodePage) return TTranslationMode::SameCodePage;
    if (page == XbCodePages::kOemCodePage) return TTranslationMode::OemCodePage;
    if (TXbGlobals::Instance().CodePageInstalled(page)) return TTranslationMode::InstalledCodePage;
    return TTranslationMode::NoCodePage;
  };
  translation_ = decide();
  if (translation_ != TTranslationMode::NoCodePage) return;
  TXbLanguageAction action = TXbLanguageAction::Keep;
  if (OnLanguageWarning) OnLanguageWarning(*this, action);
  switch (action) {
  case TXbLanguageAction::Keep:
    break;
  case TXbLanguageAction::UseOem:
    file_->UseCodePage = XbCodePages::kOemCodePage;
    translation_ = TTranslationMode::OemCodePage;
    break;
  case TXbLanguageAction::UseAnsi:
    file_->UseCodePage = XbCodePages::kAnsiCodePage;
    translation_ = TTranslationMode::SameCodePage;
    break;
  case TXbLanguageAction::UseDefault:
    file_->UseCodePage = TXbGlobals::Instance().DefaultOpenCodePage;
    translation_ = decide();
    break;
  }
}

void TXbTable::DoClose() {
  filterParser_.reset();
  cursor_.reset();
  index_ = nullptr;
  IndexDefs.RemoveFromIndexFile();
  rows_.clear();
  rowsUpTo_ = 0;
  DropBuffer();
  editingRecNo_ = -1;
  if (!file_) return;
  std::unique_ptr<TXbFile> file = std::move(file_);
  // A read changes no file: only a table this handle changed gets today's date.
  if (!ReadOnly && file->Changed()) file->WriteHeader();
  file->CloseTable();
  if (file->WriteFailed()) throw EXbWriteError(XbMessages::WriteError());
}

// ---- rows -----------------------------------------------------------------------------------------

void TXbTable::ParseFilter(const QString& text) {
  if (text.isEmpty()) {
    filterParser_.reset();
    return;
  }
  if (!file_) return;
  const TXbFilterFactory factory = XbFilterFactory();
  if (!factory) throw EXbError(QStringLiteral("Výrazy filtra nie sú k dispozícii."));
  std::unique_ptr<TXbFilter> parser = factory(*file_);
  parser->SetPartialMatch(!(FilterOptions & foNoPartialCompare));
  parser->SetCaseInsensitive(FilterOptions & foCaseInsensitive);
  parser->Compile(text);
  filterParser_ = std::move(parser);
}

bool TXbTable::FilterAccepts(const char* record) {
  if (filterParser_ && !filterParser_->Accepts(record)) return false;
  return !OnFilterRecord || OnFilterRecord(*this, record);
}

// Calls `take` with the number of every record shown (not deleted, or
// deleted records shown; accepted by the filter), in record order, from one
// pass over the table. Read into the window's buffer, so that the scan that
// often follows reuses memory already touched; a filter reading records
// meanwhile gets a window of its own.
template <typename Take> void TXbTable::VisitShownRecords(int first, int last, bool filtering, Take take) {
  const int size = std::max(file_->RecordSize(), 1);
  const int chunk = std::min(last - first + 1, WindowRecords(size));
  if (chunk <= 0) return;
  TWindowMemory buffer = std::move(window_);
  buffer.SetSize(std::size_t(chunk) * std::size_t(size));
  for (int from = first; from <= last; from += chunk) {
    const int read = file_->ReadRecords(from, std::min(chunk, last - from + 1), buffer.data()) / size;
    for (int i = 0; i < read; ++i) {
      const char* record = buffer.data() + std::size_t(i) * std::size_t(size);
      if ((showDeleted_ || record[0] != '*') && (!filtering || FilterAccepts(record))) take(from + i);
    }
    if (read == 0) break;
  }
  buffer.clear();
  window_ = std::move(buffer);
  // A filter that read records meanwhile read them into a window now gone.
  windowFirst_ = windowCount_ = 0;
  lastRecNo_ = lastRow_ = -1;
}

// The rows in the cursor's order: an index gives its records in one walk,
// and which records are shown (deleted, filtered) comes from one pass over
// the table in record order, whatever the order of the rows.
void TXbTable::BuildRows() {
  rows_.clear();
  rowsUpTo_ = 0;
  DropBuffer();
  if (cursor_) AppendRows(file_->RecordCount());
}

void TXbTable::AppendRows(int count) {
  const int first = rowsUpTo_ + 1;
  if (count < first) return;
  rowsUpTo_ = count;
  rowIndex_.clear();
  const bool filtering = filtered_ && (filterParser_ || OnFilterRecord);
  const bool everyRecord = showDeleted_ && !filtering;
  const auto* indexCursor = dynamic_cast<const TIndexCursor*>(cursor_.get());
  if (!indexCursor) {
    if (rows_.empty()) rows_.reserve(count - first + 1);
    if (everyRecord) {
      for (int recNo = first; recNo <= count; ++recNo)
        rows_.push_back(recNo);
    } else {
      VisitShownRecords(first, count, filtering, [this](int recNo) { rows_.push_back(recNo); });
    }
    return;
  }
  const std::vector<int> order = indexCursor->IndexFile()->RecordsInOrder();
  std::vector<bool> shown; // from record `first` on
  if (!everyRecord) {
    shown.assign(std::size_t(count - first + 1), false);
    VisitShownRecords(first, count, filtering, [&](int recNo) { shown[std::size_t(recNo - first)] = true; });
  }
  for (int recNo : order) {
    // A damaged index names records the table lacks.
    if (recNo >= first && recNo <= count && (everyRecord || shown[std::size_t(recNo - first)])) rows_.push_back(recNo);
  }
}

// Asking the file costs a system call, too much for every value read (each
// asks the count): a shared table looks when the record set stands on its
// last row or has none (a walk reaching its end, Last or the count asked
// there) and when it searches (Locate, FindKey, FindNext). Taking in what
// others appended changes no row the caller knows, so a count asked in the
// middle of any call is safe.
void TXbTable::LookForAppends() const {
  if (!takingAppended_) const_cast<TXbTable*>(this)->TakeAppended();
}

// The rows shown keep their numbers: what others appended joins at the end
// (in an index order, in key order among themselves, as this handle's own
// new records do), until the rows are made again (an order, a filter, a
// range chosen).
void TXbTable::TakeAppended() {
  if (!file_ || !cursor_ || !file_->NeedsLocks() || State() != TDataSetState::Browse) return;
  const int count = file_->RecordCount();
  if (count <= rowsUpTo_) return;
  const int before = rows_.size();
  {
    const QScopedValueRollback<bool> taking(takingAppended_, true);
    AppendRows(count);
  }
  // Views hear of the new rows once the call that found them has returned.
  if (rows_.size() != before && Watched())
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (State() == TDataSetState::Browse) RecordsReplaced();
        },
        Qt::QueuedConnection);
}

void TXbTable::Refresh() {
  if (!Active() || State() != TDataSetState::Browse) return;
  BuildRows();
  RecordsReplaced();
}

int TXbTable::PhysicalRecNo() const {
  const int row = RecNo() - 1;
  return row >= 0 && row < rows_.size() ? rows_[row] : -1;
}

const char* TXbTable::RecordOf(int row) const {
  // Each field of a row asks for the same record: the last one is at hand
  // without a call.
  const int recNo = rows_[row];
  return recNo == lastRecNo_ ? lastRecord_ : BufferedRecord(recNo);
}

// Records are read with pread, never looked at through a mapping of the
// file: a mapped read past the end of a file that another program has
// shortened ends the program, where a read only comes back short.
//
// A record that follows the last one read starts a window: the records of
// the next 256 KiB, read in one piece into the window's buffer, which the
// next window reuses. A scan in record order thus reads in large pieces into
// the same memory, whatever the size of the table. Any other record comes
// from the record cache, which reads it with its block of about 4 KiB and
// keeps the blocks, so a scan in index order reads each block about once.
// A shared table's records go when another handle appends.
const char* TXbTable::BufferedRecord(int recNo) const {
  // Each field of a row asks for the same record: the last one is at hand.
  if (recNo == lastRecNo_) return lastRecord_;
  const int size = std::max(file_->RecordSize(), 1);
  if (recNo >= windowFirst_ && recNo < windowFirst_ + windowCount_)
    return KeepLast(recNo, window_.data() + std::size_t(recNo - windowFirst_) * std::size_t(size));
  if (const char* kept = recordCache_.Kept(recNo)) return KeepLast(recNo, kept);
  if (recNo < 1) throw EXbError(XbMessages::InvalidDbfFile());
  // Only a record past the count known asks the file again: appends by
  // others leave the records before it as they were.
  const int count = recNo <= cachedCount_ ? cachedCount_ : file_->RecordCount();
  if (recNo > count) throw EXbError(XbMessages::InvalidDbfFile());
  if (count != cachedCount_) {
    DropBuffer();
    cachedCount_ = count;
  }
  lastRecNo_ = lastRow_ = -1; // the window or a block it points into may give way
  const char* record = nullptr;
  if (recNo == nextRecNo_) {
    ReadWindow(recNo, size, count);
    if (recNo < windowFirst_ + windowCount_) record = window_.data();
  } else {
    static const std::size_t bound = RecordCacheBytes();
    record = recordCache_.Read(
        recNo, count, size, bound,
        [this](int first, int records, char* into) {
          return file_->ReadRecords(first, records, into) / std::max(file_->RecordSize(), 1);
        },
        nextRecNo_);
  }
  if (!record) throw EXbError(XbMessages::InvalidDbfFile());
  return KeepLast(recNo, record);
}

const char* TXbTable::KeepLast(int recNo, const char* record) const {
  lastRecNo_ = recNo;
  lastRecord_ = record;
  lastRow_ = -1;
  return record;
}

const char* TXbTable::RecordOfRow(int row) const {
  if (row < 0 || row >= rows_.size()) return nullptr;
  const char* record = RecordOf(row);
  lastRow_ = row;
  return record;
}

void TXbTable::ReadWindow(int first, int size, int count) const {
  const int records = std::min(WindowRecords(size), count - first + 1);
  window_.SetSize(std::size_t(records) * std::size_t(size));
  windowFirst_ = first;
  windowCount_ = file_->ReadRecords(first, records, window_.data()) / size;
  nextRecNo_ = first + windowCount_;
}

void TXbTable::DropBuffer() const {
  lastRecNo_ = lastRow_ = -1;
  window_.clear();
  windowFirst_ = windowCount_ = 0;
  nextRecNo_ = 1;
  recordCache_.Clear();
  rowIndex_.clear();
}

int TXbTable::RowOfRecord(int recNo) const {
  if (rows_.AllCounted()) return rows_.CountedRow(recNo);
  if (rowIndex_.empty()) {
    rowIndex_.assign(std::size_t(std::max(file_ ? file_->RecordCount() : 0, 0)) + 1, -1);
    rows_.ForEach([this](int row, int recNo) {
      if (std::size_t(recNo) < rowIndex_.size()) rowIndex_[std::size_t(recNo)] = row;
    });
  }
  return recNo >= 0 && std::size_t(recNo) < rowIndex_.size() ? rowIndex_[std::size_t(recNo)] : -1;
}

QVariant TXbTable::DoValue(int row, int fieldIndex) const {
  if (!file_ || row < 0 || row >= rows_.size()) return {};
  return ValueOf(RecordOf(row), fieldIndex);
}

// ---- values ---------------------------------------------------------------------------------------

QString TXbTable::DecodeText(QByteArrayView bytes) const {
  if (!OnTranslate) return XbCodePages::Decode(file_->UseCodePage, bytes);
  const QByteArray source = bytes.toByteArray();
  QByteArray translated(bytes.size() + 1, '\0');
  int length = const_cast<TXbTable*>(this)->Translate(source.constData(), translated.data(), false);
  if (length < 0) length = int(qstrnlen(translated.constData(), size_t(bytes.size())));
  return Cp1250::Decode(QByteArrayView(translated.constData(), std::min<qsizetype>(length, bytes.size())));
}

void TXbTable::FindTextCodePage() const {
  codePage_ = XbCodePages::Find(file_->UseCodePage);
  codePageNumber_ = file_->UseCodePage;
}

QByteArrayView TXbTable::StoredText(int field, const char* record) const {
  return TXbFile::SlotText(file_->TypedSlot(field), record);
}

QVariant TXbTable::DecodedText(int field, const char* record) const {
  const QByteArrayView bytes = StoredText(field, record);
  if (bytes.isEmpty()) return {};
  const TSingleByteCodePage* page = TextCodePage();
  return page ? page->Decode(bytes) : XbCodePages::Decode(codePageNumber_, bytes);
}

QByteArray TXbTable::EncodeText(QStringView text) {
  if (OnTranslate) {
    const QByteArray ansi = Cp1250::Encode(text);
    QByteArray translated(ansi.size() + 1, '\0');
    int length = Translate(ansi.constData(), translated.data(), true);
    if (length < 0) length = int(qstrnlen(translated.constData(), size_t(ansi.size())));
    return translated.left(length);
  }
  QByteArray bytes(text.size(), Qt::Uninitialized);
  EncodeTextInto(text, bytes.data());
  return bytes;
}

void TXbTable::EncodeTextInto(QStringView text, char* out) const {
  bool lossless = true;
  if (TextCodePage())
    codePage_->EncodeInto(text, out, '?', &lossless);
  else
    XbCodePages::EncodeInto(codePageNumber_, text, out, '?', &lossless);
  if (!lossless)
    throw ECodePageError(
        QStringLiteral("Text „%1“ nemožno uložiť v kódovej stránke %2.").arg(text).arg(file_->UseCodePage));
}

int TXbTable::Translate(const char* source, char* destination, bool toOem) {
  if (!source || !destination || !file_) return 0;
  if (OnTranslate) return OnTranslate(*this, source, destination, toOem);
  const int ansi = XbCodePages::kAnsiCodePage;
  if (translation_ == TTranslationMode::SameCodePage) return TranslateText(ansi, ansi, source, destination, -1);
  return toOem ? TranslateText(ansi, file_->UseCodePage, source, destination, -1)
               : TranslateText(file_->UseCodePage, ansi, source, destination, -1);
}

QVariant TXbTable::ValueOf(const char* record, int index) const {
  // Text, numbers and dates stored as text are read by the field's slot: the
  // exports and the import read every field of every record.
  const TXbTypedSlot& slot = file_->TypedSlot(index);
  if (slot.type == ftString && !OnTranslate) return DecodedText(index, record);
  if (slot.type != ftUnknown && slot.type != ftString) return TXbFile::TypedValue(slot, record);
  const TXbFieldDef& def = file_->FieldDefs()[index];
  QVariant value;
  if (def.IsBlob()) {
    if (!file_->GetFieldValue(def, ftInteger, &value, record)) return {};
    const QByteArray bytes = file_->MemoFile() ? file_->MemoFile()->ReadMemo(value.toInt()) : QByteArray();
    if (bytes.isEmpty()) return {};
    return def.FieldType() == ftMemo ? QVariant(DecodeText(bytes)) : QVariant(bytes);
  }
  if (def.FieldType() == ftString) {
    const QByteArrayView text = file_->TextValue(def, record);
    return text.isEmpty() ? QVariant() : QVariant(DecodeText(text));
  }
  if (!file_->GetFieldValue(def, AccessType(def), &value, record)) return {};
  switch (def.FieldType()) {
  case ftDate:
    return DateTime::ToDate(value.toDouble());
  case ftDateTime:
    return DateTime::ToDateTime(value.toDouble());
  default:
    return value;
  }
}

void TXbTable::StoreField(char* record, int index, const QVariant& value, const QVariant& previous) {
  const TXbFieldDef& def = file_->FieldDefs()[index];
  const bool empty = !value.isValid() || value.isNull();
  if (def.NativeFieldType() == '+' || def.FieldType() == ftBytes) return;
  if (def.IsBlob()) {
    const QByteArray bytes = empty                       ? QByteArray()
                             : def.FieldType() == ftMemo ? EncodeText(value.toString())
                                                         : value.toByteArray();
    QVariant old;
    int block = file_->GetFieldValue(def, ftInteger, &old, record) ? old.toInt() : 0;
    const int previousLength =
        previous.isNull()
            ? 0
            : int(def.FieldType() == ftMemo ? EncodeText(previous.toString()).size() : previous.toByteArray().size());
    file_->MemoFile()->WriteMemo(block, previousLength, bytes);
    const QVariant stored(block);
    file_->SetFieldValue(def, ftInteger, block > 0 ? &stored : nullptr, record);
    return;
  }
  if (empty) {
    file_->SetFieldValue(def, AccessType(def), nullptr, record);
    return;
  }
  // Only text and dates are converted; other values go to the file as they are.
  QVariant converted;
  switch (def.FieldType()) {
  case ftString:
    converted = EncodeText(value.toString());
    break;
  case ftDate:
  case ftDateTime:
    converted = DateTimeNumber(value);
    break;
  default:
    break;
  }
  file_->SetFieldValue(def, AccessType(def), converted.isValid() ? &converted : &value, record);
}

void TXbTable::RaiseNotFillable(int field) const {
  if (State() != TDataSetState::Insert && State() != TDataSetState::Edit)
    throw EDataSetError(QStringLiteral("Záznam nie je v režime úprav."));
  throw EDataSetError(QStringLiteral("Pole číslo %1 neexistuje.").arg(field));
}

void TXbTable::StoreConverted(int field, const QVariant& value) {
  char* record = RecordToFill(field);
  const QVariant previous = State() == TDataSetState::Edit ? editOriginal_.value(field) : QVariant();
  // Text is read as the field's type; numbers and dates go as they are, so that
  // a number too large for the field is refused rather than cut.
  const bool text = value.typeId() == QMetaType::QString;
  StoreField(record, field, text ? CoerceToFieldType(value, Fields()[std::size_t(field)]->DataType()) : value,
             previous);
}

void TXbTable::SetFieldText(int field, QStringView text) {
  char* record = RecordToFill(field);
  const TXbTypedSlot& slot = file_->TypedSlot(field);
  // Text that fits the field is encoded on the stack, without an allocation.
  char encoded[256];
  if (!OnTranslate && text.size() <= std::min<qsizetype>(slot.size, qsizetype(sizeof encoded))) {
    EncodeTextInto(text, encoded);
    if (TXbFile::PutTextValue(slot, QByteArrayView(encoded, text.size()), record)) return;
  } else if (TXbFile::PutTextValue(slot, EncodeText(text), record)) {
    return;
  }
  StoreConverted(field, text.toString());
}

// ---- editing --------------------------------------------------------------------------------------

bool TXbTable::CanModify() const { return file_ && !ReadOnly && translation_ != TTranslationMode::NoCodePage; }

void TXbTable::DoEdit(int row) {
  if (row < 0) {
    // A new record starts as a copy of the blank one, in the same buffer:
    // no allocation and no walk over the fields per append.
    if (editRecord_.size() != blankRecord_.size()) editRecord_.resize(blankRecord_.size());
    std::memcpy(editRecord_.data(), blankRecord_.constData(), size_t(blankRecord_.size()));
    return;
  }
  const int recNo = rows_[row];
  editRecord_ = QByteArray(file_->RecordSize(), '\0');
  file_->LockRecord(recNo, editRecord_.data());
  editingRecNo_ = recNo;
  DropBuffer();
  editOriginal_.clear();
  for (int i = 0; i < file_->FieldDefs().Count(); ++i)
    editOriginal_ << ValueOf(editRecord_.constData(), i);
}

void TXbTable::DoCancel(int row) {
  if (editingRecNo_ < 0) return;
  file_->CancelRecordLock(editingRecNo_);
  editingRecNo_ = -1;
}

int TXbTable::DoPost(int row, const QVariantList& values) {
  if (Watched()) emit BeforePost();
  const int count = file_->FieldDefs().Count();
  static const QVariant none;
  auto at = [](const QVariantList& list, int i) -> const QVariant& { return i < list.size() ? list[i] : none; };
  if (row < 0) {
    char* record = editRecord_.data();
    for (int i = 0; EditValuesSet() && i < count; ++i)
      if (at(values, i).isValid()) StoreField(record, i, at(values, i), none);
    const int recNo = file_->AppendRecord(record);
    DropBuffer();
    // The records others appended before this one join the rows first.
    if (recNo - 1 > rowsUpTo_) AppendRows(recNo - 1);
    rows_.push_back(recNo);
    rowsUpTo_ = recNo;
    return rows_.size() - 1;
  }
  for (int i = 0; i < count; ++i)
    if (at(values, i) != at(editOriginal_, i)) StoreField(editRecord_.data(), i, at(values, i), at(editOriginal_, i));
  file_->UnlockRecord(editingRecNo_, editRecord_.constData());
  editingRecNo_ = -1;
  DropBuffer();
  return row;
}

void TXbTable::DoDelete(int row) {
  const int recNo = rows_[row];
  QByteArray record(file_->RecordSize(), '\0');
  file_->LockRecord(recNo, record.data());
  record[0] = '*';
  file_->NotifyDeleted(recNo, record.constData());
  file_->UnlockRecord(recNo, record.constData());
  DropBuffer();
  if (!showDeleted_) rows_.erase(row);
}

bool TXbTable::IsDeleted() const {
  const char* record = CurrentRecord();
  return record && record[0] == '*';
}

void TXbTable::Recall() {
  if (!file_) throw EDataSetError(QStringLiteral("Operáciu nemožno vykonať nad zatvoreným dátovým zdrojom."));
  CheckBrowseMode();
  if (!CanModify()) throw EDataSetError(QStringLiteral("Dátový zdroj je len na čítanie."));
  const int row = RecNo() - 1;
  if (row < 0 || !IsDeleted()) return;
  const int recNo = rows_[row];
  QByteArray record(file_->RecordSize(), '\0');
  file_->LockRecord(recNo, record.data());
  DropBuffer();
  if (record[0] != '*') { // another handle recalled it first
    file_->CancelRecordLock(recNo);
    return;
  }
  record[0] = ' ';
  try {
    file_->NotifyRecalled(recNo, record.constData());
  } catch (...) {
    file_->CancelRecordLock(recNo);
    throw;
  }
  file_->UnlockRecord(recNo, record.constData());
  RecordsReplaced();
}

void TXbTable::CheckBrowseMode() {
  if (State() == TDataSetState::Edit || State() == TDataSetState::Insert) Post();
}

void TXbTable::PackTable() {
  if (!file_) throw EDataSetError(QStringLiteral("Operáciu nemožno vykonať nad zatvoreným dátovým zdrojom."));
  try {
    file_->Pack();
  } catch (const Exception&) {
    // Packed, with an index that could not be made again: the table is
    // closed, and its next open makes the index again or refuses it.
    if (file_->ForceClose) Close();
    throw;
  }
  BuildRows();
  RecordsReplaced();
}

// ---- index declarations --------------------------------------------------------------------------

TXbIndexDef& TXbIndexDefs::Add() {
  items_.push_back(std::make_unique<TXbIndexDef>());
  return *items_.back();
}

void TXbIndexDefs::Assign(const TXbIndexDefs& other) {
  items_.clear();
  for (const auto& item : other.items_)
    Add().Assign(*item);
}

void TXbIndexDefs::RemoveFromIndexFile() {
  std::erase_if(items_, [](const auto& item) { return item->FromIndexFile; });
}

TXbIndexDef* TXbIndexDefs::DefByIndexFile(const QString& name) const {
  for (const auto& item : items_)
    if (item->IndexFile() == name) return item.get();
  return nullptr;
}

TXbIndexDef* TXbIndexDefs::DefBySortField(const QString& text) const {
  const QString wanted = text.trimmed().toUpper();
  if (wanted.isEmpty()) return nullptr;
  for (const auto& item : items_)
    if (item->SortField().trimmed().toUpper() == wanted) return item.get();
  return nullptr;
}

// ---- index order ----------------------------------------------------------------------------------

QString TXbTable::IndexFileName(const QString& name) const {
  const QString trimmed = name.trimmed();
  return QFileInfo(trimmed).suffix().isEmpty() ? trimmed : XbPath::CompleteFileName(filePathFull_, trimmed);
}

// A new table is made with the indexes that can be built: one that cannot be
// (OpenIndex has taken it back) is listed with the reason. A logical field is
// a one-letter text to the key expressions, so its index is built. A failed
// write still fails the creation.
void TXbTable::AttachIndexes(TXbFile& file, bool create) {
  for (int i = 0; i < IndexDefs.Count(); ++i) {
    const TXbIndexDef& def = IndexDefs[i];
    if (def.FromIndexFile) continue;
    try {
      file.OpenIndex(IndexFileName(def.IndexFile()), def.SortField(), def.Options, create);
    } catch (const EXbWriteError&) {
      throw;
    } catch (const Exception& e) {
      if (!create) throw;
      refusedIndexes_ << TXbRefusedIndex{def.IndexFile(), e.Message()};
    }
  }
  if (!create) AddProductionIndexDefs(file);
}

// The production index's tags that no declaration names are declared, marked
// as taken from the file; those of tags gone from it are dropped.
void TXbTable::AddProductionIndexDefs(TXbFile& file) {
  IndexDefs.RemoveFromIndexFile();
  auto* production = dynamic_cast<TIndexFile*>(file.ProductionIndex());
  if (!production) return;
  for (const QString& tag : production->TagNames())
    if (!IndexDefs.DefByIndexFile(tag)) production->TagInfo(tag, IndexDefs.Add());
}

void TXbTable::SetIndexName(const QString& name) {
  indexName_ = name;
  if (!Active()) return;
  const int recNo = PhysicalRecNo();
  ApplyIndexName();
  if (State() == TDataSetState::Browse) ShowRows(recNo);
}

// Chooses the cursor for the index name: the index's tag, or physical order
// (and no name) when no attached index holds it.
void TXbTable::ApplyIndexName() {
  cursor_.reset();
  index_ = indexName_.trimmed().isEmpty() ? nullptr : file_->IndexByName(IndexFileName(indexName_));
  if (index_) {
    index_->SelectTagByName(indexName_.trimmed());
    cursor_ = std::make_unique<TIndexCursor>(index_);
    CheckMasterRange();
  } else {
    indexName_.clear();
    cursor_ = std::make_unique<TXbCursor>(file_.get());
  }
  BuildRows();
}

// Rebuilds the rows in the cursor's order and stays on the record when it is still shown.
void TXbTable::ReloadRows(int keepRecNo) {
  if (State() != TDataSetState::Browse) return;
  BuildRows();
  ShowRows(keepRecNo);
}

// Tells the rows are new and stays on the record when it is still shown.
void TXbTable::ShowRows(int keepRecNo) {
  RecordsReplaced();
  const int row = RowOfRecord(keepRecNo);
  if (row >= 0) SetRecNo(row + 1);
}

QString TXbTable::IndexFieldNames() const {
  const TXbIndexDef* def = IndexDefs.DefByIndexFile(indexName_);
  return def ? def->SortField() : QString();
}

void TXbTable::SetIndexFieldNames(const QString& expression) {
  const TXbIndexDef* def = IndexDefs.DefBySortField(expression);
  SetIndexName(def ? def->IndexFile() : QString());
}

// ---- searches and ranges --------------------------------------------------------------------------

bool TXbTable::FindKey(const QVariant& value, bool partial) {
  if (!index_ || value.isNull()) return false;
  return FindKeyBuffer(index_->KeyToBuffer(value), partial ? SearchGreaterEqual : SearchEqual);
}

bool TXbTable::FindKeyBuffer(const QByteArray& key, TSearchKind kind) {
  if (!index_ || !Active()) return false;
  if (State() != TDataSetState::Browse) Post();
  if (!index_->SearchKey(key, kind)) return false;
  // The row of the record found; a record that others appended since the
  // rows were made joins them first.
  auto rowFound = [this] {
    const int recNo = index_->PhysicalRecNo();
    const int row = RowOfRecord(recNo);
    if (row >= 0 || recNo <= rowsUpTo_) return row;
    TakeAppended();
    return RowOfRecord(recNo);
  };
  // Records the rows do not show (deleted, filtered) are passed over.
  int row = rowFound();
  while (row < 0) {
    if (!index_->MoveNext()) return false;
    row = rowFound();
  }
  SetRecNo(row + 1);
  const int c = index_->CompareWithCurrent(key);
  return kind == SearchEqual ? c == 0 : kind == SearchGreaterEqual ? c <= 0 : c < 0;
}

void TXbTable::SetKeyRange(const QVariant& low, const QVariant& high) {
  if (index_) SetKeyRangeBuffer(index_->KeyToBuffer(low), index_->KeyToBuffer(high));
}

void TXbTable::SetKeyRangeBuffer(const QByteArray& low, const QByteArray& high) {
  index_->SetRange(low, high);
  ReloadRows(-1);
  if (Active() && State() == TDataSetState::Browse) First();
}

void TXbTable::CancelKeyRange() {
  if (!index_) return;
  index_->CancelRange();
  ReloadRows(PhysicalRecNo());
}

bool TXbTable::Locate(const QString& keyFields, const QVariantList& keyValues, TLocateOptions options) {
  if (!Active()) return TDataSet::Locate(keyFields, keyValues, options);
  CheckBrowseMode();
  TakeAppended(); // a search covers the whole table
  const int before = RecNo();
  const bool found = LocateRecord(keyFields, keyValues, options);
  if (!found && before > 0 && RecNo() != before) SetRecNo(before);
  return found;
}

bool TXbTable::LocateRecord(const QString& keyFields, const QVariantList& keyValues, TLocateOptions options) {
  if (index_ && keyValues.size() == 1 && index_->TagExpression() == keyFields) {
    const bool partial = options & loPartialKey;
    if (!FindKey(keyValues.front(), partial)) return false;
    if (!partial) return true;
    // The first key not below the value: found when it begins with the value.
    const QString wanted = keyValues.front().toString();
    const QString key = DecodeText(index_->ExtractKey(CurrentRecord()));
    return key.left(wanted.size())
               .compare(wanted, (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
  }
  QList<const TField*> fields;
  for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    fields << &FieldByName(name.trimmed());
  // One value per field, or nothing is found.
  if (fields.isEmpty() || keyValues.size() != fields.size()) return false;
  for (int row = 0; row < rows_.size(); ++row) {
    bool match = true;
    for (int i = 0; match && i < fields.size(); ++i)
      match = LocateMatchField(*fields[i], row, keyValues[i], i == fields.size() - 1, options);
    if (match) {
      SetRecNo(row + 1);
      return true;
    }
  }
  return false;
}

// Text compares as text (a partial key matches the beginning of the last
// field only); other values compare equal by value.
bool TXbTable::LocateMatchField(const TField& field, int row, const QVariant& value, bool last,
                                TLocateOptions options) const {
  const QVariant have = DoValue(row, field.Index());
  if (field.DataType() == TFieldType::String || field.DataType() == TFieldType::Memo) {
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString text = VariantText(have), wanted = VariantText(value);
    if (text.compare(wanted, cs) == 0) return true;
    return (options & loPartialKey) && last && wanted.size() < text.size() && text.startsWith(wanted, cs);
  }
  const bool haveNull = have.isNull() || !have.isValid(), wantNull = value.isNull() || !value.isValid();
  if (haveNull || wantNull) return haveNull == wantNull;
  return QVariant::compare(have, CoerceToFieldType(value, field.DataType())) == QPartialOrdering::Equivalent;
}

const char* TXbTable::CurrentRecord() const {
  const int row = RecNo() - 1;
  return Active() && row >= 0 && row < rows_.size() ? RecordOf(row) : nullptr;
}

void TXbTable::ConvertedFieldText(int row, int field, QString& text) const {
  const char* record = BrowsedRecord(row, field);
  if (!record || file_->TypedSlot(field).type != ftString || OnTranslate) {
    text = ValueAt(row, field).toString();
    return;
  }
  // A code page without a table of ours.
  XbCodePages::DecodeInto(file_->UseCodePage, StoredText(field, record), text);
}

double TXbTable::ConvertedFieldNumber(int row, int field) const {
  const char* record = BrowsedRecord(row, field);
  const TXbFieldType type = record ? file_->TypedSlot(field).type : ftUnknown;
  if (type == ftUnknown || type == ftString || type == ftDate) return ValueAt(row, field).toDouble();
  return TXbFile::NumberValue(file_->TypedSlot(field), record);
}

QDate TXbTable::ConvertedFieldDate(int row, int field) const {
  const char* record = BrowsedRecord(row, field);
  if (!record || file_->TypedSlot(field).type != ftDate) return ValueAt(row, field).toDate();
  return TXbFile::DateValue(file_->TypedSlot(field), record);
}

bool TXbTable::FindRecord(bool restart, bool forward) {
  if (!Active()) return false;
  if (State() != TDataSetState::Browse) Post();
  TakeAppended(); // a search covers the whole table
  const int count = rows_.size();
  const int step = forward ? 1 : -1;
  int row = restart ? (forward ? 0 : count - 1) : RecNo() - 1 + step;
  for (; row >= 0 && row < count; row += step) {
    if (FilterAccepts(RecordOf(row))) {
      SetRecNo(row + 1);
      return true;
    }
  }
  return false;
}

// ---- master link ----------------------------------------------------------------------------------

TXbMasterLink::~TXbMasterLink() {
  for (const auto& connection : connections_)
    QObject::disconnect(connection);
}

void TXbMasterLink::SetDataSource(TXbTable* master) {
  for (TXbTable* m = master; m; m = m->MasterSource())
    if (m == &detail_) throw EDataSetError(QStringLiteral("Kruhové prepojenie dátových zdrojov nie je dovolené"));
  for (const auto& connection : connections_)
    QObject::disconnect(connection);
  connections_.clear();
  master_ = master;
  if (master_) {
    auto changed = [this] {
      if (Active() && ValidExpression() && MasterChanged) MasterChanged();
    };
    // Opening, closing and refreshing the master may change its layout: the
    // expression is compiled again; a move or a posted record changes the key.
    connections_ << QObject::connect(master_, &TDataSet::DataSetChanged, &detail_, [this] { ActiveChanged(); })
                 << QObject::connect(master_, &TDataSet::Scrolled, &detail_, changed)
                 << QObject::connect(master_, &TDataSet::RecordChanged, &detail_,
                                     [this, changed](int row) {
                                       if (row == master_->RecNo() - 1) changed();
                                     })
                 << QObject::connect(master_, &TXbTable::BeforePost, &detail_, [this] { detail_.CheckBrowseMode(); })
                 << QObject::connect(master_, &QObject::destroyed, &detail_, [this] {
                      master_ = nullptr;
                      connections_.clear();
                      ActiveChanged();
                    });
  }
  ActiveChanged();
}

void TXbMasterLink::SetFieldNames(const QString& expression) {
  if (expression == fieldNames_) return;
  fieldNames_ = expression;
  ActiveChanged();
}

bool TXbMasterLink::Active() const { return master_ && master_->Active() && master_->DbfFile(); }

// The expression is compiled afresh while the link is active; then the
// detail hears of the master, or of its absence.
void TXbMasterLink::ActiveChanged() {
  parser_.reset();
  auto tellDetail = [this] {
    if (!detail_.Active()) return;
    if (ValidExpression()) {
      if (MasterChanged) MasterChanged();
    } else if (MasterDisabled) {
      MasterDisabled();
    }
  };
  if (Active() && !fieldNames_.isEmpty()) {
    auto parser = std::make_unique<TXbParser>(master_->DbfFile());
    try {
      parser->PrepareExpression(fieldNames_);
    } catch (...) {
      tellDetail(); // no range is left from the former expression
      throw;
    }
    parser_ = std::move(parser);
  }
  tellDetail();
}

const TExprValue& TXbMasterLink::KeyFromMaster() const {
  const char* record = master_->CurrentRecord();
  QByteArray blank;
  if (!record) {
    blank.resize(master_->DbfFile()->RecordSize());
    master_->DbfFile()->InitRecord(blank.data());
    record = blank.constData();
  }
  return parser_->EvaluateRecord(record);
}

void TXbTable::MasterChanged() {
  CheckBrowseMode();
  CheckMasterRange();
}

void TXbTable::MasterDisabled() { CancelKeyRange(); }

// Limits the selected index to the key of the master's current record.
void TXbTable::CheckMasterRange() {
  if (!masterLink_.Active() || !masterLink_.ValidExpression() || !index_) return;
  const QByteArray key = index_->PrepareKey(masterLink_.KeyFromMaster());
  SetKeyRangeBuffer(key, key);
}
