#include "db/SqlComplexity.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBError.h"
#include "db/SqlTokenizer.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/SqlShapes.h"
#include <gtest/gtest.h>

// The check the SQL console makes before it sends a statement: chains of
// terms, nested parentheses and PSQL statements and the weight of the whole
// counted from the text as the server reads it, never from what lies inside
// literals, quoted names or comments, and the SQL given to EXECUTE STATEMENT
// as a literal measured as a statement of its own.

namespace {

TEST(SqlTokenizerTest, EveryCharacterLiesInOneTokenAndTokensEndWhereTheServerEndsThem) {
  const struct {
    const char* sql;
    // The tokens that are not blanks, each as "kind:text".
    const char* tokens;
  } cases[] = {
      {"select a+b", "W:select W:a O:+ W:b"},
      {"'it''s' \"a\"\"b\"", "S:'it''s' Q:\"a\"\"b\""},
      {"q'{it's}' x", "S:q'{it's}' W:x"},
      {"Q'(a)b)' q'xAx' q'<>' q''a''", "S:Q'(a)b)' S:q'xAx' S:q'<>' S:q''a''"},
      {"q 'a'", "W:q S:'a'"},
      // A number ends where the server's ends: a literal glued to it stands apart.
      {"first 1q'!'!' || x", "W:first N:1 S:q'!'!' O:|| W:x"},
      {"1e-5-2 .5 0x1F 1.e+3 1e5x 1a", "N:1e-5 O:- N:2 N:.5 N:0x1F N:1.e+3 N:1e5 W:x N:1 W:a"},
      // Past 16 hexadecimal digits, and with none, the number 0 and a name.
      {"0x1Fg 0x11111111111111111 0x", "N:0x1F W:g N:0 W:x11111111111111111 N:0 W:x"},
      // A number the server refuses ends where its scan stops.
      {"1.2.3 1ex 1e+", "N:1.2 N:.3 N:1e W:x N:1e+"},
      // A binary string holds an even number of hexadecimal digits; else the
      // name X and a string.
      {"x'41' X'4g' x'414' x'41''42'", "S:x'41' W:X S:'4g' W:x S:'414' S:x'41' S:'42'"},
      // A q'...' literal that never closes is the name Q and a string.
      {"q'!abc' || (1)", "W:q S:'!abc' O:|| (:( N:1 ):)"},
      {"q'{neukončený'", "W:q S:'{neukončený'"},
      {"_win1250'x' _x", "W:_win1250 S:'x' W:_x"},
      {"a<>b a!=b a^=b a<=b a>=b a||b a~>b", "W:a O:<> W:b W:a O:!= W:b W:a O:^= W:b W:a O:<= W:b W:a O:>= W:b "
                                             "W:a O:|| W:b W:a O:~> W:b"},
      // A line comment ends at a CR as at an LF.
      {"-- (a\rb /* c */ -- d\ne", "C:-- (a\r W:b C:/* c */ C:-- d\n W:e"},
      {"a/*b", "W:a C:/*b"},
      {"'neukončený", "S:'neukončený"},
      {":MENO_1 : x ::y :ČÍSLO", "P::MENO_1 X:: W:x X:: P::y P::ČÍSLO"},
      {"f(x, y);", "W:f (:( W:x X:, W:y ):) X:;"},
      // Only ASCII letters make names, and a form feed is no blank.
      {"čln$2 a\fb", "X:č W:ln$2 W:a X:\f W:b"},
  };
  for (const auto& c : cases) {
    const QString sql = QString::fromUtf8(c.sql);
    TSqlTokenizer tokenizer(sql);
    TSqlToken token;
    QString joined;
    QStringList shown;
    qsizetype expectedStart = 0;
    while (tokenizer.Next(token)) {
      ASSERT_EQ(token.Start, expectedStart) << c.sql;
      ASSERT_GT(token.Length, 0) << c.sql;
      expectedStart += token.Length;
      joined += tokenizer.Text(token);
      static const char kinds[] = "BCWNSQPO()X";
      if (token.Kind != TSqlTokenKind::Blank)
        shown << QLatin1Char(kinds[int(token.Kind)]) + QLatin1Char(':') + tokenizer.Text(token).toString();
    }
    EXPECT_EQ(joined, sql);
    EXPECT_EQ(shown.join(QLatin1Char(' ')), QString::fromUtf8(c.tokens)) << c.sql;
  }
}

TEST(SqlTokenizerTest, ALiteralStandsForItsText) {
  const std::pair<const char*, const char*> literals[] = {
      {"'it''s'", "it's"}, {"''", ""},        {"'open''", "open'"}, {"q'{a'}b}'", "a'}b"},
      {"Q'!!'", ""},       {"x'4142'", "AB"}, {"X'8a9e'", "Šž"},    {"'a''''b'", "a''b"},
  };
  for (const auto& [literal, text] : literals)
    EXPECT_EQ(TSqlTokenizer::StringValue(QString::fromUtf8(literal)), QString::fromUtf8(text)) << literal;
}

TEST(SqlComplexityTest, CountsNestingChainsAndWeightOutsideLiteralsAndComments) {
  const struct {
    const char* sql;
    TSqlComplexity expected; // nesting, depth, weight
  } cases[] = {
      {"select 1 from rdb$database", {0, 1, 0}},
      {"select 1+2 from t", {0, 2, 1}},
      {"select (1+2)*3 from t", {1, 4, 3}},
      {"select ((1+1+1)) from t", {2, 5, 4}},
      // Siblings: the more demanding one counts for the chain, all for the weight.
      {"select (1+1+1) + (1), (2) from t", {1, 5, 7}},
      {"select * from t where a=1 Or b=2 aNd not c=3", {0, 8, 7}},
      {"select orx, android, notes, elsewhere, \"OR\", union_ from t", {0, 1, 5}},
      {"select case when a=1 then 0 when a=2 then 1 else 2 end from t", {0, 6, 5}},
      {"select 1 from t union select 2 from t", {0, 2, 1}},
      {"select '((( or or' || ')' from t", {0, 2, 1}},
      {"select q'{ a or b ((( }' from t", {0, 1, 0}},
      {"select \"a+b(\" from t", {0, 1, 0}},
      {"select 1 -- or or (((\n + 2 /* and ( */ from t", {0, 2, 1}},
      {"select 1 -- or or (((\r + 2 from t", {0, 2, 1}},
      {"select 1e-5 from t", {0, 1, 0}},
      // The items of a list are chains of their own.
      {"select a<>b, a<=b, a!=b, a^=b, a||b from t", {0, 2, 9}},
      {"select f(1+1, 2+2+2), -1 from t where a in (-1, -2)", {1, 4, 11}},
      // PSQL statements nest: a block, and the statement after DO, THEN and
      // ELSE, each a level; each statement of a block a chain of its own.
      {"execute block as declare i int = 0; begin while (i < 0) do while (i < 0) do i = i + 1; end", {3, 6, 12}},
      {"execute block as declare i int = 0; begin if (i = 0) then i = 1; else if (i = 1) then i = 2; else i = 3; "
       "end",
       {3, 5, 15}},
      {"execute block as declare i int = 0; begin if (i = 0) then begin i = 1; end else i = case when i = 1 then 2 "
       "else 3 end; i = 1 + 1 + 1; end",
       {3, 7, 18}},
      {"execute block as begin begin end end", {2, 3, 2}},
      // Unbalanced: the server refuses it; the count neither fails nor runs negative.
      {"select ((1", {2, 3, 2}},
      {"select 1)) + 1", {0, 2, 1}},
      {"end else end; ) do", {1, 2, 2}},
      {"", {0, 1, 0}},
  };
  for (const auto& c : cases) {
    const TSqlComplexity measured = MeasureSqlComplexity(QString::fromUtf8(c.sql));
    EXPECT_EQ(measured.Nesting, c.expected.Nesting) << c.sql;
    EXPECT_EQ(measured.Depth, c.expected.Depth) << c.sql;
    EXPECT_EQ(measured.Weight, c.expected.Weight) << c.sql;
    EXPECT_FALSE(measured.BuiltWhileRunning) << c.sql;
  }
}

// The statement that took a shared server down (90,000 terms), the shapes
// that killed it past the check before (a chain hidden behind a literal
// glued to a number, PSQL loops nested without parentheses, a chain given to
// EXECUTE STATEMENT) or kept it compiling for minutes (a heavy statement
// within the other limits), the limits themselves, and ordinary statements
// that pass.
TEST(SqlComplexityTest, RefusesBeforeSendingWhatGoesPastTheLimits) {
  const TSqlComplexity& limit = kSqlComplexityLimit;
  const struct {
    const char* name;
    QString sql;
    bool refused;
  } cases[] = {
      {"the 90,000 terms", SqlShapes::ConditionsThatKilledTheServer(), true},
      {"a chain behind a literal glued to a number", SqlShapes::ChainBehindALiteralGluedToANumber(10000), true},
      {"15,000 nested WHILE", SqlShapes::NestedWhile(15000), true},
      {"20,000 nested WHILE", SqlShapes::NestedWhile(20000), true},
      {"nested IF", SqlShapes::NestedIf(int(limit.Nesting) + 1), true},
      {"ELSE IF", SqlShapes::ElseIfChain(int(limit.Nesting) + 1), true},
      {"a chain in an EXECUTE STATEMENT literal", SqlShapes::ChainInExecuteStatement("'", 10000), true},
      {"the chain in a q'...' literal", SqlShapes::ChainInExecuteStatement("q'{", 10000), true},
      {"the chain in parentheses, after a character set", SqlShapes::ChainInExecuteStatement("(_win1250'", 10000),
       true},
      {"the chain of strings in doubled quotes", SqlShapes::StringChainInExecuteStatement(7000), true},
      {"the chain in a binary string", SqlShapes::ChainInExecuteStatement("x'", 2000), true},
      {"the chain two literals deep", SqlShapes::ChainTwoLiteralsDeep(2000), true},
      {"300 parenthesised sums of 990", SqlShapes::ParenthesisedSums(300, 990), true},
      {"plus chain at the limit", SqlShapes::Chain("0", "+1", int(limit.Depth)), false},
      {"plus chain past the limit", SqlShapes::Chain("0", "+1", int(limit.Depth) + 1), true},
      {"concatenation past the limit", SqlShapes::Chain("''", "||'a'", int(limit.Depth) + 1), true},
      {"nesting at the limit", SqlShapes::NestedParentheses(int(limit.Nesting)), false},
      {"nesting past the limit", SqlShapes::NestedParentheses(int(limit.Nesting) + 1), true},
      {"WHILE nested to the limit", SqlShapes::NestedWhile(int(limit.Nesting) - 1), false},
      {"a chain inside nesting, together past the depth",
       QStringLiteral("select ") + QStringLiteral("(1+").repeated(200) + QStringLiteral("1+").repeated(700) +
           QStringLiteral("1") + QStringLiteral(")").repeated(200) + QStringLiteral(" from rdb$database"),
       true},
      // A column of 100 ones weighs 100, and 1 more with its comma.
      {"sums at the weight", SqlShapes::ParenthesisedSums(int(limit.Weight + 1) / 101, 100), false},
      {"sums past the weight", SqlShapes::ParenthesisedSums(int(limit.Weight + 1) / 101 + 1, 100), true},
      {"a list past the weight", SqlShapes::Chain("1", ", 1", int(limit.Weight) + 2), true},
      {"the same chain hidden in a literal and a comment",
       QStringLiteral("select '") + QStringLiteral("1+").repeated(5000) + QStringLiteral("' from rdb$database /* ") +
           QStringLiteral("((").repeated(5000) + QStringLiteral(" */"),
       false},
      {"q'...' literals", QStringLiteral("select q'{a || (b}' || q'!x'!' || Q'<)>' || q''a'' from rdb$database"),
       false},
      {"an execute block with variables",
       QStringLiteral("execute block returns (r int) as declare i int = 5; begin r = :i + 1; suspend; end"), false},
      {"200 conditions", SqlShapes::Conditions(200), false},
      {"a PSQL procedure", SqlShapes::OrdinaryProcedure(), false},
      {"a short statement given to EXECUTE STATEMENT",
       QStringLiteral("execute block returns (r int) as begin execute statement 'select 1 + 1 from rdb$database' "
                      "into :r; suspend; end"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TSqlComplexity measured = MeasureSqlComplexity(c.sql);
    EXPECT_EQ(WithinSqlComplexityLimit(measured), !c.refused)
        << measured.Nesting << " " << measured.Depth << " " << measured.Weight;
    if (!c.refused) {
      EXPECT_FALSE(measured.BuiltWhileRunning);
      continue;
    }
    try {
      RefuseTooComplexStatement(measured);
    } catch (const EIBStatementTooComplex& error) {
      // In the words the engine's own refusal of such a statement has.
      const TDatabaseErrorMessage message = DatabaseErrorMessage(error);
      EXPECT_EQ(message.Kind, TDatabaseErrorKind::StatementTooComplex);
      ASSERT_EQ(message.Notices.size(), 1);
      EXPECT_TRUE(message.Notices[0].Text.startsWith(StatementTooComplexText()))
          << message.Notices[0].Text.toStdString();
      EXPECT_TRUE(message.Notices[0].Text.contains(QStringLiteral("neposlal")))
          << message.Notices[0].Text.toStdString();
      EXPECT_NE(message.Reported, 0);
    }
  }
}

// A chain is the links of one expression: the items of a select's list, of
// an IN list or of a function's arguments are chains of their own and count
// toward the weight only (before, the check added their links into one chain
// and refused lists the server answers at once).
TEST(SqlComplexityTest, ListItemsAreChainsOfTheirOwn) {
  QStringList negatives;
  for (int i = 1; i <= 1200; ++i)
    negatives << QString::number(-i);
  const struct {
    const char* name;
    QString sql;
    bool refused;
  } cases[] = {
      {"2,499 columns of 1+1", SqlShapes::Chain("1+1", ", 1+1", 2499), false},
      {"an IN list of 1,200 negative numbers",
       QStringLiteral("select 1 from rdb$database where 1 in (") + negatives.join(QStringLiteral(", ")) +
           QStringLiteral(")"),
       false},
      {"a 1,001-link chain inside one item",
       QStringLiteral("select 1, 0") + QStringLiteral("+1").repeated(1001) + QStringLiteral(", 2 from rdb$database"),
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TSqlComplexity measured = MeasureSqlComplexity(c.sql);
    EXPECT_EQ(WithinSqlComplexityLimit(measured), !c.refused)
        << measured.Nesting << " " << measured.Depth << " " << measured.Weight;
  }
}

// EXECUTE STATEMENT on a variable or an expression runs SQL made while the
// statement runs, which no check can measure beforehand; a literal is
// measured, and SQL in an ordinary string runs nowhere.
TEST(SqlComplexityTest, TellsSqlMadeWhileRunning) {
  const struct {
    const char* sql;
    bool builtWhileRunning;
  } cases[] = {
      {"execute block as declare s varchar(99) = 'select 1 from rdb$database'; begin execute statement :s; end", true},
      {"execute block as declare s varchar(99) = 'x'; begin execute statement s; end", true},
      {"execute block as begin execute statement 'select 0' || '||1 from rdb$database'; end", true},
      {"execute block as begin execute statement ('select 1 from rdb$database') || ''; end", true},
      {"execute block returns (r int) as declare s varchar(99) = 'x'; begin for execute statement (s) into :r do "
       "suspend; end",
       true},
      {"execute block as begin execute statement (select first 1 'x' from rdb$database); end", true},
      // Inside a literal given to EXECUTE STATEMENT.
      {"execute block as begin execute statement 'execute block as declare s varchar(9) = ''x''; begin execute "
       "statement :s; end'; end",
       true},
      {"execute block as begin execute statement 'select 1 from rdb$database'; end", false},
      {"execute block returns (r int) as begin for execute statement ('select :a from rdb$database') (a := 1) into "
       ":r do suspend; end",
       false},
      {"select 'execute statement :s' from rdb$database", false},
      {"execute block as begin /* execute statement :s */ end", false},
      {"execute procedure p", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MeasureSqlComplexity(QString::fromUtf8(c.sql)).BuiltWhileRunning, c.builtWhileRunning) << c.sql;
  // Literals in literals are measured 16 deep; SQL deeper counts as unmeasured.
  QString nested = QStringLiteral("select 1 from rdb$database");
  const QString delimiters = QStringLiteral("!@#%^&*~-=+|?/.<[");
  for (qsizetype level = 0; level < delimiters.size(); ++level) {
    EXPECT_FALSE(MeasureSqlComplexity(nested).BuiltWhileRunning) << level;
    const QChar open = delimiters[level];
    const QChar close = open == u'<' ? u'>' : open == u'[' ? u']' : open;
    nested = QStringLiteral("execute block as begin execute statement q'") + open + nested + close +
             QStringLiteral("'; end");
  }
  EXPECT_TRUE(MeasureSqlComplexity(nested).BuiltWhileRunning);
}

} // namespace
