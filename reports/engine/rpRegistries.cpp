/*
 * Keeps the engine's registries of export filters and function libraries, and helpers that reports
 * use to find data. A function library answers a call when its List holds the name, and the index
 * it was found at is the function number ExecuteFunction gets. The registries refuse a second
 * entry of a class and any entry beyond kRegistryCapacity, and a removed library is also taken out
 * of installed_. The other helpers pick a report's dataset for the current band, turn a band's
 * data-source text into a dataset, and convert text to and from uppercase hex of code-page 1250
 * bytes.
 */
#include "reports/engine/rpRegistries.h"
#include "core/CodePage1250.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpInstalledFunctions.h"
#include "reports/engine/rpReportBase.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"

namespace {
// Identity is the meta-object's class name, so two instances of one filter class count as the
// same.
bool SameClass(const QObject* a, const QObject* b) {
  return qstrcmp(a->metaObject()->className(), b->metaObject()->className()) == 0;
}
} // namespace

bool TrpFunctionLibrary::HandleFunction(TrpRunContext& run, const QString& name, const QString& p1, const QString& p2,
                                        const QString& p3, QVariant& val) {
  // Names match regardless of case and the first match wins, so a name listed twice only ever
  // reaches its first number.
  for (qsizetype number = 0; number < List.size(); ++number) {
    if (List[number].compare(name, Qt::CaseInsensitive) == 0) {
      ExecuteFunction(run, int(number), p1, p2, p3, val);
      return true;
    }
  }
  return false;
}

void TrpFunctionLibrary::AddDescription(const QString& name, const QString& category, const QString& description) {
  rpAddFunctionDescription(this, name, category, description);
}

bool TrpExportFilterRegistry::Add(QObject* filter, const QString& description, const QString& mask) {
  // The same class may be registered again under another mask; the same class with the same mask
  // is refused.
  for (const TrpExportFilterInfo& e : entries_)
    if (SameClass(e.Filter, filter) && e.Mask == mask) return false;
  if (entries_.size() >= kRegistryCapacity) return false;
  entries_.append({filter, description, mask});
  return true;
}

void TrpExportFilterRegistry::Remove(const QObject* filter) {
  // Searching from the end, only the latest entry of the class is removed; its entries under other
  // masks stay.
  for (qsizetype i = entries_.size() - 1; i >= 0; --i) {
    if (SameClass(entries_[i].Filter, filter)) {
      entries_.removeAt(i);
      return;
    }
  }
}

// The duplicate check comes before construction, so no second instance is created for a class
// already present.
bool TrpFunctionLibraryRegistry::Add(const QMetaObject& libraryClass) {
  for (const auto& library : libraries_)
    if (qstrcmp(library->metaObject()->className(), libraryClass.className()) == 0) return false;
  if (int(libraries_.size()) >= kRegistryCapacity) return false;
  // Held in unique_ptr until the cast succeeds, so an object of another class is freed as the
  // exception leaves; a class newInstance cannot construct yields null and is refused the same
  // way.
  std::unique_ptr<QObject> created(libraryClass.newInstance());
  auto* library = qobject_cast<TrpFunctionLibrary*>(created.get());
  if (!library)
    throw ErpInvalidType(
        QStringLiteral("Trieda %1 nie je knižnica funkcií zostáv.").arg(QLatin1String(libraryClass.className())));
  created.release();
  libraries_.emplace_back(library);
  return true;
}

void TrpFunctionLibraryRegistry::Remove(const QMetaObject& libraryClass) {
  std::erase_if(libraries_, [&](const std::unique_ptr<TrpFunctionLibrary>& library) {
    if (qstrcmp(library->metaObject()->className(), libraryClass.className()) != 0) return false;
    // The library's functions leave installed_ before the unique_ptr frees the library.
    installed_.RemoveLibrary(library.get());
    return true;
  });
}

int rpDataBandTypeOf(int bandType) {
  // Groups band kinds onto one key for PageDataBandDataSet: 0 to 6, 16 and 17 give 5, 8 and 9 give
  // 8, and so on; any other kind, negative ones included, gives -1.
  if ((bandType >= 0 && bandType <= 6) || bandType == 16 || bandType == 17) return 5;
  if (bandType == 8 || bandType == 9) return 8;
  if (bandType == 11 || bandType == 12) return 11;
  if (bandType == 19 || bandType == 20) return 19;
  return -1;
}

TDataSet* rpGetDefaultDataSet(const TrpReportBase* report) {
  if (!report) return nullptr;
  TrpDataset* dataSet = report->Dataset();
  const int bandType = report->CurrentBandType();
  // Without a current band, or with an unmapped kind, the report's own dataset is used; a mapped
  // band without a data source gives null rather than the report's dataset.
  if (bandType >= 0) {
    const int dataBandType = rpDataBandTypeOf(bandType);
    if (dataBandType >= 0) dataSet = report->PageDataBandDataSet(dataBandType);
  }
  return dataSet ? dataSet->WrappedDataSet() : nullptr;
}

TrpDataset* rpResolveBandDataSource(const TrpReportBase* report, const QString& text, bool& created) {
  created = false;
  TrpDataset* dataSet = nullptr;
  // Text starting with 1 to 9 is a record count. "12" makes a user dataset ending after 12 records
  // and sets created, so the caller owns it. "12a" fails toInt and throws. Any other text, "0" and
  // empty included, is looked up by name.
  if (!text.isEmpty() && text[0] >= QLatin1Char('1') && text[0] <= QLatin1Char('9')) {
    bool ok = false;
    const int count = text.toInt(&ok);
    if (!ok) throw ErpConversionError(QStringLiteral("'%1' nie je platný počet záznamov.").arg(text));
    auto* user = new TrpUserDataset();
    user->RangeEnd = TRangeEnd::reCount;
    user->RangeEndCount = count;
    dataSet = user;
    created = true;
  } else {
    QObject* component = rpFindDataSet(report, text);
    if (component) {
      dataSet = qobject_cast<TrpDataset*>(component);
      // A component found under the name but of another type throws, while no component at all
      // returns null.
      if (!dataSet) throw ErpInvalidType(QStringLiteral("%1 nie je dátový zdroj zostavy.").arg(text));
    }
  }
  // Init runs on the new and the found dataset alike.
  if (dataSet) dataSet->Init();
  return dataSet;
}

QString rpHexEncode(const QString& text) { return QString::fromLatin1(Cp1250::EncodeLossy(text).toHex().toUpper()); }

QString rpHexDecode(const QString& text) {
  QByteArray bytes;
  auto value = [](QChar c) {
    const int code = c.toUpper().unicode();
    // 'A' or 'a' gives 65 - 55 = 10 and '7' gives 55 - 48 = 7, so "4a" gives byte 74. Characters
    // are read in pairs, and an odd last one is dropped.
    return code > '9' ? code - 55 : code - 48;
  };
  for (qsizetype i = 0; i + 1 < text.size(); i += 2)
    bytes.append(char((value(text[i]) * 16) | value(text[i + 1])));
  return Cp1250::Decode(bytes);
}
