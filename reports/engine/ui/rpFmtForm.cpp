/*
 * Edits a numeric display-format code together with an optional custom format text. The dialog
 * offers a category list, a kind list for that category, decimal places and a separator for
 * numbers, and a text for the custom kind. FormShow decodes Format into the list selections, and
 * UpdateControls refills the edits from the stored Format on every selection change. Accept
 * encodes the chosen values back with rpMakeFormatCode. rpEditDisplayFormat wraps a modal run and
 * copies the values out only on OK.
 */
#include "reports/engine/ui/rpFmtForm.h"
#include "reports/engine/rpDisplayFormat.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpControlUtils.h"
#include <QtCore/QEvent>
#include <QtGui/QIntValidator>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int kCategories = 5;
constexpr int kCustomKind = 4;
constexpr char16_t kDefaultSeparator = u',';

} // namespace

TrpFmtForm::TrpFmtForm(QWidget* parent) : TForm(parent) {
  SetCaption(rpLoadStr(53420));
  CatLB = new QListWidget(this);
  TypeLB = new QListWidget(this);
  Label1 = new QLabel(rpLoadStr(53422), this);
  DecEdit = new QLineEdit(this);
  // Places are limited to 0–255, at most three digits, matching the eight bits Accept stores.
  DecEdit->setValidator(new QIntValidator(0, 255, DecEdit));
  DecEdit->setMaxLength(3);
  Label1->setBuddy(DecEdit);
  Label2 = new QLabel(rpLoadStr(53423), this);
  SplEdit = new QLineEdit(this);
  SplEdit->setMaxLength(1);
  // The filter selects the one-character separator on focus, so typing replaces it.
  SplEdit->installEventFilter(this);
  Label2->setBuddy(SplEdit);
  Label3 = new QLabel(rpLoadStr(53424), this);
  FormatEdit = new QLineEdit(this);
  Label3->setBuddy(FormatEdit);
  Button1 = new QPushButton(rpLoadStr(55000), this);
  Button1->setDefault(true);
  Button2 = new QPushButton(rpLoadStr(55001), this);
  connect(Button1, &QPushButton::clicked, this, [this] { Accept(); });
  connect(Button2, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
  connect(CatLB, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row of -1 comes from clearing the list, and there are then no kinds to load.
    if (row < 0) return;
    FillKinds(row);
    // A new category always starts at its first kind.
    TypeLB->setCurrentRow(0);
    UpdateControls();
  });
  connect(TypeLB, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });

  auto* lists = new QHBoxLayout;
  lists->addWidget(CatLB);
  lists->addWidget(TypeLB);
  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(DecEdit, 0, 1);
  fields->addWidget(Label2, 1, 0);
  fields->addWidget(SplEdit, 1, 1);
  fields->addWidget(Label3, 2, 0);
  fields->addWidget(FormatEdit, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(360, 300);
}

void TrpFmtForm::FormShow() {
  // Signals are blocked so setting the row does not run the category handler. The category's kinds
  // are loaded explicitly below instead.
  const QSignalBlocker blocker(CatLB);
  CatLB->clear();
  for (int category = 0; category < kCategories; ++category)
    CatLB->addItem(rpLoadStr(55130 + category));
  // A group code outside the five categories falls back to the nearest one.
  const int category = std::clamp(rpFormatGroup(Format), 0, kCategories - 1);
  CatLB->setCurrentRow(category);
  FillKinds(category);
  // The upper bound is kept at 0 or more, because std::clamp needs low ≤ high when the kind list
  // is empty.
  TypeLB->setCurrentRow(std::clamp(rpFormatForm(Format), 0, std::max(TypeLB->count() - 1, 0)));
  UpdateControls();
}

void TrpFmtForm::FillKinds(int category) {
  const QSignalBlocker blocker(TypeLB);
  TypeLB->clear();
  for (int kind = 0; kind <= kCustomKind; ++kind) {
    // String ids are laid out five per category. For example, category 1, kind 2 reads id 55157.
    // Empty strings add no row.
    const QString text = rpLoadStr(55150 + 5 * category + kind);
    if (!text.isEmpty()) TypeLB->addItem(text);
  }
}

void TrpFmtForm::UpdateControls() {
  // Row 1 is the number category, the only one with places and a separator.
  const bool number = CatLB->currentRow() == 1;
  rpEnableControls({Label1, Label2, DecEdit, SplEdit}, number);
  // The edits are refilled from the stored Format, not from what was typed, so a change of
  // selection discards edits not yet accepted.
  DecEdit->setText(number ? QString::number(rpFormatDecimals(Format)) : QString());
  const char16_t separator = rpFormatSeparator(Format);
  // A separator of 0 in the code is shown as the default comma.
  SplEdit->setText(number ? QString(QChar(separator ? separator : kDefaultSeparator)) : QString());
  const bool custom = TypeLB->currentRow() == kCustomKind;
  rpEnableControls({Label3, FormatEdit}, custom);
  // The custom text shows only when the fifth kind row is current.
  FormatEdit->setText(custom ? FormatText : QString());
}

bool TrpFmtForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == SplEdit && event->type() == QEvent::FocusIn) SplEdit->selectAll();
  // The event is always passed on, so the edit still gets its focus.
  return TForm::eventFilter(watched, event);
}

void TrpFmtForm::Accept() {
  // The format text goes into the template: one it cannot hold keeps the dialog open on it.
  if (const QString refusal = rpTemplateTextRefusal(FormatEdit->isEnabled() ? FormatEdit->text() : QString());
      !refusal.isEmpty()) {
    if (rpGlobals().ErrorBox) rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
    FormatEdit->setFocus();
    return;
  }
  bool ok = false;
  // The places have 8 bits of the format.
  const int places = std::clamp(DecEdit->text().toInt(&ok), 0, 255);
  const QString separatorText = SplEdit->text();
  // The separator has 8 bits of the format; a character beyond them takes the default.
  char16_t separator = separatorText.isEmpty() ? kDefaultSeparator : separatorText.at(0).unicode();
  // For example, a separator of U+20AC is above 0xFF and is stored as a comma.
  if (separator > 0xFF) separator = kDefaultSeparator;
  // A kind row of -1 (no selection) is stored as kind 0.
  Format = rpMakeFormatCode(CatLB->currentRow(), std::max(TypeLB->currentRow(), 0), ok ? places : 0, separator);
  // Outside the custom kind, FormatText keeps the value it came in with.
  if (FormatEdit->isEnabled()) FormatText = FormatEdit->text();
  SetModalResult(mrOk);
}

bool rpEditDisplayFormat(qint32& code, QString& text, QWidget* parent) {
  TrpFmtForm form(parent);
  form.Format = code;
  form.FormatText = text;
  // On cancel, code and text are left as the caller gave them.
  if (form.ShowModal() != mrOk) return false;
  code = form.Format;
  text = form.FormatText;
  return true;
}
