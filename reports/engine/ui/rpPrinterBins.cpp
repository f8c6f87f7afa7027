/*
 * Reads a printer's paper sources from its CUPS driver description (PPD). rpReadPrinterBins
 * fetches the PPD through the loaded CUPS library and hands it to ReadBins, which turns each
 * InputSlot choice into a TrpPrinterBin with a keyword, a code and a display name, and records
 * which one is the driver's default. Common keywords get fixed codes from kKnownBins, matched
 * without regard to case; any other choice gets 256 plus its position in the list.
 */
#include "reports/engine/ui/rpPrinterBins.h"
#include "reports/engine/ui/rpCupsLibrary.h"
#include <QtCore/QFile>

namespace {

struct TKnownBin {
  const char* Keyword;
  int Code;
};

// The sources every driver names alike, with the codes templates hold for them.
constexpr TKnownBin kKnownBins[] = {
    {"Upper", 1},          {"Top", 1},        {"OnlyOne", 1},     {"Lower", 2},       {"Bottom", 2},
    {"Middle", 3},         {"Manual", 4},     {"ManualFeed", 4},  {"Envelope", 5},    {"EnvManual", 6},
    {"Auto", 7},           {"AutoSelect", 7}, {"Tractor", 8},     {"SmallFormat", 9}, {"LargeFormat", 10},
    {"LargeCapacity", 11}, {"Cassette", 14},  {"FormSource", 15},
};

constexpr int kUserBinBase = 256;

// A driver description's texts are in the encoding it declares.
QString DecodePpdText(const ppd_file_t& ppd, const char* text) {
  if (ppd.lang_encoding && qstricmp(ppd.lang_encoding, "UTF-8") == 0) return QString::fromUtf8(text);
  return QString::fromLatin1(text);
}

TrpPrinterBins ReadBins(const TrpCupsLibrary& cups, const ppd_file_t& ppd) {
  TrpPrinterBins result;
  ppd_option_t* inputSlots = cups.FindPpdOption(const_cast<ppd_file_t*>(&ppd), "InputSlot");
  if (!inputSlots) return result;
  for (int i = 0; i < inputSlots->num_choices; ++i) {
    const ppd_choice_t& choice = inputSlots->choices[i];
    TrpPrinterBin bin;
    bin.Keyword = choice.choice;
    // For example, "Manual" at position 3 gets 4, while an unknown keyword at position 5 gets 261.
    bin.Code = rpBinCodeOf(bin.Keyword, i);
    // Keeps codes unique within one printer: if "Upper" already took code 1, a later "Top" at
    // position 1 gets 257 instead, so Find still reaches each choice.
    if (result.Find(bin.Code)) bin.Code = kUserBinBase + i; // two names for one common source
    // An empty translation text falls back to the bare keyword as the shown name.
    bin.Name = DecodePpdText(ppd, choice.text[0] ? choice.text : choice.choice);
    // DefaultIndex is a position in Bins, not a code; it stays unset when no choice matches the
    // driver's default.
    if (qstrcmp(choice.choice, inputSlots->defchoice) == 0) result.DefaultIndex = int(result.Bins.size());
    result.Bins.append(bin);
  }
  return result;
}

} // namespace

const TrpPrinterBin* TrpPrinterBins::Find(int code) const {
  for (const TrpPrinterBin& bin : Bins)
    if (bin.Code == code) return &bin;
  return nullptr;
}

int rpBinCodeOf(const QByteArray& keyword, int index) {
  for (const TKnownBin& known : kKnownBins)
    if (qstricmp(keyword.constData(), known.Keyword) == 0) return known.Code;
  return kUserBinBase + index;
}

TrpPrinterBins rpReadPrinterBins(const QString& printerName) {
  const TrpCupsLibrary* cups = TrpCupsLibrary::Get();
  // No CUPS library or no description for the printer both give an empty list.
  if (!cups) return {};
  const QByteArray name = printerName.toUtf8();
  const char* fileName = cups->GetPPD2(CUPS_HTTP_DEFAULT, name.constData());
  if (!fileName) return {};
  // CUPS hands out a temporary copy that is ours to remove.
  const QString copy = QFile::decodeName(fileName);
  TrpPrinterBins result;
  if (ppd_file_t* ppd = cups->OpenPpdFile(fileName)) {
    result = ReadBins(*cups, *ppd);
    cups->ClosePpd(ppd);
  }
  // Removed whether or not the file could be opened as a PPD.
  QFile::remove(copy);
  return result;
}
