#pragma once
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReport.h"
#include <QtCore/QStringList>

// Templates as an earlier version of the program saved them, made in code.

// `length` characters (the line breaks counted) in numbered lines of `width`.
inline QStringList NumberedLines(qint64 length, int width = 99) {
  const QString phrase = QStringLiteral("Slovenský rybársky zväz, miestna organizácia: úlovky, povolenky, brigády. ");
  QStringList lines;
  qint64 made = 0;
  for (int i = 1; made < length; ++i) {
    QString line = QStringLiteral("%1 ").arg(i, 6, 10, QLatin1Char('0'));
    while (line.size() < width)
      line += phrase;
    const qint64 room = length - made - (lines.isEmpty() ? 0 : 1);
    line.truncate(int(qMin<qint64>(room, width)));
    made += line.size() + (lines.isEmpty() ? 0 : 1);
    lines.append(line);
  }
  return lines;
}

// One page with a title band holding "Memo1", a wrapped text of `length`
// characters in lines of `width`, as the build before the table of limits
// (commit 92fda07) saved it with the clock at 46100.75: for 1,110,239
// characters in lines of 99 the bytes that build wrote, compared byte for
// byte, and it built them into a page.
inline QByteArray LongTextTemplate(qint64 length, int width = 99) {
  TrpReport report;
  report.Now = [] { return 46100.75; };
  report.Info.Created = 46000.5;
  TrpPage* page = report.Pages.GetPage(0);
  page->Name = QStringLiteral("Page1");
  auto band = std::make_unique<TrpBandView>();
  band->Name = QStringLiteral("ReportTitle1");
  band->SetBandType(0);
  band->SetBounds(0, 20, 700, 200);
  page->Add(std::move(band));
  auto memo = std::make_unique<TrpMemoView>();
  memo->Name = QStringLiteral("Memo1");
  memo->SetBounds(10, 30, 680, 180);
  memo->Flags |= mfWordWrap;
  memo->Memo = NumberedLines(length, width);
  page->Add(std::move(memo));
  return report.SaveToStream();
}
