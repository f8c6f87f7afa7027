#include "console/check/StoredDefinitions.h"
#include "console/check/SqlWords.h"
#include "db/ServerSql.h"
#include <algorithm>
#include <optional>

namespace {

using TWords = std::vector<TSqlWord>;

// A run of a statement's tokens and the text they span.
struct TSpan {
  TWords::const_iterator Begin, End;
  QStringView Sql;
  bool Empty() const { return Begin == End; }
  // The text from `from` to the span's last token, its end included.
  QString TextFrom(TWords::const_iterator from) const {
    if (from == End) return QString();
    const TSqlWord& last = *(End - 1);
    return Sql.mid(from->Start, last.Start + last.Text.size() - from->Start).toString();
  }
  QString Text() const { return TextFrom(Begin); }
  // The first plain word spelt so at the span's own level (outside its
  // parentheses), or End.
  TWords::const_iterator FindAtTop(const char* keyword) const {
    int depth = 0;
    for (auto it = Begin; it != End; ++it) {
      if (it->Kind == TSqlTokenKind::Open) ++depth;
      if (it->Kind == TSqlTokenKind::Close) depth = std::max(0, depth - 1);
      if (depth == 0 && it->Is(keyword)) return it;
    }
    return End;
  }
  bool Holds(const char* keyword) const {
    return std::any_of(Begin, End, [keyword](const TSqlWord& word) { return word.Is(keyword); });
  }
  // The span's parts between commas at its own level.
  std::vector<TSpan> Items() const {
    std::vector<TSpan> items;
    int depth = 0;
    auto start = Begin;
    for (auto it = Begin; it != End; ++it) {
      if (it->Kind == TSqlTokenKind::Open) ++depth;
      if (it->Kind == TSqlTokenKind::Close) depth = std::max(0, depth - 1);
      if (depth == 0 && it->Kind == TSqlTokenKind::Other && it->Text == u",") {
        items.push_back({start, it, Sql});
        start = it + 1;
      }
    }
    items.push_back({start, End, Sql});
    return items;
  }
  // What stands inside the first parenthesis of the span, to its closing one.
  TSpan InFirstParentheses() const {
    const auto open = std::find_if(Begin, End, [](const TSqlWord& word) { return word.Kind == TSqlTokenKind::Open; });
    if (open == End) return {End, End, Sql};
    int depth = 0;
    for (auto it = open; it != End; ++it) {
      if (it->Kind == TSqlTokenKind::Open) ++depth;
      if (it->Kind == TSqlTokenKind::Close && --depth == 0) return {open + 1, it, Sql};
    }
    return {open + 1, End, Sql};
  }
};

// The domains with a check that the words of `span` use: by name (a type, a
// cast, TYPE OF) or through a column's type (TYPE OF COLUMN).
QStringList DomainsIn(const TWords& words, const TSpan& span, const TStoredDefinitions& definitions) {
  QStringList domains;
  const auto add = [&domains](const QString& domain) {
    if (!domain.isEmpty() && !domains.contains(domain)) domains << domain;
  };
  for (auto it = span.Begin; it != span.End; ++it) {
    if (it->IsName() && definitions.Domains.contains(it->Name)) add(it->Name);
    if (const auto column = TypeOfColumnAt(words, std::size_t(it - words.begin())))
      add(definitions.Relations.value(column->first).ColumnDomains.value(column->second));
  }
  return domains;
}

// A column of a domain with a check stores through the check; a column of
// another type does not.
void TakeColumnType(TStoredRelation& relation, const QString& column, const TSqlWord* type,
                    const TStoredDefinitions& definitions) {
  if (type && type->IsName() && definitions.Domains.contains(type->Name))
    relation.ColumnDomains[column] = type->Name;
  else
    relation.ColumnDomains.remove(column);
}

// A routine's or a trigger's body, a view's select: from the AS that ends
// the header (outside the parameters' parentheses). Empty when there is
// none (an external routine, a trigger only switched on or off).
QString Body(const TSpan& header) { return header.TextFrom(header.FindAtTop("AS")); }

// Keeps `code` among the routines of its name in place of the one of its
// label (a procedure and a function may share a name); an empty source
// takes it out.
template <typename TName>
void PutRoutine(QHash<TName, std::vector<TStoredCode>>& routines, const TName& name, TStoredCode code) {
  std::vector<TStoredCode>& named = routines[name];
  std::erase_if(named, [&code](const TStoredCode& stored) { return stored.Label == code.Label; });
  if (!code.Source.isEmpty() || code.SourceMissing) named.push_back(std::move(code));
  if (named.empty()) routines.remove(name);
}

// A check constraint is compiled when a row of its table is stored.
QString TakeCheck(const QString& table, const TSpan& element, TWords::const_iterator check,
                  TStoredDefinitions& definitions) {
  TStoredRelation& relation = definitions.Relations[table];
  relation.Checks.push_back({StoredLabel::TableCheck(table), element.TextFrom(check), false, {}});
  return relation.Checks.back().Label;
}

// A column of a table or a constraint, as CREATE TABLE and ALTER TABLE ADD
// give them: a computed column's expression, what a stored row's column
// defaults to, a check. Answers the labels of what the server compiles of
// it; none for a plain column.
QStringList TakeTableElement(const QString& table, const TSpan& element, TStoredDefinitions& definitions) {
  if (element.Empty()) return {};
  TStoredRelation& relation = definitions.Relations[table];
  const TSqlWord& first = *element.Begin;
  const bool constraint =
      first.Is("CONSTRAINT") || first.Is("CHECK") || first.Is("PRIMARY") || first.Is("UNIQUE") || first.Is("FOREIGN");
  const auto check = element.FindAtTop("CHECK");
  QStringList labels;
  if (!constraint && first.IsName()) {
    const QString column = first.Name;
    auto computed = element.FindAtTop("COMPUTED");
    if (computed == element.End) {
      const auto generated = element.FindAtTop("GENERATED");
      // GENERATED ALWAYS AS (...) computes; GENERATED BY DEFAULT AS IDENTITY numbers.
      if (generated != element.End && generated + 1 != element.End && (generated + 1)->Is("ALWAYS"))
        computed = generated;
    }
    if (computed != element.End) {
      relation.Computed[column] = {StoredLabel::ComputedColumn(table, column), element.TextFrom(computed), false, {}};
      relation.ColumnDomains.remove(column);
      return {relation.Computed[column].Label};
    }
    relation.Computed.remove(column);
    TakeColumnType(relation, column, element.Begin + 1 != element.End ? &*(element.Begin + 1) : nullptr, definitions);
    const TSpan beforeCheck{element.Begin, check, element.Sql};
    if (beforeCheck.Holds("DEFAULT")) {
      relation.OnStore.push_back({StoredLabel::Column(table, column), beforeCheck.Text(), false, {}});
      labels << relation.OnStore.back().Label;
    }
  }
  if (check != element.End) labels << TakeCheck(table, element, check, definitions);
  return labels;
}

// ALTER TABLE's actions: ADD a column or constraint, ALTER a column's
// expression or default, DROP a column. Answers the labels of what the
// server compiles of it; none for anything else.
QStringList TakeTableChange(const QString& table, const TSpan& action, TStoredDefinitions& definitions) {
  if (action.Empty()) return {};
  auto it = action.Begin;
  if (it->Is("ADD")) return TakeTableElement(table, {it + 1, action.End, action.Sql}, definitions);
  if (it->Is("DROP") && it + 1 != action.End && !(it + 1)->Is("CONSTRAINT")) {
    definitions.Relations[table].Computed.remove((it + 1)->Name);
    definitions.Relations[table].ColumnDomains.remove((it + 1)->Name);
    return {};
  }
  if (!it->Is("ALTER")) return {};
  ++it;
  if (it != action.End && it->Is("COLUMN")) ++it;
  if (it == action.End || !it->IsName()) return {};
  const TSpan rest{it + 1, action.End, action.Sql};
  if (rest.Holds("COMPUTED") || rest.Holds("GENERATED"))
    return TakeTableElement(table, {it, action.End, action.Sql}, definitions);
  if (!rest.Empty() && rest.Begin->Is("TYPE")) {
    TakeColumnType(definitions.Relations[table], it->Name, rest.Begin + 1 != rest.End ? &*(rest.Begin + 1) : nullptr,
                   definitions);
    return {};
  }
  if (!rest.Holds("DEFAULT") || rest.Holds("DROP")) return {};
  TStoredRelation& relation = definitions.Relations[table];
  relation.OnStore.push_back({StoredLabel::Column(table, it->Name), rest.Text(), false, {}});
  return {relation.OnStore.back().Label};
}

// The triggers of a table or view that goes (made anew, its triggers go too).
void DropTriggersOf(const QString& relation, TStoredDefinitions& definitions) {
  definitions.Triggers.removeIf([&relation](const auto& trigger) { return trigger.value().Relation == relation; });
}

// A table made or changed: the labels of the columns and checks the server
// compiles, or the table's own when there are none.
QStringList TakeTable(bool altered, const QString& name, const TSpan& rest, TStoredDefinitions& definitions) {
  QStringList labels;
  if (altered) {
    for (const TSpan& action : rest.Items())
      labels << TakeTableChange(name, action, definitions);
  } else {
    // Made anew: only what the statement gives, and the tables its keys point to.
    TStoredRelation& relation = definitions.Relations[name];
    TStoredRelation made;
    made.KeyActions = relation.KeyActions;
    relation = std::move(made);
    DropTriggersOf(name, definitions);
    for (const TSpan& element : rest.InFirstParentheses().Items())
      labels << TakeTableElement(name, element, definitions);
  }
  return labels.isEmpty() ? QStringList{StoredLabel::Table(name)} : labels;
}

// A trigger's header says what fires it: FOR a table or view, or ON one (the
// standard's form); ON CONNECT, DISCONNECT and TRANSACTION ... a
// connection's and transaction's events; CREATE, ALTER, DROP and ANY DDL
// STATEMENT the structure's changes; INSERT, UPDATE and DELETE the changes
// of the table's rows it fires on. ALTER TRIGGER without them keeps what
// fired it; INACTIVE takes it out.
QStringList TakeTrigger(const QString& name, const TSpan& rest, TStoredDefinitions& definitions) {
  const auto as = rest.FindAtTop("AS");
  const TSpan header{rest.Begin, as, rest.Sql};
  if (header.Holds("INACTIVE")) {
    definitions.Triggers.remove(name);
    return {};
  }
  TStoredTrigger trigger = definitions.Triggers.value(name);
  trigger.Code.Label = StoredLabel::Trigger(name);
  int changes = NoRowChange;
  for (auto it = header.Begin; it != header.End; ++it) {
    if ((it->Is("FOR") || it->Is("ON")) && it + 1 != header.End && (it + 1)->IsName()) {
      const TSqlWord& what = *(it + 1);
      const bool connection = what.Is("CONNECT") || what.Is("DISCONNECT");
      const bool transaction = what.Is("TRANSACTION");
      trigger.Event = connection    ? TTriggerEvent::Connection
                      : transaction ? TTriggerEvent::Transaction
                                    : TTriggerEvent::Change;
      trigger.Relation = connection || transaction ? QString() : what.Name;
    } else if (it->Is("DDL") || it->Is("CREATE") || it->Is("ALTER") || it->Is("DROP")) {
      trigger.Event = TTriggerEvent::Ddl;
      trigger.Relation.clear();
    } else {
      changes |= it->Is("INSERT") ? RowInsert : it->Is("UPDATE") ? RowUpdate : it->Is("DELETE") ? RowDelete : 0;
    }
  }
  if (changes != NoRowChange) trigger.Changes = changes;
  if (as != rest.End) {
    trigger.Code.Source = rest.TextFrom(as);
    trigger.Code.SourceMissing = false;
    trigger.Code.DependsOn.clear();
  }
  definitions.Triggers.insert(name, trigger);
  return {trigger.Code.Label};
}

// How a routine of the kind CREATE names is called: PROCEDURE or FUNCTION;
// null for any other kind.
using TLabel = QString (*)(const QString&);
TLabel RoutineLabel(const QString& kind) {
  return kind == u"PROCEDURE" ? &StoredLabel::Procedure : kind == u"FUNCTION" ? &StoredLabel::Function : nullptr;
}

// A routine a package's header declares or its body defines: its kind's
// label, its name, and its text after the name (parameters, and for one
// the body defines, AS and its code) to the routine's end.
struct TPackageItem {
  QString (*Label)(const TPackagedName&) = nullptr;
  QString Name;
  TSpan Rest;
  // Its code, compiled from what follows AS; an external routine has
  // none, a routine only declared neither.
  bool Defined() const { return Rest.FindAtTop("AS") != Rest.End || Rest.FindAtTop("EXTERNAL") != Rest.End; }
  QString Source() const { return Rest.FindAtTop("AS") == Rest.End ? QString() : Rest.Text(); }
};

// The routines of a package's header or body ("AS BEGIN … END", or
// "BEGIN … END" as the catalogue keeps a body): each from its FUNCTION or
// PROCEDURE at the package's own level (not a DECLARE of a routine's own
// sub-routine) to the next one's or to the package's END, blocks and CASE
// counted by their END. Null when the text is no such block or holds
// anything else at the package's level.
std::optional<std::vector<TPackageItem>> PackageItems(const TWords& words, QStringView sql) {
  auto it = words.cbegin();
  if (it != words.cend() && it->Is("AS")) ++it;
  if (it == words.cend() || !it->Is("BEGIN")) return std::nullopt;
  std::vector<TPackageItem> items;
  auto item = words.cend();
  const auto endItem = [&](TWords::const_iterator end) {
    if (item == words.cend()) return true;
    if (item + 1 == end || !(item + 1)->IsName()) return false;
    items.push_back({item->Is("FUNCTION") ? &StoredLabel::PackagedFunction : &StoredLabel::PackagedProcedure,
                     (item + 1)->Name, TSpan{item + 2, end, sql}});
    return true;
  };
  int blocks = 1, cases = 0, parentheses = 0;
  for (++it; it != words.cend(); ++it) {
    if (it->Kind == TSqlTokenKind::Open) {
      ++parentheses;
    } else if (it->Kind == TSqlTokenKind::Close) {
      parentheses = std::max(0, parentheses - 1);
    } else if (it->Is("CASE")) {
      ++cases;
    } else if (it->Is("BEGIN")) {
      ++blocks;
    } else if (it->Is("END") && cases > 0) {
      --cases;
    } else if (it->Is("END") && --blocks == 0) {
      return endItem(it) ? std::optional(std::move(items)) : std::nullopt;
    } else if (blocks == 1 && parentheses == 0 && (it->Is("FUNCTION") || it->Is("PROCEDURE")) &&
               !(it - 1)->Is("DECLARE")) {
      if (!endItem(it)) return std::nullopt;
      item = it;
    } else if (item == words.cend() && !(it->Kind == TSqlTokenKind::Other && it->Text == u";")) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// A package's header: the routines it declares.
void TakePackageHeader(const QString& name, const TSpan& rest, TStoredDefinitions& definitions) {
  const TWords words(rest.Begin, rest.End);
  const auto items = PackageItems(words, rest.Sql);
  QStringList declared;
  for (const TPackageItem& item : items.value_or(std::vector<TPackageItem>()))
    declared << item.Name;
  definitions.PackageRoutines.insert(name, declared);
}

// A domain's check as CREATE DOMAIN and ALTER DOMAIN ... ADD CHECK give it;
// ALTER DOMAIN ... DROP CONSTRAINT takes it out, ALTER DOMAIN ... TO
// renames the domain. Answers the domain's label when it has a check now.
QStringList TakeDomain(bool altered, const QString& name, const TSpan& rest, TStoredDefinitions& definitions) {
  if (altered && !rest.Empty() && rest.Begin->Is("TO") && rest.Begin + 1 != rest.End) {
    const QString renamed = (rest.Begin + 1)->Name;
    if (!definitions.Domains.contains(name)) return {};
    TStoredCode check = definitions.Domains.take(name);
    check.Label = StoredLabel::Domain(renamed);
    definitions.Domains.insert(renamed, check);
    for (TStoredRelation& relation : definitions.Relations)
      for (QString& domain : relation.ColumnDomains)
        if (domain == name) domain = renamed;
    return {check.Label};
  }
  const auto check = rest.FindAtTop("CHECK");
  if (check == rest.End) {
    if (!altered || (rest.Holds("DROP") && rest.Holds("CONSTRAINT"))) definitions.Domains.remove(name);
    return {};
  }
  const TStoredCode code{StoredLabel::Domain(name), rest.TextFrom(check), false, {}};
  definitions.Domains.insert(name, code);
  return {code.Label};
}

void TakeDrop(const QString& kind, const QString& name, TStoredDefinitions& definitions) {
  if (kind == u"DOMAIN") definitions.Domains.remove(name);
  if (kind == u"VIEW" || kind == u"TABLE") {
    definitions.Relations.remove(name);
    DropTriggersOf(name, definitions);
  }
  if (kind == u"TRIGGER") definitions.Triggers.remove(name);
  if (kind == u"PACKAGE") definitions.PackageRoutines.remove(name);
  if (kind == u"PACKAGE" || kind == u"BODY") PutPackageBody(definitions, name, {});
  // An empty source takes the routine out.
  if (const TLabel label = RoutineLabel(kind)) PutRoutine(definitions.Routines, name, {label(name), {}, false, {}});
}

} // namespace

size_t qHash(const TPackagedName& name, size_t seed) { return qHashMulti(seed, name.Package, name.Routine); }

namespace StoredLabel {
namespace {
QString Named(const QString& what, const QString& name) {
  return what + QLatin1Char(' ') + ServerSql::NameAsWritten(name);
}
QString Named(const QString& what, const QString& owner, const QString& name) {
  return what + QLatin1Char(' ') + ServerSql::NameAsWritten(owner) + QLatin1Char('.') + ServerSql::NameAsWritten(name);
}
} // namespace
QString View(const QString& name) { return Named(QStringLiteral("pohľad"), name); }
QString Table(const QString& name) { return Named(QStringLiteral("tabuľka"), name); }
QString ComputedColumn(const QString& table, const QString& column) {
  return Named(QStringLiteral("počítaný stĺpec"), table, column);
}
QString Column(const QString& table, const QString& column) { return Named(QStringLiteral("stĺpec"), table, column); }
QString TableCheck(const QString& table) { return Named(QStringLiteral("kontrola tabuľky"), table); }
QString Procedure(const QString& name) { return Named(QStringLiteral("procedúra"), name); }
QString Function(const QString& name) { return Named(QStringLiteral("funkcia"), name); }
QString PackageBody(const QString& name) { return Named(QStringLiteral("balík"), name); }
QString PackagedProcedure(const TPackagedName& name) {
  return Named(QStringLiteral("procedúra"), name.Package, name.Routine);
}
QString PackagedFunction(const TPackagedName& name) {
  return Named(QStringLiteral("funkcia"), name.Package, name.Routine);
}
QString Trigger(const QString& name) { return Named(QStringLiteral("trigger"), name); }
QString Domain(const QString& name) { return Named(QStringLiteral("doména"), name); }
} // namespace StoredLabel

void PutPackageBody(TStoredDefinitions& definitions, const QString& package, const TStoredCode& body) {
  // The package's own routines go, by the package's whole name alone.
  definitions.PackagedRoutines.removeIf([&package](const auto& routines) { return routines.key().Package == package; });
  if (body.Source.isEmpty() && !body.SourceMissing) return;
  const TWords words = SqlWords(body.Source);
  const auto items = body.SourceMissing ? std::nullopt : PackageItems(words, body.Source);
  QStringList defined;
  for (const TPackageItem& item : items.value_or(std::vector<TPackageItem>()))
    if (item.Defined()) defined << item.Name;
  const QStringList declared = definitions.PackageRoutines.value(package);
  if (!items || !std::all_of(declared.cbegin(), declared.cend(),
                             [&defined](const QString& routine) { return defined.contains(routine); })) {
    TStoredCode whole = body;
    whole.Label = StoredLabel::PackageBody(package);
    whole.CallsUnresolved = !body.SourceMissing;
    PutRoutine(definitions.PackagedRoutines, {package, QString()}, std::move(whole));
    return;
  }
  for (const TPackageItem& item : *items) {
    const TPackagedName name{package, item.Name};
    if (!item.Source().isEmpty())
      definitions.PackagedRoutines[name].push_back({item.Label(name), item.Source(), false, {}, package});
  }
}

QStringList TakeDefinitions(QStringView sql, TStoredDefinitions& definitions) {
  const TWords words = SqlWords(sql);
  auto it = words.begin();
  const auto at = [&](const char* keyword) { return it != words.end() && it->Is(keyword); };
  if (it == words.end()) return {};
  const bool drop = at("DROP");
  const bool altered = at("ALTER");
  if (!drop && !altered && !at("CREATE") && !at("RECREATE")) return {};
  ++it;
  if (at("OR") && it + 1 != words.end() && (it + 1)->Is("ALTER")) it += 2;
  if (at("GLOBAL")) ++it;
  if (at("TEMPORARY")) ++it;
  // A package's header declares its routines, its body holds their code.
  if (at("PACKAGE") && it + 1 != words.end() && (it + 1)->Is("BODY")) ++it;
  if (it == words.end() || it + 1 == words.end() || !(it + 1)->IsName()) return {};
  const QString kind = it->Name;
  const QString name = (it + 1)->Name;
  const TSpan rest{it + 2, words.end(), sql};
  if (drop) {
    TakeDrop(kind, name, definitions);
    return {};
  }
  if (kind == u"VIEW") {
    TStoredRelation& relation = definitions.Relations[name];
    relation.View = {StoredLabel::View(name), Body(rest), false, {}};
    relation.Computed.clear();
    return {relation.View.Label};
  }
  if (kind == u"TABLE") return TakeTable(altered, name, rest, definitions);
  if (kind == u"TRIGGER") return TakeTrigger(name, rest, definitions);
  if (kind == u"DOMAIN") return TakeDomain(altered, name, rest, definitions);
  if (kind == u"PACKAGE") {
    TakePackageHeader(name, rest, definitions);
    return {};
  }
  if (kind == u"BODY") {
    PutPackageBody(definitions, name, {StoredLabel::PackageBody(name), Body(rest), false, {}});
    return {StoredLabel::PackageBody(name)};
  }
  const TLabel label = RoutineLabel(kind);
  if (!label) return {};
  // The parameters' domains are compiled with the routine; the catalogue
  // keeps them apart from its body.
  TStoredCode routine{label(name), Body(rest), false,
                      DomainsIn(words, {rest.Begin, rest.FindAtTop("AS"), sql}, definitions)};
  const QStringList defined{routine.Label};
  PutRoutine(definitions.Routines, name, std::move(routine));
  return defined;
}
