/*
 * A tool button draws its icon from a shared image list at its own index and redraws whenever that
 * list emits Changed. The tool bar holds the list and hands it to each button, both when a button
 * is added and when the list is replaced later.
 */
#include "forms/ToolBar.h"
#include "core/ui/ImageList.h"

TToolButton::TToolButton(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonIconOnly);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}

void TToolButton::SetImageIndex(int index) {
  imageIndex_ = index;
  UpdateIcon();
}

void TToolButton::SetImages(TImageList* images) {
  // Drops the old list's connections so that its Changed signal no longer redraws this button.
  if (images_) disconnect(images_, nullptr, this, nullptr);
  images_ = images;
  if (images) connect(images, &TImageList::Changed, this, &TToolButton::UpdateIcon);
  UpdateIcon();
}

void TToolButton::UpdateIcon() {
  if (!images_) {
    setIcon(QIcon());
    return;
  }
  QIcon icon(images_->Image(imageIndex_));
  // The disabled look comes from the list's second rendering of the same index, stored as the
  // Disabled mode of the same icon.
  icon.addPixmap(images_->Image(imageIndex_, false), QIcon::Disabled);
  setIcon(icon);
  setIconSize(QSize(images_->Width(), images_->Height()));
}

TToolBar::TToolBar(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TToolBar::SetImages(TImageList* images) {
  images_ = images;
  for (TToolButton* button : Buttons())
    button->SetImages(images);
}

TToolButton* TToolBar::AddButton(const QString& name, int imageIndex, bool checkable) {
  auto* button = new TToolButton(this);
  button->setObjectName(name);
  button->setCheckable(checkable);
  // The size is fixed regardless of the list's image size, so 16 and 32 pixel pictures sit in the
  // same cell.
  button->setFixedSize(39, 38);
  button->SetImages(images_);
  button->SetImageIndex(imageIndex);
  addWidget(button);
  return button;
}

// Finds only buttons whose parent is the tool bar itself, as AddButton creates them.
QList<TToolButton*> TToolBar::Buttons() const { return findChildren<TToolButton*>(Qt::FindDirectChildrenOnly); }

TSpeedButton::TSpeedButton(QWidget* parent) : QToolButton(parent) { setText(QStringLiteral("...")); }
