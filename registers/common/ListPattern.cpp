/*
 * Builds and drives a register's list form. The first constructor lays out the tool bar, optional
 * filter panel, grid and placement, and wires each button to whichever list Active() returns when
 * it is clicked. The second adds a further list on a page that shares the host's buttons,
 * direction and year. A refresh (gr1DisplayGrid) remembers the current jedin, renders the
 * statement from Request(), opens ib1 in ibt1 and locates the key again. Most handlers and the
 * grid's key shortcuts end in that refresh.
 */
#include "registers/common/ListPattern.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/UxPlacemnt.h"
#include "core/ui/Form.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/ToolBar.h"
#include "forms/ToolBarHints.h"
#include "registers/common/DialogPattern.h"
#include "registers/common/ListDelete.h"
#include "registers/common/MarkedRows.h"
#include "registers/common/PatternKeys.h"
#include "util/RtStrUtils.h"
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {
// Of looks for this object name among the form's direct children. Further lists never set it and
// are parented to their page, so Of finds only the host.
const QString kListPatternName = QStringLiteral("listPattern");
} // namespace

QList<TQPLColumn*> AddListColumns(TDbGridQPL& grid, std::initializer_list<TListColumn> columns) {
  QList<TQPLColumn*> added;
  for (const TListColumn& c : columns) {
    // Field is read as Latin-1 and Title as UTF-8, as TListColumn declares them.
    TQPLColumn* column = grid.AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Title), c.Width);
    if (c.CentredTitle) column->TitleAlignment = Qt::AlignHCenter;
    added.append(column);
  }
  return added;
}

void ShowWholeNames(TDbGridQPL& grid, TQPLColumn& column) {
  column.FitToText = true;
  // The position is searched because SetColumnWidth takes an index. A column not in the grid gets
  // only FitToText.
  for (int position = 0; position < grid.ColumnCount(); ++position)
    if (grid.Column(position) == &column) {
      // The cell's text lies 2 pixels in from each side, the line 1 more.
      // Measured as a combo box measures its minimum contents.
      const int nameWidth = QFontMetrics(column.Font).horizontalAdvance(QLatin1Char('x')) * kNameLength;
      // With a 7-pixel 'x', 7 × 50 + 5 = 355. The 5 covers the 2 + 2 text insets and the 1-pixel
      // line, and a wider designed width is kept.
      grid.SetColumnWidth(position, std::max(column.Width, nameWidth + 5));
      return;
    }
}

void KeepColumnsInView(TDbGridQPL& grid) {
  const auto fit = [&grid] {
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    const QHeaderView* indicator = grid.verticalHeader();
    // The minimum is the header length, plus the row indicator when it is shown, plus the scroll
    // bar and both frames, so no layout can squeeze the grid below its columns.
    grid.setMinimumWidth(grid.horizontalHeader()->length() +
                         (indicator->isHidden() ? 0 : indicator->sizeHint().width()) + scrollBar +
                         2 * grid.frameWidth());
  };
  fit();
  // A column the rows widen takes its window along.
  QObject::connect(&grid, &TDbGridBase::OnColumnsWidened, &grid, [&grid, fit](int extra) {
    fit();
    GrowWindow(*grid.window(), extra);
  });
}

// Parented to the form, the pattern goes with it. The name is set first so that Of can find it.
TListPattern::TListPattern(TForm& form, TListButtons buttons, quint16 rok) : QObject(&form), Rok(rok), form_(form) {
  setObjectName(kListPatternName);
  BuildComponents(buttons);
}

// Copies the host's button pointers instead of creating buttons. btnFilter, btnSave, btnInfo and
// pnlFilter stay null, so this list never applies a filter. Joining host.pages_ lets the host's
// FormCreate load this grid too, so pages must be built before FormCreate.
TListPattern::TListPattern(TListPattern& host, QWidget& page, const QString& gridName)
    : QObject(&page), tb(host.tb), btnPridaj(host.btnPridaj), btnOprav(host.btnOprav), btnVymaz(host.btnVymaz),
      btnTlac(host.btnTlac), btnSmer(host.btnSmer), btnHladaj(host.btnHladaj), btnOznacene(host.btnOznacene),
      btnOznac(host.btnOznac), btnOdznac(host.btnOdznac), btnRefresh(host.btnRefresh), fp(host.fp), Rok(host.Rok),
      form_(host.form_), host_(&host) {
  auto* layout = new QVBoxLayout(&page);
  layout->setContentsMargins(0, 0, 0, 0);
  BuildList(page, gridName);
  layout->addWidget(gr1);
  host.pages_.append(this);
}

TListPattern::~TListPattern() = default;

TListPattern* TListPattern::Of(const QWidget* form) {
  return form ? form->findChild<TListPattern*>(kListPatternName, Qt::FindDirectChildrenOnly) : nullptr;
}

TToolButton* TListPattern::AddButton(TListButton which, TListButtons buttons, const char* name, int image, bool check) {
  // Returns null for a button the form did not ask for, so the click wiring and Enabled below must
  // accept null.
  if (!buttons.testFlag(which)) return nullptr;
  return tb->AddButton(QString::fromLatin1(name), image, check);
}

void TListPattern::BuildComponents(TListButtons buttons) {
  auto* layout = new QVBoxLayout(&form_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tb = new TToolBar(&form_);
  tb->setObjectName(QStringLiteral("tb"));
  tb->setIconSize(QSize(32, 32));
  tb->SetImages(ImageList32());
  btnPridaj = AddButton(lbPridaj, buttons, "btnPridaj", 0);
  btnOprav = AddButton(lbOprav, buttons, "btnOprav", 1);
  btnVymaz = AddButton(lbVymaz, buttons, "btnVymaz", 2);
  // A separator is added only when its group has at least one button, so no empty group shows.
  if (buttons & (lbTlac | lbSmer)) tb->addSeparator();
  btnTlac = AddButton(lbTlac, buttons, "btnTlac", 3);
  btnSmer = AddButton(lbSmer, buttons, "btnSmer", 5);
  if (buttons & (lbFilter | lbHladaj)) tb->addSeparator();
  btnFilter = AddButton(lbFilter, buttons, "btnFilter", 17, true);
  btnHladaj = AddButton(lbHladaj, buttons, "btnHladaj", 16);
  if (buttons & lbOznacene) {
    tb->addSeparator();
    btnOznacene = AddButton(lbOznacene, buttons, "btnOznacene", 7, true);
    // Mark-all and unmark-all always come with the only-marked button, never without it.
    btnOznac = tb->AddButton(QStringLiteral("btnOznac"), 9);
    btnOdznac = tb->AddButton(QStringLiteral("btnOdznac"), 10);
  }
  if (buttons & (lbRefresh | lbSave | lbInfo)) tb->addSeparator();
  btnRefresh = AddButton(lbRefresh, buttons, "btnRefresh", 4);
  btnSave = AddButton(lbSave, buttons, "btnSave", 15);
  btnInfo = AddButton(lbInfo, buttons, "btnInfo", 12);
  layout->addWidget(tb);

  if (buttons & lbFilter) {
    auto* panel = new QFrame(&form_);
    panel->setObjectName(QStringLiteral("pnlFilter"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    new QHBoxLayout(panel);
    panel->hide();
    pnlFilter = panel;
    layout->addWidget(panel);
    // Leaving the panel refreshes the list with the filter as it now stands.
    // The focus also moves while the form's widgets are destroyed: the
    // connection ends as the form starts going, and a hidden form refreshes
    // nothing.
    const QMetaObject::Connection leaving =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
          // Refreshes only when focus goes from inside the panel to a widget outside it in this
          // same visible form. Moving within the panel or to another window does not refresh.
          if (form_.isVisible() && old && pnlFilter->isAncestorOf(old) && !(now && pnlFilter->isAncestorOf(now)) &&
              now && now->window() == &form_)
            btnRefreshClick();
        });
    connect(&form_, &TForm::Destroying, this, [leaving] { QObject::disconnect(leaving); });
  }

  BuildList(form_, QStringLiteral("gr1"));
  layout->addWidget(gr1, 1);

  fp = new TUxFormPlacement(&form_);
  fp->setObjectName(QStringLiteral("fp"));
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);

  // The buttons act on the active list (the current tab's in a form of several).
  auto click = [](TToolButton* button, auto handler) {
    if (button) QObject::connect(button, &QToolButton::clicked, button, handler);
  };
  // Active() is read at click time, so switching tabs needs only SetActive and no reconnection.
  click(btnPridaj, [this] { Active().btnPridajClick(); });
  click(btnOprav, [this] { Active().btnOpravClick(); });
  click(btnVymaz, [this] { Active().btnVymazClick(); });
  click(btnTlac, [this] { Active().btnTlacClick(); });
  click(btnSmer, [this] { Active().btnSmerClick(); });
  // Filter and info act on the host itself, the only list that can have a filter panel.
  click(btnFilter, [this] { btnFilterClick(btnFilter); });
  click(btnHladaj, [this] { Active().gr1->Find(); });
  click(btnOznacene, [this] { Active().btnOznaceneClick(btnOznacene); });
  click(btnOznac, [this] { Active().gr1->CheckAll(); });
  click(btnOdznac, [this] { Active().gr1->UncheckAll(); });
  click(btnRefresh, [this] { Active().btnRefreshClick(); });
  click(btnSave, [this] {
    if (Save) Save();
  });
  click(btnInfo, [this] { btnInfoClick(); });
}

void TListPattern::BuildList(QWidget& parent, const QString& gridName) {
  gr1 = new TDbGridQPL(&parent);
  gr1->setObjectName(gridName);
  // Each list owns its own read-only, read-committed transaction, separate from every other
  // list's.
  ibt1 = new TIBTransaction(MainDatabase(), TIBTransactionKind::ReadOnlyReadCommitted, this);
  ibt1->setObjectName(QStringLiteral("ibt1"));
  ib1 = new TIBQuery(this);
  ib1->setObjectName(QStringLiteral("ib1"));
  ib1->SetDatabase(MainDatabase());
  ib1->SetTransaction(ibt1);
  connect(gr1, &TDbGridBase::OnColumnsWidened, this, [this](int extra) { GrowForm(extra); });
  // Integer column jedin is the grid's key, the same column the refresh keeps and LocateKey
  // searches.
  gr1->SetKeyField(QStringLiteral("jedin"));
  gr1->SetKeyFieldType(TGridKeyFieldType::sktInteger);
  gr1->SetCheckEnabled(true);
  gr1->SetCheckedColor(clYellow);
  gr1->SetClickTitleEnabled(true);
  gr1->SetReadOnly(true);
  gr1->SetOptions(gr1->Options() | dgRowSelect);
  gr1->SetDataSet(ib1);
  connect(gr1, &TDbGridQPL::OnDisplayGrid, this, &TListPattern::gr1DisplayGrid);
  connect(gr1, &TDbGridQPL::OnKeyDown, this, &TListPattern::gr1KeyDown);
  connect(gr1, &TDbGridBase::OnClickEnter, this, &TListPattern::gr1ClickEnter);
  // A double-click does what Enter does: edit, or pick in picker mode.
  connect(gr1, &QAbstractItemView::doubleClicked, this, [this] { gr1ClickEnter(); });
}

QStatusBar* TListPattern::AddStatusBar() {
  // Created once. Later calls return the same bar, added last to the layout so it sits under the
  // grid.
  if (!sb) {
    sb = new QStatusBar(&form_);
    sb->setObjectName(QStringLiteral("sb"));
    sb->setSizeGripEnabled(false);
    form_.layout()->addWidget(sb);
  }
  return sb;
}

void TListPattern::FormCreate(const QString& caption, QSize design) {
  designCaption_ = caption;
  ShowYear();
  form_.SetKeyPreview(true);
  form_.resize(design);
  form_.setMinimumSize(design);
  // The width stays at the design width until GrowWindow raises the maximum.
  form_.setMaximumWidth(design.width());
  gr1->SetActiveTitleIndex(1);
  gr1->Loaded();
  for (TListPattern* page : pages_) {
    page->gr1->SetActiveTitleIndex(1);
    page->gr1->Loaded();
  }
  SetDefaultToolbarHints(*tb);
  // Starts with an empty filter panel, whatever its controls were designed with.
  ClearFilter();
}

void TListPattern::GrowForm(int extra) { GrowWindow(form_, extra); }

void GrowWindow(QWidget& form, int extra) {
  const QScreen* screen = form.screen();
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const int frame = form.frameGeometry().width() - form.width();
  // Form 400, extra 100, screen 1920, frame 10: min(500, 1910) = 500, so the width becomes 500. A
  // negative extra never shrinks the form.
  const int width = std::max(form.width(), std::min(form.width() + extra, available.width() - frame));
  // The maximum is raised first; otherwise resize would be clamped to the width fixed in
  // FormCreate.
  form.setMaximumWidth(std::max(form.maximumWidth(), width));
  form.resize(width, form.height());
  // A form placed near the right edge moves left rather than leave the screen.
  const int overshoot = form.frameGeometry().right() - available.right();
  // A right edge 40 pixels past the screen moves the form 40 left, but never past the screen's
  // left edge.
  if (overshoot > 0) form.move(std::max(available.left(), form.x() - overshoot), form.y());
}

void TListPattern::ShowYear() {
  form_.SetCaption(designCaption_.contains(QLatin1String("%d")) ? FormatIntegers(designCaption_, {Rok})
                                                                : designCaption_);
}

void TListPattern::ClearFilter() {
  if (!pnlFilter) return;
  for (QWidget* control : pnlFilter->findChildren<QWidget*>()) {
    if (auto* combo = dynamic_cast<TIBComboBox*>(control))
      combo->ClearValue();
    else if (auto* date = dynamic_cast<TIBDate*>(control))
      date->Clear();
    else if (auto* number = dynamic_cast<TIBCurrencyEdit*>(control))
      number->Clear();
    else if (auto* box = dynamic_cast<QCheckBox*>(control))
      box->setChecked(false);
    else if (auto* text = dynamic_cast<QLineEdit*>(control); text && !dynamic_cast<QComboBox*>(text->parentWidget()))
      text->clear();
  }
}

void TListPattern::FormActivate() {
  // Only a list whose query was never opened loads on activation; returning to the form keeps its
  // rows as they are.
  if (!Active().ib1->Active()) Active().btnRefreshClick();
}

bool TListPattern::FormKeyDown(QKeyEvent* event) {
  // Escape without held modifiers cancels the form. True tells the caller the key was used.
  if (event->key() == Qt::Key_Escape && !(event->modifiers() & kHeldModifiers)) {
    form_.SetModalResult(mrCancel);
    return true;
  }
  return false;
}

void TListPattern::btnRefreshClick() { gr1->DisplayGrid(); }

QList<int> TListPattern::MarkedKeys() {
  // A missing or released button means every row, given as an empty list.
  if (!btnOznacene || !btnOznacene->Down()) return {};
  // Past the grid's limit of marks it has said why: the button is released
  // so that the full list is not taken for the marked rows.
  const std::optional<QList<int>> keys = gr1->MarkedKeysToShow();
  if (!keys || keys->isEmpty()) {
    ReleaseOznacene();
    return {};
  }
  return *keys;
}

TListRequest TListPattern::Request() {
  TListRequest request;
  request.Year = Rok;
  request.MarkedKeys = MarkedKeys();
  request.SortColumns = gr1->SortColumns();
  // The direction always comes from the host, so every tab sorts the same way.
  request.Direction = host_->Smer;
  // The filter applies only while the host's button is down. Further lists have no btnFilter and
  // are never filtered.
  if (Filter && btnFilter && btnFilter->Down()) request.Filter = Filter;
  request.VersionsOf = Table;
  return request;
}

void TListPattern::ReleaseOznacene() {
  btnOznacene->SetDown(false);
  // Passing the form skips btnOznaceneClick's refresh. MarkedKeys runs inside a refresh, and the
  // delete has already refreshed.
  btnOznaceneClick(&form_);
}

void TListPattern::gr1DisplayGrid() {
  // A refusal leaves the rows and keptKey_ untouched.
  if (BeforeRefresh && !BeforeRefresh()) return;
  // An unopened or empty query keeps the previous key, so a refresh that shows no rows still
  // restores that row later.
  if (ib1->Active() && !ib1->IsEmpty()) keptKey_ = ib1->FieldByName(QStringLiteral("jedin")).AsInteger();
  // Rendering, opening and locating run in one unit of work on ibt1, with any database error
  // handed to HandleDatabaseError.
  RunUnitOfWork(
      *ibt1,
      [this] {
        const TListQuery query = Statement.Render(Request());
        ib1->SetSQL(query.Text());
        ib1->SetParamValues(query.Params);
        ib1->Open();
        if (AfterOpen) AfterOpen();
        LocateKey(keptKey_);
      },
      HandleDatabaseError, TWorkEnd::KeepOpen);
}

// Key 0 stands for no row and is never looked up.
bool TListPattern::LocateKey(int key) { return key != 0 && ib1->Active() && ib1->Locate(QStringLiteral("jedin"), key); }

void TListPattern::btnPridajClick() {
  if (!CreateDialog) return;
  std::unique_ptr<TForm> dialog = CreateDialog();
  TDialogPattern* pattern = TDialogPattern::Of(dialog.get());
  // CreateDialog must return a form with a TDialogPattern, because the result is used without a
  // check.
  pattern->Rok = Rok;
  if (PrepareAdd) PrepareAdd(*dialog);
  const int result = RunAddPasses(*dialog);
  // The list refreshes even after Cancel. Only an OK moves to the added row, overriding the kept
  // key.
  btnRefreshClick();
  if (result == mrOk) LocateKey(pattern->Jedin());
}

void TListPattern::btnOpravClick() {
  // Editing needs a current row and a dialog factory.
  if (!ib1->Active() || ib1->IsEmpty() || !CreateDialog) return;
  std::unique_ptr<TForm> dialog = CreateDialog();
  TDialogPattern* pattern = TDialogPattern::Of(dialog.get());
  pattern->Rok = Rok;
  RunEditPasses(*dialog, *ib1);
  btnRefreshClick();
}

void TListPattern::btnVymazClick() {
  // The only-marked view is released only after rows were actually deleted, since the marked rows
  // may be gone.
  if (DeleteMarkedRecords(*gr1, Table) && btnOznacene && btnOznacene->Down()) ReleaseOznacene();
}

void TListPattern::btnTlacClick() {
  if (Print) Print();
}

void TListPattern::btnInfoClick() {
  if (Info) Info();
}

void TListPattern::btnOznaceneClick(QObject* sender) {
  CheckShowMarkedButton(*gr1, *btnOznacene);
  // Any sender other than the form refreshes, so that the list follows the button.
  if (sender != &form_) btnRefreshClick();
}

void TListPattern::btnSmerClick() {
  // The picture tells the direction; a list without the button alternates it.
  TSortDirection& smer = host_->Smer;
  // Image 5 means the next press sorts descending. Without the button, Unchosen and Ascending go
  // to Descending, and Descending goes to Ascending.
  const bool toDescending = btnSmer ? btnSmer->ImageIndex() == 5 : smer != TSortDirection::Descending;
  if (btnSmer) btnSmer->SetImageIndex(toDescending ? 6 : 5);
  smer = toDescending ? TSortDirection::Descending : TSortDirection::Ascending;
  btnRefreshClick();
}

void TListPattern::btnFilterClick(QObject* sender) {
  if (!btnFilter) return;
  // A click on the checkable button has already toggled it. Calls from keys or openers toggle it
  // here.
  if (sender != btnFilter) btnFilter->SetDown(!btnFilter->Down());
  const bool down = btnFilter->Down();
  pnlFilter->setVisible(down);
  btnFilter->SetImageIndex(down ? 18 : 17);
  // Focus goes to the panel's first tab-focusable control, but only on a shown form. Closing the
  // panel returns focus to the grid.
  if (down && form_.isVisible()) {
    for (QWidget* control : pnlFilter->findChildren<QWidget*>())
      if (control->focusPolicy() & Qt::TabFocus) {
        control->setFocus(Qt::TabFocusReason);
        break;
      }
  } else if (!down) {
    gr1->setFocus();
  }
  btnRefreshClick();
}

void TListPattern::gr1ClickEnter() {
  // Outside picker mode, Enter edits the current row.
  if (form_.Tag() != 1) {
    btnOpravClick();
    return;
  }
  // A picker closes with OK only on a real row, so the caller can read jedin from ib1.
  if (ib1->Active() && !ib1->IsEmpty()) form_.SetModalResult(mrOk);
}

bool TListPattern::Enabled(const TToolButton* button) const { return button && button->isEnabled(); }

void TListPattern::gr1KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
  // A key already taken (0), or one pressed with held modifiers, is left to others.
  if (key == 0 || (modifiers & kHeldModifiers)) return;
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  const int pressed = key;
  key = 0; // consumed unless no branch takes it
  switch (pressed) {
  case Qt::Key_Delete:
  case Qt::Key_F8:
    if (Enabled(btnVymaz)) btnVymazClick();
    return;
  case Qt::Key_A:
    if (btnSmer) btnSmerClick();
    return;
  case Qt::Key_F:
    if (Enabled(btnFilter)) btnFilterClick(gr1);
    return;
  case Qt::Key_I:
    if (btnInfo) btnInfoClick();
    return;
  case Qt::Key_O:
  case Qt::Key_F4:
    if (Enabled(btnOprav)) btnOpravClick();
    return;
  case Qt::Key_P:
  case Qt::Key_F2:
    if (Enabled(btnPridaj)) btnPridajClick();
    return;
  case Qt::Key_R:
    btnRefreshClick();
    return;
  case Qt::Key_T:
    // Printing also needs the button visible, not just enabled.
    if (Enabled(btnTlac) && btnTlac->isVisible()) btnTlacClick();
    return;
  case Qt::Key_Asterisk:
  case Qt::Key_Slash:
    // Asterisk and slash act only from the keypad. Otherwise they fall through and are handed
    // back.
    if (keypad && btnOznacene) {
      btnOznacene->SetDown(!btnOznacene->Down());
      btnOznaceneClick(gr1);
      return;
    }
    break;
  default:
    break;
  }
  // Restoring the key lets the grid handle what no branch took.
  key = pressed;
}
