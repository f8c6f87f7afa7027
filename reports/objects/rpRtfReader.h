#pragma once
#include <QtCore/QByteArrayView>

class QTextDocument;

// Reads RTF into a document: font and colour tables, font, size, bold,
// italic, underline, strike-out, colours, paragraph alignment, indents,
// bullets, tab stops and line breaks; "\'xx" in code page 1250 read round
// trip (Cp1250::RoundTrip, as a template's texts are) and "\uN".
// A table's row becomes a paragraph of its own whose cells are parted by
// tabs, with a tab stop at the right edge of each cell but the last.
// Groups it does not know ("{\*\...}", pictures, headers, fields' codes) are
// skipped. Damaged input gives what could be read, never an error; the
// document is replaced in every case. Answers the count of bytes consumed
// (up to the end of the outermost group), 0 when the data is no RTF.
qsizetype rpReadRtf(QByteArrayView rtf, QTextDocument& document);
