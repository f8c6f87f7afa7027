/*
 * Splits SQL lines into tokens for the editor. NextToken either resumes a construct that the range
 * state left open, or dispatches on the first character through a 128-entry table of rule methods;
 * each rule sets kind_ and advances run_. Words are looked up in chains selected by an 8-bit hash;
 * these are rebuilt from the dialect's keyword lists and the table names whenever either changes.
 * Firebird lexis swaps in the server's own rules for blanks, numbers, binary strings, q-strings
 * and quoted names. Long tokens are cut at the token limit, and range_ and rangeDetail_ carry what
 * remains to the next piece.
 */
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include "console/editor/text/CodeEditSqlKeywords.h"
#include "console/editor/text/CodeEditStrings.h"
#include "core/SqlLexis.h"

namespace {

// The scanner's character tables (ASCII; every other character is neither an
// identifier character nor has a value): identifier characters, and the
// values of the keyword hash (letters folded, "_" 1, "@" 28 in the variant).
struct CharTables {
  std::array<bool, 128> identifier{};
  std::array<bool, 128> identifierAt{};
  std::array<quint8, 128> value{};
  std::array<quint8, 128> valueAt{};
  CharTables() {
    for (int c = 0; c < 128; ++c) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      identifier[c] = letter || (c >= '0' && c <= '9') || c == '_' || c == '#' || c == '$';
      // Letters fold to 2 for "a" through 27 for "z" in either case; digits and "#" and "$" get 0.
      value[c] = letter ? quint8((c | 0x20) - 'a' + 2) : (c == '_' ? 1 : 0);
    }
    // The variant is the base tables with "@" added, so both agree on every other character.
    identifierAt = identifier;
    identifierAt['@'] = true;
    valueAt = value;
    valueAt['@'] = 28;
  }
};

const CharTables& Tables() {
  // Built once, on first call.
  static const CharTables tables;
  return tables;
}

// Non-ASCII characters all get 0, as do digits, so they compare equal to each other in LookUpWord.
int StandardValue(QChar c) { return c.unicode() < 128 ? Tables().value[c.unicode()] : 0; }

// Runs at static initialisation, putting the class into the list HighlighterClasses returns.
[[maybe_unused]] const bool registered = (RegisterHighlighterClass(&TCodeSQLHighlighter::staticMetaObject), true);

} // namespace

void TCodeHashEntryList::Clear() {
  // Resetting a chain's head frees the whole chain through the Next pointers.
  for (auto& bucket : buckets_)
    bucket.reset();
  count_ = 0;
}

void TCodeHashEntryList::Add(int bucket, std::unique_ptr<TCodeHashEntry> entry) {
  std::unique_ptr<TCodeHashEntry>* link = &buckets_[bucket];
  // Each chain is kept in order of rising Length, with a new entry placed after all entries of its
  // length. Every entry of equal length is compared on the way, so a duplicate of either case is
  // caught.
  while (*link && (*link)->Length <= entry->Length) {
    if ((*link)->Keyword.compare(entry->Keyword, Qt::CaseInsensitive) == 0)
      throw Exception(QStringLiteral("Keyword \"%1\" already in list").arg(entry->Keyword));
    link = &(*link)->Next;
  }
  entry->Next = std::move(*link);
  *link = std::move(entry);
  ++count_;
}

TCodeSQLHighlighter::TCodeSQLHighlighter(QObject* owner) : TCodeCustomHighlighter(owner) {
  using namespace CodeEditStrings;
  CommentAttri = NewAttribute(AttrComment(), fsItalic);
  ConditionalCommentAttri = NewAttribute(AttrConditionalComment(), fsItalic);
  DataTypeAttri = NewAttribute(AttrDataType(), fsBold);
  DefaultPackageAttri = NewAttribute(AttrDefaultPackages(), fsBold);
  DelimitedIdentifierAttri = NewAttribute(AttrDelimitedIdentifier(), 0);
  ExceptionAttri = NewAttribute(AttrException(), fsItalic);
  FunctionAttri = NewAttribute(AttrFunction(), fsBold);
  IdentifierAttri = NewAttribute(AttrIdentifier(), 0);
  KeyAttri = NewAttribute(AttrReservedWord(), fsBold);
  NumberAttri = NewAttribute(AttrNumber(), 0);
  PLSQLAttri = NewAttribute(AttrPlSqlReservedWord(), fsBold);
  SpaceAttri = NewAttribute(AttrSpace(), 0);
  SQLPlusAttri = NewAttribute(AttrSqlPlusCommand(), fsBold);
  StringAttri = NewAttribute(AttrString(), 0);
  SymbolAttri = NewAttribute(AttrSymbol(), 0);
  TableNameAttri = NewAttribute(AttrTableName(), 0);
  VariableAttri = NewAttribute(AttrVariable(), 0);
  BindAttributes();
  BuildDispatchTable();
  SetDefaultFilter(SqlFilter());
  RebuildKeywords();
}

TCodeSQLHighlighter::~TCodeSQLHighlighter() = default;

TCodeHighlighterAttributes* TCodeSQLHighlighter::NewAttribute(const QString& name, TFontStyles style) {
  auto* attribute = new TCodeHighlighterAttributes(name);
  // Set before binding, so no notice is sent and RecordDefaults keeps this style.
  attribute->SetStyle(style);
  AddAttribute(attribute);
  return attribute;
}

TCodeHighlighterAttributes* TCodeSQLHighlighter::DefaultAttribute(int role) const {
  switch (role) {
  case drComment:
    return CommentAttri;
  case drIdentifier:
    return IdentifierAttri;
  case drKeyword:
    return KeyAttri;
  case drString:
    return StringAttri;
  case drWhitespace:
    return SpaceAttri;
  case drSymbol:
    return SymbolAttri;
  default:
    return nullptr;
  }
}

TCodeHighlighterAttributes* TCodeSQLHighlighter::TokenAttribute() const {
  switch (kind_) {
  case stkComment:
    return CommentAttri;
  case stkDataType:
    return DataTypeAttri;
  case stkDefaultPackage:
    return DefaultPackageAttri;
  case stkException:
    return ExceptionAttri;
  case stkFunction:
    return FunctionAttri;
  case stkIdentifier:
  // Unknown characters share the identifier look.
  case stkUnknown:
    return IdentifierAttri;
  case stkKeyword:
    return KeyAttri;
  case stkNumber:
    return NumberAttri;
  case stkSpace:
    return SpaceAttri;
  case stkPlSql:
    return PLSQLAttri;
  case stkSqlPlus:
    return SQLPlusAttri;
  case stkString:
    return StringAttri;
  case stkSymbol:
    return SymbolAttri;
  case stkTableName:
    return TableNameAttri;
  case stkVariable:
    return VariableAttri;
  case stkConditionalComment:
    return ConditionalCommentAttri;
  case stkDelimitedIdentifier:
    return DelimitedIdentifierAttri;
  case stkLineEnd:
    // The line's end has no attribute.
    return nullptr;
  }
  return nullptr;
}

QString TCodeSQLHighlighter::LanguageName() const { return CodeEditStrings::SqlLanguageName(); }

TCodeCharSet TCodeSQLHighlighter::IdentifierChars() const {
  TCodeCharSet chars = DefaultIdentifierChars();
  if (dialect_ == sqlMSSQL7 || dialect_ == sqlMSSQL2K) chars.Include('@');
  if (dialect_ == sqlOracle) chars.Include('#').Include('$');
  return chars;
}

QString TCodeSQLHighlighter::SampleSource() const { return SqlSampleSource(dialect_); }

// Only a filter changed from the SQL default is stored.
bool TCodeSQLHighlighter::FilterNeedsStoring() const { return DefaultFilter() != CodeEditStrings::SqlFilter(); }

bool TCodeSQLHighlighter::IsKeywordText(const QString& word) const {
  // Only the leading run of identifier characters is looked up, and the keyword must have exactly
  // that length.
  int length = 0;
  switch (LookUpWord(word, 0, length)) {
  case stkDataType:
  case stkDefaultPackage:
  case stkException:
  case stkFunction:
  case stkKeyword:
  case stkPlSql:
    return true;
  default:
    return false;
  }
}

void TCodeSQLHighlighter::Assign(const TCodeCustomHighlighter& source) {
  // Base Assign first; the setters then rebuild keywords or notify only when the values differ.
  // qobject_cast gives null for a source of another class.
  TCodeCustomHighlighter::Assign(source);
  if (const auto* sql = qobject_cast<const TCodeSQLHighlighter*>(&source)) {
    SetSQLDialect(sql->SQLDialect());
    SetFirebirdLexis(sql->FirebirdLexis());
  }
}

void TCodeSQLHighlighter::SetFirebirdLexis(bool on) {
  if (on == firebirdLexis_) return;
  firebirdLexis_ = on;
  // Changes scanning rules only; the keyword tables stay as they are.
  NotifyHighlightChange(this);
}

void TCodeSQLHighlighter::SetSQLDialect(TSQLDialect dialect) {
  if (dialect == dialect_) return;
  dialect_ = dialect;
  // The rebuild notifies listeners itself.
  RebuildKeywords();
}

void TCodeSQLHighlighter::SetTableNames(const QStringList& names) {
  // Always rebuilds, even for an equal list.
  tableNames_ = names;
  RebuildKeywords();
}

bool TCodeSQLHighlighter::IsIdentifier(QChar c) const {
  // The dialect's "@" names stay names.
  if (firebirdLexis_) return SqlLexis::IsWordChar(c) || (atVariant_ && c == u'@');
  // Outside Firebird lexis, a non-ASCII character never belongs to an identifier.
  return c.unicode() < 128 && (atVariant_ ? Tables().identifierAt : Tables().identifier)[c.unicode()];
}

int TCodeSQLHighlighter::HashWord(QStringView text, int start, int& length) const {
  const auto& values = atVariant_ ? Tables().valueAt : Tables().value;
  int hash = 0;
  int i = start;
  for (; i < text.size() && IsIdentifier(text[i]); ++i)
    hash = (2 * hash + values[text[i].unicode()]) & 0xFFFFFF;
  length = i - start;
  return hash & 0xFF;
}

TSqlTokenKind TCodeSQLHighlighter::LookUpWord(QStringView text, int start, int& length) const {
  const int bucket = HashWord(text, start, length);
  // Chains rise by length, so the walk stops at the first longer entry.
  for (const TCodeHashEntry* entry = keywords_.Bucket(bucket); entry && entry->Length <= length;
       entry = entry->Next.get()) {
    if (entry->Length < length) continue;
    // Letters match in any case; every other character equals every other.
    bool same = true;
    for (int i = 0; i < length && same; ++i)
      same = StandardValue(text[start + i]) == StandardValue(entry->Keyword[i]);
    if (same) return entry->Kind;
  }
  return stkIdentifier;
}

void TCodeSQLHighlighter::AddKeyword(const QString& word, TSqlTokenKind kind) {
  int length = 0;
  const int bucket = HashWord(word, 0, length);
  auto entry = std::make_unique<TCodeHashEntry>();
  // The full word length is stored, while the bucket comes from its identifier run.
  entry->Length = int(word.size());
  entry->Keyword = word;
  entry->Kind = kind;
  keywords_.Add(bucket, std::move(entry));
}

void TCodeSQLHighlighter::EnumerateKeywords(TSqlTokenKind kind, const char* list, const TCodeCharSet& wordChars) {
  const QString text = QString::fromLatin1(list);
  // Every maximal run of word characters becomes a keyword; anything else separates. "ABS, ACOS"
  // yields "ABS" and "ACOS".
  for (qsizetype i = 0; i < text.size();) {
    if (!wordChars.Contains(text[i])) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && wordChars.Contains(text[end]))
      ++end;
    AddKeyword(text.mid(i, end - i), kind);
    i = end;
  }
}

void TCodeSQLHighlighter::AddTableNames() {
  for (const QString& name : tableNames_) {
    int length = 0;
    bool known = false;
    // Equal names hash to the same bucket, so one chain suffices. A name already present, as a
    // keyword or an earlier table name, is skipped; Add would otherwise throw.
    for (const TCodeHashEntry* e = keywords_.Bucket(HashWord(name, 0, length)); e && !known; e = e->Next.get())
      known = e->Keyword.toUpper() == name.toUpper();
    if (!known) AddKeyword(name, stkTableName);
  }
}

void TCodeSQLHighlighter::RebuildKeywords() {
  keywords_.Clear();
  // Must be set before any hashing, so keywords are stored with the same tables that LookUpWord
  // uses.
  atVariant_ = dialect_ == sqlMSSQL7 || dialect_ == sqlMSSQL2K;
  TCodeCharSet wordChars = IdentifierChars();
  // In the standard dialect "-" joins list words, so a hyphenated entry stays one keyword.
  if (dialect_ == sqlStandard) wordChars.Include('-');
  for (const TSqlKeywordList& list : SqlDialectKeywordLists(dialect_))
    EnumerateKeywords(list.kind, list.words, wordChars);
  AddTableNames();
  NotifyHighlightChange(this);
}

void TCodeSQLHighlighter::BuildDispatchTable() {
  // The first matching test wins: NUL, LF, CR, other blanks up to 32, letters and "_", digits,
  // then "$", "\" and 127 as unknown; the switch picks the rest, and anything unmatched is a
  // one-character symbol.
  for (int c = 0; c < 128; ++c) {
    ScanRule rule = &TCodeSQLHighlighter::SymbolRule;
    if (c == 0)
      rule = &TCodeSQLHighlighter::NullRule;
    else if (c == '\n')
      rule = &TCodeSQLHighlighter::LineFeedRule;
    else if (c == '\r')
      rule = &TCodeSQLHighlighter::CarriageReturnRule;
    else if (c <= 32)
      rule = &TCodeSQLHighlighter::SpaceRule;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
      rule = &TCodeSQLHighlighter::WordRule;
    else if (c >= '0' && c <= '9')
      rule = &TCodeSQLHighlighter::NumberRule;
    else if (c == '$' || c == '\\' || c == 127)
      rule = &TCodeSQLHighlighter::UnknownRule;
    else {
      switch (c) {
      case '\'':
        rule = &TCodeSQLHighlighter::StringRule;
        break;
      case '"':
        rule = &TCodeSQLHighlighter::DoubleQuoteRule;
        break;
      case '`':
        rule = &TCodeSQLHighlighter::BackQuoteRule;
        break;
      case '[':
        rule = &TCodeSQLHighlighter::BracketRule;
        break;
      case '.':
        rule = &TCodeSQLHighlighter::DotRule;
        break;
      case '#':
        rule = &TCodeSQLHighlighter::HashRule;
        break;
      case '-':
        rule = &TCodeSQLHighlighter::MinusRule;
        break;
      case '/':
        rule = &TCodeSQLHighlighter::SlashRule;
        break;
      case '@':
      case ':':
        rule = &TCodeSQLHighlighter::VariableRule;
        break;
      case '=':
        rule = &TCodeSQLHighlighter::EqualRule;
        break;
      case '>':
        rule = &TCodeSQLHighlighter::GreaterRule;
        break;
      case '<':
        rule = &TCodeSQLHighlighter::LessRule;
        break;
      case '&':
        rule = &TCodeSQLHighlighter::AmpersandRule;
        break;
      case '|':
        rule = &TCodeSQLHighlighter::BarRule;
        break;
      case '+':
        rule = &TCodeSQLHighlighter::PlusRule;
        break;
      case '!':
      case '%':
      case '*':
      case '^':
        rule = &TCodeSQLHighlighter::AssignmentSymbolRule;
        break;
      default:
        break;
      }
    }
    dispatch_[c] = rule;
  }
}

void TCodeSQLHighlighter::StartLine(const QString& text, int lineNumber) { StartLineAt(text, lineNumber, 0); }

void TCodeSQLHighlighter::StartLineAt(const QString& text, int, int start) {
  // The first token is scanned at once, so TokenStart and TokenText are valid on return; the line
  // number is not used.
  line_ = text;
  run_ = start;
  NextToken();
}

void TCodeSQLHighlighter::EndLine() {
  line_ = QString();
  run_ = tokenStart_ = 0;
  kind_ = stkLineEnd;
}

void TCodeSQLHighlighter::NextToken() {
  tokenStart_ = run_;
  // An open construct from the range resumes whatever the next character is; only the normal range
  // dispatches on it.
  if (range_ == srsComment || range_ == srsConditionalComment) {
    BlockCommentRule();
  } else if (range_ == srsString) {
    StringRule();
  } else if (range_ != srsNormal) {
    ContinueToken();
  } else {
    const char16_t c = At(run_).unicode();
    if (c < 128)
      (this->*dispatch_[c])();
    else
      UnknownRule();
  }
}

void TCodeSQLHighlighter::ContinueToken() {
  switch (range_) {
  case srsLineComment:
    kind_ = stkComment;
    ToLineEnd();
    break;
  case srsWord:
    kind_ = stkIdentifier;
    IdentifierRun(srsWord);
    break;
  case srsVariable:
    kind_ = stkVariable;
    IdentifierRun(srsVariable);
    break;
  case srsNumber:
    kind_ = stkNumber;
    if (firebirdLexis_)
      FirebirdNumberRun();
    else
      NumberRun();
    break;
  case srsQString:
    QStringRun();
    break;
  case srsDoubleQuoted:
    DelimitedUpTo(u'"', srsDoubleQuoted);
    break;
  case srsBackQuoted:
    DelimitedUpTo(u'`', srsBackQuoted);
    break;
  default:
    // Covers srsBracketed and any other range not listed above.
    DelimitedUpTo(u']', srsBracketed);
    break;
  }
}

bool TCodeSQLHighlighter::AtLineBreak(int index) const {
  const QChar c = At(index);
  return AtTextEnd(index) || c == u'\n' || c == u'\r';
}

void TCodeSQLHighlighter::ToLineEnd() {
  // The range returns to normal unless the piece reaches the limit, in which case the comment
  // carries on as the next piece.
  range_ = srsNormal;
  for (; !AtLineBreak(run_); ++run_) {
    if (AtTokenLimit()) {
      range_ = srsLineComment;
      return;
    }
  }
}

void TCodeSQLHighlighter::IdentifierRun(TSqlRangeState continued) {
  range_ = srsNormal;
  for (; IsIdentifier(At(run_)); ++run_) {
    if (AtTokenLimit()) {
      range_ = continued;
      return;
    }
  }
}

// A NUL is text like any other character: only the line's end ends the scan.
void TCodeSQLHighlighter::NullRule() {
  // Sets no length: run_ stays, and the token marks the end of the line.
  if (AtTextEnd(run_))
    kind_ = stkLineEnd;
  else
    UnknownRule();
}

void TCodeSQLHighlighter::LineFeedRule() {
  kind_ = stkSpace;
  ++run_;
}

void TCodeSQLHighlighter::CarriageReturnRule() {
  kind_ = stkSpace;
  // A CR followed by LF is one two-character token.
  if (At(++run_) == u'\n') ++run_;
}

void TCodeSQLHighlighter::SpaceRule() {
  // The server takes no control character but tab, CR and LF for a blank.
  const auto blank = [this](QChar c) {
    // NUL never reaches this test, because the dispatch table sends it to NullRule.
    return firebirdLexis_ ? c == u' ' || c == u'\t' : c.unicode() >= 1 && c.unicode() <= 32 && c != u'\n' && c != u'\r';
  };
  // In Firebird lexis a control character other than tab becomes an unknown token of its own.
  if (!blank(At(run_))) {
    UnknownRule();
    return;
  }
  kind_ = stkSpace;
  ++run_;
  // A long run of blanks is cut at the limit; the next piece starts again as a new space token.
  while (blank(At(run_)) && !AtTokenLimit())
    ++run_;
}

void TCodeSQLHighlighter::WordRule() {
  if (firebirdLexis_ && SqlLexis::BinaryStringEnd(line_, run_) >= 0) {
    // A binary string holds no quote: its string ends at the first.
    ++run_;
    StringRule();
    return;
  }
  if (firebirdLexis_ && SqlLexis::OpensQString(line_, run_)) {
    QStringRun();
    return;
  }
  int length = 0;
  // No keyword is as long as a token's piece: a longer word is a name.
  kind_ = LookUpWord(QStringView(line_).left(qMin<qsizetype>(line_.size(), run_ + kLongestToken)), run_, length);
  run_ += length;
  // A word that fills the piece and still goes on is treated as a name, continued through srsWord.
  if (AtTokenLimit() && IsIdentifier(At(run_))) {
    kind_ = stkIdentifier;
    range_ = srsWord;
  }
  // A comment word of the dialect (REM) comments out the rest of its line.
  if (kind_ == stkComment) ToLineEnd();
}

void TCodeSQLHighlighter::NumberRule() {
  kind_ = stkNumber;
  if (!firebirdLexis_) {
    // The first digit is taken, then digits, "-" and ".".
    ++run_;
    NumberRun();
    return;
  }
  if (const qsizetype end = SqlLexis::HexNumberEnd(line_, run_); end >= 0) {
    // A hex number is taken whole; it never continues into another piece.
    run_ = int(end);
    return;
  }
  // Seeds the state that FirebirdNumberRun restores from rangeDetail_.
  rangeDetail_ = SqlLexis::TNumberScan::Integer;
  FirebirdNumberRun();
}

void TCodeSQLHighlighter::DotRule() {
  // In Firebird lexis ".5" starts a number; otherwise a dot is a symbol.
  if (firebirdLexis_ && SqlLexis::StartsNumber(line_, run_))
    NumberRule();
  else
    SymbolRule();
}

void TCodeSQLHighlighter::NumberRun() {
  range_ = srsNormal;
  for (QChar c = At(run_); (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; c = At(run_)) {
    if (c == u'.' && At(run_ + 1) == u'.') break; // 1..10: a range, not a number
    if (AtTokenLimit()) {
      range_ = srsNumber;
      return;
    }
    ++run_;
  }
}

// Goes on with the scan the range holds: a piece ends only before a
// character the number takes, so the next piece is never empty.
void TCodeSQLHighlighter::FirebirdNumberRun() {
  // The scan state lives in rangeDetail_ between pieces and is cleared once restored.
  SqlLexis::TNumberScan scan{SqlLexis::TNumberScan::TState(rangeDetail_)};
  range_ = srsNormal;
  rangeDetail_ = 0;
  for (;; ++run_) {
    // A copy is tried first, so a rejected character leaves the scan in its last accepted state.
    SqlLexis::TNumberScan next = scan;
    if (run_ >= line_.size() || !next.Take(line_[run_])) return;
    if (AtTokenLimit()) {
      range_ = srsNumber;
      // Saves the state before the character at the limit, so that character is taken first in the
      // next piece.
      rangeDetail_ = scan.State();
      return;
    }
    scan = next;
  }
}

// q'...': from the opening q'x, or going on with the closing character the
// range holds, up to and including that character and a quote.
void TCodeSQLHighlighter::QStringRun() {
  // A q-string still open at the text's end ends the line.
  if (range_ == srsQString && AtTextEnd(run_)) {
    NullRule();
    return;
  }
  kind_ = stkString;
  // rangeDetail_ holds the closing character code; it closes only when followed by a quote.
  const auto closesAt = [this](int i) { return At(i).unicode() == rangeDetail_ && At(i + 1) == u'\''; };
  if (range_ != srsQString) {
    range_ = srsQString;
    // The closer is derived from the character after q and the quote; run_ then skips all three.
    rangeDetail_ = SqlLexis::QStringCloser(At(run_ + 2)).unicode();
    run_ += 3;
  } else if ((At(run_) == u'\n' || At(run_) == u'\r') && !closesAt(run_)) {
    ++run_; // a break inside a line, where the literal stopped, belongs to it
  }
  for (; !closesAt(run_); ++run_)
    if (AtLineBreak(run_) || AtTokenLimit()) return;
  // Consumes the closer and the quote.
  run_ += 2;
  range_ = srsNormal;
  rangeDetail_ = 0;
}

void TCodeSQLHighlighter::StringRule() {
  if (AtTextEnd(run_)) {
    NullRule();
    return;
  }
  kind_ = stkString;
  const bool escapes = dialect_ == sqlMySQL;
  // In MySQL a quote after a backslash does not close the string.
  const auto closing = [&](int i) { return At(i) == u'\'' && !(escapes && i > 0 && At(i - 1) == u'\\'); };
  if (range_ != srsString) {
    range_ = srsString;
    ++run_; // the opening quote
  } else if (At(run_) == u'\n' || At(run_) == u'\r') {
    ++run_; // a break inside a line, where the string stopped, belongs to it
  }
  // A continued string (on a new line, or the next piece of a long one)
  // closes at its first quote: a line that starts with one closes it at once.
  for (; !AtLineBreak(run_) && !closing(run_); ++run_)
    if (AtTokenLimit()) return;
  // Without a closing quote, at a line break the range stays srsString.
  if (closing(run_)) {
    ++run_;
    range_ = srsNormal;
  }
}

void TCodeSQLHighlighter::DelimitedUpTo(QChar closing, TSqlRangeState continued) {
  if (range_ == continued && AtTextEnd(run_)) {
    NullRule();
    return;
  }
  kind_ = stkDelimitedIdentifier;
  if (range_ != continued)
    ++run_; // the opening character
  else if (At(run_) == u'\n' || At(run_) == u'\r')
    ++run_; // a break inside a line, where the name stopped, belongs to it
  // Assumes the name closes on this line; only the limit or the Firebird rule below keep it open.
  range_ = srsNormal;
  for (; !AtLineBreak(run_); ++run_) {
    if (At(run_) != closing) {
      if (!AtTokenLimit()) continue;
      range_ = continued;
      return;
    }
    // A single closer ends the name. In "a""b" the doubled quote is stepped over by this line and
    // the loop together.
    if (At(run_ + 1) != closing) {
      ++run_;
      return;
    }
    ++run_; // a doubled closing character belongs to the name
  }
  // The server's quoted names go on across lines.
  if (firebirdLexis_ && closing == u'"') range_ = continued;
}

void TCodeSQLHighlighter::DoubleQuoteRule() { DelimitedUpTo(u'"', srsDoubleQuoted); }

void TCodeSQLHighlighter::BackQuoteRule() {
  // Back quotes delimit names only in MySQL.
  if (dialect_ == sqlMySQL)
    DelimitedUpTo(u'`', srsBackQuoted);
  else
    UnknownRule();
}

void TCodeSQLHighlighter::BracketRule() {
  // Brackets delimit names only in the MSSQL dialects.
  if (dialect_ == sqlMSSQL7 || dialect_ == sqlMSSQL2K)
    DelimitedUpTo(u']', srsBracketed);
  else
    SymbolRule();
}

void TCodeSQLHighlighter::HashRule() {
  // "#" starts a comment only in MySQL.
  if (dialect_ != sqlMySQL) {
    UnknownRule();
    return;
  }
  kind_ = stkComment;
  ToLineEnd();
}

void TCodeSQLHighlighter::MinusRule() {
  // Only "--" starts a comment; a single "-" is a symbol.
  if (At(run_ + 1) != u'-') {
    SymbolRule();
    return;
  }
  kind_ = stkComment;
  ToLineEnd();
}

void TCodeSQLHighlighter::SlashRule() {
  if (At(run_ + 1) != u'*') {
    // "/" alone or "/=".
    SymbolWith("=");
    return;
  }
  const bool conditional = dialect_ == sqlMySQL && At(run_ + 2) == u'!';
  range_ = conditional ? srsConditionalComment : srsComment;
  kind_ = conditional ? stkConditionalComment : stkComment;
  run_ += 2;
  // run_ has moved past tokenStart_, so BlockCommentRule skips its start-of-piece checks.
  BlockCommentRule();
}

void TCodeSQLHighlighter::BlockCommentRule() {
  // At a piece start inside a comment, the text's end and line breaks become their own tokens
  // while the range stays open.
  if (run_ == tokenStart_) {
    if (AtTextEnd(run_)) {
      NullRule();
      return;
    }
    switch (At(run_).unicode()) {
    case u'\n':
      LineFeedRule();
      return;
    case u'\r':
      CarriageReturnRule();
      return;
    default:
      // The first test is run_ equal to tokenStart_.
      kind_ = range_ == srsConditionalComment ? stkConditionalComment : stkComment;
    }
  }
  for (; !AtLineBreak(run_); ++run_) {
    if (At(run_) == u'*' && At(run_ + 1) == u'/') {
      run_ += 2;
      range_ = srsNormal;
      return;
    }
    // At the limit the range stays open and the comment continues in the next piece.
    if (AtTokenLimit()) return;
  }
}

void TCodeSQLHighlighter::VariableRule() {
  const QChar c = At(run_);
  // "@@name" goes to WordRule, where the variant tables count "@" in the hash, so such names can
  // match keywords.
  if ((dialect_ == sqlMSSQL7 || dialect_ == sqlMSSQL2K) && c == u'@' && At(run_ + 1) == u'@') {
    WordRule();
  } else if ((dialect_ == sqlMySQL || dialect_ == sqlOracle) && c == u'@') {
    SymbolRule();
  } else if (dialect_ != sqlOracle && dialect_ != sqlIngres && c == u':') {
    SymbolRule();
  } else {
    // Every remaining case is a variable: "@x" in MSSQL, ":x" in Oracle or Ingres, and so on.
    kind_ = stkVariable;
    ++run_;
    IdentifierRun(srsVariable);
  }
}

void TCodeSQLHighlighter::SymbolWith(const char* followers) {
  kind_ = stkSymbol;
  // The first character is always taken; at most one follower from the list is added, so "=>" and
  // "==" are two characters each.
  const QChar next = At(++run_);
  for (const char* f = followers; *f; ++f) {
    if (next != QLatin1Char(*f)) continue;
    ++run_;
    return;
  }
}

void TCodeSQLHighlighter::EqualRule() { SymbolWith("=>"); }
void TCodeSQLHighlighter::GreaterRule() { SymbolWith("=>"); }
void TCodeSQLHighlighter::AmpersandRule() { SymbolWith("&="); }
void TCodeSQLHighlighter::BarRule() { SymbolWith("|="); }
void TCodeSQLHighlighter::PlusRule() { SymbolWith("+="); }
void TCodeSQLHighlighter::AssignmentSymbolRule() { SymbolWith("="); }

void TCodeSQLHighlighter::LessRule() {
  kind_ = stkSymbol;
  const QChar next = At(++run_);
  if (next == u'=') {
    ++run_;
  } else if (next == u'<') {
    // "<<" is taken even without a following "=".
    if (At(++run_) == u'=') ++run_; // <<=
  }
}

void TCodeSQLHighlighter::UnknownRule() {
  kind_ = stkUnknown;
  // A surrogate pair is one token, so a character outside the BMP is never split.
  run_ += At(run_).isHighSurrogate() && At(run_ + 1).isLowSurrogate() ? 2 : 1;
}

void TCodeSQLHighlighter::SymbolRule() {
  kind_ = stkSymbol;
  ++run_;
}
