#pragma once
#include <QtCore/QString>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

// A name of a fixed list (`List`, an array of std::string_view), or none:
// what one library hands another to open something the other registered
// (a form, a member's register). Made from a string literal, it is checked
// as the program compiles: a name the list lacks is a build error at the line
// that writes it (a call of NotInTheList in a constant expression), never a
// button that silently opens nothing. A table of names that lives for the
// whole run is constexpr: clang 14 does not check the constructor in the
// initializer of such a variable otherwise (the link then fails at
// NotInTheList, without the line).
template <const auto& List> class TListedName {
public:
  constexpr TListedName() = default;
  template <std::size_t N> consteval TListedName(const char (&name)[N]) : name_(name, N - 1) {
    if (std::find(std::begin(List), std::end(List), name_) == std::end(List)) NotInTheList();
  }
  // The listed name a text spells (one that went through a string, such as a
  // widget property); none for any other text.
  static std::optional<TListedName> Find(const QString& text) {
    for (const std::string_view listed : List)
      if (text == QLatin1String(listed.data(), qsizetype(listed.size()))) return TListedName(listed, 0);
    return std::nullopt;
  }

  constexpr bool IsEmpty() const { return name_.empty(); }
  QString Text() const { return QString::fromLatin1(name_.data(), qsizetype(name_.size())); }
  constexpr bool operator==(const TListedName&) const = default;

private:
  constexpr TListedName(std::string_view listed, int) : name_(listed) {}
  static void NotInTheList(); // not constexpr, never defined: only ever reached while compiling
  std::string_view name_;
};
