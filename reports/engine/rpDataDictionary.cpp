/*
 * Keeps a report's variables, data-set and field aliases and band data-source aliases, saves them
 * as a marked block, and reads back either that block or an oldest unmarked layout, then
 * normalizes category names. At run time ResolveName maps a bracketed name through the aliases to
 * a data set and field and caches the pair. GetValue reads a name from that cache first, and
 * otherwise from the run's variables or by evaluating the dictionary variable's own expression.
 * The listing methods translate the owner's components and fields into their aliases for display.
 * A field's value reaches GetValue only after ResolveName has cached it, and ClearCache drops
 * every cached pair.
 */
#include "reports/engine/rpDataDictionary.h"
#include "core/DataSet.h"
#include "platform/base/DurableFile.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpRegistries.h"
#include "reports/engine/rpReportBase.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include <QtCore/QFile>

namespace {

// Written before each block; a reader that finds neither this nor -1 treats the two bytes as the
// start of the oldest layout, which has no marker.
constexpr qint16 kMarker = -2;

// Each list is a count followed by pairs of name and value text, so values of any type come back
// as strings.
void WriteList(TBinaryWriter& stream, const TrpVariables& list) {
  rpWriteInteger(stream, list.GetCount());
  for (int i = 0; i < list.GetCount(); ++i) {
    rpWriteString(stream, list.GetName(i));
    rpWriteString(stream, rpValueToText(list.GetValue(i)));
  }
}

void ReadList(TBinaryReader& stream, TrpVariables& list) {
  list.Clear();
  const qint32 count = rpReadInteger(stream);
  for (qint32 i = 0; i < count; ++i) {
    // The name is read into its own variable first so it leaves the stream before the value;
    // passing both reads as arguments would leave their order unspecified.
    const QString name = rpReadString(stream);
    list.SetVariable(name, rpReadString(stream));
  }
}

// A length byte followed by that many characters.
QString ReadShortString(TBinaryReader& stream) { return stream.ReadCp1250(stream.ReadByte()); }

// A category header is any name beginning with a blank: " Totals" heads the category "Totals".
bool IsCategory(const QString& name) { return name.startsWith(QLatin1Char(' ')); }

// Reverse lookup: the first entry whose value text matches, ignoring case, gives its name; with no
// match the value itself comes back, so an unaliased name passes through unchanged.
QString NameOfValue(const TrpVariables& list, const QString& value) {
  for (int i = 0; i < list.GetCount(); ++i)
    if (rpValueToText(list.GetValue(i)).compare(value, Qt::CaseInsensitive) == 0) return list.GetName(i);
  return value;
}

// The position of the last "." outside double quotes, -1 when none.
qsizetype LastDotOutsideQuotes(const QString& text) {
  // For ORD."A.B" the result is 3, because the dot inside the quotes is skipped.
  qsizetype last = -1;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('"'))
      quoted = !quoted;
    else if (text[i] == QLatin1Char('.') && !quoted)
      last = i;
  }
  return last;
}

// Names of the owner's components of the class, each replaced by its alias
// when aliases exist (then only aliased ones and those `alwaysListed` takes,
// an empty alias keeping the name); sorted.
QStringList AliasedComponents(const QObject* owner, const QMetaObject& type, const TrpVariables& aliases,
                              const std::function<bool(const QString&)>& allowed,
                              const std::function<bool(const QObject*)>& alwaysListed) {
  QList<TrpComponentEntry> entries;
  // With no owner nothing is gathered and the list is empty.
  if (owner) rpGetComponents(owner, type, entries);
  QStringList names;
  for (const TrpComponentEntry& e : entries) {
    if (!allowed(e.Name)) continue;
    const bool aliased = aliases.IndexOf(e.Name) >= 0;
    // Once any alias exists, only aliased components and those alwaysListed keeps are listed; with
    // no aliases every allowed name is.
    if (aliases.GetCount() > 0 && !aliased && !alwaysListed(e.Component)) continue;
    const QString alias = aliased ? rpValueToText(aliases.GetVariable(e.Name)) : QString();
    names.append(alias.isEmpty() ? e.Name : alias);
  }
  names.sort();
  return names;
}

// Maps a system-variable number from the oldest layout to its name; slot 1 stays empty because
// LoadOldestLayout takes the record's second text for that number.
QString OldSystemVariable(qint32 index) {
  static const QStringList names{QStringLiteral("PAGE#"),      QString(),
                                 QStringLiteral("DATE"),       QStringLiteral("TIME"),
                                 QStringLiteral("LINE#"),      QStringLiteral("LINETHROUGH#"),
                                 QStringLiteral("COLUMN#"),    QStringLiteral("CURRENT#"),
                                 QStringLiteral("TOTALPAGES"), QStringLiteral("REPORTCOMMENT"),
                                 QStringLiteral("REPORTNAME"), QStringLiteral("REPORTAUTOR"),
                                 QStringLiteral("VMAJOR"),     QStringLiteral("VMINOR"),
                                 QStringLiteral("VRELEASE"),   QStringLiteral("VBUILD"),
                                 QStringLiteral("REPORTDATE"), QStringLiteral("REPORTLASTCHANGE")};
  // An index outside the list names no system variable: the entry stays empty.
  return names.value(index);
}

} // namespace

void TrpDataDictionary::Clear() {
  Variables.Clear();
  FieldAliases.Clear();
  BandSourceAliases.Clear();
}

void TrpDataDictionary::SaveToStream(TBinaryWriter& stream) const {
  // Always the -2 marker, so a reloaded block skips the pruning of empty aliases that
  // LoadFromStream applies only to -1 blocks.
  stream.WriteInt16(kMarker);
  WriteList(stream, Variables);
  WriteList(stream, FieldAliases);
  WriteList(stream, BandSourceAliases);
}

void TrpDataDictionary::LoadFromStream(TBinaryReader& stream) {
  Clear();
  const qint16 marker = stream.ReadInt16();
  if (marker == -1 || marker == -2) {
    ReadList(stream, Variables);
    ReadList(stream, FieldAliases);
    ReadList(stream, BandSourceAliases);
  } else {
    // Steps back over the two bytes just read, since in the oldest layout they begin the record
    // count.
    stream.Seek(stream.Position() - 2);
    LoadOldestLayout(stream);
  }
  // Old blocks wrote categories without their blank and variables with one.
  if (Variables.GetCount() > 0 && !Variables.GetName(0).isEmpty() && !IsCategory(Variables.GetName(0)))
    for (int i = 0; i < Variables.GetCount(); ++i) {
      const QString name = Variables.GetName(i);
      // Swaps the convention: " Old" becomes "Old" and "Total" becomes " Total"; the test above
      // treats a list as old when its first name is neither empty nor a category.
      Variables.SetName(i, IsCategory(name) ? name.mid(1) : QLatin1Char(' ') + name);
    }
  if (marker == -1) {
    // Blocks marked -1 kept entries with empty aliases; such data-set entries (no dot) and all
    // empty band-source aliases are dropped, walking backwards so Delete does not shift entries
    // still to be checked.
    for (int i = FieldAliases.GetCount() - 1; i >= 0; --i)
      if (rpValueToText(FieldAliases.GetValue(i)).isEmpty() && !FieldAliases.GetName(i).contains(QLatin1Char('.')))
        FieldAliases.Delete(i);
    for (int i = BandSourceAliases.GetCount() - 1; i >= 0; --i)
      if (rpValueToText(BandSourceAliases.GetValue(i)).isEmpty()) BandSourceAliases.Delete(i);
  }
}

void TrpDataDictionary::LoadOldestLayout(TBinaryReader& stream) {
  const qint32 count = rpReadInteger(stream);
  for (qint32 i = 0; i < count; ++i) {
    // Each record is a kind byte, a number and three short strings; the third names the variable.
    const quint8 kind = rpReadByte(stream);
    const qint32 number = rpReadInteger(stream);
    const QString first = ReadShortString(stream), second = ReadShortString(stream), third = ReadShortString(stream);
    QString value;
    // Kind 2 is a system variable (number 1 takes the second text instead), kind 1 builds a
    // reference such as ORD."SUMA" from the first and second texts, and any other kind leaves the
    // value empty.
    if (kind == 2)
      value = number == 1 ? second : OldSystemVariable(number);
    else if (kind == 1)
      value = first + QStringLiteral(".\"") + second + QLatin1Char('"');
    // FieldAliases serves only as a lookup here, keyed by the blank-prefixed name the memo uses
    // for variables, and is cleared at the end.
    FieldAliases.SetVariable(QLatin1Char(' ') + third, value);
  }
  QStringList names;
  rpReadMemo(stream, names);
  for (const QString& name : names) {
    // Old names without a blank are categories and get an empty value; names with a blank are
    // variables and take their record's value.
    if (!name.isEmpty() && !IsCategory(name))
      Variables.SetVariable(name, QString());
    else
      Variables.SetVariable(name, FieldAliases.GetVariable(name));
  }
  FieldAliases.Clear();
}

void TrpDataDictionary::SaveToFile(const QString& fileName) const {
  const TrpTemplateTexts held;
  TBinaryWriter writer;
  // LoadFromFile skips this byte without checking it.
  rpWriteByte(writer, 25);
  SaveToStream(writer);
  if (const int error = WriteFileDurably(fileName, writer.Data(), TFileMode::AsReplaced))
    throw Exception(FileWriteFailure(fileName, error));
}

void TrpDataDictionary::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Súbor %1 sa nedá otvoriť.").arg(fileName));
  const QByteArray data = file.readAll();
  TBinaryReader reader(data);
  // The version byte is skipped; the block's own marker decides the layout.
  reader.ReadByte();
  LoadFromStream(reader);
}

bool TrpDataDictionary::IsDataSetAllowed(const QString& name) const {
  for (const QString& entry : DisabledDataSets) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return false;
    // A trailing * makes a case-sensitive prefix test while the exact match ignores case: "TMP*"
    // hides "TMP_A" but not "tmp_a".
    if (entry.endsWith(QLatin1Char('*')) && name.startsWith(entry.chopped(1))) return false;
  }
  return true;
}

QString TrpDataDictionary::DataSetOfAlias(const QString& alias) const { return NameOfValue(FieldAliases, alias); }

QString TrpDataDictionary::DataSourceOfAlias(const QString& alias) const {
  return NameOfValue(BandSourceAliases, alias);
}

QString TrpDataDictionary::FieldOfAlias(const QString& alias) const {
  const QString name = DataSetOfAlias(alias);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // A key "ORD.SUMA" aliased "Total sum" gives "SUMA"; an unaliased name comes back as its part
  // after the last dot, or whole when it has none.
  return dot >= 0 ? name.mid(dot + 1) : name;
}

QString TrpDataDictionary::AliasOf(const QString& name) const {
  const QString field = rpValueToText(FieldAliases.GetVariable(name));
  // An empty field alias falls through to the band-source alias, then to the name itself.
  if (!field.isEmpty()) return field;
  const QString source = rpValueToText(BandSourceAliases.GetVariable(name));
  return source.isEmpty() ? name : source;
}

QStringList TrpDataDictionary::ListCategories() const {
  QStringList list;
  for (int i = 0; i < Variables.GetCount(); ++i)
    if (IsCategory(Variables.GetName(i))) list.append(Variables.GetName(i).mid(1));
  return list;
}

QStringList TrpDataDictionary::ListVariablesOfCategory(const QString& category) const {
  QStringList list;
  int i = 0;
  // A missing category leaves i at the count so the loop below lists nothing; a found header is
  // skipped by its ++i.
  while (i < Variables.GetCount() &&
         !(IsCategory(Variables.GetName(i)) && Variables.GetName(i).mid(1).compare(category, Qt::CaseInsensitive) == 0))
    ++i;
  for (++i; i < Variables.GetCount() && !IsCategory(Variables.GetName(i)); ++i)
    list.append(Variables.GetName(i));
  return list;
}

QObject* TrpDataDictionary::Owner() const { return report_ ? report_->Owner() : nullptr; }

bool TrpDataDictionary::CacheField(const TrpRunContext& run, const QString& name, const QString& reference) {
  // Starts from the default data set, which rpGetDataSetAndField may replace while filling the
  // field, so a bare field name binds to the default data set.
  TDataSet* dataSet = rpGetDefaultDataSet(run.CurrentReport);
  QString field;
  rpGetDataSetAndField(run.CurrentReport, reference, dataSet, field);
  if (!dataSet || field.isEmpty()) return false;
  // A second resolution of the same name replaces the earlier entry.
  cache_.insert(name, {dataSet, field});
  return true;
}

bool TrpDataDictionary::ResolveName(const TrpRunContext& run, const QString& name) {
  if (cache_.contains(name)) return true;
  if (FieldAliases.IndexOf(name) >= 0) {
    const QVariant value = FieldAliases.GetVariable(name);
    // A field alias answers true even when its value is empty, lacks a dot or cannot be cached, so
    // the name is accepted without a cache entry.
    if (!rpIsNull(value) && rpValueToText(value).contains(QLatin1Char('.')))
      CacheField(run, name, rpValueToText(value));
    return true;
  }
  QString reference = name;
  const qsizetype dot = LastDotOutsideQuotes(name);
  if (dot >= 0) {
    // For Orders."Total sum" with aliases ORD=Orders and ORD.SUMA=Total sum: the data set is ORD,
    // the loop finds ORD.SUMA, and the reference becomes ORD."SUMA".
    const QString dataSet = DataSetOfAlias(name.left(dot));
    QString field = rpRemoveQuotes(name.mid(dot + 1));
    for (int i = 0; i < FieldAliases.GetCount(); ++i) {
      const QString entry = FieldAliases.GetName(i);
      // The key only has to begin with the data-set name, and the value must match
      // case-sensitively.
      if (entry.startsWith(dataSet) && rpValueToText(FieldAliases.GetValue(i)) == field) {
        field = entry.mid(entry.lastIndexOf(QLatin1Char('.')) + 1);
        break;
      }
    }
    reference = dataSet + QStringLiteral(".\"") + field + QLatin1Char('"');
  }
  // A name without a dot outside quotes is looked up as a field of the default data set.
  return CacheField(run, name, reference);
}

QStringList TrpDataDictionary::ListDataSets() const {
  // Field aliases name the program's data sets; the report's own (its dialog
  // pages' tables and queries) stay listed beside them.
  return AliasedComponents(
      Owner(), TDataSet::staticMetaObject, FieldAliases, [this](const QString& name) { return IsDataSetAllowed(name); },
      [this](const QObject* component) { return IsReportComponent(component); });
}

QStringList TrpDataDictionary::ListBandDataSources() const {
  return AliasedComponents(
      Owner(), TrpDataset::staticMetaObject, BandSourceAliases, [](const QString&) { return true; },
      [](const QObject*) { return false; });
}

bool TrpDataDictionary::IsReportComponent(const QObject* component) const {
  const auto* control =
      report_ ? dynamic_cast<const TrpNonVisualControl*>(report_->FindObject(component->objectName())) : nullptr;
  return control && control->WrappedComponent() == component;
}

QStringList TrpDataDictionary::ListFields(const QString& dataSetName) const {
  QStringList names;
  QString name = dataSetName;
  auto* dataSet = qobject_cast<TDataSet*>(rpFindComponent(Owner(), name, report_));
  if (!dataSet) {
    name = DataSetOfAlias(dataSetName);
    dataSet = qobject_cast<TDataSet*>(rpFindComponent(Owner(), name, report_));
  }
  // Neither the name nor its alias finds a data set, so no fields are listed.
  if (!dataSet) return names;
  try {
    if (!dataSet->Active()) dataSet->Open();
  } catch (const Exception&) {
    return names; // a data set that cannot open lists no fields
  }
  for (const auto& field : dataSet->Fields()) {
    // The key uses the resolved data-set name, so fields of a data set reached through its alias
    // are looked up under its real name.
    const QString key = name + QLatin1Char('.') + field->FieldName();
    if (FieldAliases.IndexOf(key) < 0)
      names.append(field->FieldName());
    else if (const QString alias = rpValueToText(FieldAliases.GetVariable(key)); !alias.isEmpty())
      names.append(alias);
  }
  return names;
}

bool TrpDataDictionary::CachedField(const QString& name, TDataSet*& dataSet, QString& field) const {
  const auto cached = cache_.constFind(name);
  // QPointer becomes null once the data set is destroyed, so a stale entry reports nothing.
  if (cached == cache_.cend() || !cached->DataSet) return false;
  dataSet = cached->DataSet;
  field = cached->Field;
  return true;
}

QVariant TrpDataDictionary::GetValue(const TrpRunContext& run, const QString& name) const {
  if (const auto cached = cache_.constFind(name); cached != cache_.cend()) {
    // A cached entry whose data set is gone yields null rather than falling back to the variables.
    if (!cached->DataSet) return {};
    if (!cached->DataSet->Active()) cached->DataSet->Open();
    return rpGetFieldValue(&cached->DataSet->FieldByName(cached->Field));
  }
  // Only names in the dictionary go on; a run variable of any other name is not reached here.
  if (Variables.IndexOf(name) < 0) return {};
  const TrpVariables& script = rpVariables();
  if (script.IndexOf(name) >= 0) return script.GetVariable(name);
  const QVariant own = Variables.GetVariable(name);
  // A non-empty string is an expression for the run's parser; any other value comes back as
  // stored.
  if (own.typeId() == QMetaType::QString && !own.toString().isEmpty()) return run.Parser->Calc(own.toString());
  return own;
}
