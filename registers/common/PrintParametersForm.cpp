/*
 * A base form for print-parameter dialogs. Key preview is on from construction, so FormKeyDown
 * sees keys before the child controls do. AddButtons appends a right-aligned OK/Cancel row: OK
 * runs btnZapisClick and Cancel sets mrCancel. FormKeyDown hands SaveCancelKeyDown the same two
 * actions, so keys and buttons behave alike. eventFilter swallows Return and Enter pressed on the
 * form itself.
 */
#include "registers/common/PrintParametersForm.h"
#include "controls/QPLBtn.h"
#include "forms/AppContext.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QBoxLayout>

TPrintParametersForm::TPrintParametersForm(QWidget* owner) : TForm(owner) { SetKeyPreview(true); }

TPrintParametersForm::TButtons TPrintParametersForm::AddButtons(QBoxLayout& layout, const TButtonsLook& look) {
  TButtons buttons{new TQPLBtn(QStringLiteral(" &OK"), this), new TQPLBtn(look.CancelCaption, this)};
  buttons.Ok->setObjectName(QStringLiteral("btnZapis"));
  buttons.Cancel->setObjectName(QStringLiteral("btnNezapis"));
  buttons.Cancel->SetCancel(look.CancelSkipsTheChecks);
  // Both buttons get a bold font, and images only when the look asks for them.
  for (TQPLBtn* button : {buttons.Ok, buttons.Cancel}) {
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    if (look.Images) button->SetImages(ImageList16());
  }
  // The image indices are set only with images, so a look without images leaves the buttons
  // text-only.
  if (look.Images) {
    buttons.Ok->SetImageIndex(1);
    buttons.Cancel->SetImageIndex(2);
  }
  connect(buttons.Ok, &QPushButton::clicked, this, [this] { btnZapisClick(); });
  connect(buttons.Cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  auto* row = new QHBoxLayout;
  // The stretch comes first, so it pushes both buttons to the right edge of the row.
  row->addStretch();
  row->addWidget(buttons.Ok);
  row->addWidget(buttons.Cancel);
  layout.addLayout(row);
  return buttons;
}

bool TPrintParametersForm::FormKeyDown(QKeyEvent* event) {
  return SaveCancelKeyDown(
      event, [this] { SetModalResult(mrCancel); }, [this] { btnZapisClick(); });
}

bool TPrintParametersForm::eventFilter(QObject* watched, QEvent* event) {
  // Only Return or Enter aimed at the form itself is eaten (true stops the event). Keys on child
  // widgets and all other events pass on to TForm's filter.
  if (watched == this && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
  }
  return TForm::eventFilter(watched, event);
}
