/*
 * Runs the report dictionary dialog, which edits three lists: variables grouped under categories,
 * field aliases for data sets, and aliases for band data sources. FormShow copies the report's
 * lists into working copies (variables_, fieldAliases_, sourceAliases_) and fills one tree per
 * page from them. Every edit on the pages changes only these copies. On OK, FormCloseQuery stores
 * pending edits and checks every name and value, and FormClose writes the copies back to the
 * report; on any result the copies are cleared. The loading_ flag stays set while code fills or
 * changes the widgets, so that the selection and change handlers do not write those changes back
 * into the copies.
 */
#include "reports/designer/rpDictForm.h"
#include "core/DataSet.h"
#include "core/Exception.h"
#include "reports/designer/rpDialogButtons.h"
#include "reports/designer/rpDictVariables.h"
#include "reports/designer/rpExprForm.h"
#include "reports/designer/rpVaredForm.h"
#include "reports/engine/rpDataset.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpReport.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpValue.h"
#include "reports/engine/ui/rpComboEdit.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include <QtCore/QScopedValueRollback>
#include <QtCore/QSignalBlocker>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Each tree node keeps its kind (an nk value) in column 0 under this role. DictNode and
// SetDictKind write it, and DictKind reads it back.
constexpr int kDictKindRole = Qt::UserRole;
// VariableRenamed restores a refused rename from it. ValueOf, SetValueOf and DeleteNode look the
// entry up by this name rather than by the shown text.
constexpr int kDictNameRole = Qt::UserRole + 1; // a category's or variable's entry name as last stored
// PAGE# .. TOTALPAGES of the system variables; index 1 (an expression) is never offered.
constexpr int kDictSystemVariableCount = 9;

// The node icons, drawn in code: a coloured shape per kind.
QIcon DictNodeIcon(int kind) {
  // The image is cleared to transparent, so only the drawn shape shows around the icon.
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  // Root and data set share the cylinder shape and differ only in colour. Field and excluded field
  // share the box, and the excluded one adds a red stroke. Any kind not listed, such as the
  // placeholder, gets a dotted square.
  switch (kind) {
  case TrpDictForm::nkCategory:
    p.setBrush(QColor(0xF0, 0xD0, 0x60));
    p.drawRect(1, 4, 13, 9);
    p.drawLine(1, 4, 4, 2);
    break;
  case TrpDictForm::nkVariable:
    p.setBrush(QColor(0x60, 0xA0, 0xE0));
    p.drawEllipse(QRectF(3.5, 3.5, 9, 9));
    break;
  case TrpDictForm::nkRoot:
  case TrpDictForm::nkDataSet:
    p.setBrush(kind == TrpDictForm::nkRoot ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x50, 0x90, 0x50));
    p.drawEllipse(QRectF(2.5, 1.5, 11, 4));
    p.drawRect(QRectF(2.5, 3.5, 11, 10));
    break;
  case TrpDictForm::nkField:
  case TrpDictForm::nkExcludedField:
    p.setBrush(Qt::white);
    p.drawRect(2, 5, 12, 6);
    if (kind == TrpDictForm::nkExcludedField) {
      p.setPen(QPen(Qt::darkRed, 2));
      p.drawLine(3, 3, 13, 13);
    }
    break;
  case TrpDictForm::nkDataSource:
    p.setBrush(QColor(0xC0, 0x70, 0xC0));
    p.drawRect(2, 2, 12, 12);
    p.drawLine(2, 6, 14, 6);
    break;
  default:
    p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    p.drawRect(3, 3, 10, 10);
  }
  return QIcon(QPixmap::fromImage(image));
}

// The variables page's tool glyphs: "category", "variable", "rename", "delete", "list".
QImage DictButtonGlyph(const QString& name) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  // Category and variable glyphs draw the node icon at 12 pixels, shifted down by 2, and add a
  // green plus sign at the top right.
  if (name == QLatin1String("category") || name == QLatin1String("variable")) {
    p.drawImage(0, 2,
                DictNodeIcon(name == QLatin1String("category") ? TrpDictForm::nkCategory : TrpDictForm::nkVariable)
                    .pixmap(12, 12)
                    .toImage());
    p.setPen(QPen(Qt::darkGreen, 2));
    p.drawLine(12, 1, 12, 7);
    p.drawLine(9, 4, 15, 4);
  } else if (name == QLatin1String("rename")) {
    p.setPen(QPen(Qt::darkBlue, 2));
    p.drawLine(3, 13, 12, 4);
    p.drawLine(2, 14, 4, 14);
  } else if (name == QLatin1String("delete")) {
    p.setPen(QPen(Qt::darkRed, 2.5));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
  } else {
    // The loop draws four lines, at y = 3, 6, 9 and 12. The first starts at x = 2 and the rest at
    // x = 5, which gives a heading line over indented rows.
    for (int y = 3; y <= 13; y += 3)
      p.drawLine(y == 3 ? 2 : 5, y, 14, y);
  }
  return image;
}

// Gives -1 for a null node, so callers can pass currentItem() or parent() without checking them
// first.
int DictKind(const QTreeWidgetItem* node) { return node ? node->data(0, kDictKindRole).toInt() : -1; }

// Sets the kind and its icon together; SetDictKind keeps the two in step when a node's kind
// changes later.
QTreeWidgetItem* DictNode(const QString& text, int kind) {
  auto* node = new QTreeWidgetItem(QStringList{text});
  node->setData(0, kDictKindRole, kind);
  node->setIcon(0, DictNodeIcon(kind));
  return node;
}

void SetDictKind(QTreeWidgetItem* node, int kind) {
  node->setData(0, kDictKindRole, kind);
  node->setIcon(0, DictNodeIcon(kind));
}

// The glyph and the caption are set only when given: the variables page passes glyphs, and the
// alias pages pass the arrow captions.
TrpSpeedButton* DictToolButton(QWidget* parent, const QImage& glyph, const QString& caption, const QString& hint) {
  auto* button = new TrpSpeedButton(parent);
  if (!glyph.isNull()) button->SetGlyph(glyph);
  if (!caption.isEmpty()) button->SetCaption(caption);
  button->setToolTip(hint);
  button->setFixedSize(25, 25);
  return button;
}

// Accepts both the main Return key and the keypad Enter.
bool IsEnterKey(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

} // namespace

TrpDictForm::TrpDictForm(TrpReport& report, QWidget* parent) : TForm(parent), report_(report) {
  setObjectName(QStringLiteral("TrpDictForm"));
  SetCaption(rpLoadStr(53340));
  setSizeGripEnabled(true);
  Pages = new QTabWidget(this);
  Pages->addTab(CreateVariablesPage(), rpLoadStr(53341));
  QList<TrpSpeedButton*> fieldButtons, sourceButtons;
  // CreateAliasPage creates the tree, list and alias edit through its reference parameters. It
  // appends four buttons in the order >, >>, <, <<, which is what indexes 0 to 3 below rely on.
  Pages->addTab(CreateAliasPage(53352, 53353, FieldsTree, DataSetsLB, FieldAliasEdit, fieldButtons, &ExcludeCB),
                rpLoadStr(53342));
  AddDataSetBtn = fieldButtons[0];
  AddAllDataSetsBtn = fieldButtons[1];
  RemoveDataSetBtn = fieldButtons[2];
  RemoveAllDataSetsBtn = fieldButtons[3];
  Pages->addTab(CreateAliasPage(53357, 53358, SourcesTree, SourcesLB, SourceAliasEdit, sourceButtons, nullptr),
                rpLoadStr(53343));
  AddSourceBtn = sourceButtons[0];
  AddAllSourcesBtn = sourceButtons[1];
  RemoveSourceBtn = sourceButtons[2];
  RemoveAllSourcesBtn = sourceButtons[3];
  // The object names are set here, after the shared page builder has run for both pages.
  FieldsTree->setObjectName(QStringLiteral("FieldsTree"));
  SourcesTree->setObjectName(QStringLiteral("SourcesTree"));
  // Expanding a data set node lists its fields only at that point, through ExpandDataSet.
  connect(FieldsTree, &QTreeWidget::itemExpanded, this, &TrpDictForm::ExpandDataSet);
  connect(ExcludeCB, &QCheckBox::clicked, this, &TrpDictForm::SetFieldExcluded);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages);
  // The OK button of this row checks the form's entries before it ends the modal run with OK.
  layout->addLayout(rpOkCancelRow(this));
  resize(560, 420);
}

QWidget* TrpDictForm::CreateVariablesPage() {
  auto* page = new QWidget;
  VarTree = new QTreeWidget(page);
  VarTree->setObjectName(QStringLiteral("VarTree"));
  VarTree->setHeaderHidden(true);
  // Only the platform edit key starts the editor directly. The tool buttons, new nodes and the
  // Enter key start it through editItem.
  VarTree->setEditTriggers(QAbstractItemView::EditKeyPressed);
  // The event filter gives the tree its Insert, Delete and Enter keys.
  VarTree->installEventFilter(this);
  auto* treeLabel = new QLabel(rpLoadStr(53344), page);
  treeLabel->setBuddy(VarTree);
  NewCategoryBtn = DictToolButton(page, DictButtonGlyph(QStringLiteral("category")), {}, rpLoadStr(53347));
  NewVariableBtn = DictToolButton(page, DictButtonGlyph(QStringLiteral("variable")), {}, rpLoadStr(53348));
  RenameBtn = DictToolButton(page, DictButtonGlyph(QStringLiteral("rename")), {}, rpLoadStr(53349));
  DeleteBtn = DictToolButton(page, DictButtonGlyph(QStringLiteral("delete")), {}, rpLoadStr(53350));
  EditListBtn = DictToolButton(page, DictButtonGlyph(QStringLiteral("list")), {}, rpLoadStr(53351));
  auto* buttons = new QHBoxLayout;
  for (TrpSpeedButton* button : {NewCategoryBtn, NewVariableBtn, RenameBtn, DeleteBtn, EditListBtn})
    buttons->addWidget(button);
  buttons->addStretch();
  connect(NewCategoryBtn, &TrpSpeedButton::clicked, this, &TrpDictForm::NewCategory);
  connect(NewVariableBtn, &TrpSpeedButton::clicked, this, &TrpDictForm::NewVariable);
  connect(RenameBtn, &TrpSpeedButton::clicked, this, &TrpDictForm::RenameNode);
  connect(DeleteBtn, &TrpSpeedButton::clicked, this, &TrpDictForm::DeleteNode);
  connect(EditListBtn, &TrpSpeedButton::clicked, this, &TrpDictForm::EditList);
  // Both handlers return at once while loading_ is set, so filling the tree does not select nodes
  // or rename entries.
  connect(VarTree, &QTreeWidget::currentItemChanged, this, &TrpDictForm::VariableSelected);
  connect(VarTree, &QTreeWidget::itemChanged, this, &TrpDictForm::VariableRenamed);

  DataSourceCB = new QComboBox(page);
  DataSourceCB->setObjectName(QStringLiteral("DataSourceCB"));
  auto* valuesLabel = new QLabel(rpLoadStr(53345), page);
  valuesLabel->setBuddy(DataSourceCB);
  ValuesLB = new QListWidget(page);
  ValuesLB->setObjectName(QStringLiteral("ValuesLB"));
  ExprCB = new QCheckBox(rpLoadStr(53346), page);
  ExprEdit = new TrpComboEdit(page);
  ExprEdit->setObjectName(QStringLiteral("ExprEdit"));
  // The field stays disabled until the expression box is checked; ExpressionChecked turns it on
  // and off.
  ExprEdit->setEnabled(false);
  // eventFilter uses its focus changes to bind the field to a node and to store what was typed.
  ExprEdit->installEventFilter(this); // the combo has the focus, its edit only the keys
  // Choosing another data source refills ValuesLB with that source's fields or with the system
  // variables.
  connect(DataSourceCB, &QComboBox::currentIndexChanged, this, &TrpDictForm::FillValues);
  // Picking a row writes the chosen field or system variable into the current variable through
  // ValueChosen.
  connect(ValuesLB, &QListWidget::currentRowChanged, this, &TrpDictForm::ValueChosen);
  connect(ExprCB, &QCheckBox::toggled, this, &TrpDictForm::ExpressionChecked);
  connect(ExprEdit, &TrpComboEdit::ButtonClicked, this, &TrpDictForm::EditExpression);

  auto* left = new QVBoxLayout;
  left->addWidget(treeLabel);
  left->addWidget(VarTree);
  left->addLayout(buttons);
  auto* right = new QVBoxLayout;
  right->addWidget(valuesLabel);
  right->addWidget(DataSourceCB);
  right->addWidget(ValuesLB);
  right->addWidget(ExprCB);
  right->addWidget(ExprEdit);
  auto* layout = new QHBoxLayout(page);
  // The tree side and the value side get equal stretch.
  layout->addLayout(left, 1);
  layout->addLayout(right, 1);
  return page;
}

// Builds one alias page. The exclude box exists only when exclude is given, which is the field
// page; the sources page passes nullptr.
QWidget* TrpDictForm::CreateAliasPage(int rootId, int listId, QTreeWidget*& tree, QListWidget*& list, QLineEdit*& alias,
                                      QList<TrpSpeedButton*>& moveButtons, QCheckBox** exclude) {
  auto* page = new QWidget;
  tree = new QTreeWidget(page);
  tree->setHeaderHidden(true);
  tree->setHeaderLabel(rpLoadStr(rootId));
  // The filter takes the Space key on the field tree and the Enter key and focus loss of the alias
  // edit.
  tree->installEventFilter(this);
  list = new QListWidget(page);
  // Extended selection lets MoveIn take several list rows at once. Sorting keeps names in order
  // when ReturnToList appends them again.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSortingEnabled(true);
  auto* listLabel = new QLabel(rpLoadStr(listId), page);
  listLabel->setBuddy(list);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  // The order of the captions fixes what indexes 0 to 3 mean in the constructor and in
  // ConnectAliasPage.
  for (const char* caption : {">", ">>", "<", "<<"}) {
    moveButtons.append(DictToolButton(page, {}, QString::fromLatin1(caption), {}));
    moves->addWidget(moveButtons.last());
  }
  moves->addStretch();
  auto* group = new QGroupBox(rpLoadStr(53354), page);
  auto* aliasLabel = new QLabel(rpLoadStr(53355), group);
  alias = new QLineEdit(group);
  // With this filter, Enter sends focus back to the tree, and losing focus stores the alias into
  // the tree's current node.
  alias->installEventFilter(this);
  aliasLabel->setBuddy(alias);
  auto* groupLayout = new QGridLayout(group);
  groupLayout->addWidget(aliasLabel, 0, 0);
  groupLayout->addWidget(alias, 0, 1);
  if (exclude) {
    *exclude = new QCheckBox(rpLoadStr(53356), group);
    groupLayout->addWidget(*exclude, 1, 0, 1, 2);
  }
  auto* rightSide = new QVBoxLayout;
  rightSide->addWidget(listLabel);
  rightSide->addWidget(list);
  auto* lists = new QHBoxLayout;
  lists->addWidget(tree, 1);
  lists->addLayout(moves);
  lists->addLayout(rightSide, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(lists, 1);
  layout->addWidget(group);
  ConnectAliasPage(tree, list, moveButtons);
  return page;
}

void TrpDictForm::ConnectAliasPage(QTreeWidget* tree, QListWidget* list, const QList<TrpSpeedButton*>& buttons) {
  // Index 0 moves the selected list rows in, 1 moves all rows in, 2 moves the current node out,
  // and 3 moves all nodes out.
  connect(buttons[0], &TrpSpeedButton::clicked, this, [this, tree] { MoveIn(tree, false); });
  connect(buttons[1], &TrpSpeedButton::clicked, this, [this, tree] { MoveIn(tree, true); });
  connect(buttons[2], &TrpSpeedButton::clicked, this, [this, tree] { MoveOut(tree, false); });
  connect(buttons[3], &TrpSpeedButton::clicked, this, [this, tree] { MoveOut(tree, true); });
  connect(list, &QListWidget::itemDoubleClicked, this, [this, tree] { MoveIn(tree, false); });
  // The node being left is passed along, so the alias typed for it is stored before the edit shows
  // the new node's alias.
  connect(tree, &QTreeWidget::currentItemChanged, this,
          [this, tree](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
            AliasNodeSelected(tree, current, previous);
          });
  // Qt's own dragging carries the items; what a drop means is decided here.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(tree), static_cast<QAbstractItemView*>(list)}) {
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);
    // Drag and drop events arrive at the viewport, not at the view, so the filter is installed
    // there and DropFrom handles them.
    view->viewport()->installEventFilter(this);
  }
}

// --- showing and closing

void TrpDictForm::FormShow() {
  // The data set look-ups name the components of the report being edited.
  rpRun().CurrentReport = &report_;
  // These are working copies. The report's dictionary stays untouched until FormClose runs with
  // OK.
  variables_ = report_.Dictionary.Variables;
  fieldAliases_ = report_.Dictionary.FieldAliases;
  sourceAliases_ = report_.Dictionary.BandSourceAliases;
  // No variable node is bound to the expression field until it next takes the focus.
  expressionNode_ = nullptr;
  {
    // The rollback restores loading_ when the block ends, so every handler stays quiet for the
    // whole fill.
    QScopedValueRollback<bool> quiet(loading_, true);
    FillFieldAliasPage();
    FillSourcePage();
    DataSourceCB->clear();
    // The data sets come first, sorted, and one extra entry goes last. SystemEntryShown and
    // ShowFieldValue rely on that entry being last.
    QStringList sources = report_.Dictionary.ListDataSets();
    sources.sort();
    DataSourceCB->addItems(sources);
    DataSourceCB->addItem(rpLoadStr(55075));
    DataSourceCB->setCurrentIndex(0);
    // The list is filled directly so that it matches index 0 whether or not setting the index
    // emitted a change.
    FillValues();
  }
  // This runs outside the quiet block because FillVariablesTree sets the current node after its
  // own block. With loading_ off, VariableSelected then shows the first node's value.
  FillVariablesTree();
  Pages->setCurrentIndex(0);
  VarTree->setFocus();
}

void TrpDictForm::FormCloseQuery(bool& canClose) {
  // Only an OK close is checked; Cancel closes without any test.
  if (ModalResult() != mrOk) return;
  // Pending edits are stored first, so the check below also sees text still sitting in the fields.
  StorePendingEdits();
  // Each entry's name and value are joined with a newline and checked as one text, labelled by the
  // trimmed name. The first refusal is shown and keeps the dialog open.
  for (const TrpVariables* list : {&variables_, &fieldAliases_, &sourceAliases_})
    for (int i = 0; i < list->GetCount(); ++i) {
      const QString name = list->GetName(i).trimmed();
      const QString refusal =
          rpTemplateTextRefusal(QString(name + QLatin1Char('\n') + rpValueToText(list->GetValue(i))),
                                QStringLiteral("Položka slovníka „%1“").arg(name));
      if (refusal.isEmpty()) continue;
      rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
      canClose = false;
      return;
    }
}

// On OK, pending edits are stored and the three copies replace the report's lists. Whatever the
// result, the copies are cleared and the bound expression node is dropped.
void TrpDictForm::FormClose(TCloseAction&) {
  if (ModalResult() == mrOk) {
    StorePendingEdits();
    report_.Dictionary.Variables = variables_;
    report_.Dictionary.FieldAliases = fieldAliases_;
    report_.Dictionary.BandSourceAliases = sourceAliases_;
  }
  variables_.Clear();
  fieldAliases_.Clear();
  sourceAliases_.Clear();
  expressionNode_ = nullptr;
}

// Stores the expression first, then each alias page's edit into that tree's current node.
void TrpDictForm::StorePendingEdits() {
  StoreExpression();
  StoreAlias(FieldsTree, FieldsTree->currentItem());
  StoreAlias(SourcesTree, SourcesTree->currentItem());
}

bool TrpDictForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == ExprEdit) {
    // Binds the field to the node current when typing starts, so StoreExpression writes to that
    // node even if the current node changes in between.
    expressionNode_ = VarTree->currentItem();
  } else if (event->type() == QEvent::FocusOut && watched == ExprEdit) {
    StoreExpression();
  } else if (event->type() == QEvent::FocusOut && (watched == FieldAliasEdit || watched == SourceAliasEdit)) {
    QTreeWidget* tree = watched == FieldAliasEdit ? FieldsTree : SourcesTree;
    StoreAlias(tree, tree->currentItem());
  } else if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter in an alias edit moves focus to the tree, which stores the alias through the focus
    // loss. The key is eaten, so it goes no further toward the dialog's default button.
    if ((watched == FieldAliasEdit || watched == SourceAliasEdit) && IsEnterKey(key)) {
      (watched == FieldAliasEdit ? FieldsTree : SourcesTree)->setFocus();
      return true;
    }
    // Keys the rename editor leaves unused come up to the tree: they are the editor's.
    if (watched == VarTree && !VarTree->indexWidget(VarTree->currentIndex())) {
      if (key->key() == Qt::Key_Insert) {
        if (VarTree->currentItem() && !PlaceholderShown() && !(key->modifiers() & Qt::ControlModifier))
          NewVariable();
        else
          NewCategory();
        return true;
      }
      if (key->key() == Qt::Key_Delete) {
        DeleteNode();
        return true;
      }
      if (IsEnterKey(key)) {
        RenameNode();
        return true;
      }
    }
    // Space makes a field excluded and gives an excluded field back. The key is taken on every
    // node of the field tree.
    if (watched == FieldsTree && key->key() == Qt::Key_Space) {
      const int kind = DictKind(FieldsTree->currentItem());
      if (kind == nkField || kind == nkExcludedField) SetFieldExcluded(kind == nkField);
      return true;
    }
  } else if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop) {
    // DropFrom decides every drag event on a watched object and always reports it handled.
    return DropFrom(watched, static_cast<QDropEvent*>(event));
  }
  return TForm::eventFilter(watched, event);
}

// A list item dropped on its page's tree moves in, a tree node dropped on
// its page's list moves out; anything else is not taken.
bool TrpDictForm::DropFrom(QObject* target, QDropEvent* event) {
  // Finds which alias page the drag belongs to, and whether it goes from list to tree (in) or from
  // tree to list (out).
  QTreeWidget* tree = nullptr;
  bool moveIn = false;
  for (QTreeWidget* pageTree : {FieldsTree, SourcesTree}) {
    if (target == pageTree->viewport() && event->source() == ListOf(pageTree)) {
      tree = pageTree;
      moveIn = true;
    } else if (target == ListOf(pageTree)->viewport() && event->source() == pageTree) {
      tree = pageTree;
    }
  }
  if (!tree) {
    // Refusing the drop while still returning true keeps Qt's own item handling out of it.
    event->ignore();
    return true;
  }
  // A copy action means the source view does not remove the dragged item itself; MoveIn and
  // MoveOut do the moving.
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // Entering and moving only accept the drag. On the drop, the selected list rows or the current
  // tree node move, not the dragged data.
  if (event->type() == QEvent::Drop) {
    if (moveIn)
      MoveIn(tree, false);
    else
      MoveOut(tree, false);
  }
  return true;
}

// --- the variables page

void TrpDictForm::FillVariablesTree() {
  {
    // Nodes are built quietly, so their setup does not reach VariableRenamed or VariableSelected.
    QScopedValueRollback<bool> quiet(loading_, true);
    expressionNode_ = nullptr;
    VarTree->clear();
    // TrpDictVariables groups the working variables into categories, each with its variable names.
    for (const auto& [category, names] : TrpDictVariables(variables_).Tree()) {
      QTreeWidgetItem* node = DictNode(category, nkCategory);
      node->setData(0, kDictNameRole, category);
      node->setFlags(node->flags() | Qt::ItemIsEditable);
      VarTree->addTopLevelItem(node);
      for (const QString& name : names)
        AddVariableNode(node, name);
    }
    // An empty tree gets the placeholder node and a disabled expression box.
    ShowPlaceholder(VarTree->topLevelItemCount() == 0);
    VarTree->expandAll();
  }
  // Resetting to null first makes the next call a real change. VariableSelected then runs for the
  // first node whatever was current after the fill; the placeholder makes it return early.
  VarTree->setCurrentItem(nullptr);
  VarTree->setCurrentItem(VarTree->topLevelItem(0));
}

// The placeholder is added only to an empty tree, so when present it is top-level item 0, which is
// what the removal and PlaceholderShown rely on.
void TrpDictForm::ShowPlaceholder(bool shown) {
  QScopedValueRollback<bool> quiet(loading_, true);
  if (shown && !PlaceholderShown()) VarTree->addTopLevelItem(DictNode(rpLoadStr(55076), nkPlaceholder));
  if (!shown && PlaceholderShown()) delete VarTree->topLevelItem(0);
  // No expand decoration while the placeholder is shown, and the expression box is disabled and
  // cleared.
  VarTree->setRootIsDecorated(!shown);
  ExprCB->setEnabled(!shown);
  if (shown) ExprCB->setChecked(false);
}

bool TrpDictForm::PlaceholderShown() const { return DictKind(VarTree->topLevelItem(0)) == nkPlaceholder; }

// Variable nodes are editable for renaming and keep their entry name under kDictNameRole.
QTreeWidgetItem* TrpDictForm::AddVariableNode(QTreeWidgetItem* category, const QString& name) {
  QTreeWidgetItem* node = DictNode(name, nkVariable);
  node->setData(0, kDictNameRole, name);
  node->setFlags(node->flags() | Qt::ItemIsEditable);
  category->addChild(node);
  return node;
}

// A category's value is read from its own entry, named through CategoryEntry; a variable's is read
// from its name.
QString TrpDictForm::ValueOf(const QTreeWidgetItem* node) const {
  const QString name = node->data(0, kDictNameRole).toString();
  const QString entry = DictKind(node) == nkCategory ? TrpDictVariables::CategoryEntry(name) : name;
  return rpValueToText(variables_.GetVariable(entry));
}

// Writes only to variable nodes, and only when the working list still has an entry of that name.
void TrpDictForm::SetValueOf(const QTreeWidgetItem* node, const QString& value) {
  if (DictKind(node) != nkVariable) return;
  const int index = variables_.IndexOf(node->data(0, kDictNameRole).toString());
  if (index >= 0) variables_.SetValue(index, value);
}

// The expression typed for the previously bound node is stored before the widgets show another
// value.
void TrpDictForm::VariableSelected(QTreeWidgetItem* current, QTreeWidgetItem*) {
  if (loading_) return;
  StoreExpression();
  const int kind = DictKind(current);
  // The placeholder or no node leaves the value widgets as they are.
  if (kind != nkCategory && kind != nkVariable) return;
  // Quiet while showing, so ExpressionChecked and ValueChosen do not write the shown value back.
  QScopedValueRollback<bool> quiet(loading_, true);
  ExprCB->setEnabled(kind == nkVariable);
  ShowValue(ValueOf(current));
  // A category's value is never an expression to edit, whatever its entry holds.
  if (kind != nkVariable) ExprCB->setChecked(false);
}

// Tries three cases in turn. A data set field value selects its source and field. A system
// variable name selects the last source entry and its row. Anything else selects row 0 and puts
// the text in the expression field.
void TrpDictForm::ShowValue(const QString& value) {
  if (ShowFieldValue(value)) {
    ExprCB->setChecked(false);
    return;
  }
  const QStringList& system = rpSystemVariableNames();
  // A blank value is not matched against the system variable names, which are compared without
  // case.
  if (!value.trimmed().isEmpty()) {
    for (int index = 0; index < kDictSystemVariableCount; ++index) {
      // Index 1 is not listed, so system index 0 sits at row 1 and index k at row k for k ≥ 2. For
      // example, index 0 gives row 1 and index 5 gives row 5.
      if (index == 1 || system.value(index).compare(value, Qt::CaseInsensitive) != 0) continue;
      DataSourceCB->setCurrentIndex(DataSourceCB->count() - 1);
      ValuesLB->setCurrentRow(index == 0 ? 1 : index);
      ExprCB->setChecked(false);
      return;
    }
  }
  ValuesLB->setCurrentRow(0);
  // The expression box is checked only for a non-empty value, so an empty value shows row 0 with
  // the box clear.
  ExprCB->setChecked(!value.isEmpty());
  ExprEdit->setCurrentText(value);
}

// A value naming a field of an offered data source selects them both.
bool TrpDictForm::ShowFieldValue(const QString& value) {
  QString dataSet, field;
  // Splits the value into its data set and field; a value that does not split is not a field
  // value.
  if (!rpDictSplitFieldValue(value, dataSet, field)) return false;
  const TrpDataDictionary& dictionary = report_.Dictionary;
  // Stopping before the last entry leaves out the system variables entry.
  for (int i = 0; i + 1 < DataSourceCB->count(); ++i) {
    // The combo shows aliases, so each is mapped back to its data set before the comparison, which
    // ignores case.
    if (dictionary.DataSetOfAlias(DataSourceCB->itemText(i)).compare(dataSet, Qt::CaseInsensitive) != 0) continue;
    // Changing the index refills ValuesLB through FillValues, which the row search below relies
    // on.
    DataSourceCB->setCurrentIndex(i);
    // Row 0 is the empty choice. Fields are mapped from their shown alias and compared with exact
    // case.
    for (int row = 1; row < ValuesLB->count(); ++row)
      if (dictionary.FieldOfAlias(ValuesLB->item(row)->text()) == field) {
        ValuesLB->setCurrentRow(row);
        return true;
      }
    // Only the first data set that matches is searched.
    return false;
  }
  return false;
}

// The system variables entry is always the combo's last item.
bool TrpDictForm::SystemEntryShown() const { return DataSourceCB->currentIndex() == DataSourceCB->count() - 1; }

void TrpDictForm::FillValues() {
  // Signals are blocked so that clearing and refilling does not call ValueChosen and overwrite the
  // current variable.
  const QSignalBlocker quiet(ValuesLB);
  ValuesLB->clear();
  // With no source entry at all, the list stays empty, without even row 0.
  if (DataSourceCB->currentIndex() < 0) return;
  ValuesLB->addItem(rpLoadStr(55076));
  if (SystemEntryShown()) {
    for (int index = 0; index < kDictSystemVariableCount; ++index)
      if (index != 1) ValuesLB->addItem(rpLoadStr(55110 + index));
  } else {
    // Fields are listed for the source as shown in the combo.
    ValuesLB->addItems(report_.Dictionary.ListFields(DataSourceCB->currentText()));
  }
}

void TrpDictForm::ValueChosen(int position) {
  QTreeWidgetItem* node = VarTree->currentItem();
  // Acts only on a user's pick of a real row while a variable node is current.
  if (loading_ || position < 0 || DictKind(node) != nkVariable) return;
  {
    // The box is cleared quietly, so ExpressionChecked does not call back into ValueChosen(0).
    QScopedValueRollback<bool> quiet(loading_, true);
    ExprCB->setChecked(false);
  }
  // Row 0 leaves the value empty.
  QString value;
  if (position > 0 && SystemEntryShown()) {
    // Maps the row back to the system index: row 1 gives index 0, and any other row gives its own
    // number.
    value = rpSystemVariableNames().value(position == 1 ? 0 : position);
  } else if (position > 0) {
    const TrpDataDictionary& dictionary = report_.Dictionary;
    // Builds DataSet."Field" from the names behind the shown aliases. For example, set Orders and
    // field Total give Orders."Total".
    value = dictionary.DataSetOfAlias(DataSourceCB->currentText()) + QStringLiteral(".\"") +
            dictionary.FieldOfAlias(ValuesLB->item(position)->text()) + QLatin1Char('"');
  }
  SetValueOf(node, value);
}

void TrpDictForm::ExpressionChecked(bool checked) {
  // The field is usable only while the box is checked; StoreExpression writes nothing from a
  // disabled field.
  ExprEdit->setEnabled(checked);
  if (checked) {
    if (loading_) return;
    // Focus goes to the field unless the user is working in the tree.
    if (!VarTree->hasFocus()) ExprEdit->setFocus();
    // Row 0 is selected with signals blocked, so ValueChosen does not clear the variable the
    // expression is about to set.
    const QSignalBlocker quiet(ValuesLB);
    ValuesLB->setCurrentRow(0);
    return;
  }
  // Unchecking clears the text; a user's uncheck also empties the variable's value through
  // ValueChosen(0).
  ExprEdit->setCurrentText(QString());
  if (!loading_) ValueChosen(0);
}

// The write happens only while the field is enabled, that is, while the expression box is checked.
// An unchecked box has already set the value through ValueChosen.
void TrpDictForm::StoreExpression() {
  // The node is remembered for one visit of the field only: the field shows another node's value next.
  if (expressionNode_ && ExprEdit->isEnabled()) SetValueOf(expressionNode_, ExprEdit->currentText());
  expressionNode_ = nullptr;
}

// The expression dialog works on a copy of the text, which comes back only on OK. The variable
// itself is written later by StoreExpression.
void TrpDictForm::EditExpression() {
  TrpExprForm form(this);
  form.ExprMemo->setPlainText(ExprEdit->currentText());
  if (form.ShowModal() == mrOk) ExprEdit->setCurrentText(form.ExprMemo->toPlainText());
}

void TrpDictForm::NewCategory() {
  // Adds the category to the working variables and returns the name it was given.
  const QString name = TrpDictVariables(variables_).AddCategory();
  // Drops the placeholder and enables the expression box again before the node is added.
  ShowPlaceholder(false);
  QTreeWidgetItem* node;
  {
    // The node is built quietly, so any item change during setup does not reach VariableRenamed.
    QScopedValueRollback<bool> quiet(loading_, true);
    node = DictNode(name, nkCategory);
    node->setData(0, kDictNameRole, name);
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    VarTree->addTopLevelItem(node);
  }
  VarTree->setCurrentItem(node);
  // Opens the editor at once, so the user names the new category; VariableRenamed takes the
  // result.
  VarTree->editItem(node);
}

void TrpDictForm::NewVariable() {
  QTreeWidgetItem* selected = VarTree->currentItem();
  // No current node, or only the placeholder, means there is no category to add to.
  if (!selected || PlaceholderShown()) return;
  // A selected variable's category is its parent node.
  QTreeWidgetItem* category = DictKind(selected) == nkCategory ? selected : selected->parent();
  if (DictKind(category) != nkCategory) return;
  const QString name = TrpDictVariables(variables_).AddVariable(category->data(0, kDictNameRole).toString());
  // An empty name means AddVariable added nothing, so no node is made.
  if (name.isEmpty()) return;
  QTreeWidgetItem* node;
  {
    QScopedValueRollback<bool> quiet(loading_, true);
    node = AddVariableNode(category, name);
  }
  category->setExpanded(true);
  VarTree->setCurrentItem(node);
  VarTree->editItem(node);
}

void TrpDictForm::RenameNode() {
  QTreeWidgetItem* node = VarTree->currentItem();
  const int kind = DictKind(node);
  // Only categories and variables can be renamed; root or placeholder nodes are skipped.
  if (kind == nkCategory || kind == nkVariable) VarTree->editItem(node);
}

void TrpDictForm::VariableRenamed(QTreeWidgetItem* item) {
  const int kind = DictKind(item);
  // Ignores item changes made by code and changes on nodes that cannot be renamed.
  if (loading_ || (kind != nkCategory && kind != nkVariable)) return;
  // Quiet, so the setText calls below do not come back into this handler.
  QScopedValueRollback<bool> quiet(loading_, true);
  const QString oldName = item->data(0, kDictNameRole).toString();
  // Refused text puts the old name back before the refusal is shown.
  if (const QString refusal = rpTemplateTextRefusal(item->text(0)); !refusal.isEmpty()) {
    item->setText(0, oldName);
    rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
    return;
  }
  // When Rename succeeds, the node keeps the trimmed name: " Total " becomes "Total". When it
  // fails, the node shows its old name again.
  if (TrpDictVariables(variables_).Rename(oldName, item->text(0), kind == nkCategory)) {
    const QString newName = item->text(0).trimmed();
    item->setData(0, kDictNameRole, newName);
    item->setText(0, newName);
  } else {
    item->setText(0, oldName);
  }
}

void TrpDictForm::DeleteNode() {
  QTreeWidgetItem* node = VarTree->currentItem();
  const int kind = DictKind(node);
  if (kind != nkCategory && kind != nkVariable) return;
  // The entry is removed from the working variables before the node goes.
  TrpDictVariables names(variables_);
  const QString name = node->data(0, kDictNameRole).toString();
  if (kind == nkCategory)
    names.DeleteCategory(name);
  else
    names.DeleteVariable(name);
  // Unbinds the expression field if it was bound to this node or to one of its children, so
  // StoreExpression cannot write through a deleted node.
  if (expressionNode_ == node || (expressionNode_ && expressionNode_->parent() == node)) expressionNode_ = nullptr;
  {
    // Deleted quietly, so the current-node change caused by the deletion is not handled as a
    // selection.
    QScopedValueRollback<bool> quiet(loading_, true);
    delete node;
  }
  // An emptied tree is rebuilt, which shows the placeholder. Otherwise the value of whatever node
  // is now current is shown.
  if (VarTree->topLevelItemCount() == 0)
    FillVariablesTree();
  else
    VariableSelected(VarTree->currentItem(), nullptr);
}

void TrpDictForm::EditList() {
  // The typed expression is stored first, so the list dialog edits up-to-date values. That dialog
  // works on variables_ itself, and on OK the tree is rebuilt from it.
  StoreExpression();
  TrpVaredForm form(this);
  form.SetVariables(&variables_);
  if (form.ShowModal() == mrOk) FillVariablesTree();
}

// --- the alias pages

TrpVariables& TrpDictForm::EntriesOf(const QTreeWidget* tree) {
  // Any tree other than the field tree is taken as the sources tree.
  return tree == FieldsTree ? fieldAliases_ : sourceAliases_;
}

QListWidget* TrpDictForm::ListOf(const QTreeWidget* tree) const { return tree == FieldsTree ? DataSetsLB : SourcesLB; }

QLineEdit* TrpDictForm::AliasEditOf(const QTreeWidget* tree) const {
  return tree == FieldsTree ? FieldAliasEdit : SourceAliasEdit;
}

// The node text joins the name and its stored alias through rpDictNodeText; rpDictNodeName and
// rpDictNodeAlias split it back. Nodes go under the root, top-level item 0.
QTreeWidgetItem* TrpDictForm::AddEntryNode(QTreeWidget* tree, const QString& name) {
  const bool dataSet = tree == FieldsTree;
  QTreeWidgetItem* node = DictNode(rpDictNodeText(name, rpValueToText(EntriesOf(tree).GetVariable(name))),
                                   dataSet ? nkDataSet : nkDataSource);
  tree->topLevelItem(0)->addChild(node);
  // A data set's fields are listed when it is first opened.
  if (dataSet) node->addChild(DictNode(rpLoadStr(55076), nkPlaceholder));
  return node;
}

void TrpDictForm::FillFieldAliasPage() {
  FieldsTree->clear();
  DataSetsLB->clear();
  // The root goes in first, because AddEntryNode adds under top-level item 0.
  FieldsTree->addTopLevelItem(DictNode(rpLoadStr(53352), nkRoot));
  QList<TrpComponentEntry> components;
  // Takes the report owner's data set components and keeps those that rpFindDataSet finds and the
  // dictionary allows.
  if (report_.Owner()) rpGetComponents(report_.Owner(), TDataSet::staticMetaObject, components);
  QStringList names;
  for (const TrpComponentEntry& component : components)
    if (rpFindDataSet(&report_, component.Name) && report_.Dictionary.IsDataSetAllowed(component.Name))
      names.append(component.Name);
  names.sort();
  // A data set that has its own entry goes into the tree; every other one waits in the list.
  for (const QString& name : names) {
    if (fieldAliases_.IndexOf(name) >= 0)
      AddEntryNode(FieldsTree, name);
    else
      DataSetsLB->addItem(name);
  }
  FieldsTree->topLevelItem(0)->setExpanded(true);
  FieldsTree->setCurrentItem(FieldsTree->topLevelItem(0));
}

void TrpDictForm::FillSourcePage() {
  SourcesTree->clear();
  SourcesLB->clear();
  SourcesTree->addTopLevelItem(DictNode(rpLoadStr(53357), nkRoot));
  QList<TrpComponentEntry> components;
  // Every data source component of the owner is offered, with no further filter.
  if (report_.Owner()) rpGetComponents(report_.Owner(), TrpDataset::staticMetaObject, components);
  QStringList names;
  for (const TrpComponentEntry& component : components)
    names.append(component.Name);
  names.sort();
  for (const QString& name : names) {
    if (sourceAliases_.IndexOf(name) >= 0)
      AddEntryNode(SourcesTree, name);
    else
      SourcesLB->addItem(name);
  }
  SourcesTree->topLevelItem(0)->setExpanded(true);
  SourcesTree->setCurrentItem(SourcesTree->topLevelItem(0));
}

void TrpDictForm::ExpandDataSet(QTreeWidgetItem* node) {
  // Only a data set whose last child is still the placeholder is filled, so its fields are listed
  // once; later expansions change nothing.
  if (DictKind(node) != nkDataSet || DictKind(node->child(node->childCount() - 1)) != nkPlaceholder) return;
  QScopedValueRollback<bool> quiet(loading_, true);
  // Removes the placeholder before the fields are added.
  qDeleteAll(node->takeChildren());
  const QString dataSet = rpDictNodeName(node->text(0));
  QStringList fields;
  if (auto* component = qobject_cast<TDataSet*>(rpFindDataSet(&report_, dataSet))) {
    try {
      // A closed data set knows its fields once it is open, as for the designer's lists.
      if (!component->Active()) component->Open();
    } catch (const Exception&) {
      // one that cannot open lists no fields
    }
    rpGetFieldNames(component, fields);
  }
  fields.sort();
  for (const QString& field : fields) {
    // Field entries are keyed as DataSet.Field, for example Orders.Total.
    const QString key = dataSet + QLatin1Char('.') + field;
    // No entry means a plain field. An entry with an empty alias means an excluded field. A
    // non-empty alias is shown next to the field name.
    if (fieldAliases_.IndexOf(key) < 0) {
      node->addChild(DictNode(field, nkField));
      continue;
    }
    const QString alias = rpValueToText(fieldAliases_.GetVariable(key));
    node->addChild(DictNode(rpDictNodeText(field, alias), alias.isEmpty() ? nkExcludedField : nkField));
  }
}

// Builds the same DataSet.Field key from the parent's and the node's names, leaving out any shown
// alias.
QString TrpDictForm::FieldKey(const QTreeWidgetItem* fieldNode) const {
  return rpDictNodeName(fieldNode->parent()->text(0)) + QLatin1Char('.') + rpDictNodeName(fieldNode->text(0));
}

void TrpDictForm::AliasNodeSelected(QTreeWidget* tree, QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  StoreAlias(tree, previous);
  QLineEdit* alias = AliasEditOf(tree);
  const int kind = DictKind(current);
  alias->setText(current && kind != nkRoot && kind != nkPlaceholder ? rpDictNodeAlias(current->text(0)) : QString());
  // Marked unmodified, so StoreAlias does not store the text that was only shown.
  alias->setModified(false);
  if (tree != FieldsTree) return;
  const QSignalBlocker quiet(ExcludeCB);
  // The exclude box is enabled only for field nodes, and checked for an excluded one.
  ExcludeCB->setEnabled(kind == nkField || kind == nkExcludedField);
  ExcludeCB->setChecked(kind == nkExcludedField);
}

void TrpDictForm::StoreAlias(QTreeWidget* tree, QTreeWidgetItem* node) {
  // Checked first: a node being deleted arrives here after its edit was dropped.
  QLineEdit* edit = AliasEditOf(tree);
  if (!edit->isModified() || !node) return;
  const int kind = DictKind(node);
  if (kind == nkRoot || kind == nkPlaceholder) return;
  // Cleared before storing, so a second call for the same edit (focus loss, then a selection
  // change) stores nothing more.
  edit->setModified(false);
  const QString alias = edit->text().trimmed();
  const QString name = rpDictNodeName(node->text(0));
  node->setText(0, rpDictNodeText(name, alias));
  // Data set and source entries are keyed by the bare name, and an empty alias is stored as an
  // empty value.
  if (kind == nkDataSet || kind == nkDataSource) {
    EntriesOf(tree).SetVariable(name, alias);
    return;
  }
  // An emptied alias gives the field its own name back; excluding it is the check box's work.
  const QString key = FieldKey(node);
  if (alias.isEmpty())
    fieldAliases_.Delete(fieldAliases_.IndexOf(key));
  else
    fieldAliases_.SetVariable(key, alias);
  // A field that was given an alias, or had its alias removed, is no longer excluded, so its kind
  // and the box are reset.
  SetDictKind(node, nkField);
  if (node == FieldsTree->currentItem()) {
    const QSignalBlocker quiet(ExcludeCB);
    ExcludeCB->setChecked(false);
  }
}

void TrpDictForm::SetFieldExcluded(bool excluded) {
  QTreeWidgetItem* node = FieldsTree->currentItem();
  const int kind = DictKind(node);
  if (kind != nkField && kind != nkExcludedField) return;
  // Drops any alias still being typed, so it is not stored over the exclusion.
  FieldAliasEdit->setModified(false);
  const QString key = FieldKey(node);
  // Excluded means an entry with an empty value; included means no entry at all.
  if (excluded)
    fieldAliases_.SetVariable(key, QString());
  else
    fieldAliases_.Delete(fieldAliases_.IndexOf(key));
  const QString field = rpDictNodeName(node->text(0));
  // The node and the edit go back to the bare field name, so any alias is lost either way.
  node->setText(0, field);
  SetDictKind(node, excluded ? nkExcludedField : nkField);
  FieldAliasEdit->setText(field);
  FieldAliasEdit->setModified(false);
  const QSignalBlocker quiet(ExcludeCB);
  ExcludeCB->setChecked(excluded);
}

void TrpDictForm::MoveIn(QTreeWidget* tree, bool all) {
  QListWidget* list = ListOf(tree);
  QList<QListWidgetItem*> items;
  // Items are collected before any are deleted, since deleting shifts the later rows.
  for (int row = 0; row < list->count(); ++row)
    if (all || list->item(row)->isSelected()) items.append(list->item(row));
  if (items.isEmpty()) return;
  const int oldRow = list->row(items.first());
  for (QListWidgetItem* item : items) {
    // Each name moved in gets an entry with an empty alias and a node built from it.
    EntriesOf(tree).SetVariable(item->text(), QString());
    AddEntryNode(tree, item->text());
    delete item;
  }
  tree->topLevelItem(0)->setExpanded(true);
  tree->setCurrentItem(tree->topLevelItem(0));
  list->clearSelection();
  // The current row stays near the first moved row, clamped to the list. For example, five rows
  // with rows 3 and 4 moved leaves three rows, and row 3 becomes row 2.
  if (list->count() > 0) list->setCurrentRow(std::min(oldRow, list->count() - 1));
}

void TrpDictForm::ReturnToList(QListWidget* list, const QString& name) {
  // The fixed-string match ignores case, so a name is not listed twice in a different case.
  if (list->findItems(name, Qt::MatchFixedString).isEmpty()) list->addItem(name);
}

void TrpDictForm::MoveOut(QTreeWidget* tree, bool all) {
  QTreeWidgetItem* root = tree->topLevelItem(0);
  TrpVariables& entries = EntriesOf(tree);
  QListWidget* list = ListOf(tree);
  if (all) {
    // Data sources: every entry name goes back; data sets: every node (their entries name fields too).
    if (tree == SourcesTree)
      for (int i = 0; i < entries.GetCount(); ++i)
        ReturnToList(list, entries.GetName(i));
    else
      for (int i = 0; i < root->childCount(); ++i)
        ReturnToList(list, rpDictNodeName(root->child(i)->text(0)));
    // Every entry of the page goes, field aliases included, and every node under the root with it.
    entries.Clear();
    qDeleteAll(root->takeChildren());
    tree->setCurrentItem(root);
    return;
  }
  QTreeWidgetItem* node = tree->currentItem();
  const int kind = DictKind(node);
  // Only a data set or data source node moves out; the root, field and placeholder nodes are
  // skipped.
  if (kind != nkDataSet && kind != nkDataSource) return;
  const QString name = rpDictNodeName(node->text(0));
  // Only the fields listed under the node lose their entries.
  for (int i = 0; i < node->childCount(); ++i)
    if (const int fieldKind = DictKind(node->child(i)); fieldKind == nkField || fieldKind == nkExcludedField)
      entries.Delete(entries.IndexOf(FieldKey(node->child(i))));
  // Then the entry keyed by the node's own name.
  entries.Delete(entries.IndexOf(name));
  // Drops the edit's pending alias, so the selection change caused by deleting the node stores
  // nothing for it.
  AliasEditOf(tree)->setModified(false);
  ReturnToList(list, name);
  delete node;
  // The root becomes current once the node is gone.
  tree->setCurrentItem(root);
}
