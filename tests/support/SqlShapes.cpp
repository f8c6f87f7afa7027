/*
 * Builds Firebird SQL texts of chosen shapes and sizes: long operator chains, many OR terms, many
 * joins, and deep WHILE, IF, ELSE IF and parenthesis nesting. It also builds chains inside EXECUTE
 * STATEMENT literals and one ordinary procedure. Each function only assembles a string from
 * repeated pieces, and the counts set its size and depth.
 */
#include "tests/support/SqlShapes.h"
#include "core/CodePage1250.h"
#include <QtCore/QStringList>

namespace SqlShapes {

namespace {

QString Repeated(const char* piece, int times) { return QString::fromUtf8(piece).repeated(times); }

QString InExecuteBlock(const QString& body) {
  return QStringLiteral("execute block as declare i int = 0; begin ") + body + QStringLiteral(" end");
}

QString NumberChain(int links) {
  // links 3 gives "select 0||1||1||1 from rdb$database", one term more than links.
  return QStringLiteral("select 0") + Repeated("||1", links) + QStringLiteral(" from rdb$database");
}

} // namespace

// first counts as one term: with first "1", link "+1" and terms 3, this gives "select 1+1+1 from
// rdb$database". QString::repeated gives nothing for counts below 1, so terms 1 or less leaves
// first alone.
QString Chain(const char* first, const char* link, int terms) {
  return QStringLiteral("select ") + QString::fromUtf8(first) + Repeated(link, terms - 1) +
         QStringLiteral(" from rdb$database");
}

// terms 3 tests ids 0, 1 and 2 joined by or; terms 1 or less keeps only the first condition.
QString Conditions(int terms) {
  QString sql = QStringLiteral("select count(*) from rdb$relations where rdb$relation_id = 0");
  for (int i = 1; i < terms; ++i)
    sql += QStringLiteral(" or rdb$relation_id = %1").arg(i);
  return sql;
}

QString ConditionsThatKilledTheServer() { return Conditions(90000); }

// Each alias aN joins the one before it on rdb$relation_id; tables 3 gives a0, a1 and a2 with two
// joins.
QString JoinOfTables(int tables) {
  QString sql = QStringLiteral("select count(*) from rdb$relations a0");
  for (int i = 1; i < tables; ++i)
    sql += QStringLiteral(" join rdb$relations a%1 on a%1.rdb$relation_id = a%2.rdb$relation_id").arg(i).arg(i - 1);
  return sql;
}

QString ChainBehindALiteralGluedToANumber(int links) {
  // The q-literal, whose content is a single quote, follows "first 1" with no space between, and
  // the chain follows in parentheses.
  return QStringLiteral("select first 1q'!'!' || (0") + Repeated("||1", links) + QStringLiteral(") from rdb$database");
}

QString NestedWhile(int levels) {
  // levels 2 gives "while (i < 0) do while (i < 0) do i = i + 1;". Since i starts at 0, no body
  // ever runs.
  return InExecuteBlock(Repeated("while (i < 0) do ", levels) + QStringLiteral("i = i + 1;"));
}

QString NestedIf(int levels) {
  return InExecuteBlock(Repeated("if (i < 0) then ", levels) + QStringLiteral("i = i + 1;"));
}

QString ElseIfChain(int levels) {
  // Each level is an if whose else holds the next level; the innermost else is i = 2;.
  return InExecuteBlock(Repeated("if (i = 0) then i = 1; else ", levels) + QStringLiteral("i = 2;"));
}

QString NestedParentheses(int levels) {
  return QStringLiteral("select ") + Repeated("(", levels) + QStringLiteral("1") + Repeated(")", levels) +
         QStringLiteral(" from rdb$database");
}

// The literal's form follows `opening`. "x'" takes the hex of the bytes Cp1250::Encode gives for
// the chain. "q'{" closes with "}'", an opening starting with "(" closes with "')", and any other
// opening closes with one quote.
QString ChainInExecuteStatement(const char* opening, int links) {
  const QString inner = NumberChain(links);
  const QString open = QString::fromUtf8(opening);
  QString literal;
  if (open == u"x'")
    literal = open + QString::fromLatin1(Cp1250::Encode(inner).toHex()) + QLatin1Char('\'');
  else if (open == u"q'{")
    literal = open + inner + QStringLiteral("}'");
  else if (open.startsWith(u'('))
    literal = open + inner + QStringLiteral("')");
  else
    literal = open + inner + QLatin1Char('\'');
  return QStringLiteral("execute block returns (r varchar(32000)) as begin execute statement ") + literal +
         QStringLiteral(" into :r; suspend; end");
}

QString StringChainInExecuteStatement(int links) {
  return QStringLiteral("execute block returns (r varchar(32000)) as begin execute statement 'select ''''") +
         Repeated("||''a''", links) + QStringLiteral(" from rdb$database' into :r; suspend; end");
}

QString ChainTwoLiteralsDeep(int links) {
  QString inner = QStringLiteral("execute block as declare r varchar(32000); begin execute statement '") +
                  NumberChain(links) + QStringLiteral("' into :r; end");
  // Doubling every quote lets the inner block sit inside the outer literal, so the chain lies two
  // literals deep.
  inner.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QStringLiteral("execute block as begin execute statement '") + inner + QStringLiteral("'; end");
}

// columns 2 and terms 3 give "select (1+1+1), (1+1+1) from rdb$database".
QString ParenthesisedSums(int columns, int terms) {
  QStringList sums;
  for (int i = 0; i < columns; ++i)
    sums << QLatin1Char('(') + QStringLiteral("1") + Repeated("+1", terms - 1) + QLatin1Char(')');
  return QStringLiteral("select ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" from rdb$database");
}

// A procedure of ordinary shape: a FOR SELECT loop, an ELSE IF ladder, a WHILE with a subquery, a
// CASE, a line comment with non-ASCII text, and a WHEN ANY handler.
QString OrdinaryProcedure() {
  return QStringLiteral(R"(create or alter procedure SP_CLENSKE_PRISPEVKY (ROK integer, DRUH varchar(10))
returns (C_CLENOV integer, MENO varchar(60), SUMA numeric(15,2), ZLAVA numeric(15,2), STAV varchar(20),
         POZNAMKA varchar(200))
as
declare variable VEK integer;
declare variable MESIAC integer;
declare variable POCET integer = 0;
declare variable NARODENY date;
begin
  for select c.jedin, trim(c.meno) || ' ' || trim(c.priezvisko), c.datum_narodenia
      from c_clenov c
      where (c.druh = :DRUH or :DRUH is null) and c.vystupil is null and c.rok_vstupu <= :ROK
      order by c.priezvisko, c.meno
      into :C_CLENOV, :MENO, :NARODENY do
  begin
    SUMA = 0;
    POZNAMKA = '';
    VEK = :ROK - extract(year from :NARODENY);
    -- Zľavy podľa veku a druhu členstva
    if (VEK < 6) then ZLAVA = 100;
    else if (VEK < 10) then ZLAVA = 80;
    else if (VEK < 15) then ZLAVA = 60;
    else if (VEK < 18) then ZLAVA = 50;
    else if (VEK < 26 and DRUH = 'STUDENT') then ZLAVA = 30;
    else if (VEK >= 62 and VEK < 70) then ZLAVA = 20;
    else if (VEK >= 70) then ZLAVA = 40;
    else ZLAVA = 0;
    MESIAC = 1;
    while (MESIAC <= 12) do
    begin
      SUMA = SUMA + coalesce((select sum(p.suma) from e_pokladna p
                              where p.c_clenov = :C_CLENOV and extract(month from p.datum) = :MESIAC
                                and extract(year from p.datum) = :ROK and p.storno = 0), 0);
      MESIAC = MESIAC + 1;
    end
    if (exists(select 1 from e_povolenky e where e.c_clenov = :C_CLENOV and e.rok = :ROK)) then
    begin
      POZNAMKA = 'Povolenka vydaná';
      if (ZLAVA > 0) then
        POZNAMKA = POZNAMKA || ', zľava ' || ZLAVA || ' %';
    end
    STAV = case
             when SUMA = 0 and ZLAVA < 100 then 'nezaplatené'
             when SUMA * 100 / (100 - ZLAVA + 1) < 20 then 'čiastočne'
             else 'zaplatené'
           end;
    POCET = POCET + 1;
    suspend;
    when any do
    begin
      STAV = 'chyba';
      POZNAMKA = 'Riadok ' || POCET || ' sa nepodarilo spočítať.';
      suspend;
    end
  end
end)");
}

} // namespace SqlShapes
