#include "console/editor/CodeTextDrawer.h"
#include "EditorTestSupport.h"
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <gtest/gtest.h>

namespace {

TEST(CodeTextDrawerTest, FontsAreSharedPerNormalisedFont) {
  TheFontsInfoManager& manager = TheFontsInfoManager::Instance();
  const int before = manager.Count();
  QFont font = EditorTestFont(11);
  QFont italic = font;
  italic.setItalic(true);
  italic.setUnderline(true);
  {
    TheTextDrawer first(fsBold, font);
    TheTextDrawer second(0, italic);
    EXPECT_EQ(manager.Count(), before + 1);
    TheFontStock stock(font);
    EXPECT_EQ(stock.FontInfo()->RefCount, 3);
    stock.SetBaseFont(font);
    EXPECT_EQ(stock.FontInfo()->RefCount, 3);
    QFont bold = font;
    bold.setBold(true);
    TheFontStock boldStock(bold); // the weight stays in the key
    EXPECT_EQ(manager.Count(), before + 2);
    EXPECT_NE(boldStock.FontInfo(), stock.FontInfo());
    // Style variants are made on first use.
    EXPECT_FALSE(stock.StyleData(fsStrikeOut).Font.has_value());
    stock.SetStyle(fsStrikeOut);
    EXPECT_TRUE(stock.StyleData(fsStrikeOut).Font->strikeOut());
    EXPECT_TRUE(first.CurrentFont().family() == font.family());
  }
  EXPECT_EQ(manager.Count(), before);
}

TEST(CodeTextDrawerTest, TheCellComesFromTheMeasuringStyle) {
  const QFont font = EditorTestFont(10);
  QFont bold = font;
  bold.setBold(true);
  TheTextDrawer drawer(fsBold, font);
  EXPECT_EQ(drawer.CharWidth(), QFontMetrics(bold).horizontalAdvance(u'M'));
  EXPECT_EQ(drawer.CharHeight(), QFontMetrics(bold).height());
  drawer.SetCharExtra(2);
  EXPECT_EQ(drawer.CharWidth(), QFontMetrics(bold).horizontalAdvance(u'M') + 2);
  drawer.SetCharExtra(0);
  drawer.SetBaseStyle(0);
  EXPECT_EQ(drawer.CharWidth(), QFontMetrics(font).horizontalAdvance(u'M'));
  EXPECT_EQ(drawer.Overhang(u'x'), 0);
  drawer.SetStyle(fsItalic);
  EXPECT_TRUE(drawer.CurrentFont().italic());
}

// The text as the drawer writes it from x 0 onto a white picture.
QImage Written(TheTextDrawer& drawer, QStringView text, int x = 0) {
  QImage image(400, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawer.SetForeColor(clBlack);
  drawer.BeginDrawing(&painter);
  drawer.SpacedTextOut(x, 5, false, image.rect(), text);
  drawer.EndDrawing();
  return image;
}

// How far the run's picture is from its characters written alone, each at
// its cell: the largest difference of one pixel's grey.
int DistanceFromCells(TheTextDrawer& drawer, const QString& text) {
  const QImage run = Written(drawer, text);
  QImage cells(run.size(), QImage::Format_RGB32);
  cells.fill(Qt::white);
  for (int i = 0; i < text.size(); ++i) {
    const QImage alone = Written(drawer, QStringView(text).mid(i, 1), i * drawer.CharWidth());
    for (int y = 0; y < cells.height(); ++y)
      for (int x = 0; x < cells.width(); ++x)
        if (qGray(alone.pixel(x, y)) < qGray(cells.pixel(x, y))) cells.setPixel(x, y, alone.pixel(x, y));
  }
  int distance = 0;
  for (int y = 0; y < run.height(); ++y)
    for (int x = 0; x < run.width(); ++x)
      distance = qMax(distance, qAbs(qGray(run.pixel(x, y)) - qGray(cells.pixel(x, y))));
  return distance;
}

TEST(CodeTextDrawerTest, RunsAreWrittenOneCharacterPerCell) {
  // A proportional font still falls on the grid: one cell per character.
  QFont sans(QStringLiteral("Liberation Sans"), 10);
  TheTextDrawer drawer(0, EditorTestFont(10));
  drawer.SetBaseFont(sans);
  const int cell = drawer.CharWidth();
  TRecordingPaintDevice device(QSize(300, 50));
  QPainter painter(&device);
  drawer.SetBackColor(clYellow);
  drawer.SetForeColor(clNavy);
  drawer.BeginDrawing(&painter);
  drawer.BeginDrawing(&painter);
  EXPECT_EQ(drawer.DrawingDepth(), 2);
  drawer.SpacedTextOut(10, 5, true, QRect(10, 5, 3 * cell, 20), u"iMi");
  EXPECT_FALSE(painter.hasClipping()); // the clip was the run's only
  drawer.EndDrawing();
  EXPECT_EQ(drawer.DrawingDepth(), 1);
  drawer.EndDrawing();
  painter.end();
  const auto fills = device.OpsOf(TPaintOp::Fill);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect, QRect(10, 5, 3 * cell, 20));
  EXPECT_EQ(fills[0].color, QColor(Qt::yellow));
  const auto texts = device.OpsOf(TPaintOp::Text);
  ASSERT_FALSE(texts.empty());
  for (const TPaintOp& text : texts) {
    EXPECT_EQ(text.color, QColor(0, 0, 128));
    EXPECT_EQ(text.rect, QRect(10, 5, 3 * cell, 20));
  }
  // Written at its letters' own advances, the second "i" would stand 2 px
  // left of its cell.
  EXPECT_LE(DistanceFromCells(drawer, QStringLiteral("iMi")), 8);

  // A fixed-pitch font whose letters advance by exactly the cell: the run
  // goes in one piece. At 13 px its letters advance by 7.8 px: written in one
  // piece, the run's 40th letter would stand a cell left of the 40th cell.
  for (const int pixels : {15, 13}) {
    SCOPED_TRACE(pixels);
    QFont font = EditorTestFont();
    font.setPixelSize(pixels);
    TheTextDrawer mono(0, font);
    const QString text = QStringLiteral("select 1234567890 ľúbi Šťastný ôsmy 1234567890 a číta");
    EXPECT_LE(DistanceFromCells(mono, text), 8);
    if (pixels != 15) continue;
    TRecordingPaintDevice recorded(QSize(300, 50));
    QPainter recordedPainter(&recorded);
    mono.BeginDrawing(&recordedPainter);
    mono.SpacedTextOut(0, 0, false, QRect(0, 0, 300, 20), u"select 1");
    mono.EndDrawing();
    recordedPainter.end();
    EXPECT_EQ(recorded.Texts(), QStringList{QStringLiteral("select 1")});
    EXPECT_TRUE(recorded.OpsOf(TPaintOp::Fill).empty());
  }
}

} // namespace
