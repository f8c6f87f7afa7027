/*
 * Implements the report designer's main window and the separate window that holds a dialog page.
 * Every menu item, popup entry and tool button calls RunCommand with a command name. RunCommand
 * asks CommandEnabled and then calls the handler registered under that name in handlers_.
 * UpdateEnabling recomputes what is enabled from the handlers, the selection, the undo stack and
 * the modified flag, and SetModified, SetCommandHandler and FollowSelection all run it.
 * SetCurrentPage points the selection, the workspace and the dialog page window at one page, and
 * ReleasePages drops every reference to the pages before one is deleted. FormShow does the
 * one-time setup, and the destructor writes settings and positions back.
 */
#include "reports/designer/rpDesignerForm.h"
#include "core/gui/ColorConvert.h"
#include "reports/designer/rpDesigner.h"
#include "reports/designer/rpDesignerArrange.h"
#include "reports/designer/rpDesignerClipboard.h"
#include "reports/designer/rpDesignerCommands.h"
#include "reports/designer/rpDesignerGlyphs.h"
#include "reports/designer/rpDesignerKeys.h"
#include "reports/designer/rpDesignerPage.h"
#include "reports/designer/rpDesignerPages.h"
#include "reports/designer/rpDesignerStatus.h"
#include "reports/designer/rpInsFieldsForm.h"
#include "reports/designer/rpInsertDefaults.h"
#include "reports/designer/rpInspForm.h"
#include "reports/designer/rpSelectionProperties.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpCompositeReport.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpLocale.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpComboBox.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpObjEditorForm.h"
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtGui/QCloseEvent>
#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kYesNoQuestion = 4 | 32; // mb_YesNo | mb_IconQuestion
// DeletePage and FormCloseQuery compare the answers they get with these; any other answer, such as
// closing the box, counts as neither yes nor no.
constexpr int kAnswerYes = 6, kAnswerNo = 7;

// The tool-bar visibility items in menu order, with the tag that names their bar.
struct TrpBarMenuItem {
  // The action's object name, which is also its key in menuItems_, where UpdateToolBarsMenu looks
  // it up.
  const char* Item;
  // A string id passed to rpLoadStr for the menu caption.
  int CaptionId;
  int Tag; // 0 Panel1 ... 4 Panel5, 5 the inspector, 6 Panel6, 7 the fields window
};
// Listed in menu order, not tag order: CreateMenus adds them in this order, and UpdateToolBarsMenu
// walks the same list to set the check marks.
constexpr TrpBarMenuItem kBarMenuItems[] = {{"Pan2", 53181, 1}, {"Pan3", 53182, 2}, {"Pan1", 53180, 0},
                                            {"Pan4", 53183, 3}, {"Pan6", 53185, 4}, {"Pan7", 53186, 6},
                                            {"Pan5", 53184, 5}, {"Pan8", 53450, 7}};

// Maps a menu tag to the key of its bar in toolBars_, e.g. tag 6 gives "Panel6". Tag 5 gives an
// empty name and tag 7 or more gives a null string, so neither finds a bar; ToggleBar and
// UpdateToolBarsMenu deal with those two tags before they use the bar.
QString BarOfTag(int tag) {
  static const char* const bars[] = {"Panel1", "Panel2", "Panel3", "Panel4", "Panel5", "", "Panel6"};
  return tag >= 0 && tag < 7 ? QString::fromLatin1(bars[tag]) : QString();
}

} // namespace

// --- the dialog page window

TrpPageForm::TrpPageForm(TrpDesignerForm* designer) : QWidget(designer, Qt::Tool) {
  setObjectName(QStringLiteral("PageForm"));
  resize(112, 86);
}

// Closing is always refused. The window exists only while a dialog page is shown, and
// ShowDialogPageWindow deletes it when a report page is shown.
void TrpPageForm::closeEvent(QCloseEvent* event) { event->ignore(); }

void TrpPageForm::keyPressEvent(QKeyEvent* event) {
  // Keys pressed in this window go to the designer, which maps them. The cast relies on the parent
  // set in the constructor being the designer form.
  static_cast<TrpDesignerForm*>(parentWidget())->DialogPageKeyDown(event);
}

void TrpPageForm::moveEvent(QMoveEvent*) {
  // Moves and resizes report through OnBoundsChanged. ShowDialogPageWindow clears this callback
  // while it sets the geometry itself, so that programmed bounds are not written back to the page.
  if (OnBoundsChanged) OnBoundsChanged();
}

void TrpPageForm::resizeEvent(QResizeEvent*) {
  if (OnBoundsChanged) OnBoundsChanged();
}

// --- the designer window

TrpDesignerForm::TrpDesignerForm(TrpReport& report, bool editingTemplate, QWidget* parent)
    : TForm(parent), report_(report) {
  setObjectName(QStringLiteral("TrpDesignerForm"));
  EditingTemplate = editingTemplate;
  setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  SetKeyPreview(true);
  resize(800, 600);
  // Read before the workspace is created, because the workspace is given a reference to settings_.
  settings_.Read();

  // Vertical stack: the menu bar, the top dock, a middle row (left dock, tab bar above the scroll
  // box, right dock), the bottom dock, then the status bar.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new QMenuBar(this);
  layout->setMenuBar(menuBar_);
  topDock_ = new TrpDock(TrpDockAlign::Top, this);
  topDock_->setObjectName(QStringLiteral("DockTop"));
  bottomDock_ = new TrpDock(TrpDockAlign::Bottom, this);
  bottomDock_->setObjectName(QStringLiteral("DockBottom"));
  leftDock_ = new TrpDock(TrpDockAlign::Left, this);
  leftDock_->setObjectName(QStringLiteral("DockLeft"));
  rightDock_ = new TrpDock(TrpDockAlign::Right, this);
  rightDock_->setObjectName(QStringLiteral("DockRight"));
  layout->addWidget(topDock_);
  auto* middle = new QHBoxLayout;
  middle->setSpacing(0);
  middle->addWidget(leftDock_);
  auto* centre = new QVBoxLayout;
  centre->setSpacing(0);
  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("Tab1"));
  tabs_->setMovable(true);
  tabs_->setExpanding(false);
  // A custom menu policy, so that right-clicking a tab pops up tabMenu_ at the click point (see
  // the handler connected below).
  tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
  centre->addWidget(tabs_);
  scrollBox_ = new QScrollArea(this);
  scrollBox_->setObjectName(QStringLiteral("ScrollBox1"));
  // The scroll box paints its Dark role, recoloured gray, so the area around the page shows gray.
  scrollBox_->setBackgroundRole(QPalette::Dark);
  QPalette grey = scrollBox_->palette();
  grey.setColor(QPalette::Dark, ToQColor(clGray));
  scrollBox_->setPalette(grey);
  // Not resizable: PlaceWorkspace sizes the holder from the page itself, so the scroll range
  // follows the page rather than the viewport.
  scrollBox_->setWidgetResizable(false);
  centre->addWidget(scrollBox_, 1);
  middle->addLayout(centre, 1);
  middle->addWidget(rightDock_);
  layout->addLayout(middle, 1);
  layout->addWidget(bottomDock_);
  status_ = new TrpDesignerStatus(this);
  layout->addWidget(status_);

  // The workspace sits in a holder that gives the page its margin in the scroll box.
  auto* holder = new QWidget;
  holder->setObjectName(QStringLiteral("ScrollContent"));
  holder->setAutoFillBackground(false);
  // The workspace keeps references to settings_ and selection_, both members of this form.
  workspace_ = new TrpDesignerPage(settings_, selection_, holder);
  scrollBox_->setWidget(holder);

  // Order matters: the menus and tool bars fill menuItems_ and controls_ first. Each handler
  // registered afterwards runs UpdateEnabling, which finds its actions and buttons in those maps.
  CreateMenus();
  CreateToolBars();
  ConnectCommands();
  CreateAttributeDropDowns();
  CreateExtraTools();
  CreateEditors();
  ConnectEditing();
  ConnectFileCommands();
  ConnectOptions();

  // The pointer position is stored for the status bar. The status is refreshed on mouse moves only
  // when nothing is selected; otherwise it describes the selection.
  workspace_->OnMouseMoved = [this](QPoint point) {
    mouse_ = point;
    if (selection_.Count() == 0) UpdateStatus();
  };
  status_->OnNextUnits = [this] { NextUnits(); };
  // The check against currentPageIndex_ keeps a repeated signal for the page already shown from
  // clearing its selection again through SetCurrentPage.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (index >= 0 && index != currentPageIndex_ && index < report_.Pages.Count()) SetCurrentPage(index);
  });
  // The shown page is remembered by pointer so its index can be found again after the move. For
  // example, dragging tab 0 to position 2 while page 0 is shown makes currentPageIndex_ 2. The
  // undo history is cleared along with the move.
  connect(tabs_, &QTabBar::tabMoved, this, [this](int from, int to) {
    TrpPage* shown = Page;
    rpMoveReportPage(report_, from, to);
    undo_.Clear();
    currentPageIndex_ = report_.Pages.IndexOf(shown);
    UpdateTabs();
    SetModified(true);
    RedrawPage();
  });
  connect(tabs_, &QTabBar::customContextMenuRequested, this,
          [this](const QPoint& at) { tabMenu_->popup(tabs_->mapToGlobal(at)); });
  // Registers this form as the current designer; the destructor unregisters it only if it is still
  // the current one.
  rpSetCurrentDesigner(this);
}

TrpDesignerForm::~TrpDesignerForm() {
  // The fields window's visibility is saved only while editing a template, the same condition
  // under which FormShow reopens it.
  if (EditingTemplate) {
    settings_.FieldsWindowVisible = fieldsWindow_ != nullptr;
    ShowFieldsWindow(false);
  }
  RemoveEditors();
  // The inspector's splitter position and visibility go into settings_ before settings_.Write
  // below, otherwise they would not be saved.
  if (inspector_) {
    settings_.InspectorSplitPos = inspector_->SplitPos();
    settings_.InspectorVisible = inspector_->isVisible();
    rpSaveFormPosition(inspector_);
    delete inspector_;
  }
  settings_.Write();
  // Also hides every tool bar after saving its position.
  WritePositions();
  // Only a template hands its file name back; an edited prepared page keeps the report's.
  if (EditingTemplate) report_.FileName = fileName_;
  delete pageForm_;
  // Clears the global pointer only if no other designer has taken it over since.
  if (rpCurrentDesigner() == this) rpSetCurrentDesigner(nullptr);
}

// --- menus and tool bars

void TrpDesignerForm::CreateMenus() {
  // Adds an action with a loaded caption and registers it in menuItems_ under its object name.
  // UpdateEnabling and UpdateToolBarsMenu find actions only through that map.
  auto item = [this](QMenu* menu, const QString& name, int captionId) {
    QAction* action = menu->addAction(rpLoadStr(captionId));
    action->setObjectName(name);
    menuItems_.insert(name, action);
    return action;
  };
  // `index` picks which of the command's MenuItems names this action gets: 0 for the main menu, 1
  // for the popup menus. A context-specific caption id replaces the command's own when
  // rpContextMenuCaptionId returns a nonzero id.
  auto commandItem = [&](QMenu* menu, const QString& commandName, int index = 0) {
    const TrpDesignerCommand& command = rpDesignerCommand(commandName);
    const QString& name = command.MenuItems.at(index);
    const int contextCaption = rpContextMenuCaptionId(name);
    QAction* action = item(menu, name, contextCaption ? contextCaption : command.CaptionId);
    const QImage glyph = rpDesignerGlyph(command.Button);
    if (!glyph.isNull()) action->setIcon(QIcon(QPixmap::fromImage(glyph)));
    // Only the main-menu copy carries the shortcut and is added to the window, so each key
    // sequence is bound once and works even while the menu is closed.
    if (index == 0 && !command.Shortcut.isEmpty()) {
      action->setShortcut(QKeySequence(command.Shortcut));
      action->setShortcutContext(Qt::WindowShortcut);
      addAction(action);
    }
    // Going through RunCommand means that triggering a disabled command, for example by its
    // shortcut, does nothing.
    connect(action, &QAction::triggered, this, [this, commandName] { RunCommand(commandName); });
    return action;
  };

  QMenu* file = menuBar_->addMenu(rpLoadStr(53154));
  file->setObjectName(QStringLiteral("FileMenu"));
  for (const char* name : {"NewFromTemplate", "Open", "Save", "SaveAs"})
    commandItem(file, QString::fromLatin1(name));
  file->addSeparator();
  for (const char* name : {"Dictionary", "ReportOptions", "PageOptions"})
    commandItem(file, QString::fromLatin1(name));
  file->addSeparator();
  commandItem(file, QStringLiteral("Preview"));
  file->addSeparator();
  commandItem(file, QStringLiteral("Exit"));

  QMenu* edit = menuBar_->addMenu(rpLoadStr(53163));
  edit->setObjectName(QStringLiteral("EditMenu"));
  commandItem(edit, QStringLiteral("Undo"));
  commandItem(edit, QStringLiteral("Redo"));
  edit->addSeparator();
  for (const char* name : {"Cut", "Copy", "Paste", "Delete", "SelectAll"})
    commandItem(edit, QString::fromLatin1(name));
  edit->addSeparator();
  commandItem(edit, QStringLiteral("Edit"));
  edit->addSeparator();
  for (const char* name : {"AddPage", "AddDialogForm", "DeletePage"})
    commandItem(edit, QString::fromLatin1(name));
  edit->addSeparator();
  commandItem(edit, QStringLiteral("BringToFront"));
  commandItem(edit, QStringLiteral("SendToBack"));

  QMenu* tools = menuBar_->addMenu(rpLoadStr(53176));
  tools->setObjectName(QStringLiteral("ToolMenu"));
  toolBarsMenu_ = tools->addMenu(rpLoadStr(53177));
  toolBarsMenu_->setObjectName(QStringLiteral("N37"));
  for (const TrpBarMenuItem& bar : kBarMenuItems) {
    QAction* action = item(toolBarsMenu_, QString::fromLatin1(bar.Item), bar.CaptionId);
    action->setCheckable(true);
    const int tag = bar.Tag;
    connect(action, &QAction::triggered, this, [this, tag] { ToggleBar(tag); });
  }
  // The check marks are refreshed each time the submenu opens, so they do not need updating
  // whenever a bar is shown or hidden.
  connect(toolBarsMenu_, &QMenu::aboutToShow, this, &TrpDesignerForm::UpdateToolBarsMenu);
  QMenu* extraTools = tools->addMenu(rpLoadStr(53178));
  extraTools->setObjectName(QStringLiteral("MastMenu"));
  extraTools->setEnabled(false); // until a designer tool is registered
  commandItem(tools, QStringLiteral("Options"));

  QMenu* help = menuBar_->addMenu(QStringLiteral("?"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  commandItem(help, QStringLiteral("HelpContents"));
  commandItem(help, QStringLiteral("HelpTool"));
  help->addSeparator();
  commandItem(help, QStringLiteral("About"));

  // The popup's fixed part is exactly seven entries (five edit commands, a separator, Edit).
  // ShowContextMenu removes everything from index 7 on, so the two must match.
  contextMenu_ = new QMenu(this);
  contextMenu_->setObjectName(QStringLiteral("Popup1"));
  for (const char* name : {"Cut", "Copy", "Paste", "Delete", "SelectAll"})
    commandItem(contextMenu_, QString::fromLatin1(name), 1);
  contextMenu_->addSeparator();
  commandItem(contextMenu_, QStringLiteral("Edit"), 1);

  tabMenu_ = new QMenu(this);
  tabMenu_->setObjectName(QStringLiteral("Popup2"));
  for (const char* name : {"AddPage", "AddDialogForm", "DeletePage"})
    commandItem(tabMenu_, QString::fromLatin1(name), 1);
  commandItem(tabMenu_, QStringLiteral("PageOptions"), 1);
}

// The bar is registered in toolBars_ under its name, the "PanelN" names that BarOfTag produces.
TrpToolBar* TrpDesignerForm::AddToolBar(const QString& name, int captionId, TrpDock* dock) {
  auto* bar = new TrpToolBar(dock);
  bar->setObjectName(name);
  bar->setWindowTitle(rpLoadStr(captionId));
  toolBars_.insert(name, bar);
  return bar;
}

// The glyph is looked up under `glyph` when it is given, else under the button's own name. A null
// image leaves the button without a glyph. The button is registered in controls_, which
// UpdateEnabling matches against each command's Button.
TrpSpeedButton* TrpDesignerForm::AddButton(TrpToolBar* bar, const QString& name, int hintId, const QString& glyph) {
  auto* button = new TrpTBButton(bar);
  button->setObjectName(name);
  if (hintId) button->setToolTip(rpLoadStr(hintId));
  const QImage image = rpDesignerGlyph(glyph.isEmpty() ? name : glyph);
  if (!image.isNull()) button->SetGlyph(image);
  bar->AddControl(button);
  controls_.insert(name, button);
  return button;
}

void TrpDesignerForm::CreateToolBars() {
  TrpToolBar* standard = AddToolBar(QStringLiteral("Panel2"), 53082, topDock_);
  // The bar's buttons left to right; the captioned exit button ends it.
  static const char* const kStandardButtons[] = {
      "FileBtn1", "FileBtn2", "FileBtn3", "FileBtn4", "CutB", "CopyB", "PstB", "UndoB", "RedoB", "ZB1",
      "ZB2",      "SelAllB",  "PgB1",     "PgB4",     "PgB2", "PgB3",  "GB1",  "GB2",   "GB3",   "HelpBtn"};
  for (const char* buttonName : kStandardButtons) {
    const auto found =
        std::find_if(rpDesignerCommands().begin(), rpDesignerCommands().end(),
                     [buttonName](const TrpDesignerCommand& c) { return c.Button == QLatin1String(buttonName); });
    // A listed button name that no command uses is skipped, so the bar simply lacks that button.
    if (found == rpDesignerCommands().end()) continue;
    const TrpDesignerCommand& command = *found;
    TrpSpeedButton* button = AddButton(standard, command.Button, command.HintId, QString());
    // Each toggle command gets its own group with AllowAllUp set, so it stays down or up on its
    // own: ShowGrid 101, SnapToGrid 102, any other toggle 103.
    if (command.Toggle) {
      button->SetGroupIndex(command.Name == QLatin1String("ShowGrid")     ? 101
                            : command.Name == QLatin1String("SnapToGrid") ? 102
                                                                          : 103);
      button->SetAllowAllUp(true);
    }
    const QString name = command.Name;
    connect(button, &TrpSpeedButton::clicked, this, [this, name] { RunCommand(name); });
  }
  // The exit button has no entry in the command list above, so it is added here and calls the Exit
  // command directly.
  TrpSpeedButton* exit = AddButton(standard, QStringLiteral("ExitB"), 53106, QString());
  exit->SetCaption(rpLoadStr(53105));
  exit->setFixedWidth(44);
  connect(exit, &TrpSpeedButton::clicked, this, [this] { RunCommand(QStringLiteral("Exit")); });
  standard->AdjustBounds();
  standard->AddToDock(topDock_);

  TrpToolBar* text = AddToolBar(QStringLiteral("Panel3"), 53083, topDock_);
  fontName_ = new TrpFontComboBox(text);
  fontName_->setObjectName(QStringLiteral("C2"));
  fontName_->setToolTip(rpLoadStr(53121));
  fontName_->SetDropDownCount(12);
  fontName_->setFixedWidth(150);
  text->AddControl(fontName_);
  controls_.insert(fontName_->objectName(), fontName_);
  fontSize_ = new TrpComboBox(text);
  fontSize_->setObjectName(QStringLiteral("C3"));
  fontSize_->setToolTip(rpLoadStr(53120));
  fontSize_->setEditable(true);
  for (int size : {5, 6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
    fontSize_->addItem(QString::number(size));
  fontSize_->setFixedWidth(50);
  text->AddControl(fontSize_);
  controls_.insert(fontSize_->objectName(), fontSize_);
  const std::pair<const char*, int> textButtons[] = {{"FnB1", 53115}, {"FnB2", 53116}, {"FnB3", 53117}, {"ClB2", 53118},
                                                     {"HlB1", 53119}, {"AlB1", 53107}, {"AlB3", 53109}, {"AlB2", 53108},
                                                     {"AlB8", 53114}, {"AlB6", 53112}, {"AlB5", 53111}, {"AlB7", 53113},
                                                     {"AlB4", 53110}};
  for (const auto& [name, hint] : textButtons)
    AddButton(text, QString::fromLatin1(name), hint, QString());
  // Toggles hold down alone; the horizontal and the vertical alignments are groups.
  const std::pair<const char*, int> groups[] = {{"FnB1", 11}, {"FnB2", 12}, {"FnB3", 13}, {"AlB4", 14},
                                                {"AlB1", 15}, {"AlB3", 15}, {"AlB2", 15}, {"AlB8", 15},
                                                {"AlB6", 16}, {"AlB5", 16}, {"AlB7", 16}};
  // The cast assumes each name was added just above; every name here is in textButtons.
  for (const auto& [name, group] : groups) {
    auto* button = static_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(name)));
    button->SetGroupIndex(group);
    button->SetAllowAllUp(true);
  }
  text->AdjustBounds();
  text->AddToDock(topDock_);

  TrpToolBar* frame = AddToolBar(QStringLiteral("Panel1"), 53081, topDock_);
  const std::pair<const char*, int> frameButtons[] = {{"FrB1", 53122}, {"FrB2", 53123}, {"FrB3", 53124},
                                                      {"FrB4", 53125}, {"FrB5", 53126}, {"FrB6", 53127},
                                                      {"ClB1", 53128}, {"ClB3", 53129}, {"StB1", 53191}};
  for (const auto& [name, hint] : frameButtons)
    AddButton(frame, QString::fromLatin1(name), hint, QString());
  // FrB1 to FrB4 get groups 21 to 24, one each, so every frame side toggles independently.
  for (int line = 1; line <= 4; ++line) {
    auto* button = static_cast<TrpSpeedButton*>(controls_.value(QStringLiteral("FrB%1").arg(line)));
    button->SetGroupIndex(20 + line);
    button->SetAllowAllUp(true);
  }
  frameWidth_ = new TrpComboBox(frame);
  frameWidth_->setObjectName(QStringLiteral("C4"));
  frameWidth_->setToolTip(rpLoadStr(53130));
  frameWidth_->setEditable(true);
  // The widths are written with a decimal comma.
  for (const char* width : {"0,1", "0,5", "1", "1,5", "2", "3", "4", "5", "6", "7", "8", "9", "10"})
    frameWidth_->addItem(QString::fromLatin1(width));
  frameWidth_->setFixedWidth(50);
  frame->AddControl(frameWidth_);
  controls_.insert(frameWidth_->objectName(), frameWidth_);
  frame->AdjustBounds();
  // Placed on the text bar's row, 2 pixels to the right of it.
  frame->move(text->x() + text->width() + 2, text->y());
  frame->MoveToDock(topDock_, text->x() + text->width() + 2, text->y());

  // Starts empty at one button's size. ReadPositions hides it while it holds fewer than two
  // controls.
  TrpToolBar* extra = AddToolBar(QStringLiteral("Panel6"), 53086, topDock_);
  extra->resize(26, 26);
  extra->AddToDock(topDock_);

  TrpToolBar* palette = AddToolBar(QStringLiteral("Panel4"), 53084, leftDock_);
  CreatePalette(palette);
  palette->AdjustBounds();
  palette->AddToDock(leftDock_);

  TrpToolBar* align = AddToolBar(QStringLiteral("Panel5"), 53085, rightDock_);
  // Align1 to Align10 take hint ids 53138 to 53147; a separator before Align6 splits them into two
  // groups of five.
  for (int i = 1; i <= 10; ++i) {
    if (i == 6) align->AddControl(new TrpTBSeparator(align));
    AddButton(align, QStringLiteral("Align%1").arg(i), 53137 + i, QString());
  }
  align->AdjustBounds();
  align->AddToDock(rightDock_);
  for (TrpDock* dock : {topDock_, bottomDock_, leftDock_, rightDock_})
    dock->AdjustBounds();
}

// The six fixed tools and every add-in button share group 1, so pressing one tool releases the
// others; OB1 starts down.
void TrpDesignerForm::CreatePalette(TrpToolBar* bar) {
  const std::pair<const char*, int> tools[] = {{"OB1", 53132}, {"OB2", 53133}, {"OB3", 53134},
                                               {"OB4", 53135}, {"OB5", 53136}, {"OB6", 53137}};
  for (const auto& [name, hint] : tools) {
    TrpSpeedButton* button = AddButton(bar, QString::fromLatin1(name), hint, QString());
    button->SetGroupIndex(1);
  }
  const QList<TrpAddInObjectInfo>& addIns = rpAddInObjects();
  for (int i = 0; i < addIns.size(); ++i) {
    const TrpAddInObjectInfo& info = addIns.at(i);
    auto* button = new TrpTBButton(bar);
    // Add-ins are named from AddIn10 upward; for example, the third one is "AddIn12".
    // ShowDialogPageWindow subtracts 10 from the number to find its info again.
    button->setObjectName(QStringLiteral("AddIn%1").arg(10 + i));
    button->SetGroupIndex(1);
    button->SetGlyph(info.ToolBarBitmap);
    bool numeric = false;
    // A hint that parses as an integer is a string id for rpLoadStr; any other hint is shown as
    // written.
    const int id = info.Hint.toInt(&numeric);
    button->setToolTip(numeric ? rpLoadStr(id) : info.Hint);
    bar->AddControl(button);
    // Dialog controls show only on dialog pages.
    button->setVisible(!info.IsControl);
    controls_.insert(button->objectName(), button);
  }
  static_cast<TrpSpeedButton*>(controls_.value(QStringLiteral("OB1")))->SetDown(true);
}

// Handlers for the commands this form serves itself. A command with no registered handler stays
// disabled, because CommandEnabled checks for the handler first.
void TrpDesignerForm::ConnectCommands() {
  SetCommandHandler(QStringLiteral("Save"), [this] { Save(); });
  SetCommandHandler(QStringLiteral("Exit"), [this] {
    // A modal designer ends with mrOk; otherwise close() goes through the close query, which may
    // ask to save.
    if (isModal())
      SetModalResult(mrOk);
    else
      close();
  });
  SetCommandHandler(QStringLiteral("AddPage"), [this] { AddPage(); });
  SetCommandHandler(QStringLiteral("AddDialogForm"), [this] { AddDialogForm(); });
  SetCommandHandler(QStringLiteral("DeletePage"), [this] { DeletePage(); });
  SetCommandHandler(QStringLiteral("ShowGrid"), [this] {
    settings_.GridShow = !settings_.GridShow;
    RedrawPage();
  });
  SetCommandHandler(QStringLiteral("SnapToGrid"), [this] { settings_.GridAlign = !settings_.GridAlign; });
  SetCommandHandler(QStringLiteral("HelpTool"), [this] { StartHelpTool(); });
}

// Registering a handler re-runs UpdateEnabling, so the command's menu items and button turn on as
// soon as it has one.
void TrpDesignerForm::SetCommandHandler(const QString& command, std::function<void()> handler) {
  handlers_.insert(command, std::move(handler));
  UpdateEnabling();
}

void TrpDesignerForm::RunCommand(const QString& name) {
  if (!CommandEnabled(name)) return;
  const auto handler = handlers_.value(name);
  if (handler) handler();
}

// Checks in order: a handler must exist; template-only commands need EditingTemplate; Preview is
// off for a composite report; Save needs unsaved changes; Undo and Redo follow the undo stack
// unless undo is disabled. Everything else follows the command's Rule, applied to the selection,
// with Paste also needing a non-empty object clipboard. A rule not listed in the switch gives
// false.
bool TrpDesignerForm::CommandEnabled(const QString& name) const {
  if (!handlers_.value(name)) return false;
  const TrpDesignerCommand& command = rpDesignerCommand(name);
  if (command.TemplateOnly && !EditingTemplate) return false;
  if (name == QLatin1String("Preview") && dynamic_cast<TrpCompositeReport*>(&report_)) return false;
  if (name == QLatin1String("Save")) return GetModified();
  if (name == QLatin1String("Undo")) return undo_.CanUndo() && !settings_.DisableUndo;
  if (name == QLatin1String("Redo")) return undo_.CanRedo() && !settings_.DisableUndo;
  const TrpSelectionEnabling enabling = selection_.Enabling(!rpObjectClipboard().IsEmpty());
  switch (command.Rule) {
  case TrpCommandRule::Always:
    return true;
  case TrpCommandRule::Selection:
    return enabling.SelectionCommands;
  case TrpCommandRule::Paste:
    return enabling.Paste;
  case TrpCommandRule::OneObject:
    return enabling.EditObject;
  case TrpCommandRule::FrameControls:
    return enabling.FrameControls;
  case TrpCommandRule::TextControls:
    return enabling.TextControls;
  }
  return false;
}

void TrpDesignerForm::SetControlEnabled(QWidget* control, bool enabled) {
  const TrpDesigner* designer = TrpDesigner::Instance();
  // With HideDisabledButtons set, a speed button is hidden instead of disabled and is left
  // enabled, so showing it again is enough. Other controls are disabled as usual.
  if (designer && designer->HideDisabledButtons && qobject_cast<TrpSpeedButton*>(control)) {
    control->setVisible(enabled);
    control->setEnabled(true);
  } else {
    control->setEnabled(enabled);
  }
}

// Sets every command's menu items and button from CommandEnabled. The attribute buttons, alignment
// buttons and combo boxes then follow the selection alone, the grid buttons mirror the settings,
// and bars and docks are laid out again because hidden buttons change their size.
void TrpDesignerForm::UpdateEnabling() {
  for (const TrpDesignerCommand& command : rpDesignerCommands()) {
    const bool enabled = CommandEnabled(command.Name);
    for (const QString& item : command.MenuItems)
      if (QAction* action = menuItems_.value(item)) action->setEnabled(enabled);
    if (QWidget* button = controls_.value(command.Button)) SetControlEnabled(button, enabled);
  }
  // The attribute controls follow the selection.
  static const char* const frameControls[] = {"FrB1", "FrB2", "FrB3", "FrB4", "FrB5", "FrB6", "ClB1", "ClB3", "StB1"};
  static const char* const textControls[] = {"FnB1", "FnB2", "FnB3", "ClB2", "HlB1", "AlB1", "AlB2",
                                             "AlB3", "AlB4", "AlB5", "AlB6", "AlB7", "AlB8"};
  // The clipboard state does not matter for the attribute controls, so it is passed as false.
  const TrpSelectionEnabling attributes = selection_.Enabling(false);
  for (const char* name : frameControls)
    if (QWidget* control = controls_.value(QString::fromLatin1(name)))
      SetControlEnabled(control, attributes.FrameControls);
  for (const char* name : textControls)
    if (QWidget* control = controls_.value(QString::fromLatin1(name)))
      SetControlEnabled(control, attributes.TextControls);
  for (int i = 1; i <= 10; ++i)
    if (QWidget* align = controls_.value(QStringLiteral("Align%1").arg(i)))
      SetControlEnabled(align, rpAlignmentApplies(selection_, i));
  for (QWidget* combo : {static_cast<QWidget*>(fontName_), static_cast<QWidget*>(fontSize_)})
    if (combo) combo->setEnabled(attributes.TextControls);
  if (frameWidth_) frameWidth_->setEnabled(attributes.FrameControls);
  if (auto* grid = qobject_cast<TrpSpeedButton*>(controls_.value(QStringLiteral("GB1"))))
    grid->SetDown(settings_.GridShow);
  if (auto* snap = qobject_cast<TrpSpeedButton*>(controls_.value(QStringLiteral("GB2"))))
    snap->SetDown(settings_.GridAlign);
  // Floating bars are skipped; they are not part of a dock's layout.
  for (TrpToolBar* bar : toolBars_) {
    if (!bar->IsFloating()) bar->AdjustBounds();
  }
  for (TrpDock* dock : {topDock_, bottomDock_, leftDock_, rightDock_})
    if (dock) dock->AdjustBounds();
  if (status_) status_->update();
}

// --- showing and closing

void TrpDesignerForm::FormShow() {
  // Runs only on the first showing; later showings return at once.
  if (!firstShow_) return;
  firstShow_ = false;
  CreateInspector();
  // Starts clean: whatever the setup below changes is not counted as an edit, and the undo history
  // is empty.
  SetModified(false);
  report_.ChangedInDesigner = false;
  undo_.Clear();
  rpGlobals().ShowBandTitles = settings_.BandTitles;
  rpGetLocale().LocalizedPropNames = settings_.LocalizedPropNames;
  // Linked before the first page shows: the inspector's rows take their
  // editors as it lists them, and the page's script rows had none.
  InstallEditors();
  SetCurrentPage(0);
  // Outside template editing the name is a fixed string from rpLoadStr(55209). Save treats a file
  // name equal to that string as no file yet and goes to SaveAs.
  fileName_ = EditingTemplate ? report_.FileName : rpLoadStr(55209);
  UpdateCaption();
  ApplyGrayButtons();
  ReadPositions();
  UpdateEnabling();
  ShowSelectionValues();
  UpdateStatus();
  // Reopens the fields window when the destructor recorded it as visible last time.
  if (EditingTemplate && settings_.FieldsWindowVisible) ShowFieldsWindow(true);
  if (TrpDesigner* designer = TrpDesigner::Instance(); designer && designer->OnShow) designer->OnShow(this);
}

// Backslashes become slashes so that QFileInfo finds the file part on any platform, e.g.
// "C:\rep\a.rpt" gives "a.rpt".
void TrpDesignerForm::UpdateCaption() {
  QString file = fileName_;
  file.replace(QLatin1Char('\\'), QLatin1Char('/'));
  SetCaption(rpLoadStr(53080) + QStringLiteral(" - ") + QFileInfo(file).fileName());
}

// When rpDesignerAsksToSave says no question is needed, the window closes. Yes closes only if the
// save succeeds, No closes with mrCancel, and any other answer keeps the window open.
void TrpDesignerForm::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (!rpDesignerAsksToSave(GetModified(), EditingTemplate, TrpDesigner::Instance())) return;
  const int answer = AskSaveChanges();
  if (answer == kAnswerYes)
    canClose = Save();
  else if (answer == kAnswerNo)
    SetModalResult(mrCancel);
  else
    canClose = false;
}

// With no file yet, this goes to SaveAs. An OnSaveReport hook on the designer takes over saving
// completely; its `done` decides both the result and whether the modified flag is cleared. A
// failure while writing shows an error box and leaves the report marked modified.
bool TrpDesignerForm::Save() {
  if (fileName_ == rpLoadStr(55209)) return SaveAs();
  if (TrpDesigner* designer = TrpDesigner::Instance(); designer && designer->OnSaveReport) {
    bool done = true;
    designer->OnSaveReport(report_, fileName_, false, done);
    if (done) SetModified(false);
    return done;
  }
  if (!SavesAsLoaded()) return false;
  try {
    report_.SaveToFile(fileName_);
  } catch (const Exception& error) {
    rpGlobals().ErrorBox(error.Message(), rpLoadStr(55206));
    return false;
  }
  SetModified(false);
  return true;
}

// Keys from the dialog page window are mapped by rpMapDialogPageKey. A select-all key runs the
// command; any other key is sent as a new event to FormKeyDown, and keys it does not handle are
// ignored so they pass on.
void TrpDesignerForm::DialogPageKeyDown(QKeyEvent* event) {
  const TrpDialogPageKey mapped = rpMapDialogPageKey(event->key(), event->modifiers());
  if (mapped.SelectAll) {
    RunCommand(QStringLiteral("SelectAll"));
    return;
  }
  QKeyEvent passed(QEvent::KeyPress, mapped.Key, mapped.Modifiers, event->text());
  if (!FormKeyDown(&passed)) event->ignore();
}

void TrpDesignerForm::ApplyGrayButtons() {
  for (TrpToolBar* bar : toolBars_)
    for (TrpSpeedButton* button : bar->findChildren<TrpSpeedButton*>())
      button->SetGrayedInactive(settings_.GrayButtons);
}

void TrpDesignerForm::ReadPositions() {
  for (TrpToolBar* bar : toolBars_)
    rpRestoreToolbarPosition(bar);
  TrpToolBar* extra = toolBars_.value(QStringLiteral("Panel6"));
  // Panel6 is kept at least 26×26 whatever position was restored, and it is hidden while it holds
  // fewer than two controls.
  extra->resize(qMax(26, extra->width()), qMax(26, extra->height()));
  if (extra->Controls().size() < 2) extra->SetIsVisible(false);
  rpRestoreFormPosition(this);
  for (TrpDock* dock : {topDock_, bottomDock_, leftDock_, rightDock_})
    dock->AdjustBounds();
}

void TrpDesignerForm::WritePositions() {
  for (TrpToolBar* bar : toolBars_) {
    // Panel6's position is written only when editing a template.
    if (bar->objectName() == QLatin1String("Panel6") && !EditingTemplate) continue;
    rpSaveToolbarPosition(bar);
  }
  rpSaveFormPosition(this);
  // Every bar is hidden after its position is saved.
  for (TrpToolBar* bar : toolBars_)
    bar->SetIsVisible(false);
}

// --- the designer interface

bool TrpDesignerForm::GetModified() const { return report_.Modified; }

void TrpDesignerForm::SetModified(bool modified) {
  report_.Modified = modified;
  // ChangedInDesigner is only ever set here, never cleared; FormShow resets it.
  if (modified && EditingTemplate) report_.ChangedInDesigner = true;
  UpdateEnabling();
}

void TrpDesignerForm::AfterChange() {
  // An object's own editor may size or place it beyond the table.
  if (!KeepWithinLimits()) AfterWithdrawal();
  RedrawPage();
  UpdateStatus();
  RefreshInspector();
}

void TrpDesignerForm::RedrawPage() {
  if (workspace_) workspace_->update();
}

// Objects that are not on the current page, matched by ObjectId, are ignored.
void TrpDesignerForm::SelectObject(TrpView* object) {
  if (!Page || !object || Page->IndexOfObjectID(object->ObjectId) < 0) return;
  selection_.SelectOnly(object);
  FollowSelection();
}

void TrpDesignerForm::SelectObjectByName(const QString& name) {
  if (Page)
    if (TrpView* object = Page->FindObject(name)) {
      SelectObject(object);
      return;
    }
  // Used only when no object has the name. "PageN" is 1-based and case-insensitive: "page2" shows
  // index 1. A non-numeric or out-of-range number does nothing.
  if (name.startsWith(QLatin1String("Page"), Qt::CaseInsensitive)) {
    bool ok = false;
    const int number = name.mid(4).toInt(&ok);
    if (ok && number >= 1 && number <= report_.Pages.Count()) SetCurrentPage(number - 1);
  }
}

// --- pages

void TrpDesignerForm::SetCurrentPage(int index) {
  if (index < 0 || index >= report_.Pages.Count()) return;
  currentPageIndex_ = index;
  Page = report_.Pages.GetPage(index);
  // The run context is pointed at the same page that the designer shows.
  rpRun().CurrentPage = Page;
  // The selection moves first: the page it held may just have been deleted,
  // and showing the page asks it what the commands may do.
  selection_.SetPage(Page);
  selection_.Clear();
  // Page type 1 is a dialog page; it is edited in its own window instead of the scroll box.
  ShowDialogPageWindow(Page->PageType == 1);
  workspace_->SetPage(Page);
  mouseEditing_.DialogPage = Page->PageType == 1;
  rpNormaliseObjectOrder(*Page);
  // The scroll bars are reset before PlaceWorkspace so that the new page starts at its top-left
  // corner.
  scrollBox_->horizontalScrollBar()->setValue(0);
  scrollBox_->verticalScrollBar()->setValue(0);
  PlaceWorkspace();
  UpdateTabs();
  FollowSelection();
  RedrawPage();
}

// Drops every reference to the pages — undo entries, selection, workspace, inspector rows, Page
// and the run context — so that a page can then be deleted. Callers follow with SetCurrentPage to
// show a page again.
void TrpDesignerForm::ReleasePages() {
  undo_.Clear();
  selection_.SetPage(nullptr);
  workspace_->SetPage(nullptr);
  inspected_.clear();
  if (inspector_) inspector_->ClearProperties();
  Page = nullptr;
  rpRun().CurrentPage = nullptr;
}

// Acts only when the page kind changes. Entering a dialog page shows just the add-ins that are
// dialog controls, hides OB2 to OB6 and moves the workspace into a new page window. Leaving moves
// the workspace back into the scroll holder before the window is deleted; otherwise it would be
// deleted with its parent.
void TrpDesignerForm::ShowDialogPageWindow(bool dialogPage) {
  if (dialogPage && !pageForm_) {
    // The palette offers the dialog controls instead of the report objects.
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it) {
      if (!it.key().startsWith(QLatin1String("AddIn"))) continue;
      // "AddIn12" gives index 2 into rpAddInObjects.
      const int index = it.key().mid(5).toInt() - 10;
      it.value()->setVisible(rpAddInObjects().value(index).IsControl);
    }
    for (const char* name : {"OB2", "OB3", "OB4", "OB5", "OB6"})
      controls_.value(QString::fromLatin1(name))->hide();
    pageForm_ = new TrpPageForm(this);
    workspace_->setParent(pageForm_);
    workspace_->move(0, 0);
    workspace_->show();
  } else if (!dialogPage && pageForm_) {
    pageForm_->OnBoundsChanged = {};
    workspace_->setParent(scrollBox_->widget());
    workspace_->show();
    delete pageForm_;
    UpdateEnabling();
    // The report page's tools are never disabled, so they show whatever the
    // designer does with disabled buttons.
    for (const char* name : {"OB2", "OB3", "OB4", "OB5", "OB6"})
      controls_.value(QString::fromLatin1(name))->show();
    for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
      if (it.key().startsWith(QLatin1String("AddIn")))
        it.value()->setVisible(!rpAddInObjects().value(it.key().mid(5).toInt() - 10).IsControl);
  }
  toolBars_.value(QStringLiteral("Panel4"))->AdjustBounds();
  leftDock_->AdjustBounds();
  if (!pageForm_) return;
  // The callback is cleared while the geometry is set, so the move and resize events this causes
  // do not write back to the page.
  pageForm_->OnBoundsChanged = {};
  pageForm_->setGeometry(Page->DialogLeft, Page->DialogTop, Page->DialogWidth, Page->DialogHeight);
  pageForm_->setWindowTitle(Page->Caption);
  pageForm_->OnBoundsChanged = [this] {
    if (!Page || !pageForm_) return;
    const QRect bounds = pageForm_->geometry();
    // Showing the window reports the bounds it was given: no change of the template.
    if (bounds == QRect(Page->DialogLeft, Page->DialogTop, Page->DialogWidth, Page->DialogHeight)) return;
    Page->DialogLeft = bounds.x();
    Page->DialogTop = bounds.y();
    Page->DialogWidth = bounds.width();
    Page->DialogHeight = bounds.height();
    // The workspace fills the dialog window at its new size.
    workspace_->resize(pageForm_->size());
    SetModified(true);
  };
  workspace_->resize(pageForm_->size());
  // Shown only when the designer itself is visible.
  if (isVisible()) pageForm_->show();
}

// Only for report pages. With UnlimitedHeight the page is three times its printed height. The
// holder is sized to the larger of the scrolled width plus a scroll bar and the page's right edge
// plus 11: for example, a scrolled width of 780, a scroll bar of 16 and a right edge of 800 give
// max(796, 811) = 811.
void TrpDesignerForm::PlaceWorkspace() {
  if (!Page || pageForm_) return;
  const int height = Page->PrnInfo.Height * (settings_.UnlimitedHeight ? 3 : 1);
  const int scrollBarWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const TrpWorkspacePlacement placement = rpPlaceWorkspace(scrollBox_->viewport()->width(), Page->PrnInfo.Width, height,
                                                           settings_.PagePosition, scrollBarWidth);
  workspace_->setGeometry(placement.Bounds);
  mouseEditing_.WorkspaceWidth = placement.Bounds.width();
  scrollBox_->widget()->resize(qMax(placement.Scrolled.width() + scrollBarWidth, placement.Bounds.right() + 11),
                               placement.Scrolled.height());
}

void TrpDesignerForm::UpdateTabs() {
  // Signals are blocked so that rebuilding the tabs does not fire currentChanged and switch pages.
  const QSignalBlocker blocker(tabs_);
  const int count = report_.Pages.Count();
  // A different count rebuilds every tab; the same count only renames the tabs whose captions
  // changed.
  if (tabs_->count() != count) {
    while (tabs_->count() > 0)
      tabs_->removeTab(0);
    for (int i = 0; i < count; ++i)
      tabs_->addTab(rpPageTabCaption(report_, i));
  } else {
    for (int i = 0; i < count; ++i) {
      const QString caption = rpPageTabCaption(report_, i);
      if (tabs_->tabText(i) != caption) tabs_->setTabText(i, caption);
    }
  }
  tabs_->setCurrentIndex(currentPageIndex_);
}

bool TrpDesignerForm::RoomForAnotherPage() {
  // A non-empty refusal text means no more pages are allowed; it is shown and the result is false.
  const QString refusal = rpAnotherPageRefusal(report_.Pages.Count());
  if (!refusal.isEmpty()) rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
  return refusal.isEmpty();
}

void TrpDesignerForm::AddPage() {
  if (!RoomForAnotherPage()) return;
  const int previous = currentPageIndex_;
  TrpPage* page = report_.Pages.Add();
  page->AssignFreeName();
  Page = page; // the page options edit the new page
  // When PageOptions cannot run, the page is accepted without a dialog. Otherwise the flag stays
  // false, and the new page is kept only if running PageOptions sets it to true.
  pageOptionsAccepted_ = !CommandEnabled(QStringLiteral("PageOptions"));
  if (!pageOptionsAccepted_) RunCommand(QStringLiteral("PageOptions"));
  // Refused: references are released, the new page is deleted, and the page shown before is shown
  // again.
  if (!pageOptionsAccepted_) {
    ReleasePages();
    report_.Pages.Delete(report_.Pages.IndexOf(page));
    currentPageIndex_ = -1;
    SetCurrentPage(previous);
    return;
  }
  SetModified(true);
  SetCurrentPage(report_.Pages.Count() - 1);
}

void TrpDesignerForm::AddDialogForm() {
  if (!RoomForAnotherPage()) return;
  TrpPage* page = report_.Pages.Add();
  page->AssignFreeName();
  page->PageType = 1;
  SetModified(true);
  SetCurrentPage(report_.Pages.Count() - 1);
}

void TrpDesignerForm::DeletePage() {
  // The last remaining page is never deleted, and nothing happens without a yes.
  if (report_.Pages.Count() <= 1) return;
  if (rpGlobals().MessageBox(rpLoadStr(55005), rpLoadStr(55006), kYesNoQuestion) != kAnswerYes) return;
  SetModified(true);
  ReleasePages();
  rpDeleteReportPage(report_, currentPageIndex_);
  currentPageIndex_ = -1;
  SetCurrentPage(0);
}

// --- selection, status and tool bars

void TrpDesignerForm::ShowContextMenu(const QPoint& globalPos) {
  // The fixed items stay; the objects' own follow them.
  const QList<QAction*> actions = contextMenu_->actions();
  // Entries after the seven fixed ones came from the previous object. They are removed, and
  // deleted later rather than at once.
  for (int i = 7; i < actions.size(); ++i) {
    contextMenu_->removeAction(actions.at(i));
    actions.at(i)->deleteLater();
  }
  UpdateEnabling();
  if (TrpView* speaker = ContextMenuObject()) {
    QList<TrpContextMenuItem> items;
    speaker->AddContextMenuItems(items);
    for (const TrpContextMenuItem& entry : items) {
      // An item captioned "-" becomes a separator.
      if (entry.Caption == QLatin1String("-")) {
        contextMenu_->addSeparator();
        continue;
      }
      QAction* action = contextMenu_->addAction(entry.Caption);
      action->setCheckable(entry.Checkable);
      action->setChecked(entry.Checked);
      action->setEnabled(entry.Enabled);
      const auto click = entry.OnClick;
      // Every object item runs AfterChange after its own action, so the page, status and inspector
      // show what the item did.
      connect(action, &QAction::triggered, this, [this, click] {
        if (click) click();
        AfterChange();
      });
    }
  }
  contextMenu_->popup(globalPos);
}

namespace {
// Whether one object's menu items serve the other too: both are text
// objects, or both have one type code and, as add-in objects (type 10), one
// class.
bool OfOneMenuKind(const TrpView& a, const TrpView& b) {
  if (dynamic_cast<const TrpMemoView*>(&a) && dynamic_cast<const TrpMemoView*>(&b)) return true;
  return a.ObjectKind == b.ObjectKind && (a.ObjectKind != 10 || a.ClassName() == b.ClassName());
}
} // namespace

// Returns the last selected object, unless several objects are selected and the last is a band.
// Every selected object must be of one menu kind with it: two text objects and a picture give
// null.
TrpView* TrpDesignerForm::ContextMenuObject() const {
  TrpView* last = selection_.LastSelected();
  if (!last || (selection_.Count() > 1 && dynamic_cast<TrpBandView*>(last))) return nullptr;
  for (const TrpView* other : SelectedObjects())
    if (!OfOneMenuKind(*other, *last)) return nullptr;
  return last;
}

void TrpDesignerForm::FollowSelection() {
  UpdateEnabling();
  ShowSelectionValues();
  UpdateStatus();
  RefreshInspector();
}

void TrpDesignerForm::ShowSelectionValues() {
  // Raised while the controls are set from the selection, and lowered at the end.
  settingControls_ = true;
  ShowSelectionColors();
  const auto down = [this](const char* name, bool isDown) {
    if (auto* button = qobject_cast<TrpSpeedButton*>(controls_.value(QString::fromLatin1(name))))
      button->SetDown(isDown);
  };
  const int count = selection_.Count();
  TrpView* object = selection_.LastSelected();
  if (count == 1 && !dynamic_cast<TrpBandView*>(object)) {
    // FrameTyp bits: 8 for FrB1, 4 for FrB2, 2 for FrB3, 1 for FrB4.
    down("FrB1", object->FrameTyp & 8);
    down("FrB2", object->FrameTyp & 4);
    down("FrB3", object->FrameTyp & 2);
    down("FrB4", object->FrameTyp & 1);
    // Shown in the user's locale with two significant digits: 0.5 appears as "0,5" where the
    // decimal separator is a comma.
    frameWidth_->ShowValue(QLocale().toString(double(object->FrameWidth), 'g', 2));
    if (auto* text = dynamic_cast<TrpMemoView*>(object)) {
      fontName_->ShowValue(text->Font.Name);
      fontSize_->ShowValue(QString::number(text->Font.Size));
      down("FnB1", text->Font.Style.Bold);
      down("FnB2", text->Font.Style.Italic);
      down("FnB3", text->Font.Style.Underline);
      // Alignment bits: 0–1 horizontal (0 AlB1, 1 AlB2, 2 AlB3, 3 AlB8), bit 2 AlB4, bits 3–4
      // vertical (0 AlB6, 8 AlB5, 16 AlB7). For example, 9 gives AlB2 and AlB5 with AlB4 up.
      down("AlB4", text->Alignment & 4);
      down("AlB5", (text->Alignment & 24) == 8);
      down("AlB6", (text->Alignment & 24) == 0);
      down("AlB7", (text->Alignment & 24) == 16);
      const int horizontal = text->Alignment & 3;
      down("AlB1", horizontal == 0);
      down("AlB2", horizontal == 1);
      down("AlB3", horizontal == 2);
      down("AlB8", horizontal == 3);
    }
  } else if (count > 1) {
    // With several objects selected, the listed toggles are released, AlB1 is pressed, the width
    // shows 1 and the font boxes are emptied.
    for (const char* name : {"FrB1", "FrB2", "FrB3", "FrB4", "FnB1", "FnB2", "FnB3", "AlB4", "AlB5"})
      down(name, false);
    down("AlB1", true);
    frameWidth_->ShowValue(QStringLiteral("1"));
    fontName_->ShowValue(QString());
    fontSize_->ShowValue(QString());
  } else if (count == 0) {
    // Nothing selected: the font a new text gets, which the boxes change.
    const TrpInsertDefaults& defaults = rpInsertDefaults();
    fontName_->ShowValue(defaults.FontName);
    fontSize_->ShowValue(QString::number(defaults.FontSize));
  }
  settingControls_ = false;
}

void TrpDesignerForm::UpdateStatus() {
  status_->Show(rpUnitsName(settings_.Units), rpSelectionStatus(selection_, settings_.Units, mouse_));
}

void TrpDesignerForm::NextUnits() {
  // Cycles to the next unit; the inspector is refreshed because its values are shown in those
  // units.
  settings_.Units = rpNextUnits(settings_.Units);
  UpdateStatus();
  RefreshInspector();
}

void TrpDesignerForm::ToggleBar(int tag) {
  const QString name = BarOfTag(tag);
  TrpToolBar* bar = toolBars_.value(name);
  // Tag 7 is the fields window and tag 5 the inspector; neither is a tool bar.
  if (tag == 7) {
    ShowFieldsWindow(!fieldsWindow_);
    return;
  }
  if (tag == 5 && inspector_) {
    inspector_->setVisible(!inspector_->isVisible());
    return;
  }
  if (!bar) return;
  const bool show = !bar->IsVisible();
  // A floating bar's float window is shown or hidden together with the bar.
  if (bar->IsFloating()) {
    bar->GetFloatWindow()->setVisible(show);
    bar->SetIsVisible(show);
    return;
  }
  bar->SetIsVisible(show);
  // A docked bar's dock is laid out again to take up or give back the space.
  if (TrpDock* dock = bar->Dock()) dock->AdjustBounds();
}

void TrpDesignerForm::ShowFieldsWindow(bool show) {
  if (show) {
    if (!fieldsWindow_) {
      fieldsWindow_ = new TrpInsFieldsForm(report_, this);
      // The window deletes itself when closed by the user; the check marks test fieldsWindow_ for
      // whether it exists.
      fieldsWindow_->setAttribute(Qt::WA_DeleteOnClose);
      // When its height changes, the tool windows are stacked again.
      fieldsWindow_->OnHeightChanged = [this](TrpInsFieldsForm*) { StackToolWindows(); };
    }
    fieldsWindow_->show();
    fieldsWindow_->raise();
    return;
  }
  if (!fieldsWindow_) return;
  fieldsWindow_->hide();
  delete fieldsWindow_;
}

void TrpDesignerForm::UpdateToolBarsMenu() {
  for (const TrpBarMenuItem& item : kBarMenuItems) {
    QAction* action = menuItems_.value(QString::fromLatin1(item.Item));
    const TrpToolBar* bar = toolBars_.value(BarOfTag(item.Tag));
    if (item.Tag == 7) {
      action->setChecked(fieldsWindow_ != nullptr);
      continue;
    }
    if (item.Tag == 5) {
      action->setChecked(inspector_ && inspector_->isVisible());
      // The inspector entry is disabled until the inspector exists, as is any entry whose bar was
      // not created.
      action->setEnabled(inspector_ != nullptr);
      continue;
    }
    action->setChecked(bar && bar->IsVisible());
    action->setEnabled(bar != nullptr);
  }
}

void TrpDesignerForm::resizeEvent(QResizeEvent* event) {
  TForm::resizeEvent(event);
  if (!scrollBox_) return;
  // Each resize resets the scroll position and places the page again for the new viewport width.
  scrollBox_->horizontalScrollBar()->setValue(0);
  scrollBox_->verticalScrollBar()->setValue(0);
  PlaceWorkspace();
}

void TrpDesignerForm::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = scrollBox_->verticalScrollBar();
  // Each wheel event scrolls a fixed 8 pixels, up for a positive delta and down otherwise,
  // whatever the delta's size.
  bar->setValue(bar->value() + (event->angleDelta().y() > 0 ? -8 : 8));
  event->accept();
}
