/*
 * Holds a report template (its pages, dictionary and report information) and moves it between
 * memory and a binary stream, a file or an XML document. Reading runs LoadFromStream, ReadStream,
 * ReadPagesSection with ReadObjectRecord per object, then ReadReportInfo, and each kind of failure
 * gets its own message and page state. SaveToStream writes the same layout. During a run,
 * BindParser routes the parser's names and functions into ResolveName and CallReportFunction, and
 * the interpreter writes back through SetValue. BuildPreparedPagesNow sets the templates aside as
 * TemplateAside, builds from copies read back from their own streams, and gets the templates back
 * when the asides are destroyed.
 */
#include "reports/engine/rpReport.h"
#include "core/CodePage1250.h"
#include "platform/base/DurableFile.h"
#include "reports/engine/rpChildBands.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpDisplayFormat.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPageBuild.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/rpXmlWriter.h"
#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <algorithm>
#include <utility>

namespace {

// Section tags sit above the object kinds: ReadPagesSection rejects tags 11 to 251 and hands 0 to
// 10 to ReadObjectRecord as the object's kind.
enum : quint8 { tagPage = 255, tagDictionary = 254, tagDataManager = 253, tagEnd = 252 };
// Written between the password and the AskPassword byte; ReadReportInfo skips that byte without
// checking its value.
constexpr quint8 kInfoMarker = 88;

QString UnsupportedText() { return QStringLiteral("Nepodporovaný RPF formát"); }

// Why a template's file is not read, naming it (none for a stream that is no
// file): a file that ends before its template does is a copy cut short, told
// apart from a file of another kind or version, so that the user looks for a
// whole copy rather than another program.
QString UnreadableText(const QString& file, bool cut) {
  // A stream that was not read from a file gets only the short text, with no file named and no
  // advice about a cut copy.
  if (file.isEmpty()) return UnsupportedText();
  if (cut)
    return QStringLiteral("Súbor šablóny „%1“ nie je celý: končí skôr než šablóna (kópia sa zrejme prerušila). "
                          "Šablóna sa neotvorí ani nevytlačí; nahraďte ju celou kópiou, napríklad zo zálohy.")
        .arg(file);
  return QStringLiteral("Nepodporovaný RPF formát: súbor „%1“ nie je šablóna, ktorú tento program vie prečítať.")
      .arg(file);
}

// Why the template may not be built: more pages than its file's form holds
// (a build keeps the template in that form), or subreports that replay one
// another or child bands that print one another, either without end; empty
// when it may.
QString BuildRefusal(const TrpReport& report) {
  // Checks run in this order and the first refusal found is returned: page count, then subreport
  // cycles, then child-band circles page by page.
  if (report.Pages.Count() > rpLimitMost(TrpLimit::Pages)) return rpLimitRefusal(TrpLimit::Pages, report.Pages.Count());
  if (QString cycle = rpSubreportCycle(report.Pages); !cycle.isEmpty()) return cycle;
  for (int p = 0; p < report.Pages.Count(); ++p) {
    const TrpPage& page = *report.Pages.GetPage(p);
    if (const QStringList circle = TrpChildBandLinks(page).Circle(); !circle.isEmpty())
      return QStringLiteral("Podriadené pásky na strane „%1“ tvoria kruh %2: zostava by nemala koniec, preto sa "
                            "nepripraví. Jednej z nich podriadenú pásku zrušte.")
          .arg(page.Name, rpChildBandCircleText(circle));
  }
  return {};
}

// Length word and the bytes: a text its word cannot count is refused, never cut.
void WriteCountedBytes(TBinaryWriter& stream, const QByteArray& bytes) {
  // A 65535-byte text is written with its length; 65536 bytes or more throw before any of it
  // reaches the stream, so the length word never wraps.
  if (bytes.size() > 0xFFFF)
    throw EStreamError(
        QStringLiteral("Text dĺžky %1 bajtov sa nezmestí do záznamu (najviac 65535).").arg(bytes.size()));
  rpWriteWord(stream, quint16(bytes.size()));
  stream.WriteBytes(bytes);
}

// The report information belongs to the template: kept whole or refused.
QByteArray HeldBytes(const QString& text) {
  TrpTemplateTexts::Hold(text);
  return Cp1250::RoundTrip().EncodeLossy(text, '?');
}

void WriteCountedText(TBinaryWriter& stream, const QString& text) { WriteCountedBytes(stream, HeldBytes(text)); }

// Mirror of WriteCountedText: a 16-bit length, then that many code-page 1250 bytes.
QString ReadCountedText(TBinaryReader& stream) { return stream.ReadCp1250(stream.ReadUInt16()); }

// The missing-class failure; it keeps the pages read so far.
class EMissingClasses : public Exception {
public:
  using Exception::Exception;
};

// A stream of a version above this program's; the pages are left untouched.
class ENewerVersion : public Exception {
public:
  using Exception::Exception;
};

// Tells the copies of templates apart (TrpReportBase::TemplateCopy); the
// template itself is copy 0.
int NextTemplateCopy() {
  // A function-local static shared by all reports. The first call gives 1 and each later call the
  // next number, so no copy gets 0 and no two copies share a number while the process runs.
  static int last = 0;
  return ++last;
}

QByteArray BitmapFile(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Saved as BMP, the form ReadTemplateFile decodes the picture from.
  picture.save(&buffer, "BMP");
  return bytes;
}

void WriteFile(const QString& fileName, const QByteArray& data) {
  // A non-zero result from WriteFileDurably becomes an Exception naming the file; every file this
  // report writes goes through here with AsReplaced.
  if (const int error = WriteFileDurably(fileName, data, TFileMode::AsReplaced))
    throw Exception(FileWriteFailure(fileName, error));
}

} // namespace

// Now defaults to the current local time. It stamps LastChange on each save and gives a build its
// run date and time, so replacing Now fixes both.
TrpReport::TrpReport(QObject* owner)
    : TrpReportBase(owner), Now([] { return DateTime::FromDateTime(QDateTime::currentDateTime()); }) {
  runContext_.Parser = std::make_shared<TrpParser>();
  // The interpreter is given runContext_, which its GetValue, DoFunction and SetValue read through
  // run_.
  runContext_.Interpreter = std::make_shared<TInterpretator>(runContext_);
  // A new report starts with one empty page.
  Pages.Add();
  EMFPages.OnPageAdded = [this](const TrpRunContext& run) {
    // The report being built hears of the page first, then this one (a composite) when it differs.
    auto* current = dynamic_cast<TrpReport*>(run.CurrentReport);
    if (current && current != this && current->OnBeginPage) current->OnBeginPage(run.PageNumber);
    if (OnBeginPage) OnBeginPage(run.PageNumber);
  };
}

TrpReport::~TrpReport() {
  // The run and the current page, object and band are cleared only while the running context still
  // points at this report; another report's run is left alone.
  if (rpEngineStarted() && rpRun().CurrentReport == this) {
    rpRun().CurrentReport = nullptr;
    ForgetCurrentObjects();
  }
}

void TrpReport::ForgetCurrentObjects() {
  // The run state and an open designer must not point into pages that are
  // about to be freed.
  if (TrpReportDesigner* designer = rpCurrentDesigner();
      designer && designer->Page && Pages.IndexOf(designer->Page) >= 0)
    designer->ReleasePages();
  // Both the context now running and the report's own, which keeps the last build's.
  for (TrpRunContext* g : {&rpRun(), &runContext_}) {
    g->CurrentPage = nullptr;
    g->CurrentObject = nullptr;
    g->CurrentBand = nullptr;
  }
}

// ClearTemplate also forgets the connection consents, while ClearContent, which ReadPagesSection
// calls, keeps them across a re-read of the template.
void TrpReport::ClearTemplate() {
  ConnectionConsents.Clear();
  ClearContent();
}

void TrpReport::ClearContent() {
  ForgetCurrentObjects();
  Pages.Clear();
  Dictionary.Clear();
  DoublePassReport = false;
  ClearReportInfo();
}

// Keeps the dictionary and report information; only the pages are replaced by one empty page.
void TrpReport::ResetToEmptyPage() {
  ForgetCurrentObjects();
  Pages.Clear();
  Pages.Add();
}

void TrpReport::SelectPrinterByName(const QString& name) {
  // A template that asks for the current printer keeps the user's choice.
  if (!UseCurrentPrinter) rpPrinter().SelectByName(name);
}

TrpView* TrpReport::FindObject(const QString& name) const {
  for (int i = 0; i < Pages.Count(); ++i)
    if (TrpView* view = Pages.GetPage(i)->FindObject(name)) return view;
  return nullptr;
}

QString TrpReport::TemplateName() const {
  // Backslashes become slashes so QFileInfo finds the name in a Windows-style path on any
  // platform: "C:\Rep\a.rpf" gives "a.rpf". An empty FileName falls back to Title.
  const QString name = QFileInfo(QString(FileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  return name.isEmpty() ? Title : name;
}

// --- reading

bool TrpReport::LoadFromStream(const QByteArray& data, bool fromFile) {
  TrpGlobals& g = rpGlobals();
  // A template from a file is another template; a stream of this one is not.
  if (fromFile) ConnectionConsents.BeginTemplate(FileName, data);
  // Empty for a stream, so the messages below name no file.
  const QString file = fromFile ? QFileInfo(FileName).fileName() : QString();
  try {
    ReadStream(data);
  } catch (const ENewerVersion&) {
    TellUnreadable(file, false); // nothing was read: the pages stay
    return false;
  } catch (const EStreamEnded&) {
    // The stream ended early: the pages are reset to one empty page and the message about a cut
    // copy is shown.
    FailUnreadable(file, true);
    return false;
  } catch (const EMissingClasses& e) {
    // The pages read so far stay: the template is read without those objects.
    EnsureOnePage();
    // This still counts as a successful load, so callers go on with the partial template.
    g.ErrorBox(e.Message(), rpLoadStr(55206));
    return true;
  } catch (const ErpDamagedRecord& e) {
    // A damaged record, whether a child-band circle found after reading or an object's own
    // ErpDamagedRecord, resets the pages, and the message names the template.
    ResetToEmptyPage();
    g.ErrorBox(QStringLiteral("Šablóna „%1“ je poškodená a nedá sa otvoriť.\n\n%2").arg(TemplateName(), e.Message()),
               rpLoadStr(55206));
    return false;
  } catch (const Exception&) {
    FailUnreadable(file, false);
    return false;
  }
  // The password is asked only for templates read from a file. A cancelled or wrong answer
  // discards the info, renames the report kUntitled and leaves one empty page, and the load
  // returns false.
  if (Info.AskPassword && fromFile && !PasswordAccepted()) {
    ClearReportInfo();
    FileName = kUntitled;
    ResetToEmptyPage();
    return false;
  }
  EnsureOnePage();
  // Shown only if an object's text was held while reading; ReadStream cleared heldTexts_ at the
  // start.
  TellHeldTexts(QStringLiteral("Šablóna „%1“ má text dlhší, než program drží, a otvára sa s ním skráteným na prvých "
                               "%2 znakov. Súbor šablóny zostáva, ako bol; až keď šablónu uložíte, uloží sa text "
                               "skrátený.")
                    .arg(TemplateName())
                    .arg(kLongestText));
  return true;
}

void TrpReport::ReadStream(const QByteArray& data) {
  TrpRunContext& run = rpRun();
  TrpReport::EndBuild(run); // page builds refer to the pages about to be replaced
  // Both lists are cleared so that messages speak only of this stream; leftOut_ is what
  // ReadBuildCopy refuses a build for.
  heldTexts_.clear();
  leftOut_.clear();
  run.CurrentReport = this;
  run.EngineMode = false;
  Dictionary.Clear();
  // An empty stream ends here: the builds and the dictionary have been cleared, but the pages have
  // not been touched.
  if (data.isEmpty()) return;
  TBinaryReader stream(data);
  quint8 version = stream.ReadByte();
  // For example, a first byte of 0 counts as version 21 and reading restarts at offset 0, so that
  // byte becomes the start of the pages section's first flag.
  if (version <= 20) {
    // Written before version bytes existed: the pages section starts at once.
    version = 21;
    stream.Seek(0);
  }
  run.LoadErrorFlag = false;
  run.LoadErrorText.clear();
  // Checked before ReadPagesSection, whose ClearContent would drop the pages.
  if (version > kStreamVersion) throw ENewerVersion(UnsupportedText());
  run.StreamVersion = version;
  // This version's stream closes its pages with their end mark: one without
  // it ended between two records.
  if (!ReadPagesSection(stream) && version == kStreamVersion)
    throw EStreamEnded(QStringLiteral("Šablóna končí pred koncom svojich strán."));
  // A stream that stops right after the pages section has no report information, and the old info
  // is cleared rather than kept.
  if (stream.AtEnd())
    ClearReportInfo();
  else
    ReadReportInfo(stream);
}

void TrpReport::TellHeldTexts(const QString& lead) {
  // Nothing is shown without held texts or without an installed ErrorBox.
  if (heldTexts_.isEmpty() || !rpGlobals().ErrorBox) return;
  rpGlobals().ErrorBox(lead + QStringLiteral("\n\n") + heldTexts_.join(QLatin1Char('\n')), rpLoadStr(55206));
}

void TrpReport::EnsureOnePage() {
  // A template without page records would leave callers nothing to place objects on.
  if (Pages.Count() == 0) Pages.Add();
}

void TrpReport::FailUnreadable(const QString& file, bool cut) {
  ResetToEmptyPage();
  TellUnreadable(file, cut);
}

void TrpReport::TellUnreadable(const QString& file, bool cut) {
  loadRefusal_ = UnreadableText(file, cut);
  rpGlobals().ErrorBox(loadRefusal_, rpLoadStr(55206));
}

bool TrpReport::PasswordAccepted() {
  QString typed;
  // False when the password dialog is refused, or when the typed text differs from Info.Password
  // in any character, case included.
  return rpGlobals().AskPassword(typed) && typed == Info.Password;
}

bool TrpReport::ReadPagesSection(TBinaryReader& stream) {
  TrpRunContext& g = rpRun();
  bool closed = false;
  // The template is cleared before the first flag is read, so a stream that fails later leaves
  // only the pages read from it, not the old ones.
  ClearContent();
  // Both flags are written as 0 or 0xFFFF: other values are another kind of file, not this one cut short.
  const quint16 currentPrinter = stream.ReadUInt16(), doublePass = stream.ReadUInt16();
  for (const quint16 flag : {currentPrinter, doublePass})
    if (flag != 0 && flag != 0xFFFF) throw EStreamError(UnsupportedText());
  UseCurrentPrinter = currentPrinter != 0;
  DoublePassReport = doublePass != 0;
  const QString printer = rpReadReportString(stream);
  // The one-character text that WritePagesSection writes for a virtual printer selects the printer
  // named by rpLoadStr(55007). Any other name is selected as read, unless UseCurrentPrinter is
  // set.
  SelectPrinterByName(printer == QString(QChar(1)) ? rpLoadStr(55007) : printer);
  while (!stream.AtEnd()) {
    const quint8 tag = stream.ReadByte();
    if (tag == tagPage) {
      // An object record names its page in one byte: the objects of a page past them would land on another.
      rpHoldToLimit(TrpLimit::Pages, Pages.Count() + 1, QStringLiteral("zostava"));
      Pages.Add()->LoadFromStream(stream);
    } else if (tag == tagDictionary) {
      Dictionary.LoadFromStream(stream);
    } else if (tag == tagDataManager) {
      // This tag also ends the section, after its one byte is read.
      stream.ReadByte(); // no data manager is installed: its block is empty
      closed = true;
      break;
    } else if (tag == tagEnd) {
      closed = true;
      break;
    } else if (tag > 10) {
      throw EStreamError(UnsupportedText());
    } else {
      ReadObjectRecord(stream, tag);
    }
  }
  // Unknown classes are gathered record by record and told once here, after all other records have
  // been tried.
  if (g.LoadErrorFlag)
    throw EMissingClasses(QStringLiteral("Report contains the following non-plugged components:\r") + g.LoadErrorText +
                          QStringLiteral("You must include these components into your project."));
  // A build would print such bands one after another without end.
  for (int p = 0; p < Pages.Count(); ++p)
    if (const QString circle = rpChildBandCircleOfPage(*Pages.GetPage(p)); !circle.isEmpty())
      throw ErpDamagedRecord(circle);
  // AfterLoad runs only after every object of every page exists and no child-band circle was
  // found.
  for (int p = 0; p < Pages.Count(); ++p)
    for (int i = 0; i < Pages.GetPage(p)->Count(); ++i)
      Pages.GetPage(p)->GetObject(i)->AfterLoad();
  // False when the data ran out before an end or data-manager tag; ReadStream treats that as a cut
  // file only for the current version.
  return closed;
}

void TrpReport::ReadObjectRecord(TBinaryReader& stream, quint8 kind) {
  TrpRunContext& g = rpRun();
  const int version = g.StreamVersion;
  // Only kind 10 records carry a class name; other kinds create their object from the kind alone.
  QString className = kind == 10 ? rpReadReportString(stream) : QString();
  const QString upper = className.toUpper();
  // A framed memo is created as kind 0 and its 8 trailing bytes are skipped after its data; two
  // older lookup class names are read as TrpDBLookupControl.
  const bool framedMemo = upper == QLatin1String("TRPFRAMEDMEMOVIEW");
  if (upper == QLatin1String("TRPLEGACYLOOKUPCONTROL") || upper == QLatin1String("TRPFBLOOKUPCONTROL"))
    className = QStringLiteral("TrpDBLookupControl");
  // The page index is one byte, which is why the page count is held to its limit both when reading
  // and when writing.
  const quint8 pageIndex = stream.ReadByte();
  qsizetype end = -1;
  // From version 24, each record carries the absolute offset where the next record starts, so a
  // broken object can be skipped; older records have no such offset.
  if (version >= 24) {
    end = quint32(stream.ReadInt32());
    // An end outside the rest of the stream would loop back or run past the data.
    if (end < stream.Position()) throw EStreamError(UnsupportedText());
    if (end > stream.Size()) throw EStreamEnded(QStringLiteral("Záznam objektu končí za koncom súboru."));
  }
  // An index past the pages gives null; it is refused only if the record yields an object.
  TrpPage* page = pageIndex < Pages.Count() ? Pages.GetPage(pageIndex) : nullptr;
  TrpView* placed = nullptr;
  try {
    std::unique_ptr<TrpView> view = rpNewObjectOfType(framedMemo ? 0 : kind, className);
    // An unknown class is added to LoadErrorText, which ReadPagesSection turns into
    // EMissingClasses after its loop.
    if (!view && kind == 10) {
      g.LoadErrorFlag = true;
      g.LoadErrorText += className + QLatin1Char('\r');
      throw EClassNotFound(g.LoadErrorText);
    }
    // A kind that yields no object reads nothing of its own; from version 24 the seek below skips
    // its data.
    if (view) {
      if (!page) throw EStreamError(QStringLiteral("Objekt patrí na neexistujúcu stranu."));
      g.CurrentPage = page;
      placed = page->Add(std::move(view));
      placed->LoadFromStream(stream);
      // A longer text, as an earlier version wrote it, is held to the table; the template still opens.
      if (const QString held = placed->HoldTextToLimit(); !held.isEmpty()) heldTexts_.append(held);
      // A place or size beyond the largest page would size the designer's drawing and an export's rows.
      placed->HoldToLimits();
      placed->WriteProperty(QStringLiteral("Name"), placed->Name);
      if (framedMemo) stream.ReadBytes(8);
    }
    // Seeking to the record's end after a successful read also skips any bytes the object did not
    // consume.
    if (end >= 0) stream.Seek(end);
  } catch (const ErpDamagedRecord&) {
    // Add appended the object, so the page's last object is the one just placed; it is removed
    // before the whole load is refused.
    if (placed) page->Delete(page->Count() - 1);
    throw; // the whole template is refused, the object named
  } catch (const Exception& error) {
    // Without its record's end, an object whose data ended is the file's end, not a broken object.
    if (end < 0 && dynamic_cast<const EStreamEnded*>(&error)) {
      if (placed) page->Delete(page->Count() - 1);
      throw;
    }
    // A broken object is left out; from version 24 on the next record starts at its end.
    const QString name = !placed ? className : placed->Name.isEmpty() ? placed->ClassName() : placed->Name;
    // Left-out objects are only collected here: a plain load opens without them, while
    // ReadBuildCopy refuses a build with this list.
    leftOut_.append(QStringLiteral("objekt „%1“: %2").arg(name, error.Message()));
    if (placed) page->Delete(page->Count() - 1);
    if (end >= 0) stream.Seek(end);
  }
}

void TrpReport::ReadReportInfo(TBinaryReader& stream) {
  TrpReportInfo info;
  // Read in the order WriteReportInfo writes: seven counted texts, the password as counted hex,
  // the marker, the ask flag and two doubles.
  for (QString* text : {&info.Comment, &info.Name, &info.Author, &info.VersionMajor, &info.VersionMinor,
                        &info.VersionRelease, &info.VersionBuild})
    *text = ReadCountedText(stream);
  const QByteArray hex = stream.ReadBytes(stream.ReadUInt16());
  // The password is stored as hex of its code-page 1250 bytes; fromHex accepts either case.
  info.Password = Cp1250::RoundTrip().Decode(QByteArray::fromHex(hex));
  stream.ReadByte(); // the marker
  // Only the byte 1 turns the prompt on; any other value reads as false.
  info.AskPassword = stream.ReadByte() == 1;
  info.Created = stream.ReadDouble();
  info.LastChange = stream.ReadDouble();
  // Info is replaced only after every field has been read, so a read that throws partway leaves
  // the old info in place.
  Info = info;
}

// --- writing

QString TrpReport::LimitRefusal() const {
  // The first refusal wins: the page count, then each page's own limits in page order. The result
  // is empty when everything fits.
  if (!rpWithinLimit(TrpLimit::Pages, Pages.Count())) return rpLimitRefusal(TrpLimit::Pages, Pages.Count());
  for (int p = 0; p < Pages.Count(); ++p)
    if (QString refusal = Pages.GetPage(p)->LimitRefusal(); !refusal.isEmpty()) return refusal;
  return {};
}

QByteArray TrpReport::SaveToStream() {
  const TrpTemplateTexts held;
  TrpRunContext& g = rpRun();
  // The run context carries the current version for the whole save, the same version byte the
  // stream opens with. The end tag after the pages section is what ReadStream requires of a
  // current-version stream.
  g.StreamVersion = kStreamVersion;
  TBinaryWriter stream;
  rpWriteByte(stream, kStreamVersion);
  WritePagesSection(stream);
  rpWriteByte(stream, tagEnd);
  WriteReportInfo(stream);
  return stream.TakeData();
}

void TrpReport::WritePagesSection(TBinaryWriter& stream) {
  // An object record names its page in one byte: refused before anything is written.
  if (Pages.Count() > rpLimitMost(TrpLimit::Pages))
    throw EStreamError(QStringLiteral("Zostavu nie je možné uložiť: ") +
                       rpLimitRefusal(TrpLimit::Pages, Pages.Count()));
  // 0xFFFF for true and 0 for false, the only two values ReadPagesSection accepts.
  rpWriteWord(stream, UseCurrentPrinter ? 0xFFFF : 0);
  rpWriteWord(stream, DoublePassReport ? 0xFFFF : 0);
  const TrpPrinter& printer = rpPrinter();
  rpWriteString(stream, printer.IsVirtual() ? QString(QChar(1)) : printer.CurrentPrinterName());
  // All page records come first, then every object of every page, each naming its page by index,
  // then the dictionary. SaveToStream writes the end tag itself; WriteTemplateFile writes none.
  for (int p = 0; p < Pages.Count(); ++p) {
    rpWriteByte(stream, tagPage);
    Pages.GetPage(p)->SaveToStream(stream);
  }
  for (int p = 0; p < Pages.Count(); ++p) {
    const TrpPage* page = Pages.GetPage(p);
    for (int i = 0; i < page->Count(); ++i) {
      TrpView* view = page->GetObject(i);
      rpWriteByte(stream, view->ObjectKind);
      if (view->ObjectKind == 10) rpWriteString(stream, view->ClassName());
      // This fits one byte because the page count was checked against its limit above.
      rpWriteByte(stream, quint8(p));
      // A placeholder, patched after the object's data with the stream size at that point, which
      // is the absolute offset of the next record. A field at offset 100 with data ending at 180
      // stores 180.
      const qsizetype endField = stream.Size();
      rpWriteInteger(stream, 0);
      view->SaveToStream(stream);
      stream.PatchUInt32(endField, quint32(stream.Size()));
    }
  }
  rpWriteByte(stream, tagDictionary);
  Dictionary.SaveToStream(stream);
}

void TrpReport::WriteReportInfo(TBinaryWriter& stream) {
  for (const QString* text : {&Info.Comment, &Info.Name, &Info.Author, &Info.VersionMajor, &Info.VersionMinor,
                              &Info.VersionRelease, &Info.VersionBuild})
    WriteCountedText(stream, *text);
  // The password is held like the other texts, then written as uppercase hex of its code-page 1250
  // bytes inside a counted field.
  WriteCountedBytes(stream, HeldBytes(Info.Password).toHex().toUpper());
  rpWriteByte(stream, kInfoMarker);
  rpWriteByte(stream, Info.AskPassword ? 1 : 0);
  stream.WriteDouble(Info.Created);
  // Each save stamps LastChange with Now(); TemplateStream restores Info afterwards, so a build's
  // copy leaves it unchanged.
  Info.LastChange = Now();
  stream.WriteDouble(Info.LastChange);
}

// --- files

bool TrpReport::LoadFromFile(const QString& fileName) {
  // A file that cannot be opened returns false with no message and leaves FileName unchanged.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  // Set before reading so that the consents begun by LoadFromStream and its messages refer to the
  // new file; it stays set even when reading fails.
  FileName = fileName;
  if (data.isEmpty()) {
    // A copy that broke off before its first byte: the template stays.
    TellUnreadable(QFileInfo(fileName).fileName(), true);
    return false;
  }
  return LoadFromStream(data, true);
}

bool TrpReport::LoadFileInPlace(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  if (data.isEmpty()) {
    TellUnreadable(QFileInfo(fileName).fileName(), true);
    return false;
  }
  // Sets the current template aside. If reading fails, aside's destructor brings back its pages,
  // dictionary variables and aliases, flags and info, and FileName is put back below.
  TemplateAside aside(*this);
  const QString keptFileName = std::exchange(FileName, fileName);
  if (!LoadFromStream(data, true)) {
    FileName = keptFileName;
    return false;
  }
  // On success the set-aside pages are freed instead of returned.
  aside.Drop();
  return true;
}

void TrpReport::SaveToFile(const QString& fileName) { WriteFile(fileName, SaveToStream()); }

void TrpReport::SaveAsXmlFile(const QString& fileName) {
  QBuffer document;
  document.open(QIODevice::WriteOnly);
  // The XML goes to a memory buffer first and reaches the file through the same durable write as
  // the binary forms.
  rpSaveToRP3Stream(*this, document);
  WriteFile(fileName, document.data());
}

void TrpReport::WriteTemplateFile(const QString& fileName, const QStringList& description, const QImage& picture) {
  const TrpTemplateTexts held; // a text it cannot hold is told, never written as "?"
  rpRun().StreamVersion = kStreamVersion;
  TBinaryWriter stream;
  rpWriteMemo(stream, description);
  // The layout is the description lines, a 32-bit offset of the pages section, a picture flag
  // byte, the BMP bytes when there is a picture, then the pages section. The offset is patched
  // once the picture's size is known, so a reader can skip straight to the pages.
  const qsizetype offsetField = stream.Size();
  rpWriteInteger(stream, 0);
  rpWriteByte(stream, picture.isNull() ? 0 : 1);
  if (!picture.isNull()) stream.WriteBytes(BitmapFile(picture));
  stream.PatchUInt32(offsetField, quint32(stream.Size()));
  WritePagesSection(stream);
  WriteFile(fileName, stream.Data());
}

bool TrpReport::ReadTemplateFile(const QString& fileName, QStringList* description, bool load, QImage* picture) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  TrpGlobals& g = rpGlobals();
  TrpRunContext& run = rpRun();
  run.StreamVersion = kStreamVersion;
  TBinaryReader stream(data);
  try {
    QStringList lines;
    rpReadMemo(stream, lines);
    // Read as unsigned, so a stored offset above 2^31 stays positive and is then refused by the
    // checks below.
    const qint64 pagesOffset = quint32(stream.ReadInt32());
    const bool hasPicture = stream.ReadByte() == 1;
    // An offset before the header's end means another kind of file; one past the data means a cut
    // copy, as in ReadObjectRecord.
    if (pagesOffset < stream.Position()) throw EStreamError(UnsupportedText());
    if (pagesOffset > stream.Size()) throw EStreamEnded(QStringLiteral("Strany šablóny ležia za koncom súboru."));
    // Without load, only the description and picture are handed back and the report is not
    // touched; the picture is made from the bytes between the flag and the pages offset.
    if (!load) {
      if (description) *description = lines;
      if (picture)
        *picture = hasPicture ? QImage::fromData(stream.ReadBytes(pagesOffset - stream.Position()), "BMP") : QImage();
      return true;
    }
    stream.Seek(pagesOffset);
  } catch (const Exception& error) {
    // When loading, the report is reset and the message shown; when only reading the header, the
    // text is kept in loadRefusal_ and no box appears.
    const bool cut = dynamic_cast<const EStreamEnded*>(&error) != nullptr;
    if (load)
      FailUnreadable(QFileInfo(fileName).fileName(), cut);
    else
      loadRefusal_ = UnreadableText(QFileInfo(fileName).fileName(), cut);
    return false;
  }
  // Reached only when loading; the consents begin for this file before its pages are read.
  ConnectionConsents.BeginTemplate(fileName, data);
  run.CurrentReport = this;
  run.LoadErrorFlag = false;
  run.LoadErrorText.clear();
  heldTexts_.clear();
  leftOut_.clear();
  try {
    // The result is ignored because a template file ends after its dictionary with no end tag.
    ReadPagesSection(stream);
  } catch (const EMissingClasses& e) {
    // Missing classes are told, and the load still returns true with the pages that were read.
    g.ErrorBox(e.Message(), rpLoadStr(55206));
  } catch (const Exception& error) {
    FailUnreadable(QFileInfo(fileName).fileName(), dynamic_cast<const EStreamEnded*>(&error) != nullptr);
    return false;
  }
  EnsureOnePage();
  TellHeldTexts(QStringLiteral("Šablóna „%1“ má text dlhší, než program drží, a otvára sa s ním skráteným na prvých "
                               "%2 znakov.")
                    .arg(QFileInfo(fileName).fileName())
                    .arg(kLongestText));
  return true;
}

// --- values while a report runs

void TrpReport::BindParser(TrpRunContext& run) {
  // The callbacks capture run by reference, so the context must outlive the parser's use of them.
  run.CurrentReport = this;
  // The parser belongs to the run, so its callbacks evaluate in that run.
  run.Parser->OnGetValue = [this, &run](const QString& name, QVariant& value) { ResolveName(run, name, value); };
  run.Parser->OnFunction = [this, &run](const QString& name, const QString& p1, const QString& p2, const QString& p3,
                                        QVariant& val) { CallReportFunction(run, name, p1, p2, p3, val); };
  // An interpreter of another type is replaced; a TInterpretator already in place is kept.
  if (!dynamic_cast<TInterpretator*>(run.Interpreter.get())) run.Interpreter = std::make_unique<TInterpretator>(run);
}

QVariant TrpReport::ReportInfoValue(const QString& name) const {
  static const QStringList names{QStringLiteral("REPORTCOMMENT"), QStringLiteral("REPORTNAME"),
                                 QStringLiteral("REPORTAUTOR"),   QStringLiteral("VMAJOR"),
                                 QStringLiteral("VMINOR"),        QStringLiteral("VRELEASE"),
                                 QStringLiteral("VBUILD")};
  const QString texts[] = {Info.Comment,      Info.Name,           Info.Author,      Info.VersionMajor,
                           Info.VersionMinor, Info.VersionRelease, Info.VersionBuild};
  // Matched case-sensitively. An unknown name gives an invalid QVariant, which ResolveName takes
  // as a miss.
  const qsizetype index = names.indexOf(name);
  if (index >= 0) return texts[index];
  if (name == QLatin1String("REPORTDATE")) return rpDateTimeValue(Info.Created);
  if (name == QLatin1String("REPORTLASTCHANGE")) return rpDateTimeValue(Info.LastChange);
  return {};
}

void TrpReport::ResolveName(TrpRunContext& runContext, const QString& name, QVariant& value) {
  // OnGetValue is asked first, and any non-null value it sets wins over every built-in name.
  value = QVariant();
  if (OnGetValue) OnGetValue(name, value);
  if (!rpIsNull(value)) return;
  // From here the default is integer 0; for example, CALCWIDTH without a current object stays 0.
  value = rpIntegerValue(0);
  TrpGlobals& g = rpGlobals();
  const TrpRunState* run = runContext.Run;
  // Dictionary names come before the built-in words, so a dictionary variable called PAGE# would
  // hide the page number.
  if (Dictionary.Variables.IndexOf(name) >= 0 || Dictionary.ResolveName(runContext, name)) {
    value = Dictionary.GetValue(runContext, name);
  } else if (name == QLatin1String("VALUE")) {
    value = runContext.CurrentValue;
  } else if (name == QLatin1String("PAGE#")) {
    // PageNumber counts from 0, so the first page shows 1.
    value = rpIntegerValue(runContext.PageNumber + 1);
  } else if (name == QLatin1String("DATE")) {
    value = rpDateTimeValue(runContext.RunDate);
  } else if (name == QLatin1String("TIME")) {
    value = rpDateTimeValue(runContext.RunTime);
  } else if (name == QLatin1String("LINE#") || name == QLatin1String("LINETHROUGH#")) {
    value = rpIntegerValue(run ? run->RowNumber(name == QLatin1String("LINETHROUGH#")) : 0);
  } else if (name == QLatin1String("COLUMN#")) {
    value = rpIntegerValue(run ? run->ColumnNumber() : 0);
  } else if (name == QLatin1String("CURRENT#")) {
    value = rpIntegerValue(run ? run->CurrentRow() : 0);
  } else if (name == QLatin1String("TOTALPAGES")) {
    value = rpIntegerValue(runContext.TotalPages);
  } else if (const QVariant info = ReportInfoValue(name); info.isValid()) {
    value = info;
  } else if (name == QLatin1String("CALCWIDTH")) {
    // A memo is expanded first so that its work lines hold the current text, then measured; any
    // other object gives its Width.
    if (auto* memo = dynamic_cast<TrpMemoView*>(runContext.CurrentObject)) {
      memo->ExpandMemo(runContext);
      value = rpIntegerValue(memo->CalcWidth(memo->WorkLines));
    } else if (runContext.CurrentObject) {
      value = rpIntegerValue(runContext.CurrentObject->Width);
    }
  } else if (g.Variables.IndexOf(name) >= 0) {
    value = g.Variables.GetVariable(name);
  } else {
    // The value is cleared so that a miss in GetInternalValue shows as null; if it stays null, the
    // name itself is evaluated as an expression.
    value = QVariant();
    GetInternalValue(runContext, name, value);
    if (!rpIsNull(value)) return;
    // EvaluatingName guards against recursion: if Calc of an unknown X asks for X again, the inner
    // call throws the undefined-symbol error, or leaves the value null during an aggregate pass.
    if (name != runContext.EvaluatingName) {
      const QString saved = runContext.EvaluatingName;
      runContext.EvaluatingName = name;
      try {
        value = runContext.Parser->Calc(name);
      } catch (...) {
        // The outer name is restored on both paths, so a nested evaluation does not leave its own
        // name behind.
        runContext.EvaluatingName = saved;
        throw;
      }
      runContext.EvaluatingName = saved;
    } else if (!runContext.AggregatePass) {
      throw ErpParserError(QStringLiteral("Nedefinovaný symbol \"%1\"").arg(name));
    }
  }
}

void TrpReport::GetInternalValue(TrpRunContext& runContext, const QString& name, QVariant& value) {
  TrpGlobals& g = rpGlobals();
  const TrpRunState* run = runContext.Run;
  // These names read the running build; without one they give 0 or false.
  if (name == QLatin1String("CURY")) {
    value = rpIntegerValue(run ? run->CurY() : 0);
  } else if (name == QLatin1String("FREESPACE")) {
    // For example, a BottomLimit of 1000 and a CurY of 640 give 360.
    value = rpIntegerValue(run ? run->BottomLimit() - run->CurY() : 0);
  } else if (name == QLatin1String("FINALPASS")) {
    value = run && run->FinalPass();
  } else if (name == QLatin1String("PAGEHEIGHT")) {
    value = rpIntegerValue(run ? run->BottomLimit() : 0);
  } else if (name == QLatin1String("PAGEWIDTH")) {
    value = rpIntegerValue(runContext.CurrentPage ? runContext.CurrentPage->PrintableRight() : 0);
  } else {
    TrpObject* object = nullptr;
    QString property;
    // A dotted name is object.property, and the property is read in upper case. A property that is
    // not found falls through to the constants.
    if (name.contains(QLatin1Char('.'))) {
      rpGetObjectAndProperty(runContext, name, object, property);
      if (object && object->FindPropertyRec(property)) {
        value = object->ReadProperty(property.toUpper());
        return;
      }
    }
    // A miss leaves value as the caller set it, which is null when called from ResolveName.
    if (g.Consts.IndexOf(name) >= 0) value = g.Consts.GetVariable(name);
  }
}

void TrpReport::GetFormattedValue(TrpRunContext& g, const QString& expression, QString& text) {
  qint32 code = g.CurrentObject ? g.CurrentObject->DisplayFormatCode : 0;
  QString format = g.CurrentObject ? g.CurrentObject->DisplayFormatText : QString();
  QString source = expression;
  // Text after the first " #" is a format suffix; it overrides the object's own code and format
  // for this expression.
  const qsizetype mark = expression.indexOf(u" #");
  if (mark >= 0) {
    source = expression.left(mark);
    rpParseFormatSuffix(expression.mid(mark + 2), code, format);
  }
  // VALUE reads 0 while the expression is resolved, then the resolved value for whatever runs
  // afterwards.
  g.CurrentValue = rpIntegerValue(0);
  QVariant value;
  ResolveName(g, source, value);
  g.CurrentValue = value;
  const auto* memo = dynamic_cast<const TrpMemoView*>(g.CurrentObject);
  // With mfHideZeros, a non-text value that converts to 0 prints as empty; a value that does not
  // convert is left as it is.
  if (memo && (memo->Flags & mfHideZeros) && !rpIsNull(value) && rpValueKind(value) != TrpValueKind::Text) {
    try {
      if (rpValueToFloat(value) == 0) value = QString();
    } catch (const ErpConversionError&) {
    }
  }
  // During an aggregate pass, text is left untouched and only the value is resolved.
  if (!g.AggregatePass) text = rpFormatByDisplayFormat(value, code, format);
}

void TrpReport::CallReportFunction(TrpRunContext& run, const QString& name, const QString& p1, const QString& p2,
                                   const QString& p3, QVariant& val) {
  // The default answer for a name that nothing handles is the text "0".
  val = QStringLiteral("0");
  // The first library whose List holds the name answers and ends the call; the built-ins and
  // OnUserFunction are then skipped.
  for (const auto& library : rpGlobals().FunctionLibraries.Libraries())
    if (library->HandleFunction(run, name, p1, p2, p3, val)) return;
  RunBuiltinProcedure(run, name, p1, p2, p3, val);
  // OnUserFunction runs after the built-ins on every call no library took, so it can overwrite val
  // even for a built-in name.
  if (OnUserFunction) OnUserFunction(name, p1, p2, p3, val);
}

void TrpReport::RunBuiltinProcedure(TrpRunContext& g, const QString& name, const QString& p1, const QString& p2,
                                    const QString& p3, QVariant& val) {
  TrpRunState* run = g.Run;
  // Names are compared case-sensitively as passed, and the run-control words do nothing without a
  // running build.
  if (name == QLatin1String("STOPREPORT")) {
    if (run) run->Terminate();
  } else if (name == QLatin1String("NEWPAGE")) {
    if (run) run->RequestNewPage();
  } else if (name == QLatin1String("NEWCOLUMN")) {
    if (run) run->RequestNewColumn();
  } else if (name == QLatin1String("SHOWBAND")) {
    if (run) run->ShowBand(p1);
  } else if (name == QLatin1String("INC") || name == QLatin1String("DEC")) {
    QVariant value;
    // INC and DEC read the current value through the parser's lookup and write it back through the
    // interpreter, so a name SetValue does not know becomes a global variable.
    if (g.Parser->OnGetValue) g.Parser->OnGetValue(p1, value);
    g.Interpreter->SetValue(p1, name == QLatin1String("INC") ? rpAdd(value, rpIntegerValue(1))
                                                             : rpSubtract(value, rpIntegerValue(1)));
  } else if (name == QLatin1String("SETARRAY") || name == QLatin1String("GETARRAY")) {
    ArrayProcedure(g, name == QLatin1String("SETARRAY"), p1, p2, p3, val);
  } else if (name.contains(QLatin1Char('.'))) {
    TrpObject* object = nullptr;
    QString method;
    rpGetObjectAndProperty(g, name, object, method);
    // A dotted name calls a method on the object, with the method name in upper case.
    if (object) val = object->CallMethod(g, method.toUpper(), p1, p2, p3);
  }
}

void TrpReport::ArrayProcedure(TrpRunContext& run, bool set, const QString& array, const QString& index,
                               const QString& value, QVariant& val) {
  TrpGlobals& g = rpGlobals();
  // The index is evaluated as an expression in both branches; the value is evaluated only when
  // setting.
  const QVariant indexValue = run.Parser->Calc(index);
  if (array.contains(QLatin1Char('.'))) {
    TrpObject* object = nullptr;
    QString property;
    rpGetObjectAndProperty(run, array, object, property);
    if (!object) return;
    const QVariant item = set ? run.Parser->Calc(value) : QVariant();
    val = object->CallMethod(run, set ? QStringLiteral("SETINDEXPROPERTY") : QStringLiteral("GETINDEXPROPERTY"),
                             property.toUpper(), indexValue, item);
    return;
  }
  // For example, SETARRAY with array A and index 2+1 writes the global variable Arr_A_3; a text
  // index x gives Arr_A_x.
  const QString indexText = rpValueKind(indexValue) == TrpValueKind::Text
                                ? indexValue.toString()
                                : QString::number(rpValueToInteger(indexValue));
  const QString element = QStringLiteral("Arr_") + array + QLatin1Char('_') + indexText;
  if (set)
    g.Variables.SetVariable(element, run.Parser->Calc(value));
  else
    val = g.Variables.GetVariable(element);
}

void TrpReport::FireBeforePrint(TrpRunContext& run, QStringList& lines, TrpView* object) {
  // An object bound to a blob field shows the field's content (a memo's text, a picture).
  if (object && object->BoundDataSet && !object->BoundFieldName.isEmpty()) {
    // The blob is loaded before OnBeforePrint, so the handler sees the field's content.
    TDataSet* dataSet = object->BoundDataSet;
    if (TField* field = dataSet->FindField(object->BoundFieldName); field && rpIsBlob(field))
      object->LoadFromBlobField(field);
  }
  if (OnBeforePrint) OnBeforePrint(run, lines, object);
}

void rpGetObjectAndProperty(const TrpRunContext& g, const QString& name, TrpObject*& object, QString& property) {
  // Without a dot, the whole name is a property of the current object.
  object = g.CurrentObject;
  property = name;
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) {
    const QString prefix = name.left(dot);
    // The property part is capped at 255 characters.
    property = name.mid(dot + 1, 255);
    const QString upper = prefix.toUpper();
    auto* report = dynamic_cast<TrpReport*>(g.CurrentReport);
    // PAGE followed by a digit is a page by its 1-based number, so Page2.X is the second page.
    // PAGE9 in a three-page report, or PAGE1X, whose toInt gives 0, yields null, while PAGEHEADER
    // goes to the object lookup.
    if (upper.startsWith(QLatin1String("PAGE")) && upper.size() > 4 && upper.at(4).isDigit()) {
      const int number = upper.mid(4).toInt();
      object = report && number >= 1 && number <= report->Pages.Count() ? report->Pages.GetPage(number - 1) : nullptr;
    } else {
      object = report ? report->FindObject(prefix) : nullptr;
      // A prefix that names no object but is a property of the current object makes the whole
      // dotted name that object's property.
      if (!object && g.CurrentObject) {
        rpEnsurePropertyList(static_cast<TrpObject*>(g.CurrentObject));
        if (static_cast<TrpObject*>(g.CurrentObject)->FindPropertyRec(prefix)) {
          object = g.CurrentObject;
          property = name;
        }
      }
    }
  }
  rpEnsurePropertyList(object);
}

// --- the report's interpreter

void TInterpretator::GetValue(const QString& name, QVariant& value) {
  TrpParser& parser = *run_.Parser;
  // GetValue and DoFunction forward to the callbacks BindParser installs; when none is set, value
  // and val stay as passed.
  if (parser.OnGetValue) parser.OnGetValue(name, value);
}

void TInterpretator::DoFunction(const QString& name, const QString& p1, const QString& p2, const QString& p3,
                                QVariant& val) {
  TrpParser& parser = *run_.Parser;
  if (parser.OnFunction) parser.OnFunction(name, p1, p2, p3, val);
}

void TInterpretator::SetValue(const QString& name, const QVariant& value) {
  TrpGlobals& g = rpGlobals();
  TrpRunContext& run = run_;
  auto* report = dynamic_cast<TrpReport*>(run.CurrentReport);
  const QString upper = name.toUpper();
  // Global variables come first, then the dictionary's, then MODALRESULT, CURY and PROGRESS in any
  // case, then an object property. Any other name becomes a new global variable.
  if (g.Variables.IndexOf(name) >= 0) {
    g.Variables.SetVariable(name, value);
  } else if (report && report->Dictionary.Variables.IndexOf(name) >= 0) {
    report->Dictionary.Variables.SetVariable(name, value);
  } else if (upper == QLatin1String("MODALRESULT")) {
    if (run.Run) run.Run->SetModalResult(int(rpValueToInteger(value)));
  } else if (upper == QLatin1String("CURY")) {
    if (run.Run) run.Run->SetCurY(int(rpValueToInteger(value)));
  } else if (upper == QLatin1String("PROGRESS")) {
    if (run.Run) run.Run->Progress(rpValueToText(value));
  } else {
    TrpObject* object = nullptr;
    QString property;
    rpGetObjectAndProperty(run, name, object, property);
    if (object && object->FindPropertyRec(property))
      object->WriteProperty(property.toUpper(), value);
    else
      g.Variables.SetVariable(name, value);
  }
}

// --- building prepared pages

int TrpReport::CurrentBandType() const {
  // -1 when no build is running or it has no current band; rpGetDefaultDataSet then uses the
  // report's dataset.
  const TrpBand* band = running_ ? running_->CurrentBand() : nullptr;
  return band ? band->kind : -1;
}

TrpDataset* TrpReport::PageDataBandDataSet(int dataBandType) const {
  // Bounds-checked, so the -1 from rpDataBandTypeOf or an out-of-range kind gives null.
  if (!running_ || dataBandType < 0 || dataBandType >= btKindCount) return nullptr;
  const TrpBand* band = running_->Band(dataBandType); // a dialog page has no bands
  return band ? band->dataSource : nullptr;
}

bool TrpReport::BuildPreparedPages() {
  // When BuildFrame is set, it receives the build as a callable and its result is returned.
  if (BuildFrame) return BuildFrame([this] { return BuildPreparedPagesNow(); });
  return BuildPreparedPagesNow();
}

bool TrpReport::BuildPreparedPagesNow() {
  const TrpRunScope scope(runContext_);
  TrpRunContext& runContext = runContext_;
  // Every template is checked before any is set aside, so a refusal here leaves all of them as
  // they were.
  const QList<TrpReport*> templates = TemplateReports();
  for (const TrpReport* report : templates)
    if (const QString circle = BuildRefusal(*report); !circle.isEmpty()) return RefuseBuild(circle);
  // Scripts, the bands' links and the dialog pages change and free what they
  // build: the build works on copies, the templates stay aside as they were.
  std::deque<TemplateAside> aside;
  // A failure here still destroys aside on return, which brings back every template already set
  // aside.
  if (const QString refusal = CopyTemplatesForBuild(aside); !refusal.isEmpty()) return RefuseBuild(refusal);
  runContext.EngineMode = true;
  // For example, a Now() of 45000.75 gives RunDate 45000 and RunTime 0.75.
  runContext.RunDate = int(Now());
  runContext.RunTime = Now() - int(Now());
  for (TrpReport* report : templates)
    report->Pages.PrepareAlignedObjects(runContext);
  runContext.CurrentPage = nullptr;
  runContext.CurrentBand = nullptr;
  runContext.RunReport = this;
  runContext.CurrentReport = this;
  runContext.LoadErrorFlag = false;
  runContext.LoadErrorText.clear();
  runContext.BuildAborted = false;
  BindParser(runContext);
  // The other templates hear OnBeginDoc before this one, and OnEndDoc after it.
  for (TrpReport* report : templates)
    if (report != this && report->OnBeginDoc) report->OnBeginDoc();
  if (OnBeginDoc) OnBeginDoc();
  bool result = RunPreparePassesShown(runContext);
  if (OnEndDoc) OnEndDoc();
  // Both are taken before the other templates' OnEndDoc handlers run.
  const bool failed = runContext.LoadErrorFlag;
  const QString errorText = runContext.LoadErrorText;
  for (TrpReport* report : templates)
    if (report != this && report->OnEndDoc) report->OnEndDoc();
  aside.clear(); // the templates come back, the copies go
  runContext.CurrentReport = this;
  FinalPass = false;
  CanRebuild = true;
  if (runContext.BuildAborted) result = false;
  // A load failure during the build shows its text and empties the prepared pages; an aborted
  // build empties them without a message.
  if (failed) {
    if (rpGlobals().ErrorBox) rpGlobals().ErrorBox(errorText, QStringLiteral("Chyba"));
    EMFPages.Clear();
    result = false;
  } else if (runContext.BuildAborted) {
    EMFPages.Clear();
  }
  runContext.SuppressDrawing = false;
  runContext.CurrentBand = nullptr;
  return result;
}

bool TrpReport::RefuseBuild(const QString& refusal) {
  EMFPages.Clear();
  if (rpGlobals().ErrorBox) rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
  return false;
}

QString TrpReport::CopyTemplatesForBuild(std::deque<TemplateAside>& aside) {
  // For each template: stream it, set it aside, then read the stream back as the working copy. A
  // stream that fails leaves that template in place; a copy that fails to read is already in aside
  // and comes back with it.
  for (TrpReport* report : TemplateReports()) {
    const QString refused = QStringLiteral("Šablóna „%1“ má hodnotu, ktorú program neprijme, preto sa z nej zostava "
                                           "nepripraví; šablóna zostáva, ako bola.\n\n")
                                .arg(report->TemplateName());
    QByteArray stream;
    try {
      stream = report->TemplateStream();
    } catch (const Exception& error) {
      return refused + error.Message();
    }
    aside.emplace_back(*report);
    try {
      report->ReadBuildCopy(stream);
    } catch (const Exception& error) {
      return refused + error.Message();
    }
    // Each page of the copy takes the Visible flag of the page at the same index in the set-aside
    // template.
    aside.back().ShowPagesOfCopyAsHeld();
    report->TellHeldTexts(QStringLiteral("Zostava „%1“ má text dlhší, než program drží, a pripraví sa s ním "
                                         "skráteným na prvých %2 znakov.")
                              .arg(report->TemplateName())
                              .arg(kLongestText));
  }
  return {};
}

void TrpReport::ReadBuildCopy(const QByteArray& data) {
  // Unlike a load, a copy missing any object is refused, and the message lists every object left
  // out.
  ReadStream(data);
  // Built without an object, the pages would lack it without a word.
  if (!leftOut_.isEmpty()) throw Exception(leftOut_.join(QLatin1Char('\n')));
  EnsureOnePage();
}

QByteArray TrpReport::TemplateStream() {
  const TrpReportInfo info = Info;
  // SaveToStream stamps LastChange; the guard puts the old info back even if saving throws.
  const auto keepInfo = qScopeGuard([&] { Info = info; });
  return SaveToStream();
}

// Takes the pages out and copies the dictionary's variables and aliases, the flags and the info.
// It gives the report a new TemplateCopy number and keeps the old one.
TrpReport::TemplateAside::TemplateAside(TrpReport& report)
    : report_(report), pages_(report.Pages.TakePages()), variables_(report.Dictionary.Variables),
      fieldAliases_(report.Dictionary.FieldAliases), bandSourceAliases_(report.Dictionary.BandSourceAliases),
      useCurrentPrinter_(report.UseCurrentPrinter), doublePassReport_(report.DoublePassReport), info_(report.Info),
      templateCopy_(std::exchange(report.TemplateCopy, NextTemplateCopy())) {
  // Nothing that runs from now on may reach into the pages set aside.
  report.TrpReport::EndBuild(rpRun());
  report.ForgetCurrentObjects();
  report.Dictionary.Clear();
  report.Dictionary.ClearCache();
  report.DoublePassReport = false;
  report.ClearReportInfo();
}

void TrpReport::TemplateAside::ShowPagesOfCopyAsHeld() const {
  // Pages are matched by index, up to the smaller of the two page counts.
  for (int p = 0; p < int(pages_.size()) && p < report_.Pages.Count(); ++p)
    report_.Pages.GetPage(p)->Visible = pages_[size_t(p)]->Visible;
}

void TrpReport::TemplateAside::Drop() {
  // A designer showing a page of the template lets go of it first.
  if (TrpReportDesigner* designer = rpCurrentDesigner();
      designer && designer->Page &&
      std::any_of(pages_.begin(), pages_.end(), [designer](const auto& page) { return page.get() == designer->Page; }))
    designer->ReleasePages();
  // After Drop, the destructor restores nothing.
  pages_.clear();
  dropped_ = true;
}

TrpReport::TemplateAside::~TemplateAside() {
  if (dropped_) return;
  // The build and current objects are forgotten before the copy's pages are replaced, so nothing
  // points into pages being freed.
  report_.TrpReport::EndBuild(rpRun());
  report_.ForgetCurrentObjects();
  report_.Pages.ReturnPages(std::move(pages_));
  report_.Dictionary.Variables = variables_;
  report_.Dictionary.FieldAliases = fieldAliases_;
  report_.Dictionary.BandSourceAliases = bandSourceAliases_;
  report_.Dictionary.ClearCache();
  report_.UseCurrentPrinter = useCurrentPrinter_;
  report_.DoublePassReport = doublePassReport_;
  report_.Info = info_;
  report_.TemplateCopy = templateCopy_;
}

bool TrpReport::RunPreparePasses(TrpRunContext& g) {
  Terminated = false;
  g.AppendPage = false;
  g.SuppressDrawing = false;
  FinalPass = true;
  g.PageNumber = 0;
  g.TotalPages = 0;
  EMFPages.Clear();
  try {
    // In a two-pass run, the first pass draws nothing and only counts pages, so TOTALPAGES is
    // known in the second. For example, 7 pages counted give TotalPages 7, and those pages are
    // then discarded.
    if (DoublePassReport) {
      g.SuppressDrawing = true;
      FinalPass = false;
      BuildPages(g);
      g.TotalPages = EMFPages.Count();
      EMFPages.Clear();
      g.SuppressDrawing = false;
      FinalPass = true;
      g.PageNumber = 0;
      if (!Terminated) BuildPages(g);
    } else {
      BuildPages(g);
    }
  } catch (const Exception& error) {
    // An Exception from either pass is reported and not rethrown; EndBuild and the cleanup below
    // still run.
    rpReportObjectError(g, error);
  }
  EndBuild(g);
  g.Run = nullptr;
  g.Aggregates = nullptr;
  if (Terminated) EMFPages.Clear();
  // True only for a run that was not terminated and produced at least one page.
  return !Terminated && EMFPages.Count() > 0;
}

TrpPageBuild* TrpReport::SubreportBuild(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= Pages.Count()) return nullptr;
  // Builds are matched to pages by address.
  for (const auto& build : builds_)
    if (&build->page == Pages.GetPage(pageIndex)) return build.get();
  return nullptr;
}

void TrpReport::EndBuild(TrpRunContext& g) {
  running_ = nullptr;
  // WatchList is cleared only when there were builds to end.
  if (builds_.empty()) return;
  builds_.clear();
  g.WatchList.clear(); // the watchers belong to the pages of the run
}

void TrpReport::CreateBuilds(TrpRunContext& g) {
  auto* run = dynamic_cast<TrpReport*>(g.RunReport);
  // In a composite, pages go to the running report's prepared pages, not this report's.
  TrpEMFPages& target = run ? run->EMFPages : EMFPages;
  builds_.clear();
  // All builds exist before the second loop marks subreport pages, because SubreportBuild searches
  // builds_.
  for (int i = 0; i < Pages.Count(); ++i)
    builds_.push_back(std::make_unique<TrpPageBuild>(*this, *Pages.GetPage(i), target, g));
  // Pages shown by subreport objects are never built on their own.
  for (const auto& build : builds_)
    for (int i = 0; i < build->page.Count(); ++i)
      if (auto* sub = dynamic_cast<TrpSubReportView*>(build->page.GetObject(i)))
        if (TrpPageBuild* shown = SubreportBuild(sub->SubPage)) shown->MarkSubreportPage();
}

void TrpReport::BuildPages(TrpRunContext& g) {
  auto* run = dynamic_cast<TrpReport*>(g.RunReport);
  CanRebuild = true;
  g.EngineMode = true;
  g.CurrentReport = this;
  Dictionary.ClearCache();
  BindParser(g);
  // With a dataset and rtMultiple, the whole set of pages is built once per record.
  const bool multiple = dataset_ && ReportType == rtMultiple;
  if (multiple) {
    dataset_->Init();
    dataset_->First();
  }
  // The final pass of a two-pass run reuses the bands, links and aggregates of the first.
  const bool rewind = run && run->DoublePassReport && run->FinalPass && !builds_.empty();
  // Without rewind, the dialog pages start anew on a fresh set of builds, and an abort there skips
  // the report pages.
  if (!rewind) StartDialogPages(g);
  if (!g.BuildAborted) {
    StartReportPages(g, rewind);
    BuildReportPages(g, multiple);
  }
  running_ = nullptr;
  if (multiple) dataset_->Exit();
  // The first pass of a two-pass run keeps its builds for the final pass.
  if (!(run && run->DoublePassReport && !run->FinalPass)) EndBuild(g);
}

void TrpReport::StartDialogPages(TrpRunContext& g) {
  g.WatchList.clear();
  g.BuildAborted = false;
  CreateBuilds(g);
  for (const auto& build : builds_)
    if (build->page.PageType == 1) {
      running_ = build.get();
      build->StartBuild();
      if (g.BuildAborted) return;
    }
}

void TrpReport::StartReportPages(TrpRunContext& run, bool rewind) {
  if (!rewind && OnBeforeBuild) {
    try {
      OnBeforeBuild(run);
    } catch (const Exception& error) {
      rpReportObjectError(run, error);
      // A failing OnBeforeBuild is reported and terminates the run, but the pages are still
      // started; BuildReportPages then builds none of them.
      Terminated = true;
    }
  }
  if (!rewind && OnBuildStart) OnBuildStart();
  // Every report page starts before any is prepared; a rewind only rewinds and skips the
  // preparing.
  for (const auto& build : builds_)
    if (build->page.PageType == 0) {
      running_ = build.get();
      rewind ? build->Rewind() : build->StartBuild();
    }
  if (rewind) return;
  for (const auto& build : builds_)
    if (build->page.PageType == 0) {
      running_ = build.get();
      build->PrepareBuild();
    }
}

void TrpReport::BuildReportPages(TrpRunContext& g, bool multiple) {
  // A page continuing the previous report of a composite keeps the place where that one ended.
  if (!g.AppendPage) g.AppendPlace = {};
  // Pages shown only through subreports are left out of the direct loop.
  QList<TrpPageBuild*> pages;
  for (const auto& build : builds_)
    if (build->page.PageType == 0 && !build->IsSubreportPage()) pages.append(build.get());
  // With multiple, the page list is built once per record until the dataset reaches Eof.
  do {
    ReportProgress(g, g.PageNumber + 1);
    for (qsizetype i = 0; i < pages.size() && !Terminated; ++i) {
      TrpPageBuild* build = pages[i];
      running_ = build;
      g.CurrentPage = &build->page;
      // An invisible page's script may switch it on.
      if (!build->page.Visible) build->RunPageScript();
      if (build->page.Visible) build->BuildPage();
      g.AppendPage = false;
      // The next page continues on the same output page when it has PrintToPrevPage, or, after the
      // last page, when AppendNextReport is set and no record is left.
      const bool nextOnSamePage = (i + 1 < pages.size() && pages[i + 1]->page.PrintToPrevPage) ||
                                  (i + 1 == pages.size() && g.AppendNextReport && (!multiple || dataset_->Eof()));
      if (nextOnSamePage) {
        // PageNumber steps back one so that the next page continues the current output page.
        g.PageNumber -= 1;
        g.AppendPage = true;
      } else {
        // Otherwise PageNumber becomes the count of prepared pages: 3 prepared pages give 3, the
        // zero-based index of the next page.
        g.PageNumber = build->prepared.Count();
        ReportProgress(g, g.PageNumber);
      }
    }
    ReportProgress(g, g.PageNumber);
    if (multiple) dataset_->Next();
  } while (!Terminated && multiple && !dataset_->Eof());
}

void TrpReport::SavePreparedFile(const QString& fileName) {
  TBinaryWriter stream;
  EMFPages.SaveToStream(stream);
  WriteFile(fileName, stream.Data());
}

void TrpReport::LoadPreparedFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Súbor %1 sa nedá otvoriť.").arg(fileName));
  const QByteArray data = file.readAll();
  ClearReportInfo();
  TBinaryReader stream(data);
  EMFPages.LoadFromStream(stream);
  // Pages loaded from a file clear CanRebuild; BuildPages and BuildPreparedPagesNow set it again.
  CanRebuild = false;
}
