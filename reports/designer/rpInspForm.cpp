/*
 * Implements the property inspector tool window. A combo of object names sits above a scroll area
 * of painted rows, and one line edit with an editor button and a drop-down button is laid over the
 * selected row. Row data lives in `props_`. Moving the selection first commits a modified edit to
 * the old row, then LayoutRow repositions the edit and buttons. Listed values open in a popup
 * list, and a double click on the caption rolls the window up to zero height. The designer is
 * reached only through the On… callbacks.
 */
#include "reports/designer/rpInspForm.h"
#include "core/gui/ColorConvert.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLocale.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/rpView.h"
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

// The painted rows: names, the column border and the values of the rows
// not being edited; the value edit and its buttons lie over the selected row.
class TrpInspRows : public QWidget {
public:
  explicit TrpInspRows(TrpInspForm* form) : QWidget(form), form_(form) { setMouseTracking(true); }

protected:
  // Row i covers y from i*h to i*h+h-1. With h = 18, row 2 starts at 36. Names are drawn left of
  // the split, values in navy to its right.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), ToQColor(clBtnFace));
    if (form_->HideProperties) return;
    const int h = form_->rowHeight_, split = form_->splitPos_;
    const QColor shadow = ToQColor(clBtnShadow), light = ToQColor(clBtnHighlight);
    for (int i = 0; i < form_->props_.Count(); ++i) {
      const int top = i * h;
      const TProp& row = form_->props_.Row(i);
      p.setPen(Qt::black);
      p.drawText(QRect(QPoint(5, top + 1), QPoint(split - 2, top + h - 1)), Qt::AlignVCenter | Qt::AlignLeft,
                 form_->DisplayName(row.Name));
      p.setPen(shadow);
      p.drawLine(split - 1, top, split - 1, top + h - 1);
      p.setPen(light);
      p.drawLine(split, top, split, top + h - 1);
      // The selected row gets a sunken frame and no value text, because Edit1 lies over it.
      if (i == form_->props_.ItemIndex()) {
        p.setPen(shadow);
        p.drawLine(0, top, width(), top);
        p.setPen(Qt::black);
        p.drawLine(0, top + 1, width(), top + 1);
        p.drawLine(0, top, 0, top + h - 1);
        p.setPen(light);
        p.drawLine(0, top + h - 1, width(), top + h - 1);
        continue;
      }
      p.setPen(shadow);
      p.drawLine(0, top + h - 1, width(), top + h - 1);
      p.setPen(ToQColor(clNavy));
      p.drawText(QRect(split + 2, top + 1, width() - split - 2, h - 2), Qt::AlignVCenter | Qt::AlignLeft, row.Text);
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (form_->HideProperties) return;
    const QPoint at = event->position().toPoint();
    // A press within 2 pixels of the split starts a drag. With the split at 80, x from 79 to 81
    // qualifies.
    if (qAbs(at.x() - form_->splitPos_) < 2) {
      dragging_ = true;
      return;
    }
    // The row comes from y alone: y = 40 with h = 18 selects row 2.
    form_->SetItemIndex(at.y() / form_->rowHeight_);
    form_->Edit1->setFocus();
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    const int x = int(event->position().x());
    if (dragging_) {
      // SetSplitPos ignores positions of 5 or less.
      form_->SetSplitPos(x);
      return;
    }
    setCursor(qAbs(x - form_->splitPos_) < 2 ? Qt::SplitHCursor : Qt::ArrowCursor);
  }
  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = false; }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Only a double click in the value column acts.
    if (event->position().x() > form_->splitPos_) form_->ValueDoubleClick();
  }

private:
  TrpInspForm* form_;
  bool dragging_ = false;
};

TrpInspForm::TrpInspForm(QWidget* designer) : QWidget(designer, Qt::Tool) {
  setObjectName(QStringLiteral("TrpInspForm"));
  setWindowTitle(rpLoadStr(53059));
  // Each row is the font height plus 3 pixels.
  rowHeight_ = fontMetrics().height() + 3;
  resize(200, 320);
  // A translated string table names the properties from 58001 on as "name=text".
  for (int id = 58001; id <= 65535; ++id) {
    const QString entry = rpLoadStr(id);
    if (entry.isEmpty()) break;
    const qsizetype equals = entry.indexOf(QLatin1Char('='));
    if (equals > 0 && equals + 1 < entry.size()) localizedNames_.insert(entry.left(equals), entry.mid(equals + 1));
  }
  CB1 = new QComboBox(this);
  CB1->setObjectName(QStringLiteral("CB1"));
  box_ = new QScrollArea(this);
  box_->setObjectName(QStringLiteral("Box"));
  box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box_->setWidgetResizable(false);
  rows_ = new TrpInspRows(this);
  box_->setWidget(rows_);
  // Viewport resizes reach eventFilter, which keeps the rows as wide as the viewport.
  box_->viewport()->installEventFilter(this);
  // One scroll step moves exactly one row.
  box_->verticalScrollBar()->setSingleStep(rowHeight_);
  // A child of the rows, so it scrolls with them.
  Edit1 = new QLineEdit(rows_);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setFrame(false);
  Edit1->installEventFilter(this);
  EditBtn = new QToolButton(rows_);
  EditBtn->setObjectName(QStringLiteral("EditBtn"));
  EditBtn->setText(QStringLiteral("…"));
  ComboBtn = new QToolButton(rows_);
  ComboBtn->setObjectName(QStringLiteral("ComboBtn"));
  ComboBtn->setArrowType(Qt::DownArrow);
  ValueList = new QListWidget(this);
  ValueList->setObjectName(QStringLiteral("ValueList"));
  ValueList->setWindowFlags(Qt::Popup);
  // A list that is its own popup window gets the keys and every press
  // outside it, and would take none of them as a reason to close.
  ValueList->installEventFilter(this);
  for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(EditBtn), static_cast<QWidget*>(ComboBtn)})
    w->hide();
  connect(EditBtn, &QToolButton::clicked, this, [this] { OpenRowEditor(); });
  connect(ComboBtn, &QToolButton::clicked, this, &TrpInspForm::ToggleValueList);
  connect(ValueList, &QListWidget::itemClicked, this, [this] { PickFromList(); });
  connect(CB1, &QComboBox::activated, this, [this](int index) {
    // Ignored while FillObjectNames refills the combo. Focus returns to the value edit either way.
    if (!fillingCombo_ && OnObjectSelected) OnObjectSelected(CB1->itemText(index));
    Edit1->setFocus();
  });
  // Changes reported by the property list are forwarded to the form's own callback, if one is set.
  props_.OnPropertyModified = [this](int index) {
    if (OnPropertyModified) OnPropertyModified(index);
  };
}

void TrpInspForm::resizeEvent(QResizeEvent*) {
  CB1->setGeometry(0, 0, width(), CB1->sizeHint().height());
  // The scroll box sits 3 pixels below the combo and stops 4 pixels above the bottom; its height
  // is clamped at 0 for a rolled-up window.
  box_->setGeometry(0, CB1->height() + 3, width(), qMax(0, height() - CB1->height() - 7));
  // At least 1 pixel high, even with no properties.
  rows_->resize(box_->viewport()->width(), qMax(1, props_.Count() * rowHeight_));
  LayoutRow();
}

QString TrpInspForm::DisplayName(const QString& name) const {
  // Localized names are used only when the locale asks for them; a name without a translation
  // shows as it is.
  if (!rpGetLocale().LocalizedPropNames) return name;
  return localizedNames_.value(name, name);
}

void TrpInspForm::RollUp() {
  // Any height above 30 counts as unrolled. Rolling up saves the height and collapses the window
  // to 0. Unrolling restores that height, refreshes the rows and drops any stale edit flag.
  // OnHeightChanged is told both ways.
  if (height() > 30) {
    savedHeight_ = height();
    CB1->hide();
    resize(width(), 0);
  } else {
    resize(width(), savedHeight_);
    CB1->show();
    ItemsChanged();
    Edit1->setModified(false);
  }
  if (OnHeightChanged) OnHeightChanged(this);
}

void TrpInspForm::ShowInspector() {
  show();
  raise();
  if (RolledUp()) RollUp();
}

bool TrpInspForm::event(QEvent* event) {
  // Where the platform reports a double click on the caption bar.
  if (event->type() == QEvent::NonClientAreaMouseButtonDblClick) {
    RollUp();
    return true;
  }
  // Activating the window focuses the value edit, but only when it is visible and enabled.
  if (event->type() == QEvent::WindowActivate && Edit1->isVisible() && Edit1->isEnabled()) Edit1->setFocus();
  return QWidget::event(event);
}

void TrpInspForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  CB1->setVisible(!RolledUp());
}

void TrpInspForm::SetSplitPos(int pos) {
  // Positions of 5 or less are refused, which keeps the names column at least 6 pixels wide.
  if (pos <= 5) return;
  splitPos_ = pos;
  LayoutRow();
}

void TrpInspForm::FillObjectNames() {
  fillingCombo_ = true;
  QStringList names;
  if (OnGetObjectNames) OnGetObjectNames(names);
  CB1->clear();
  CB1->addItems(names);
  // When the object's name is not in the list, findText gives -1 and no item is current.
  CB1->setCurrentIndex(CB1->findText(ObjectName));
  fillingCombo_ = false;
}

void TrpInspForm::ItemsChanged() {
  rows_->resize(box_->viewport()->width(), qMax(1, props_.Count() * rowHeight_));
  props_.SelectRememberedRow();
  SetItemIndex(props_.ItemIndex());
  // With properties hidden the combo shows nothing. Otherwise it is refilled only when its text
  // differs from ObjectName.
  if (HideProperties)
    CB1->setCurrentIndex(-1);
  else if (CB1->currentText() != ObjectName)
    FillObjectNames();
}

void TrpInspForm::SetItemIndex(int index) {
  // Nothing happens while the property list is being modified.
  if (props_.InModify()) return;
  const bool any = props_.Count() > 0 && !HideProperties;
  Edit1->setVisible(any);
  if (props_.Count() == 0) {
    EditBtn->hide();
    ComboBtn->hide();
    rows_->update();
    return;
  }
  // The pending edit is committed to the old row before the index changes; reversing these steps
  // would write it into the new row.
  if (props_.ItemIndex() >= 0 && Edit1->isModified()) ApplyEditText(Edit1->text());
  props_.SetItemIndex(index);
  LayoutRow();
  const int y = props_.ItemIndex() * rowHeight_ + 1;
  // Scrolls just enough to bring the selected row into view.
  box_->ensureVisible(0, y, 0, rowHeight_);
  rows_->update();
}

void TrpInspForm::LayoutRow() {
  const int index = props_.ItemIndex();
  // An out-of-range selection leaves the edit where it is.
  if (index < 0 || index >= props_.Count()) return;
  const TProp& row = props_.Row(index);
  const int width = rows_->width();
  const int y = index * rowHeight_ + 1;
  // Boolean, colour and enum rows get the drop-down button.
  const bool listed = row.Type & (ptBoolean | ptColor | ptEnum);
  EditBtn->setVisible(!HideProperties && bool(row.Editor));
  ComboBtn->setVisible(!HideProperties && listed);
  ValueList->hide();
  int right = width;
  // Buttons are placed from the right, 14 pixels each. With a width of 200 and both visible,
  // EditBtn starts at 186 and ComboBtn at 172, so the edit ends at 172.
  for (QToolButton* button : {EditBtn, ComboBtn})
    if (button->isVisible()) {
      right -= 14;
      button->setGeometry(right, y, 14, rowHeight_ - 2);
    }
  // Rows with an editor are read-only unless they also accept text.
  Edit1->setReadOnly((row.Type & ptEditor) && !(row.Type & ptText));
  Edit1->setGeometry(splitPos_ + 2, y, right - splitPos_ - 2, rowHeight_ - 2);
  Edit1->setText(row.Text);
  Edit1->selectAll();
  Edit1->setModified(false);
  rows_->update();
}

void TrpInspForm::ApplyEditText(const QString& text) {
  if (HideProperties) return;
  // The property list applies the text, then the row is laid out again to show the value it now
  // holds.
  props_.ApplyEditText(text);
  LayoutRow();
}

void TrpInspForm::OpenRowEditor() {
  const int index = props_.ItemIndex();
  if (HideProperties || index < 0) return;
  // The editor usually fills the rows anew, which destroys the row and the
  // function it holds while that function runs: it runs from this copy.
  const std::function<void()> editor = props_.Row(index).Editor;
  if (!editor) return;
  editor();
  // Reselects the text for the next typing.
  Edit1->selectAll();
}

void TrpInspForm::ValueDoubleClick() {
  const int index = props_.ItemIndex();
  if (HideProperties || index < 0) return;
  TProp& row = props_.Row(index);
  if (row.Editor) {
    OpenRowEditor();
    return;
  }
  // A value that will not read as an integer starts the dialog from colour 0. The choice is packed
  // red-lowest: red 255, green 128, blue 0 gives 255 | 32768 = 33023.
  if (row.Type & ptColor) {
    qint64 current = 0;
    try {
      current = row.Value().toLongLong();
    } catch (const Exception&) {
    }
    const QColor chosen = QColorDialog::getColor(ToQColor(TColor(current)), this);
    if (!chosen.isValid()) return;
    row.SetValue(qint64(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16)));
  } else if (!row.StepValue()) {
    return;
  }
  // Committing fills the rows anew: the text must not be the row's own.
  const QString text = row.Text;
  ApplyEditText(text);
}

void TrpInspForm::CloseValueList() {
  ValueList->hide();
  Edit1->setFocus();
}

void TrpInspForm::ToggleValueList() {
  if (ValueList->isVisible()) {
    CloseValueList();
    return;
  }
  const int index = props_.ItemIndex();
  if (index < 0) return;
  // A row with no listed values opens no popup.
  const QStringList items = props_.Row(index).ValueList();
  if (items.isEmpty()) return;
  ValueList->clear();
  ValueList->addItems(items);
  // The current value is preselected when it appears exactly in the list.
  const QList<QListWidgetItem*> current = ValueList->findItems(Edit1->text(), Qt::MatchExactly);
  if (!current.isEmpty()) ValueList->setCurrentItem(current.first());
  const int itemHeight = ValueList->fontMetrics().height();
  QSize size =
      rpInspValueListSize(items, itemHeight, [this](const QString& t) { return fontMetrics().horizontalAdvance(t); });
  const int column = rows_->width() - splitPos_;
  int left;
  // A list narrower than the value column is widened to the column plus 1 and aligned at the
  // split. A wider one is right-aligned with the rows. For rows 200 wide with the split at 80
  // (column 120), a list 90 wide gets left 81 and width 121, while a list 150 wide gets left 52.
  if (size.width() < column) {
    left = splitPos_ + 1;
    size.setWidth(column + 1);
  } else {
    left = rows_->width() - size.width() + 2;
  }
  const QPoint below = Edit1->mapToGlobal(QPoint(0, Edit1->height()));
  const QPoint origin = rows_->mapToGlobal(QPoint(0, 0));
  // The popup is a top-level window, so it is placed in global coordinates: just below the edit,
  // with x clamped at 0.
  ValueList->setGeometry(qMax(0, origin.x() + left), below.y(), size.width(), size.height());
  ValueList->show();
}

void TrpInspForm::PickFromList() {
  if (!ValueList->currentItem()) return;
  // The text is set before the list closes, then committed as if typed.
  Edit1->setText(ValueList->currentItem()->text());
  CloseValueList();
  ApplyEditText(Edit1->text());
}

bool TrpInspForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == box_->viewport() && event->type() == QEvent::Resize) {
    // The rows are as wide as the scroll box shows them, with its scroll bar
    // or without, so the buttons at their right end stay in sight.
    rows_->resize(box_->viewport()->width(), rows_->height());
    LayoutRow();
    // Returning false lets the viewport handle its own resize too.
    return false;
  }
  if (watched == ValueList) return ValueListEvent(event);
  if (watched != Edit1 || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int index = props_.ItemIndex();
  switch (key->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter opens the editor of a row that has one. Otherwise it commits, but only when the text
    // was changed.
    if (index >= 0 && (props_.Row(index).Type & ptEditor) && props_.Row(index).Editor)
      OpenRowEditor();
    else if (Edit1->isModified())
      ApplyEditText(Edit1->text());
    Edit1->selectAll();
    return true;
  case Qt::Key_Escape:
    // Escape undoes the last edit step and clears the modified flag, so a later row change commits
    // nothing.
    Edit1->undo();
    Edit1->setModified(false);
    return true;
  case Qt::Key_Up:
    // Up stops at row 0. Down passes index + 1 on unchecked.
    SetItemIndex(qMax(0, index - 1));
    return true;
  case Qt::Key_Down:
    SetItemIndex(index + 1);
    return true;
  default:
    return false;
  }
}

bool TrpInspForm::ValueListEvent(QEvent* event) {
  // Only Enter or a click on an entry picks; Escape and a press anywhere
  // outside the list close it and leave the value as it was.
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    // Presses inside the list pass on, so a click there selects an entry.
    if (ValueList->rect().contains(press->position().toPoint())) return false;
    // The press goes on to what lies under it, except to the list's own
    // button, which would open the list again.
    const QPoint onButton = ComboBtn->mapFromGlobal(press->globalPosition().toPoint());
    // The attribute is recomputed on every press, so a value set by an earlier press on the button
    // does not linger.
    ValueList->setAttribute(Qt::WA_NoMouseReplay, ComboBtn->isVisible() && ComboBtn->rect().contains(onButton));
    CloseValueList();
    return true;
  }
  // Events other than presses and keys go to the list untouched.
  if (event->type() != QEvent::KeyPress) return false;
  switch (static_cast<QKeyEvent*>(event)->key()) {
  case Qt::Key_Escape:
    CloseValueList();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    PickFromList();
    return true;
  default:
    return false;
  }
}
