#include "core/Exception.h"
#include "reports/objects/rpBarcode.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

struct TPatternCase {
  int type;
  const char* text;
  bool checksum;
  const char* pattern; // empty: only the stored text or the error is checked
  const char* stored;  // the text afterwards, or the error's message
  bool fails = false;
};

// The pattern, or the error's message.
std::pair<QString, QString> Build(int type, const QString& text, bool checksum,
                                  TrpCheckSumMethod method = csmModulo10) {
  TrpBarcode code;
  code.SetTyp(type);
  code.SetText(text);
  code.SetChecksum(checksum);
  code.CheckSumMethod = method;
  try {
    const QString pattern = code.BuildPattern();
    return {pattern, code.Text()};
  } catch (const Exception& error) {
    return {QString(), error.Message()};
  }
}

TEST(Barcode, PatternsTextsAndErrorsOfEverySymbology) {
  const TPatternCase cases[] = {{bcCode_2_5_interleaved, "12", false, "50506051505061605", "12"},
                                {bcCode_2_5_interleaved, "123", false, "", "0123"}, // an odd count gets a leading zero
                                {bcCode_2_5_industrial, "1", false, "6060506050505060605060", "1"},
                                {bcCode_2_5_matrix, "1", false, "70505060506070505", "1"},
                                {bcCode39, "A", false, "51506060506050515060515060605", "A"},
                                {bcCode39, "A", true, "515060605060505150606050515060515060605", "A"},
                                {bcCode39, "a", false, "", "TrpBarcode:Code39 bad Data <a>", true},
                                {bcCode39Extended, "a", false, "", "a"},
                                {bcCode39Extended, "é", false, "", "TrpBarcode:Code39 bad Data <é>", true},
                                {bcCode128A, "A", false, "", "A"},
                                {bcCode128A, "a", false, "", "TrpBarcode:Code128 bad Data <a>", true},
                                {bcCode128B, "a~", false, "", "a~"},
                                {bcCode128B, "č", false, "", "TrpBarcode:Code128 bad Data <č>", true},
                                {bcCode128C, "12345", false, "", "012345"},
                                {bcCode93, "AB-1", false, "", "AB-1"},
                                {bcCode93, "a", false, "", "TrpBarcode:Code93 bad Data <a>", true},
                                {bcCode93Extended, "ab", false, "", "ab"},
                                {bcCodeMSI, "1", false, "605151516060515151515", "1"},
                                {bcCodePostNet, "1", false, "51A1A1A151515", "1"},
                                {bcCodePostNet, "1-2", false, "", "Barcode must be numeric", true},
                                {bcCodeCodabar, "12", false, "", "12"},
                                {bcCodeCodabar, "1x", false, "", "TrpBarcode:Codabar bad Data <1x>", true},
                                {bcCodeEAN8, "1234567", true, "", "1234567"},
                                {bcCodeEAN13, "123456789012", true, "", "1234567890128"},
                                {bcCodeEAN13, "123456789012", false, "", "0123456789012"},
                                {bcCodeEAN13, " 12a", false, "", "Barcode must be numeric", true},
                                {bcCodeUPC_A, "036000291452", true, "", "036000291452"},
                                {bcCodeUPC_A, "03600029145", true, "", "036000291452"}, // eleven digits get the twelfth
                                {bcCodeUPC_E0, "425261", true, "", "4252614"},
                                {bcCodeUPC_E1, "4252611", false, "", "4252611"},
                                {bcCodeUPC_Supp2, "12", false, "5061615051516", "12"},
                                {bcCodeUPC_Supp2, "12", true, "5061615051516", "125"},
                                {bcCodeUPC_Supp5, "52495", true, "", "524951"},
                                {bcCodeEAN128A, "12", true, "", "123"},
                                {bcCodeEAN128B, "12", false, "", "12"},
                                {bcCodeEAN128C, "123", false, "", "0123"},
                                {23, "1", false, "", "TrpBarcode: wrong BarcodeType", true}};
  for (const TPatternCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.type).arg(QString::fromUtf8(c.text)).toStdString());
    const auto [pattern, text] = Build(c.type, QString::fromUtf8(c.text), c.checksum);
    EXPECT_EQ(pattern.isEmpty(), c.fails);
    if (*c.pattern) {
      EXPECT_EQ(pattern, QString::fromLatin1(c.pattern).remove(QLatin1Char(' ')));
    }
    EXPECT_EQ(text, QString::fromUtf8(c.stored));
  }
  // Without a check digit to add, EAN-8 has seven digits where eight are needed.
  EXPECT_EQ(Build(bcCodeEAN8, QStringLiteral("1234567"), true, csmNone).second,
            QStringLiteral("Invalid Text len (EAN8)"));
  EXPECT_EQ(Build(bcCodeEAN13, QStringLiteral("12"), true, csmNone).second, QStringLiteral("Invalid Text len (EAN13)"));
}

// A kind of fixed length pads a shorter value with leading zeros, which keep
// its number, and refuses, saying why, one it could encode only as another
// number: more digits than it holds, or a check digit given (the digit past
// the data, or without Checksum the value's last) that is not its own. The
// generator used to keep the first digits and replace the check digit, so
// two members' numbers became one code.
TEST(Barcode, AFixedLengthValueIsPaddedNeverCutAndItsCheckDigitMustBeItsOwn) {
  const QString tooMany = QStringLiteral("má viac číslic, než kód pojme (najviac %1)");
  const QString otherCheck = QStringLiteral("kontrolná číslica %1 nezodpovedá hodnote (má byť %2)");
  const struct {
    int type;
    const char* text;
    bool checksum;
    QString stored; // the text afterwards, or the error's message
    bool refused = false;
  } cases[] = {
      {bcCodeEAN8, "123456789", true, tooMany.arg(8), true},
      {bcCodeEAN8, "12345678", true, otherCheck.arg(8).arg(0), true},
      {bcCodeEAN8, "12345678", false, otherCheck.arg(8).arg(0), true},
      {bcCodeEAN8, "12345670", true, QStringLiteral("12345670")}, // EAN-8 keeps its text as it is
      {bcCodeEAN13, "42500001000051", true, tooMany.arg(13), true},
      {bcCodeEAN13, "42500001000051", false, tooMany.arg(13), true},
      {bcCodeEAN13, "4250000100009", true, otherCheck.arg(9).arg(2), true},
      {bcCodeEAN13, "4250000100009", false, otherCheck.arg(9).arg(2), true},
      {bcCodeEAN13, "425000010000", true, QStringLiteral("4250000100002")},
      {bcCodeEAN13, "4250000100002", true, QStringLiteral("4250000100002")},
      {bcCodeEAN13, "4250000100002", false, QStringLiteral("4250000100002")},
      {bcCodeEAN13, "4250000", true, QStringLiteral("0000042500001")},
      {bcCodeUPC_A, "1234567890123", true, tooMany.arg(12), true},
      {bcCodeUPC_A, "123456789010", true, otherCheck.arg(0).arg(2), true},
      {bcCodeUPC_A, "12345678901", true, QStringLiteral("123456789012")},
      {bcCodeUPC_A, "12345678901", false, otherCheck.arg(1).arg(5), true}, // read as "012345678901"
      {bcCodeUPC_E0, "42526145", true, tooMany.arg(7), true},
      {bcCodeUPC_E0, "4252610", true, otherCheck.arg(0).arg(4), true},
      {bcCodeUPC_E0, "4252614", false, QStringLiteral("4252614")},
      {bcCodeUPC_E1, "4252614", false, otherCheck.arg(4).arg(1), true},
      {bcCodeUPC_E1, "25261", true, QStringLiteral("0252615")},
      {bcCodeUPC_Supp5, "524951", true, QStringLiteral("524951")},
      {bcCodeUPC_Supp5, "524950", true, otherCheck.arg(0).arg(1), true},
      {bcCodeUPC_Supp5, "524951", false, tooMany.arg(5), true}, // without Checksum the text holds no check digit
      {bcCodeUPC_Supp5, "2495", false, QStringLiteral("02495")},
      {bcCodeUPC_Supp2, "125", true, QStringLiteral("125")},
      {bcCodeUPC_Supp2, "1234", true, tooMany.arg(3), true},
      {bcCodeUPC_Supp2, "123", false, tooMany.arg(2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.type).arg(QLatin1String(c.text)).arg(c.checksum).toStdString());
    TrpBarcode code;
    code.SetTyp(c.type);
    code.SetText(QString::fromLatin1(c.text));
    code.SetChecksum(c.checksum);
    try {
      code.BuildPattern();
      EXPECT_FALSE(c.refused);
      EXPECT_EQ(code.Text(), c.stored);
    } catch (const EBarcodeValueError& error) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(error.Message(), c.stored);
      EXPECT_EQ(code.Text(), QString::fromLatin1(c.text)) << "the value is told as it was given";
    }
  }
  // The bars of a value given its check digit are those of the value whose check digit is computed.
  EXPECT_EQ(Build(bcCodeEAN8, QStringLiteral("12345670"), false).first,
            Build(bcCodeEAN8, QStringLiteral("1234567"), true).first);
  EXPECT_EQ(Build(bcCodeEAN8, QStringLiteral("0001234"), true).first,
            Build(bcCodeEAN8, QStringLiteral("1234"), true).first);
}

// Every build prepares the text as it was set: the EAN-128 check digit,
// which the build appends, was appended again each time the pattern was
// built, so the bars painted after the width was taken encoded another number.
TEST(Barcode, ABuildAddsTheCheckDigitOnceHoweverOftenItRuns) {
  for (int type : {bcCodeEAN128A, bcCodeEAN128B, bcCodeEAN128C}) {
    SCOPED_TRACE(type);
    TrpBarcode code;
    code.SetTyp(type);
    code.SetChecksum(true);
    code.SetText(QStringLiteral("1234"));
    const QString first = code.BuildPattern();
    EXPECT_EQ(code.BuildPattern(), first);
    EXPECT_EQ(code.Text(), type == bcCodeEAN128C ? QStringLiteral("012348") : QStringLiteral("12348"));
  }
}

// The designer's stand-in for a value not yet known is one every kind holds,
// whether it computes its check digit or is given it.
TEST(Barcode, TheStandInIsAValueOfEveryKindWithOrWithoutChecksum) {
  for (int type = 0; type <= bcCodeEAN128C; ++type)
    for (bool checksum : {true, false}) {
      SCOPED_TRACE(QStringLiteral("%1 %2").arg(type).arg(checksum).toStdString());
      const auto [pattern, text] = Build(type, rpBarcodeStandIn(type), checksum);
      EXPECT_FALSE(pattern.isEmpty()) << text.toStdString();
    }
  EXPECT_EQ(rpBarcodeStandIn(bcCodeEAN8), QStringLiteral("12345670"));
  EXPECT_EQ(rpBarcodeStandIn(bcCodeEAN13), QStringLiteral("0000123456784"));
  EXPECT_EQ(rpBarcodeStandIn(bcCode39), QStringLiteral("12345678"));
}

TEST(Barcode, ModuleRatioAndWidthRules) {
  TrpBarcode code;
  int changes = 0;
  code.OnChange = [&](TrpBarcode*) { ++changes; };
  code.SetModul(0);
  code.SetModul(50);
  EXPECT_EQ(code.Modul(), 1);
  EXPECT_EQ(changes, 0);
  code.SetModul(1); // the same value still fires
  EXPECT_EQ(changes, 1);
  code.SetTyp(bcCode39);
  code.SetText(QStringLiteral("12345678"));
  code.SetRatio(1.5);
  changes = 0;
  code.BuildPattern();
  EXPECT_EQ(code.Ratio(), 2.0);
  EXPECT_EQ(changes, 1);
  const int width = code.Width();
  EXPECT_EQ(width, 10 * 12 + 9); // ten characters of 12 modules and the gaps between them
  code.SetWidth(width - 1);      // would need a module below 1
  EXPECT_EQ(code.Modul(), 1);
  code.SetWidth(3 * width);
  EXPECT_EQ(code.Modul(), 3);
  EXPECT_EQ(code.Width(), 3 * width);
  TrpBarcode other;
  other.SetTyp(bcCode128B);
  other.SetRatio(1.5);
  other.SetText(QStringLiteral("A"));
  other.BuildPattern();
  EXPECT_EQ(other.Ratio(), 1.5); // Code 128 keeps its ratio
}

// What the decoder a user's scanner stands for reads from a painted code.
QString Decode(const QImage& image) {
  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("kod.png"));
  image.save(file);
  QProcess reader;
  reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  if (!reader.waitForFinished(60000)) return QStringLiteral("<timeout>");
  return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

QImage Painted(int type, const QString& text, bool checksum, double angle) {
  TrpBarcode code;
  code.SetTyp(type);
  code.SetText(text);
  code.SetChecksum(checksum);
  code.SetModul(3);
  code.SetHeight(90);
  code.SetAngle(angle);
  code.SetLeft(40);
  code.SetTop(40);
  const int width = code.Width();
  const bool upright = angle == 90 || angle == 270;
  QImage image(upright ? 180 : width + 80, upright ? width + 80 : 180, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  code.PaintTo(painter);
  return image;
}

TEST(Barcode, ScannersReadWhatThePatternsEncode) {
  if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
    GTEST_SKIP() << "zbarimg is not installed (zbar-tools)";
  const struct {
    int type;
    const char* text;
    bool checksum;
    QStringList read; // what the decoder may report
  } cases[] = {{bcCodeEAN8, "1234567", true, {QStringLiteral("12345670")}},
               {bcCodeEAN13, "123456789012", true, {QStringLiteral("1234567890128")}},
               {bcCodeUPC_A, "03600029145", true, {QStringLiteral("036000291452"), QStringLiteral("0036000291452")}},
               // The decoder reports a UPC-E code as the UPC-A number it stands for.
               {bcCodeUPC_E0, "425261", true, {QStringLiteral("04252614"), QStringLiteral("0042100005264")}},
               {bcCode39, "ZO-12 $/+%", false, {QStringLiteral("ZO-12 $/+%")}},
               {bcCode39Extended, "Kapor a", false, {QStringLiteral("K+A+P+O+R +A")}},
               {bcCode93, "KAPOR-12", false, {QStringLiteral("KAPOR-12")}},
               {bcCode93Extended, "Kapor", false, {QStringLiteral("Kapor")}},
               {bcCode128A, "ZO 12/3", false, {QStringLiteral("ZO 12/3")}},
               {bcCode128B, "Clen 42a", false, {QStringLiteral("Clen 42a")}},
               {bcCode128C, "12345", false, {QStringLiteral("012345")}},
               {bcCodeEAN128B, "Clen42", false, {QStringLiteral("Clen42"), QStringLiteral("]C1Clen42")}},
               {bcCodeEAN128C, "1234", true, {QStringLiteral("012348"), QStringLiteral("]C1012348")}},
               {bcCode_2_5_interleaved, "1234567", false, {QStringLiteral("01234567")}},
               {bcCodeCodabar, "123456", false, {QStringLiteral("A123456B")}}};
  for (const auto& c : cases)
    for (double angle : {0.0, 90.0}) {
      SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.type).arg(QLatin1String(c.text)).arg(angle).toStdString());
      const QImage image = Painted(c.type, QString::fromLatin1(c.text), c.checksum, angle);
      const QString read = Decode(image);
      EXPECT_TRUE(c.read.contains(read)) << read.toStdString();
      if (!c.read.contains(read))
        image.save(TestOutputPath(QStringLiteral("barcode-%1-%2.png").arg(c.type).arg(angle)));
    }
}

} // namespace
