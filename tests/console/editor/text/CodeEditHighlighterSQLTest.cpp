/*
 * Checks the SQL highlighter by scanning lines and comparing each line's tokens, written as
 * kind[text], with expected strings for each dialect. Scan carries the range from line to line as
 * an editor does, and it checks that the tokens cover each line without gaps. Other tests cover
 * NUL characters, Firebird lexis, keyword list sizes, table names, switching dialects and the
 * attribute list. A parameterised test splits long tokens into pieces of bounded length and checks
 * that a scan resumed at any piece gives the same tokens as the full scan.
 */
#include "console/editor/text/CodeEditHighlighterSQL.h"
#include "console/editor/text/CodeEditSqlKeywords.h"
#include "tests/support/Utf8Text.h"
#include <gtest/gtest.h>

namespace {

// The token kind is used directly as an index, so the names must follow the numbering of the
// kinds.
QString KindName(int kind) {
  static const char* const names[] = {"com", "dt",   "pkg", "exc", "fn",  "id",  "kw",  "end",  "num", "sp",
                                      "pl",  "plus", "str", "sym", "tbl", "unk", "var", "ccom", "did"};
  return QLatin1String(names[kind]);
}

// The tokens of the lines, one text per line ("kw[select] sp[ ] id[a]"), the
// range carried from line to line as an editor does.
QStringList Scan(TCodeSQLHighlighter& hl, const QStringList& lines) {
  QStringList result;
  // The range is cleared once, before the first line, and never between lines. A string or comment
  // left open at the end of one line therefore carries into the next, and nothing from an earlier
  // Scan leaks in.
  hl.ClearRange();
  for (int n = 0; n < lines.size(); ++n) {
    hl.StartLine(lines[n], n);
    QStringList tokens;
    int expectedStart = 0;
    for (; !hl.AtLineEnd(); hl.NextToken()) {
      // Each token must start where the last one ended. After kw[select], for example, the next
      // token must start at 6.
      EXPECT_EQ(hl.TokenStart(), expectedStart) << "tokens leave a gap";
      expectedStart += int(hl.TokenText().size());
      tokens << KindName(hl.TokenKind()) + u'[' + hl.TokenText() + u']';
      // A line of n characters can hold at most n non-empty tokens. Going past that means the scan
      // is stuck on a zero-length token, so the loop stops here instead of running forever.
      if (tokens.size() > lines[n].size()) {
        ADD_FAILURE() << "the scan does not move on";
        break;
      }
    }
    // The tokens together must cover the whole line, down to its last character.
    EXPECT_EQ(expectedStart, lines[n].size());
    result << tokens.join(u' ');
  }
  return result;
}

struct TokenCase {
  TSQLDialect dialect;
  QStringList lines;
  QStringList tokens;
};

TEST(CodeEditHighlighterSQLTest, TokensOfEveryDialect) {
  const TokenCase cases[] = {
      {sqlSybase, L({"SELECT select Select"}), L({"kw[SELECT] sp[ ] kw[select] sp[ ] kw[Select]"})},
      {sqlSybase, L({"@Integer @@version"}), L({"var[@Integer] sp[ ] var[@] var[@version]"})},
      {sqlSybase, L({"12.5 1-2 1..10"}), L({"num[12.5] sp[ ] num[1-2] sp[ ] num[1] sym[.] sym[.] num[10]"})},
      {sqlSybase, L({"a<>b<=c<<=d<<e"}), L({"id[a] sym[<] sym[>] id[b] sym[<=] id[c] sym[<<=] id[d] sym[<<] id[e]"})},
      {sqlSybase, L({"x=>y||z+=1!=2&&"}),
       L({"id[x] sym[=>] id[y] sym[||] id[z] sym[+=] num[1] sym[!=] num[2] sym[&&]"})},
      {sqlSybase, L({"a-b -- the rest 'x'"}), L({"id[a] sym[-] id[b] sp[ ] com[-- the rest 'x']"})},
      {sqlSybase, L({"x /* one", "two */ y", "/*/ z */"}),
       L({"id[x] sp[ ] com[/* one]", "com[two */] sp[ ] id[y]", "com[/*/ z */]"})},
      {sqlSybase, L({"'open", "still' y", "'", "'x"}),
       L({"str['open]", "str[still'] sp[ ] id[y]", "str[']", "str['] id[x]"})},
      // A break inside a line stops a string; the string goes on after it.
      {sqlSybase, L({"x 'a\rb' y"}), L({"id[x] sp[ ] str['a] str[\rb'] sp[ ] id[y]"})},
      {sqlSybase, L({"'it''s' \"My \"\"T\"\"\" [n]"}),
       L({"str['it'] str['s'] sp[ ] did[\"My \"\"T\"\"\"] sp[ ] sym[[] id[n] sym[]]"})},
      {sqlSybase, L({":a #b $c `d` \\ ačb 😀;"}),
       L({"sym[:] id[a] sp[ ] unk[#] id[b] sp[ ] unk[$] id[c] sp[ ] unk[`] id[d] unk[`] sp[ ] unk[\\] sp[ ] id[a] "
          "unk[č] id[b] sp[ ] unk[😀] sym[;]"})},
      {sqlSybase, L({"\t \"open"}), L({"sp[\t ] did[\"open]"})},
      {sqlMSSQL7, L({"[My Table] @@ERROR @Count :x int GETDATE"}),
       L({"did[[My Table]] sp[ ] fn[@@ERROR] sp[ ] var[@Count] sp[ ] sym[:] id[x] sp[ ] dt[int] sp[ ] fn[GETDATE]"})},
      {sqlMSSQL2K, L({"[a]]b] @@ERROR bigint TOP"}),
       L({"did[[a]]b]] sp[ ] fn[@@ERROR] sp[ ] dt[bigint] sp[ ] kw[TOP]"})},
      {sqlMySQL, L({"# note", "`t n` @x 'it\\'s' y", "/*! cond", "x */ z TINYINT ABS"}),
       L({"com[# note]", "did[`t n`] sp[ ] sym[@] id[x] sp[ ] str['it\\'s'] sp[ ] id[y]", "ccom[/*! cond]",
          "ccom[x */] sp[ ] id[z] sp[ ] dt[TINYINT] sp[ ] fn[ABS]"})},
      {sqlOracle, L({"rema x := y", "DBMS_OUTPUT NO_DATA_FOUND NVL NUMBER PRAGMA PROMPT LCR$_ROW_LIST :b @c"}),
       L({"com[rema x := y]",
          "pkg[DBMS_OUTPUT] sp[ ] exc[NO_DATA_FOUND] sp[ ] fn[NVL] sp[ ] dt[NUMBER] sp[ ] "
          "pl[PRAGMA] sp[ ] plus[PROMPT] sp[ ] pl[LCR$_ROW_LIST] sp[ ] var[:b] sp[ ] sym[@] id[c]"})},
      {sqlIngres, L({":v @w int3 INTEGER1 select"}),
       L({"var[:v] sp[ ] var[@w] sp[ ] fn[int3] sp[ ] dt[INTEGER1] sp[ ] kw[select]"})},
      {sqlInterbase6, L({"GEN_ID(BLOB, :x)"}), L({"fn[GEN_ID] sym[(] dt[BLOB] sym[,] sp[ ] sym[:] id[x] sym[)]"})},
      {sqlStandard, L({"end-exec end"}), L({"kw[end] sym[-] id[exec] sp[ ] kw[end]"})},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.lines.join(u'|').toStdString());
    // Each case gets a fresh highlighter, so no dialect's word lists or range carry over from the
    // case before.
    TCodeSQLHighlighter hl;
    hl.SetSQLDialect(c.dialect);
    EXPECT_EQ(Scan(hl, c.lines), c.tokens);
  }
}

// A NUL is text: a string, comment or quoted name holds it and goes on after
// it, elsewhere it is a token of its own; the line and the range at its end
// are what they would be without it (before, the scan ended at a NUL, and a
// string open there coloured the lines after it).
TEST(CodeEditHighlighterSQLTest, ANulIsText) {
  // "¤" stands for the NUL, which a C string cannot hold.
  const auto nul = [](std::initializer_list<const char*> items) {
    QStringList lines = L(items);
    for (QString& line : lines)
      line.replace(u'¤', QChar(0));
    return lines;
  };
  TCodeSQLHighlighter hl;
  hl.SetSQLDialect(sqlSybase);
  // The expected texts go through the same substitution, so both sides hold real NUL characters.
  EXPECT_EQ(
      Scan(hl, nul({"select 'a¤b' x", "y /* c¤d */ z", "¤\"n¤\" ¤ 1", "'open¤", "¤x' select 2"})),
      nul({"kw[select] sp[ ] str['a¤b'] sp[ ] id[x]", "id[y] sp[ ] com[/* c¤d */] sp[ ] id[z]",
           "unk[¤] did[\"n¤\"] sp[ ] unk[¤] sp[ ] num[1]", "str['open¤]", "str[¤x'] sp[ ] kw[select] sp[ ] num[2]"}));
}

// With Firebird's lexis the tokens end where the server's lexer ends them:
// a literal glued to a number, numbers with exponents and in hexadecimal,
// binary strings, names of ASCII letters; q'...' literals and quoted names go
// on across lines, the range keeping the literal's closing character.
TEST(CodeEditHighlighterSQLTest, FirebirdLexisEndsTokensWhereTheServerDoes) {
  const struct {
    QStringList lines;
    QStringList tokens;
    // The range after the last line. An open q'...' literal stores its closing character shifted
    // left by 8 bits on top of srsQString. For example, q'<a leaves srsQString | '>' << 8, because
    // '<' is closed by '>'.
    int endRange;
  } cases[] = {
      {L({"first 1q'!'!' || (0"}), L({"kw[first] sp[ ] num[1] str[q'!'!'] sp[ ] sym[||] sp[ ] sym[(] num[0]"}),
       srsNormal},
      {L({"1-2 1e-5x 1.e+3 .5 1..2 1ex"}),
       L({"num[1] sym[-] num[2] sp[ ] num[1e-5] id[x] sp[ ] num[1.e+3] sp[ ] num[.5] sp[ ] num[1.] num[.2] sp[ ] "
          "num[1e] id[x]"}),
       srsNormal},
      {L({"0x1Fg 0x11111111111111111 0x"}),
       L({"num[0x1F] id[g] sp[ ] num[0] id[x11111111111111111] sp[ ] num[0] id[x]"}), srsNormal},
      {L({"x'41' X'4g' x'414'"}), L({"str[x'41'] sp[ ] id[X] str['4g'] sp[ ] id[x] str['414']"}), srsNormal},
      {L({"a#b $c čd\fe"}), L({"id[a] unk[#] id[b] sp[ ] unk[$] id[c] sp[ ] unk[č] id[d] unk[\f] id[e]"}), srsNormal},
      {L({"q'{a", "b}c", "}' x"}), L({"str[q'{a]", "str[b}c]", "str[}'] sp[ ] id[x]"}), srsNormal},
      {L({"q'!a\r!'b"}), L({"str[q'!a] str[\r!'] id[b]"}), srsNormal},
      {L({"\"a", "b\"\"\" c"}), L({"did[\"a]", "did[b\"\"\"] sp[ ] id[c]"}), srsNormal},
      {L({"x q'<a"}), L({"id[x] sp[ ] str[q'<a]"}), srsQString | u'>' << 8},
      {L({"x \"a"}), L({"id[x] sp[ ] did[\"a]"}), srsDoubleQuoted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.join(u'|').toStdString());
    TCodeSQLHighlighter hl;
    hl.SetSQLDialect(sqlSybase);
    // Firebird lexis is switched on over a dialect, not chosen as a dialect itself.
    hl.SetFirebirdLexis(true);
    EXPECT_EQ(Scan(hl, c.lines), c.tokens);
    EXPECT_EQ(hl.CurrentRange(), c.endRange);
  }
  // The dialect keeps its words, also those of "@".
  TCodeSQLHighlighter hl;
  // MSSQL2K words such as @@ERROR stay functions with Firebird lexis on, while numbers follow the
  // Firebird rules, as 1e2 shows.
  hl.SetSQLDialect(sqlMSSQL2K);
  hl.SetFirebirdLexis(true);
  EXPECT_EQ(Scan(hl, L({"@@ERROR 1e2"})), L({"fn[@@ERROR] sp[ ] num[1e2]"}));
  // Without it, the dialect's own rules.
  hl.SetSQLDialect(sqlSybase);
  hl.SetFirebirdLexis(false);
  // With Firebird lexis off, q is a plain identifier and each quote opens or closes a Sybase
  // string. The last quote opens a string that runs to the end of the line.
  EXPECT_EQ(Scan(hl, L({"1q'!'!' x"})), L({"num[1] id[q] str['!'] sym[!] str[' x]"}));
}

TEST(CodeEditHighlighterSQLTest, EveryDialectLoadsItsListsWithoutDuplicates) {
  // These numbers pin how many words each dialect loads, so any word added to or lost from a list
  // changes a count.
  const std::pair<TSQLDialect, int> counts[] = {{sqlStandard, 306}, {sqlInterbase6, 272}, {sqlMSSQL7, 360},
                                                {sqlMySQL, 359},    {sqlOracle, 1586},    {sqlSybase, 373},
                                                {sqlIngres, 440},   {sqlMSSQL2K, 369}};
  TCodeSQLHighlighter hl;
  for (auto [dialect, words] : counts) {
    SCOPED_TRACE(int(dialect));
    EXPECT_NO_THROW(hl.SetSQLDialect(dialect));
    EXPECT_EQ(hl.KeywordCount(), words);
    // Each dialect's sample must split on CRLF into more than two lines.
    EXPECT_TRUE(hl.SampleSource().split(QStringLiteral("\r\n")).size() > 2);
  }
  EXPECT_TRUE(SqlSampleSource(sqlSybase).startsWith(QStringLiteral("/* SyBase example source */\r\n")));
}

TEST(CodeEditHighlighterSQLTest, TableNamesBecomeTheirOwnKindUnlessKeywords) {
  TCodeSQLHighlighter hl;
  hl.SetSQLDialect(sqlSybase);
  // Sybase loads 373 words, and these names add 2, giving 375. "select" is already a keyword and
  // is not added again, and C_CLENOV and c_clenov count once, so the match ignores case.
  hl.SetTableNames(L({"C_CLENOV", "select", "c_clenov", "E_POVOLENKY"}));
  EXPECT_EQ(hl.KeywordCount(), 375);
  EXPECT_EQ(Scan(hl, L({"select c_clenov, E_POVOLENKY"})),
            L({"kw[select] sp[ ] tbl[c_clenov] sym[,] sp[ ] tbl[E_POVOLENKY]"}));
  EXPECT_EQ(hl.TableNameAttri->Name(), QStringLiteral("Table Name"));
  // A table name is not a keyword, even though it now adds to the word count.
  EXPECT_FALSE(hl.IsKeywordText(QStringLiteral("C_CLENOV")));
  EXPECT_TRUE(hl.IsKeywordText(QStringLiteral("SELECT * from")));
  // Only text that starts with a keyword counts. A comment that holds one does not.
  EXPECT_FALSE(hl.IsKeywordText(QStringLiteral("-- select")));
}

TEST(CodeEditHighlighterSQLTest, DialectSwitchChangesTheBracketAndVariableRules) {
  TCodeSQLHighlighter hl;
  hl.SetSQLDialect(sqlSybase);
  const QStringList line = L({"[a b] @@ERROR"});
  const QStringList sybase = L({"sym[[] id[a] sp[ ] id[b] sym[]] sp[ ] var[@] var[@ERROR]"});
  EXPECT_EQ(Scan(hl, line), sybase);
  hl.SetSQLDialect(sqlMSSQL7);
  EXPECT_EQ(Scan(hl, line), L({"did[[a b]] sp[ ] fn[@@ERROR]"}));
  // The MSSQL dialect makes @ an identifier character. Switching back to Sybase removes it again,
  // so a switch replaces the rules rather than adding to them.
  EXPECT_TRUE(hl.IdentifierChars().Contains(u'@'));
  hl.SetSQLDialect(sqlSybase);
  EXPECT_EQ(Scan(hl, line), sybase);
  EXPECT_FALSE(hl.IdentifierChars().Contains(u'@'));
  EXPECT_TRUE(hl.IdentifierChars().Contains(u'ž'));
}

TEST(CodeEditHighlighterSQLTest, AttributesComeInNameOrderWithTheirStyles) {
  TCodeSQLHighlighter hl;
  // Both out-of-range indexes, below 0 and past the last, return null rather than an attribute.
  ASSERT_EQ(hl.AttributeCount(), 17);
  EXPECT_EQ(hl.AttributeAt(-1), nullptr);
  EXPECT_EQ(hl.AttributeAt(17), nullptr);
  EXPECT_EQ(hl.AttributeAt(0)->Name(), QStringLiteral("Comment"));
  EXPECT_EQ(hl.AttributeAt(16)->Name(), QStringLiteral("Variable"));
  EXPECT_EQ(hl.KeyAttri->Style(), fsBold);
  EXPECT_EQ(hl.CommentAttri->Style(), fsItalic);
  EXPECT_EQ(hl.StringAttri->Style(), 0);
  EXPECT_EQ(hl.KeyAttri->Foreground(), clNone);
  EXPECT_EQ(hl.DefaultAttribute(TCodeCustomHighlighter::drWhitespace), hl.SpaceAttri);
  EXPECT_EQ(hl.DefaultAttribute(6), nullptr);
  EXPECT_EQ(hl.LanguageName(), QStringLiteral("SQL"));
  // Storing is needed only once the default filter has been changed from its initial value.
  EXPECT_FALSE(hl.FilterNeedsStoring());
  hl.SetDefaultFilter(QStringLiteral("Skripty (*.sql)|*.sql"));
  EXPECT_TRUE(hl.FilterNeedsStoring());
  EXPECT_TRUE(HighlighterClasses().contains(&TCodeSQLHighlighter::staticMetaObject));
}

} // namespace

namespace {

// One token as a scan from the line's start gives it, with the range the
// scan had before it (where a scan starting at it must begin).
struct ScannedToken {
  // rangeBefore is the range a scan must start in to produce this token. The resume test feeds it
  // back through RestoreRange.
  int start = 0, length = 0, kind = 0, rangeBefore = 0;
  bool operator==(const ScannedToken&) const = default;
};

std::vector<ScannedToken> ScanFrom(TCodeSQLHighlighter& hl, const QString& line, int start, int range, int& endRange) {
  std::vector<ScannedToken> tokens;
  hl.RestoreRange(range);
  hl.StartLineAt(line, 0, start);
  // The for loop reads the range before calling NextToken. So "before" is the range at the end of
  // the current token, which is the range the next token starts in.
  for (int before = range; !hl.AtLineEnd(); before = hl.CurrentRange(), hl.NextToken())
    tokens.push_back({hl.TokenStart(), hl.TokenLength(), hl.TokenKind(), before});
  endRange = hl.CurrentRange();
  // The end range is read before EndLine, so whatever EndLine does cannot change it.
  hl.EndLine();
  return tokens;
}

struct LongTokenCase {
  const char* name;
  TSQLDialect dialect;
  // The test line is before, then repeated many times, then after. The long token is the repeated
  // stretch.
  QString before, repeated, after;
  int kind;      // the long token's kind
  int lineRange; // the range the line ends in
  bool firebirdLexis = false;
};

// Makes gtest print the case's name in failure messages instead of the struct's bytes.
void PrintTo(const LongTokenCase& c, std::ostream* os) { *os << c.name; }

class LongTokenTest : public testing::TestWithParam<LongTokenCase> {};

// A long token comes in pieces of at most kLongestToken characters that
// together cover it with its kind, and a scan started at any token, from the
// range before it, gives the same tokens and line end as the whole scan.
TEST_P(LongTokenTest, ComesInPiecesThatAScanCanStartAt) {
  const LongTokenCase& c = GetParam();
  TCodeSQLHighlighter hl;
  hl.SetSQLDialect(c.dialect);
  hl.SetFirebirdLexis(c.firebirdLexis);
  // More than three times the limit, plus 17, so the long token has to be split at least three
  // times and does not fill whole pieces evenly.
  const int length = 3 * TCodeSQLHighlighter::kLongestToken + 17;
  // A pattern of several characters is repeated length / size times, so the stretch can be
  // slightly shorter than length.
  const QString line = c.before + c.repeated.repeated(length / c.repeated.size()) + c.after;
  int endRange = 0;
  const std::vector<ScannedToken> tokens = ScanFrom(hl, line, 0, srsNormal, endRange);
  EXPECT_EQ(endRange, c.lineRange);
  int covered = 0;
  for (const ScannedToken& t : tokens) {
    ASSERT_EQ(t.start, covered);
    EXPECT_LE(t.length, TCodeSQLHighlighter::kLongestToken);
    EXPECT_GT(t.length, 0);
    covered += t.length;
    const bool inLongToken = t.start >= c.before.size() && t.start < line.size() - c.after.size();
    // The kind is checked only for one-character patterns. A pattern like the orChain one holds
    // tokens of several kinds, so for it only coverage and resuming are checked.
    if (inLongToken && c.repeated.size() == 1) {
      EXPECT_EQ(t.kind, c.kind) << "at " << t.start;
    }
  }
  EXPECT_EQ(covered, line.size());
  for (size_t i = 0; i < tokens.size(); ++i) {
    int resumedEnd = -1;
    // The scan is resumed at every token, each time from that token's own start and range. The
    // resumed scan must give exactly the remaining tokens and the same end range.
    const std::vector<ScannedToken> resumed = ScanFrom(hl, line, tokens[i].start, tokens[i].rangeBefore, resumedEnd);
    ASSERT_EQ(resumed, std::vector<ScannedToken>(tokens.begin() + qsizetype(i), tokens.end()))
        << "from token " << i << " at " << tokens[i].start;
    EXPECT_EQ(resumedEnd, endRange);
  }
}

// Each case names its long token, the kind expected inside it, and the range the line ends in. The
// "open" cases leave the line inside a string, comment or quoted name, so they end in srsString,
// srsComment, srsDoubleQuoted or a packed srsQString. The three firebird number cases place the
// long stretch in the integer part, the fraction and the exponent in turn.
INSTANTIATE_TEST_SUITE_P(
    CodeEditHighlighterSQLTest, LongTokenTest,
    testing::Values(LongTokenCase{"string", sqlSybase, QStringLiteral("select '"), QStringLiteral("a"),
                                  QStringLiteral("' x"), stkString, srsNormal},
                    LongTokenCase{"openString", sqlSybase, QStringLiteral("select 'x"), QStringLiteral("*"), QString(),
                                  stkString, srsString},
                    LongTokenCase{"blockComment", sqlSybase, QStringLiteral("a /*"), QStringLiteral("*"),
                                  QStringLiteral("/ b"), stkComment, srsNormal},
                    LongTokenCase{"openComment", sqlSybase, QStringLiteral("a /*"), QStringLiteral("'"), QString(),
                                  stkComment, srsComment},
                    LongTokenCase{"lineComment", sqlSybase, QStringLiteral("a --"), QStringLiteral("x"), QString(),
                                  stkComment, srsNormal},
                    LongTokenCase{"word", sqlSybase, QStringLiteral("select "), QStringLiteral("w"),
                                  QStringLiteral(" from"), stkIdentifier, srsNormal},
                    LongTokenCase{"number", sqlSybase, QStringLiteral("select 1"), QStringLiteral("2"),
                                  QStringLiteral("..3"), stkNumber, srsNormal},
                    LongTokenCase{"variable", sqlOracle, QStringLiteral("x :"), QStringLiteral("v"),
                                  QStringLiteral(" y"), stkVariable, srsNormal},
                    LongTokenCase{"quotedName", sqlSybase, QStringLiteral("select \""), QStringLiteral("n"),
                                  QStringLiteral("\"\"\" x"), stkDelimitedIdentifier, srsNormal},
                    LongTokenCase{"backQuotedName", sqlMySQL, QStringLiteral("select `"), QStringLiteral("n"),
                                  QStringLiteral("` x"), stkDelimitedIdentifier, srsNormal},
                    LongTokenCase{"bracketedName", sqlMSSQL2K, QStringLiteral("select ["), QStringLiteral("n"),
                                  QStringLiteral("] x"), stkDelimitedIdentifier, srsNormal},
                    LongTokenCase{"blanks", sqlSybase, QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b"),
                                  stkSpace, srsNormal},
                    LongTokenCase{"orChain", sqlSybase, QStringLiteral("select 1 from x where a = 0"),
                                  QStringLiteral(" or a = 1 /* c */ or b <= 'x'"), QStringLiteral(";"), stkSpace,
                                  srsNormal},
                    // The scan of a number goes on in each part of it.
                    LongTokenCase{"firebirdInteger", sqlSybase, QStringLiteral("select "), QStringLiteral("1"),
                                  QStringLiteral(".5e+3 x"), stkNumber, srsNormal, true},
                    LongTokenCase{"firebirdFraction", sqlSybase, QStringLiteral("select 1."), QStringLiteral("2"),
                                  QStringLiteral("e-3.4"), stkNumber, srsNormal, true},
                    LongTokenCase{"firebirdExponent", sqlSybase, QStringLiteral("select 1e"), QStringLiteral("5"),
                                  QStringLiteral("x"), stkNumber, srsNormal, true},
                    LongTokenCase{"qString", sqlSybase, QStringLiteral("select q'{"), QStringLiteral("'"),
                                  QStringLiteral("}' x"), stkString, srsNormal, true},
                    LongTokenCase{"openQString", sqlSybase, QStringLiteral("select Q'!"), QStringLiteral("'"),
                                  QString(), stkString, srsQString | u'!' << 8, true},
                    LongTokenCase{"binaryString", sqlSybase, QStringLiteral("select x'4"), QStringLiteral("4"),
                                  QStringLiteral("' x"), stkString, srsNormal, true},
                    LongTokenCase{"openQuotedName", sqlSybase, QStringLiteral("select \""), QStringLiteral("n"),
                                  QString(), stkDelimitedIdentifier, srsDoubleQuoted, true}),
    [](const testing::TestParamInfo<LongTokenCase>& info) { return std::string(info.param.name); });

} // namespace
