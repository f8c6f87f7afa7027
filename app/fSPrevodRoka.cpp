/*
 * Dialog that copies chosen code lists into the year given at construction, with one check box per
 * list, all ticked at first. Lists() ties each box to its table, a key column and whether whole
 * rows or only names are copied. btnZapisClick copies the ticked lists in that order inside one
 * unit of work and one server step, then translates price references using the keys the revír copy
 * returned. The dialog closes with mrOk only when that work succeeds.
 */
#include "app/fSPrevodRoka.h"
#include "app/YearTransfer.h"
#include "controls/DisabledDuringStep.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "db/IBDatabase.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerCalls.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/FormActions.h"
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// Every list starts ticked, so the default is to copy all five.
QCheckBox* MakeBox(QWidget* parent, const char* name, const char* caption) {
  auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
  box->setObjectName(QLatin1String(name));
  box->setChecked(true);
  return box;
}

} // namespace

// A null database means the main connection. year_ is the target year, shown in the step's title
// and passed to every copy.
TfrmSPrevodRoka::TfrmSPrevodRoka(QWidget* owner, TIBDatabase* database, int year)
    : TForm(owner), database_(database ? database : MainDatabase()), year_(year) {
  setObjectName(QStringLiteral("frmSPrevodRoka"));
  SetCaption(QStringLiteral("Prevod údajov z predchádzajúceho roku"));
  SetKeyPreview(true);
  // Both queries share ibt1, so rows read through one and written through the other belong to the
  // same transaction.
  ibt1 = new TIBTransaction(database_, TIBTransactionKind::ReadCommitted, this);
  ib1 = new TIBQuery(this);
  ib2 = new TIBQuery(this);
  for (TIBQuery* query : {ib1, ib2}) {
    query->SetDatabase(database_);
    query->SetTransaction(ibt1);
  }
  fp = new TUxFormPlacement(this);
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);

  eReviry = MakeBox(this, "eReviry", "Prevod číselníka revírov:");
  eDruhyDokladov = MakeBox(this, "eDruhyDokladov", "Prevod číselníka druhov dokladov:");
  eCeninyTlaciva = MakeBox(this, "eCeninyTlaciva", "Prevod číselníka cenín, tlačív, platieb");
  eTypyBrigad = MakeBox(this, "eTypyBrigad", "Prevod číselníka typov brigád");
  eKrmiv = MakeBox(this, "eKrmiv", "Prevod číselníka krmív");
  // btnNezapis carries mrCancel itself and has no click handler; only btnZapis is connected.
  btnZapis = new TQPLBtn(QStringLiteral(" &OK"), this);
  btnZapis->setObjectName(QStringLiteral("btnZapis"));
  btnNezapis = new TQPLBtn(QStringLiteral("&Nevykonaj"), this);
  btnNezapis->setObjectName(QStringLiteral("btnNezapis"));
  btnNezapis->SetCancel(true);
  btnNezapis->SetModalResult(mrCancel);

  auto* layout = new QVBoxLayout(this);
  for (QCheckBox* box : {eReviry, eDruhyDokladov, eCeninyTlaciva, eTypyBrigad, eKrmiv})
    layout->addWidget(box);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnZapis);
  buttons->addWidget(btnNezapis);
  layout->addLayout(buttons);
  connect(btnZapis, &QPushButton::clicked, this, &TfrmSPrevodRoka::btnZapisClick);
}

// Each entry gives the box, the table, the key column passed to CopyRows and whether whole rows
// are copied. The two entries with false copy only names through CopyNames, and their key column
// goes unused.
QList<TfrmSPrevodRoka::TList> TfrmSPrevodRoka::Lists() const {
  return {{eReviry, "C_REVIRY_JUX", "CISLO", true},
          {eDruhyDokladov, "C_DRUHY_DOKLADOV", "SKRATKA", true},
          {eCeninyTlaciva, "C_CENINY", "NAZOV", true},
          {eTypyBrigad, "C_TYPY_BRIGAD", "NAZOV", false},
          {eKrmiv, "C_KRMIV", "NAZOV", false}};
}

void TfrmSPrevodRoka::FormShow() { eReviry->setFocus(); }

void TfrmSPrevodRoka::btnZapisClick() {
  const TDisabledDuringStep disabled(this);
  // A refused rollover leaves nothing copied and the dialog open with its choices.
  QList<TList> chosen;
  for (const TList& list : Lists())
    if (list.box->isChecked()) chosen.append(list);
  // A few statements a list, a thousand rows each: one step, shown with the
  // lists done past half a second, Storno leaving the year as it was.
  TServerStep step;
  step.What = QStringLiteral("Prevod číselníkov do roka %1").arg(year_);
  step.Total = int(chosen.size());
  const TWorkOutcome outcome = RunUnitOfWork(
      *ibt1,
      [&] {
        database_->ServerStep(step, [&] {
          QList<qint64> grounds;
          for (const TList& list : chosen) {
            // Checking for Storno before each list lets the user end the step between lists; the
            // check after the translation catches a stop during it.
            step.CheckStopped();
            const QString table = QLatin1String(list.table);
            // Only the revír list keeps the keys that CopyRows returns, and they are handed to
            // TranslatePriceReferences. With the revír box unticked, grounds stays empty.
            if (!list.allColumns)
              YearTransfer::CopyNames(*ib1, table, year_);
            else if (list.box == eReviry)
              grounds = YearTransfer::CopyRows(*ib1, *ib2, table, QLatin1String(list.keyColumn), year_);
            else
              YearTransfer::CopyRows(*ib1, *ib2, table, QLatin1String(list.keyColumn), year_);
            ++step.Done;
          }
          // After the price list, so that this run's copied prices are found too.
          YearTransfer::TranslatePriceReferences(*ib2, grounds, year_);
          step.CheckStopped();
        });
      },
      HandleDatabaseError);
  // The outcome counts as true only for a completed unit of work, and only then does the dialog
  // close with mrOk.
  if (outcome) SetModalResult(mrOk);
}

// Cancel closes with mrCancel directly. Save goes through btnZapisClick, so a key press copies
// exactly what the OK button would.
bool TfrmSPrevodRoka::FormKeyDown(QKeyEvent* event) {
  return SaveCancelKeyDown(
      event, [this] { SetModalResult(mrCancel); }, [this] { btnZapisClick(); });
}
