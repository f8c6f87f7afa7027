#pragma once
#include <QtCore/QByteArray>

class QTextCharFormat;
class QTextDocument;

// The document as RTF (code page 1250 round trip, so "\'81" read is "\'81"
// written; characters beyond it as "\uN"), with the formats rpReadRtf reads
// back.
QByteArray rpWriteRtf(const QTextDocument& document);

// The size in points that text of the format has in the document: its own
// size, else the document's default font's, a size in pixels taken at 96
// dots per inch.
double rpPointSizeOf(const QTextCharFormat& format, const QTextDocument& document);

// Twips (1440 an inch) and pixels at 96 dots per inch.
inline double rpTwipsToPixels(double twips) { return twips / 15.0; }
inline int rpPixelsToTwips(double pixels) { return int(pixels * 15.0 + (pixels < 0 ? -0.5 : 0.5)); }
