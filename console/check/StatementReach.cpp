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
  // Rings of calls it reaches ("A → B → A") and the domains whose check
  // reads a table or calls a routine.
  QStringList Rings, DomainChecks;
  // It runs SQL that changes the database's structure (a literal given to
  // EXECUTE STATEMENT): the structure's triggers fire.
  bool ChangesStructure = false;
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
    Append(Rings, other.Rings);
    Append(DomainChecks, other.DomainChecks);
    ChangesStructure = ChangesStructure || other.ChangesStructure;
  }
  // What a definition reaches is compiled, not run, and so is SQL its own
  // text makes while it runs.
  void ForgetWhatRuns() {
    Inline.BuiltWhileRunning = Apart.BuiltWhileRunning = false;
    BuildingSql.clear();
    WithoutSource.clear();
    Rings.clear();
    DomainChecks.clear();
    ChangesStructure = false;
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

// A relation a text changes: how (TRowChange bits), and for an update the
// columns its SET list assigns (null: any column may change).
struct TChanged {
  QString Relation;
  int Changes = NoRowChange;
  std::optional<QStringList> Columns;
};

void AddChange(std::vector<TChanged>& changed, const QString& relation, int changes,
               const std::optional<QStringList>& columns) {
  const auto same = std::find_if(changed.begin(), changed.end(),
                                 [&relation](const TChanged& one) { return one.Relation == relation; });
  if (same == changed.end()) {
    changed.push_back({relation, changes, columns});
    return;
  }
  same->Changes |= changes;
  if (!same->Columns || !columns)
    same->Columns.reset();
  else
    Append(*same->Columns, *columns);
}

// The columns an UPDATE's SET list assigns, read from the word after the
// table's name (an alias may come first); null when no SET follows.
std::optional<QStringList> AssignedColumns(const std::vector<TSqlWord>& words, std::size_t from) {
  std::size_t i = from;
  if (i < words.size() && words[i].Is("AS")) ++i;
  if (i < words.size() && words[i].IsName() && !words[i].Is("SET")) ++i;
  if (i >= words.size() || !words[i].Is("SET")) return std::nullopt;
  QStringList columns;
  QString column;
  bool assigning = true;
  int depth = 0;
  for (++i; i < words.size(); ++i) {
    const TSqlWord& word = words[i];
    if (word.Kind == TSqlTokenKind::Open) {
      ++depth;
    } else if (word.Kind == TSqlTokenKind::Close) {
      if (--depth < 0) break;
    } else if (depth == 0) {
      if (word.Is("WHERE") || word.Is("PLAN") || word.Is("ORDER") || word.Is("ROWS") || word.Is("RETURNING") ||
          word.Text == u";")
        break;
      if (word.Text == u",") {
        assigning = true;
      } else if (assigning && word.Kind == TSqlTokenKind::Operator && word.Text == u"=") {
        // "alias.column = …": the name before the sign.
        if (!column.isEmpty() && !columns.contains(column)) columns << column;
        assigning = false;
      } else if (assigning && word.IsName()) {
        column = word.Name;
      }
    }
  }
  return columns;
}

// What a text names, the relations it changes (INSERT INTO, UPDATE, UPDATE
// OR INSERT INTO, DELETE FROM, MERGE INTO), the columns whose type its
// declarations take (TYPE OF COLUMN), whether it reads every column of what
// it names (a star, a natural join) and whether it drops something.
struct TNames {
  QHash<QString, TNamed> Named;
  std::vector<TChanged> Changed;
  std::vector<std::pair<QString, QString>> ColumnTypes;
  bool EveryColumn = false;
  bool Drops = false;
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
    if (const auto column = TypeOfColumnAt(words, i)) names.ColumnTypes.push_back(*column);
    if (!next || !next->IsName()) continue;
    const TSqlWord* twoBefore = i > 1 ? &words[i - 2] : nullptr;
    if (word.Is("INTO") && before && before->Is("INSERT"))
      // UPDATE OR INSERT INTO updates the rows it matches.
      AddChange(names.Changed, next->Name, twoBefore && twoBefore->Is("OR") ? RowInsert | RowUpdate : int(RowInsert),
                std::nullopt);
    else if (word.Is("INTO") && before && before->Is("MERGE"))
      AddChange(names.Changed, next->Name, AnyRowChange, std::nullopt);
    else if (word.Is("FROM") && before && before->Is("DELETE"))
      AddChange(names.Changed, next->Name, RowDelete, std::nullopt);
    else if (word.Is("UPDATE") && !next->Is("OR"))
      AddChange(names.Changed, next->Name, RowUpdate, AssignedColumns(words, i + 2));
  }
  names.Drops = !words.empty() && words[0].Is("DROP");
  return names;
}

// Whether a statement changes the database's structure by its first words
// (as the SQL of a literal given to EXECUTE STATEMENT, which the server does
// not describe beforehand): the structure's triggers fire for it.
bool ChangesStructure(QStringView sql) {
  const std::vector<TSqlWord> words = SqlWords(sql);
  if (words.empty()) return false;
  const TSqlWord& first = words[0];
  for (const char* word : {"CREATE", "ALTER", "RECREATE", "DROP", "DECLARE", "COMMENT", "GRANT", "REVOKE"})
    if (first.Is(word)) return true;
  return first.Is("SET") && words.size() > 1 && (words[1].Is("GENERATOR") || words[1].Is("STATISTICS"));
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
  TCost Domain(const QString& name);
  // `byKey`: a foreign key's action makes the change.
  TCost Change(const QString& relation, int changes, const std::optional<QStringList>& columns, bool byKey = false);

private:
  TCost Code(const QString& key, const TStoredCode& code, const QString& scope, bool body);
  TCost Text(const TSqlToCompile& text, const TStoredCode* code, const QString& scope, bool body);
  void Store(const QString& relation, const TNamed& at, TCost& into, TStack* stack);
  // Measuring `key` begins: false when it is being measured already, which
  // closes a ring of calls (`ring` gets its cost); the measuring of it ends
  // with Leave. `named`: the ring names it (stored code, a table a key's
  // action changes).
  bool Enter(const QString& key, const QString& label, bool named, TCost& ring);
  void Leave(const QString& key, const TCost& cost);
  // Whether a domain's check reads a table or calls a routine.
  bool ReadsStoredCode(const TStoredCode& check) const;

  // What is being measured, the outermost first: reaching one of them again
  // closes a ring of calls.
  struct TOnPath {
    QString Key, Label;
    bool Named = false;
  };

  const TStoredDefinitions& definitions_;
  QHash<QString, TCost> known_;
  QSet<QString> measuring_;
  std::vector<TOnPath> path_;
};

// A ring of calls in the user's words: the stored code on it and the tables
// foreign keys' actions change (every table when nothing else makes it),
// the first again at its end.
QString RingLabel(const QStringList& labels) {
  constexpr qsizetype kShown = 6;
  QStringList shown = labels.size() > kShown + 1 ? labels.mid(0, kShown) << QStringLiteral("…") : labels;
  shown << labels.first();
  return shown.join(QStringLiteral(" → "));
}

bool TReachMeter::Enter(const QString& key, const QString& label, bool named, TCost& ring) {
  if (!measuring_.contains(key)) {
    measuring_.insert(key);
    path_.push_back({key, label, named});
    return true;
  }
  auto from = path_.cend();
  while (from != path_.cbegin() && (from - 1)->Key != key)
    --from;
  --from;
  QStringList shown, all;
  for (auto it = from; it != path_.cend(); ++it) {
    // The ring's first link is named when its end reaches it so.
    if (it->Named || (it == from && named)) shown << it->Label;
    all << it->Label;
  }
  ring.Rings << RingLabel(shown.isEmpty() ? all : shown);
  return false;
}

void TReachMeter::Leave(const QString& key, const TCost& cost) {
  measuring_.remove(key);
  path_.pop_back();
  known_.insert(key, cost);
}

bool TReachMeter::ReadsStoredCode(const TStoredCode& check) const {
  if (check.SourceMissing) return true;
  const std::vector<TSqlWord> words = SqlWords(check.Source);
  return std::any_of(words.cbegin(), words.cend(), [this](const TSqlWord& word) {
    return word.Is("SELECT") || (word.IsName() && definitions_.Routines.contains(word.Name));
  });
}

// A domain's check is compiled wherever the domain is used; one that reads a
// table or calls a routine is named, since where that happens and how
// often cannot be foreseen.
TCost TReachMeter::Domain(const QString& name) {
  const TStoredCode check = definitions_.Domains.value(name);
  TCost cost = Code(QStringLiteral("D:") + name, check, QString(), false);
  if (ReadsStoredCode(check)) Append(cost.DomainChecks, {check.Label});
  return cost;
}

// Stored code is measured as a statement is, the SQL of the literals it
// gives to EXECUTE STATEMENT compiled apart; code reached again while it is
// being measured (a routine calling itself, triggers changing each other's
// tables) is compiled once and closes a ring of calls, whose depth while
// it runs nothing here bounds.
TCost TReachMeter::Code(const QString& key, const TStoredCode& code, const QString& scope, bool body) {
  if (const auto known = known_.constFind(key); known != known_.cend()) return *known;
  TCost cost;
  if (!Enter(key, code.Label, true, cost)) return cost;
  const std::vector<TSqlToCompile> texts = SqlToCompile(code.Source);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i == 0) {
      cost = Text(texts[i], &code, scope, body);
    } else {
      cost.TakeApart(Text(texts[i], &code, QString(), false));
      cost.ChangesStructure = cost.ChangesStructure || ChangesStructure(texts[i].Text);
    }
  }
  if (code.SourceMissing) Append(cost.WithoutSource, {code.Label});
  Leave(key, cost);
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
  // What a DROP names goes; nothing of it is compiled.
  if (names.Drops) return cost;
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
    // A domain's check is compiled where it is used: a cast, a declaration.
    if (const auto domain = definitions_.Domains.constFind(name.key()); domain != definitions_.Domains.cend())
      stack.Add(QStringLiteral("D:") + name.key(), domain->Label, Domain(name.key()), *name, cost);
  }
  for (const auto& [table, column] : names.ColumnTypes) {
    const auto relation = definitions_.Relations.constFind(table);
    const QString domain =
        relation == definitions_.Relations.cend() ? QString() : relation->ColumnDomains.value(column);
    if (definitions_.Domains.contains(domain))
      stack.Add(QStringLiteral("D:") + domain, definitions_.Domains.value(domain).Label, Domain(domain),
                names.Named.value(table), cost);
  }
  if (const auto own = definitions_.Relations.constFind(scope);
      !scope.isEmpty() && own != definitions_.Relations.cend())
    readColumns(scope, *own, {}, false);
  for (const TChanged& changed : names.Changed) {
    if (changed.Changes & (RowInsert | RowUpdate))
      Store(changed.Relation, names.Named.value(changed.Relation), cost, &stack);
    cost.TakeApart(Change(changed.Relation, changed.Changes, changed.Columns));
  }
  stack.Into(cost);
  return cost;
}

// The defaults and domain checks of a stored row's columns: stacked into
// the statement that stores it where it names the table, or compiled apart
// (a key's action).
void TReachMeter::Store(const QString& relation, const TNamed& at, TCost& into, TStack* stack) {
  const auto stored = definitions_.Relations.constFind(relation);
  if (stored == definitions_.Relations.cend()) return;
  const auto add = [&](const QString& key, const QString& label, const TCost& cost) {
    if (stack)
      stack->Add(key, label, cost, {1, at.Nesting, at.Depth}, into);
    else
      into.TakeApart(cost, label);
  };
  for (std::size_t i = 0; i < stored->OnStore.size(); ++i) {
    const QString key = QStringLiteral("S%1:%2").arg(i).arg(relation);
    add(key, stored->OnStore[i].Label, Code(key, stored->OnStore[i], relation, false));
  }
  for (const QString& domain : stored->ColumnDomains)
    if (definitions_.Domains.contains(domain))
      add(QStringLiteral("D:") + domain, definitions_.Domains.value(domain).Label, Domain(domain));
}

// What a change of a table's or view's rows (`changes`, an update of
// `columns` or of any column) makes the server compile apart: the triggers
// that fire on it, those of the tables its foreign keys' actions change in
// turn (a deleted row, a changed key), and for a view, those of the tables
// it changes through.
TCost TReachMeter::Change(const QString& relation, int changes, const std::optional<QStringList>& columns, bool byKey) {
  QStringList assigned = columns.value_or(QStringList());
  assigned.sort();
  const QString key = QStringLiteral("X:%1:%2:%3")
                          .arg(relation)
                          .arg(changes)
                          .arg(columns && (changes & RowUpdate) ? assigned.join(u',') : QStringLiteral("*"));
  if (const auto known = known_.constFind(key); known != known_.cend()) return *known;
  const TStoredRelation stored = definitions_.Relations.value(relation);
  TCost cost;
  if (!Enter(key, stored.IsView() ? stored.View.Label : StoredLabel::Table(relation), byKey, cost)) return cost;
  for (auto trigger = definitions_.Triggers.cbegin(); trigger != definitions_.Triggers.cend(); ++trigger)
    if (trigger->Event == TTriggerEvent::Change && trigger->Relation == relation && (trigger->Changes & changes))
      cost.TakeApart(Trigger(trigger.key()), trigger->Code.Label);
  const auto changeOther = [&](const QString& other, int otherChanges, const std::optional<QStringList>& otherColumns,
                               bool otherByKey) {
    if (otherChanges & (RowInsert | RowUpdate)) Store(other, {}, cost, nullptr);
    cost.TakeApart(Change(other, otherChanges, otherColumns, otherByKey));
  };
  for (const TKeyAction& action : stored.KeyActions) {
    int childChanges = (changes & RowDelete) ? action.OnDelete : NoRowChange;
    const bool keyChanges = !columns || std::any_of(columns->cbegin(), columns->cend(), [&action](const QString& c) {
      return action.KeyColumns.contains(c);
    });
    if ((changes & RowUpdate) && action.UpdateChangesChild && keyChanges) childChanges |= RowUpdate;
    if (childChanges != NoRowChange) changeOther(action.Child, childChanges, action.ChildColumns, true);
  }
  if (stored.IsView()) {
    const TNames base = NamesIn(stored.View.Source);
    for (auto name = base.Named.cbegin(); name != base.Named.cend(); ++name)
      if (name.key() != relation) changeOther(name.key(), changes, std::nullopt, false);
  }
  Leave(key, cost);
  return cost;
}

void Take(TStatementReach& reach, const TCost& cost) {
  Fold(reach.Compiled, cost.Most());
  Append(reach.BuildingSql, cost.BuildingSql);
  Append(reach.WithoutSource, cost.WithoutSource);
  Append(reach.CallRings, cost.Rings);
  Append(reach.DomainChecks, cost.DomainChecks);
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

TStatementReach MeasureStatementReach(QStringView sql, TStoredDefinitions definitions, bool ddl) {
  TStatementReach reach;
  const TStoredDefinitions atStart = definitions;
  bool structure = ddl, told = false;
  // The literals inside a definition (a procedure's EXECUTE STATEMENT) run
  // when it runs, not now: the literal depth of that definition.
  std::optional<int> definitionAt;
  for (const TSqlToCompile& text : SqlToCompile(sql)) {
    if (definitionAt && text.Literals <= *definitionAt) definitionAt.reset();
    TCost cost = TReachMeter(definitions).Statement(text);
    const TStoredDefinitions before = definitions;
    const QStringList defined = TakeDefinitions(text.Text, definitions);
    const bool runsNow = !definitionAt;
    if (runsNow && (!defined.isEmpty() || NamesIn(text.Text).Drops)) definitionAt = text.Literals;
    if (definitionAt) cost.ForgetWhatRuns();
    Take(reach, cost);
    // The statement itself is DDL by the server's account; a literal by its words.
    structure = structure || cost.ChangesStructure || (runsNow && text.Literals > 0 && ChangesStructure(text.Text));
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
  // triggers fire as they were, and then, for a statement that changes the
  // structure, the structure's.
  TReachMeter meter(atStart);
  for (const TTriggerEvent event : {TTriggerEvent::Database, TTriggerEvent::Ddl})
    for (auto trigger = atStart.Triggers.cbegin(); trigger != atStart.Triggers.cend(); ++trigger) {
      if (trigger->Event != event || (event == TTriggerEvent::Ddl && !structure)) continue;
      const TCost fired = meter.Trigger(trigger.key());
      Take(reach, fired);
      structure = structure || fired.ChangesStructure;
      if (!told && !WithinSqlComplexityLimit(fired.Most())) {
        reach.Through = QStringList{trigger->Code.Label} + fired.Reasons();
        told = true;
      }
    }
  return reach;
}
