// Every property a user sets in the designer, followed from the route that
// sets it (a tool bar, the inspector, the object's own editor, a dialog of
// the designer) through Save into the file, and from the file, opened again
// and built, into what the prepared page, its drawing or its print shows;
// then Ctrl+Z gives back the file as it was before the step, byte for byte,
// and Ctrl+Y the file after it. The effect is looked for in the template
// before the step too, where it must not show yet. A property a print does
// not show is checked by what it changes instead.
#include "PropertyRoutes.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpAttrEditorForm.h"
#include "reports/designer/rpBandEditorForm.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpDictForm.h"
#include "reports/designer/rpDocOptForm.h"
#include "reports/designer/rpEditorForm.h"
#include "reports/designer/rpFieldsForm.h"
#include "reports/designer/rpGEditorForm.h"
#include "reports/designer/rpGroupEditorForm.h"
#include "reports/designer/rpHilightForm.h"
#include "reports/designer/rpInsertDefaults.h"
#include "reports/designer/rpLinesEditorForm.h"
#include "reports/designer/rpPgoptForm.h"
#include "reports/designer/rpRestrictionsForm.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/designer/rpVBandEditorForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/engine/ui/rpDialogPageForm.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpFmtForm.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "reports/objects/RegisterReportObjects.h"
#include "reports/objects/rpBarCodeForm.h"
#include "reports/objects/rpBarCodeView.h"
#include "reports/objects/rpChart.h"
#include "reports/objects/rpChartForm.h"
#include "reports/objects/rpChartView.h"
#include "reports/objects/rpCrossForm.h"
#include "reports/objects/rpDictionaryForm.h"
#include "reports/objects/rpRichForm.h"
#include "reports/objects/rpRichText.h"
#include "reports/objects/rpRichView.h"
#include "reports/objects/rpRoundRectForm.h"
#include "reports/objects/rpRoundRectView.h"
#include "tests/support/PinnedFont.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

namespace {

// QStringLiteral builds each string at compile time; the macro is undefined at the end of the
// file, so it stays local to this file.
#define R(text) QStringLiteral(text)

// Whether the step is one of undo: most are; what the designer keeps out of
// undo (page, report and dictionary options, the cross-tab) Ctrl+Z leaves as it is.
enum class TUndo { Step, NoStep };

using TSet = std::function<void(TRoute&)>;
using TSeen = std::function<QString(TBuiltRoute&)>;
using TSeenInDialog = std::function<QString(TrpDialogPageForm&)>;
using TArrange = std::function<void(TrpReport&)>;

// One row: the object (empty: the page), what the user does, what the
// built report shows afterwards and what it must show.
struct TPropertyRow {
  // Also the test's parameter name, through PrintTo and RowName, so every row needs its own, made
  // of letters, digits and underscores only.
  const char* Name; // object kind and property: "Text_Bold"
  // The name of the object on the row's template that a click selects before the step; "" leaves
  // the page itself selected. It is read with *row.Object, so it must never be null.
  const char* Object;
  // Runs after the selection and the first save and before the second, so the two saved files
  // differ only by what it does in the designer.
  TSet Set;
  // Applied to both builds, of the file before the step and of the file after it. Dialog rows
  // leave it empty and use SeenInDialog instead.
  TSeen Seen;
  // What Seen must give for the file after the step. The test also requires the file before the
  // step to give something else, so the effect must be absent from the starting template.
  QString Expected;
  // Applied in OpenSheet before the template is saved and opened. Whatever it adds is therefore in
  // both compared files and in every undo state.
  TArrange Arrange = {};           // what the row's template holds beyond the sheet's
  // When set, the row counts as a dialog row: OpenSheet uses the dialog sheet, and SeenIn returns
  // this function's answer rather than Seen's.
  TSeenInDialog SeenInDialog = {}; // a row of the dialog sheet: what the dialog page's window shows
  // NoStep rows expect the undo count to stay as it was and Ctrl+Z to leave the file as saved
  // after the step.
  TUndo Undo = TUndo::Step;
  // Runs before the object is looked up and before the first save. When Object is "" and it leaves
  // one object selected, that object becomes the row's object.
  TSet Lead = {}; // done in the designer before the step (a new object inserted)
};

// Google Test prints a parameter through this overload in its messages. Only the name is printed,
// since the std::function members cannot be shown.
void PrintTo(const TPropertyRow& row, std::ostream* out) { *out << row.Name; }

// --- answering the designer's windows

// The OK button of a designer dialog ("OK" of its button row), clicked.
void PressOk(QWidget* dialog) {
  // Only a visible push button whose caption equals the engine's string 55000 is taken. The first
  // one found is clicked and the search ends there.
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == rpLoadStr(55000) && button->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  // With no such button the dialog stays open and blocks the step; TModalWatch then closes it and
  // the test fails twice over.
  ADD_FAILURE() << dialog->metaObject()->className() << " has no OK button";
}

// The colour dialog a button opens, answered with the colour.
void PickColour(QWidget* button, const QColor& colour) {
  // The answer is registered before the click, because the click opens the dialog modally and does
  // not return until the dialog is closed.
  WhenModal<QColorDialog>([colour](QColorDialog* dialog) {
    dialog->setCurrentColor(colour);
    dialog->accept();
  });
  // Clicked at the centre of the button's own rectangle, where a press lands on the button even
  // when it draws an arrow or a swatch beside its face.
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Looks only for an exact match. On a miss it reports every entry the list offers and leaves the
// current item as it was, so the dialog is then answered with its previous choice.
void SelectItem(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
  if (found.isEmpty()) {
    QStringList offered;
    for (int i = 0; i < list->count(); ++i)
      offered << list->item(i)->text();
    ADD_FAILURE() << "the list offers no " << text.toStdString() << ": " << offered.join(R(", ")).toStdString();
    return;
  }
  list->setCurrentItem(found.first());
}

// The text part of the text editor: the typing appended, then Ctrl+Enter.
void AppendToText(TrpEditorForm* editor, const QString& typed) {
  // Moving the cursor to the end first makes the typing an append to the existing text, not an
  // insertion wherever the editor left the caret.
  editor->TextMemo->moveCursor(QTextCursor::End);
  TypeText(editor->TextMemo, typed);
  // Return is sent with Control held, not alone: a plain Return in the text box would only start a
  // new line.
  QTest::keyClick(editor->TextMemo, Qt::Key_Return, Qt::ControlModifier);
}

// The statement typed into the script's empty frame, then Ctrl+Enter.
void TypeScript(TrpEditorForm* editor, const QString& statement) {
  // The script button is clicked only while the script part is hidden, so a part already shown is
  // used as it is.
  if (!editor->ScriptShown()) editor->ScriptBtn->click();
  editor->ScriptMemo->MoveCaret(3, 2);
  TypeText(editor->ScriptMemo, statement);
  QTest::keyClick(editor->ScriptMemo, Qt::Key_Return, Qt::ControlModifier);
}

// --- what the rows see

TrpMemoView* Memo(TrpView* view) { return dynamic_cast<TrpMemoView*>(view); }

// The prepared lines of every print of the object, "|" between prints.
TSeen Lines(const char* name) {
  // Each print's lines are joined with "/" and the prints with "|": three members each printing
  // "A" give "A|A|A". No print gives "", unlike Field, which says "(not printed)".
  return [name](TBuiltRoute& built) -> QString {
    QStringList prints;
    for (TrpView* view : built.Prepared(QLatin1String(name)))
      prints << view->Memo.join(QLatin1Char('/'));
    return prints.join(QLatin1Char('|'));
  };
}

// Counts the prints of that name on all pages; "0" when it never printed, which is what the
// Visible rows expect.
TSeen Count(const char* name) {
  return [name](TBuiltRoute& built) -> QString { return QString::number(built.Prepared(QLatin1String(name)).size()); };
}

// A field of every print of the object, "|" between prints.
TSeen Field(const char* name, std::function<QString(TrpView&)> field) {
  // The field is read from each prepared print in page order. "(not printed)" marks the absence,
  // so an object that prints an empty field still differs from one that does not print at all.
  return [name, field](TBuiltRoute& built) -> QString {
    QStringList prints;
    for (TrpView* view : built.Prepared(QLatin1String(name)))
      prints << field(*view);
    return prints.isEmpty() ? R("(not printed)") : prints.join(QLatin1Char('|'));
  };
}

// Positions and sizes of the prepared object, in the units the prepared pages hold, for each
// print.
TSeen LeftOf(const char* name) {
  return Field(name, [](TrpView& v) { return QString::number(v.Left); });
}
TSeen TopOf(const char* name) {
  return Field(name, [](TrpView& v) { return QString::number(v.Top); });
}
TSeen HeightOf(const char* name) {
  return Field(name, [](TrpView& v) { return QString::number(v.Height); });
}

// The page (from 1) of every print of the object.
TSeen Pages(const char* name) {
  // The page number is repeated once for each print on that page. One print on the second page and
  // two on the third give "2 3 3"; no print gives "".
  return [name](TBuiltRoute& built) -> QString {
    QStringList pages;
    for (int i = 0; i < built.PageCount(); ++i)
      for (qsizetype n = built.PreparedOn(i, QLatin1String(name)).size(); n > 0; --n)
        pages << QString::number(i + 1);
    return pages.join(QLatin1Char(' '));
  };
}

// A text's font: "Arial 10 bold clBlack".
QString FontText(TrpView& view) {
  // A view that is not a text gives "(no text)" in place of a font. The colour goes through
  // rpPaintColor and then to the nearest name of the table, so it reads like the expected strings.
  const TrpMemoView* text = Memo(&view);
  if (!text) return R("(no text)");
  QStringList parts{text->Font.Name, QString::number(text->Font.Size)};
  if (text->Font.Style.Bold) parts << R("bold");
  if (text->Font.Style.Italic) parts << R("italic");
  if (text->Font.Style.Underline) parts << R("underline");
  parts << ColourName(rpPaintColor(text->Font.Color).rgb());
  return parts.join(QLatin1Char(' '));
}

// The font of the object's first print, and of every print.
TSeen FontOf(const char* name) {
  return [name](TBuiltRoute& built) -> QString {
    // Takes only the first print over all pages, so a per-record difference, such as a highlight,
    // needs FontOfEvery.
    TrpView* view = built.First(QLatin1String(name));
    return view ? FontText(*view) : R("(not printed)");
  };
}
// Each print's font, joined with "|", as Field joins them, for rows whose font changes from record
// to record.
TSeen FontOfEvery(const char* name) { return Field(name, FontText); }

// What the drawn page (or the printed one) shows within the object's first print.
using TLook = std::function<QString(const QImage&, const QRect&)>;
// PageOf below zero means the object never printed, and the image is not made at all. Otherwise
// the box of its first print is measured on the preview drawing or, when printed is set, on the
// PDF at scale 1, so page and image pixels match.
TSeen Looked(const char* name, TLook look, bool printed = false) {
  return [name, look, printed](TBuiltRoute& built) -> QString {
    const int page = built.PageOf(QLatin1String(name));
    if (page < 0) return R("(not printed)");
    const QRect box = built.Box(QLatin1String(name));
    return look(printed ? built.Printed(page) : built.Drawn(page), box);
  };
}

TSeen Frame(const char* name) { return Looked(name, FrameLines); }
TSeen Place(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString { return InkPlace(image, box); });
}
TSeen Ink(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // The box shrinks by 2 pixels on each side, so frame lines on its edges are not counted as the
    // colour of the text.
    return InkColour(image, box.adjusted(2, 2, -2, -2));
  });
}
// The colour a few pixels inside the box's bottom right corner.
TSeen Fill(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // Sampled 3 pixels in from the bottom right corner: inside any frame line, and away from text
    // that starts at the top left.
    return ColourName(image.pixel(box.right() - 3, box.bottom() - 3));
  });
}
// The colour and thickness of the top line (of a frame, or a line) in the middle of the box.
TSeen TopLine(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // The line is measured at the horizontal middle of the box, where neither corner nor side line
    // of a frame can touch it.
    const int x = box.center().x();
    return QString::number(Thickness(image, x, box.top())) + R(" px ") + ColourName(image.pixel(x, box.top()));
  });
}
// How many separate lines cross the middle of the box from above the top to below it.
TSeen LinesAcross(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // Walks down the middle column over 17 pixels, from 8 above the top edge to 8 below it, and
    // counts each change from paper to ink. A double frame gives "2 lines" and a solid one "1
    // lines".
    int lines = 0;
    bool in = false;
    for (int y = box.top() - 8; y <= box.top() + 8; ++y) {
      const bool ink = IsInk(image.pixel(box.center().x(), y));
      if (ink && !in) ++lines;
      in = ink;
    }
    return QString::number(lines) + R(" lines");
  });
}
// Whether the top line is drawn whole or in dashes.
TSeen Dashes(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // Runs are counted along the top edge, 2 pixels in from each corner, so side lines meeting it
    // do not add runs. More than 3 runs reads as dashed.
    return Runs(image, box.top(), box.left() + 2, box.right() - 2) > 3 ? R("dashed") : R("whole");
  });
}
// Whether the ink within the box is wider or taller.
TSeen InkShape(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // The 1 pixel inset leaves out frame lines on the edges. A square of ink counts as wide, so
    // only text turned on its side reads tall.
    const QRect ink = InkBounds(image, box.adjusted(1, 1, -1, -1));
    if (ink.isEmpty()) return R("none");
    return ink.width() >= ink.height() ? R("wide") : R("tall");
  });
}
// How many of the rows of text the ink makes reach the right of the box (less the gap).
TSeen FullRows(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    int rows = 0, full = 0, top = -1;
    // Scans each pixel row of the box below its top edge. The bottom row itself is treated as
    // blank, so a row of text still open at the bottom edge gets closed and counted.
    for (int y = box.top() + 1; y <= box.bottom(); ++y) {
      const bool ink = y < box.bottom() && !InkBounds(image, QRect(box.left() + 1, y, box.width() - 2, 1)).isEmpty();
      if (ink && top < 0) top = y;
      if (!ink && top >= 0) {
        ++rows;
        // A row is full when its ink reaches within 6 pixels of the right edge. Justified text of
        // three rows fills the first two and leaves the last short, hence "2 of 3 rows full".
        if (InkBounds(image, QRect(box.left() + 1, top, box.width() - 2, y - top)).right() >= box.right() - 6) ++full;
        top = -1;
      }
    }
    return R("%1 of %2 rows full").arg(full).arg(rows);
  });
}
// Whether the ink shrinks to the text, frame and all, or keeps the box's width.
TSeen InkWidth(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // The box is grown by 1 pixel so the frame itself counts as ink. Ink narrower than the box by
    // more than 40 pixels means the object shrank to its text.
    return InkBounds(image, box.adjusted(-1, -1, 1, 1)).width() < box.width() - 40 ? R("fits its text")
                                                                                   : R("as wide as designed");
  });
}
// Where the ink starts within the box.
TSeen InkStart(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    // The offset of the first ink from the box's top left corner, in page pixels: GapY of 8 shows
    // as "ink at 3,10".
    const QRect ink = InkBounds(image, box);
    return ink.isEmpty() ? R("no ink") : R("ink at %1,%2").arg(ink.left() - box.left()).arg(ink.top() - box.top());
  });
}
// Whether the object's ink is the same picture as a reference object's of the same text and look.
TSeen SameInkAs(const char* name, const char* reference) {
  // Both boxes are copied from one drawing of the page. The copies are equal only when they have
  // the same size and every pixel matches, so any change in the wrapping or drawing of the text
  // makes them differ.
  return [name, reference](TBuiltRoute& built) -> QString {
    const int page = built.PageOf(QLatin1String(name));
    if (page < 0) return R("(not printed)");
    const QRect box = built.Box(QLatin1String(name)), other = built.Box(QLatin1String(reference));
    const QImage image = built.Drawn(page);
    return image.copy(box) == image.copy(other) ? R("as the reference") : R("other than the reference");
  };
}
// Where the object's first print lies against a reference object's.
TSeen Offset(const char* name, const char* reference) {
  return [name, reference](TBuiltRoute& built) -> QString {
    // Neither print is checked here. A missing print gives an empty box whose corner is at 0,0.
    // Text_Left moves Nadpis from 20 to 30, and its twin lies 40 lower, so it reads "x10 y-40".
    const QRect box = built.Box(QLatin1String(name)), other = built.Box(QLatin1String(reference));
    return R("x%1 y%2").arg(box.left() - other.left()).arg(box.top() - other.top());
  };
}
// The different places across the page the object printed at.
TSeen Columns(const char* name) {
  // Each distinct Left is listed once, in ascending order, however many records printed there. Two
  // columns give two numbers.
  return [name](TBuiltRoute& built) -> QString {
    QList<int> lefts;
    for (TrpView* view : built.Prepared(QLatin1String(name)))
      if (!lefts.contains(view->Left)) lefts << view->Left;
    std::sort(lefts.begin(), lefts.end());
    QStringList shown;
    for (int left : lefts)
      shown << QString::number(left);
    return shown.join(QLatin1Char(' '));
  };
}
// How many pages the report printed.
TSeen PageCount() {
  return [](TBuiltRoute& built) -> QString { return QString::number(built.PageCount()) + R(" pages"); };
}

// The rows of text the ink makes within the box.
TSeen TextRows(const char* name) {
  // Counts blocks of inked pixel rows strictly inside the top and bottom edges, so a top or bottom
  // frame line is not a row of text.
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    int rows = 0;
    bool in = false;
    for (int y = box.top() + 1; y < box.bottom(); ++y) {
      const bool ink = !InkBounds(image, QRect(box.left() + 1, y, box.width() - 2, 1)).isEmpty();
      if (ink && !in) ++rows;
      in = ink;
    }
    return QString::number(rows) + R(" rows");
  });
}
// How many rows of the box are ruled across its whole width.
TSeen RuledLines(const char* name) {
  // Counts each pixel row whose ink spans all but 2 pixels of the box's full width. A rule 2
  // pixels thick therefore counts twice.
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    int ruled = 0;
    for (int y = box.top() + 1; y < box.bottom(); ++y)
      if (InkBounds(image, QRect(box.left(), y, box.width(), 1)).width() >= box.width() - 2) ++ruled;
    return QString::number(ruled) + R(" ruled");
  });
}
// The ink of the object against that of a reference object of the same
// text and look: how much further right and lower it starts, wider and taller it is.
TSeen Against(const char* name, const char* reference) {
  // Each ink rectangle is taken relative to its own box, then the reference's is subtracted. Twins
  // of the same text and look give all zeros except what the property changed: GapX of 20 gives
  // "x18 y0 w0 h0".
  return [name, reference](TBuiltRoute& built) -> QString {
    const int page = built.PageOf(QLatin1String(name));
    if (page < 0) return R("(not printed)");
    const QRect box = built.Box(QLatin1String(name)), other = built.Box(QLatin1String(reference));
    const QImage image = built.Drawn(page);
    const QRect ink = InkBounds(image, box).translated(-box.topLeft());
    const QRect inkOther = InkBounds(image, other).translated(-other.topLeft());
    return R("x%1 y%2 w%3 h%4")
        .arg(ink.left() - inkOther.left())
        .arg(ink.top() - inkOther.top())
        .arg(ink.width() - inkOther.width())
        .arg(ink.height() - inkOther.height());
  };
}
// The size of the red of the picture within the box, and where it starts.
TSeen Red(const char* name, bool printed = false) {
  return Looked(
      name,
      [printed](const QImage& image, const QRect& box) -> QString {
        // Only strong red counts as ink: red above 200, green and blue below 80. The box is
        // widened by 2 pixels to catch a picture that spills past it.
        const QRect red = InkBounds(image, box.adjusted(-2, -2, 2, 2), [](QRgb pixel) {
          return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
        });
        if (red.isEmpty()) return R("no red");
        // The print scaled back to the page's pixels is a pixel off here and there.
        const auto near = [printed](int pixels) { return printed ? (pixels + 2) / 5 * 5 : pixels; };
        // Printed values are rounded to the nearest multiple of 5: 61 becomes (61+2)/5*5 = 60 and
        // 19 becomes 20. Drawn values are reported as they are.
        return R("%1x%2 at %3,%4")
            .arg(near(red.width()))
            .arg(near(red.height()))
            .arg(near(red.left() - box.left()))
            .arg(near(red.top() - box.top()));
      },
      printed);
}
// Whether the box's top left corner is inked (a rectangle) or clear (rounded, an ellipse).
TSeen Corner(const char* name, int inset) {
  // A rectangle inks its own corner pixel. A rounded rectangle or an ellipse leaves the pixel at
  // that inset clear.
  return Looked(name, [inset](const QImage& image, const QRect& box) -> QString {
    return IsInk(image.pixel(box.left() + inset, box.top() + inset)) ? R("corner inked") : R("corner clear");
  });
}
// Whether pixels of exactly the colour show in the box (and a shadow's width beyond it).
TSeen Amount(const char* name, QRgb colour) {
  return Looked(name, [colour](const QImage& image, const QRect& box) -> QString {
    int count = 0;
    // The area reaches 14 pixels beyond the right and bottom edges, where a shadow falls, and 2
    // before the top and left, clipped to the image so no pixel outside it is read.
    const QRect area = box.adjusted(-2, -2, 14, 14).intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) ++count;
    return count == 0 ? R("none of %1").arg(ColourName(colour)) : R("%1 shows").arg(ColourName(colour));
  });
}
// Whether pixels nearest the table's colour show in the box.
TSeen Tinted(const char* name, const char* colour) {
  // Returns on the first pixel whose nearest named colour matches; only a box without one is
  // scanned to the end.
  return Looked(name, [colour](const QImage& image, const QRect& box) -> QString {
    const QRect area = box.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (ColourName(image.pixel(x, y)) == QLatin1String(colour)) return R("%1 shows").arg(QLatin1String(colour));
    return R("none of %1").arg(QLatin1String(colour));
  });
}
// How many different colours the middle row of the box holds: a gradient holds many.
TSeen Shades(const char* name) {
  // Collects the distinct pixel values along the middle row, 2 pixels in from each side. More than
  // 10 counts as a gradient; a flat fill with text over it stays below that.
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    QSet<QRgb> colours;
    for (int x = box.left() + 2; x < box.right() - 2; ++x)
      colours.insert(image.pixel(x, box.center().y()));
    return colours.size() > 10 ? R("graded") : R("flat");
  });
}

// --- bar codes
// What a reader scans from the printed code (at three times the page's pixels).
TSeen Scan(const char* name) {
  // The PDF is rendered at three times the page's pixels, so the box's corner and size are
  // multiplied by 3, and 40 image pixels of paper are kept around the code for the reader.
  return [name](TBuiltRoute& built) -> QString {
    const int page = built.PageOf(QLatin1String(name));
    if (page < 0) return R("(not printed)");
    constexpr int kScale = 3;
    const QRect box = built.Box(QLatin1String(name));
    const QRect around(box.topLeft() * kScale, box.size() * kScale);
    return Scanned(built.Printed(page, kScale).copy(around.adjusted(-40, -40, 40, 40)));
  };
}
// How many dark runs cross the ink within the box (and a little to its right,
// where a larger code reaches) along its upper third, and how many blocks of
// inked rows (the bars, the text beneath them) lie one under the other.
struct TBarRuns {
  // Across is taken from one pixel row; Down counts blocks of inked pixel rows; Ink is the
  // rectangle both are measured in.
  int Across = 0, Down = 0;
  QRect Ink;
};
TBarRuns BarRuns(const QImage& image, const QRect& box) {
  TBarRuns runs;
  // The box grows 18 pixels to the right, for a code that draws wider than designed, and 1 pixel
  // elsewhere. With no ink both counts stay 0.
  runs.Ink = InkBounds(image, box.adjusted(-1, -1, 18, 1));
  if (runs.Ink.isEmpty()) return runs;
  const QRect& ink = runs.Ink;
  // Sampled a third of the way down the ink: through the bars, above the printed text under them.
  runs.Across = Runs(image, ink.top() + ink.height() / 3, ink.left(), ink.right());
  bool in = false;
  for (int y = ink.top(); y <= ink.bottom(); ++y) {
    const bool inked = !InkBounds(image, QRect(ink.left(), y, ink.width(), 1)).isEmpty();
    if (inked && !in) ++runs.Down;
    in = inked;
  }
  return runs;
}
// The bars across the code and the blocks (bars, the text beneath) down it.
TSeen Bars(const char* name) {
  // With its text shown a code reads as two blocks, the bars and the text; hiding the text leaves
  // one block, as in "40 bars, 1 blocks".
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    const TBarRuns runs = BarRuns(image, box);
    return R("%1 bars, %2 blocks").arg(runs.Across).arg(runs.Down);
  });
}
// The distance from one bar to the next, on average.
TSeen BarPitch(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    const TBarRuns runs = BarRuns(image, box);
    // The ink width over the number of runs: 220 pixels and 40 runs give "pitch 5.5". With fewer
    // than 2 runs there is no pitch.
    return runs.Across < 2 ? R("no bars") : R("pitch %1").arg(double(runs.Ink.width()) / runs.Across, 0, 'f', 1);
  });
}
// Whether the bars stand (a code read across) or lie (read downwards).
TSeen BarsStand(const char* name) {
  return Looked(name, [](const QImage& image, const QRect& box) -> QString {
    const TBarRuns runs = BarRuns(image, box);
    // Standing bars cross the sample row many times and make few blocks down; lying bars make few
    // runs across and many blocks down.
    return runs.Across > runs.Down ? R("bars stand") : R("bars lie");
  });
}

// --- charts
// What the chart's first print draws: its kind and options, then its points.
TSeen ChartOf(const char* name) {
  return [name](TBuiltRoute& built) -> QString {
    // The cast gives null when nothing of that name printed or the print is not a chart; either
    // reads as not printed.
    auto* chart = dynamic_cast<TrpChartView*>(built.First(QLatin1String(name)));
    if (!chart) return R("(not printed)");
    // A chart that prints its stored picture builds no series, so its picture is reported and
    // nothing more is read.
    if (chart->PictureForm()) return R("the stored picture");
    // The prepared lines are copied into WorkLines just before BuildSeries is called on them.
    chart->WorkLines = chart->Memo;
    if (!chart->BuildSeries())
      return R("no series of %1, top %2").arg(chart->Memo.join(QLatin1Char('|'))).arg(chart->Top);
    TrpChart& drawn = chart->Chart();
    // The kind names are indexed by each series' Kind.
    static const char* const kinds[] = {"line", "area", "point", "bar", "horizontal bar", "pie"};
    QStringList parts;
    for (int s = 0; s < drawn.SeriesCount(); ++s) {
      const TrpChartSeries& series = drawn.Series(s);
      QStringList points;
      for (const TrpChartPoint& point : series.Points)
        points << (point.Label.isEmpty() ? QString() : point.Label + QLatin1Char('=')) + QString::number(point.Value);
      // Each series reads as its kind, then "coloured", then "marks" with the style number, then
      // the title and points in brackets, e.g. "pie coloured marks0 [Novák=12.5 …]"; the chart's
      // own options follow after all series.
      parts << QLatin1String(kinds[series.Kind]) + (series.ColorEachPoint ? R(" coloured") : QString()) +
                   (series.MarksVisible ? R(" marks%1").arg(series.MarksStyle) : QString()) + R(" [") +
                   (series.Title.isEmpty() ? QString() : series.Title + R(": ")) + points.join(QLatin1Char(' ')) +
                   R("]");
    }
    if (drawn.View3D) parts << R("3D");
    if (drawn.LegendVisible) parts << R("legend");
    if (drawn.AxesVisible) parts << R("axes");
    return parts.join(QLatin1Char(' '));
  };
}

// The chart as printed: whether it is drawn mostly in lines or in filled
// areas, and whether it keeps within its box.
TSeen PrintedChart(const char* name) {
  return Looked(
      name,
      [](const QImage& image, const QRect& box) -> QString {
        // A pixel counts as coloured when its strongest and weakest channels differ by more than
        // 80, so black, grey and white never count.
        const auto coloured = [](QRgb p) {
          return std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 80;
        };
        int filled = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
          for (int x = box.left(); x <= box.right(); ++x)
            if (coloured(image.pixel(x, y))) ++filled;
        // Left, right and below it lies nothing of another object.
        const QRect below(box.left() - 12, box.bottom() + 2, box.width() + 24, 12);
        // Strips 10 pixels wide just left and right of the box, 2 to 3 pixels away from it, and a
        // strip 12 pixels high under it, must all stay free of ink.
        const bool spills = !InkBounds(image, QRect(box.left() - 12, box.top(), 10, box.height())).isEmpty() ||
                            !InkBounds(image, QRect(box.right() + 3, box.top(), 10, box.height())).isEmpty() ||
                            !InkBounds(image, below).isEmpty();
        // More than a fifth of the box in colour reads as filled areas, less as lines.
        return (filled * 5 > box.width() * box.height() ? R("filled") : R("lines")) +
               (spills ? R(", spills out of its box") : R(", within its box"));
      },
      true);
}

// --- what the rows arrange on their template

TArrange On(const char* name, std::function<void(TrpView&)> change) {
  // The object must exist on the template: the pointer FindObject returns is dereferenced without
  // a check.
  return [name, change](TrpReport& report) { change(*report.FindObject(QLatin1String(name))); };
}
// Applied in order, so the second can change what the first added, as CrossColumns sets the source
// of the band CrossBand adds.
TArrange Both(TArrange first, TArrange second) {
  return [first, second](TrpReport& report) {
    first(report);
    second(report);
  };
}
TArrange Framed(const char* name) {
  // Gives the object frame lines before the step, so a row that changes a frame's width, colour or
  // style, or removes it, has a frame to act on.
  return On(name, [](TrpView& view) { view.FrameTyp = 15; });
}
TArrange Sized(const char* name, QRect bounds) {
  // QRect's x, y, width and height become the object's bounds, in the units of the designer's
  // page.
  return On(name, [bounds](TrpView& view) { view.SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height()); });
}
TArrange Text(const char* name, const QStringList& lines) {
  // Replaces every line the object holds.
  return On(name, [lines](TrpView& view) { view.Memo = lines; });
}
TArrange Flags(const char* name, quint16 flags) {
  // Replaces the whole flag word rather than or-ing into it; Flags("Obrazok", 0) clears all of the
  // picture's flags.
  return On(name, [flags](TrpView& view) { view.Flags = flags; });
}
// A text beside another of the same look, at the same place in the band, to measure against.
TArrange Twin(const char* name, const char* twin, int dy) {
  return [name, twin, dy](TrpReport& report) {
    TrpView* original = report.FindObject(QLatin1String(name));
    // Assign copies the look and the text, and the copy is then renamed, so Count, Box and
    // Prepared find each of the two by its own name.
    auto copy = std::make_unique<TrpMemoView>();
    copy->Assign(*original);
    copy->Name = QLatin1String(twin);
    // Moved dy units lower in the same band, so both print at the same left edge and ink measures
    // can be compared directly.
    copy->Top += dy;
    original->Page->Add(std::move(copy));
  };
}
// A band of the type at the foot of the first page, holding a text.
TArrange WithBand(int type, const char* band, int top, const char* text, const char* words, const char* source = "") {
  // Copies every argument, because the arrangement runs later, when the row's template is made.
  return [=](TrpReport& report) {
    TrpPage* page = report.Pages.GetPage(0);
    auto made = std::make_unique<TrpBandView>();
    // The band spans 700 units at the given top, 24 units high. An empty source leaves
    // DisplayFormatText empty.
    made->SetBandType(type);
    made->Name = QLatin1String(band);
    made->DisplayFormatText = QLatin1String(source);
    made->SetBounds(0, top, 700, 24);
    page->Add(std::move(made));
    auto memo = std::make_unique<TrpMemoView>();
    memo->Name = QLatin1String(text);
    memo->Memo = {QString::fromUtf8(words)};
    // The text lies inside the band's rectangle, 2 units below its top, at the left edge of 420
    // that other texts added by the rows use too.
    memo->SetBounds(420, top + 2, 150, 20);
    page->Add(std::move(memo));
  };
}
// A cross band of the type at the page's right, crossing the master band with a text in their cell.
TArrange CrossBand(int type, const char* band, const char* cell) {
  return [=](TrpReport& report) {
    TrpPage* page = report.Pages.GetPage(0);
    auto made = std::make_unique<TrpBandView>();
    made->SetBandType(type);
    made->Name = QLatin1String(band);
    // Each cross band type gets its own strip 30 units wide from 620 onwards, so a header, a data
    // band and a footer added to one template do not overlap.
    made->SetBounds(620 + 30 * (type - btCrossHeader), 0, 30, 600);
    page->Add(std::move(made));
    auto memo = std::make_unique<TrpMemoView>();
    memo->Name = QLatin1String(cell);
    memo->Memo = {R("[Obce.\"NAZOV\"]")};
    // The cell lies 1 unit inside its strip and 28 units wide, at top 202.
    memo->SetBounds(621 + 30 * (type - btCrossHeader), 202, 28, 20);
    page->Add(std::move(memo));
  };
}
// The cross data band, printing a column per town in each member's row.
TArrange CrossColumns() {
  // The cross data band alone is added first, then given the towns as its source, so each member's
  // row prints one cell per town.
  return Both(CrossBand(btCrossData, "Stlpce", "Bunka"),
              On("Stlpce", [](TrpView& band) { band.DisplayFormatText = R("Zaznamy=Obce;"); }));
}
// Each member on a page of its own.
TArrange PagePerMember() { return Flags("Zaznamy", bfFormNewPage); }
// The master band prints 60 records (the members' first one each time), more than a page holds.
TArrange ManyRecords() {
  // The string "60" in the master band's DisplayFormatText is what the comment above calls 60
  // records, more than one page holds.
  return On("Zaznamy", [](TrpView& band) { band.DisplayFormatText = R("60"); });
}

// Long enough to wrap into several rows in a box 240 units wide, and to stretch a text and its
// band when wrapping is on.
const QString kLongText = R("Rybársky zväz, základná organizácia Senec, eviduje členov a ich poplatky za rok");

// --- the table, by object kind

QList<TPropertyRow> TextToolBarRows() {
  // Arranging a row in its own template lets one row frame the text while its neighbour starts
  // from the plain sheet.
  return {
      {"Text_FrameTop", "Nadpis", [](TRoute& r) { r.Click(R("FrB1")); }, Frame("Nadpis"), R("top")},
      {"Text_FrameLeft", "Nadpis", [](TRoute& r) { r.Click(R("FrB2")); }, Frame("Nadpis"), R("left")},
      {"Text_FrameBottom", "Nadpis", [](TRoute& r) { r.Click(R("FrB3")); }, Frame("Nadpis"), R("bottom")},
      {"Text_FrameRight", "Nadpis", [](TRoute& r) { r.Click(R("FrB4")); }, Frame("Nadpis"), R("right")},
      {"Text_FrameAll", "Nadpis", [](TRoute& r) { r.Click(R("FrB5")); }, Frame("Nadpis"), R("top left bottom right")},
      {"Text_FrameNone", "Nadpis", [](TRoute& r) { r.Click(R("FrB6")); }, Frame("Nadpis"), R("none"), Framed("Nadpis")},
      {"Text_FrameWidth", "Nadpis", [](TRoute& r) { r.TypeInto(R("C4"), R("4")); }, TopLine("Nadpis"),
       R("4 px clBlack"), Framed("Nadpis")},
      {"Text_FrameColour", "Nadpis", [](TRoute& r) { r.Colour(R("ClB3"), 10); }, TopLine("Nadpis"), R("1 px clRed"),
       Framed("Nadpis")},
      {"Text_FrameStyle", "Nadpis", [](TRoute& r) { r.FrameStyle(1); }, Dashes("Nadpis"), R("dashed"),
       Framed("Nadpis")},
      {"Text_FillColour", "Nadpis", [](TRoute& r) { r.Colour(R("ClB1"), 12); }, Fill("Nadpis"), R("clYellow")},
      {"Text_FontColour", "Nadpis", [](TRoute& r) { r.Colour(R("ClB2"), 10); }, Ink("Nadpis"), R("clRed")},
      {"Text_FontName", "Nadpis", [](TRoute& r) { r.PickFrom(R("C2"), R("Liberation Mono")); }, FontOf("Nadpis"),
       R("Liberation Mono 10 clBlack")},
      {"Text_FontSize", "Nadpis", [](TRoute& r) { r.TypeInto(R("C3"), R("14")); }, FontOf("Nadpis"),
       R("Arial 14 clBlack")},
      {"Text_Bold", "Nadpis", [](TRoute& r) { r.Click(R("FnB1")); }, FontOf("Nadpis"), R("Arial 10 bold clBlack")},
      {"Text_Italic", "Nadpis", [](TRoute& r) { r.Click(R("FnB2")); }, FontOf("Nadpis"), R("Arial 10 italic clBlack")},
      {"Text_Underline", "Nadpis", [](TRoute& r) { r.Click(R("FnB3")); }, FontOf("Nadpis"),
       R("Arial 10 underline clBlack")},
      {"Text_AlignRight", "Nadpis", [](TRoute& r) { r.Click(R("AlB2")); }, Place("Nadpis"), R("right top")},
      {"Text_AlignCentre", "Nadpis", [](TRoute& r) { r.Click(R("AlB3")); }, Place("Nadpis"), R("centre top")},
      {"Text_Justify", "Nadpis", [](TRoute& r) { r.Click(R("AlB8")); }, FullRows("Nadpis"), R("2 of 3 rows full"),
       Both(Text("Nadpis", {kLongText}), Sized("Nadpis", {20, 30, 240, 60}))},
      {"Text_AlignMiddle", "Nadpis", [](TRoute& r) { r.Click(R("AlB5")); }, Place("Nadpis"), R("left middle"),
       Sized("Nadpis", {20, 30, 240, 80})},
      {"Text_AlignBottom", "Nadpis", [](TRoute& r) { r.Click(R("AlB7")); }, Place("Nadpis"), R("left bottom"),
       Sized("Nadpis", {20, 30, 240, 80})},
      {"Text_Rotation", "Nadpis", [](TRoute& r) { r.Click(R("AlB4")); }, InkShape("Nadpis"), R("tall"),
       Sized("Nadpis", {20, 30, 120, 120})},
      {"Text_Highlight", "Rok",
       [](TRoute& r) {
         // The highlight window is answered before HlB1 is clicked, since the click opens it
         // modally.
         WhenModal<TrpHilightForm>([](TrpHilightForm* dialog) {
           // The condition holds for the second and third members only, so the first must print
           // unchanged: "1998 clBlack on none".
           dialog->ConditionEdit->setEditText(R("[Clenovia.\"ROK\"] > 2000"));
           dialog->BoldCB->setChecked(true);
           PickColour(dialog->FontColorBtn, Qt::red);
           // OtherRB is checked before the fill colour is picked, so the highlight also sets a
           // fill, not only a font.
           dialog->OtherRB->setChecked(true);
           PickColour(dialog->FillColorBtn, Qt::yellow);
           PressOk(dialog);
         });
         r.Click(R("HlB1"));
       },
       [](TBuiltRoute& built) -> QString {
         // Font, weight and fill of each print of Rok, in record order. A fill of clNone reads
         // "none" and is not turned into a table colour.
         QStringList rows;
         for (TrpView* view : built.Prepared(R("Rok"))) {
           const TrpMemoView* text = Memo(view);
           rows << text->Memo.join(QString()) + (text->Font.Style.Bold ? R(" bold ") : R(" ")) +
                       ColourName(rpPaintColor(text->Font.Color).rgb()) + R(" on ") +
                       (text->FillColor == clNone ? R("none") : ColourName(rpPaintColor(text->FillColor).rgb()));
         }
         return rows.join(R(", "));
       },
       R("1998 clBlack on none, 2010 bold clRed on clYellow, 2005 bold clRed on clYellow")},
  };
}

QList<TPropertyRow> TextEditorRows() {
  return {
      {"Text_Memo", "Nadpis",
       [](TRoute& r) { r.ObjectEditor<TrpEditorForm>([](TrpEditorForm* e) { AppendToText(e, R(" a Pezinok")); }); },
       Lines("Nadpis"), R("Členovia ZO Senec a Pezinok")},
      {"Text_Script", "Nadpis",
       [](TRoute& r) {
         // Sets FillColor in the script, so the effect shows as the fill colour of the print.
         r.TextEditor<TrpEditorForm>([](TrpEditorForm* e) { TypeScript(e, R("FillColor := clRed;")); });
       },
       Fill("Nadpis"), R("clRed")},
      {"Text_Tag", "Nadpis",
       [](TRoute& r) {
         r.InspectorEditor<TrpAttrEditorForm>(R("Tag"), [](TrpAttrEditorForm* dialog) {
           // The part in brackets is evaluated when the report is built, so the prepared Tag reads
           // "rok 2024" where the file holds the expression.
           dialog->TagEdit->setEditText(R("rok [2020+4]"));
           PressOk(dialog);
         });
       },
       Field("Nadpis", [](TrpView& v) { return v.Tag; }), R("rok 2024")},
      {"Text_Restrictions", "Nadpis",
       [](TRoute& r) {
         r.InspectorEditor<TrpRestrictionsForm>(R("Restrictions"), [](TrpRestrictionsForm* dialog) {
           // Seen in a second designer opened on the built file: a restricted object "stays" under
           // Ctrl+Right where a free one "moves".
           dialog->Boxes[5]->setChecked(true); // may not be moved
           PressOk(dialog);
         });
       },
       [](TBuiltRoute& built) -> QString { return built.MovedByCtrlRight(R("Nadpis")); }, R("stays")},
      {"Text_Highlight_Inspector", "Poplatok",
       [](TRoute& r) {
         r.InspectorEditor<TrpHilightForm>(R("Highlight"), [](TrpHilightForm* dialog) {
           // Only the second member pays no fee, so only the second of the three prints turns
           // italic.
           dialog->ConditionEdit->setEditText(R("[Clenovia.\"POPLATOK\"] = 0"));
           dialog->BoldCB->setChecked(false);
           // Bold is cleared and italic set, so the effect is the italic alone, seen apart from
           // the template's plain font.
           dialog->ItalicCB->setChecked(true);
           PressOk(dialog);
         });
       },
       FontOfEvery("Poplatok"), R("Arial 10 clBlack|Arial 10 italic clBlack|Arial 10 clBlack")},
      {"Text_DisplayFormat", "Poplatok",
       [](TRoute& r) {
         // Opened from the object's context menu item for the engine string 55191; Button1 accepts
         // the chosen format.
         r.ContextEditor<TrpFmtForm>(55191, [](TrpFmtForm* dialog) {
           dialog->CatLB->setCurrentRow(1); // a number
           dialog->TypeLB->setCurrentRow(1);
           dialog->Button1->click();
         });
       },
       Lines("Poplatok"), R("12,50|0,00|7,25")},
      {"Text_DisplayFormat_Inspector", "Rok",
       [](TRoute& r) {
         r.InspectorEditor<TrpFmtForm>(R("DisplayFormat"), [](TrpFmtForm* dialog) {
           dialog->CatLB->setCurrentRow(1);
           // A different entry of the same category as the row above; the prepared years gain a
           // no-break space between thousands.
           dialog->TypeLB->setCurrentRow(2);
           dialog->Button1->click();
         });
       },
       Lines("Rok"), QString::fromUtf8("1\u00A0998|2\u00A0010|2\u00A0005")},
      {"Text_Font_Dialog", "Nadpis",
       [](TRoute& r) {
         // The current font is taken from the dialog and only changed, so the name and colour
         // stay, and the result is "Arial 12 italic clBlack".
         r.ContextEditor<QFontDialog>(55334, [](QFontDialog* dialog) {
           QFont font = dialog->currentFont();
           font.setPointSize(12);
           font.setItalic(true);
           dialog->setCurrentFont(font);
           dialog->accept();
         });
       },
       FontOf("Nadpis"), R("Arial 12 italic clBlack")},
      {"Text_Clear", "Nadpis", [](TRoute& r) { r.ContextItem(55347); }, Lines("Nadpis"), R("")},
  };
}

// A text of long words in a narrow box, and its twin below it, to break words in.
TArrange Hyphenation() {
  return Both(
      Both(Text("Nadpis", {R("Rybárska organizácia spolupracuje so zväzom")}), Sized("Nadpis", {20, 30, 110, 60})),
      Twin("Nadpis", "Vzor", 70));
}

// Each arrangement is built once and shared by the rows that use it; the std::function copies it
// into each row.
QList<TPropertyRow> TextFlagRows() {
  const TArrange hyphenated = Hyphenation();
  const TArrange longText = Both(Text("Nadpis", {kLongText}), Sized("Nadpis", {20, 30, 240, 60}));
  // Or-ed into the title band's flags, keeping the others, so the band grows with a text that
  // stretches.
  const TArrange stretchedTitle = On("Titul", [](TrpView& band) { band.Flags |= bfStretched; });
  return {
      {"Text_Stretched", "Nadpis", [](TRoute& r) { r.ContextItem(55190); }, HeightOf("Nadpis"), R("24"),
       Both(Text("Nadpis", {kLongText}), stretchedTitle)},
      {"Text_WordWrap", "Nadpis", [](TRoute& r) { r.ContextItem(55192); }, TextRows("Nadpis"), R("1 rows"), longText},
      {"Text_AutoWidth", "Nadpis", [](TRoute& r) { r.ContextItem(55335); }, InkWidth("Nadpis"), R("fits its text"),
       Framed("Nadpis")},
      {"Text_TextOnly", "Priezvisko", [](TRoute& r) { r.ContextItem(55433); }, Lines("Priezvisko"),
       R("[Clenovia.\"PRIEZVISKO\"]|[Clenovia.\"PRIEZVISKO\"]|[Clenovia.\"PRIEZVISKO\"]")},
      {"Text_Suppress", "Rok", [](TRoute& r) { r.ContextItem(55434); }, Lines("Rok"), R("ZO"), Text("Rok", {R("ZO")})},
      {"Text_HideZeros", "Poplatok", [](TRoute& r) { r.ContextItem(55438); }, Lines("Poplatok"), R("12,5||7,25")},
      {"Text_Underlines", "Nadpis", [](TRoute& r) { r.ContextItem(55441); }, RuledLines("Nadpis"), R("3 ruled"),
       Sized("Nadpis", {20, 30, 240, 60})},
      {"Text_WordBreak", "Nadpis", [](TRoute& r) { r.ContextItem(55193); }, SameInkAs("Nadpis", "Vzor"),
       R("other than the reference"), hyphenated},
  };
}

// Twins lie 40 or 70 units under Nadpis, so Offset and Against subtract that distance.
QList<TPropertyRow> TextInspectorRows() {
  const TArrange hyphenated = Hyphenation();
  const TArrange twin = Twin("Nadpis", "Vzor", 40);
  // Two short rows with a twin 70 units lower: a larger line spacing shows only as a greater ink
  // height, "h10".
  const TArrange twoLines =
      Both(Both(Text("Nadpis", {R("ZO"), R("ZO")}), Sized("Nadpis", {20, 30, 240, 60})), Twin("Nadpis", "Vzor", 70));
  return {
      {"Text_Name", "Nadpis", [](TRoute& r) { r.Inspect(R("Name"), R("Titulok")); }, Count("Titulok"), R("1")},
      {"Text_Visible", "Nadpis", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); }, Count("Nadpis"), R("0")},
      {"Text_Left", "Nadpis", [](TRoute& r) { r.Inspect(R("Left"), R("30")); }, Offset("Nadpis", "Vzor"), R("x10 y-40"),
       twin},
      {"Text_Top", "Nadpis", [](TRoute& r) { r.Inspect(R("Top"), R("34")); }, Offset("Nadpis", "Vzor"), R("x0 y-36"),
       twin},
      {"Text_Width", "Nadpis", [](TRoute& r) { r.Inspect(R("Width"), R("200")); },
       Field("Nadpis", [](TrpView& v) { return QString::number(v.Width); }), R("200")},
      {"Text_Height", "Nadpis", [](TRoute& r) { r.Inspect(R("Height"), R("30")); }, HeightOf("Nadpis"), R("30")},
      {"Text_FrameTyp", "Nadpis", [](TRoute& r) { r.Inspect(R("FrameTyp"), R("10")); }, Frame("Nadpis"),
       R("top bottom")},
      {"Text_FrameWidth_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("FrameWidth"), R("3")); }, TopLine("Nadpis"),
       R("3 px clBlack"), Framed("Nadpis")},
      {"Text_FrameColour_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("FrameColor"), R("clBlue")); },
       TopLine("Nadpis"), R("1 px clBlue"), Framed("Nadpis")},
      {"Text_FrameStyle_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("FrameStyle"), R("psDouble")); },
       LinesAcross("Nadpis"), R("2 lines"), Framed("Nadpis")},
      {"Text_FillColour_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("FillColor"), R("clAqua")); }, Fill("Nadpis"),
       R("clAqua")},
      {"Text_FontName_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("Font.Name"), R("Liberation Serif")); },
       FontOf("Nadpis"), R("Liberation Serif 10 clBlack")},
      {"Text_FontSize_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("Font.Size"), R("16")); }, FontOf("Nadpis"),
       R("Arial 16 clBlack")},
      {"Text_FontStyle_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("Font.Style"), R("2")); }, FontOf("Nadpis"),
       R("Arial 10 bold clBlack")},
      {"Text_FontColour_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("Font.Color"), R("16711680")); },
       Ink("Nadpis"), R("clBlue")},
      {"Text_Alignment_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("Alignment"), R("1")); }, Place("Nadpis"),
       R("right top")},
      {"Text_LineSpacing", "Nadpis", [](TRoute& r) { r.Inspect(R("LineSpacing"), R("12")); }, Against("Nadpis", "Vzor"),
       R("x0 y0 w0 h10"), twoLines},
      {"Text_CharSpacing", "Nadpis", [](TRoute& r) { r.Inspect(R("CharSpacing"), R("4")); }, Against("Nadpis", "Vzor"),
       R("x0 y0 w64 h0"), twin},
      {"Text_GapX", "Nadpis", [](TRoute& r) { r.Inspect(R("GapX"), R("20")); }, Against("Nadpis", "Vzor"),
       R("x18 y0 w0 h0"), twin},
      {"Text_GapY", "Nadpis", [](TRoute& r) { r.Inspect(R("GapY"), R("8")); }, Against("Nadpis", "Vzor"),
       R("x0 y7 w0 h0"), twin},
      {"Text_BandAlign", "Nadpis", [](TRoute& r) { r.Inspect(R("BandAlign"), R("baRight")); }, LeftOf("Nadpis"),
       R("500")},
      {"Text_Flags", "Nadpis", [](TRoute& r) { r.Inspect(R("Flags"), R("1")); }, TextRows("Nadpis"), R("1 rows"),
       Both(Text("Nadpis", {kLongText}), Sized("Nadpis", {20, 30, 240, 60}))},
      {"Text_Stretched_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("Stretched"), R("False")); },
       HeightOf("Nadpis"), R("24"),
       Both(Text("Nadpis", {kLongText}), On("Titul", [](TrpView& band) { band.Flags |= bfStretched; }))},
      {"Text_WordWrap_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("WordWrap"), R("False")); }, TextRows("Nadpis"),
       R("1 rows"), Both(Text("Nadpis", {kLongText}), Sized("Nadpis", {20, 30, 240, 60}))},
      {"Text_AutoWidth_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("AutoWidth"), R("True")); },
       InkWidth("Nadpis"), R("fits its text"), Framed("Nadpis")},
      {"Text_TextOnly_Inspector", "Rok", [](TRoute& r) { r.Inspect(R("TextOnly"), R("True")); }, Lines("Rok"),
       R("[Clenovia.\"ROK\"]|[Clenovia.\"ROK\"]|[Clenovia.\"ROK\"]")},
      {"Text_Suppress_Inspector", "Rok", [](TRoute& r) { r.Inspect(R("Suppress"), R("True")); }, Lines("Rok"), R("ZO"),
       Text("Rok", {R("ZO")})},
      {"Text_HideZeros_Inspector", "Poplatok", [](TRoute& r) { r.Inspect(R("HideZeros"), R("True")); },
       Lines("Poplatok"), R("12,5||7,25")},
      {"Text_Underlines_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("Underlines"), R("True")); },
       RuledLines("Nadpis"), R("3 ruled"), Sized("Nadpis", {20, 30, 240, 60})},
      {"Text_WordBreak_Inspector", "Nadpis", [](TRoute& r) { r.Inspect(R("WordBreak"), R("True")); },
       SameInkAs("Nadpis", "Vzor"), R("other than the reference"), hyphenated},
      {"Text_RTLReading", "Nadpis", [](TRoute& r) { r.Inspect(R("RTLReading"), R("True")); },
       SameInkAs("Nadpis", "Vzor"), R("other than the reference"), Both(Text("Nadpis", {R("ZO Senec, 2024.")}), twin)},
  };
}

// The line's own thickness, colour and style are read at the middle of its box, with no frame
// added.
QList<TPropertyRow> LineRows() {
  return {
      {"Line_FrameWidth", "Ciara", [](TRoute& r) { r.TypeInto(R("C4"), R("4")); }, TopLine("Ciara"), R("4 px clBlack")},
      {"Line_FrameColour", "Ciara", [](TRoute& r) { r.Colour(R("ClB3"), 13); }, TopLine("Ciara"), R("1 px clBlue")},
      {"Line_FrameStyle", "Ciara", [](TRoute& r) { r.FrameStyle(5); }, LinesAcross("Ciara"), R("2 lines")},
      {"Line_Width", "Ciara", [](TRoute& r) { r.Inspect(R("Width"), R("60")); },
       Looked("Ciara",
              [](const QImage& image, const QRect& box) -> QString {
                // The strip starts 4 pixels before the line and reaches 130 past its left, so a
                // lengthened line still fits; 9 pixels high, it takes in a thick line.
                return QString::number(InkBounds(image, QRect(box.left() - 4, box.top() - 4, 134, 9)).width()) +
                       R(" px long");
              }),
       R("61 px long")},
      {"Line_Stretched", "Ciara", [](TRoute& r) { r.ContextItem(55190); }, HeightOf("Ciara"), R("20"),
       Both(Both(Text("Nadpis", {kLongText}), On("Titul", [](TrpView& band) { band.Flags |= bfStretched; })),
            Sized("Ciara", {280, 30, 0, 20}))},
  };
}

// Rows for a shape object; the first fills it yellow, so the clear corner of an ellipse differs
// from a filled square corner.
QList<TPropertyRow> ShapeRows() {
  return {
      {"Shape_Kind", "Tvar", [](TRoute& r) { r.Inspect(R("Shape"), R("skEllipse")); }, Corner("Tvar", 1),
       R("corner clear"), On("Tvar", [](TrpView& v) { v.FillColor = clYellow; })},
      {"Shape_FillColour", "Tvar", [](TRoute& r) { r.Colour(R("ClB1"), 11); }, Fill("Tvar"), R("clLime")},
      {"Shape_FrameColour", "Tvar", [](TRoute& r) { r.Colour(R("ClB3"), 10); }, TopLine("Tvar"), R("1 px clRed")},
      {"Shape_FrameWidth", "Tvar", [](TRoute& r) { r.TypeInto(R("C4"), R("3")); }, TopLine("Tvar"), R("3 px clBlack")},
      {"Shape_FrameStyle", "Tvar", [](TRoute& r) { r.FrameStyle(2); }, Dashes("Tvar"), R("dashed"),
       On("Tvar",
          [](TrpView& v) {
            v.WriteProperty(R("SHAPE"), 2); // an ellipse, within frame lines
            // Frame lines on all sides of the ellipse's box, whose top line then shows as dashed
            // or whole.
            v.FrameTyp = 15;
          })},
  };
}

// Rows for a picture object, each read through the red of a picture.
QList<TPropertyRow> PictureRows() {
  return {
      {"Picture_Picture", "Obrazok",
       [](TRoute& r) {
         r.InspectorEditor<TrpGEditorForm>(R("Picture"), [](TrpGEditorForm* editor) {
           // The folder lives until the answer returns, after LoadPicture has read the file and OK
           // has been pressed.
           QTemporaryDir folder;
           const QString file = folder.filePath(R("obrazok.bmp"));
           // A solid picture 30 by 10 of pure red, which the threshold of Red picks out from
           // anything else on the page.
           QImage red(30, 10, QImage::Format_RGB32);
           red.fill(QColor(0xFF, 0, 0));
           red.save(file);
           EXPECT_TRUE(editor->LoadPicture(file));
           PressOk(editor);
         });
       },
       Red("Obrazok", true), R("60x20 at 0,0")},
      {"Picture_Stretched", "Obrazok", [](TRoute& r) { r.ContextItem(55190); }, Red("Obrazok"), R("20x10 at 0,0")},
      {"Picture_KeepAspect", "Obrazok", [](TRoute& r) { r.ContextItem(55198); }, Red("Obrazok"), R("61x41 at 0,0")},
      {"Picture_Center", "Obrazok", [](TRoute& r) { r.ContextItem(55197); }, Red("Obrazok"), R("61x30 at 0,5")},
      {"Picture_Center_Inspector", "Obrazok", [](TRoute& r) { r.Inspect(R("Center"), R("True")); }, Red("Obrazok"),
       R("20x10 at 20,15"), Flags("Obrazok", 0)},
      {"Picture_Recording_Stretched", "Obrazok", [](TRoute& r) { r.ContextItem(55190); }, Red("Obrazok", true),
       R("20x10 at 0,0"),
       On("Obrazok",
          [](TrpView& v) {
            // A picture kept as a recording (a metafile), as earlier templates hold them.
            QPicture recording;
            // The recording is complete only once the painter ends, before its data is read into
            // the picture.
            QPainter painter(&recording);
            painter.fillRect(QRect(0, 0, 20, 10), QColor(0xFF, 0, 0));
            painter.end();
            // The recorded bytes are loaded as the picture's content, in place of the bitmap the
            // sheet holds.
            static_cast<TrpPictureView&>(v).Picture.Load(2, QByteArray(recording.data(), int(recording.size())));
          })},
      {"Picture_DataField", "Obrazok",
       [](TRoute& r) {
         // Chooses the data set and the field, so the picture comes from each member's bitmap
         // photo.
         r.InspectorEditor<TrpFieldsForm>(R("DataField"), [](TrpFieldsForm* chooser) {
           SelectItem(chooser->DatasetsLB, R("Clenovia"));
           SelectItem(chooser->FieldsLB, R("FOTO"));
           PressOk(chooser);
         });
       },
       Red("Obrazok"), R("61x30 at 0,0"),
       On("Obrazok", [](TrpView& v) { static_cast<TrpPictureView&>(v).Picture.Clear(); })},
      {"Picture_BlobType", "Obrazok", [](TRoute& r) { r.Inspect(R("BlobType"), R("btJPG")); }, Red("Obrazok"),
       R("61x30 at 0,0"),
       On("Obrazok",
          [](TrpView& v) {
            // The field name goes into the picture's lines: with the blob type set to JPEG, the
            // JPEG photo is read.
            static_cast<TrpPictureView&>(v).Picture.Clear();
            v.Memo = {R("[Clenovia.\"FOTOJPG\"]")};
          })},
      {"Picture_FrameAll", "Obrazok", [](TRoute& r) { r.Click(R("FrB5")); }, Frame("Obrazok"),
       R("top left bottom right")},
  };
}

QList<TPropertyRow> RichRows() {
  // The text is trimmed, so whitespace around the rich text does not enter the compared string.
  const auto richText = [](const char* name) {
    return Field(name, [](TrpView& v) { return static_cast<TrpRichView&>(v).Text().Text().trimmed(); });
  };
  return {
      {"RichText_Lines", "Formatovany",
       [](TRoute& r) {
         r.InspectorEditor<TrpRichForm>(R("Lines"), [](TrpRichForm* editor) {
           // The cursor goes to the end so the typing is appended; OkBtn then accepts the editor
           // by a mouse click.
           editor->RichEdit1->moveCursor(QTextCursor::End);
           TypeText(editor->RichEdit1, R(" a raky"));
           QTest::mouseClick(editor->OkBtn, Qt::LeftButton);
         });
       },
       richText("Formatovany"), R("Ryby 2 a raky")},
      {"RichText_DataField", "Formatovany",
       [](TRoute& r) {
         r.InspectorEditor<TrpFieldsForm>(R("DataField"), [](TrpFieldsForm* chooser) {
           SelectItem(chooser->DatasetsLB, R("Clenovia"));
           SelectItem(chooser->FieldsLB, R("POZNAMKA"));
           PressOk(chooser);
         });
       },
       richText("Formatovany"), R("Člen 1998|Člen 2010|Člen 2005"), Sized("Formatovany", {420, 202, 100, 20})},
      {"RichText_TextOnly", "Formatovany", [](TRoute& r) { r.ContextItem(55433); }, richText("Formatovany"),
       R("Ryby [1+1]")},
      {"RichText_GapX", "Formatovany", [](TRoute& r) { r.Inspect(R("GapX"), R("30")); },
       Looked("Formatovany",
              [](const QImage& image, const QRect& box) -> QString {
                // A horizontal gap of 30 must push the ink at least 28 pixels in from the box's
                // left edge.
                return InkBounds(image, box).left() - box.left() >= 28 ? R("indented") : R("at the edge");
              }),
       R("indented")},
      {"RichText_GapY", "Formatovany", [](TRoute& r) { r.Inspect(R("GapY"), R("8")); }, InkStart("Formatovany"),
       R("ink at 3,10")},
      {"RichText_Stretched", "Formatovany", [](TRoute& r) { r.ContextItem(55190); }, HeightOf("Formatovany"), R("40"),
       Both(On("Titul", [](TrpView& band) { band.Flags |= bfStretched; }),
            On("Formatovany",
               [](TrpView& v) {
                 v.Flags |= 1;
                 // Two copies of the long text, far more than the object's box can hold, so its
                 // height shows whether it stretched.
                 static_cast<TrpRichView&>(v).Text().SetPlainText(kLongText + QLatin1Char(' ') + kLongText);
               }))},
  };
}

QList<TPropertyRow> BarCodeRows() {
  // Every bar code row answers the object's own editor: one change, then bOk.
  const auto editor = [](std::function<void(TrpBarCodeForm*)> change) {
    return [change](TRoute& r) {
      r.ObjectEditor<TrpBarCodeForm>([change](TrpBarCodeForm* form) {
        change(form);
        form->bOk->click();
      });
    };
  };
  return {
      {"BarCode_Text", "Kod", editor([](TrpBarCodeForm* f) { f->M1->setEditText(R("RYBA42")); }), Scan("Kod"),
       R("CODE-39:RYBA422")}, // with its check character
      {"BarCode_Kind", "Kod", editor([](TrpBarCodeForm* f) { f->cbType->setCurrentIndex(bcCode128B); }), Scan("Kod"),
       R("CODE-128:VIMEK")},
      {"BarCode_CheckSum", "Kod", editor([](TrpBarCodeForm* f) { f->ckCheckSum->setChecked(false); }), Bars("Kod"),
       R("35 bars, 2 blocks")},
      {"BarCode_ShowText", "Kod", editor([](TrpBarCodeForm* f) { f->ckViewText->setChecked(false); }), Bars("Kod"),
       R("40 bars, 1 blocks")},
      {"BarCode_Zoom", "Kod", editor([](TrpBarCodeForm* f) { f->eZoom->setText(R("2")); }), BarPitch("Kod"),
       R("pitch 5.5")},
      {"BarCode_Rotation", "Kod", editor([](TrpBarCodeForm* f) { f->RB2->setChecked(true); }), BarsStand("Kod"),
       R("bars lie")},
      {"BarCode_DataField", "Kod",
       [](TRoute& r) {
         r.InspectorEditor<TrpFieldsForm>(R("DataField"), [](TrpFieldsForm* chooser) {
           SelectItem(chooser->DatasetsLB, R("Clenovia"));
           SelectItem(chooser->FieldsLB, R("KOD"));
           PressOk(chooser);
         });
       },
       Lines("Kod"), R("12345|23456|34567"), Sized("Kod", {420, 200, 200, 60})},
  };
}

QList<TPropertyRow> CheckBoxRows() {
  // The box shrinks by 3 pixels so its frame is not read as a mark.
  const auto marks = [](const char* name) {
    return Looked(name, [](const QImage& image, const QRect& box) -> QString {
      return InkBounds(image, box.adjusted(3, 3, -3, -3)).isEmpty() ? R("no mark") : R("mark");
    });
  };
  return {
      {"CheckBox_CheckStyle", "Zaskrtnutie", [](TRoute& r) { r.Inspect(R("CheckStyle"), R("csCheck")); },
       Corner("Zaskrtnutie", 4), R("corner clear")},
      {"CheckBox_CheckColour", "Zaskrtnutie", [](TRoute& r) { r.Inspect(R("CheckColor"), R("clRed")); },
       Ink("Zaskrtnutie"), R("clRed")},
      {"CheckBox_Memo", "Zaskrtnutie",
       [](TRoute& r) {
         r.InspectorEditor<TrpEditorForm>(R("Memo"), [](TrpEditorForm* editor) {
           // Everything is selected first, so the typed "0" replaces the whole text, not just part
           // of it.
           editor->TextMemo->selectAll();
           TypeText(editor->TextMemo, R("0"));
           QTest::keyClick(editor->TextMemo, Qt::Key_Return, Qt::ControlModifier);
         });
       },
       marks("Zaskrtnutie"), R("no mark")},
      {"CheckBox_DataField", "Zaskrtnutie",
       [](TRoute& r) {
         r.InspectorEditor<TrpFieldsForm>(R("DataField"), [](TrpFieldsForm* chooser) {
           SelectItem(chooser->DatasetsLB, R("Clenovia"));
           SelectItem(chooser->FieldsLB, R("POPLATOK"));
           PressOk(chooser);
         });
       },
       [](TBuiltRoute& built) -> QString {
         // The lines each print prepared, joined by "|": the field's value per member, before the
         // box turns it into a mark.
         QStringList marks;
         for (TrpView* view : built.Prepared(R("Zaskrtnutie")))
           marks << view->Memo.join(QString());
         return marks.join(QLatin1Char('|'));
       },
       R("12|0|7"), Sized("Zaskrtnutie", {600, 202, 20, 20})},
  };
}

QList<TPropertyRow> RoundRectRows() {
  // Every row answers the rounded rectangle's editor with one change, then bOk.
  const auto editor = [](std::function<void(TrpRoundRectForm*)> change) {
    return [change](TRoute& r) {
      r.ObjectEditor<TrpRoundRectForm>([change](TrpRoundRectForm* form) {
        change(form);
        form->bOk->click();
      });
    };
  };
  // A white rectangle drawn as a gradient, so a new begin or end colour can be seen as a tint.
  const TArrange gradient = On("Obdlznik", [](TrpView& v) {
    auto& round = static_cast<TrpRoundRectView&>(v);
    round.ShadowWidth = TrpRoundRectView::kGradientMode;
    round.RoundSize = 0; // the first style
    round.FillColor = clWhite;
  });
  return {
      {"RoundRect_Text", "Obdlznik", editor([](TrpRoundRectForm* f) { f->M1->setPlainText(R("Kapor")); }),
       Lines("Obdlznik"), R("Kapor")},
      {"RoundRect_ShadowWidth", "Obdlznik", editor([](TrpRoundRectForm* f) { f->ShWidth->setText(R("0")); }),
       Amount("Obdlznik", 0x808080), R("none of clGray")},
      {"RoundRect_Rounded", "Obdlznik", editor([](TrpRoundRectForm* f) { f->cmShadow->setChecked(false); }),
       Corner("Obdlznik", 0), R("corner inked"), Framed("Obdlznik")},
      {"RoundRect_Gradient", "Obdlznik", editor([](TrpRoundRectForm* f) { f->cbGradian->setChecked(true); }),
       Shades("Obdlznik"), R("graded")},
      {"RoundRect_ShadowColour", "Obdlznik", [](TRoute& r) { r.Inspect(R("ShadowColor"), R("clRed")); },
       Amount("Obdlznik", 0xFF0000), R("clRed shows")},
      {"RoundRect_RoundRect_Inspector", "Obdlznik", [](TRoute& r) { r.Inspect(R("RoundRect"), R("False")); },
       Corner("Obdlznik", 0), R("corner inked"), Framed("Obdlznik")},
      {"RoundRect_ShadowWidth_Inspector", "Obdlznik", [](TRoute& r) { r.Inspect(R("ShadowWidth"), R("0")); },
       Amount("Obdlznik", 0x808080), R("none of clGray")},
      {"RoundRect_Gradient_Inspector", "Obdlznik", [](TRoute& r) { r.Inspect(R("Gradient"), R("True")); },
       Shades("Obdlznik"), R("graded")},
      {"RoundRect_EndColour", "Obdlznik", [](TRoute& r) { r.Inspect(R("EndColor"), R("clRed")); },
       Tinted("Obdlznik", "clRed"), R("clRed shows"), gradient},
      {"RoundRect_Style", "Obdlznik", [](TRoute& r) { r.Inspect(R("Style"), R("gsVertical")); },
       Looked("Obdlznik",
              [](const QImage& image, const QRect& box) -> QString {
                // A horizontal gradient changes along a row, a vertical one down a column.
                const QRect body = box.adjusted(4, 4, -10, -10);
                const bool alongRow =
                    image.pixel(body.left(), body.center().y()) != image.pixel(body.right(), body.center().y());
                return alongRow ? R("graded across") : R("graded down");
              }),
       R("graded down"), gradient},
      {"RoundRect_BeginColour", "Obdlznik", [](TRoute& r) { r.Inspect(R("BeginColor"), R("clBlue")); },
       Tinted("Obdlznik", "clBlue"), R("clBlue shows"), gradient},
  };
}

QList<TPropertyRow> ChartRows() {
  const auto editor = [](std::function<void(TrpChartForm*)> change) {
    return [change](TRoute& r) {
      r.ObjectEditor<TrpChartForm>([change](TrpChartForm* form) {
        change(form);
        form->Button1->click();
      });
    };
  };
  // Each member's surname and fee, in record order, as the chart's points read by default.
  const QString points = R("[Novák=12.5 Ďurčo=0 Kováč=7.25]");
  return {
      {"Chart_Kind", "Graf", editor([](TrpChartForm* f) { f->SB[5]->click(); }), ChartOf("Graf"),
       R("pie coloured marks0 ") + points + R(" 3D legend")},
      {"Chart_Kind_Printed", "Graf", editor([](TrpChartForm* f) { f->SB[3]->click(); }), PrintedChart("Graf"),
       R("filled, within its box")},
      {"Chart_3D", "Graf", editor([](TrpChartForm* f) { f->CB1->setChecked(false); }), ChartOf("Graf"),
       R("line coloured marks0 ") + points + R(" legend")},
      {"Chart_Single", "Graf", editor([](TrpChartForm* f) { f->CB2->setChecked(false); }), ChartOf("Graf"),
       R("line marks0 [Novák: 12.5] line marks0 [Ďurčo: 0] line marks0 [Kováč: 7.25] 3D legend")},
      {"Chart_Legend", "Graf", editor([](TrpChartForm* f) { f->CB3->setChecked(false); }), ChartOf("Graf"),
       R("line coloured marks0 ") + points + R(" 3D")},
      {"Chart_Axes", "Graf", editor([](TrpChartForm* f) { f->CB4->setChecked(true); }), ChartOf("Graf"),
       R("line coloured marks0 ") + points + R(" 3D legend axes")},
      {"Chart_Marks", "Graf", editor([](TrpChartForm* f) { f->CB5->setChecked(false); }), ChartOf("Graf"),
       R("line coloured ") + points + R(" 3D legend")},
      {"Chart_MultiColour", "Graf", editor([](TrpChartForm* f) { f->CB6->setChecked(false); }), ChartOf("Graf"),
       R("line marks0 ") + points + R(" 3D legend")},
      {"Chart_MarksStyle", "Graf", editor([](TrpChartForm* f) { f->RB[4]->setChecked(true); }), ChartOf("Graf"),
       R("line coloured marks4 ") + points + R(" 3D legend")},
      {"Chart_CaptionObject", "Graf", editor([](TrpChartForm* f) { f->E1->setText(R("Rok")); }), ChartOf("Graf"),
       R("line coloured marks0 [1998=12.5 2010=0 2005=7.25] 3D legend")},
      {"Chart_ValueObject", "Graf", editor([](TrpChartForm* f) { f->E2->setText(R("Rok")); }), ChartOf("Graf"),
       R("line coloured marks0 [Novák=1998 Ďurčo=2010 Kováč=2005] 3D legend")},
      {"Chart_TopCount", "Graf", editor([](TrpChartForm* f) {
         // Only the two largest values keep their own points, in descending order; the rest are
         // summed under the given label, so Ďurčo's 0 becomes "Ostatní=0".
         f->E3->setText(R("2"));
         f->E4->setText(R("Ostatní"));
       }),
       ChartOf("Graf"), R("line coloured marks0 [Novák=12.5 Kováč=7.25 Ostatní=0] 3D legend")},
      {"Chart_Picture_Names", "GrafObrazok", editor([](TrpChartForm* f) {
         f->E1->setText(R("Priezvisko"));
         f->E2->setText(R("Poplatok"));
       }),
       ChartOf("GrafObrazok"), R("line coloured marks0 ") + points + R(" 3D legend")},
      {"Chart_New_Names",
       "",
       [](TRoute& r) {
         // The step opens the editor of the inserted chart by a double click and fills the names
         // of the texts the points come from.
         r.ObjectEditor<TrpChartForm>([](TrpChartForm* form) {
           form->E1->setText(R("Priezvisko"));
           form->E2->setText(R("Poplatok"));
           form->Button1->click();
         });
       },
       ChartOf("Chart1"),
       R("line coloured marks0 ") + points + R(" 3D legend"),
       {},
       {},
       TUndo::Step,
       [](TRoute& r) {
         // The editor that inserting the chart opens is answered by its Button2, so the step
         // starts from a chart with no names filled in.
         WhenModal<TrpChartForm>([](TrpChartForm* form) { form->Button2->click(); });
         // Inserted at 600, 300 of the page; the new chart is then the only one selected, which
         // makes it the row's object.
         r.InsertWithTool(R("TrpChartView"), {600, 300});
       }},
  };
}

QList<TPropertyRow> SubreportRows() {
  return {
      {"Subreport_Left", "Podzostava", [](TRoute& r) { r.Inspect(R("Left"), R("500")); }, LeftOf("Obec"), R("510|510")},
      {"Subreport_Visible", "Podzostava", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); }, Count("Obec"),
       R("0")},
  };
}

QList<TPropertyRow> BandRows() {
  // A page per member gives three pages, so a header or footer left off the first or the last page
  // shows by its page numbers.
  const TArrange header = Both(WithBand(btPageHeader, "Hlavicka", 470, "HlavickaText", "Hlavička"), PagePerMember());
  const TArrange footer = Both(WithBand(btPageFooter, "Paticka", 470, "PatickaText", "Pätička"), PagePerMember());
  return {
      {"ReportTitle_FormNewPage", "Titul", [](TRoute& r) { r.ContextItem(55194); }, Pages("Priezvisko"), R("2 2 2")},
      {"ReportTitle_Stretched", "Titul", [](TRoute& r) { r.ContextItem(55190); }, TopOf("Priezvisko"), R("332|356|380"),
       Both(Text("Nadpis", {kLongText + QLatin1Char(' ') + kLongText}), Sized("Nadpis", {20, 30, 60, 24}))},
      {"ReportTitle_Height", "Titul", [](TRoute& r) { r.Inspect(R("Height"), R("170")); }, TopOf("Priezvisko"),
       R("190|214|238")},
      {"ReportSummary_FormNewPage", "Suhrn", [](TRoute& r) { r.ContextItem(55194); }, PageCount(), R("2 pages")},
      {"ReportSummary_Visible", "Suhrn", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); }, Count("Graf"), R("0")},
      {"PageHeader_OnFirstPage", "Hlavicka", [](TRoute& r) { r.ContextItem(55231); }, Pages("HlavickaText"), R("2 3"),
       header},
      {"PageFooter_OnLastPage", "Paticka", [](TRoute& r) { r.ContextItem(55232); }, Pages("PatickaText"), R("1 2"),
       footer},
      {"PageFooter_OnFirstPage", "Paticka", [](TRoute& r) { r.ContextItem(55231); }, Pages("PatickaText"), R("2 3"),
       footer},
      {"MasterHeader_RepeatHeader", "Zahlavie", [](TRoute& r) { r.ContextItem(55233); }, Pages("ZahlavieText"),
       R("1 2"), Both(WithBand(btMasterHeader, "Zahlavie", 170, "ZahlavieText", "Členovia"), ManyRecords())},
      {"MasterData_FormNewPage", "Zaznamy", [](TRoute& r) { r.ContextItem(55194); }, Pages("Priezvisko"), R("1 2 3")},
      {"MasterData_DataSource", "Zaznamy",
       [](TRoute& r) {
         r.ObjectEditor<TrpBandEditorForm>([](TrpBandEditorForm* editor) {
           // The band's source becomes the towns, so two records print in place of three members.
           SelectItem(editor->SourcesLB, R("Obce"));
           PressOk(editor);
         });
       },
       Count("Priezvisko"), R("2")},
      {"MasterData_Columns", "Zaznamy", [](TRoute& r) { r.Inspect(R("Columns"), R("2")); }, LeftOf("Priezvisko"),
       R("20|240|20")},
      {"MasterData_ColumnWidth", "Zaznamy", [](TRoute& r) { r.Inspect(R("ColumnWidth"), R("300")); },
       LeftOf("Priezvisko"), R("20|340|20"), On("Zaznamy", [](TrpView& band) { band.WriteProperty(R("COLUMNS"), 2); })},
      {"MasterData_ColumnGap", "Zaznamy", [](TRoute& r) { r.Inspect(R("ColumnGap"), R("60")); }, LeftOf("Priezvisko"),
       R("20|280|20"), On("Zaznamy", [](TrpView& band) { band.WriteProperty(R("COLUMNS"), 2); })},
      {"MasterData_Height", "Zaznamy", [](TRoute& r) { r.Inspect(R("Height"), R("40")); }, TopOf("Priezvisko"),
       R("174|214|254")},
      {"MasterData_OnBeforePrint", "Zaznamy",
       [](TRoute& r) {
         r.TextEditor<TrpEditorForm>([](TrpEditorForm* editor) {
           // The script hides a record with a year before 2000, so only the second and third
           // members' years print.
           TypeScript(editor, R("if [Clenovia.\"ROK\"] < 2000 then Visible := False else Visible := True;"));
         });
       },
       Lines("Rok"), R("2010|2005")},
      {"MasterData_ChildBand", "Zaznamy", [](TRoute& r) { r.Inspect(R("ChildBand"), R("Dieta")); }, Count("DietaText"),
       R("3"), WithBand(btChild, "Dieta", 470, "DietaText", "Pokračovanie")},
      {"MasterData_PrintChildIfInvisible", "Zaznamy",
       [](TRoute& r) { r.Inspect(R("PrintChildIfInvisible"), R("True")); }, Count("DietaText"), R("3"),
       Both(WithBand(btChild, "Dieta", 470, "DietaText", "Pokračovanie"), On("Zaznamy",
                                                                             [](TrpView& band) {
                                                                               // The child band is linked and the master band
                                                                               // hidden by its own script before the step, so only
                                                                               // the option decides whether the child prints.
                                                                               band.WriteProperty(R("CHILDBAND"),
                                                                                                  R("Dieta"));
                                                                               band.Script = {R("Visible := False")};
                                                                             }))},
      {"MasterData_Visible", "Zaznamy", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); }, Count("Priezvisko"),
       R("0")},
      {"MasterFooter_FormNewPage", "Pata", [](TRoute& r) { r.ContextItem(55194); }, Pages("Graf"), R("2"),
       WithBand(btMasterFooter, "Pata", 470, "PataText", "Spolu")},
      {"GroupHeader_Condition", "Skupina",
       [](TRoute& r) {
         r.ObjectEditor<TrpGroupEditorForm>([](TrpGroupEditorForm* editor) {
           // The group breaks whenever the condition changes its value: false for the first member
           // and true for the others, so two headers print.
           editor->ConditionE->setEditText(R("[Clenovia.\"ROK\"] > 2000"));
           PressOk(editor);
         });
       },
       Count("SkupinaText"), R("2"), WithBand(btGroupHeader, "Skupina", 470, "SkupinaText", "[Clenovia.\"ROK\"]")},
      {"GroupFooter_Visible", "PataSkupiny", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); },
       Count("PataSkupinyText"), R("0"),
       Both(WithBand(btGroupHeader, "Skupina", 470, "SkupinaText", "[Clenovia.\"ROK\"]"),
            WithBand(btGroupFooter, "PataSkupiny", 500, "PataSkupinyText", "Koniec skupiny"))},
      {"DetailData_DataSource", "Detaily",
       [](TRoute& r) {
         r.ObjectEditor<TrpBandEditorForm>([](TrpBandEditorForm* editor) {
           // The detail band prints each of the two towns for each of the three members: six
           // prints.
           SelectItem(editor->SourcesLB, R("Obce"));
           PressOk(editor);
         });
       },
       Count("DetailyText"), R("6"), WithBand(btDetailData, "Detaily", 470, "DetailyText", "[Obce.\"NAZOV\"]")},
      {"DetailHeader_Visible", "HlavaDetailov", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); },
       Count("HlavaDetailovText"), R("0"),
       Both(WithBand(btDetailHeader, "HlavaDetailov", 470, "HlavaDetailovText", "Obce"),
            WithBand(btDetailData, "Detaily", 500, "DetailyText", "[Obce.\"NAZOV\"]", "Obce"))},
      {"DetailFooter_Visible", "PataDetailov", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); },
       Count("PataDetailovText"), R("0"),
       Both(WithBand(btDetailData, "Detaily", 470, "DetailyText", "[Obce.\"NAZOV\"]", "Obce"),
            WithBand(btDetailFooter, "PataDetailov", 500, "PataDetailovText", "Koniec"))},
      {"MasterData_PrintIfSubsetEmpty", "Zaznamy", [](TRoute& r) { r.ContextItem(55195); }, Count("Priezvisko"), R("3"),
       WithBand(btDetailData, "Detaily", 470, "DetailyText", "[Prazdne.\"NAZOV\"]", "Prazdne")},
      {"MasterData_Breaked", "Zaznamy", [](TRoute& r) { r.ContextItem(55196); }, Pages("Dlhy"), R("1 2"),
       [](TrpReport& report) {
         // One record taller than the page's rest after the title, though not than a page.
         TrpView* band = report.FindObject(R("Zaznamy"));
         // The band stretches, so the whole 62-line text stays on one record taller than the
         // page's rest.
         band->Flags |= bfStretched;
         QStringList lines;
         for (int i = 1; i <= 62; ++i)
           lines << R("Riadok %1").arg(i);
         auto tall = std::make_unique<TrpMemoView>();
         tall->Name = R("Dlhy");
         tall->Memo = lines;
         tall->SetBounds(420, 202, 150, 20);
         band->Page->Add(std::move(tall));
         // A single record, so the page numbers only show whether that one record is split across
         // two pages.
         band->DisplayFormatText = R("1");
       }},
      {"MasterData_Flags", "Zaznamy", [](TRoute& r) { r.Inspect(R("Flags"), R("50")); }, Pages("Priezvisko"),
       R("1 2 3")},
      {"GroupHeader_Condition_Inspector", "Skupina",
       [](TRoute& r) { r.Inspect(R("Condition"), R("[Clenovia.\"ROK\"] > 2000")); }, Count("SkupinaText"), R("2"),
       WithBand(btGroupHeader, "Skupina", 470, "SkupinaText", "[Clenovia.\"ROK\"]")},
      {"GroupHeader_RepeatHeader", "Skupina", [](TRoute& r) { r.ContextItem(55233); }, Pages("SkupinaText"), R("1 2"),
       Both(WithBand(btGroupHeader, "Skupina", 470, "SkupinaText", "Skupina"),
            Both(ManyRecords(), On("Skupina", [](TrpView& band) { band.DisplayFormatText = R("1"); })))},
      {"SubDetailData_DataSource", "Poddetaily",
       [](TRoute& r) {
         r.ObjectEditor<TrpBandEditorForm>([](TrpBandEditorForm* editor) {
           // The second source entry; with a record count of 2 the subdetail prints twice under
           // each of the six details: twelve prints.
           editor->SourcesLB->setCurrentRow(1); // a number of records
           editor->RecordCountE->setText(R("2"));
           PressOk(editor);
         });
       },
       Count("PoddetailyText"), R("12"),
       Both(WithBand(btDetailData, "Detaily", 470, "DetailyText", "[Obce.\"NAZOV\"]", "Obce"),
            WithBand(btSubDetailData, "Poddetaily", 500, "PoddetailyText", "[Obce.\"NAZOV\"]"))},
      {"SubDetailHeader_Visible", "HlavaPoddetailov", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); },
       Count("HlavaPoddetailovText"), R("0"),
       Both(Both(WithBand(btDetailData, "Detaily", 470, "DetailyText", "[Obce.\"NAZOV\"]", "Obce"),
                 WithBand(btSubDetailHeader, "HlavaPoddetailov", 500, "HlavaPoddetailovText", "Hlava")),
            WithBand(btSubDetailData, "Poddetaily", 530, "PoddetailyText", "[Obce.\"NAZOV\"]", "Obce"))},
      {"SubDetailFooter_Visible", "PataPoddetailov", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); },
       Count("PataPoddetailovText"), R("0"),
       Both(Both(WithBand(btDetailData, "Detaily", 470, "DetailyText", "[Obce.\"NAZOV\"]", "Obce"),
                 WithBand(btSubDetailData, "Poddetaily", 500, "PoddetailyText", "[Obce.\"NAZOV\"]", "Obce")),
            WithBand(btSubDetailFooter, "PataPoddetailov", 530, "PataPoddetailovText", "Koniec"))},
      {"ColumnHeader_Height", "HlavaStlpca", [](TRoute& r) { r.Inspect(R("Height"), R("50")); }, TopOf("Priezvisko"),
       R("224|248|272"),
       Both(WithBand(btColumnHeader, "HlavaStlpca", 470, "HlavaStlpcaText", "Stĺpec"),
            [](TrpReport& report) { report.Pages.GetPage(0)->ColumnCount = 2; })},
      {"ColumnFooter_Visible", "PataStlpca", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); },
       Count("PataStlpcaText"), R("0"),
       Both(WithBand(btColumnFooter, "PataStlpca", 470, "PataStlpcaText", "Koniec stĺpca"),
            [](TrpReport& report) { report.Pages.GetPage(0)->ColumnCount = 2; })},
      {"CrossData_DataSource", "Stlpce",
       [](TRoute& r) {
         r.ObjectEditor<TrpVBandEditorForm>([](TrpVBandEditorForm* editor) {
           // The first cross band in the list is chosen before its source, since the editor's
           // source applies to the chosen band.
           editor->BandsLB->setCurrentRow(0);
           SelectItem(editor->SourcesLB, R("Obce"));
           PressOk(editor);
         });
       },
       Columns("Bunka"), R("651 681"), CrossBand(btCrossData, "Stlpce", "Bunka")},
      {"CrossHeader_Width", "HlavaStlpcov", [](TRoute& r) { r.Inspect(R("Width"), R("25")); }, Columns("Bunka"),
       R("646 676"), Both(CrossColumns(), CrossBand(btCrossHeader, "HlavaStlpcov", "HlavaBunka"))},
      {"CrossFooter_OnBeforePrint", "PataStlpcov",
       [](TRoute& r) {
         // The cross footer's script colours the footer's cell once per member:
         // "clYellow|clYellow|clYellow".
         r.TextEditor<TrpEditorForm>(
             [](TrpEditorForm* editor) { TypeScript(editor, R("PataBunka.FillColor := clYellow;")); });
       },
       Field("PataBunka", [](TrpView& v) { return ColourName(rpPaintColor(v.FillColor).rgb()); }),
       R("clYellow|clYellow|clYellow"), Both(CrossColumns(), CrossBand(btCrossFooter, "PataStlpcov", "PataBunka"))},
      {"Overlay_Visible", "Podklad", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); }, Count("PodkladText"),
       R("0"), WithBand(btOverlay, "Podklad", 470, "PodkladText", "Kópia")},
      {"Child_Height", "Dieta", [](TRoute& r) { r.Inspect(R("Height"), R("60")); }, TopOf("Priezvisko"),
       R("174|258|342"),
       Both(WithBand(btChild, "Dieta", 470, "DietaText", "Pokračovanie"),
            On("Zaznamy", [](TrpView& band) { band.WriteProperty(R("CHILDBAND"), R("Dieta")); }))},
  };
}

// --- the dialog page's controls

template <class W> W* Shown(TrpDialogPageForm& form, const char* name) {
  // Searches the window's descendants by object name and gives null when none matches; most rows
  // dereference the result directly.
  return form.findChild<W*>(QLatin1String(name));
}

TSeenInDialog Geometry(const char* name) {
  // Position within the dialog's window, with " hidden" appended when the widget is not visible.
  return [name](TrpDialogPageForm& form) -> QString {
    const QWidget* widget = Shown<QWidget>(form, name);
    if (!widget) return R("(not on the page)");
    const QRect r = widget->geometry();
    return R("%1,%2%3").arg(r.x()).arg(r.y()).arg(widget->isVisible() ? QString() : R(" hidden"));
  };
}

// Ctrl and the key typed into the window that holds the designer's page
// (a dialog page's own window), the window active as after a click on it.
void CtrlKey(TrpDesignerForm& form, Qt::Key key) {
  // The window is made active and the page focused first, as a click would do, so the shortcut
  // reaches the designer's page and not another window.
  QApplication::setActiveWindow(form.Workspace()->window());
  form.Workspace()->setFocus();
  QTest::keyClick(form.Workspace(), key, Qt::ControlModifier);
  // Pending events are processed, so what the key triggers has taken effect before the next step.
  QCoreApplication::processEvents();
}

// The controls of the same kind as the named one that the dialog page's
// window shows, in their order: "name@left,top" each.
TSeenInDialog SameKind(const char* name) {
  return [name](TrpDialogPageForm& form) -> QString {
    const QWidget* original = Shown<QWidget>(form, name);
    if (!original) return R("(not on the page)");
    QStringList shown;
    // Only direct children of the window, of exactly the same class and visible, in the order
    // findChildren lists them.
    for (const QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (widget->metaObject() == original->metaObject() && widget->isVisible())
        shown << R("%1@%2,%3").arg(widget->objectName()).arg(widget->x()).arg(widget->y());
    return shown.join(QLatin1Char(' '));
  };
}

QList<TPropertyRow> DialogRows() {
  // An empty Seen, so SeenIn always takes the dialog row's SeenInDialog answer.
  const TSeen none;
  const auto row = [none](const char* name, const char* object, TSet set, TSeenInDialog seen, const char* expected,
                          TUndo undo = TUndo::Step, TArrange arrange = {}) {
    // The dialog row fills the shared row type, with the expected text decoded from UTF-8 so that
    // Slovak letters stay intact.
    return TPropertyRow{name, object, std::move(set), none, QString::fromUtf8(expected), arrange, std::move(seen),
                        undo};
  };
  // The control copied and pasted in the dialog page's window (Ctrl+C,
  // Ctrl+V): the copy, named anew, lies at the page's top left, as a paste
  // lands on a report page not scrolled.
  const auto paste = [row](const char* name, const char* object, const char* expected, TArrange arrange = {}) {
    // Each paste copies and pastes the row's selected control in the page's window; the row then
    // lists every visible control of its kind.
    const TSet copyAndPaste = [](TRoute& r) {
      CtrlKey(r.Form, Qt::Key_C);
      CtrlKey(r.Form, Qt::Key_V);
    };
    return row(name, object, copyAndPaste, SameKind(object), expected, TUndo::Step, std::move(arrange));
  };
  return {
      row(
          "DialogLabel_Caption", "Popis", [](TRoute& r) { r.Inspect(R("Caption"), R("Priezvisko:")); },
          [](TrpDialogPageForm& f) -> QString { return Shown<QLabel>(f, "Popis")->text(); }, "Priezvisko:"),
      row(
          "DialogLabel_Alignment", "Popis", [](TRoute& r) { r.Inspect(R("Alignment"), R("taRightJustify")); },
          [](TrpDialogPageForm& f) -> QString {
            // The alignment flags are tested for AlignRight alone, so any vertical flags set with
            // it do not matter.
            return Shown<QLabel>(f, "Popis")->alignment() & Qt::AlignRight ? R("right") : R("left");
          },
          "right"),
      row(
          "DialogLabel_AutoSize", "Popis", [](TRoute& r) { r.Inspect(R("AutoSize"), R("True")); },
          [](TrpDialogPageForm& f) -> QString {
            // The arrangement turns AUTOSIZE off and fixes the label at 100 by 20, so any other
            // size after the step means it fits its text.
            const QSize size = Shown<QLabel>(f, "Popis")->size();
            return size == QSize(100, 20) ? R("as designed") : R("fits its text");
          },
          "fits its text", TUndo::Step,
          [](TrpReport& report) {
            TrpView* label = report.FindObject(R("Popis"));
            label->WriteProperty(R("AUTOSIZE"), false);
            label->SetBounds(10, 10, 100, 20);
          }),
      row(
          "DialogLabel_WordWrap", "Popis", [](TRoute& r) { r.Inspect(R("WordWrap"), R("True")); },
          [](TrpDialogPageForm& f) -> QString {
            return Shown<QLabel>(f, "Popis")->wordWrap() ? R("wraps") : R("one line");
          },
          "wraps"),
      row(
          "DialogLabel_Font", "Popis",
          [](TRoute& r) {
            r.InspectorEditor<QFontDialog>(R("Font"), [](QFontDialog* dialog) {
              // A family the dialog lists, so setCurrentFont keeps the font as given rather than
              // substituting another.
              QFont font(PinnedFontFamily(), 9); // a family the dialog lists
              font.setBold(true);
              dialog->setCurrentFont(font);
              dialog->accept();
            });
          },
          [](TrpDialogPageForm& f) -> QString {
            return Shown<QLabel>(f, "Popis")->font().bold() ? R("bold") : R("plain");
          },
          "bold"),
      row(
          "DialogLabel_FontSize", "Popis", [](TRoute& r) { r.Inspect(R("Font.Size"), R("14")); },
          [](TrpDialogPageForm& f) -> QString {
            return QString::number(Shown<QLabel>(f, "Popis")->font().pointSize());
          },
          "14"),
      row(
          "DialogLabel_Colour", "Popis", [](TRoute& r) { r.Inspect(R("Color"), R("clYellow")); },
          [](TrpDialogPageForm& f) -> QString {
            QLabel* label = Shown<QLabel>(f, "Popis");
            // Sampled 2 pixels in from the label's bottom right, where its background shows and
            // its text does not reach.
            return ColourName(label->grab().toImage().pixel(label->width() - 2, label->height() - 2));
          },
          "clYellow"),
      row(
          "DialogLabel_Enabled", "Popis", [](TRoute& r) { r.Inspect(R("Enabled"), R("False")); },
          [](TrpDialogPageForm& f) -> QString {
            return Shown<QLabel>(f, "Popis")->isEnabled() ? R("enabled") : R("disabled");
          },
          "disabled"),
      row(
          "DialogLabel_Visible", "Popis", [](TRoute& r) { r.Inspect(R("Visible"), R("False")); }, Geometry("Popis"),
          "10,10 hidden"),
      row(
          "DialogLabel_Left", "Popis", [](TRoute& r) { r.Inspect(R("Left"), R("30")); }, Geometry("Popis"), "30,10"),
      row(
          "DialogButton_OnClick", "Tlacidlo",
          [](TRoute& r) {
            r.InspectorEditor<TrpEditorForm>(
                R("OnClick"), [](TrpEditorForm* editor) { TypeScript(editor, R("Popis.Caption := 'Kliknuté';")); });
          },
          [](TrpDialogPageForm& f) -> QString {
            // Clicking the button runs its OnClick script, so the label's text is read only after
            // the click.
            QTest::mouseClick(Shown<QPushButton>(f, "Tlacidlo"), Qt::LeftButton);
            return Shown<QLabel>(f, "Popis")->text();
          },
          "Kliknuté"),
      row(
          "DialogEdit_Text", "Meno", [](TRoute& r) { r.Inspect(R("Text"), R("Peter")); },
          [](TrpDialogPageForm& f) -> QString { return Shown<QLineEdit>(f, "Meno")->text(); }, "Peter"),
      row(
          "DialogEdit_ReadOnly", "Meno", [](TRoute& r) { r.Inspect(R("ReadOnly"), R("True")); },
          [](TrpDialogPageForm& f) -> QString {
            return Shown<QLineEdit>(f, "Meno")->isReadOnly() ? R("read only") : R("typed into");
          },
          "read only"),
      row(
          "DialogMemo_Lines", "Poznamka",
          [](TRoute& r) {
            r.InspectorEditor<TrpLinesEditorForm>(R("Lines"), [](TrpLinesEditorForm* editor) {
              editor->M1->appendPlainText(R("Druhý riadok"));
              QTest::mouseClick(editor->OkBtn, Qt::LeftButton);
            });
          },
          [](TrpDialogPageForm& f) -> QString { return Shown<QPlainTextEdit>(f, "Poznamka")->toPlainText(); },
          "Prvý riadok\nDruhý riadok"),
      row(
          "DialogMemo_ReadOnly", "Poznamka", [](TRoute& r) { r.Inspect(R("ReadOnly"), R("True")); },
          [](TrpDialogPageForm& f) -> QString {
            return Shown<QPlainTextEdit>(f, "Poznamka")->isReadOnly() ? R("read only") : R("typed into");
          },
          "read only"),
      row(
          "DialogButton_Caption", "Tlacidlo", [](TRoute& r) { r.Inspect(R("Caption"), R("Tlačiť")); },
          [](TrpDialogPageForm& f) -> QString { return Shown<QPushButton>(f, "Tlacidlo")->text(); }, "Tlačiť"),
      row(
          "DialogButton_ModalResult", "Tlacidlo", [](TRoute& r) { r.Inspect(R("ModalResult"), R("mrCancel")); },
          [](TrpDialogPageForm& f) -> QString {
            // The dialog's ModalResult is read after the button is clicked, so the row sees the
            // result the click set.
            QTest::mouseClick(Shown<QPushButton>(f, "Tlacidlo"), Qt::LeftButton);
            return QString::number(f.ModalResult());
          },
          "2"),
      row(
          "DialogCheckBox_Checked", "Volba", [](TRoute& r) { r.Inspect(R("Checked"), R("True")); },
          [](TrpDialogPageForm& f) -> QString {
            return Shown<QCheckBox>(f, "Volba")->isChecked() ? R("checked") : R("clear");
          },
          "checked"),
      row(
          "DialogCheckBox_Caption", "Volba", [](TRoute& r) { r.Inspect(R("Caption"), R("Iba dlžníci")); },
          [](TrpDialogPageForm& f) -> QString { return Shown<QCheckBox>(f, "Volba")->text(); }, "Iba dlžníci"),
      row(
          "DialogCheckBox_Alignment", "Volba", [](TRoute& r) { r.Inspect(R("Alignment"), R("taLeftJustify")); },
          [](TrpDialogPageForm& f) -> QString {
            // A check box drawn with its box at the right shows as a right-to-left layout
            // direction.
            return Shown<QCheckBox>(f, "Volba")->layoutDirection() == Qt::RightToLeft ? R("box at the right")
                                                                                      : R("box at the left");
          },
          "box at the right"),
      // Checked, it clears the page's other radio button: undo gives that one its check back.
      row(
          "DialogRadioButton_Checked", "Moznost", [](TRoute& r) { r.Inspect(R("Checked"), R("True")); },
          [](TrpDialogPageForm& f) -> QString {
            // Both options are reported, since checking one clears the other on the page.
            return R("Moznost %1, Platiaci %2")
                .arg(Shown<QRadioButton>(f, "Moznost")->isChecked() ? R("checked") : R("clear"),
                     Shown<QRadioButton>(f, "Platiaci")->isChecked() ? R("checked") : R("clear"));
          },
          "Moznost checked, Platiaci clear"),
      row(
          "DialogListBox_Items", "Zoznam",
          [](TRoute& r) {
            r.InspectorEditor<TrpLinesEditorForm>(R("Items"), [](TrpLinesEditorForm* editor) {
              editor->M1->appendPlainText(R("Trnava"));
              QTest::mouseClick(editor->OkBtn, Qt::LeftButton);
            });
          },
          [](TrpDialogPageForm& f) -> QString {
            QListWidget* list = Shown<QListWidget>(f, "Zoznam");
            // Every item in list order, including the one appended by the step.
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
              items << list->item(i)->text();
            return items.join(R(", "));
          },
          "Senec, Pezinok, Trnava"),
      row(
          "DialogComboBox_Items", "Vyber",
          [](TRoute& r) {
            r.InspectorEditor<TrpLinesEditorForm>(R("Items"), [](TrpLinesEditorForm* editor) {
              editor->M1->appendPlainText(R("Zubáč"));
              QTest::mouseClick(editor->OkBtn, Qt::LeftButton);
            });
          },
          [](TrpDialogPageForm& f) -> QString {
            // The count after the step includes the appended item.
            return QString::number(Shown<QComboBox>(f, "Vyber")->count()) + R(" items");
          },
          "3 items"),
      row(
          "DialogComboBox_Style", "Vyber", [](TRoute& r) { r.Inspect(R("Style"), R("csDropDownList")); },
          [](TrpDialogPageForm& f) -> QString {
            // Editable means it accepts typing; a drop-down list only lets the user pick.
            return Shown<QComboBox>(f, "Vyber")->isEditable() ? R("typed into") : R("picked from");
          },
          "picked from"),
      row(
          "DialogDateEdit_DateFormat", "Datum", [](TRoute& r) { r.Inspect(R("DateFormat"), R("dfLong")); },
          [](TrpDialogPageForm& f) -> QString { return Shown<QDateEdit>(f, "Datum")->displayFormat(); },
          "d. MMMM yyyy"),
      paste("DialogPaste_Label", "Popis", "Popis@10,10 Label1@0,0"),
      paste("DialogPaste_Edit", "Meno", "Meno@120,10 Edit1@0,0"),
      paste("DialogPaste_Memo", "Poznamka", "Poznamka@10,40 Memo1@0,0"),
      paste("DialogPaste_Button", "Tlacidlo", "Tlacidlo@10,100 Button1@0,0"),
      paste("DialogPaste_CheckBox", "Volba", "Volba@100,100 CheckBox1@0,0"),
      paste("DialogPaste_RadioButton", "Moznost", "Moznost@100,124 Platiaci@100,148 RadioButton1@0,0"),
      // A copy of the chosen option comes unchecked: the page's choice stays where it was.
      row(
          "DialogPaste_ChosenRadioButton", "Platiaci",
          [](TRoute& r) {
            // Copy and paste are typed directly, not through paste, since this row reports every
            // radio button with its check, not only their places.
            CtrlKey(r.Form, Qt::Key_C);
            CtrlKey(r.Form, Qt::Key_V);
          },
          [](TrpDialogPageForm& f) -> QString {
            // Every radio button of the window, at any depth.
            QStringList options;
            for (const QRadioButton* option : f.findChildren<QRadioButton*>())
              options << option->objectName() + (option->isChecked() ? R(" checked") : R(" clear"));
            return options.join(R(", "));
          },
          "Moznost clear, Platiaci checked, RadioButton1 clear"),
      paste("DialogPaste_ListBox", "Zoznam", "Zoznam@250,10 ListBox1@0,0"),
      paste("DialogPaste_ComboBox", "Vyber", "Vyber@250,80 ComboBox1@0,0"),
      paste("DialogPaste_DateEdit", "Datum", "Datum@250,110 DateEdit1@0,0"),
      paste("DialogPaste_DBLookup", "Vyhladanie", "Vyhladanie@10,150 DBLookupComboBox1@0,0",
            [](TrpReport& report) {
              TrpPage* dialog = report.Pages.GetPage(0);
              // A lookup control added to the dialog page before saving, named through its Name
              // property and placed at 10, 150.
              TrpView* lookup = dialog->Add(rpNewObjectOfType(10, R("TrpDBLookupControl")));
              lookup->SetBounds(10, 150, 80, 22);
              lookup->WriteProperty(R("Name"), R("Vyhladanie"));
            }),
      row(
          "DialogPage_Height", "", [](TRoute& r) { r.Inspect(R("Height"), R("240")); },
          [](TrpDialogPageForm& f) -> QString { return QString::number(f.height()); }, "240", TUndo::NoStep),
      row(
          "DialogPage_Position", "", [](TRoute& r) { r.Inspect(R("Position"), R("poDesigned")); },
          [](TrpDialogPageForm& f) -> QString {
            // Within 4 pixels (Manhattan distance) of the centre of the screen's available area,
            // the window counts as centred.
            const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
            return (f.geometry().center() - centre).manhattanLength() < 4 ? R("centred") : R("where designed");
          },
          "where designed", TUndo::NoStep,
          [](TrpReport& report) {
            TrpPage* page = report.Pages.GetPage(0);
            page->DialogLeft = 0; // away from the screen's centre
            page->DialogTop = 0;
          }),
      row(
          "DialogPage_OnActivate", "",
          [](TRoute& r) {
            r.InspectorEditor<TrpEditorForm>(
                R("OnActivate"), [](TrpEditorForm* editor) { TypeScript(editor, R("Meno.Text := 'Zo skriptu';")); });
          },
          [](TrpDialogPageForm& f) -> QString { return Shown<QLineEdit>(f, "Meno")->text(); }, "Zo skriptu",
          TUndo::NoStep),
      row(
          "DialogPage_Caption", "", [](TRoute& r) { r.Inspect(R("Caption"), R("Tlač členov")); },
          [](TrpDialogPageForm& f) -> QString { return f.windowTitle(); }, "Tlač členov", TUndo::NoStep),
      row(
          "DialogPage_Width", "", [](TRoute& r) { r.Inspect(R("Width"), R("450")); },
          [](TrpDialogPageForm& f) -> QString { return QString::number(f.width()); }, "450", TUndo::NoStep),
      row(
          "DialogPage_Colour", "", [](TRoute& r) { r.Inspect(R("Color"), R("clAqua")); },
          [](TrpDialogPageForm& f) -> QString { return ColourName(f.palette().color(QPalette::Window).rgb()); },
          "clAqua", TUndo::NoStep),
      row(
          "DialogPage_BorderStyle", "", [](TRoute& r) { r.Inspect(R("BorderStyle"), R("bsSizeable")); },
          [](TrpDialogPageForm& f) -> QString {
            // Equal minimum and maximum sizes mean the window cannot be resized.
            return f.minimumSize() == f.maximumSize() ? R("fixed size") : R("sizeable");
          },
          "sizeable", TUndo::NoStep),
  };
}

QList<TPropertyRow> PageRows() {
  // Every row answers the page options window, opened by menu item N25, with one change, then OK.
  const auto options = [](std::function<void(TrpPgoptForm*)> change) {
    return [change](TRoute& r) {
      r.MenuEditor<TrpPgoptForm>(R("N25"), [change](TrpPgoptForm* form) {
        change(form);
        PressOk(form);
      });
    };
  };
  return {
      {"Page_Orientation",
       "",
       options([](TrpPgoptForm* f) { f->LandscapeRB->setChecked(true); }),
       [](TBuiltRoute& built) -> QString {
         // Only the shape of the printed page is read: wider than high means landscape.
         const QImage page = built.Printed(0);
         return page.width() > page.height() ? R("landscape") : R("portrait");
       },
       R("landscape"),
       {},
       {},
       TUndo::NoStep},
      {"Page_LeftMargin",
       "",
       options([](TrpPgoptForm* f) { f->LeftE->setText(R("30")); }),
       LeftOf("Nadpis"),
       R("108"),
       On("Nadpis", [](TrpView& v) { v.BandAlign = 1; }),
       {},
       TUndo::NoStep},
      {"Page_TopMargin",
       "",
       options([](TrpPgoptForm* f) { f->TopE->setText(R("30")); }),
       TopOf("Nadpis"),
       R("118"),
       {},
       {},
       TUndo::NoStep},
      {"Page_Paper",
       "",
       options([](TrpPgoptForm* f) { f->PaperCB->setCurrentIndex(f->PaperCB->findText(R("A5 148 x 210 mm"))); }),
       [](TBuiltRoute& built) -> QString { return built.PrintedPaper(0); },
       R("A5"),
       {},
       {},
       TUndo::NoStep},
      {"Page_Size_Inspector",
       "",
       [](TRoute& r) { r.Inspect(R("Size"), R("A5 148 x 210 mm")); },
       [](TBuiltRoute& built) -> QString { return built.PrintedPaper(0); },
       R("A5"),
       {},
       {},
       TUndo::NoStep},
      {"Page_StretchToPrintable",
       "",
       [](TRoute& r) { r.Inspect(R("StretchToPrintable"), R("True")); },
       LeftOf("Nadpis"),
       R("0"),
       On("Nadpis", [](TrpView& v) { v.BandAlign = 1; }),
       {},
       TUndo::NoStep},
      {"Page_ColumnGap",
       "",
       [](TRoute& r) { r.Inspect(R("ColumnGap"), R("40")); },
       Columns("Priezvisko"),
       R("20 401"),
       Both(ManyRecords(), [](TrpReport& report) { report.Pages.GetPage(0)->ColumnCount = 2; }),
       {},
       TUndo::NoStep},
      {"Page_OnBeforePrint",
       "",
       [](TRoute& r) {
         // The page's script hides Nadpis before the page prints, so it never prints.
         r.InspectorEditor<TrpEditorForm>(
             R("OnBeforePrint"), [](TrpEditorForm* editor) { TypeScript(editor, R("Nadpis.Visible := False;")); });
       },
       Count("Nadpis"),
       R("0"),
       {},
       {},
       TUndo::NoStep},
      {"Page_PrintToPrevPage",
       "",
       [](TRoute& r) { r.Inspect(R("PrintToPrevPage"), R("True")); },
       Pages("Druha"),
       R("1"),
       [](TrpReport& report) {
         // A third page with its own title band and text. The row's lead shows that page, so the
         // step's Inspect acts on it.
         TrpPage* page = report.Pages.Add();
         page->Name = R("Page3");
         auto band = std::make_unique<TrpBandView>();
         band->SetBandType(btReportTitle);
         band->Name = R("Titul3");
         band->SetBounds(0, 20, 700, 30);
         page->Add(std::move(band));
         auto text = std::make_unique<TrpMemoView>();
         text->Name = R("Druha");
         text->Memo = {R("Druhá strana")};
         // The title band and the text at its top left give the text one line to print, on the
         // first page when the option lets it follow.
         text->SetBounds(20, 22, 200, 20);
         page->Add(std::move(text));
       },
       {},
       TUndo::NoStep,
       [](TRoute& r) { r.ShowPage(2); }},
      {"Page_Columns",
       "",
       [](TRoute& r) { r.Inspect(R("Columns"), R("2")); },
       Columns("Priezvisko"),
       R("20 381"),
       ManyRecords(),
       {},
       TUndo::NoStep},
  };
}

QList<TPropertyRow> ReportRows() {
  // Every row answers the report options window, opened by menu item N8, with one change, then OK.
  const auto options = [](std::function<void(TrpDocOptForm*)> change) {
    return [change](TRoute& r) {
      r.MenuEditor<TrpDocOptForm>(R("N8"), [change](TrpDocOptForm* form) {
        change(form);
        PressOk(form);
      });
    };
  };
  return {
      {"Report_TwoPass",
       "",
       options([](TrpDocOptForm* f) { f->TwoPassCB->setChecked(true); }),
       Lines("Nadpis"),
       R("3"),
       Both(Text("Nadpis", {R("[TOTALPAGES]")}), PagePerMember()),
       {},
       TUndo::NoStep},
      {"Report_Name",
       "",
       options([](TrpDocOptForm* f) { f->NameE->setText(R("Členovia")); }),
       Lines("Nadpis"),
       R("Členovia"),
       Text("Nadpis", {R("[REPORTNAME]")}),
       {},
       TUndo::NoStep},
      {"Report_Author",
       "",
       options([](TrpDocOptForm* f) { f->AuthorE->setText(R("Tajomník")); }),
       Lines("Nadpis"),
       R("Tajomník"),
       Text("Nadpis", {R("[REPORTAUTOR]")}),
       {},
       TUndo::NoStep},
      {"Report_Comment",
       "",
       options([](TrpDocOptForm* f) { f->CommentM->setPlainText(R("Ročný prehľad")); }),
       Lines("Nadpis"),
       R("Ročný prehľad"),
       Text("Nadpis", {R("[REPORTCOMMENT]")}),
       {},
       TUndo::NoStep},
      {"Report_Dictionary",
       "",
       [](TRoute& r) {
         r.MenuEditor<TrpDictForm>(R("N42"), [](TrpDictForm* form) {
           // findItems may find nothing; value(0) then gives null and no variable is made current.
           form->VarTree->setCurrentItem(
               form->VarTree->findItems(R("Odbor"), Qt::MatchExactly | Qt::MatchRecursive).value(0));
           // The last entry of the data source box, which the comment calls the report's own
           // values.
           form->DataSourceCB->setCurrentIndex(form->DataSourceCB->count() - 1); // the report's own values
           SelectItem(form->ValuesLB, R("Page#"));
           PressOk(form);
         });
       },
       Lines("Nadpis"),
       R("1"),
       Both(Text("Nadpis", {R("[Odbor]")}),
            [](TrpReport& report) {
              // Two variables are defined before the step, so the dictionary window has the
              // variable Odbor to find in its tree.
              report.Dictionary.Variables.SetVariable(R(" Zväz"), QString());
              report.Dictionary.Variables.SetVariable(R("Odbor"), QString());
            }),
       {},
       TUndo::NoStep},
      {"Report_Version",
       "",
       options([](TrpDocOptForm* f) { f->MajorE->setText(R("3")); }),
       Lines("Nadpis"),
       R("3"),
       Text("Nadpis", {R("[VMAJOR]")}),
       {},
       TUndo::NoStep},
  };
}

// The cross-tab's table as printed: each row of generated texts (top to
// bottom) as the texts from left to right, joined by "|".
TSeen CrossTable(std::function<QString(TrpMemoView&)> cell = {}) {
  return [cell](TBuiltRoute& built) -> QString {
    // Texts keyed by Top and then Left in ordered maps, so rows come top to bottom and cells left
    // to right; a text at the same place as another replaces it.
    std::map<int, std::map<int, TrpMemoView*>> grid;
    // Only the report's last page, where the cross-tab's own page prints.
    const int page = built.PageCount() - 1;
    TrpPage* objects = built.PreparedPage(page);
    // A page that was not built gives null, and the table is then "".
    for (int i = 0; objects && i < objects->Count(); ++i)
      if (auto* memo = dynamic_cast<TrpMemoView*>(objects->GetObject(i))) grid[memo->Top][memo->Left] = memo;
    QStringList rows;
    for (const auto& [top, row] : grid) {
      QStringList texts;
      for (const auto& [left, memo] : row)
        texts << (cell ? cell(*memo) : memo->Memo.join(QLatin1Char('/')));
      rows << texts.join(QLatin1Char('|'));
    }
    // Rows are joined by " / " and cells by "|", so an empty cell shows as two bars side by side.
    return rows.join(R(" / "));
  };
}

// A page of its own with the members' fees by year and name in a cross-tab, shown in the designer.
TArrange CrossTab() {
  return [](TrpReport& report) {
    TrpPage* page = report.Pages.Add();
    page->Name = R("Page3");
    // The cross-tab's lines name the data set, then the fields of its rows, columns and data, each
    // closed by ";".
    TrpView* cross = page->Add(rpNewObjectOfType(10, R("TrpCrossView")));
    cross->Name = R("Tabulka");
    cross->SetBounds(20, 20, 348, 94);
    cross->Memo = {R("Clenovia"), R("ROK;"), R("PRIEZVISKO;"), R("POPLATOK+;")};
  };
}

QList<TPropertyRow> CrossTabRows() {
  const TSet onItsPage = [](TRoute& r) { r.ShowPage(2); };
  // Each row starts from the cross-tab's page, shows it in its lead, and takes no undo step.
  const auto row = [&](const char* name, TSet set, TSeen seen, const char* expected, TArrange more = {}) {
    return TPropertyRow{name,
                        "Tabulka",
                        std::move(set),
                        std::move(seen),
                        QString::fromUtf8(expected),
                        more ? Both(CrossTab(), more) : CrossTab(),
                        {},
                        TUndo::NoStep,
                        onItsPage};
  };
  return {
      row(
          "CrossTab_ShowHeader", [](TRoute& r) { r.ContextItem(55607); }, CrossTable(),
          "Ďurčo|Kováč|Novák|Grand total / 1998|||12,5|12,5 / 2005||7,25||7,25 / 2010|0|||0 / "
          "Grand total|0|7,25|12,5|19,75"),
      row(
          "CrossTab_InternalFrame", [](TRoute& r) { r.ContextItem(55606); },
          CrossTable([](TrpMemoView& m) { return QString::number(m.FrameTyp); }),
          "15|15 / 15|15|15|15|15 / 12|15|15|15|15 / 12|15|15|15|15 / 14|15|15|15|15 / 14|15|15|15|15"),
      row(
          "CrossTab_ShowGrandTotal", [](TRoute& r) { r.Inspect(R("ShowGrandTotal"), R("False")); }, CrossTable(),
          "POPLATOK+  |     PRIEZVISKO / ROK|Ďurčo|Kováč|Novák / 1998|||12,5 / 2005||7,25| / 2010|0||"),
      row(
          "CrossTab_DataCaption", [](TRoute& r) { r.Inspect(R("DataCaption"), R("Poplatky")); }, CrossTable(),
          "||     PRIEZVISKO / ROK|Poplatky|Ďurčo|Kováč|Novák|Grand total / 1998|POPLATOK+/ROK+count|||12,5|12,5 / "
          "||1|1 / 2005|POPLATOK+/ROK+count||7,25||7,25 / |1||1 / 2010|POPLATOK+/ROK+count|0|||0 / 1|||1 / "
          "Grand total|POPLATOK+/ROK+count|0|7,25|12,5|19,75 / 1|1|1|3",
          On("Tabulka", [](TrpView& v) { v.Memo[3] = R("POPLATOK+;ROK+count;"); })),
      row(
          "CrossTab_DataWidth", [](TRoute& r) { r.Inspect(R("DataWidth"), R("90")); },
          CrossTable([](TrpMemoView& m) { return QString::number(m.Width); }),
          "97|360 / 97|90|90|90|90 / 97|90|90|90|90 / 97|90|90|90|90 / 97|90|90|90|90 / 97|90|90|90|90"),
      row(
          "CrossTab_MaxNameLen", [](TRoute& r) { r.Inspect(R("MaxNameLen"), R("3")); }, CrossTable(),
          "*  |     PRIEZVISKO / ROK|Ďurčo|Kováč|Novák|Grand total / 1998|||12,5|12,5 / 2005||7,25||7,25 / "
          "2010|0|||0 / Grand total|0|7,25|12,5|19,75 / * - POPLATOK+"),
      row(
          "CrossTab_Dictionary",
          [](TRoute& r) {
            r.InspectorEditor<TDictionaryForm>(R("Dictionary"), [](TDictionaryForm* form) {
              form->Memo1->setPlainText(R("POPLATOK+=Poplatky"));
              form->OkButton->click();
            });
          },
          CrossTable(),
          "Poplatky  |     PRIEZVISKO / ROK|Ďurčo|Kováč|Novák|Grand total / 1998|||12,5|12,5 / 2005||7,25||7,25 / "
          "2010|0|||0 / Grand total|0|7,25|12,5|19,75"),
      row(
          "CrossTab_Definition",
          [](TRoute& r) {
            r.ObjectEditor<TrpCrossForm>([](TrpCrossForm* form) {
              form->SpeedButton1->click(); // rows and columns swapped
              form->Button1->click();
            });
          },
          CrossTable(),
          "POPLATOK+  |     ROK / PRIEZVISKO|1998|2005|2010|Grand total / Ďurčo|||0|0 / Kováč||7,25||7,25 / "
          "Novák|12,5|||12,5 / Grand total|12,5|7,25|0|19,75"),
  };
}

QList<TPropertyRow> AllRows() {
  // The kinds are concatenated in a fixed order, and each row's Name becomes its test's name.
  QList<TPropertyRow> rows;
  for (const QList<TPropertyRow>& kind :
       {TextToolBarRows(), TextEditorRows(), TextFlagRows(), TextInspectorRows(), LineRows(), ShapeRows(),
        PictureRows(), RichRows(), BarCodeRows(), CheckBoxRows(), RoundRectRows(), ChartRows(), SubreportRows(),
        BandRows(), DialogRows(), PageRows(), ReportRows(), CrossTabRows()})
    rows << kind;
  return rows;
}

// Google Test names each instance after the row, so a failing property shows by name.
std::string RowName(const ::testing::TestParamInfo<TPropertyRow>& info) { return info.param.Name; }

// The designer on a route sheet, saved through its Save at each stage into
// a file of the test's folder.
class RouteFixture : public DesignerFixture {
protected:
  RouteFixture() : data(&owner) {
    // The designer's settings are deleted before each test and after it, so one test's stored
    // options do not carry over into the next.
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    RegisterReportObjects();
    owner.setObjectName(R("frmTlac"));
    // The owner, named frmTlac, holds the data sets and is registered with the engine while the
    // test runs.
    rpAddGlobalComponent(&owner);
    // A fixed clock, so what the report takes from the time is the same in each save and build.
    report->Now = [] { return 46100.75; };
    fileName = folder.filePath(R("Clenovia.rpf"));
  }
  ~RouteFixture() override {
    rpRemoveGlobalComponent(&owner);
    // The defaults used for newly inserted objects are reset, so a row that changes them does not
    // affect the next test.
    rpInsertDefaults() = TrpInsertDefaults{};
    TRegistry::Root().DeleteKey(rpRegistryRoot());
  }

  // The sheet's template (and what the arrangement adds), saved and opened
  // again in the designer, drawn whole as the user sees it.
  std::unique_ptr<TrpDesignerForm> OpenSheet(TRouteSheet sheet, const TArrange& arrange = {}) {
    // The template goes through a file and back before the designer opens it, so the designer
    // starts from what a saved file holds.
    MakeRouteTemplate(*report, sheet);
    if (arrange) arrange(*report);
    report->SaveToFile(fileName);
    // A template that does not open ends the test with a failure and no designer.
    if (!report->LoadFromFile(fileName)) {
      ADD_FAILURE() << "the sheet does not open";
      return nullptr;
    }
    auto form = OpenActiveDesigner();
    form->Workspace()->grab(); // bands take the page's width then
    return form;
  }

  QByteArray Saved(TrpDesignerForm& form) {
    // The designer's own Save writes the file, then the bytes are read back. An unreadable file
    // gives empty bytes, which no other save equals.
    EXPECT_TRUE(form.Save());
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // What the file, opened and built, shows for the row; the pictures
  // looked at are kept under the name when it is given.
  QString SeenIn(const QByteArray& bytes, const TPropertyRow& row, const QString& keepAs = {}) {
    // The bytes go into a second file, so building never touches the file the designer saves into.
    const QString built = folder.filePath(R("Zostava.rpf"));
    QFile file(built);
    // A write that fails or is incomplete gives "(not written)", and nothing is built.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      return R("(not written)");
    file.close();
    QString inDialog = R("(the dialog page did not show)");
    TBuiltRoute report(&owner, built, [&](TrpDialogPageForm& dialog) {
      // The dialog's window exists only while it shows, so a dialog row reads it here and keeps
      // the answer.
      if (row.SeenInDialog) inDialog = row.SeenInDialog(dialog);
    });
    report.KeepPicturesAs = keepAs;
    // A failed build reports its errors in place of what was seen.
    if (!report.Built) return R("(not built) ") + report.Errors;
    return row.SeenInDialog ? inDialog : row.Seen(report);
  }

  TRouteData data;
  QTemporaryDir folder;
  QString fileName;
};

class PropertyRoutes : public RouteFixture, public ::testing::WithParamInterface<TPropertyRow> {};

TEST_P(PropertyRoutes, SetInTheDesignerKeptInTheFileShownInThePrintAndTakenBackByUndo) {
  const TPropertyRow& row = GetParam();
  const TModalWatch watch;
  const bool dialog = bool(row.SeenInDialog);
  // A row with SeenInDialog starts from the dialog sheet, all others from the report sheet.
  auto form = OpenSheet(dialog ? TRouteSheet::Dialog : TRouteSheet::Report, row.Arrange);
  ASSERT_NE(form, nullptr);
  TRoute route(*form);
  if (row.Lead) row.Lead(route);
  // A lead that inserted an object with no object named leaves that object selected, and it
  // becomes the row's object.
  if (row.Lead && !*row.Object && form->Selection().Count() == 1) {
    route.Object = form->Selection().LastSelected(); // the object the lead inserted
  } else if (*row.Object) {
    route.Object = form->Page->FindObject(QLatin1String(row.Object));
    ASSERT_NE(route.Object, nullptr) << row.Object;
    // The row's object is clicked where PointOn says; the click must leave exactly that one object
    // selected.
    QTest::mouseClick(form->Workspace(), Qt::LeftButton, {}, TRoute::PointOn(*route.Object));
    ASSERT_EQ(form->Selection().Count(), 1);
    ASSERT_EQ(form->Selection().LastSelected(), route.Object) << "a click selects the row's object";
  }
  // Saved after the lead and the selection, so the compared files differ only by the step.
  const QByteArray before = Saved(*form);
  const int steps = form->UndoBuffers().UndoCount();

  row.Set(route);
  QCoreApplication::processEvents();
  // The designer must report a modification; otherwise the step did not reach the template, and
  // nothing after it is meaningful.
  ASSERT_TRUE(form->GetModified()) << "the step changed the template";
  const QByteArray after = Saved(*form);
  EXPECT_NE(after, before) << "the file keeps the step";
  // A step kept in undo adds exactly one undo step; a NoStep row adds none.
  EXPECT_EQ(form->UndoBuffers().UndoCount(), steps + (row.Undo == TUndo::Step ? 1 : 0)) << "one undo step";

  CtrlKey(*form, Qt::Key_Z);
  // Undo of a kept step must give back the file before the step; for a NoStep row it must leave
  // the file as it was after the step.
  const QByteArray undone = Saved(*form), wanted = row.Undo == TUndo::Step ? before : after;
  EXPECT_TRUE(undone == wanted) << "Ctrl+Z gives back the file as it was before the step; differing: "
                                << RecordsDiffering(wanted, undone).toStdString();
  // Redo must give back the file after the step byte for byte, for kept steps and NoStep rows
  // alike.
  CtrlKey(*form, Qt::Key_Y);
  const QByteArray redone = Saved(*form);
  EXPECT_TRUE(redone == after) << "Ctrl+Y gives back the file after the step; differing: "
                               << RecordsDiffering(after, redone).toStdString();
  // Cleared so that closing does not ask whether to save.
  form->SetModified(false);
  form->close();
  form.reset();

  // Both files are built after the designer closes, so nothing opened during the step is still in
  // use by the build.
  const QString seenBefore = SeenIn(before, row), seenAfter = SeenIn(after, row);
  EXPECT_EQ(seenAfter, row.Expected) << "the print of the file saved after the step (before it: "
                                     << seenBefore.toStdString() << ")";
  EXPECT_NE(seenBefore, row.Expected) << "the print of the file before the step shows it not yet";
  // Only on a failure are the pictures of both builds kept under the row's name, for a person to
  // look at.
  if (seenAfter != row.Expected || seenBefore == row.Expected) {
    SeenIn(before, row, QLatin1String(row.Name) + R("-before"));
    SeenIn(after, row, QLatin1String(row.Name) + R("-after"));
  }
  // Any error the fixture collected during the row fails it, even when the print matched.
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

// One test instance per row.
INSTANTIATE_TEST_SUITE_P(EveryProperty, PropertyRoutes, ::testing::ValuesIn(AllRows()), RowName);

// --- the dialog page beyond its properties

class DialogPageRoutes : public RouteFixture {
protected:
  // The report of the dialog sheet built with its dialog answered, and what
  // its report page prints of the radio buttons' choice.
  QString PrintedChoice(const std::function<void(TrpDialogPageForm&)>& answer) {
    // Builds the saved dialog sheet, with the dialog answered by the given function, and prints
    // the radio buttons' choice.
    TBuiltRoute built(&owner, fileName, answer);
    // A failed build reports its errors in place of the printed choice.
    if (!built.Built) return R("(not built) ") + built.Errors;
    return Lines("Volby")(built);
  }
};

// A text copied from a report page and pasted on the dialog page, and a
// radio button pasted on the report page, are refused with a message naming
// them: the file stays as it was byte for byte, no undo step is recorded and
// the designer goes on.
TEST_F(DialogPageRoutes, WhatAPageCannotHoldIsRefusedAndTheFileStaysAsItWas) {
  const struct {
    const char* object;
    // The page shown when the object is copied, and the page it is pasted on.
    int from, to; // the page tabs
    const char* refusal;
  } cases[] = {
      {"Zvolene", 1, 0, "Objekt „Zvolene“ sa nevložil: dialógová strana môže mať len ovládacie prvky dialógu."},
      {"Moznost", 0, 1, "Ovládací prvok „Moznost“ sa nevložil: patrí len na dialógovú stranu."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    // Each case opens its own designer on a fresh template.
    auto form = OpenSheet(TRouteSheet::Dialog);
    ASSERT_NE(form, nullptr);
    TRoute route(*form);
    route.ShowPage(c.from);
    form->Workspace()->grab(); // drawn whole: bands take the page's width
    const TrpView* object = form->Page->FindObject(QLatin1String(c.object));
    ASSERT_NE(object, nullptr);
    QTest::mouseClick(form->Workspace(), Qt::LeftButton, {}, TRoute::PointOn(*object));
    CtrlKey(*form, Qt::Key_C);
    route.ShowPage(c.to);
    form->Workspace()->grab();
    const QByteArray before = Saved(*form);
    const int steps = form->UndoBuffers().UndoCount();
    // Errors are cleared just before the paste, so the check sees only the refusal.
    errors.clear();
    CtrlKey(*form, Qt::Key_V);
    // Exactly one message is expected: the engine's string 55206, a colon, and the refusal naming
    // the object.
    EXPECT_EQ(errors, QStringList{rpLoadStr(55206) + R(": ") + QString::fromUtf8(c.refusal)});
    // Saved twice here: once for the comparison and once for the message.
    EXPECT_TRUE(Saved(*form) == before) << "differing: " << RecordsDiffering(before, Saved(*form)).toStdString();
    // The undo count must stay as it was: a refused paste records no step.
    EXPECT_EQ(form->UndoBuffers().UndoCount(), steps);
    form->SetModified(false);
    form->close();
  }
}

// Every editing command on the dialog page, with every kind of control on it
// selected, copied and pasted: the designer goes on, and as many Ctrl+Z give
// back the file as it was, byte for byte.
TEST_F(DialogPageRoutes, EveryEditingCommandOnTheDialogPageKeepsTheDesignerAndUndoGivesTheFileBack) {
  const TModalWatch watch;
  // One each of four more control classes, given free names and placed 40 units apart, so every
  // kind of control is on the page.
  auto form = OpenSheet(TRouteSheet::Dialog, [](TrpReport& report) {
    TrpPage* dialog = report.Pages.GetPage(0);
    int left = 10;
    for (const char* className : {"TrpDBLookupControl", "TrpFBDatabase", "TrpFBTable", "TrpFBQuery"}) {
      TrpView* control = dialog->Add(rpNewObjectOfType(10, QLatin1String(className)));
      control->SetBounds(left, 150, 28, 22);
      control->AssignFreeName();
      left += 40;
    }
  });
  ASSERT_NE(form, nullptr);
  TRoute route(*form);
  const QByteArray before = Saved(*form);
  QWidget* page = form->Workspace();
  const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::setActiveWindow(page->window());
    page->setFocus();
    QTest::keyClick(page, pressed, modifiers);
    QCoreApplication::processEvents();
  };

  CtrlKey(*form, Qt::Key_A);
  CtrlKey(*form, Qt::Key_C);
  CtrlKey(*form, Qt::Key_V);
  // After Select All, Copy and Paste, the selection holds the pasted copies: half the page's
  // objects.
  ASSERT_EQ(form->Selection().Count(), form->Page->Count() / 2) << "every control pasted";
  // Each tool bar button is clicked in turn on the pasted selection: the two Z-order buttons, GB3,
  // every alignment, then cut, paste, copy and paste again.
  for (const char* button : {"ZB1", "ZB2", "GB3", "Align1", "Align2", "Align3", "Align4", "Align5", "Align6", "Align7",
                             "Align8", "Align9", "Align10", "CutB", "PstB", "CopyB", "PstB"})
    route.Click(QLatin1String(button));
  for (const Qt::KeyboardModifiers modifiers : {Qt::ControlModifier, Qt::ShiftModifier})
    key(Qt::Key_Right, modifiers);
  key(Qt::Key_PageDown);

  const TrpView* choice = form->Page->FindObject(R("Moznost"));
  ASSERT_NE(choice, nullptr);
  const QPoint at = TRoute::PointOn(*choice);
  // The radio button is selected by a click, then moved through the inspector and by Alt+Down.
  QTest::mouseClick(page, Qt::LeftButton, {}, at);
  route.Inspect(R("Left"), R("30"));
  key(Qt::Key_Down, Qt::AltModifier);
  // Dragged past the window's edge, where a report page would scroll.
  const QPoint from = TRoute::PointOn(*choice), beyond(page->width() + 40, page->height() + 40);
  QTest::mousePress(page, Qt::LeftButton, {}, from);
  // A move with the button held, sent past the page's lower right corner, before the release
  // there.
  QMouseEvent drag(QEvent::MouseMove, beyond, page->mapToGlobal(beyond), Qt::NoButton, Qt::LeftButton, {});
  QApplication::sendEvent(page, &drag);
  QTest::mouseRelease(page, Qt::LeftButton, {}, beyond);
  // Delete removes what the drag left selected.
  key(Qt::Key_Delete);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

  // Ctrl+Z is typed once for each undo step the designer holds, so everything done above is taken
  // back.
  for (int left = form->UndoBuffers().UndoCount(); left > 0; --left)
    CtrlKey(*form, Qt::Key_Z);
  const QByteArray undone = Saved(*form);
  // After every undo the file must equal the one saved before any command.
  EXPECT_TRUE(undone == before) << "differing: " << RecordsDiffering(before, undone).toStdString();
  form->SetModified(false);
  form->close();
}

// The report's dialog as the user answers it: a click on the chosen option
// keeps it, a click on another chooses that one, the arrow keys move the
// choice among the page's radio buttons; the print shows the choice.
TEST_F(DialogPageRoutes, TheDialogsChoiceIsTheOptionClickedOrMovedToAndPrints) {
  // A click on the option's round box (a radio button takes no click beside its caption).
  const auto click = [](const char* name) {
    return [name](TrpDialogPageForm& form) {
      QRadioButton* option = Shown<QRadioButton>(form, name);
      // Clicked 6 pixels from the left edge and halfway down the option.
      QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
    };
  };
  // Keys typed with the chosen option focused, as Tab brings the focus to it.
  const auto keys = [](QList<Qt::Key> typed) {
    return [typed](TrpDialogPageForm& form) {
      // The dialog's window is made active, and the chosen option is focused before the keys are
      // typed.
      QApplication::setActiveWindow(&form);
      Shown<QRadioButton>(form, "Platiaci")->setFocus();
      for (const Qt::Key key : typed)
        QTest::keyClick(QApplication::focusWidget(), key);
    };
  };
  const struct {
    const char* answer;
    std::function<void(TrpDialogPageForm&)> answering;
    const char* printed;
  } cases[] = {
      {"nothing clicked", {}, "Všetci=False Platiaci=True"},
      {"the chosen option clicked", click("Platiaci"), "Všetci=False Platiaci=True"},
      {"another option clicked", click("Moznost"), "Všetci=True Platiaci=False"},
      {"Up from the chosen option", keys({Qt::Key_Up}), "Všetci=True Platiaci=False"},
      {"Up and Down again", keys({Qt::Key_Up, Qt::Key_Down}), "Všetci=False Platiaci=True"},
  };
  // Every case builds the same saved file, so only the answer to the dialog differs between them.
  MakeRouteTemplate(*report, TRouteSheet::Dialog);
  report->SaveToFile(fileName);
  for (const auto& c : cases) {
    // Each case names its answer in the message, so a failing one shows which.
    EXPECT_EQ(PrintedChoice(c.answering), QString::fromUtf8(c.printed)) << c.answer;
  }
}

} // namespace
#undef R
