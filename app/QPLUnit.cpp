/*
 * Shared helpers for the data forms: message dialogs built on MessageDlg and on a message-dialog
 * service, small string and SQL-text helpers, rounding, diacritic folding, the program's version
 * and status-bar sizing. The red and gray dialogs share one routine. It reads the last closed
 * position from the registry under a per-dialog key, shows the request and writes the new position
 * back. Several functions only forward to resource, message-text, version or number-to-words
 * routines.
 */
#include "app/QPLUnit.h"
#include "app/AppContext.h"
#include "app/NumToWords.h"
#include "controls/KitMessages.h"
#include "db/IBTransaction.h"
#include "platform/base/ProgramResources.h"
#include "platform/base/ProgramVersion.h"
#include "platform/base/Registry.h"
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStatusBar>
#include <cmath>

QString LoadRcDataText(const QString& name) { return ProgramResources::Text(name); }

// Placeholders are filled left to right, and each search resumes after the digits just inserted.
// Extra numbers are ignored and unused placeholders stay as "%d". Example: "%d z %d" with {3, 10}
// gives "3 z 10".
QString FormatIntegers(const QString& text, std::initializer_list<qint64> numbers) {
  QString result = text;
  qsizetype from = 0;
  for (const qint64 number : numbers) {
    const qsizetype at = result.indexOf(QLatin1String("%d"), from);
    if (at < 0) break;
    const QString digits = QString::number(number);
    result.replace(at, 2, digits);
    from = at + digits.size();
  }
  return result;
}

namespace {

// The standard dialog with a single OK button, which is also its default result.
int ShowStandard(const QString& text, TMsgDlgType type) { return MessageDlg(text, type, mbOK, mrOk); }

// Shows a dialog that opens where it was last closed.
int PositionedMessageDlg(const QString& registryKey, const QColor& background, const QColor& textColor,
                         const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int defaultResult) {
  TRegistry& registry = TRegistry::Root();
  TMessageRequest request;
  request.Text = text;
  request.Type = type;
  request.Buttons = buttons;
  request.DefaultResult = defaultResult;
  request.Background = background;
  request.TextColor = textColor;
  const auto left = registry.ReadValue(registryKey, QStringLiteral("Left"));
  const auto top = registry.ReadValue(registryKey, QStringLiteral("Top"));
  // A missing coordinate keeps the standard placement for that axis; the
  // dialog service places by the whole point, so both must be known.
  if (left && top && left->Type == TRegValueType::Dword && top->Type == TRegValueType::Dword)
    request.Position = QPoint(qint32(left->Dword), qint32(top->Dword));
  const TMessageReply reply = MessageDialogs().Show(request);
  // Only a reply that reports where the dialog closed updates the saved position; otherwise the
  // previous position stays.
  if (reply.ClosedAt) {
    registry.WriteValue(registryKey, QStringLiteral("Left"), TRegValue::FromDword(quint32(reply.ClosedAt->x())), true);
    registry.WriteValue(registryKey, QStringLiteral("Top"), TRegValue::FromDword(quint32(reply.ClosedAt->y())), true);
  }
  return reply.ModalResult;
}

} // namespace

QString NumberedMessageText(int number) { return KitNumberedMessageText(number); }

int ShowNumberedMessage(int number, TMsgDlgType type) { return ShowStandard(NumberedMessageText(number), type); }

// The help-context argument is accepted but not used, here or in GrayMessageDlg.
int RedMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int, int defaultResult) {
  return PositionedMessageDlg(QStringLiteral("Software\\Kalim\\TRedMessageDlg"), QColor(Qt::red), QColor(Qt::black),
                              text, type, buttons, defaultResult);
}

int GrayMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int, int defaultResult) {
  // Passes default-constructed colours where the red dialog passes red and black.
  return PositionedMessageDlg(QStringLiteral("Software\\Kalim\\TGrayMessageDlg"), QColor(), QColor(), text, type,
                              buttons, defaultResult);
}

void ShowNoDataToPrint() {
  GrayMessageDlg(QStringLiteral("Nie sú údaje pre tlač."), TMsgDlgType::Information, mbOK, 0, mrOk);
}

QString SqlWhereOrAnd(const QString& sql, const QString& keyword, const QString& alternative, int occurrence) {
  const QString needle = keyword.trimmed().toUpper();
  // Matching is case-insensitive because both sides are upper-cased. An empty or blank keyword
  // never matches, so the keyword itself comes back padded with spaces. Example: "select * from t
  // where a=1" with the defaults gives " and ".
  const bool found = !needle.isEmpty() && sql.toUpper().count(needle) >= occurrence;
  return QLatin1Char(' ') + (found ? alternative : keyword) + QLatin1Char(' ');
}

double RoundToDecimals(int decimals, double value) {
  constexpr int kMaxDecimals = 9; // 10^9 is the largest power that fits 32 bits
  // Negative decimals are treated as 0, so the power is never below 1.
  const double power = std::pow(10.0, std::max(decimals, 0));
  const double scaled = value * power;
  // 2^63: the largest magnitude a 64-bit integer holds.
  constexpr double kInt64Limit = 9223372036854775808.0;
  // The check runs before the cast to qint64, so an infinite, NaN or out-of-range scaled value is
  // reported instead of converted.
  if (decimals > kMaxDecimals || !std::isfinite(scaled) || std::fabs(scaled) >= kInt64Limit) {
    MessageDlg(QStringLiteral("Chyba pri zaokruhlení čísla ") + QLocale().toString(value, 'g', 15) +
                   QStringLiteral(" na ") + QString::number(decimals) + QStringLiteral(" miesta"),
               TMsgDlgType::Error, mbOK, mrOk);
    return 0;
  }
  // nearbyint rounds ties to even in the default rounding mode.
  return double(qint64(std::nearbyint(scaled))) / power;
}

QString CharString(QChar character, int count) {
  return count <= 0 ? QString() : QString(std::min(count, 255), character);
}

QString StripDiacriticsUpper(const QString& text) {
  // Built once on first use. Every plain target is upper-case, so folded lower-case letters come
  // out upper-case as well.
  static const QHash<QChar, QChar> folding = [] {
    const struct {
      const char* letters;
      char plain;
    } table[] = {
        {"ŠŚšś", 'S'}, {"Ťť", 'T'}, {"ŽŹžź", 'Z'}, {"ŁłĽľĹĺ", 'L'}, {"ŔŘŕř", 'R'},     {"ÁÄáä", 'A'},     {"Čč", 'C'},
        {"ÉĚéě", 'E'}, {"Íí", 'I'}, {"Ďď", 'D'},   {"Ňň", 'N'},     {"ÓÔŐÖóôőö", 'O'}, {"ŮÚŰÜůúűü", 'U'}, {"Ýý", 'Y'},
    };
    QHash<QChar, QChar> map;
    for (const auto& row : table)
      for (const QChar letter : QString::fromUtf8(row.letters))
        map.insert(letter, QLatin1Char(row.plain));
    return map;
  }();
  QString result = text;
  for (QChar& c : result) {
    c = folding.value(c, c);
    // Only ASCII a-z is upper-cased here; any other letter keeps its case unless the table folded
    // it.
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
  }
  return result;
}

TFileVersion GetFileVersion(const QString& fileName) {
  TFileVersion version;
  const QString file = QFileInfo(fileName).canonicalFilePath();
  // canonicalFilePath is empty for a file that does not exist. It also resolves links and relative
  // parts, so any spelling of the program file's path matches.
  if (file.isEmpty() || file != QFileInfo(ProgramFilePath()).canonicalFilePath()) return version;
  const TProgramVersion program = ProgramVersion();
  version.Major = program.Major;
  version.Minor = program.Minor;
  version.Release = program.Release;
  version.Build = program.Build;
  version.Text = program.Text();
  return version;
}

void FitStatusBarPanels(QStatusBar& statusBar) {
  const QFontMetrics metrics(statusBar.font());
  // Only direct QLabel children are sized; labels nested deeper keep their width.
  for (QLabel* panel : statusBar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    panel->setFixedWidth(metrics.horizontalAdvance(panel->text()) + 6);
}

QString NumberInWords(qint64 number) { return NumberToSlovakWords(number); }
