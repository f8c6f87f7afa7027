#pragma once
#include <QtCore/QDateTime>
#include <QtCore/QString>

// What a cell's text is worth to a spreadsheet. A number or a date written
// as the report shows it ("1 234,56", "12", "−5,00", "60,18 %", "05.03.2024",
// "5. 3. 2024 14:30") becomes that number or date with a number format that
// shows it the same way, so that the spreadsheet can add it up. Texts that
// only look numeric stay text: a leading zero ("00123"), groups that are not
// thousands (the postcode "903 01"), a slash (the birth number
// "755210/1234"), a "+" (a telephone), more than 15 digits; so do amounts
// with a currency after them.
class TrpCellValue {
public:
  enum TKind { Text, Number, Date };

  static TrpCellValue Of(const QString& text);

  TKind Kind = Text;
  // The number (a percentage as its fraction); a date as the spreadsheet's
  // day number (days since 30 December 1899, the time as the fraction).
  double Value = 0;
  QDateTime Moment; // a date, without a time zone
  // The spreadsheet's number format code: "#,##0.00", "0.00 %", "dd\.mm\.yyyy".
  QString Format;

  // The value as the spreadsheet files write it: "1234.56", "0.6018";
  // a date as "2024-03-05T14:30:00.000".
  QString ValueText() const;
  QString IsoMoment() const;

private:
  static bool ReadNumber(const QString& text, TrpCellValue& value);
  static bool ReadDate(const QString& text, TrpCellValue& value);
};
