/*
 * Checks the joiner SqlWhereOrAnd gives a further condition: " where " when the SQL holds no
 * WHERE, else " and ", matched in any case and even inside a longer name.
 */
#include "db/SqlCondition.h"
#include <gtest/gtest.h>

namespace {

TEST(SqlWhereOrAnd, JoinsWithWhereOrAnd) {
  const struct {
    const char* sql;
    const char* expected;
  } cases[] = {
      {"select * from c_clenov", " where "},
      {"select * from c_clenov where rok=:ROK", " and "},
      {"SELECT * FROM C_CLENOV WhErE ROK=:ROK", " and "},
      {"select nowhere_flag from c_clenov", " and "}, // a column name holding WHERE counts too
      {"", " where "},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SqlWhereOrAnd(QString::fromUtf8(c.sql)), QLatin1String(c.expected)) << c.sql;
  // With the words given explicitly and a fourth argument of 2, text holding one "where" still
  // gets " where ".
  EXPECT_EQ(SqlWhereOrAnd(QStringLiteral("a where b"), QStringLiteral("where"), QStringLiteral("and"), 2),
            QStringLiteral(" where "));
}

} // namespace
