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

// How many of the stored code a limit is crossed through are kept.
constexpr qsizetype kReasonsKept = 16;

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
  // Rings of calls it reaches ("A → B → A"), the domains whose check
  // reads a table or calls a routine, and the package bodies whose calls
  // cannot be told apart.
  QStringList Rings, DomainChecks, Unresolved;
  // It runs SQL that changes the database's structure (a literal given to
  // EXECUTE STATEMENT): the structure's triggers fire.
  bool ChangesStructure = false;
  // How deep the stored code it runs nests while it runs (TStatementReach),
  // and the first links of the deepest chain of it (one more when longer).
  qsizetype Runs = 0;
  QStringList RunsThrough;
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
    Append(Unresolved, other.Unresolved);
    ChangesStructure = ChangesStructure || other.ChangesStructure;
    TakeRuns(other, 0);
  }
  // What `other` runs, run from a place `at` levels and links deep in it.
  void TakeRuns(const TCost& other, qsizetype at) {
    const qsizetype runs = Sum(at, other.Runs);
    if (other.Runs == 0 || runs <= Runs) return;
    Runs = runs;
    RunsThrough = other.RunsThrough;
  }
  // A routine's or a trigger's run, or a foreign key's action: a call.
  void RunAsCall(const QString& label) {
    Runs = Sum(Runs, kRunCall);
    RunsThrough.prepend(label);
    if (RunsThrough.size() > kStoredChainShown + 1) RunsThrough.removeLast();
  }
  // What a definition reaches is compiled, not run, and so is SQL its own
  // text makes while it runs.
  void ForgetWhatRuns() {
    Inline.BuiltWhileRunning = Apart.BuiltWhileRunning = false;
    BuildingSql.clear();
    WithoutSource.clear();
    Rings.clear();
    DomainChecks.clear();
    Unresolved.clear();
    ChangesStructure = false;
    Runs = 0;
    RunsThrough.clear();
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
    if (further) ApartThrough = reasons.mid(0, kReasonsKept);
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
// it names (a star, a natural join), whether it drops something, and
// whether it starts a transaction of its own (IN AUTONOMOUS TRANSACTION,
// EXECUTE STATEMENT … WITH AUTONOMOUS TRANSACTION) or a connection
// (EXECUTE STATEMENT … ON EXTERNAL).
struct TNames {
  QHash<QString, TNamed> Named;
  // The routines of packages it names by their package's name and theirs
  // ("PKG.FR0", "\"my pkg\".\"f g\""), and the packages whose body, kept whole,
  // it calls so.
  QHash<TPackagedName, TNamed> PackageCalls;
  std::vector<TChanged> Changed;
  std::vector<std::pair<QString, QString>> ColumnTypes;
  bool EveryColumn = false;
  bool Drops = false;
  bool StartsTransaction = false;
  bool Connects = false;
};

// The package's routine a name after a point calls ("PKG" "." "FR0"): the
// routine `packaged` holds, or the package's body kept whole; null for any
// other name (a column after its table's alias).
std::optional<TPackagedName> PackageCallAt(const std::vector<TSqlWord>& words, std::size_t at,
                                           const QHash<TPackagedName, std::vector<TStoredCode>>& packaged) {
  if (at < 2 || words[at - 1].Kind != TSqlTokenKind::Other || words[at - 1].Text != u"." || !words[at - 2].IsName())
    return std::nullopt;
  for (const TPackagedName& name :
       {TPackagedName{words[at - 2].Name, words[at].Name}, TPackagedName{words[at - 2].Name, QString()}})
    if (packaged.contains(name)) return name;
  return std::nullopt;
}

// `places` are where the text's names stand (SqlToCompile); without them
// every name stands at the text's top. A package's routine named after its
// package is a package call when `packaged` holds it.
TNames NamesIn(QStringView sql, const std::vector<TSqlNamePlace>& places = {},
               const QHash<TPackagedName, std::vector<TStoredCode>>* packaged = nullptr) {
  TNames names;
  const std::vector<TSqlWord> words = SqlWords(sql);
  auto place = places.cbegin();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const TSqlWord& word = words[i];
    const TSqlWord* before = i > 0 ? &words[i - 1] : nullptr;
    const TSqlWord* next = i + 1 < words.size() ? &words[i + 1] : nullptr;
    if (word.IsName()) {
      const std::optional<TPackagedName> call = packaged ? PackageCallAt(words, i, *packaged) : std::nullopt;
      TNamed& named = call ? names.PackageCalls[*call] : names.Named[word.Name];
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
    if (word.Is("AUTONOMOUS") && next->Is("TRANSACTION")) names.StartsTransaction = true;
    if (word.Is("ON") && next->Is("EXTERNAL")) names.Connects = true;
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

// What the meter keeps a measure by: the kind of thing reached, its names
// each whole (never joined into one text: a quoted name may hold a point, a
// colon or anything else), and a number where the kind needs one.
struct TReachKey {
  enum class TKind : quint8 { Statement, View, Column, Routine, Trigger, Check, Domain, Store, Change, Start };
  TKind Kind = TKind::Statement;
  // The relation (and column), domain or trigger; a routine's package (none
  // for a standalone one) and name; a change's relation and the columns it
  // assigns.
  QStringList Names;
  // A statement's place; a routine's among those of its name, a default's
  // or a check's among its table's; a change's rows (TRowChange bits, and
  // kEveryColumn where any column may change); a start's connection.
  int Number = 0;
  bool operator==(const TReachKey&) const = default;
};
constexpr int kEveryColumn = 8;
size_t qHash(const TReachKey& key, size_t seed = 0) { return qHashMulti(seed, int(key.Kind), key.Names, key.Number); }

// The stored code stacked into one text, each definition where its name
// stands deepest: the deepest nesting and chain it makes and the sum of
// its weights, each definition counted once.
class TStack {
public:
  void Add(const TReachKey& key, const QString& label, const TCost& reached, const TNamed& at, TCost& into) {
    into.TakeUnmeasured(reached);
    into.TakeRuns(reached, at.Depth);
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
  QSet<TReachKey> added_;
  qsizetype nesting_ = 0, depth_ = 0, weight_ = 0;
  std::vector<std::pair<qsizetype, QString>> through_;
};

// What the meter measures once and keeps by its key: stored code (a view's
// select, a column's expression, default or check, a domain's check, a
// routine's or a trigger's body), a change of a relation's rows, or the start
// of a transaction or a connection of the statement's or stored code's own,
// which fires their triggers; and the statement's own text.
struct TReached {
  enum class TKind : quint8 { Statement, Code, Change, Start };
  TKind Kind = TKind::Code;
  TReachKey Key;
  QString Label;
  // A ring it closes names it: stored code, a start, a table a key's action
  // changes (which runs as a level of its own).
  bool Named = true;
  // Statement: its text.
  const TSqlToCompile* Text = nullptr;
  // Code: the text; the table whose columns it names bare (a computed
  // column's, a trigger's); a routine's or trigger's body, which runs as a
  // level of its own and compiles the routines it calls apart.
  const TStoredCode* Code = nullptr;
  QString Scope;
  bool Body = false;
  // Change: how the relation's rows change (TRowChange bits), and for an
  // update the columns assigned (null: any column).
  QString Relation;
  int Changes = NoRowChange;
  std::optional<QStringList> Columns;
  // Start: a connection (its triggers and a transaction's), or a transaction.
  bool Connects = false;
};

// Measures texts with the stored code they reach, each definition once. It
// walks what it reaches on a work list, not on the call stack: a chain of
// 7,000 triggers each changing the next table is 7,000 levels deep.
class TReachMeter {
public:
  explicit TReachMeter(const TStoredDefinitions& definitions);
  // A statement by itself: the console's, or SQL given to EXECUTE STATEMENT.
  TCost Statement(const TSqlToCompile& text) {
    TReached statement{TReached::TKind::Statement, {TReachKey::TKind::Statement, {}, statements_++}, QString(), false};
    statement.Text = &text;
    return Measure(std::move(statement));
  }
  TCost View(const QString& relation) { return Measure(ViewNode(relation)); }
  TCost Column(const QString& relation, const QString& column) { return Measure(ColumnNode(relation, column)); }
  // A routine of `name` (its package's and its own, the package none for a
  // standalone one), the `at`th of that name.
  TCost Routine(const QStringList& name, int at, const TStoredCode& routine) {
    return Measure(RoutineNode(name, at, routine));
  }
  TCost Trigger(const QString& name) { return Measure(TriggerNode(name)); }
  // The `at`th check a statement made on `relation` (TStoredRelation::Checks).
  TCost Check(const QString& relation, std::size_t at, const TStoredCode& check) {
    return Measure(CheckNode(relation, at, check));
  }
  // The statement's own connection and transaction: their triggers.
  TCost Connection() { return Measure(StartNode(true)); }

private:
  // One reached thing on the work list; its texts and the names each gives,
  // read at its first evaluation and kept for its second.
  struct TFrame {
    TReached Node;
    bool Entered = false;
    std::vector<TSqlToCompile> Texts;
    std::vector<TNames> Names;
  };

  TReached CodeNode(TReachKey key, const TStoredCode& code, const QString& scope, bool body) const;
  TReached ViewNode(const QString& relation) const;
  TReached ColumnNode(const QString& relation, const QString& column) const;
  TReached RoutineNode(const QStringList& name, int at, const TStoredCode& routine) const;
  TReached TriggerNode(const QString& name) const;
  TReached CheckNode(const QString& relation, std::size_t at, const TStoredCode& check) const;
  TReached DomainNode(const QString& name) const;
  TReached StoreNode(const QString& relation, std::size_t at) const;
  // `byKey`: a foreign key's action makes the change.
  TReached ChangeNode(const QString& relation, int changes, const std::optional<QStringList>& columns,
                      bool byKey) const;
  static TReached StartNode(bool connects);

  // Measures `root` and all it reaches that is not known yet: each is
  // evaluated once its parts are known (a part being measured closes a
  // ring), first to learn which parts are missing.
  TCost Measure(TReached root);
  TCost Evaluate(TFrame& frame);
  // What a reached part costs: known, a ring when it is being measured, or
  // nothing yet (it is missing, to be measured first).
  TCost Reach(TReached node);
  TCost CodeCost(TFrame& frame);
  TCost ChangeCost(TFrame& frame);
  TCost StartCost(const TReached& node);
  TCost Text(const TSqlToCompile& text, const TNames& parsed, const TStoredCode* code, const QString& scope, bool body);
  TCost DomainCost(const QString& name);
  void Store(const QString& relation, const TNamed& at, TCost& into, TStack* stack);
  // The routines a bare name calls, and their whole name (package, name): a
  // package's routine calls its package's own first, as the server resolves
  // it.
  std::pair<QStringList, const std::vector<TStoredCode>*> RoutinesCalled(const QString& name,
                                                                         const QString& package) const;
  // Whether a domain's check reads a table or calls a routine.
  bool ReadsStoredCode(const QString& domain, const TStoredCode& check);
  TCost Ring(const TReachKey& key, bool named) const;

  // What is being measured, the outermost first: reaching one of them again
  // closes a ring of calls.
  struct TOnPath {
    TReachKey Key;
    QString Label;
    bool Named = false;
  };

  const TStoredDefinitions& definitions_;
  // The triggers of each relation's changes, and of a connection and a
  // transaction (a connection's first).
  QHash<QString, QStringList> triggersOf_;
  QStringList startTriggers_;
  qsizetype connectionTriggers_ = 0;
  QHash<TReachKey, TCost> known_;
  QHash<QString, bool> readsStoredCode_;
  QSet<TReachKey> measuring_;
  std::vector<TOnPath> path_;
  // What the evaluation under way found missing.
  std::vector<TReached> missing_;
  QSet<TReachKey> missingKeys_;
  int statements_ = 0;
};

const TStoredCode kNoCode;
const TStoredRelation kNoRelation;
const std::vector<TStoredCode> kNoRoutines;

// A ring of calls in the user's words: the stored code on it and the tables
// foreign keys' actions change (every table when nothing else makes it),
// the first again at its end.
QString RingLabel(const QStringList& labels) {
  QStringList shown =
      labels.size() > kStoredChainShown + 1 ? labels.mid(0, kStoredChainShown) << QStringLiteral("…") : labels;
  shown << labels.first();
  return shown.join(QStringLiteral(" → "));
}

TReachMeter::TReachMeter(const TStoredDefinitions& definitions) : definitions_(definitions) {
  QStringList transactionTriggers;
  for (auto trigger = definitions.Triggers.cbegin(); trigger != definitions.Triggers.cend(); ++trigger) {
    if (trigger->Event == TTriggerEvent::Change) triggersOf_[trigger->Relation] << trigger.key();
    if (trigger->Event == TTriggerEvent::Connection) startTriggers_ << trigger.key();
    if (trigger->Event == TTriggerEvent::Transaction) transactionTriggers << trigger.key();
  }
  connectionTriggers_ = startTriggers_.size();
  startTriggers_ << transactionTriggers;
}

TReached TReachMeter::CodeNode(TReachKey key, const TStoredCode& code, const QString& scope, bool body) const {
  TReached node{TReached::TKind::Code, std::move(key), code.Label};
  node.Code = &code;
  node.Scope = scope;
  node.Body = body;
  return node;
}

TReached TReachMeter::ViewNode(const QString& relation) const {
  const auto stored = definitions_.Relations.constFind(relation);
  return CodeNode({TReachKey::TKind::View, {relation}},
                  stored == definitions_.Relations.cend() ? kNoCode : stored->View, QString(), false);
}

TReached TReachMeter::ColumnNode(const QString& relation, const QString& column) const {
  const TStoredCode* code = &kNoCode;
  if (const auto stored = definitions_.Relations.constFind(relation); stored != definitions_.Relations.cend())
    if (const auto computed = stored->Computed.constFind(column); computed != stored->Computed.cend())
      code = &*computed;
  return CodeNode({TReachKey::TKind::Column, {relation, column}}, *code, relation, false);
}

TReached TReachMeter::RoutineNode(const QStringList& name, int at, const TStoredCode& routine) const {
  return CodeNode({TReachKey::TKind::Routine, name, at}, routine, QString(), true);
}

TReached TReachMeter::TriggerNode(const QString& name) const {
  const auto trigger = definitions_.Triggers.constFind(name);
  if (trigger == definitions_.Triggers.cend()) return CodeNode({TReachKey::TKind::Trigger, {name}}, kNoCode, {}, true);
  return CodeNode({TReachKey::TKind::Trigger, {name}}, trigger->Code, trigger->Relation, true);
}

TReached TReachMeter::CheckNode(const QString& relation, std::size_t at, const TStoredCode& check) const {
  return CodeNode({TReachKey::TKind::Check, {relation}, int(at)}, check, relation, true);
}

TReached TReachMeter::DomainNode(const QString& name) const {
  const auto domain = definitions_.Domains.constFind(name);
  return CodeNode({TReachKey::TKind::Domain, {name}}, domain == definitions_.Domains.cend() ? kNoCode : *domain,
                  QString(), false);
}

TReached TReachMeter::StoreNode(const QString& relation, std::size_t at) const {
  const TStoredRelation& stored = *definitions_.Relations.constFind(relation);
  return CodeNode({TReachKey::TKind::Store, {relation}, int(at)}, stored.OnStore[at], relation, false);
}

TReached TReachMeter::ChangeNode(const QString& relation, int changes, const std::optional<QStringList>& columns,
                                 bool byKey) const {
  const bool every = !columns || !(changes & RowUpdate);
  QStringList names = every ? QStringList() : *columns;
  names.sort();
  names.prepend(relation);
  const auto stored = definitions_.Relations.constFind(relation);
  const bool view = stored != definitions_.Relations.cend() && stored->IsView();
  TReached node{TReached::TKind::Change,
                {TReachKey::TKind::Change, names, changes | (every ? kEveryColumn : 0)},
                view ? stored->View.Label : StoredLabel::Table(relation),
                byKey};
  node.Relation = relation;
  node.Changes = changes;
  node.Columns = columns;
  return node;
}

TReached TReachMeter::StartNode(bool connects) {
  TReached node{TReached::TKind::Start,
                {TReachKey::TKind::Start, {}, connects ? 1 : 0},
                connects ? QStringLiteral("nové spojenie s databázou") : QStringLiteral("nová transakcia")};
  node.Connects = connects;
  return node;
}

TCost TReachMeter::Measure(TReached root) {
  const TReachKey key = root.Key;
  std::vector<TFrame> frames;
  frames.push_back({std::move(root)});
  while (!frames.empty()) {
    TFrame& frame = frames.back();
    if (!frame.Entered) {
      // Measured meanwhile, as a part of another.
      if (known_.contains(frame.Node.Key)) {
        frames.pop_back();
        continue;
      }
      measuring_.insert(frame.Node.Key);
      path_.push_back({frame.Node.Key, frame.Node.Label, frame.Node.Named});
      frame.Entered = true;
    }
    missing_.clear();
    missingKeys_.clear();
    TCost cost = Evaluate(frame);
    if (missing_.empty()) {
      measuring_.remove(frame.Node.Key);
      path_.pop_back();
      known_.insert(frame.Node.Key, std::move(cost));
      frames.pop_back();
      continue;
    }
    // The missing parts, the first on top: measured in the order the
    // evaluation asked for them, as it would have measured them itself.
    std::vector<TReached> missing = std::exchange(missing_, {});
    for (auto part = missing.rbegin(); part != missing.rend(); ++part)
      frames.push_back({std::move(*part)});
  }
  return known_.value(key);
}

TCost TReachMeter::Evaluate(TFrame& frame) {
  switch (frame.Node.Kind) {
  case TReached::TKind::Statement:
    if (frame.Names.empty())
      frame.Names.push_back(NamesIn(frame.Node.Text->Text, frame.Node.Text->Names, &definitions_.PackagedRoutines));
    return Text(*frame.Node.Text, frame.Names.front(), nullptr, QString(), false);
  case TReached::TKind::Code:
    return CodeCost(frame);
  case TReached::TKind::Change:
    return ChangeCost(frame);
  case TReached::TKind::Start:
    break;
  }
  return StartCost(frame.Node);
}

TCost TReachMeter::Reach(TReached node) {
  if (const auto known = known_.constFind(node.Key); known != known_.cend()) return *known;
  if (measuring_.contains(node.Key)) return Ring(node.Key, node.Named);
  if (!missingKeys_.contains(node.Key)) {
    missingKeys_.insert(node.Key);
    missing_.push_back(std::move(node));
  }
  return {};
}

// Reaching what is being measured closes a ring of calls, from it to here.
TCost TReachMeter::Ring(const TReachKey& key, bool named) const {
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
  TCost ring;
  ring.Rings << RingLabel(shown.isEmpty() ? all : shown);
  return ring;
}

bool TReachMeter::ReadsStoredCode(const QString& domain, const TStoredCode& check) {
  if (const auto known = readsStoredCode_.constFind(domain); known != readsStoredCode_.cend()) return *known;
  const TNames names = NamesIn(check.Source, {}, &definitions_.PackagedRoutines);
  bool reads = check.SourceMissing || !names.PackageCalls.isEmpty() || names.Named.contains(QStringLiteral("SELECT"));
  for (auto name = names.Named.cbegin(); !reads && name != names.Named.cend(); ++name)
    reads = definitions_.Routines.contains(name.key());
  readsStoredCode_.insert(domain, reads);
  return reads;
}

// A domain's check is compiled wherever the domain is used; one that reads a
// table or calls a routine is named, since where that happens and how
// often cannot be foreseen.
TCost TReachMeter::DomainCost(const QString& name) {
  TCost cost = Reach(DomainNode(name));
  const auto check = definitions_.Domains.constFind(name);
  if (check != definitions_.Domains.cend() && ReadsStoredCode(name, *check)) Append(cost.DomainChecks, {check->Label});
  return cost;
}

std::pair<QStringList, const std::vector<TStoredCode>*> TReachMeter::RoutinesCalled(const QString& name,
                                                                                    const QString& package) const {
  if (!package.isEmpty())
    if (const auto own = definitions_.PackagedRoutines.constFind({package, name});
        own != definitions_.PackagedRoutines.cend())
      return {{package, name}, &*own};
  const auto routines = definitions_.Routines.constFind(name);
  return {{QString(), name}, routines == definitions_.Routines.cend() ? &kNoRoutines : &*routines};
}

// Stored code is measured as a statement is, the SQL of the literals it
// gives to EXECUTE STATEMENT compiled apart; code reached again while it is
// being measured (a routine calling itself, triggers changing each other's
// tables) is compiled once and closes a ring of calls, whose depth while
// it runs nothing here bounds. A routine's or a trigger's body runs as a
// level of its own.
TCost TReachMeter::CodeCost(TFrame& frame) {
  const TStoredCode& code = *frame.Node.Code;
  if (frame.Texts.empty()) {
    frame.Texts = SqlToCompile(code.Source);
    for (const TSqlToCompile& text : frame.Texts)
      frame.Names.push_back(NamesIn(text.Text, text.Names, &definitions_.PackagedRoutines));
  }
  TCost cost;
  for (std::size_t i = 0; i < frame.Texts.size(); ++i) {
    if (i == 0) {
      cost = Text(frame.Texts[i], frame.Names[i], &code, frame.Node.Scope, frame.Node.Body);
    } else {
      cost.TakeApart(Text(frame.Texts[i], frame.Names[i], &code, QString(), false));
      cost.ChangesStructure = cost.ChangesStructure || ChangesStructure(frame.Texts[i].Text);
    }
  }
  if (code.SourceMissing) Append(cost.WithoutSource, {code.Label});
  if (code.CallsUnresolved) Append(cost.Unresolved, {code.Label});
  if (frame.Node.Body) cost.RunAsCall(code.Label);
  return cost;
}

// One text: its own measure, and stacked on it the views and computed
// columns it reads, the defaults and checks of what it stores, and the
// routines it calls where the server compiles them with it (a statement's,
// a view's or a column's call); apart, the triggers of what it changes, the
// routines stored code calls, and the triggers of the transactions and
// connections it starts. `scope` is the table whose columns the text names
// without qualifying them (a computed column's, a trigger's).
TCost TReachMeter::Text(const TSqlToCompile& text, const TNames& parsed, const TStoredCode* code, const QString& scope,
                        bool body) {
  TCost cost;
  cost.Inline = text.Complexity;
  if (code && cost.Inline.BuiltWhileRunning) {
    cost.BuildingSql << code->Label;
    cost.Inline.BuiltWhileRunning = false;
  }
  // What a DROP names goes; nothing of it is compiled.
  if (parsed.Drops) return cost;
  // A package's routine calls its package's own routines by their bare names;
  // SQL it gives to EXECUTE STATEMENT is a statement of its own.
  const QString package = code && text.Literals == 0 ? code->Package : QString();
  TNames withDependencies;
  const bool depends = code && text.Literals == 0 && (!code->DependsOn.isEmpty() || !code->DependsOnPackaged.isEmpty());
  // What the catalogue says it depends on may stand anywhere in it.
  if (depends) {
    withDependencies = parsed;
    const TNamed anywhere{1, text.Complexity.Nesting, text.Complexity.Depth};
    for (const QString& name : code->DependsOn)
      if (!withDependencies.Named.contains(name)) withDependencies.Named.insert(name, anywhere);
    for (const TPackagedName& name : code->DependsOnPackaged)
      if (!withDependencies.PackageCalls.contains(name)) withDependencies.PackageCalls.insert(name, anywhere);
  }
  const TNames& names = depends ? withDependencies : parsed;
  TStack stack;
  const auto readColumns = [&](const QString& relation, const TStoredRelation& stored, const TNamed& at, bool every) {
    for (auto column = stored.Computed.cbegin(); column != stored.Computed.cend(); ++column) {
      const auto named = names.Named.constFind(column.key());
      // A star reads the column where the relation is named.
      if (named != names.Named.cend() || every) {
        TReached node = ColumnNode(relation, column.key());
        const TReachKey key = node.Key;
        stack.Add(key, column->Label, Reach(std::move(node)), named != names.Named.cend() ? *named : at, cost);
      }
    }
  };
  // The routines of a whole name, called where `at` tells.
  const auto call = [&](const QStringList& name, const std::vector<TStoredCode>& routines, const TNamed& at) {
    for (std::size_t i = 0; i < routines.size(); ++i) {
      TReached node = RoutineNode(name, int(i), routines[i]);
      const TReachKey key = node.Key;
      const TCost called = Reach(std::move(node));
      if (body) {
        cost.TakeApart(called, routines[i].Label);
        cost.TakeRuns(called, at.Depth);
      } else {
        stack.Add(key, routines[i].Label, called, {1, at.Nesting, at.Depth}, cost);
      }
    }
  };
  const auto domainCheck = [&](const QString& domain, const TNamed& at) {
    if (const auto check = definitions_.Domains.constFind(domain); check != definitions_.Domains.cend())
      stack.Add({TReachKey::TKind::Domain, {domain}}, check->Label, DomainCost(domain), at, cost);
  };
  for (auto name = names.Named.cbegin(); name != names.Named.cend(); ++name) {
    if (const auto relation = definitions_.Relations.constFind(name.key()); relation != definitions_.Relations.cend()) {
      if (relation->IsView()) {
        TReached node = ViewNode(name.key());
        const TReachKey key = node.Key;
        stack.Add(key, relation->View.Label, Reach(std::move(node)), *name, cost);
      }
      readColumns(name.key(), *relation, *name, names.EveryColumn);
    }
    const auto [routineName, routines] = RoutinesCalled(name.key(), package);
    call(routineName, *routines, *name);
    // A domain's check is compiled where it is used: a cast, a declaration.
    domainCheck(name.key(), *name);
  }
  // A dependency may name a routine with nothing to compile (an external
  // one, or one whose package has no body yet).
  for (auto name = names.PackageCalls.cbegin(); name != names.PackageCalls.cend(); ++name)
    if (const auto routines = definitions_.PackagedRoutines.constFind(name.key());
        routines != definitions_.PackagedRoutines.cend())
      call({name.key().Package, name.key().Routine}, *routines, *name);
  for (const auto& [table, column] : names.ColumnTypes) {
    const auto relation = definitions_.Relations.constFind(table);
    domainCheck(relation == definitions_.Relations.cend() ? QString() : relation->ColumnDomains.value(column),
                names.Named.value(table));
  }
  if (const auto own = definitions_.Relations.constFind(scope);
      !scope.isEmpty() && own != definitions_.Relations.cend())
    readColumns(scope, *own, {}, false);
  for (const TChanged& changed : names.Changed) {
    const TNamed at = names.Named.value(changed.Relation);
    if (changed.Changes & (RowInsert | RowUpdate)) Store(changed.Relation, at, cost, &stack);
    const TCost fired = Reach(ChangeNode(changed.Relation, changed.Changes, changed.Columns, false));
    cost.TakeApart(fired);
    cost.TakeRuns(fired, at.Depth);
  }
  // A transaction or connection of its own fires their triggers.
  if (names.StartsTransaction) cost.TakeApart(Reach(StartNode(false)));
  if (names.Connects) cost.TakeApart(Reach(StartNode(true)));
  stack.Into(cost);
  return cost;
}

// The defaults and domain checks of a stored row's columns: stacked into
// the statement that stores it where it names the table, or compiled apart
// (a key's action).
void TReachMeter::Store(const QString& relation, const TNamed& at, TCost& into, TStack* stack) {
  const auto stored = definitions_.Relations.constFind(relation);
  if (stored == definitions_.Relations.cend()) return;
  const auto add = [&](const TReachKey& key, const QString& label, const TCost& cost) {
    if (stack)
      stack->Add(key, label, cost, {1, at.Nesting, at.Depth}, into);
    else
      into.TakeApart(cost, label);
  };
  for (std::size_t i = 0; i < stored->OnStore.size(); ++i) {
    TReached node = StoreNode(relation, i);
    const TReachKey key = node.Key;
    add(key, stored->OnStore[i].Label, Reach(std::move(node)));
  }
  for (const QString& domain : stored->ColumnDomains)
    if (const auto check = definitions_.Domains.constFind(domain); check != definitions_.Domains.cend())
      add({TReachKey::TKind::Domain, {domain}}, check->Label, DomainCost(domain));
}

// What a change of a table's or view's rows (`changes`, an update of
// `columns` or of any column) makes the server compile apart: the triggers
// that fire on it, those of the tables its foreign keys' actions change in
// turn (a deleted row, a changed key; each action runs as a level of its
// own), and for a view, those of the tables it changes through.
TCost TReachMeter::ChangeCost(TFrame& frame) {
  const TReached& node = frame.Node;
  const auto found = definitions_.Relations.constFind(node.Relation);
  const TStoredRelation& stored = found == definitions_.Relations.cend() ? kNoRelation : *found;
  TCost cost;
  for (const QString& name : triggersOf_.value(node.Relation)) {
    const TStoredTrigger& trigger = *definitions_.Triggers.constFind(name);
    if (trigger.Changes & node.Changes) cost.TakeApart(Reach(TriggerNode(name)), trigger.Code.Label);
  }
  // A check is compiled when a row is stored.
  if (node.Changes & (RowInsert | RowUpdate))
    for (std::size_t i = 0; i < stored.Checks.size(); ++i)
      cost.TakeApart(Reach(CheckNode(node.Relation, i, stored.Checks[i])), stored.Checks[i].Label);
  const auto changeOther = [&](const QString& other, int otherChanges, const std::optional<QStringList>& otherColumns,
                               bool otherByKey) {
    if (otherChanges & (RowInsert | RowUpdate)) Store(other, {}, cost, nullptr);
    cost.TakeApart(Reach(ChangeNode(other, otherChanges, otherColumns, otherByKey)));
  };
  for (const TKeyAction& action : stored.KeyActions) {
    int childChanges = (node.Changes & RowDelete) ? action.OnDelete : NoRowChange;
    const bool keyChanges =
        !node.Columns || std::any_of(node.Columns->cbegin(), node.Columns->cend(),
                                     [&action](const QString& c) { return action.KeyColumns.contains(c); });
    if ((node.Changes & RowUpdate) && action.UpdateChangesChild && keyChanges) childChanges |= RowUpdate;
    if (childChanges != NoRowChange) changeOther(action.Child, childChanges, action.ChildColumns, true);
  }
  if (stored.IsView()) {
    if (frame.Names.empty()) frame.Names.push_back(NamesIn(stored.View.Source));
    const TNames& base = frame.Names.front();
    for (auto name = base.Named.cbegin(); name != base.Named.cend(); ++name)
      if (name.key() != node.Relation) changeOther(name.key(), node.Changes, std::nullopt, false);
  }
  if (node.Named) cost.RunAsCall(node.Label);
  return cost;
}

// A connection of its own fires the connection's triggers and a
// transaction's, a transaction a transaction's. Stored code that starts
// one (IN AUTONOMOUS TRANSACTION, EXECUTE STATEMENT … ON EXTERNAL) from such
// a trigger fires it again: a ring.
TCost TReachMeter::StartCost(const TReached& node) {
  TCost cost;
  for (qsizetype i = node.Connects ? 0 : connectionTriggers_; i < startTriggers_.size(); ++i) {
    const QString& name = startTriggers_[i];
    cost.TakeApart(Reach(TriggerNode(name)), definitions_.Triggers.constFind(name)->Code.Label);
  }
  return cost;
}

void Take(TStatementReach& reach, const TCost& cost) {
  Fold(reach.Compiled, cost.Most());
  Append(reach.BuildingSql, cost.BuildingSql);
  Append(reach.WithoutSource, cost.WithoutSource);
  Append(reach.CallRings, cost.Rings);
  Append(reach.DomainChecks, cost.DomainChecks);
  Append(reach.Unresolved, cost.Unresolved);
  if (cost.Runs > reach.Runs) {
    reach.Runs = cost.Runs;
    reach.RunsThrough = cost.RunsThrough;
  }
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
  const auto weighRoutines = [&](const QStringList& name, const std::vector<TStoredCode>& routines) {
    for (std::size_t i = 0; i < routines.size(); ++i)
      weigh(routines[i].Label, was.Routine(name, int(i), routines[i]), now.Routine(name, int(i), routines[i]));
  };
  for (auto routines = after.Routines.cbegin(); routines != after.Routines.cend(); ++routines)
    weighRoutines({QString(), routines.key()}, *routines);
  for (auto routines = after.PackagedRoutines.cbegin(); routines != after.PackagedRoutines.cend(); ++routines)
    weighRoutines({routines.key().Package, routines.key().Routine}, *routines);
  for (auto trigger = after.Triggers.cbegin(); trigger != after.Triggers.cend(); ++trigger)
    weigh(trigger->Code.Label, was.Trigger(trigger.key()), now.Trigger(trigger.key()));
  for (auto relation = after.Relations.cbegin(); relation != after.Relations.cend(); ++relation)
    for (std::size_t i = 0; i < relation->Checks.size(); ++i)
      weigh(relation->Checks[i].Label, was.Check(relation.key(), i, relation->Checks[i]),
            now.Check(relation.key(), i, relation->Checks[i]));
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
  const TCost started = meter.Connection();
  Take(reach, started);
  structure = structure || started.ChangesStructure;
  if (!told && !WithinSqlComplexityLimit(started.Most())) {
    reach.Through = started.Reasons();
    told = true;
  }
  for (auto trigger = atStart.Triggers.cbegin(); structure && trigger != atStart.Triggers.cend(); ++trigger) {
    if (trigger->Event != TTriggerEvent::Ddl) continue;
    const TCost fired = meter.Trigger(trigger.key());
    Take(reach, fired);
    if (!told && !WithinSqlComplexityLimit(fired.Most())) {
      reach.Through = QStringList{trigger->Code.Label} + fired.Reasons();
      told = true;
    }
  }
  return reach;
}
