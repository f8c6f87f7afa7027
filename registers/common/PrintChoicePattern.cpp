/*
 * Turns a form into a fixed-size dialog of print choices. The constructor sets the caption, key
 * preview, dialog flags and a placement saver. Each AddPrint stacks a bold button in one vertical
 * column, and clicking it runs PrintRegister for the given list and print. FormKeyDown closes the
 * dialog with cancel on a bare Esc.
 */
#include "registers/common/PrintChoicePattern.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "core/ui/Form.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

// The layout is created on the form itself, so every button AddPrint adds lands in the one column.
// clientSize is only the starting minimum, and it grows as buttons are added.
TPrintChoicePattern::TPrintChoicePattern(TForm& form, QSize clientSize)
    : QObject(&form), form_(form), layout_(new QVBoxLayout(&form)) {
  setObjectName(QStringLiteral("printChoicePattern"));
  form.SetCaption(QStringLiteral("Výber tlačovej zostavy..."));
  form.SetKeyPreview(true);
  form.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  form.setMinimumSize(clientSize);
  fp = new TUxFormPlacement(&form);
  fp->setObjectName(QStringLiteral("fp"));
  // Only the position is kept, and it is kept in the registry.
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);
}

TPrintChoicePattern::~TPrintChoicePattern() = default;

TQPLBtn* TPrintChoicePattern::AddPrint(const QString& name, const TRegisterPrint& print, TListPattern& list) {
  auto* button = new TQPLBtn(print.Title, &form_);
  button->setObjectName(name);
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  // All choices as wide as the widest caption needs, at least the usual width.
  button->setMinimumWidth(std::max(321, button->UnbrokenWidth()));
  layout_->addWidget(button);
  // expandedTo keeps the larger of each dimension, so the form grows to fit each new button and
  // never drops below the stacked column.
  form_.setMinimumSize(form_.minimumSize().expandedTo(layout_->totalMinimumSize()));
  // The print is captured by value, so the caller's TRegisterPrint may go away. The list is
  // captured by reference and must outlive the button.
  connect(button, &QPushButton::clicked, this, [print, &list] { PrintRegister(list, print); });
  return button;
}

bool TPrintChoicePattern::FormKeyDown(QKeyEvent* event) {
  // Esc with Shift, Ctrl or Alt is left to others, as is any other key; false means not handled.
  if (event->key() != Qt::Key_Escape ||
      (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
    return false;
  form_.SetModalResult(mrCancel);
  return true;
}
