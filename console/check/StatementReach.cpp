#include "console/check/StatementReach.h"
#include "console/check/SqlWords.h"
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

// Stored code reached over and over (a view read twice by each view over
// it) weighs past any limit, never past what a figure holds.
constexpr qsizetype kBeyondAnyLimit = std::numeric_limits<qsizetype>::max() / 4;
qsizetype Sum(qsizetype a, qsizetype b) { return std::min(a + b, kBeyondAnyLimit); }
qsizetype Times(qsizetype a, qsizetype times) {
  return times > 0 && a > kBeyondAnyLimit / times ? kBeyondAnyLimit : a * times;
}

void Fold(TSqlComplexity& into, const TSqlComplexity& one) {
  into.Nesting = std::max(into.Nesting, one.Nesting);
  into.Depth = std::max(into.Depth, one.Depth);
  into.Weight = std::max(into.Weight, one.Weight);
  into.BuiltWhileRunning = into.BuiltWhileRunning || one.BuiltWhileRunning;
}

void Append(QStringList& into, const QStringList& more) {
  for (const QString& label : more)
    if (!into.contains(label)) into << label;
}

// What reaching a text makes the server compile.
struct TCost {
  // In one go, where it is reached.
  TSqlComplexity Inline;
  // The most compiled apart from it, when it runs.
  TSqlComplexity Apart;
  // The stored definitions stacked into Inline, the deepest first, and the
  // stored code down to what Apart measures.
  QStringList Through, ApartThrough;
  QStringList BuildingSql, WithoutSource;
  TSqlComplexity Most() const {
    TSqlComplexity most = Inline;
    Fold(most, Apart);
    return most;
  }
  // The stored code that makes the cost what it is: what is stacked into
  // it, or what it compiles apart when that goes further.
  QStringList Reasons() const {
    return !WithinSqlComplexityLimit(Inline) || WithinSqlComplexityLimit(Apart) ? Through : ApartThrough;
  }
  void TakeUnmeasured(const TCost& other) {
    Append(BuildingSql, other.BuildingSql);
    Append(WithoutSource, other.WithoutSource);
  }
  // `other` compiles apart; `label` names it when it is stored code of its own.
  void TakeApart(const TCost& other, const QString& label = {}) {
    TakeApartSide(other.Most(), (label.isEmpty() ? QStringList() : QStringList{label}) + other.Reasons());
    TakeUnmeasured(other);
  }
  void TakeApartSide(const TSqlComplexity& apart, const QStringList& reasons) {
    const bool further =
        apart.Depth > Apart.Depth || (!WithinSqlComplexityLimit(apart) && WithinSqlComplexityLimit(Apart));
    Fold(Apart, apart);
    if (further) ApartThrough = reasons;
  }
};

// A name a text gives: how often, and the deepest place it stands in.
struct TNamed {
  qsizetype Count = 0;
  qsizetype Nesting = 0;
  qsizetype Depth = 0;
};

// What a text names, the relations it changes (INSERT INTO, UPDATE, UPDATE
// OR INSERT INTO, DELETE FROM, MERGE INTO), whether it reads every column
// of what it names (a star, a natural join) and whether it changes the
// database's structure.
struct TNames {
  QHash<QString, TNamed> Named;
  QStringList Changed;
  bool EveryColumn = false;
  bool Structure = false;
};

// `places` are where the text's names stand (SqlToCompile); without them
// every name stands at the text's top.
TNames NamesIn(QStringView sql, const std::vector<TSqlNamePlace>& places = {}) {
  TNames names;
  const std::vector<TSqlWord> words = SqlWords(sql);
  auto place = places.cbegin();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const TSqlWord& word = words[i];
    const TSqlWord* before = i > 0 ? &words[i - 1] : nullptr;
    const TSqlWord* next = i + 1 < words.size() ? &words[i + 1] : nullptr;
    if (word.IsName()) {
      TNamed& named = names.Named[word.Name];
      ++named.Count;
      while (place != places.cend() && place->Start < word.Start)
        ++place;
      if (place != places.cend() && place->Start == word.Start) {
        named.Nesting = std::max(named.Nesting, place->Nesting);
        named.Depth = std::max(named.Depth, place->Depth);
      }
    }
    if (word.Is("NATURAL") ||
        (word.Kind == TSqlTokenKind::Operator && word.Text == u"*" && next && (next->Is("FROM") || next->Text == u",")))
      names.EveryColumn = true;
    const bool changing = (word.Is("INTO") && before && (before->Is("INSERT") || before->Is("MERGE"))) ||
                          (word.Is("FROM") && before && before->Is("DELETE")) ||
                          (word.Is("UPDATE") && next && !next->Is("OR"));
    if (changing && next && next->IsName() && !names.Changed.contains(next->Name)) names.Changed << next->Name;
  }
  if (!words.empty())
    names.Structure = words[0].Is("CREATE") || words[0].Is("ALTER") || words[0].Is("RECREATE") || words[0].Is("DROP");
  return names;
}

// The stored code stacked into one text, each definition where its name
// stands deepest: the deepest nesting and chain it makes and the sum of
// its weights, each definition counted once.
class TStack {
public:
  void Add(const QString& key, const QString& label, const TCost& reached, const TNamed& at, TCost& into) {
    into.TakeUnmeasured(reached);
    into.TakeApartSide(reached.Apart, QStringList{label} + reached.ApartThrough);
    if (added_.contains(key)) return;
    added_.insert(key);
    const qsizetype depth = Sum(at.Depth, reached.Inline.Depth);
    nesting_ = std::max(nesting_, Sum(at.Nesting, reached.Inline.Nesting));
    depth_ = std::max(depth_, depth);
    weight_ = Sum(weight_, Times(reached.Inline.Weight, std::max<qsizetype>(at.Count, 1)));
    through_.push_back({depth, label});
  }
  void Into(TCost& cost) {
    cost.Inline.Nesting = std::max(cost.Inline.Nesting, nesting_);
    cost.Inline.Depth = std::max(cost.Inline.Depth, depth_);
    cost.Inline.Weight = Sum(cost.Inline.Weight, weight_);
    std::sort(through_.begin(), through_.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    for (const auto& [depth, label] : through_)
      if (!cost.Through.contains(label)) cost.Through << label;
  }

private:
  QSet<QString> added_;
  qsizetype nesting_ = 0, depth_ = 0, weight_ = 0;
  std::vector<std::pair<qsizetype, QString>> through_;
};

// Measures texts with the stored code they reach, each definition once.
class TReachMeter {
public:
  explicit TReachMeter(const TStoredDefinitions& definitions) : definitions_(definitions) {}
  // A statement by itself: the console's, or SQL given to EXECUTE STATEMENT.
  TCost Statement(const TSqlToCompile& text) { return Text(text, nullptr, QString(), false); }
  TCost View(const QString& relation) {
    return Code(QStringLiteral("V:") + relation, definitions_.Relations.value(relation).View, QString(), false);
  }
  TCost Column(const QString& relation, const QString& column) {
    return Code(QStringLiteral("C:%1.%2").arg(relation, column),
                definitions_.Relations.value(relation).Computed.value(column), relation, false);
  }
  TCost Routine(const TStoredCode& routine) {
    return Code(QStringLiteral("R:") + routine.Label, routine, QString(), true);
  }
  TCost Trigger(const QString& name) {
    const TStoredTrigger trigger = definitions_.Triggers.value(name);
    return Code(QStringLiteral("T:") + name, trigger.Code, trigger.Relation, true);
  }
  TCost Change(const QString& relation);

private:
  TCost Code(const QString& key, const TStoredCode& code, const QString& scope, bool body);
  TCost Text(const TSqlToCompile& text, const TStoredCode* code, const QString& scope, bool body);
  void Store(const QString& relation, const TNamed& at, TCost& into, TStack* stack);

  const TStoredDefinitions& definitions_;
  QHash<QString, TCost> known_;
  QSet<QString> measuring_;
};

// Stored code is measured as a statement is, the SQL of the literals it
// gives to EXECUTE STATEMENT compiled apart; code reached again while it is
// being measured (a routine calling itself) is compiled once.
TCost TReachMeter::Code(const QString& key, const TStoredCode& code, const QString& scope, bool body) {
  if (const auto known = known_.constFind(key); known != known_.cend()) return *known;
  if (measuring_.contains(key)) return {};
  measuring_.insert(key);
  TCost cost;
  const std::vector<TSqlToCompile> texts = SqlToCompile(code.Source);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i == 0)
      cost = Text(texts[i], &code, scope, body);
    else
      cost.TakeApart(Text(texts[i], &code, QString(), false));
  }
  if (code.SourceMissing) Append(cost.WithoutSource, {code.Label});
  measuring_.remove(key);
  known_.insert(key, cost);
  return cost;
}

// One text: its own measure, and stacked on it the views and computed
// columns it reads, the defaults and checks of what it stores, and the
// routines it calls where the server compiles them with it (a statement's,
// a view's or a column's call); apart, the triggers of what it changes and
// the routines stored code calls. `scope` is the table whose columns the
// text names without qualifying them (a computed column's, a trigger's).
TCost TReachMeter::Text(const TSqlToCompile& text, const TStoredCode* code, const QString& scope, bool body) {
  TCost cost;
  cost.Inline = text.Complexity;
  if (code && cost.Inline.BuiltWhileRunning) {
    cost.BuildingSql << code->Label;
    cost.Inline.BuiltWhileRunning = false;
  }
  TNames names = NamesIn(text.Text, text.Names);
  // What the catalogue says it depends on may stand anywhere in it.
  if (code && text.Literals == 0)
    for (const QString& name : code->DependsOn)
      if (!names.Named.contains(name)) names.Named.insert(name, {1, text.Complexity.Nesting, text.Complexity.Depth});
  TStack stack;
  const auto readColumns = [&](const QString& relation, const TStoredRelation& stored, const TNamed& at, bool every) {
    for (auto column = stored.Computed.cbegin(); column != stored.Computed.cend(); ++column) {
      const auto named = names.Named.constFind(column.key());
      // A star reads the column where the relation is named.
      if (named != names.Named.cend() || every)
        stack.Add(QStringLiteral("C:%1.%2").arg(relation, column.key()), column->Label, Column(relation, column.key()),
                  named != names.Named.cend() ? *named : at, cost);
    }
  };
  for (auto name = names.Named.cbegin(); name != names.Named.cend(); ++name) {
    if (const auto relation = definitions_.Relations.constFind(name.key()); relation != definitions_.Relations.cend()) {
      if (relation->IsView())
        stack.Add(QStringLiteral("V:") + name.key(), relation->View.Label, View(name.key()), *name, cost);
      readColumns(name.key(), *relation, *name, names.EveryColumn);
    }
    for (const TStoredCode& routine : definitions_.Routines.value(name.key())) {
      if (body)
        cost.TakeApart(Routine(routine), routine.Label);
      else
        stack.Add(QStringLiteral("R:") + routine.Label, routine.Label, Routine(routine),
                  {1, name->Nesting, name->Depth}, cost);
    }
  }
  if (const auto own = definitions_.Relations.constFind(scope);
      !scope.isEmpty() && own != definitions_.Relations.cend())
    readColumns(scope, *own, {}, false);
  for (const QString& relation : names.Changed) {
    Store(relation, names.Named.value(relation), cost, &stack);
    cost.TakeApart(Change(relation));
  }
  stack.Into(cost);
  return cost;
}

// The defaults and domain checks of a stored row's columns: stacked into
// the statement that stores it where it names the table, or compiled apart
// (a key's action).
void TReachMeter::Store(const QString& relation, const TNamed& at, TCost& into, TStack* stack) {
  const std::vector<TStoredCode> onStore = definitions_.Relations.value(relation).OnStore;
  for (std::size_t i = 0; i < onStore.size(); ++i) {
    const QString key = QStringLiteral("S%1:%2").arg(i).arg(relation);
    const TCost stored = Code(key, onStore[i], relation, false);
    if (stack)
      stack->Add(key, onStore[i].Label, stored, {1, at.Nesting, at.Depth}, into);
    else
      into.TakeApart(stored, onStore[i].Label);
  }
}

// What a change of a table or view makes the server compile apart: its
// triggers, those of the tables its foreign keys' actions change, and for a
// view, those of the tables it changes through.
TCost TReachMeter::Change(const QString& relation) {
  const QString key = QStringLiteral("X:") + relation;
  if (const auto known = known_.constFind(key); known != known_.cend()) return *known;
  if (measuring_.contains(key)) return {};
  measuring_.insert(key);
  TCost cost;
  for (auto trigger = definitions_.Triggers.cbegin(); trigger != definitions_.Triggers.cend(); ++trigger)
    if (trigger->Event == TTriggerEvent::Change && trigger->Relation == relation)
      cost.TakeApart(Trigger(trigger.key()), trigger->Code.Label);
  const TStoredRelation stored = definitions_.Relations.value(relation);
  QStringList through = stored.Cascades;
  if (stored.IsView()) {
    const TNames base = NamesIn(stored.View.Source);
    for (auto name = base.Named.cbegin(); name != base.Named.cend(); ++name)
      if (!through.contains(name.key())) through << name.key();
  }
  for (const QString& other : through) {
    if (other == relation) continue;
    Store(other, {}, cost, nullptr);
    cost.TakeApart(Change(other));
  }
  measuring_.remove(key);
  known_.insert(key, cost);
  return cost;
}

void Take(TStatementReach& reach, const TCost& cost) {
  Fold(reach.Compiled, cost.Most());
  Append(reach.BuildingSql, cost.BuildingSql);
  Append(reach.WithoutSource, cost.WithoutSource);
}

// What a statement defines is measured with what it reaches, and so is
// every stored definition that reads it: the one that goes deepest past the
// limit, having been within it before, is told (stored code past the limit
// already, made by another tool, is refused where a statement reaches it).
// Null when none goes past it.
std::optional<std::pair<QString, TCost>> PastTheLimitAfter(const TStoredDefinitions& before,
                                                           const TStoredDefinitions& after) {
  TReachMeter was(before), now(after);
  std::optional<std::pair<QString, TCost>> deepest;
  const auto weigh = [&](const QString& label, const TCost& then, const TCost& cost) {
    if (WithinSqlComplexityLimit(cost.Most()) || !WithinSqlComplexityLimit(then.Most())) return;
    const auto rank = [](const std::pair<QString, TCost>& one) {
      return std::pair{-one.second.Most().Depth, one.first};
    };
    const std::pair<QString, TCost> candidate{label, cost};
    if (!deepest || rank(candidate) < rank(*deepest)) deepest = candidate;
  };
  for (auto relation = after.Relations.cbegin(); relation != after.Relations.cend(); ++relation) {
    if (relation->IsView()) weigh(relation->View.Label, was.View(relation.key()), now.View(relation.key()));
    for (auto column = relation->Computed.cbegin(); column != relation->Computed.cend(); ++column)
      weigh(column->Label, was.Column(relation.key(), column.key()), now.Column(relation.key(), column.key()));
  }
  for (const std::vector<TStoredCode>& routines : after.Routines)
    for (const TStoredCode& routine : routines)
      weigh(routine.Label, was.Routine(routine), now.Routine(routine));
  for (auto trigger = after.Triggers.cbegin(); trigger != after.Triggers.cend(); ++trigger)
    weigh(trigger->Code.Label, was.Trigger(trigger.key()), now.Trigger(trigger.key()));
  return deepest;
}

} // namespace

TStatementReach MeasureStatementReach(QStringView sql, TStoredDefinitions definitions) {
  TStatementReach reach;
  const TStoredDefinitions atStart = definitions;
  bool structure = false, told = false;
  for (const TSqlToCompile& text : SqlToCompile(sql)) {
    const TCost cost = TReachMeter(definitions).Statement(text);
    Take(reach, cost);
    structure = structure || NamesIn(text.Text).Structure;
    const TStoredDefinitions before = definitions;
    const QStringList defined = TakeDefinitions(text.Text, definitions);
    if (told) continue;
    if (!WithinSqlComplexityLimit(cost.Most())) {
      reach.Defining = defined;
      reach.Through = cost.Reasons();
      told = true;
    } else if (!defined.isEmpty()) {
      if (const auto past = PastTheLimitAfter(before, definitions)) {
        Take(reach, past->second);
        reach.Defining = defined;
        if (!defined.contains(past->first)) reach.Dependent = past->first;
        reach.Through = past->second.Reasons();
        told = true;
      }
    }
  }
  // Every statement runs in a connection and a transaction of its own: their
  // triggers, and those of changes of the structure, fire as they were.
  TReachMeter meter(atStart);
  for (auto trigger = atStart.Triggers.cbegin(); trigger != atStart.Triggers.cend(); ++trigger)
    if (trigger->Event == TTriggerEvent::Database || (trigger->Event == TTriggerEvent::Ddl && structure)) {
      const TCost fired = meter.Trigger(trigger.key());
      Take(reach, fired);
      if (!told && !WithinSqlComplexityLimit(fired.Most())) {
        reach.Through = QStringList{trigger->Code.Label} + fired.Reasons();
        told = true;
      }
    }
  return reach;
}
