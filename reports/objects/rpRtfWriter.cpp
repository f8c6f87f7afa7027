/*
 * Turns a text document into RTF in one pass over its blocks, collecting the fonts and colours
 * that fragments use into tables as it goes. The body is built first and the header last, because
 * the font and colour tables are complete only after every fragment has been seen. Font 0 is
 * always the document's default family, matching "\deff0". Colour 0 is the empty "auto" entry, so
 * colours used by text number from 1.
 */
#include "reports/objects/rpRtfWriter.h"
#include "core/CodePage1250.h"
#include <QtCore/QStringList>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextList>

namespace {

// The first family the format names, or the document default font's family when it names none.
QString FamilyOf(const QTextCharFormat& format, const QTextDocument& document) {
  const QStringList families = format.fontFamilies().toStringList();
  return families.isEmpty() ? document.defaultFont().family() : families.first();
}

// Text in RTF: ASCII as it is, code page 1250 as "\'xx", the rest as "\uN?".
QByteArray Escaped(const QString& text) {
  QByteArray out;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += '\\';
      out += char(u);
    } else if (u == '\t') {
      out += "\\tab ";
    } else if (u == QChar::LineSeparator || u == '\n') {
      // QChar::LineSeparator is how a line break sits inside a block's text; "\n" is treated the
      // same way.
      out += "\\line ";
    } else if (u == 0xA0) {
      out += "\\~";
    } else if (u >= 0x20 && u < 0x80) {
      out += char(u);
    } else if (u < 0x20) {
      continue; // control characters have no place in the text
    } else if (const int byte = Cp1250::RoundTrip().FromUnicode(u); byte >= 0) {
      // Two lowercase hex digits, e.g. byte 0xE1 gives "\'e1".
      out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
    } else {
      out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
  }
  return out;
}

} // namespace

// A pixel size counts at 96 dots per inch, e.g. 16 px gives 12 pt. The default font's pixel size
// is used only when its point size is not positive.
double rpPointSizeOf(const QTextCharFormat& format, const QTextDocument& document) {
  if (format.hasProperty(QTextFormat::FontPointSize)) return format.fontPointSize();
  if (format.hasProperty(QTextFormat::FontPixelSize)) return format.intProperty(QTextFormat::FontPixelSize) * 72.0 / 96;
  const QFont font = document.defaultFont();
  return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96;
}

QByteArray rpWriteRtf(const QTextDocument& document) {
  QStringList fonts;
  QList<QColor> colors;
  // A family's index is its position in the table; it is appended on first use, so an index once
  // given never changes.
  const auto fontIndex = [&](const QString& family) {
    qsizetype i = fonts.indexOf(family);
    if (i < 0) {
      fonts.append(family);
      i = fonts.size() - 1;
    }
    return int(i);
  };
  const auto colorIndex = [&](const QTextCharFormat& format) {
    if (!format.hasProperty(QTextFormat::ForegroundBrush)) return 0;
    const QColor color = format.foreground().color();
    qsizetype i = colors.indexOf(color);
    if (i < 0) {
      colors.append(color);
      i = colors.size() - 1;
    }
    return int(i) + 1;
  };
  // Registered before any fragment so that it takes index 0, the font "\deff0" names.
  fontIndex(document.defaultFont().family());

  QByteArray body;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QTextBlockFormat format = block.blockFormat();
    // "\pard" resets paragraph properties, so nothing carries over from the block before. Left
    // alignment writes nothing because it is RTF's default.
    body += "\\pard";
    switch (format.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
      body += "\\qr";
      break;
    case Qt::AlignHCenter:
      body += "\\qc";
      break;
    case Qt::AlignJustify:
      body += "\\qj";
      break;
    default:
      break;
    }
    const auto indent = [&](const char* word, double pixels) {
      // Zero values are left out; pixels become twips at 15 each, e.g. 20 px gives "\li300".
      if (pixels != 0) body += QByteArray(word) + QByteArray::number(rpPixelsToTwips(pixels));
    };
    indent("\\fi", format.textIndent());
    indent("\\li", format.leftMargin());
    indent("\\ri", format.rightMargin());
    for (const QTextOption::Tab& tab : format.tabPositions())
      body += "\\tx" + QByteArray::number(rpPixelsToTwips(tab.position));
    // Every list block gets the same bullet numbering group and bullet text, whatever the list's
    // own style.
    if (block.textList()) body += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}{\\pntext\\'b7\\tab}";
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat cf = fragment.charFormat();
      // "\plain" resets character formatting, so each fragment states its full set. "\fs" counts
      // half points, e.g. 10.5 pt gives "\fs21".
      body += "\\plain\\f" + QByteArray::number(fontIndex(FamilyOf(cf, document)));
      body += "\\fs" + QByteArray::number(qRound(rpPointSizeOf(cf, document) * 2));
      if (cf.fontWeight() >= QFont::DemiBold) body += "\\b";
      if (cf.fontItalic()) body += "\\i";
      if (cf.fontUnderline()) body += "\\ul";
      if (cf.fontStrikeOut()) body += "\\strike";
      if (const int color = colorIndex(cf)) body += "\\cf" + QByteArray::number(color);
      // The space ends the last control word so the text cannot run into it.
      body += ' ' + Escaped(fragment.text());
    }
    // Every paragraph ends with its mark, the last one too: a reader drops
    // the empty paragraph after the last mark, so an empty last one stays.
    body += "\\par\r\n";
  }

  // "\ansicpg1250" is the code page that Escaped's "\'xx" bytes are written in.
  QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1250\\deff0\\deflang1051{\\fonttbl";
  for (qsizetype i = 0; i < fonts.size(); ++i)
    rtf += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset238 " + Escaped(fonts.at(i)) + ";}";
  rtf += "}\r\n";
  // With no coloured text, the colour table is left out and no "\cf" appears in the body.
  if (!colors.isEmpty()) {
    rtf += "{\\colortbl ;";
    for (const QColor& c : colors)
      rtf += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
             QByteArray::number(c.blue()) + ';';
    rtf += "}\r\n";
  }
  rtf += "\\viewkind4\\uc1" + body + "\r\n}\r\n";
  return rtf;
}
