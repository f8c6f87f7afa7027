// Every way the designer changes a template is held to the table of limits
// the loader reads with: a value at a limit is taken, one past it is refused
// with the table's words and the template stays as it was; either way the
// template then previews, prints to PDF, saves, reopens and prints again.
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpPgoptForm.h"
#include "reports/engine/rpBand.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpPreview.h"
#include "reports/engine/ui/rpQtPrinter.h"
#include "tests/reports/engine/ui/OnVirtualPrinter.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtGui/QPageLayout>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <cctype>
#include <optional>

namespace {

#define S(text) QStringLiteral(text)

constexpr int kA4 = 9, kA5 = 11;
const QString kMark = S("Vimek skúška"); // a text every print shows

// The width in pixels, so the most columns, of A4 or A5 either way.
int PaperWidth(int paper, int orientation) {
  const TrpPage sheet(nullptr, paper, 0, 0, -1, orientation);
  return rpMostColumns(&sheet);
}

// The cases of the table below reach the fixture's template and helpers.
class DesignerEditLimits : public DesignerFixture {
public:
  DesignerEditLimits() {
    // The designer's settings as a new user has them (pixels, undo on).
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    TrpPage* page = report->Pages.GetPage(0);
    page->Name = S("Page1");
    page->ApplyPaper(kA4, 0, 0, -1, 0);
    AddBand(page, btReportTitle, S("ReportTitle1"), 20, 120);
    AddText(page, S("Znacka"), QRect(20, 30, 300, 20), kMark);
    AddText(page, S("Meno"), QRect(20, 60, 100, 18), S("Meno"));
    AddText(page, S("Prva"), QRect(200, 60, 50, 18), S("P"));
    AddBand(page, btMasterData, S("Band2"), 160, 30);
    // Saved and opened as the designer gets a template: each object has its ID.
    fileName = folder.filePath(S("Limity.rpf"));
    report->SaveToFile(fileName);
    report->LoadFromFile(fileName);
    TrpGlobals& g = rpGlobals();
    g.OpenPrintDevice = [](const QString& pdf) -> std::unique_ptr<TrpPrintDevice> {
      return std::make_unique<TrpPdfPrintDevice>(pdf);
    };
    // The preview prints what it shows to PDF; the preview's page setup runs there first.
    g.PreviewWindow = [this](TrpReport& shown, const QString&) {
      ++previews;
      if (pageSetup) {
        TrpPreviewForm preview;
        preview.Connect(&shown);
        preview.ApplyPageSetup(*std::exchange(pageSetup, std::nullopt));
      }
      shown.PrintFileName = folder.filePath(S("Ukazka.pdf"));
      printedFromPreview = shown.PrintPages(QString(), 1, true, 0);
    };
  }
  ~DesignerEditLimits() override {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    rpGlobals().OpenPrintDevice = {};
    rpGlobals().PreviewWindow = {};
  }

  TrpPage& Page() const { return *report->Pages.GetPage(0); }
  TrpView& Object(const char* name) const { return *Page().FindObject(QString::fromLatin1(name)); }
  TrpBandView& Band() const { return static_cast<TrpBandView&>(Object("Band2")); }

  // An edit the engine's editors make: one step between BeforeChange and AfterChange.
  static void Edit(TrpDesignerForm& form, TrpView& object, const std::function<void(TrpView&)>& change) {
    form.SelectObject(&object);
    form.BeforeChange();
    change(object);
    form.AfterChange();
  }

  static void Key(TrpDesignerForm& form, int key, Qt::KeyboardModifiers modifiers) {
    form.Workspace()->setFocus();
    QTest::keyClick(form.Workspace(), Qt::Key(key), modifiers);
  }

  // Types into the inspector's row of the object, or of the page without one.
  static void TypeIntoInspector(TrpDesignerForm& form, TrpView* object, const QString& row, const QString& typed) {
    if (object) {
      form.SelectObject(object);
    } else {
      form.Selection().Clear();
      form.RefreshInspector();
    }
    TrpInspForm* inspector = form.Inspector();
    inspector->ShowInspector();
    inspector->SetItemIndex(inspector->Props().IndexOf(row));
    inspector->Edit1->setFocus();
    inspector->Edit1->selectAll();
    QTest::keyClicks(inspector->Edit1, typed);
    QTest::keyClick(inspector->Edit1, Qt::Key_Return);
    form.activateWindow();
  }

  // The page options dialog with the paper and orientation chosen and OK
  // pressed; a refusal keeps it open, and it is cancelled then.
  static void ChoosePaper(TrpDesignerForm& form, int paper, int orientation) {
    WhenModal<TrpPgoptForm>([paper, orientation](TrpPgoptForm* dialog) {
      dialog->PaperCB->setCurrentIndex(rpPrinter().PaperSizeToIndex(paper));
      (orientation == 1 ? dialog->LandscapeRB : dialog->PortraitRB)->click();
      QTest::keyClick(dialog->ColumnsE, Qt::Key_Return);
      if (dialog->isVisible()) QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form.PageOptions();
  }

  // A mouse drag by one pixel to the right: from inside the object it moves
  // it, from its right edge it widens it. The grid is overridden (Alt).
  static void DragRightByOne(TrpDesignerForm& form, TrpView& object, bool fromRightEdge) {
    TrpDesignerMouse& mouse = form.Mouse();
    const QPoint inside(object.Left + 5, object.Top + 5);
    mouse.Hover(inside);
    mouse.Press(inside, Qt::LeftButton, {});
    mouse.Release(inside);
    const QPoint from = fromRightEdge ? QPoint(object.Left + object.Width, object.Top + object.Height / 2) : inside;
    mouse.Hover(from);
    mouse.Press(from, Qt::LeftButton, {});
    // Alt turns the grid's snapping off where the settings have it on.
    mouse.Drag(from + QPoint(1, 0), form.Settings().GridAlign ? Qt::AltModifier : Qt::NoModifier);
    mouse.Release(from + QPoint(1, 0));
  }

  // Copies two texts so that the copy of the second lands at `place` (left
  // or top): the first, one pixel before the origin, sets the group's
  // left-top, and the paste lands it at the origin of the page.
  void CopyPairLanding(TrpDesignerForm& form, qint64 place, bool across) {
    TrpView& first = Object("Prva");
    TrpView& second = Object("Meno");
    Edit(form, first, [across](TrpView& o) { (across ? o.Left : o.Top) = -1; });
    Edit(form, second, [place, across](TrpView& o) { (across ? o.Left : o.Top) = int(place) - 1; });
    form.Selection().SelectOnly(&first);
    second.IsSelected = 1;
    form.CopySelection();
    form.Selection().Clear();
  }

  static qint64 FarthestPlace(const TrpPage& page, bool across) {
    qint64 farthest = std::numeric_limits<qint64>::min();
    for (int i = 0; i < page.Count(); ++i)
      farthest = std::max<qint64>(farthest, across ? page.GetObject(i)->Left : page.GetObject(i)->Top);
    return farthest;
  }

  // The text of a PDF as a reader shows it; none where pdftotext is missing
  // (the print is then checked by its result alone).
  static std::optional<QString> PdfText(const QString& pdf) {
    const QString reader = QStandardPaths::findExecutable(S("pdftotext"));
    if (reader.isEmpty()) return std::nullopt;
    QProcess process;
    process.start(reader, {pdf, S("-")});
    if (!process.waitForFinished(60000)) return S("(pdftotext did not finish)");
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
  }
  static void ExpectMarkIn(const QString& pdf) {
    if (const std::optional<QString> text = PdfText(pdf)) EXPECT_TRUE(text->contains(kMark)) << text->toStdString();
  }

  // The designer's preview prints, Save writes the template, and the saved
  // file opens without a word and prints again.
  void ExpectPreviewPrintSaveAndReopen(TrpDesignerForm& form) {
    const TOnVirtualPrinter virtualPrinter;
    const int shown = previews;
    printedFromPreview = false;
    form.Preview();
    EXPECT_EQ(previews, shown + 1) << "the preview is shown";
    EXPECT_TRUE(printedFromPreview);
    ExpectMarkIn(folder.filePath(S("Ukazka.pdf")));
    const QString saved = folder.filePath(S("Ulozena.rpf"));
    ASSERT_TRUE(form.SaveAsFile(saved, TrpSaveKind::Template));
    TrpReport reopened;
    ASSERT_TRUE(reopened.LoadFromFile(saved));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(reopened.Pages.Count(), report->Pages.Count());
    reopened.ShowProgress = false;
    ASSERT_TRUE(reopened.BuildPreparedPages()) << errors.join(QLatin1Char('\n')).toStdString();
    reopened.PrintFileName = folder.filePath(S("Znovu.pdf"));
    ASSERT_TRUE(reopened.PrintPages(QString(), 1, true, 0));
    ExpectMarkIn(reopened.PrintFileName);
  }

  QTemporaryDir folder;
  QString fileName;
  int previews = 0;
  bool printedFromPreview = false;
  std::optional<QPageLayout> pageSetup; // the preview's page setup to apply, once
};

// With undo off the designer keeps no step to undo, yet a change the table
// refuses is taken back all the same.
TEST_F(DesignerEditLimits, WithUndoOffARefusedChangeIsStillTakenBack) {
  rpRegistryWriteBool(rpDesignerFormKey(S("TrpDesignerForm")), S("DisableUndo"), true);
  ASSERT_TRUE(report->LoadFromFile(fileName));
  auto form = OpenActiveDesigner();
  const qint64 most = rpLimitMost(TrpLimit::ObjectLeft);
  Edit(*form, Object("Meno"), [most](TrpView& o) { o.Left = int(most); });
  ASSERT_EQ(Object("Meno").Left, most);
  form->SelectObject(&Object("Meno"));
  Key(*form, Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Object("Meno").Left, most);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(rpLimitRefusal(TrpLimit::ObjectLeft, most + 1))) << errors[0].toStdString();
  EXPECT_FALSE(form->MenuItem(S("N46"))->isEnabled());
  EXPECT_FALSE(form->MenuItem(S("N48"))->isEnabled());
  EXPECT_TRUE(form->GetModified());
}

// One route that changes a template, to a value at a limit or one past it.
struct TRouteCase {
  const char* Route;
  TrpLimit Limit;
  // The limit's value and the direction "one past" lies in.
  std::function<qint64()> At;
  int Past;
  // Leaves the template one step of the route short of `target`.
  std::function<void(DesignerEditLimits&, TrpDesignerForm&, qint64 target)> Prepare;
  std::function<void(DesignerEditLimits&, TrpDesignerForm&, qint64 target)> Act;
  // What the route changes, and what it is once the route was taken (the target, unless given).
  std::function<qint64(const DesignerEditLimits&)> Value;
  std::function<qint64(qint64 target)> Accepted;
  // The most value the refusal names for a limit of the page's width.
  std::function<int()> PageWidth;
};

qint64 Most(TrpLimit limit) { return rpLimitMost(limit); }
qint64 Least(TrpLimit limit) { return rpLimitLeast(limit); }

// A case of the table and whether it goes one past the limit.
struct TRouteParam {
  size_t Case;
  bool Past;
};
void PrintTo(const TRouteParam& param, std::ostream* os) {
  *os << "case " << param.Case << (param.Past ? ", one past" : ", at the limit");
}

class DesignerEditLimitsTable : public DesignerEditLimits, public ::testing::WithParamInterface<TRouteParam> {
public:
  using Self = DesignerEditLimits;
  using Form = TrpDesignerForm;

  static qint64 PlaceOf(const Self& t, const char* name, bool across) {
    return across ? t.Object(name).Left : t.Object(name).Top;
  }

  static std::vector<TRouteCase> Cases() {
    const auto nudge = [](const char* route, TrpLimit limit, int sign, int key, Qt::KeyboardModifiers modifiers,
                          qint32 TrpView::*field) {
      return TRouteCase{route,
                        limit,
                        [limit, sign] { return sign > 0 ? Most(limit) : Least(limit); },
                        sign,
                        [sign, field](Self& t, Form& form, qint64 target) {
                          Edit(form, t.Object("Meno"), [&](TrpView& o) { o.*field = int(target - sign); });
                        },
                        [key, modifiers](Self& t, Form& form, qint64) {
                          form.SelectObject(&t.Object("Meno"));
                          Key(form, key, modifiers);
                        },
                        [field](const Self& t) { return qint64(t.Object("Meno").*field); },
                        {},
                        {}};
    };
    const auto typed = [](TrpLimit limit, const char* object, const char* row, qint32 TrpView::*field) {
      return TRouteCase{"inspector",
                        limit,
                        [limit] { return Most(limit); },
                        1,
                        {},
                        [object, row](Self& t, Form& form, qint64 target) {
                          TypeIntoInspector(form, &t.Object(object), QString::fromLatin1(row), QString::number(target));
                        },
                        [object, field](const Self& t) { return qint64(t.Object(object).*field); },
                        {},
                        {}};
    };
    const auto bandTyped = [](TrpLimit limit, const char* row, qint32 TrpBandView::*field, std::function<int()> width) {
      return TRouteCase{"inspector",
                        limit,
                        [limit, width] { return rpLimitMost(limit, width ? width() : 0); },
                        1,
                        {},
                        [row](Self& t, Form& form, qint64 target) {
                          TypeIntoInspector(form, &t.Band(), QString::fromLatin1(row), QString::number(target));
                        },
                        [field](const Self& t) { return qint64(t.Band().*field); },
                        {},
                        width};
    };
    const auto paste = [](bool across) {
      const TrpLimit limit = across ? TrpLimit::ObjectLeft : TrpLimit::ObjectTop;
      return TRouteCase{"paste",
                        limit,
                        [limit] { return Most(limit); },
                        1,
                        [across](Self& t, Form& form, qint64 target) { t.CopyPairLanding(form, target, across); },
                        [](Self&, Form& form, qint64) { form.PasteObjects(); },
                        [across](const Self& t) { return FarthestPlace(t.Page(), across); },
                        {},
                        {}};
    };
    const auto portraitA4 = [] { return PaperWidth(kA4, 0); };
    const auto columnsOf = [](const Self& t) { return qint64(t.Band().Columns); };
    // Columns set to the target, then to 1, on A4 across; the page turned
    // upright; undoing the second step brings the target back (redo: the
    // first step undone before the page turned, then redone).
    const TRouteCase undo{"undo",
                          TrpLimit::Columns,
                          portraitA4,
                          1,
                          [](Self& t, Form& form, qint64 target) {
                            ChoosePaper(form, kA4, 1);
                            Edit(form, t.Band(),
                                 [target](TrpView& o) { static_cast<TrpBandView&>(o).Columns = qint32(target); });
                            Edit(form, t.Band(), [](TrpView& o) { static_cast<TrpBandView&>(o).Columns = 1; });
                            ChoosePaper(form, kA4, 0);
                          },
                          [](Self&, Form& form, qint64) { form.MenuItem(S("N46"))->trigger(); },
                          columnsOf,
                          {},
                          portraitA4};
    const TRouteCase redo{"redo",
                          TrpLimit::Columns,
                          portraitA4,
                          1,
                          [](Self& t, Form& form, qint64 target) {
                            ChoosePaper(form, kA4, 1);
                            Edit(form, t.Band(),
                                 [target](TrpView& o) { static_cast<TrpBandView&>(o).Columns = qint32(target); });
                            form.MenuItem(S("N46"))->trigger();
                            ChoosePaper(form, kA4, 0);
                          },
                          [](Self&, Form& form, qint64) { form.MenuItem(S("N48"))->trigger(); },
                          columnsOf,
                          {},
                          portraitA4};
    const auto pageWidthNow = [](const Self& t) { return qint64(rpMostColumns(&t.Page())); };
    // Columns that fit the page now; the page options or the preview's page setup narrow it.
    enum class TNarrowedBy { PageOptions, Inspector, PageSetup };
    const auto narrowing = [pageWidthNow](const char* route, int from, int fromOrientation, int to, int toOrientation,
                                          TNarrowedBy by) {
      const auto narrower = [to, toOrientation] { return PaperWidth(to, toOrientation); };
      return TRouteCase{
          route,
          TrpLimit::Columns,
          narrower,
          1,
          [from, fromOrientation](Self& t, Form& form, qint64 target) {
            ChoosePaper(form, from, fromOrientation);
            Edit(form, t.Band(), [target](TrpView& o) { static_cast<TrpBandView&>(o).Columns = qint32(target); });
          },
          [to, toOrientation, by](Self& t, Form& form, qint64) {
            if (by == TNarrowedBy::PageOptions) return ChoosePaper(form, to, toOrientation);
            if (by == TNarrowedBy::Inspector)
              return TypeIntoInspector(form, nullptr, S("Orientation"),
                                       toOrientation == 1 ? S("poLandscape") : S("poPortrait"));
            t.pageSetup = QPageLayout(QPageSize(rpPageSizeIdOf(to)),
                                      toOrientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
            form.Preview();
          },
          pageWidthNow,
          [narrower](qint64) { return narrower(); },
          narrower};
    };
    const auto customPaper = [](TrpLimit limit) {
      const bool across = limit == TrpLimit::PaperWidth;
      return TRouteCase{"preview's page setup",
                        limit,
                        [limit] { return Most(limit); },
                        10, // a millimetre
                        {},
                        [across](Self& t, Form& form, qint64 target) {
                          const QSizeF side(across ? target / 10.0 : 210, across ? 297 : target / 10.0);
                          t.pageSetup =
                              QPageLayout(QPageSize(side, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF());
                          form.Preview();
                        },
                        [across](const Self& t) { return qint64(across ? t.Page().PaperWidth : t.Page().PaperHeight); },
                        {},
                        {}};
    };
    return {
        typed(TrpLimit::ObjectLeft, "Meno", "Left", &TrpView::Left),
        typed(TrpLimit::ObjectTop, "Meno", "Top", &TrpView::Top),
        typed(TrpLimit::ObjectWidth, "Meno", "Width", &TrpView::Width),
        typed(TrpLimit::ObjectHeight, "Meno", "Height", &TrpView::Height),
        bandTyped(TrpLimit::Columns, "Columns", &TrpBandView::Columns, portraitA4),
        bandTyped(TrpLimit::ColumnWidth, "ColumnWidth", &TrpBandView::ColumnWidth, {}),
        bandTyped(TrpLimit::ColumnGap, "ColumnGap", &TrpBandView::ColumnGap, {}),
        nudge("Ctrl+Right", TrpLimit::ObjectLeft, 1, Qt::Key_Right, Qt::ControlModifier, &TrpView::Left),
        nudge("Ctrl+Left", TrpLimit::ObjectLeft, -1, Qt::Key_Left, Qt::ControlModifier, &TrpView::Left),
        nudge("Ctrl+Down", TrpLimit::ObjectTop, 1, Qt::Key_Down, Qt::ControlModifier, &TrpView::Top),
        nudge("Ctrl+Up", TrpLimit::ObjectTop, -1, Qt::Key_Up, Qt::ControlModifier, &TrpView::Top),
        nudge("Shift+Right", TrpLimit::ObjectWidth, 1, Qt::Key_Right, Qt::ShiftModifier, &TrpView::Width),
        nudge("Shift+Down", TrpLimit::ObjectHeight, 1, Qt::Key_Down, Qt::ShiftModifier, &TrpView::Height),
        TRouteCase{"mouse move",
                   TrpLimit::ObjectLeft,
                   [] { return Most(TrpLimit::ObjectLeft); },
                   1,
                   [](Self& t, Form& form, qint64 target) {
                     Edit(form, t.Object("Meno"), [target](TrpView& o) { o.Left = int(target - 1); });
                   },
                   [](Self& t, Form& form, qint64) { DragRightByOne(form, t.Object("Meno"), false); },
                   [](const Self& t) { return PlaceOf(t, "Meno", true); },
                   {},
                   {}},
        TRouteCase{"mouse resize",
                   TrpLimit::ObjectWidth,
                   [] { return Most(TrpLimit::ObjectWidth); },
                   1,
                   [](Self& t, Form& form, qint64 target) {
                     Edit(form, t.Object("Meno"), [target](TrpView& o) { o.Width = int(target - 1); });
                   },
                   [](Self& t, Form& form, qint64) { DragRightByOne(form, t.Object("Meno"), true); },
                   [](const Self& t) { return qint64(t.Object("Meno").Width); },
                   {},
                   {}},
        paste(true),
        paste(false),
        undo,
        redo,
        narrowing("page options: paper", kA4, 0, kA5, 0, TNarrowedBy::PageOptions),
        narrowing("page options: orientation", kA4, 1, kA4, 0, TNarrowedBy::PageOptions),
        narrowing("inspector: orientation", kA4, 1, kA4, 0, TNarrowedBy::Inspector),
        narrowing("preview's page setup", kA4, 0, kA5, 0, TNarrowedBy::PageSetup),
        customPaper(TrpLimit::PaperWidth),
        customPaper(TrpLimit::PaperHeight),
    };
  }
};

TEST_P(DesignerEditLimitsTable, TakesAValueAtTheLimitAndRefusesOnePast) {
  const TRouteCase c = Cases().at(GetParam().Case);
  const bool past = GetParam().Past;
  const qint64 target = c.At() + (past ? c.Past : 0);
  SCOPED_TRACE(std::string(c.Route) + ", " + rpLimitRow(c.Limit).What + ": " + std::to_string(target));
  ASSERT_TRUE(report->LoadFromFile(fileName));
  auto form = OpenActiveDesigner();
  if (c.Prepare) c.Prepare(*this, *form, target);
  ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  const qint64 before = c.Value(*this);
  const int undoSteps = form->UndoBuffers().UndoCount(), redoSteps = form->UndoBuffers().RedoCount();
  c.Act(*this, *form, target);
  if (!past) {
    EXPECT_EQ(c.Value(*this), c.Accepted ? c.Accepted(target) : target);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  } else {
    EXPECT_EQ(c.Value(*this), before) << "the template stays as it was";
    EXPECT_EQ(form->UndoBuffers().UndoCount(), undoSteps);
    EXPECT_EQ(form->UndoBuffers().RedoCount(), redoSteps);
    const QString says = rpLimitRefusal(c.Limit, target, c.PageWidth ? c.PageWidth() : 0);
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].contains(says)) << errors[0].toStdString() << "\nexpected: " << says.toStdString();
    errors.clear();
  }
  ExpectPreviewPrintSaveAndReopen(*form);
}

std::vector<TRouteParam> EveryRouteAtAndPast() {
  std::vector<TRouteParam> params;
  for (size_t i = 0; i < DesignerEditLimitsTable::Cases().size(); ++i)
    for (const bool past : {false, true})
      params.push_back({i, past});
  return params;
}

// "Ctrl_Right_ObjectLeft_Past": the route, the limit and the side of it.
std::string RouteCaseName(const ::testing::TestParamInfo<TRouteParam>& info) {
  static const char* const limits[] = {"PaperWidth",  "PaperHeight", "Margin",       "Columns",
                                       "ColumnWidth", "ColumnGap",   "Pages",        "ObjectLeft",
                                       "ObjectTop",   "ObjectWidth", "ObjectHeight", "TextLength"};
  const TRouteCase c = DesignerEditLimitsTable::Cases().at(info.param.Case);
  std::string name = std::string(c.Route) + "_" + limits[int(c.Limit)] + (info.param.Past ? "_Past" : "_At");
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Routes, DesignerEditLimitsTable, ::testing::ValuesIn(EveryRouteAtAndPast()), RouteCaseName);

} // namespace
