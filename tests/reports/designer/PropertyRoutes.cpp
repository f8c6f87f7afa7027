/*
 * Supports the designer's property route tests. It builds a report sheet or a dialog sheet over
 * in-memory data sets, drives an open designer through its controls as a user would, and builds
 * and prints a saved template. TRouteData supplies the data sets and band sources that the
 * template's aliases and bands name. TRoute clicks and types into the form's controls, records a
 * failure when a control is missing and carries on. TModalWatch closes any modal window left
 * unanswered. TBuiltRoute loads a file, builds its prepared pages and answers questions about
 * them, printing to PDF once. The free functions compare saved records and turn pixels into short
 * words.
 */
#include "PropertyRoutes.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpInspForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpDBDataSet.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLineView.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPictureView.h"
#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpDialogPageForm.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "reports/objects/dialog/rpDialogControls.h"
#include "reports/objects/rpBarCodeView.h"
#include "reports/objects/rpChart.h"
#include "reports/objects/rpChartView.h"
#include "reports/objects/rpCheckBoxView.h"
#include "reports/objects/rpRichView.h"
#include "reports/objects/rpRoundRectView.h"
#include "reports/objects/rpShapeView.h"
#include "tests/reports/engine/ui/OnVirtualPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPicture>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <climits>
#include <tuple>

namespace {

#define PR(text) QStringLiteral(text)

// Size stays 0 unless given, as for the integer, float, blob and memo fields below.
TUxFieldDef Field(const char* name, TUxFieldType type, int size = 0) {
  TUxFieldDef def;
  def.Name = QLatin1String(name);
  def.DataType = type;
  def.Size = size;
  return def;
}

// Names the object and sets its bounds before moving it into the page. It returns the pointer that
// the page's Add gives back, so callers can go on setting properties.
TrpView* Place(TrpPage* page, std::unique_ptr<TrpView> object, const QString& name, QRect bounds) {
  object->Name = name;
  object->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
  return page->Add(std::move(object));
}

// Every band spans 700 pixels. A data source name, when given, is stored in DisplayFormatText; the
// master bands use it for "Clenovia" and "Obce".
TrpBandView* AddBand(TrpPage* page, int type, const QString& name, int top, int height, const QString& source = {}) {
  auto band = std::make_unique<TrpBandView>();
  band->SetBandType(type);
  band->DisplayFormatText = source;
  return static_cast<TrpBandView*>(Place(page, std::move(band), name, {0, top, 700, height}));
}

TrpMemoView* AddText(TrpPage* page, const QString& name, QRect bounds, const QString& text) {
  auto memo = std::make_unique<TrpMemoView>();
  memo->Memo = {text};
  return static_cast<TrpMemoView*>(Place(page, std::move(memo), name, bounds));
}

TrpView* AddOfClass(TrpPage* page, const char* className, const QString& name, QRect bounds) {
  return Place(page, rpNewObjectOfType(10, QLatin1String(className)), name, bounds);
}

// A picture of 20 x 10 pixels, red, as a file of the format holds it.
QByteArray RedPicture(const char* format = "BMP") {
  // Saved at quality 100. The format argument picks BMP or JPG, which the member rows store side
  // by side.
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(QColor(0xFF, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format, 100);
  return bytes;
}

// A chart's stored picture from a template made elsewhere: a green field.
QByteArray GreenChartPicture() {
  QPicture picture;
  QPainter painter(&picture);
  painter.fillRect(QRect(0, 0, 240, 180), QColor(0, 0x80, 0));
  painter.end();
  // The recorded QPicture's raw bytes are copied out as the form the chart's Picture field holds.
  return QByteArray(picture.data(), int(picture.size()));
}

// The report page: a title with every object kind, the members in a master
// band, a summary with the two charts, and the page the subreport shows.
void MakeReportSheet(TrpReport& report) {
  // Fills the page that MakeRouteTemplate added. Each object lies inside its band: the title spans
  // 20 to 160, the master band 200 to 224 and the summary 250 to 450.
  TrpPage* page = report.Pages.GetPage(0);
  page->Name = PR("Page1");
  AddBand(page, btReportTitle, PR("Titul"), 20, 140);
  AddText(page, PR("Nadpis"), {20, 30, 240, 24}, PR("Členovia ZO Senec"));
  Place(page, std::make_unique<TrpLineView>(), PR("Ciara"), {280, 40, 120, 0});
  AddOfClass(page, "TrpShapeView", PR("Tvar"), {420, 30, 60, 40});
  auto* picture =
      static_cast<TrpPictureView*>(Place(page, std::make_unique<TrpPictureView>(), PR("Obrazok"), {500, 30, 60, 40}));
  picture->Picture.Load(1, RedPicture());
  auto* rich = static_cast<TrpRichView*>(AddOfClass(page, "TrpRichView", PR("Formatovany"), {600, 30, 100, 40}));
  rich->Text().SetPlainText(PR("Ryby [1+1]"));
  AddOfClass(page, "TrpBarCodeView", PR("Kod"), {280, 80, 200, 60})->Memo = {PR("VIMEK")};
  AddOfClass(page, "TrpRoundRectView", PR("Obdlznik"), {500, 90, 80, 50})->Memo = {PR("Ryba")};
  AddOfClass(page, "TrpCheckBoxView", PR("Zaskrtnutie"), {600, 90, 20, 20})->Memo = {PR("1")};
  auto subreport = std::make_unique<TrpSubReportView>();
  // SubPage 1 is the second page, "Page2", which is added at the end of this function.
  subreport->SubPage = 1;
  Place(page, std::move(subreport), PR("Podzostava"), {600, 130, 100, 24});

  // The three texts read fields of the source named "Clenovia", which TRouteData puts over
  // members_.
  AddBand(page, btMasterData, PR("Zaznamy"), 200, 24, PR("Clenovia"));
  AddText(page, PR("Priezvisko"), {20, 202, 160, 20}, PR("[Clenovia.\"PRIEZVISKO\"]"));
  AddText(page, PR("Rok"), {200, 202, 60, 20}, PR("[Clenovia.\"ROK\"]"));
  AddText(page, PR("Poplatok"), {280, 202, 100, 20}, PR("[Clenovia.\"POPLATOK\"]"));

  AddBand(page, btReportSummary, PR("Suhrn"), 250, 200);
  auto* chart = static_cast<TrpChartView*>(AddOfClass(page, "TrpChartView", PR("Graf"), {20, 254, 300, 180}));
  // The chart takes its captions and values from the master band's memos, by their names.
  chart->CaptionObject = PR("Priezvisko");
  chart->ValueObject = PR("Poplatok");
  auto* stored = static_cast<TrpChartView*>(AddOfClass(page, "TrpChartView", PR("GrafObrazok"), {340, 254, 240, 180}));
  // The second chart has only a stored picture and no source objects.
  stored->Picture = GreenChartPicture();

  TrpPage* sub = report.Pages.Add();
  sub->Name = PR("Page2");
  AddBand(sub, btMasterData, PR("PodZaznamy"), 20, 22, PR("Obce"));
  AddText(sub, PR("Obec"), {10, 21, 150, 20}, PR("[Obce.\"NAZOV\"]"));
}

// The dialog page with one control of each kind, two radio buttons
// ("Platiaci" chosen), then a report page that prints what was chosen.
void MakeDialogSheet(TrpReport& report) {
  TrpPage* dialog = report.Pages.GetPage(0);
  dialog->Name = PR("Dialog");
  dialog->PageType = 1;
  dialog->Caption = PR("Výber");
  dialog->DialogWidth = 380;
  dialog->DialogHeight = 180;
  // Each control is placed without a name and is then named through its Name property.
  const auto control = [dialog](const char* className, const char* name, QRect bounds) {
    TrpView* made = Place(dialog, rpNewObjectOfType(10, QLatin1String(className)), QString(), bounds);
    made->WriteProperty(PR("Name"), QLatin1String(name));
    return made;
  };
  control("TrpLabelControl", "Popis", {10, 10, 100, 20})->WriteProperty(PR("CAPTION"), PR("Meno:"));
  control("TrpEditControl", "Meno", {120, 10, 120, 22})->WriteProperty(PR("TEXT"), PR("Ján"));
  control("TrpMemoControl", "Poznamka", {10, 40, 230, 50})->WriteProperty(PR("TEXT"), PR("Prvý riadok"));
  TrpView* button = control("TrpButtonControl", "Tlacidlo", {10, 100, 80, 26});
  button->WriteProperty(PR("CAPTION"), PR("Hotovo"));
  button->WriteProperty(PR("MODALRESULT"), 1);
  control("TrpCheckBoxControl", "Volba", {100, 100, 130, 20})->WriteProperty(PR("CAPTION"), PR("Len platiaci"));
  control("TrpRadioButtonControl", "Moznost", {100, 124, 130, 20})->WriteProperty(PR("CAPTION"), PR("Všetci"));
  TrpView* paying = control("TrpRadioButtonControl", "Platiaci", {100, 148, 130, 20});
  paying->WriteProperty(PR("CAPTION"), PR("Platiaci"));
  paying->WriteProperty(PR("CHECKED"), true);
  static_cast<TrpListBoxControl*>(control("TrpListBoxControl", "Zoznam", {250, 10, 110, 60}))
      ->SetItems({PR("Senec"), PR("Pezinok")});
  static_cast<TrpComboBoxControl*>(control("TrpComboBoxControl", "Vyber", {250, 80, 110, 22}))
      ->SetItems({PR("Kapor"), PR("Šťuka")});
  control("TrpDateEditControl", "Datum", {250, 110, 110, 22});

  TrpPage* page = report.Pages.Add();
  page->Name = PR("Page2");
  AddBand(page, btReportTitle, PR("Titul"), 20, 60);
  // The report page prints the edit's text and both radio buttons' Checked values, so a route can
  // read what the dialog left behind.
  AddText(page, PR("Zvolene"), {20, 24, 300, 20}, PR("[Meno.Text]"));
  AddText(page, PR("Volby"), {20, 48, 400, 20}, PR("Všetci=[Moznost.Checked] Platiaci=[Platiaci.Checked]"));
}

// Runs a tool and waits up to 60 seconds; a hung process is killed and reported. The result is an
// empty string on exit code 0, otherwise the program's name with its standard error. Standard
// output is read only when asked for.
QString Execute(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    return program + PR(" did not finish");
  }
  if (output) *output = process.readAllStandardOutput();
  return process.exitCode() == 0 ? QString() : program + PR(": ") + QString::fromUtf8(process.readAllStandardError());
}

} // namespace

TRouteData::TRouteData(QObject* owner) {
  members_.AddFieldDef(Field("PRIEZVISKO", TUxFieldType::String, 30));
  members_.AddFieldDef(Field("ROK", TUxFieldType::Integer));
  members_.AddFieldDef(Field("POPLATOK", TUxFieldType::Float));
  members_.AddFieldDef(Field("KOD", TUxFieldType::String, 20));
  members_.AddFieldDef(Field("FOTO", TUxFieldType::Blob));
  members_.AddFieldDef(Field("FOTOJPG", TUxFieldType::Blob));
  members_.AddFieldDef(Field("POZNAMKA", TUxFieldType::Memo));
  members_.Open();
  const struct {
    const char* name;
    int year;
    double fee;
    const char* code;
  } rows[] = {{"Novák", 1998, 12.5, "12345"}, {"Ďurčo", 2010, 0, "23456"}, {"Kováč", 2005, 7.25, "34567"}};
  for (const auto& row : rows) {
    members_.Append();
    members_.FieldByName(PR("PRIEZVISKO")).SetValue(QString::fromUtf8(row.name));
    members_.FieldByName(PR("ROK")).SetValue(row.year);
    members_.FieldByName(PR("POPLATOK")).SetValue(row.fee);
    members_.FieldByName(PR("KOD")).SetValue(QLatin1String(row.code));
    members_.FieldByName(PR("FOTO")).SetValue(RedPicture());
    members_.FieldByName(PR("FOTOJPG")).SetValue(RedPicture("JPG"));
    members_.FieldByName(PR("POZNAMKA")).SetValue(QStringLiteral("{\\rtf1 Člen %1}").arg(row.year));
    members_.Post();
  }
  // The towns set and the empty set share one field layout; none_ is opened with no records.
  for (TUxMemoryData* towns : {&towns_, &none_})
    towns->AddFieldDef(Field("NAZOV", TUxFieldType::String, 30));
  towns_.Open();
  for (const char* town : {"Senec", "Pezinok"}) {
    towns_.Append();
    towns_.FieldByName(PR("NAZOV")).SetValue(QLatin1String(town));
    towns_.Post();
  }
  none_.Open();
  // Each data set gets a query name, which MakeRouteTemplate's aliases map to a source name. A
  // TrpDBDataSet of that source name is put over it, so a band naming "Clenovia" reads members_.
  const std::tuple<TUxMemoryData*, const char*, const char*> sets[] = {
      {&members_, "qClen", "Clenovia"}, {&towns_, "qObce", "Obce"}, {&none_, "qPrazdne", "Prazdne"}};
  for (const auto& [data, name, source] : sets) {
    // Each set is put on its first record before the report reads it.
    data->First();
    data->setObjectName(QLatin1String(name));
    data->setParent(owner);
    auto* bandSource = new TrpDBDataSet(owner);
    bandSource->setObjectName(QLatin1String(source));
    bandSource->SetDataSet(data);
    bandSources_ << bandSource;
  }
}

// Deleting a QObject removes it from its parent's children, so the owner does not delete these
// band sources a second time.
TRouteData::~TRouteData() { qDeleteAll(bandSources_); }

void MakeRouteTemplate(TrpReport& report, TRouteSheet sheet) {
  report.ClearTemplate();
  // As a print form names its queries to the report.
  report.Dictionary.FieldAliases.SetVariable(PR("qClen"), PR("Clenovia"));
  report.Dictionary.FieldAliases.SetVariable(PR("qObce"), PR("Obce"));
  report.Dictionary.FieldAliases.SetVariable(PR("qPrazdne"), PR("Prazdne"));
  // The sheet builders fill page 0, so it must exist after ClearTemplate before either builder
  // runs.
  report.Pages.Add();
  if (sheet == TRouteSheet::Report)
    MakeReportSheet(report);
  else
    MakeDialogSheet(report);
}

// --- the designer driven

QPoint TRoute::PointOn(const TrpView& object) {
  // A cross band is clicked 5 pixels inside its corner. A line with zero height or width is
  // clicked on that coordinate itself, so the horizontal line at {280, 40, 120, 0} is clicked at
  // (285, 40).
  if (const auto* band = dynamic_cast<const TrpBandView*>(&object); band && band->IsCrossBand())
    return {object.Left + 5, object.Top + 5};
  if (dynamic_cast<const TrpLineView*>(&object))
    return {object.Left + (object.Width ? 5 : 0), object.Top + (object.Height ? 5 : 0)};
  return DesignerFixture::ClickPoint(object);
}

void TRoute::Click(const QString& control) {
  QWidget* widget = Form.Control(control);
  // A missing control records a failure and returns, so the rest of the route still runs and
  // reports its own results.
  if (!widget) {
    ADD_FAILURE() << "the designer has no control " << control.toStdString();
    return;
  }
  QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void TRoute::Colour(const QString& button, int swatch) {
  Click(button);
  // The button opens the colour selector; the swatch is found by its numbered name. A hidden
  // swatch means the selector did not open.
  auto* chosen = Form.findChild<QWidget*>(PR("ColorButton%1").arg(swatch));
  if (!chosen || !chosen->isVisible()) {
    ADD_FAILURE() << "the colour selector did not open under " << button.toStdString();
    return;
  }
  QTest::mouseClick(chosen, Qt::LeftButton, {}, chosen->rect().center());
}

void TRoute::FrameStyle(int style) {
  Click(PR("StB1"));
  // StB1 opens the frame styles. Their buttons count from 1, so style 0 is rpSpeedButton1.
  Click(PR("rpSpeedButton%1").arg(style + 1));
}

void TRoute::TypeInto(const QString& box, const QString& text) {
  auto* combo = qobject_cast<QComboBox*>(Form.Control(box));
  if (!combo || !combo->lineEdit()) {
    ADD_FAILURE() << "the designer has no box " << box.toStdString();
    return;
  }
  combo->setFocus();
  // Selecting all first makes the typed text replace the box's text. TypeText sends each character
  // as text, so non-ASCII letters arrive, and Return commits them.
  combo->lineEdit()->selectAll();
  TypeText(combo->lineEdit(), text);
  QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
}

void TRoute::PickFrom(const QString& box, const QString& entry) {
  auto* combo = qobject_cast<QComboBox*>(Form.Control(box));
  if (!combo) {
    ADD_FAILURE() << "the designer has no box " << box.toStdString();
    return;
  }
  QCoreApplication::processEvents(); // the font list is filled once the window shows
  // A click 6 pixels inside the right edge lands on the arrow and opens the list.
  QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
  QAbstractItemView* list = combo->view();
  const QModelIndex index = list->model()->index(combo->findText(entry), 0);
  // An absent entry gives findText -1 and so an invalid index. The popup is then closed so that no
  // open list is left for later steps.
  if (!list->isVisible() || !index.isValid()) {
    ADD_FAILURE() << "the list of " << box.toStdString() << " does not offer " << entry.toStdString();
    combo->hidePopup();
    return;
  }
  list->scrollTo(index);
  const QPoint at = list->visualRect(index).center();
  QTest::qWait(QApplication::doubleClickInterval() + 50); // an open list takes no click for a moment
  // The pointer moves over the entry before the click, as a real mouse would hover it first.
  QTest::mouseMove(list->viewport(), at);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

TrpInspForm* TRoute::SelectInspectorRow(const QString& row) {
  // Shows the inspector and selects the row by its name. It records a failure and returns nullptr
  // for an absent row; Inspect and PressEditorButton both start here.
  TrpInspForm* inspector = Form.Inspector();
  inspector->ShowInspector();
  const int index = inspector->Props().IndexOf(row);
  if (index < 0) {
    ADD_FAILURE() << "the inspector has no row " << row.toStdString();
    return nullptr;
  }
  inspector->SetItemIndex(index);
  return inspector;
}

void TRoute::Inspect(const QString& row, const QString& text) {
  TrpInspForm* inspector = SelectInspectorRow(row);
  if (!inspector) return;
  inspector->Edit1->setFocus();
  // Edit1's text is replaced and Return commits it, as with TypeInto.
  inspector->Edit1->selectAll();
  TypeText(inspector->Edit1, text);
  QTest::keyClick(inspector->Edit1, Qt::Key_Return);
}

void TRoute::PressEditorButton(const QString& row) {
  TrpInspForm* inspector = SelectInspectorRow(row);
  if (!inspector) return;
  // A row without a visible EditBtn cannot be edited this way, and that is reported as a failure.
  if (!inspector->EditBtn->isVisible()) {
    ADD_FAILURE() << "the row " << row.toStdString() << " has no editor button";
    return;
  }
  QTest::mouseClick(inspector->EditBtn, Qt::LeftButton, {}, inspector->EditBtn->rect().center());
}

void TRoute::DoubleClickSelected() {
  // A single click at the same point comes first, so the double click lands on an object the
  // designer has just selected.
  const QPoint at = PointOn(*Object);
  QTest::mouseClick(Form.Workspace(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(Form.Workspace(), Qt::LeftButton, {}, at);
}

void TRoute::CtrlEnter() { QTest::keyClick(Form.Workspace(), Qt::Key_Return, Qt::ControlModifier); }

void TRoute::ContextItem(int caption) {
  QMenu* menu = nullptr;
  // The caption is a string resource number; rpLoadStr turns it into text only for the failure
  // message. A menu that opened is closed on failure.
  DesignerFixture::ContextMenuItems(Form, PointOn(*Object), &menu);
  QAction* item = menu ? DesignerFixture::MenuItem(menu, caption) : nullptr;
  if (!item) {
    ADD_FAILURE() << "the context menu has no item " << rpLoadStr(caption).toStdString();
    if (menu) menu->close();
    return;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

void TRoute::InsertWithTool(const QString& className, QPoint at) {
  const QList<TrpAddInObjectInfo>& addIns = rpAddInObjects();
  for (int i = 0; i < addIns.size(); ++i)
    if (addIns.at(i).ClassName == className) {
      // The palette button of the add-in at index i is named "AddIn" with 10 + i, so the first
      // add-in's button is AddIn10.
      Click(PR("AddIn%1").arg(10 + i));
      // The mouse comes over the page, which shows where the object goes, and clicks there.
      QMouseEvent move(QEvent::MouseMove, at, Form.Workspace()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                       Qt::NoModifier);
      QApplication::sendEvent(Form.Workspace(), &move);
      QTest::mouseClick(Form.Workspace(), Qt::LeftButton, {}, at);
      return;
    }
  ADD_FAILURE() << "no palette tool for " << className.toStdString();
}

void TRoute::ShowPage(int index) {
  QTabBar* tabs = Form.Tabs();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

void TRoute::TriggerMenuItem(const QString& item) {
  QAction* action = Form.MenuItem(item);
  // A disabled action would not act when triggered, so it counts as a failure just like a missing
  // one.
  if (!action || !action->isEnabled()) {
    ADD_FAILURE() << "the menu item " << item.toStdString() << " is missing or disabled";
    return;
  }
  action->trigger();
}

// --- no row waits for ever

namespace {

// How long a modal window may stay open unanswered: 15 seconds.
constexpr int kLongestAnswerMs = 15000;

} // namespace

TModalWatch::TModalWatch() {
  // Every 100 ms the timer looks at the active modal window. A different window, or none, restarts
  // the clock. The same window still open after kLongestAnswerMs is reported and closed, a QDialog
  // by reject, so a blocked exec returns and the test goes on. The window and the clock sit in a
  // shared pair that the lambda captures, so they persist between timeouts.
  auto* timer = new QTimer;
  timer_.reset(timer);
  auto watched = std::make_shared<std::pair<QPointer<QWidget>, QElapsedTimer>>();
  QObject::connect(timer, &QTimer::timeout, [watched] {
    QWidget* window = QApplication::activeModalWidget();
    // The QPointer becomes null when the watched window is deleted, so a window deleted in between
    // does not count as the same one.
    if (window != watched->first) {
      watched->first = window;
      watched->second.start();
      return;
    }
    if (!window || watched->second.elapsed() < kLongestAnswerMs) return;
    ADD_FAILURE() << "the window " << window->metaObject()->className() << " opened unanswered; closed";
    if (auto* dialog = qobject_cast<QDialog*>(window))
      dialog->reject();
    else
      window->close();
  });
  timer->start(100);
}

TModalWatch::~TModalWatch() = default;

// --- the template built

TBuiltRoute::TBuiltRoute(QObject* owner, const QString& file, const std::function<void(TrpDialogPageForm&)>& onDialog)
    : printer_(std::make_unique<TOnVirtualPrinter>()), report_(std::make_unique<TrpReport>(owner)) {
  // The two global hooks are replaced only while the template loads and builds. The guard restores
  // them on every return, including the early one. This matters because the dialog hook holds
  // onDialog by reference, which is valid only during this constructor.
  TrpGlobals& g = rpGlobals();
  const auto showDialog = g.ShowDialogPage;
  const auto errorBox = g.ErrorBox;
  const auto restore = qScopeGuard([&] {
    g.ShowDialogPage = showDialog;
    g.ErrorBox = errorBox;
  });
  // Errors gather as "caption: text" lines instead of appearing as message boxes.
  g.ErrorBox = [this](const QString& text, const QString& caption) { Errors += caption + PR(": ") + text + PR("\n"); };
  // Each dialog page opens as a shown form, and processing events lets it appear. onDialog may
  // then fill or check it before the hook returns 1.
  g.ShowDialogPage = [&onDialog](TrpPage& page) {
    TrpDialogPageForm form(page);
    form.show();
    QCoreApplication::processEvents();
    if (onDialog) onDialog(form);
    return 1;
  };
  // A file that does not load leaves Built as it was and puts the reason in Errors.
  if (!report_->LoadFromFile(file)) {
    Errors += PR("the file does not open\n");
    return;
  }
  report_->ShowProgress = false;
  Built = report_->BuildPreparedPages();
}

TBuiltRoute::~TBuiltRoute() = default;

int TBuiltRoute::PageCount() const { return report_->EMFPages.Count(); }

QList<TrpView*> TBuiltRoute::Prepared(const QString& name) {
  QList<TrpView*> found;
  for (int i = 0; i < PageCount(); ++i)
    found << PreparedOn(i, name);
  return found;
}

QList<TrpView*> TBuiltRoute::PreparedOn(int page, const QString& name) {
  QList<TrpView*> found;
  // LoadPageObjects gives one prepared page's objects. Names match exactly, and each object of the
  // name is returned in page order.
  TrpPage& objects = report_->EMFPages.LoadPageObjects(page);
  for (int k = 0; k < objects.Count(); ++k)
    if (objects.GetObject(k)->Name == name) found.append(objects.GetObject(k));
  return found;
}

TrpPage* TBuiltRoute::PreparedPage(int page) {
  // A page outside 0 to PageCount() - 1 gives nullptr rather than loading anything.
  return page >= 0 && page < PageCount() ? &report_->EMFPages.LoadPageObjects(page) : nullptr;
}

QString TBuiltRoute::MovedByCtrlRight(const QString& name) {
  // Opens a designer on this report, selects the object by clicking it and presses Ctrl+Right with
  // the workspace focused. The answer is whether the object's Left changed. The window is made
  // active first because key clicks reach the focused widget only in the active window.
  TrpView* object = report_->FindObject(name);
  if (!object) return PR("(not in the template)");
  TrpDesignerForm form(*report_, true);
  form.show();
  QTest::mouseClick(form.Workspace(), Qt::LeftButton, {}, TRoute::PointOn(*object));
  const int left = object->Left;
  QApplication::setActiveWindow(&form);
  form.Workspace()->setFocus();
  QTest::keyClick(form.Workspace(), Qt::Key_Right, Qt::ControlModifier);
  const bool moved = object->Left != left;
  // The modified flag is cleared before closing, so the form does not close marked as modified by
  // the move.
  form.SetModified(false);
  form.close();
  return moved ? PR("moves") : PR("stays");
}

TrpView* TBuiltRoute::First(const QString& name) {
  const QList<TrpView*> found = Prepared(name);
  return found.isEmpty() ? nullptr : found.first();
}

QRect TBuiltRoute::Box(const QString& name) {
  const TrpView* view = First(name);
  // An absent name gives an empty QRect.
  return view ? QRect(view->Left, view->Top, view->Width, view->Height) : QRect();
}

int TBuiltRoute::PageOf(const QString& name) {
  // The index of the first page that holds the name, or -1 if none does.
  for (int i = 0; i < PageCount(); ++i)
    if (!PreparedOn(i, name).isEmpty()) return i;
  return -1;
}

QImage TBuiltRoute::Drawn(int page) {
  // Draws the page onto a white image of the printer's pixel size. A page out of range gives a
  // null image.
  if (page < 0 || page >= PageCount()) return {};
  TrpEMFPage& entry = report_->EMFPages.GetPage(page);
  QImage image(entry.PrnInfo.Width, entry.PrnInfo.Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  entry.Visible = true;
  {
    // The painter ends with this block, before the image is kept and returned.
    QPainter painter(&image);
    report_->EMFPages.Draw(page, &painter, image.rect());
  }
  Keep(image, PR("drawn"), page);
  return image;
}

void TBuiltRoute::Keep(const QImage& image, const QString& kind, int page) const {
  // Saves only when KeepPicturesAs is set. For example, "ramy" with kind "drawn" and page 0 gives
  // ramy-drawn-1.png under the test output path.
  if (!KeepPicturesAs.isEmpty()) image.save(TestOutputPath(PR("%1-%2-%3.png").arg(KeepPicturesAs, kind).arg(page + 1)));
}

QString TBuiltRoute::PrintToPdf() {
  // The PDF is printed once per route. After the first success pdf_ is set, and later calls return
  // an empty string at once.
  if (!pdf_.isEmpty()) return {};
  TrpGlobals& g = rpGlobals();
  // OpenPrintDevice is set to an empty function again on return, whether or not the print
  // succeeded.
  const auto restore = qScopeGuard([&g] { g.OpenPrintDevice = {}; });
  g.OpenPrintDevice = [](const QString& fileName) -> std::unique_ptr<TrpPrintDevice> {
    return std::make_unique<TrpPdfPrintDevice>(fileName);
  };
  report_->PrintFileName = folder_.filePath(PR("tlac.pdf"));
  if (!report_->PrintPages(QString(), 1, true, 0)) return PR("the print failed: ") + Errors;
  pdf_ = report_->PrintFileName;
  return {};
}

QImage TBuiltRoute::Printed(int page, int scale) {
  if (const QString failed = PrintToPdf(); !failed.isEmpty()) {
    ADD_FAILURE() << failed.toStdString();
    return {};
  }
  const QString prefix = folder_.filePath(PR("strana"));
  const QString number = QString::number(page + 1);
  // The print puts the page's pixels on the whole paper.
  const TrpEMFPage& entry = report_->EMFPages.GetPage(page);
  // The page is rendered at the printer's pixel size times scale, so at scale 1 it lines up with
  // Drawn pixel for pixel. A page of 800 x 1100 at scale 2 becomes 1600 x 2200.
  const QString width = QString::number(entry.PrnInfo.Width * scale),
                height = QString::number(entry.PrnInfo.Height * scale);
  // -f and -l both take the 1-based page number. -singlefile makes the output prefix plus ".png",
  // with no page suffix.
  if (const QString failed =
          Execute(PR("pdftoppm"), {PR("-scale-to-x"), width, PR("-scale-to-y"), height, PR("-f"), number, PR("-l"),
                                   number, PR("-png"), PR("-singlefile"), pdf_, prefix});
      !failed.isEmpty()) {
    ADD_FAILURE() << failed.toStdString();
    return {};
  }
  // Converted to RGB32, the format Drawn uses, so the two images can be compared.
  const QImage printed = QImage(prefix + PR(".png")).convertToFormat(QImage::Format_RGB32);
  Keep(printed, PR("printed"), page);
  return printed;
}

QString TBuiltRoute::PrintedPaper(int page) {
  // Returns the paper name that pdfinfo puts in parentheses, such as "A5". It returns "(no size)"
  // when no size line appears, and the tool's message when printing or pdfinfo fails.
  if (const QString failed = PrintToPdf(); !failed.isEmpty()) return failed;
  QByteArray info;
  const QString number = QString::number(page + 1);
  if (const QString failed = Execute(PR("pdfinfo"), {PR("-f"), number, PR("-l"), number, pdf_}, &info);
      !failed.isEmpty())
    return failed;
  // "Page    1 size: 419.528 x 595.276 pts (A5)"
  for (const QByteArray& line : info.split('\n'))
    if (line.contains(" size:"))
      return QString::fromUtf8(line.mid(line.lastIndexOf('(') + 1)).remove(QLatin1Char(')')).trimmed();
  return PR("(no size)");
}

// --- what differs

namespace {

// Each object's record and each page's (without its objects), by page and name.
QMap<QString, QByteArray> Records(const QByteArray& saved) {
  // The keys are "page N" for a page's own record and "page N name (#i)" for each object. The
  // index keeps objects of one name apart. A stream that does not load yields the single key "(not
  // loaded)".
  QMap<QString, QByteArray> records;
  TrpReport report;
  if (!report.LoadFromStream(saved, false)) return {{PR("(not loaded)"), QByteArray()}};
  for (int p = 0; p < report.Pages.Count(); ++p) {
    TrpPage* page = report.Pages.GetPage(p);
    TBinaryWriter pageRecord;
    page->SaveToStream(pageRecord);
    records.insert(PR("page %1").arg(p + 1), pageRecord.TakeData());
    for (int i = 0; i < page->Count(); ++i) {
      TBinaryWriter record;
      page->GetObject(i)->SaveToStream(record);
      records.insert(PR("page %1 %2 (#%3)").arg(p + 1).arg(page->GetObject(i)->Name).arg(i), record.TakeData());
    }
  }
  return records;
}

} // namespace

QString RecordsDiffering(const QByteArray& one, const QByteArray& other) {
  // Lists the keys whose records differ, then the keys found only in other. A key missing from
  // other compares as an empty array. The keys come in QMap order, so the listing is sorted.
  const QMap<QString, QByteArray> a = Records(one), b = Records(other);
  QStringList differing;
  for (auto it = a.cbegin(); it != a.cend(); ++it)
    if (b.value(it.key()) != it.value()) differing << it.key();
  for (auto it = b.cbegin(); it != b.cend(); ++it)
    if (!a.contains(it.key())) differing << it.key();
  return differing.isEmpty() ? PR("(no object or page differs)") : differing.join(PR(", "));
}

// --- what an image shows

QString ColourName(QRgb colour) {
  // Returns the nearest of the table's first 16 colours by squared RGB distance; the strict <
  // keeps the earlier entry on a tie. For example, (200, 10, 10) is 55² + 10² + 10² = 3225 from
  // (255, 0, 0).
  const QList<TrpNamedColor>& table = rpColorTable();
  QString nearest;
  int best = INT_MAX;
  for (int i = 0; i < 16; ++i) {
    const QColor named = rpPaintColor(table.at(i).Color);
    const int dr = named.red() - qRed(colour), dg = named.green() - qGreen(colour), db = named.blue() - qBlue(colour);
    if (const int distance = dr * dr + dg * dg + db * db; distance < best) {
      best = distance;
      nearest = QLatin1String(table.at(i).Name);
    }
  }
  return nearest;
}

bool IsInk(QRgb pixel) {
  // A pixel is ink when any channel is below 170, or when its channels spread by more than 80.
  // (200, 200, 200) is not ink. (160, 160, 160) is ink by darkness, and (255, 255, 170) by its
  // spread of 85.
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  return std::min({r, g, b}) < 170 || std::max({r, g, b}) - std::min({r, g, b}) > 80;
}

QRect InkBounds(const QImage& image, const QRect& within, const std::function<bool(QRgb)>& ink) {
  // The union of the ink pixels inside within, clipped to the image; it is empty when no pixel is
  // ink. The ink test is a parameter, so callers can pass their own.
  QRect bounds;
  const QRect area = within.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (ink(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

QString InkColour(const QImage& image, const QRect& within) {
  // Names each ink pixel by its nearest colour and returns the name counted most, or "none" when
  // no pixel is ink.
  QHash<QString, int> counts;
  const QRect area = within.intersected(image.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (IsInk(image.pixel(x, y))) ++counts[ColourName(image.pixel(x, y))];
  QString most = PR("none");
  int mostCount = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > mostCount) {
      most = it.key();
      mostCount = it.value();
    }
  return most;
}

QString InkPlace(const QImage& image, const QRect& within) {
  // Compares the blank margin before the ink with the margin after it on each axis. With margins
  // of 2 and 10, 5 < 10 and 6 < 10 give "left". With 5 and 10, 15 is not below 10, so "centre".
  // Margins within 3 pixels of each other also give the middle word.
  const QRect ink = InkBounds(image, within);
  if (ink.isEmpty()) return PR("none");
  const auto place = [](int before, int after, const char* low, const char* mid, const char* high) {
    if (before + 3 < after) return QLatin1String(before * 3 < after ? low : mid);
    if (after + 3 < before) return QLatin1String(after * 3 < before ? high : mid);
    return QLatin1String(mid);
  };
  return place(ink.left() - within.left(), within.right() - ink.right(), "left", "centre", "right") + QLatin1Char(' ') +
         place(ink.top() - within.top(), within.bottom() - ink.bottom(), "top", "middle", "bottom");
}

QString FrameLines(const QImage& image, const QRect& box) {
  // Samples count points from from, stepping by step, and counts those where the point or a
  // neighbour across the line is ink. It returns the percentage, and 0 when count is 0.
  const auto darkShare = [&image](QPoint from, QPoint step, int count) {
    int dark = 0;
    for (int i = 0; i < count; ++i) {
      const QPoint at = from + step * i;
      // A line of one pixel may lie on the edge or just beside it.
      for (const QPoint near : {at, at - QPoint(step.y(), step.x()), at + QPoint(step.y(), step.x())})
        if (image.rect().contains(near) && IsInk(image.pixel(near))) {
          ++dark;
          break;
        }
    }
    return count ? dark * 100 / count : 0;
  };
  // Each side skips 2 pixels at both ends, clear of the corners. Bottom and right are sampled at
  // top + height and left + width, one beyond QRect's bottom() and right(). A side is a line above
  // 80 percent: for a width of 100, that means at least 78 of 96 samples.
  const int w = box.width() - 4, h = box.height() - 4;
  QStringList lines;
  if (darkShare(box.topLeft() + QPoint(2, 0), {1, 0}, w) > 80) lines << PR("top");
  if (darkShare(box.topLeft() + QPoint(0, 2), {0, 1}, h) > 80) lines << PR("left");
  if (darkShare(QPoint(box.left() + 2, box.top() + box.height()), {1, 0}, w) > 80) lines << PR("bottom");
  if (darkShare(QPoint(box.left() + box.width(), box.top() + 2), {0, 1}, h) > 80) lines << PR("right");
  return lines.isEmpty() ? PR("none") : lines.join(QLatin1Char(' '));
}

int Thickness(const QImage& image, int x, int y) {
  // Looks for ink up to 6 pixels above y, then up to 6 below, and measures the whole ink run found
  // in column x. With ink in rows 10 to 12 and y = 15, the upward search stops at 12, widens to 10
  // and 12, and gives 3. It gives 0 when no ink is near.
  int top = y, bottom = y;
  while (top > 0 && !IsInk(image.pixel(x, top)) && y - top < 6)
    --top;
  if (!IsInk(image.pixel(x, top))) {
    top = y;
    while (top < image.height() - 1 && !IsInk(image.pixel(x, top)) && top - y < 6)
      ++top;
  }
  if (!IsInk(image.pixel(x, top))) return 0;
  while (top > 0 && IsInk(image.pixel(x, top - 1)))
    --top;
  bottom = top;
  while (bottom < image.height() - 1 && IsInk(image.pixel(x, bottom + 1)))
    ++bottom;
  return bottom - top + 1;
}

int Runs(const QImage& image, int y, int x0, int x1) {
  // Counts the separate ink stretches in row y from x0 to x1 inclusive; ink, ink, blank, ink gives
  // 2.
  int runs = 0;
  bool inRun = false;
  for (int x = x0; x <= x1; ++x) {
    const bool ink = IsInk(image.pixel(x, y));
    if (ink && !inRun) ++runs;
    inRun = ink;
  }
  return runs;
}

void TypeText(QWidget* widget, const QString& text) {
  // Sends each QChar as a press and a release with Qt::Key_unknown and the character as text, so
  // letters outside ASCII arrive. A character outside the BMP goes as two surrogate events.
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

QString Scanned(const QImage& image) {
  // The temporary folder and the saved image are removed when the function returns. A failed
  // zbarimg that printed nothing gives "(nothing read)". Otherwise each line of its output is
  // joined with spaces.
  QTemporaryDir folder;
  const QString file = folder.filePath(PR("kod.png"));
  if (!image.save(file)) return PR("(not saved)");
  QByteArray out;
  if (const QString failed = Execute(PR("zbarimg"), {PR("-q"), file}, &out); !failed.isEmpty() && out.isEmpty())
    return PR("(nothing read)");
  return QString::fromUtf8(out).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
}
