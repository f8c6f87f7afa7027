/*
 * Builds the printer setup dialog for the advanced text export: a printer choice with its
 * properties, a copies count, and the command list of the selected printer type, whose check marks
 * decide which commands go into the filter's init string. Changes go into the shared printer and
 * the filter as soon as they are made. ShowCommands refills the list from the filter's current
 * type, and FormClose restores the printer that was selected when the dialog opened unless the
 * dialog closes with OK. Command templates are loaded and saved through the filter, and their
 * errors are shown in a message box.
 */
#include "reports/export/rpPrnInit.h"
#include "core/Exception.h"
#include "core/ui/FileDialog.h"
#include "platform/MessageDialogs.h"
#include "reports/engine/rpPrinter.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpControlUtils.h"
#include "reports/export/rpTextAdvExport.h"
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QToolButton>

TrpPrnInit::TrpPrnInit(TrpTextAdvExport& filter, QWidget* parent) : TForm(parent), filter_(filter) {
  setObjectName(QStringLiteral("TrpPrnInit"));
  SetCaption(rpLoadStr(53040));
  TrpPrinter& printer = rpPrinter();
  // The index is remembered because each selection in the combo is applied to the shared printer
  // at once, and closing without OK has to undo it.
  rememberedPrinter_ = printer.PrinterIndex;

  auto* printerGroup = new QGroupBox(rpLoadStr(53041), this);
  auto* printerRow = new QHBoxLayout(printerGroup);
  PrinterCB = new QComboBox(this);
  const QIcon icon = rpPrinterIcon();
  for (const QString& name : printer.Printers)
    PrinterCB->addItem(icon, name);
  // Items are added in the order of printer.Printers, so a combo index and a PrinterIndex mean the
  // same printer.
  PrinterCB->setCurrentIndex(printer.PrinterIndex);
  auto* nameLabel = new QLabel(rpLoadStr(53049), this);
  nameLabel->setBuddy(PrinterCB);
  PropertiesB = new QPushButton(rpLoadStr(53042), this);
  printerRow->addWidget(nameLabel);
  printerRow->addWidget(PrinterCB, 1);
  printerRow->addWidget(PropertiesB);

  auto* copiesGroup = new QGroupBox(rpLoadStr(53043), this);
  auto* copiesRow = new QHBoxLayout(copiesGroup);
  CopiesE = new QSpinBox(this);
  CopiesE->setRange(1, 9999);
  // A stored count outside 1..9999 is shown at the nearest bound; for example, 0 is shown as 1.
  CopiesE->setValue(std::clamp(filter.Copies, 1, 9999));
  auto* copiesLabel = new QLabel(rpLoadStr(53050), this);
  copiesLabel->setBuddy(CopiesE);
  copiesRow->addWidget(copiesLabel);
  copiesRow->addWidget(CopiesE);
  copiesRow->addStretch();

  auto* initGroup = new QGroupBox(rpLoadStr(55765), this);
  auto* initColumn = new QVBoxLayout(initGroup);
  auto* typeRow = new QHBoxLayout;
  TypeCB = new QComboBox(this);
  for (const TrpPrinterType& type : filter.PrinterTypes)
    TypeCB->addItem(type.Name);
  LoadB = new QToolButton(this);
  LoadB->setText(rpLoadStr(55767));
  LoadB->setToolTip(rpLoadStr(55767));
  SaveB = new QToolButton(this);
  SaveB->setText(rpLoadStr(55768));
  SaveB->setToolTip(rpLoadStr(55768));
  typeRow->addWidget(new QLabel(rpLoadStr(55766), this));
  typeRow->addWidget(TypeCB, 1);
  typeRow->addWidget(LoadB);
  typeRow->addWidget(SaveB);
  CommandsLB = new QListWidget(this);
  initColumn->addLayout(typeRow);
  initColumn->addWidget(CommandsLB);

  OKB = new QPushButton(rpLoadStr(55000), this);
  OKB->setDefault(true);
  CancelB = new QPushButton(rpLoadStr(55001), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKB);
  buttons->addWidget(CancelB);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(printerGroup);
  layout->addWidget(copiesGroup);
  layout->addWidget(initGroup, 1);
  layout->addLayout(buttons);

  // Fills the list and selects the filter's current type before any handler is connected.
  ShowCommands();
  connect(PrinterCB, &QComboBox::activated, this, [](int index) { rpPrinter().SetPrinterIndex(index); });
  connect(PropertiesB, &QPushButton::clicked, this, [] { rpPrinter().PropertiesDlg(); });
  // Choosing a type rebuilds the init string from that type's commands and refills the list.
  connect(TypeCB, &QComboBox::activated, this, [this](int index) {
    filter_.PrinterType = index;
    filter_.BuildInitString();
    ShowCommands();
  });
  connect(CommandsLB, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    // ShowCommands sets each item's check state as it adds it, which emits itemChanged; this guard
    // stops those calls from writing back into the commands.
    if (filling_) return;
    // The list row is the command's index, because ShowCommands adds the commands in order.
    QList<TrpPrinterCommand>& commands = filter_.PrinterTypes[filter_.PrinterType].Commands;
    commands[CommandsLB->row(item)].Enabled = item->checkState() == Qt::Checked;
    filter_.BuildInitString();
  });
  connect(LoadB, &QToolButton::clicked, this, [this] {
    const QString name = TFileDialog::OpenFileName(this, rpLoadStr(55767), QString(), TemplateFilter());
    // An empty name means the file dialog was cancelled.
    if (!name.isEmpty()) LoadTemplate(name);
  });
  connect(SaveB, &QToolButton::clicked, this, [this] {
    TFileDialog dialog(this, rpLoadStr(55768));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(TemplateFilter());
    dialog.StartIn({});
    if (dialog.exec() == QDialog::Accepted) SaveTemplate(dialog.Chosen());
  });
  connect(OKB, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
  connect(CancelB, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// section(…, 0, 0) keeps everything before the first '|', or the whole string when there is none.
QString TrpPrnInit::TemplateFilter() const {
  // The engine string holds the filter as "description|mask".
  return rpLoadStr(55769).section(QLatin1Char('|'), 0, 0);
}

void TrpPrnInit::ShowCommands() {
  filling_ = true;
  TypeCB->setCurrentIndex(filter_.PrinterType);
  CommandsLB->clear();
  // An out-of-range PrinterType leaves the list empty rather than indexing past PrinterTypes.
  if (filter_.PrinterType >= 0 && filter_.PrinterType < filter_.PrinterTypes.size())
    for (const TrpPrinterCommand& command : filter_.PrinterTypes[filter_.PrinterType].Commands) {
      auto* item = new QListWidgetItem(command.Name, CommandsLB);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(command.Enabled ? Qt::Checked : Qt::Unchecked);
    }
  filling_ = false;
}

void TrpPrnInit::LoadTemplate(const QString& fileName) {
  try {
    filter_.LoadInitTemplate(fileName);
  } catch (const Exception& e) {
    MessageDlg(e.Message(), TMsgDlgType::Error, mbOK);
    return;
  }
  ShowCommands();
}

void TrpPrnInit::SaveTemplate(const QString& fileName) {
  try {
    filter_.SaveInitTemplate(fileName);
  } catch (const Exception& e) {
    MessageDlg(e.Message(), TMsgDlgType::Error, mbOK);
  }
}

void TrpPrnInit::FormClose(TCloseAction& action) {
  // Any result other than OK, including closing the window, sets the printer back to the one
  // selected when the dialog opened.
  if (ModalResult() != mrOk) rpPrinter().SetPrinterIndex(rememberedPrinter_);
  TForm::FormClose(action);
}
