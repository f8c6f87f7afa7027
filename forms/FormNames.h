#pragma once
#include <QtCore/QString>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

// Every form and action that the main window, a picker or another form opens
// by name through the form registry (forms/FormRegistry.h), each registered
// there by the library that builds it. A new one is added here.
inline constexpr std::string_view kFormNames[] = {
    // app/
    "TfrmNNastavenia", "TfrmZalohovanie", "TfrmSPrevodRoka", "TfrmInfo",
    // console/
    "TfrmServis",
    // registers/members
    "TfrmCClenenieClenov", "TfrmCClenov", "TfrmCTypyBrigad", "TfrmEBrigady", "TfrmCClenovRS", "TfrmERS",
    "TfrmEPredmety", "TfrmEVyznamenania", "TfrmEPriestupky", "TfrmEPosta", "TfrmSImport",
    // registers/permits
    "TfrmCZO", "TfrmCCeniny", "TfrmCReviryJUX", "TfrmCDruhyRyb", "TfrmCKrmiv", "TfrmEKrmenia", "TfrmCZdrojeUhrad",
    "TfrmEPovolenky", "TfrmEPovolenkyJUX", "TfrmEPovolenkyZO", "TfrmEZarybnovanieZdroj", "TfrmPVlastnaProdukcia",
    "TfrmECeniny", "TfrmPCeninyZostatky", "ShowPUlovkySumarizaciaVyber", "TfrmEPovolenkyVratenie",
    "TfrmEUlovkyKapitalne",
    // registers/accounting
    "TfrmCDruhyDokladov", "TfrmCPartneri", "TfrmEPokladna", "TfrmEFaktury", "TfrmESaldokonto",
    // registers/competitions
    "TfrmCLig", "TfrmCDruzstvaPretekarov", "TfrmCPretekari", "TfrmEPreteky", "TfrmPVysledkyLigy", "TfrmPVysledkyATP"};

// A name of kFormNames, or none. Made from a string literal it is checked as
// the program compiles: a name the list lacks is a build error (a call of
// NotAFormName in a constant expression), never a button or picker that
// silently opens nothing.
class TFormName {
public:
  constexpr TFormName() = default;
  template <std::size_t N> consteval TFormName(const char (&name)[N]) : name_(name, N - 1) {
    if (std::find(std::begin(kFormNames), std::end(kFormNames), name_) == std::end(kFormNames)) NotAFormName();
  }
  // The listed name a text spells, for a name that went through a string
  // (a widget property); none for any other text.
  static std::optional<TFormName> Find(const QString& text);

  constexpr bool IsEmpty() const { return name_.empty(); }
  QString Text() const { return QString::fromLatin1(name_.data(), qsizetype(name_.size())); }
  constexpr bool operator==(const TFormName&) const = default;

private:
  constexpr explicit TFormName(std::string_view listed, int) : name_(listed) {}
  static void NotAFormName(); // not constexpr, never defined: only ever reached while compiling
  std::string_view name_;
};

inline std::optional<TFormName> TFormName::Find(const QString& text) {
  for (std::string_view listed : kFormNames)
    if (text == QLatin1String(listed.data(), qsizetype(listed.size()))) return TFormName(listed, 0);
  return std::nullopt;
}
