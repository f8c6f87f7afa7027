#include "db/SqlComplexity.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBError.h"
#include "db/SqlTokenizer.h"
#include "tests/support/QStringPrinter.h"
#include <gtest/gtest.h>

// The check the SQL console makes before it sends a statement: chains of
// terms and nested parentheses counted from the text, never from what lies
// inside literals, quoted names or comments.

namespace {

QString Repeated(const char* piece, int times) { return QString::fromUtf8(piece).repeated(times); }

// `term` `times` times, each after the first linked by `link`.
QString Chain(const char* first, const char* link, int times) {
  return QStringLiteral("select ") + QString::fromUtf8(first) + Repeated(link, times - 1) +
         QStringLiteral(" from rdb$database");
}

TEST(SqlTokenizerTest, EveryCharacterLiesInOneTokenAndLiteralsEndWhereTheServerEndsThem) {
  const struct {
    const char* sql;
    // The tokens that are not blanks, each as "kind:text".
    const char* tokens;
  } cases[] = {
      {"select a+b", "W:select W:a O:+ W:b"},
      {"'it''s' \"a\"\"b\"", "S:'it''s' Q:\"a\"\"b\""},
      {"q'{it's}' x", "S:q'{it's}' W:x"},
      {"Q'(a)b)' q'xAx' q'<>'", "S:Q'(a)b)' S:q'xAx' S:q'<>'"},
      {"q 'a'", "W:q S:'a'"},
      {"1e-5-2 .5 0x1F 1.e+3", "N:1e-5 O:- N:2 N:.5 N:0x1F N:1.e+3"},
      {"a<>b a!=b a^=b a<=b a>=b a||b a~>b", "W:a O:<> W:b W:a O:!= W:b W:a O:^= W:b W:a O:<= W:b W:a O:>= W:b "
                                             "W:a O:|| W:b W:a O:~> W:b"},
      {"-- (a\r\nb /* c */", "C:-- (a\r\n W:b C:/* c */"},
      {"a/*b", "W:a C:/*b"},
      {"'neukončený", "S:'neukončený"},
      {"q'{neukončený'", "S:q'{neukončený'"},
      {":MENO_1 : x ::y", "P::MENO_1 X:: W:x X:: P::y"},
      {"f(x, y);", "W:f (:( W:x X:, W:y ):) X:;"},
      {"čln$2 _x", "W:čln$2 W:_x"},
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

TEST(SqlComplexityTest, CountsNestingAndChainsOutsideLiteralsAndComments) {
  const struct {
    const char* sql;
    TSqlComplexity expected; // nesting, depth
  } cases[] = {
      {"select 1 from rdb$database", {0, 1}},
      {"select 1+2 from t", {0, 2}},
      {"select (1+2)*3 from t", {1, 4}},
      {"select ((1+1+1)) from t", {2, 5}},
      // Siblings: the more demanding one counts.
      {"select (1+1+1) + (1), (2) from t", {1, 5}},
      {"select * from t where a=1 Or b=2 aNd not c=3", {0, 8}},
      {"select orx, android, notes, elsewhere, \"OR\", union_ from t", {0, 1}},
      {"select case when a=1 then 0 when a=2 then 1 else 2 end from t", {0, 6}},
      {"select 1 from t union select 2 from t", {0, 2}},
      {"select '((( or or' || ')' from t", {0, 2}},
      {"select q'{ a or b ((( }' from t", {0, 1}},
      {"select \"a+b(\" from t", {0, 1}},
      {"select 1 -- or or (((\n + 2 /* and ( */ from t", {0, 2}},
      {"select 1e-5 from t", {0, 1}},
      {"select a<>b, a<=b, a!=b, a^=b, a||b from t", {0, 6}},
      // Unbalanced: the server refuses it; the count neither fails nor runs negative.
      {"select ((1", {2, 3}},
      {"select 1)) + 1", {0, 2}},
      {"", {0, 1}},
  };
  for (const auto& c : cases) {
    const TSqlComplexity measured = MeasureSqlComplexity(QString::fromUtf8(c.sql));
    EXPECT_EQ(measured.Nesting, c.expected.Nesting) << c.sql;
    EXPECT_EQ(measured.Depth, c.expected.Depth) << c.sql;
  }
}

// The statement that took a shared server down (90,000 terms), and the
// chains, nestings and their combinations around the limits.
TEST(SqlComplexityTest, RefusesBeforeSendingWhatGoesPastTheLimits) {
  const TSqlComplexity& limit = kSqlComplexityLimit;
  QString orChain = QStringLiteral("select count(*) from rdb$relations where rdb$relation_id = 0");
  for (int i = 1; i < 90000; ++i)
    orChain += QStringLiteral(" or rdb$relation_id = %1").arg(i);
  const struct {
    const char* name;
    QString sql;
    bool refused;
  } cases[] = {
      {"the 90,000 terms", orChain, true},
      {"plus chain at the limit", Chain("0", "+1", int(limit.Depth)), false},
      {"plus chain past the limit", Chain("0", "+1", int(limit.Depth) + 1), true},
      {"concatenation past the limit", Chain("''", "||'a'", int(limit.Depth) + 1), true},
      {"nesting at the limit",
       QStringLiteral("select ") + Repeated("(", int(limit.Nesting)) + QStringLiteral("1") +
           Repeated(")", int(limit.Nesting)) + QStringLiteral(" from rdb$database"),
       false},
      {"nesting past the limit",
       QStringLiteral("select ") + Repeated("(", int(limit.Nesting) + 1) + QStringLiteral("1") +
           Repeated(")", int(limit.Nesting) + 1) + QStringLiteral(" from rdb$database"),
       true},
      {"a chain inside nesting, together past the depth",
       QStringLiteral("select ") + Repeated("(1+", 200) + Repeated("1+", 700) + QStringLiteral("1") +
           Repeated(")", 200) + QStringLiteral(" from rdb$database"),
       true},
      {"the same chain hidden in a literal and a comment",
       QStringLiteral("select '") + Repeated("1+", 5000) + QStringLiteral("' from rdb$database /* ") +
           Repeated("((", 5000) + QStringLiteral(" */"),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.refused) {
      EXPECT_NO_THROW(RefuseTooComplexStatement(c.sql));
      continue;
    }
    try {
      RefuseTooComplexStatement(c.sql);
      ADD_FAILURE() << "not refused";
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

} // namespace
