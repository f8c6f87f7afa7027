#pragma once
#include "DesignerFixture.h"
#include "tests/support/ModalDriver.h"
#include "util/UxMemDS.h"
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <functional>
#include <memory>

class QWidget;
class TrpDBDataSet;
class TrpDesignerForm;
class TrpDialogPageForm;
class TrpInspForm;
class TOnVirtualPrinter;

// What the property table works with: a template holding every kind of
// object the designer inserts, the designer driven as a user drives it, and
// the template saved, opened again and built, seen in its prepared pages,
// its drawing and its print.

// The template a row starts from: a report page with every report object
// and a page for its subreport, or a dialog page with every control (two
// radio buttons, the second chosen) before a report page that prints the
// name typed ("Zvolene") and the radio buttons' choice ("Volby").
enum class TRouteSheet { Report, Dialog };

// The members the templates print, as a print form hands them over: the
// data set "Clenovia" (PRIEZVISKO, ROK, POPLATOK, KOD, the photos FOTO as a
// bitmap and FOTOJPG as a JPEG, and POZNAMKA as formatted text) of three
// members, "Obce" of two towns and "Prazdne" of none.
class TRouteData {
public:
  explicit TRouteData(QObject* owner);
  ~TRouteData();

private:
  TUxMemoryData members_, towns_, none_; // "qClen", "qObce" and "qPrazdne", aliased in the template
  QList<TrpDBDataSet*> bandSources_;
};

// The base template of the sheet, into the report (its pages replaced).
void MakeRouteTemplate(TrpReport& report, TRouteSheet sheet);

// The designer as the user drives it, on the row's object (selected by a
// click) or on the page (nothing selected).
class TRoute {
public:
  explicit TRoute(TrpDesignerForm& form) : Form(form) {}

  // A tool bar button ("FnB1", "AlB3", "FrB5" ...).
  void Click(const QString& control);
  // A colour button ("ClB1" fill, "ClB2" font, "ClB3" frame) and the
  // selector's swatch of that entry of the colour table (16: transparent).
  void Colour(const QString& button, int swatch);
  // The frame style button and the style (0 solid .. 5 double) in its panel.
  void FrameStyle(int style);
  // Typed into a box of the tool bars ("C3" size, "C4" frame width), then Enter.
  void TypeInto(const QString& box, const QString& text);
  // The entry picked from a box's list, opened by its arrow ("C2": Enter
  // there opens the object's editor, as on the page).
  void PickFrom(const QString& box, const QString& entry);
  // Typed into the inspector's row, then Enter.
  void Inspect(const QString& row, const QString& text);
  // The row's "…" with the window it opens answered.
  template <class W> void InspectorEditor(const QString& row, std::function<void(W*)> answer) {
    WhenModal<W>(std::move(answer));
    PressEditorButton(row);
  }
  // The object's own editor (a double click on it) answered.
  template <class W> void ObjectEditor(std::function<void(W*)> answer) {
    WhenModal<W>(std::move(answer));
    DoubleClickSelected();
  }
  // The text editor (Ctrl+Enter) answered.
  template <class W> void TextEditor(std::function<void(W*)> answer) {
    WhenModal<W>(std::move(answer));
    CtrlEnter();
  }
  // The item of the object's context menu that bears the engine string.
  void ContextItem(int caption);
  // The window the row's item opens answered, then the item.
  template <class W> void ContextEditor(int caption, std::function<void(W*)> answer) {
    WhenModal<W>(std::move(answer));
    ContextItem(caption);
  }
  // A new object of the add-in class, inserted by its palette tool and a click at the point.
  void InsertWithTool(const QString& className, QPoint at);
  // The page tab (from 0) clicked.
  void ShowPage(int index);
  // A command of the designer's menus ("N25" page options ...) with the window it opens answered.
  template <class W> void MenuEditor(const QString& item, std::function<void(W*)> answer) {
    WhenModal<W>(std::move(answer));
    TriggerMenuItem(item);
  }

  TrpDesignerForm& Form;
  TrpView* Object = nullptr; // the row's object; null for the page
  // Where a click takes the object: inside its top-left corner, on a line the line itself.
  static QPoint PointOn(const TrpView& object);

private:
  // The inspector shown with its row selected; null (and a failure) where it has no such row.
  TrpInspForm* SelectInspectorRow(const QString& row);
  void PressEditorButton(const QString& row);
  void DoubleClickSelected();
  void CtrlEnter();
  void TriggerMenuItem(const QString& item);
};

// A saved template opened again and built, as a later print takes it.
class TBuiltRoute {
public:
  // Builds the file; a dialog page shows through `onDialog`, which the
  // window of the page is given while it shows (it answers OK).
  TBuiltRoute(QObject* owner, const QString& file, const std::function<void(TrpDialogPageForm&)>& onDialog);
  ~TBuiltRoute();

  bool Built = false;
  QString Errors; // what the build told

  int PageCount() const;
  // The prepared objects of that name, page by page (valid until a page is drawn).
  QList<TrpView*> Prepared(const QString& name);
  // Those of one page (from 0).
  QList<TrpView*> PreparedOn(int page, const QString& name);
  // The first of them all; null when none printed.
  TrpView* First(const QString& name);
  // Every prepared object of the page (from 0); null for a page that was not built.
  TrpPage* PreparedPage(int page);

  // The page (from 0) as the preview draws it, a page pixel to an image pixel.
  QImage Drawn(int page);
  // The page as printed into a PDF and read back by poppler's pdftoppm, a
  // page pixel to `scale` image pixels.
  QImage Printed(int page, int scale = 1);
  // What the pictures drawn and printed are kept as for a person to look at
  // (TestOutputPath, the name and the page); empty: not kept.
  QString KeepPicturesAs;
  // Where the first prepared object of that name lies on its page; empty when it did not print.
  QRect Box(const QString& name);
  int PageOf(const QString& name);
  // What Ctrl+Right in a designer on the opened template does to the object: "moves" or "stays".
  QString MovedByCtrlRight(const QString& name);
  // The paper of the printed page (from 0) as poppler's pdfinfo names it ("A4", "A5" ...).
  QString PrintedPaper(int page);

private:
  QString PrintToPdf();

  void Keep(const QImage& image, const QString& kind, int page) const;

  std::unique_ptr<TOnVirtualPrinter> printer_; // builds and prints on the machine-independent printer
  std::unique_ptr<TrpReport> report_;
  QTemporaryDir folder_;
  QString pdf_;
};

// Fails the test and closes a modal window that stays open longer than a
// row's answers take (one the row did not expect), so no row waits for ever.
class TModalWatch {
public:
  TModalWatch();
  ~TModalWatch();

private:
  std::unique_ptr<QObject> timer_;
};

// Which objects (by page and name) or pages two saved templates hold
// differently; what a failed comparison of saves is told with.
QString RecordsDiffering(const QByteArray& one, const QByteArray& other);

// --- what an image shows
// The colour of the report's table ("clRed" ...) nearest to the pixel's.
QString ColourName(QRgb colour);
// Whether a pixel is ink: clearly darker or more coloured than paper.
bool IsInk(QRgb pixel);
// The bounding box of ink within the rectangle (empty when none).
QRect InkBounds(const QImage& image, const QRect& within, const std::function<bool(QRgb)>& ink = IsInk);
// The most frequent colour of ink within the rectangle.
QString InkColour(const QImage& image, const QRect& within);
// Where ink lies in the rectangle: "left", "centre" or "right", then "top", "middle" or "bottom".
QString InkPlace(const QImage& image, const QRect& within);
// The frame lines drawn on the rectangle's edges: "top left bottom right" or "none".
QString FrameLines(const QImage& image, const QRect& box);
// How many pixels thick the line crossing the column x is, near y.
int Thickness(const QImage& image, int x, int y);
// How many separate dark runs the row y holds between x0 and x1.
int Runs(const QImage& image, int y, int x0, int x1);
// What a bar code reader (zbarimg) reads from the image: "KIND:text" per code.
QString Scanned(const QImage& image);
// Each character sent to the widget as the keyboard sends it (Slovak letters too).
void TypeText(QWidget* widget, const QString& text);
