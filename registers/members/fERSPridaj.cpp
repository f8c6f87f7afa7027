/*
 * Builds the add-or-edit dialog for one fishing-guard inspection, a row of E_RS kept per year,
 * with two child grids for the guards taking part and the persons checked. The dialog has a
 * placeholder row from its show, so each child dialog can be handed an inspection key as its
 * Kontrola. An add that ends up without the key (Jedin is 0) cancels itself. Start and end are
 * stored as timestamps joined from a date and a time control. The car box recomputes the amount
 * due from consumption, distance, fuel price and allowance. Deleting a guard asks for confirmation
 * when that guard is the inspector of a checked person.
 */
#include "registers/members/fERSPridaj.h"
#include "controls/DbGridQPL.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "controls/IBTime.h"
#include "core/DateTime.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/UnitOfWork.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "registers/common/ChildGrid.h"
#include "registers/common/ListPattern.h"
#include "registers/members/GuardSupport.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/MemberRows.h"
#include "registers/members/fERSKontroloriPridaj.h"
#include "registers/members/fERSKontrolovaniPridaj.h"
#include <QtCore/QSet>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {
// Date plus time of day as a timestamp; Null when either is empty.
QVariant Moment(const TIBDate& date, const TIBTime& time) {
  const QVariant day = date.Date(), hour = time.Time();
  // Either control empty gives a null typed as QDateTime instead of a moment.
  if (day.isNull() || !day.isValid() || hour.isNull() || !hour.isValid())
    return QVariant(QMetaType(QMetaType::QDateTime));
  // Both values are day numbers with the time as a fraction of a day, so the sum is one moment:
  // day 45000 and time 0,5 give 45000,5.
  return DateTime::ToDateTime(day.toDouble() + hour.toDouble());
}

void LoadMoment(TIBDate& date, TIBTime& time, const TField& field) {
  // An empty column clears both controls.
  if (field.IsNull()) {
    date.Clear();
    time.SetTime(QVariant());
    return;
  }
  const TDateTime value = DateTime::FromDateTime(field.AsVariant().toDateTime());
  // The whole part is the day and the rest the time: 45000,75 sets day 45000 and time 0,75.
  date.SetDate(double(qint64(value)));
  time.SetTime(value - double(qint64(value)));
}

void SetupMoney(TIBCurrencyEdit& edit, int maxLength) {
  // Every money edit gets two decimals and allows zero and negative amounts; only the length
  // differs from field to field.
  edit.SetDecimals(2);
  edit.SetMaxLength(maxLength);
  edit.SetAllowZero(true);
  edit.SetAllowNegative(true);
}
} // namespace

TfrmERSPridaj::TfrmERSPridaj(QWidget* owner) : TDialogForm(owner) {
  // Each child grid gets its table, its list statement, a factory for its dialog, and a setter
  // that hands an inspection key to the new dialog as its Kontrola.
  guards_ = std::make_unique<TChildGrid>(
      childOwner_, QStringLiteral("e_rs_kontrolori"), InspectionGuardsList(),
      [] { return std::make_unique<TfrmERSKontroloriPridaj>(); },
      [](TForm& dialog, int kontrola) { dynamic_cast<TfrmERSKontroloriPridaj&>(dialog).Kontrola = kontrola; });
  persons_ = std::make_unique<TChildGrid>(
      childOwner_, QStringLiteral("e_rs_kontrolovani"), InspectedPersonsList(),
      [] { return std::make_unique<TfrmERSKontrolovaniPridaj>(); },
      [](TForm& dialog, int kontrola) { dynamic_cast<TfrmERSKontrolovaniPridaj&>(dialog).Kontrola = kontrola; });
  // Deleting guards goes through ConfirmGuardRemoval first; a false result stops it.
  guards_->BeforeDelete = [this] { return ConfirmGuardRemoval(); };

  // Start, end, ground and the note beside the car, the two child lists
  // below: each control in reading order, which is also the tab order, and
  // the whole within a 1024 x 768 screen.
  auto* body = new QWidget(this);
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  column->addLayout(head);
  TGuardRows top(*body);
  eDBKontrolaDatumOd = top.Add<TIBDate>(QStringLiteral("Kontrola od:"), QStringLiteral("eDBKontrolaDatumOd"));
  // The time controls are placed beside their dates by Next rather than on rows of their own.
  eDBKontrolaCasOd = new TIBTime(top.Widget());
  eDBKontrolaCasOd->setObjectName(QStringLiteral("eDBKontrolaCasOd"));
  top.Next(eDBKontrolaCasOd);
  eDBKontrolaDatumDo = top.Add<TIBDate>(QStringLiteral("do:"), QStringLiteral("eDBKontrolaDatumDo"));
  eDBKontrolaCasDo = new TIBTime(top.Widget());
  eDBKontrolaCasDo->setObjectName(QStringLiteral("eDBKontrolaCasDo"));
  top.Next(eDBKontrolaCasDo);
  // Moment gives null without a time, so both times are required.
  for (TIBTime* time : {eDBKontrolaCasOd, eDBKontrolaCasDo})
    time->SetRequired(true);
  for (QLineEdit* edit : std::initializer_list<QLineEdit*>{eDBKontrolaDatumOd, eDBKontrolaDatumDo})
    edit->setFixedWidth(105);
  for (QLineEdit* edit : std::initializer_list<QLineEdit*>{eDBKontrolaCasOd, eDBKontrolaCasDo})
    edit->setFixedWidth(65);
  eDBRevir = top.Add<TIBComboBox>(QStringLiteral("Revír:"), QStringLiteral("eDBRevir"));
  SetupRevirCombo(*eDBRevir);
  ShowWholeNames(*eDBRevir);
  btnRevir = top.Picker(*eDBRevir, QStringLiteral("btnRevir"), "TfrmCReviryJUX");
  auto* topColumn = new QVBoxLayout;
  topColumn->addWidget(top.Widget());
  eDBPoznamka = NewNoteBox(body, QStringLiteral(" Poznámka:      CTRL+Enter = nový riadok"));
  topColumn->addWidget(eDBPoznamka->parentWidget(), 1);
  head->addLayout(topColumn, 1);
  // The car box sits to the right of the dates, the ground and the note.
  head->addWidget(BuildCar(*body));

  // Both child grids get stretch 1 and share the spare height.
  column->addWidget(guards_->Build(*body, QStringLiteral(" Členovia rybárskej stráže, ktorý sa zúčastnili kontroly: "),
                                   QStringLiteral("gbxKontrolori"), QStringLiteral("tb1"), QStringLiteral("2")),
                    1);
  column->addWidget(persons_->Build(*body, QStringLiteral(" Kontrolované osoby: "), QStringLiteral("gbxKontrolovani"),
                                    QStringLiteral("ToolBar1"), QStringLiteral("3")),
                    1);
  // The toolbars are found as the parents of the grids' add buttons; qobject_cast yields null for
  // any other parent type.
  tb1 = qobject_cast<TToolBar*>(guards_->add->parentWidget());
  ToolBar1 = qobject_cast<TToolBar*>(persons_->add->parentWidget());
  // These members alias the child grids' own controls, so the click handlers below act on the same
  // buttons, grids and queries.
  btnPridaj2 = guards_->add, btnOprav2 = guards_->edit, btnVymaz2 = guards_->del, btnRefresh2 = guards_->refresh;
  btnPridaj3 = persons_->add, btnOprav3 = persons_->edit, btnVymaz3 = persons_->del, btnRefresh3 = persons_->refresh;
  gr2 = guards_->grid, ib2 = guards_->query, gr3 = persons_->grid, ib3 = persons_->query;
  AddListColumns(*gr2, {{"NAZOV_UPLNY", "Člen rybárskej stráže", 501},
                        {"CISLO_ODZNAKU", "Číslo odznaku", 107},
                        {"CISLO_OSVEDCENIA", "Číslo osvedčenia", 96}});
  const QList<TQPLColumn*> personColumns = AddListColumns(*gr3, {{"KONTROLOVANY", "Kontrolovaný", 197},
                                                                 {"REVIR", "Revír", 139},
                                                                 {"PRIESTUPOK", "Priestupok", 166},
                                                                 {"KONTROLOR", "Kontrolór", 202}});
  ShowWholeNames(*gr3, *personColumns[1]);
  for (TDbGridQPL* grid : {gr2, gr3}) {
    KeepColumnsInView(*grid);
    grid->SetActiveTitleIndex(0);
    grid->Loaded();
    // Three rows in sight below the titles, above the horizontal scroll bar.
    grid->setMinimumHeight(3 * grid->verticalHeader()->defaultSectionSize() +
                           grid->horizontalHeader()->sizeHint().height() +
                           grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth());
  }

  dlg.AddCaption = QStringLiteral("Pridanie kontroly rybárskej stráže");
  dlg.EditCaption = QStringLiteral("Oprava kontroly rybárskej stráže");
  dlg.Table = QStringLiteral("E_RS");
  // The row exists from the show, so that guards can be entered at once; it
  // gets its year at the first save and is listed from then on.
  dlg.PerYear = true;
  dlg.HasPlaceholder = true;
  dlg.Field(QStringLiteral("KONTROLA_OD"), eDBKontrolaDatumOd)
      .Required()
      .Loads([this](const TField& f) { LoadMoment(*eDBKontrolaDatumOd, *eDBKontrolaCasOd, f); })
      .Saves([this] { return Moment(*eDBKontrolaDatumOd, *eDBKontrolaCasOd); });
  dlg.Field(QStringLiteral("KONTROLA_DO"), eDBKontrolaDatumDo)
      .Required()
      .Loads([this](const TField& f) { LoadMoment(*eDBKontrolaDatumDo, *eDBKontrolaCasDo, f); })
      .Saves([this] { return Moment(*eDBKontrolaDatumDo, *eDBKontrolaCasDo); });
  // A new inspection starts with the private-car box ticked.
  dlg.Field(QStringLiteral("SUKROMNE_VOZIDLO"), eDBSukromneVozidlo).Default(1).Placeholder(1);
  dlg.Field(QStringLiteral("SPZ"), eDBSPZ);
  dlg.Field(QStringLiteral("TYP"), eDBTyp);
  dlg.Field(QStringLiteral("SPOTREBA"), eDBSpotreba);
  dlg.Field(QStringLiteral("NAHRADA"), eDBNahrada);
  dlg.Field(QStringLiteral("KM"), eDBKM);
  dlg.Field(QStringLiteral("CENA_PALIVA"), eDBCenaPaliva);
  // Without a private car there is nothing to pay.
  dlg.Field(QStringLiteral("UHRADENE"), eDBUhradene).Placeholder(0).Saves([this] {
    // With the car ticked, the paid box is stored as it stands; with the car unticked, 1 is stored
    // whatever the paid box shows.
    return eDBSukromneVozidlo->CheckedValue() == 1 ? int(eDBUhradene->CheckedValue()) : 1;
  });
  dlg.Field(QStringLiteral("POZNAMKA"), eDBPoznamka);
  dlg.Field(QStringLiteral("C_REVIRY_JUX"), eDBRevir).Required();
  // A new inspection proposes the present moment as its start and end.
  dlg.AfterClear = [this] {
    const TDateTime now = DateTime::Now();
    for (TIBDate* date : {eDBKontrolaDatumOd, eDBKontrolaDatumDo})
      date->SetDate(double(qint64(now)));
    for (TIBTime* time : {eDBKontrolaCasOd, eDBKontrolaCasDo})
      time->SetTime(now - double(qint64(now)));
    // The total is not a bound field, so the dialog's own clear does not reach it.
    eSpolu->clear();
  };
  dlg.FormCreate(body, QSize(753, 545));
  // Clearing here runs AfterClear once, so even a freshly built dialog proposes the present
  // moment.
  dlg.ClearFields();
}

TfrmERSPridaj::~TfrmERSPridaj() = default;

// Builds the car box in reading order: the private-car box, plate and type, five money rows each
// followed by its unit, and the paid box last. The box is returned for the caller to place.
QWidget* TfrmERSPridaj::BuildCar(QWidget& parent) {
  auto* car = new QGroupBox(QStringLiteral(" Vozidlo: "), &parent);
  car->setObjectName(QStringLiteral("gbxVozidlo"));
  auto* carLayout = new QVBoxLayout(car);
  TGuardRows carRows(*car);
  eDBSukromneVozidlo =
      carRows.Add<TIBCheckBox>(QStringLiteral("Súkromné vozidlo:"), QStringLiteral("eDBSukromneVozidlo"));
  eDBSPZ = carRows.Add<TIBEdit>(QStringLiteral("Evid. zn.:"), QStringLiteral("eDBSPZ"), 15);
  eDBTyp = carRows.Add<TIBEdit>(QStringLiteral("Typ:"), QStringLiteral("eDBTyp"), 15);
  // Each row names the member pointer it fills, so one loop creates, sets up and labels every
  // money edit, the total included.
  const struct {
    TIBCurrencyEdit** edit;
    const char* label;
    const char* name;
    int maxLength;
    const char* unit;
  } money[] = {
      {&eDBSpotreba, "Spotreba:", "eDBSpotreba", 5, "lit./100km"},
      {&eDBNahrada, "Náhrada:", "eDBNahrada", 5, "Sk/km"},
      {&eDBKM, "Najazdené:", "eDBKM", 14, "km"},
      {&eDBCenaPaliva, "Cena PHM:", "eDBCenaPaliva", 14, "Sk/lit."},
      {&eSpolu, "Spolu k úhrade:", "eSpolu", 14, "Sk"},
  };
  for (const auto& m : money) {
    *m.edit = carRows.Add<TIBCurrencyEdit>(QString::fromUtf8(m.label), QString::fromLatin1(m.name));
    SetupMoney(**m.edit, m.maxLength);
    carRows.Note(QString::fromUtf8(m.unit));
  }
  // The total is computed, never typed.
  eSpolu->SetReadOnly(true);
  eSpolu->setFocusPolicy(Qt::NoFocus);
  for (TIBCurrencyEdit* input : {eDBSpotreba, eDBNahrada, eDBKM, eDBCenaPaliva})
    connect(input, &QLineEdit::textChanged, this, &TfrmERSPridaj::PrepocitajSpolu);
  eDBUhradene =
      carRows.Add<TIBCheckBox>(QStringLiteral("Použitie súkromného\nvozidla uhradené:"), QStringLiteral("eDBUhradene"));
  carLayout->addWidget(carRows.Widget());
  return car;
}

void TfrmERSPridaj::FormShow() {
  // The grounds are narrowed to the year before the dialog's own show runs.
  LimitToYear(*eDBRevir, dlg.Rok);
  dlg.FormShow();
  // Without its row a new inspection can keep neither itself nor its children.
  if (dlg.Mode() == TDialogMode::Add && Jedin == 0) {
    // Queued, the cancel runs from the event loop after this show has finished, not in the middle
    // of it. The child grids are not refreshed in that case.
    QMetaObject::invokeMethod(
        this, [this] { SetModalResult(mrCancel); }, Qt::QueuedConnection);
    return;
  }
  // Otherwise both child grids are displayed anew.
  btnRefresh2Click();
  btnRefresh3Click();
}

void TfrmERSPridaj::PrepocitajSpolu() {
  // A half-typed number counts as 0 until it reads as one.
  const auto value = [](const TIBCurrencyEdit* edit) {
    // An edit whose text cannot be read as a number counts as 0 until it can.
    try {
      return edit->Value();
    } catch (const EConvertError&) {
      return 0.0;
    }
  };
  // The kilometre edit's decimals go along with the amounts to PrivateCarCost, whose result is
  // shown as the total.
  eSpolu->SetValue(
      PrivateCarCost(value(eDBSpotreba), value(eDBKM), eDBKM->Decimals(), value(eDBCenaPaliva), value(eDBNahrada)));
}

bool TfrmERSPridaj::ConfirmGuardRemoval() {
  // Doomed gives the guard rows about to be deleted.
  const QList<int> doomed = guards_->Doomed();
  QSet<int> removedGuards, keptGuards, inspectors;
  // A query of its own, run within the dialog's transaction.
  TIBQuery q;
  q.SetDatabase(MainDatabase());
  q.SetTransaction(dlg.ibt1);
  const bool read = RunUnitOfWork(
                        *dlg.ibt1,
                        [&] {
                          // Each guard entry of the inspection goes into the removed or the kept
                          // set according to whether its row is doomed.
                          for (const TInspectionGuard& guard : InspectionGuards(q, Jedin))
                            (doomed.contains(guard.Row) ? removedGuards : keptGuards).insert(guard.Guard);
                          // These are the guards named as inspector of any checked person of this
                          // inspection.
                          inspectors = InspectionInspectors(q, Jedin);
                        },
                        HandleDatabaseError, TWorkEnd::KeepOpen)
                        .Done;
  // A failed read refuses the deletion.
  if (!read) return false;
  // A guard entered twice and removed only once stays. With rows 7 and 8 both for guard 12,
  // deleting row 7 puts 12 in both sets, and the subtraction drops it, so no warning is shown.
  removedGuards.subtract(keptGuards);
  // When no guard that is really leaving is an inspector, the deletion goes on without asking.
  if (!removedGuards.intersects(inspectors)) return true;
  // No is the default answer; only Yes lets the deletion go on.
  return MessageDlg(QStringLiteral("Člen rybárskej stráže, ktorého odstraňujete, je kontrolórom niektorej "
                                   "kontrolovanej osoby tejto kontroly. Po odstránení ostane kontrolór pri tejto "
                                   "osobe prázdny a pred ďalším uložením ho bude treba zadať znova.\r\n"
                                   "Odstrániť ho napriek tomu?"),
                    TMsgDlgType::Warning, mbYes | mbNo, mrNo) == mrYes;
}

// Each toolbar handler hands its action to its child grid, and refresh redisplays the grid.
void TfrmERSPridaj::btnPridaj2Click() { guards_->Add(); }
void TfrmERSPridaj::btnOprav2Click() { guards_->Edit(); }
void TfrmERSPridaj::btnVymaz2Click() { guards_->Delete(); }
void TfrmERSPridaj::btnRefresh2Click() { gr2->DisplayGrid(); }
void TfrmERSPridaj::btnPridaj3Click() { persons_->Add(); }
void TfrmERSPridaj::btnOprav3Click() { persons_->Edit(); }
void TfrmERSPridaj::btnVymaz3Click() { persons_->Delete(); }
void TfrmERSPridaj::btnRefresh3Click() { gr3->DisplayGrid(); }
