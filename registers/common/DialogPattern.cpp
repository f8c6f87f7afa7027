/*
 * Shared behaviour of a register's add and edit dialog. A TDialogPattern attaches to a form as a
 * named child, adds the three dialog buttons, and owns one transaction and query that every
 * database step uses. From the TDialogFields a dialog declares, it builds its select, insert,
 * update, lock, placeholder and delete statements. FormShow loads the row, or inserts a
 * placeholder row when adding. btnZapisClick locks the owners and the loaded row, compares them
 * with what was loaded, and then writes. FormClose deletes a placeholder that was never saved.
 * RunAddPasses and RunEditPasses reopen the dialog for as long as it closes with
 * mrSaveAndContinue.
 */
#include "registers/common/DialogPattern.h"
#include "controls/DataEntryControl.h"
#include "controls/DbGridQPL.h"
#include "controls/IBEdit.h"
#include "controls/QPLBtn.h"
#include "controls/UxPlacemnt.h"
#include "core/DataSet.h"
#include "core/ui/EventBoundary.h"
#include "core/ui/Form.h"
#include "db/DatabaseErrorCause.h"
#include "db/DatabaseErrorMessage.h"
#include "db/IBError.h"
#include "db/IBQuery.h"
#include "db/IBTransaction.h"
#include "db/ServerSql.h"
#include "db/SqlCondition.h"
#include "db/UncommittedHold.h"
#include "db/UnitOfWork.h"
#include "forms/AbandonedRows.h"
#include "forms/AppContext.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/Messages.h"
#include "registers/common/DialogInputs.h"
#include "registers/common/PatternKeys.h"
#include "registers/common/RegisterControls.h"
#include "util/UxMemDS.h"
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {
// The object name by which Of finds the pattern among the form's direct children.
const QString kPatternName = QStringLiteral("dialogPattern");

// Each button is parented to the form and gets a bold caption and an image from ImageList16 at the
// given index.
TQPLBtn* MakeButton(TForm& form, const char* name, const QString& caption, int image) {
  auto* button = new TQPLBtn(caption, &form);
  button->setObjectName(QString::fromLatin1(name));
  button->SetImages(ImageList16());
  button->SetImageIndex(image);
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  return button;
}
} // namespace

const QString TDialogPattern::ChangedByOtherMessage =
    QStringLiteral("Záznam medzitým zmenil iný používateľ, vaše zmeny preto neboli zapísané. Údaje, ktoré ste "
                   "zadali, zostávajú v okne: poznačte si ich, zatvorte okno bez zápisu, otvorte záznam znova a zmeny "
                   "zopakujte.");

const QString TDialogPattern::RenewedPlaceholderMessage = QStringLiteral(
    "Spojenie s databázovým serverom sa prerušilo a medzitým iný počítač pri svojom spustení vymazal záznam, ktorý v "
    "tomto okne pridávate, aj so všetkým, čo bolo pod ním zapísané. Údaje zadané v okne zostali a záznam je založený "
    "znova, nič z neho ešte nie je zapísané: skontrolujte ich, doplňte, čo chýba (napríklad položky), a zapíšte ho "
    "znova.");

const QString TDialogPattern::RenewedWithChildRowsMessage = QStringLiteral(
    "Spojenie s databázovým serverom sa prerušilo a medzitým iný počítač pri svojom spustení vymazal záznam, ktorý v "
    "tomto okne pridávate, aj so všetkým, čo bolo pod ním zapísané. Záznam je založený znova, údaje zadané v okne "
    "zostali a položky, ktoré ste pod ním zadali, sú zapísané znova, tak ako by ste ich zadali teraz. Samotný záznam "
    "ešte zapísaný nie je: skontrolujte ho a zapíšte ho znova.");

const QString TDialogPattern::ChildRowsRefusedHeading =
    QStringLiteral("Tieto položky sa znova zapísať nepodarilo, zadajte ich, prosím, ešte raz:");

TDialogPattern::TDialogPattern(TForm& form, int& jedin) : QObject(&form), form_(form), jedin_(jedin) {
  setObjectName(kPatternName);
  btnDalsi = MakeButton(form, "btnDalsi", QStringLiteral("Ď&alší"), 0);
  btnDalsi->setFocusPolicy(Qt::ClickFocus); // no tab stop until first pressed
  // A Slovak keyboard reaches "Ď" only through a dead key: Alt+D is what is pressed.
  for (int key : {int(Qt::Key_D), 0x10E})
    btnDalsi->AddAccelerator(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key))));
  btnZapis = MakeButton(form, "btnZapis", QStringLiteral(" &OK"), 1);
  btnNezapis = MakeButton(form, "btnNezapis", QStringLiteral("&Nezapíš"), 2);
  btnNezapis->SetCancel(true);
  ConnectGuarded(btnDalsi, &QPushButton::clicked, this, [this] { btnDalsiClick(); });
  ConnectGuarded(btnZapis, &QPushButton::clicked, this, [this] { btnZapisClick(btnZapis); });
  ConnectGuarded(btnNezapis, &QPushButton::clicked, this, [this] { btnNezapisClick(); });

  // ibt1 and ib1 serve every unit of work the dialog runs: load, save, placeholder insert and
  // placeholder delete.
  ibt1 = new TIBTransaction(MainDatabase(), TIBTransactionKind::ReadCommitted, this);
  ibt1->setObjectName(QStringLiteral("ibt1"));
  ib1 = new TIBQuery(this);
  ib1->setObjectName(QStringLiteral("ib1"));
  ib1->SetDatabase(MainDatabase());
  ib1->SetTransaction(ibt1);
  // The form's placement is kept with the fpPosition option, stored in the registry.
  fp = new TUxFormPlacement(&form);
  fp->setObjectName(QStringLiteral("fp"));
  fp->SetOptions(fpPosition);
  fp->SetUseRegistry(true);
  form.SetKeyPreview(true);
  form.installEventFilter(this);
}

bool TDialogPattern::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses sent to the form itself are examined. Return and Enter are consumed there,
  // and everything else passes on.
  if (watched != &form_ || event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

TDialogPattern::~TDialogPattern() = default;

TDialogPattern* TDialogPattern::Of(const QWidget* form) {
  // A null form gives null. Only direct children are searched, under kPatternName.
  return form ? form->findChild<TDialogPattern*>(kPatternName, Qt::FindDirectChildrenOnly) : nullptr;
}

// Call this after Table and every Field are declared: ApplyFieldRules reads both, and the tab
// order is built from the controls that exist at this point.
void TDialogPattern::FormCreate(QWidget* controls, QSize clientSize) {
  auto* layout = new QVBoxLayout(&form_);
  layout->addWidget(controls);
  // On a screen too small for the dialog its controls scroll, the buttons stay in view.
  form_.SetScrollablePart(controls);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(btnDalsi);
  row->addWidget(btnZapis);
  row->addWidget(btnNezapis);
  layout->addLayout(row);
  // The buttons exist before the register's controls: the tab order puts
  // the controls first, in the order they were made.
  QWidget* previous = nullptr;
  QList<QWidget*> order;
  auto takesTab = [](const QWidget* w) { return bool(w->focusPolicy() & Qt::TabFocus); };
  // findChildren is recursive and returns widgets in creation order.
  for (QWidget* widget : controls->findChildren<QWidget*>()) {
    bool inner = false; // a part of a control that takes the focus itself (a combo's edit)
    // For example, the line edit inside a combo is skipped because its parent combo takes the tab
    // itself.
    for (QWidget* up = widget->parentWidget(); up && up != controls; up = up->parentWidget())
      inner = inner || takesTab(up);
    if (takesTab(widget) && !inner) order.append(widget);
  }
  order << btnDalsi << btnZapis << btnNezapis;
  for (QWidget* widget : order) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  // Kept so that FocusFirstControl can walk the same order on each show.
  tabOrder_.clear();
  for (QWidget* widget : order)
    tabOrder_.append(widget);
  ApplyFieldRules();
  form_.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  // Never below what the layout needs: controls that ignore their size hint
  // (the child lists of a dialog) still keep their minimum.
  form_.setFixedSize(form_.sizeHint().expandedTo(form_.minimumSizeHint()).expandedTo(clientSize));
}

TDialogField& TDialogPattern::Field(const QString& column, QWidget* control) {
  // The column name goes through ServerSql::CheckedName before it is kept. The returned reference
  // lets the caller chain rule setters.
  return fields_.emplace_back(ServerSql::CheckedName(column), control);
}

void TDialogPattern::ApplyFieldRules() {
  for (const TDialogField& field : fields_) {
    field.ApplyRules();
    auto* edit = qobject_cast<TIBEdit*>(field.Control());
    // Only text edits get the uniqueness test. The test leaves out the row whose JEDIN is set
    // later by SetUniqueKeys.
    if (!edit || !(field.Has(TFieldRule::Unique) || field.Has(TFieldRule::UniqueInYear))) continue;
    edit->SetUniqueTest(true);
    edit->SetDatabase(MainDatabase());
    edit->SetUTableName(Table);
    edit->SetUTestColumn(field.Column());
    edit->SetUniqueColumn(QStringLiteral("JEDIN"));
  }
}

QString TDialogPattern::LoadStatement() const {
  // A dialog's own LoadSql replaces the generated select entirely, and is also used when the
  // written row is read back.
  if (!LoadSql.isEmpty()) return LoadSql;
  QStringList columns;
  for (const TDialogField& field : fields_)
    if (field.Loaded()) columns.append(field.Column());
  // For example, fields NAZOV and a WrittenOnly field give "select NAZOV\nfrom <Table> where
  // JEDIN=:JEDIN".
  return QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral("\nfrom ") +
         ServerSql::CheckedName(Table) + QStringLiteral(" where JEDIN=:JEDIN");
}

QStringList TDialogPattern::WrittenColumns(bool adding) const {
  QStringList columns;
  // A placeholder row has no year until its first save.
  if (PerYear && (adding || HasPlaceholder)) columns.append(QStringLiteral("ROK"));
  // Fields of joined rows are written separately by WriteJoinedRows. InsertOnly fields are written
  // only when adding.
  for (const TDialogField& field : fields_)
    if (field.OwnRow() && field.Written() && (adding || !field.Has(TFieldRule::InsertOnly)))
      columns.append(field.Column());
  return columns;
}

QString TDialogPattern::InsertInto(const QStringList& columns) const {
  QStringList values;
  for (const QString& column : columns) {
    const TDialogField* field = FieldOf(column);
    // A field with an insert expression gets the SQL text itself in place of a :COLUMN parameter.
    values.append(field && !field->InsertExpression().isEmpty() ? field->InsertExpression()
                                                                : QLatin1Char(':') + column);
  }
  return QStringLiteral("insert into ") + ServerSql::CheckedName(Table) + QStringLiteral(" (") +
         columns.join(QLatin1Char(',')) + QStringLiteral(")\nvalues (") + values.join(QLatin1Char(',')) +
         QLatin1Char(')');
}

const TDialogField* TDialogPattern::FieldOf(const QString& column) const {
  for (const TDialogField& field : fields_)
    if (field.Column() == column) return &field;
  return nullptr;
}

QString TDialogPattern::InsertStatement() const {
  // JEDIN always comes first and is bound by the caller.
  return InsertInto(QStringList{QStringLiteral("JEDIN")} + WrittenColumns(true));
}

QString TDialogPattern::UpdateStatement() const {
  QStringList assignments;
  for (const QString& column : WrittenColumns(false))
    assignments.append(column + QStringLiteral("=:") + column);
  return QStringLiteral("update ") + ServerSql::CheckedName(Table) + QStringLiteral(" set ") +
         assignments.join(QLatin1Char(',')) + QStringLiteral("\nwhere JEDIN=:JEDIN");
}

QString TDialogPattern::PlaceholderStatement() const {
  QStringList columns{QStringLiteral("JEDIN")};
  // PlaceholderHasYear is independent of PerYear. When set, WritePlaceholder binds Rok.
  if (PlaceholderHasYear) columns.append(QStringLiteral("ROK"));
  for (const TDialogField& field : fields_)
    if (field.PlaceholderValue().isValid() || !field.InsertExpression().isEmpty()) columns.append(field.Column());
  return InsertInto(columns);
}

bool TDialogPattern::Compared(const TDialogField& field) {
  // InsertOnly fields are never rewritten, so they are not compared. ShownOnly and WrittenOnly
  // fields are not compared either.
  return field.Loaded() && field.Written() && !field.Has(TFieldRule::InsertOnly);
}

QStringList TDialogPattern::ComparedColumns(const QString& rowTable) const {
  QStringList columns;
  for (const TDialogField& field : fields_)
    if (Compared(field) && field.RowTable() == rowTable) columns.append(field.Column());
  return columns;
}

QString TDialogPattern::LockStatement() const {
  const QStringList columns = ComparedColumns();
  // With nothing to compare, JEDIN is selected, so the row is still locked and its existence still
  // tells whether it was found.
  return QStringLiteral("select ") + (columns.isEmpty() ? QStringLiteral("JEDIN") : columns.join(QLatin1Char(','))) +
         QStringLiteral("\nfrom ") + ServerSql::CheckedName(Table) + QStringLiteral(" where JEDIN=:JEDIN with lock");
}

QList<const TDialogField*> TDialogPattern::JoinedRows() const {
  // The first written field stands for its table, so each joined table is locked and updated once.
  QList<const TDialogField*> rows; // the first written field of each
  for (const TDialogField& field : fields_)
    if (!field.OwnRow() && field.Written() && std::none_of(rows.cbegin(), rows.cend(), [&](const TDialogField* f) {
          return f->RowTable() == field.RowTable();
        }))
      rows.append(&field);
  return rows;
}

QString TDialogPattern::JoinedRowCondition(const TDialogField& row) {
  // RowKey is used as a subquery, with :JEDIN bound by the caller to the dialog's key.
  return QStringLiteral("where JEDIN=(") + row.RowKey() + QLatin1Char(')');
}

QString TDialogPattern::JoinedLockStatement(const TDialogField& row) const {
  return QStringLiteral("select ") + ComparedColumns(row.RowTable()).join(QLatin1Char(',')) +
         QStringLiteral("\nfrom ") + ServerSql::CheckedName(row.RowTable()) + QLatin1Char(' ') +
         JoinedRowCondition(row) + QStringLiteral(" with lock");
}

QString TDialogPattern::JoinedUpdateStatement(const TDialogField& row) const {
  QStringList assignments;
  for (const TDialogField& field : fields_)
    if (field.RowTable() == row.RowTable() && field.Written())
      assignments.append(field.Column() + QStringLiteral("=:") + field.Column());
  return QStringLiteral("update ") + ServerSql::CheckedName(row.RowTable()) + QStringLiteral(" set ") +
         assignments.join(QLatin1Char(',')) + QLatin1Char('\n') + JoinedRowCondition(row);
}

QString TDialogPattern::DeleteStatement() const {
  return QStringLiteral("delete from ") + ServerSql::CheckedName(Table) + QStringLiteral(" where JEDIN=:JEDIN");
}

void TDialogPattern::BindFields(TIBQuery& query, bool adding) const {
  // ROK is bound only when the statement has it and the register is PerYear.
  if (TIBParam* year = query.FindParam(QStringLiteral("ROK")); year && PerYear) year->SetValue(int(Rok));
  // When adding, a field with an insert expression has no parameter in the SQL, so nothing is
  // bound for it. On an update the expression is not used and the value is bound.
  for (const TDialogField& field : fields_)
    if (field.OwnRow() && field.Written() && (adding || !field.Has(TFieldRule::InsertOnly)) &&
        !(adding && !field.InsertExpression().isEmpty()))
      query.ParamByName(field.Column()).SetValue(field.Value());
}

// The mode lives in the form's Tag, so code that sets the Tag directly changes it too.
TDialogMode TDialogPattern::Mode() const { return TDialogMode(form_.Tag()); }

void TDialogPattern::SetMode(TDialogMode mode) { form_.SetTag(int(mode)); }

bool TDialogPattern::Adding() const { return Mode() == TDialogMode::Add; }

void TDialogPattern::ClearFields() { ClearFields(false); }

void TDialogPattern::ClearFields(bool keepKept) {
  for (const TDialogField& field : fields_)
    if (!keepKept || !field.Has(TFieldRule::Kept)) field.Clear();
  if (AfterClear) AfterClear();
}

void TDialogPattern::ClearForPass() {
  // Each pass starts without a key: the uniqueness tests of a new row must
  // not leave out the row saved in the pass before.
  jedin_ = 0;
  // The first pass clears everything (passes_ is 0); every later pass keeps the Kept fields.
  ClearFields(passes_++ > 0);
}

void TDialogPattern::FormShow() {
  // All per-show state is reset, so nothing from a previous show carries over to the next save or
  // close.
  saved_ = false;
  placeholderMade_ = false;
  placeholderRenewed_ = false;
  writtenRow_.reset();
  for (TTypedChildRows* rows : typedChildRows_)
    rows->ForgetTyped();
  // A dialog without a Table neither reads nor writes the database.
  if (Table.isEmpty()) {
    form_.SetCaption(EditCaption);
  } else if (Adding()) {
    form_.SetCaption(AddCaption);
    if (HasPlaceholder) InsertPlaceholder();
  } else {
    form_.SetCaption(EditCaption);
    LoadRow();
  }
  // Runs after the placeholder insert or load, because the key it sets depends on placeholderMade_
  // and jedin_.
  SetUniqueKeys();
  FocusFirstControl();
  if (Adding()) TellEmptyRequiredLookups(form_);
}

void TDialogPattern::InsertPlaceholder() {
  int key = 0;
  std::unique_ptr<TUncommittedHold> openRow;
  // The key, the hold and the placeholder insert happen in one unit. If any step fails,
  // HandleDatabaseError reports it and jedin_ is left as it was.
  const TWorkOutcome outcome = RunUnitOfWork(
      *ibt1,
      [&] {
        key = TakeNextKey(*ib1, Table + QStringLiteral("_ID"));
        // Held before the row is there for others to see: a start on another
        // workstation leaves it alone from its first moment.
        openRow = HoldOpenRow(*MainDatabase(), Table, key);
        WritePlaceholder(*ib1, key);
      },
      HandleDatabaseError);
  if (!outcome) return; // nothing written, nothing held
  jedin_ = key;
  placeholderMade_ = true;
  openRow_ = std::move(openRow);
  // When the hold reports it was taken back, the pattern checks whether the placeholder still
  // exists.
  openRow_->SetTakenBack([this] { RenewPlaceholderIfGone(); });
}

void TDialogPattern::WritePlaceholder(TIBQuery& query, int key) {
  // The same statement and bindings serve the first insert and a renewal.
  query.SetSQL(PlaceholderStatement());
  query.ParamByName(QStringLiteral("JEDIN")).SetValue(key);
  if (TIBParam* year = query.FindParam(QStringLiteral("ROK"))) year->SetValue(int(Rok));
  for (const TDialogField& field : fields_)
    if (field.PlaceholderValue().isValid() && field.InsertExpression().isEmpty())
      query.ParamByName(field.Column()).SetValue(field.PlaceholderValue());
  query.ExecSQL();
  // The PlaceholderMade hook runs on each write, including a renewal, inside that write's
  // transaction.
  if (PlaceholderMade) PlaceholderMade(query);
}

void TDialogPattern::RenewPlaceholderIfGone() {
  // Nothing is renewed when there is no placeholder or after a save.
  if (!placeholderMade_ || saved_) return;
  bool renewed = false;
  try {
    // Runs in a transaction of its own, apart from ibt1.
    RunInOwnTransaction(
        *MainDatabase(), TIBTransactionKind::ReadCommitted,
        [&](TIBQuery& query) {
          query.SetSQL(QStringLiteral("select JEDIN from ") + ServerSql::CheckedName(Table) +
                       QStringLiteral(" where JEDIN=:JEDIN"));
          query.ParamByName(QStringLiteral("JEDIN")).SetValue(jedin_);
          query.Open();
          const bool there = !query.IsEmpty();
          query.Close();
          if (there) return;
          // Under its own key again: the child dialogs open on it save there.
          WritePlaceholder(query, jedin_);
          renewed = true;
        },
        nullptr);
  } catch (const EIBInterBaseError& error) {
    // A lost connection is passed on to the caller. Any other server error only stops the renewal.
    if (ServerErrorClass(error) == TServerErrorClass::ConnectionLost) throw;
    return; // not written again: the save finds the row gone and says so
  }
  if (!renewed) return;
  // The rows under it went by the database's cascade: what was typed in
  // them waits for the save that tells the user, which writes it again.
  for (TTypedChildRows* rows : typedChildRows_)
    rows->SetTypedAside();
  // btnZapisClick takes this flag at its next save and tells the user instead of writing.
  placeholderRenewed_ = true;
}

void TDialogPattern::LoadRow() {
  // Cleared first, so that a failed or empty load leaves nothing to compare against.
  loaded_.clear();
  RunUnitOfWork(
      *ibt1,
      [this] {
        ib1->SetSQL(LoadStatement());
        ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(jedin_);
        ib1->Open();
        if (ib1->IsEmpty()) {
          ib1->Close();
          ShowNumberedMessage(1012, TMsgDlgType::Information);
          // Closes once shown, as the row is gone.
          QMetaObject::invokeMethod(
              &form_, [this] { form_.SetModalResult(mrCancel); }, Qt::QueuedConnection);
          return;
        }
        for (const TDialogField& field : fields_)
          if (field.Loaded()) field.Load(ib1->FieldByName(field.Column()));
        for (const TDialogField& field : fields_)
          if (Compared(field)) loaded_.insert(field.Column(), ib1->FieldByName(field.Column()).AsVariant());
        ib1->Close();
        // The RowLoaded hook runs after the query is closed, inside the same unit.
        if (RowLoaded) RowLoaded(*ib1);
      },
      HandleDatabaseError);
}

// Returns whether the dialog's own row still exists, and sets changed when it or a joined row
// differs from loaded_.
bool TDialogPattern::LockLoadedRow(bool& changed) {
  // A lock conflict (another workstation is saving the row) fails here and
  // is reported like any database error of the save.
  ib1->SetSQL(LockStatement());
  ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(jedin_);
  ib1->Open();
  const bool found = !ib1->IsEmpty();
  // Joined rows are checked only while the own row is found and unchanged; the first change ends
  // the checks.
  changed = found && ChangedSinceLoad(QString());
  ib1->Close();
  for (const TDialogField* row : JoinedRows()) {
    if (!found || changed) break;
    ib1->SetSQL(JoinedLockStatement(*row));
    ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(jedin_);
    ib1->Open();
    changed = ChangedSinceLoad(row->RowTable());
    ib1->Close();
  }
  return found;
}

bool TDialogPattern::ChangedSinceLoad(const QString& rowTable) const {
  // A joined row that is gone holds nothing: changed unless nothing was loaded from it.
  const bool gone = ib1->IsEmpty();
  for (const QString& column : ComparedColumns(rowTable)) {
    const QVariant loaded = loaded_.value(column);
    // For example, NAZOV loaded as "A" and now "B" counts as changed. A gone joined row counts as
    // unchanged only if every column loaded from it was Null.
    if (gone ? !loaded.isNull() : ib1->FieldByName(column).AsVariant() != loaded) return true;
  }
  return false;
}

// Each OwnerIn field's value is the key of its owner row. The first missing owner returns false,
// and WriteRow treats that as a row that is gone.
bool TDialogPattern::LockOwners() {
  for (const TDialogField& field : fields_) {
    if (field.OwnerTable().isEmpty()) continue;
    ib1->SetSQL(QStringLiteral("select JEDIN from ") + ServerSql::CheckedName(field.OwnerTable()) +
                QStringLiteral(" where JEDIN=:JEDIN with lock"));
    ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(field.Value());
    ib1->Open();
    const bool found = !ib1->IsEmpty();
    ib1->Close();
    if (!found) return false;
  }
  return true;
}

void TDialogPattern::WriteJoinedRows(int key) {
  for (const TDialogField* row : JoinedRows()) {
    ib1->SetSQL(JoinedUpdateStatement(*row));
    // The dialog's key is bound as :JEDIN for each joined row's RowKey subquery.
    ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(key);
    for (const TDialogField& field : fields_)
      if (field.RowTable() == row->RowTable() && field.Written())
        ib1->ParamByName(field.Column()).SetValue(field.Value());
    ib1->ExecSQL();
  }
}

void TDialogPattern::SetUniqueKeys() {
  // A new row leaves out no row (its own placeholder only, which exists).
  const QVariant key = Adding() && !placeholderMade_ ? QVariant() : QVariant(jedin_);
  for (TIBEdit* edit : form_.findChildren<TIBEdit*>())
    if (edit->UniqueTest()) edit->SetUniqueColumnValue(key);
  for (const TDialogField& field : fields_)
    if (field.Has(TFieldRule::UniqueInYear))
      if (auto* edit = qobject_cast<TIBEdit*>(field.Control()))
        edit->SetUAdditionalToWhere({QStringLiteral("and ROK=:ROK"), {{QStringLiteral("ROK"), int(Rok)}}});
}

void TDialogPattern::FocusFirstControl() {
  for (QWidget* widget : tabOrder_)
    if (widget && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() && widget->isVisibleTo(&form_)) {
      widget->setFocus(Qt::TabFocusReason);
      return;
    }
}

bool TDialogPattern::FormKeyDown(QKeyEvent* event) {
  // With a kHeldModifiers key held, the key is left for others to handle.
  if (event->modifiers() & kHeldModifiers) return false;
  switch (event->key()) {
  case Qt::Key_Escape:
    btnNezapisClick();
    return true;
  case Qt::Key_F11:
    // F11 is consumed even when btnDalsi is hidden.
    if (btnDalsi->isVisible()) btnDalsiClick();
    return true;
  case Qt::Key_F12:
    btnZapisClick(btnZapis);
    return true;
  default:
    return false;
  }
}

void TDialogPattern::btnZapisClick(QObject* sender) {
  // OK ends the dialog with mrOk. Ďalší closes it with mrSaveAndContinue, which the pass loops
  // take as a request for the next pass.
  const int result = sender == btnZapis ? mrOk : mrSaveAndContinue;
  if (Mode() == TDialogMode::View) { // nothing to write
    form_.SetModalResult(result);
    return;
  }
  // The controls' own checks run first, then the dialog's CheckEntries. Either can stop the save
  // without touching the database.
  if (CheckRequiredInputs(form_)) return;
  if (CheckEntries && !CheckEntries()) return;
  if (Table.isEmpty()) {
    saved_ = true;
    form_.SetModalResult(result);
    return;
  }
  // With a placeholder the row already exists, so the save is an update of it rather than an
  // insert.
  const bool adding = Adding() && !placeholderMade_;
  int key = jedin_;
  bool gone = false, changed = false, renewed = false;
  // A row this dialog loaded is compared; its own placeholder is not.
  const bool loaded = !adding && !placeholderMade_;
  const TWorkOutcome outcome = RunUnitOfWork(
      *ibt1,
      [&] {
        // The row was written again after the connection came back (the
        // unit's start made it again): the user sees first what went.
        renewed = std::exchange(placeholderRenewed_, false);
        if (renewed) return;
        gone = !WriteRow(adding, loaded, key, changed);
      },
      HandleDatabaseError);
  if (renewed) {
    // Child rows typed aside at renewal are written again, and their refusals go into the same
    // message.
    TellPlaceholderRenewed(WriteChildRowsAgain());
    return;
  }
  if (!outcome || gone) {
    // A change by another user takes precedence over a gone row. A failed outcome without either
    // was already reported by HandleDatabaseError.
    if (changed)
      RedMessageDlg(ChangedByOtherMessage, TMsgDlgType::Warning, mbOK, 0, mrOk);
    else if (gone)
      ShowNumberedMessage(1012, TMsgDlgType::Information);
    // The entries stay for the user to correct or redo; nothing was written.
    if (SaveFailed) SaveFailed(gone ? 1012 : outcome.Reported);
    return;
  }
  // For an insert this is the newly taken key; the caller reads it after the dialog closes.
  jedin_ = key;
  saved_ = true;
  form_.SetModalResult(result);
}

bool TDialogPattern::WriteRow(bool adding, bool loaded, int& key, bool& changed) {
  // The owners are locked first, then the loaded row, and only then is anything written. Any
  // refusal leaves the database untouched within this unit.
  if (!LockOwners()) return false;
  if (loaded) {
    const bool found = LockLoadedRow(changed);
    // The RowsUnchanged hook adds the dialog's own comparison, on the same query.
    if (found && !changed && RowsUnchanged) changed = !RowsUnchanged(*ib1);
    if (!found || changed) return false; // either way nothing is written over
  }
  // The new key is taken inside the same transaction as the insert.
  if (adding) key = TakeNextKey(*ib1, Table + QStringLiteral("_ID"));
  ib1->SetSQL(adding ? InsertStatement() : UpdateStatement());
  ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(key);
  BindFields(*ib1, adding);
  ib1->ExecSQL();
  // The row was deleted meanwhile (by another workstation): nothing was
  // written, and the user is told so instead of the save counting as done.
  if (!adding && ib1->RowsAffected() == 0) return false;
  WriteJoinedRows(key);
  // The RowWritten hook runs after the joined rows are written, with the final key.
  if (RowWritten) RowWritten(*ib1, key);
  if (KeepsWrittenRow) {
    // As an edit would load it, with what RowWritten derived from it.
    ib1->SetSQL(LoadStatement());
    ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(key);
    ib1->Open();
    auto copy = std::make_unique<TUxMemoryData>();
    // writtenRow_ is kept only when exactly one row came back; otherwise it is null.
    const bool found = copy->LoadRowsFromDataSet(*ib1, 1, 0) == 1;
    ib1->Close();
    writtenRow_ = found ? std::move(copy) : nullptr;
  }
  return true;
}

// Ownership passes to the caller, and a second call returns null.
std::unique_ptr<TDataSet> TDialogPattern::TakeWrittenRow() { return std::exchange(writtenRow_, nullptr); }

// Writes a copied row as a new one through the dialog's own fields. Returns the new key, or 0 with
// refusal set to the reason.
int TDialogPattern::WriteAgain(const TDataSet& row, QString& refusal) {
  SetMode(TDialogMode::Add);
  jedin_ = 0;
  ClearFields();
  for (const TDialogField& field : fields_) {
    if (!field.Loaded()) continue;
    const TField& copied = row.FieldByName(field.Column());
    field.Load(copied);
    // A choice no longer offered (deleted meanwhile) would be written empty.
    if (field.Control() && !Blank(copied.AsVariant()) && Blank(field.Value())) {
      refusal =
          QStringLiteral("údaj „%1“ už nie je na výber, medzitým ho niekto vymazal alebo zmenil.").arg(LabelOf(field));
      return 0;
    }
  }
  int key = 0;
  bool written = false, changed = false;
  // The error handler returns 1 and collects the notices into refusal instead of showing a box.
  const TWorkOutcome outcome = RunUnitOfWork(
      *ibt1, [&] { written = WriteRow(true, false, key, changed); },
      [&refusal](const std::exception& error) {
        // Told with the others once all are tried, never one box each.
        QStringList words;
        for (const TDatabaseErrorNotice& notice : DatabaseErrorMessage(error).Notices)
          words.append(notice.Text);
        refusal = words.isEmpty() ? QString::fromUtf8(error.what()) : words.join(QLatin1Char(' '));
        return 1;
      });
  // With adding true and loaded false, WriteRow can refuse only in LockOwners, so a refusal here
  // means the owner row is missing.
  if (outcome && !written) refusal = QStringLiteral("záznam, pod ktorý patrí, medzitým vymazal iný používateľ.");
  if (!outcome || !written) return 0;
  jedin_ = key;
  return key;
}

bool TDialogPattern::Blank(const QVariant& value) {
  // A number 0 is not blank; a string of spaces is.
  return value.isNull() || !value.isValid() ||
         (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

QString TDialogPattern::LabelOf(const TDialogField& field) const {
  for (const QLabel* label : form_.findChildren<QLabel*>())
    if (label->buddy() == field.Control()) {
      // For example, a buddy label "&Name:" gives "Name". A field with no buddy label falls back
      // to its column name.
      QString text = label->text().remove(QLatin1Char('&')).simplified();
      if (text.endsWith(QLatin1Char(':'))) text.chop(1);
      return text;
    }
  return field.Column();
}

QStringList TDialogPattern::WriteChildRowsAgain() {
  QStringList refused;
  for (TTypedChildRows* rows : typedChildRows_)
    refused += rows->WriteTypedAgain();
  return refused;
}

void TDialogPattern::TellPlaceholderRenewed(const QStringList& refusedChildRows) {
  // What was under the row went with it: the lists in the dialog show what stands.
  for (TDbGridQPL* grid : form_.findChildren<TDbGridQPL*>())
    grid->DisplayGrid();
  // The longer message is used whenever any typed child rows are registered, even if none of them
  // were refused.
  QString text = typedChildRows_.isEmpty() ? RenewedPlaceholderMessage : RenewedWithChildRowsMessage;
  if (!refusedChildRows.isEmpty())
    text += QStringLiteral("\n\n") + ChildRowsRefusedHeading + QStringLiteral("\n") +
            refusedChildRows.join(QLatin1Char('\n'));
  RedMessageDlg(text, TMsgDlgType::Warning, mbOK, 0, mrOk);
}

void TDialogPattern::btnDalsiClick() {
  // From the first press on, btnDalsi becomes a tab and focus stop.
  btnDalsi->setFocusPolicy(Qt::StrongFocus);
  btnZapisClick(btnDalsi);
}

void TDialogPattern::btnNezapisClick() { form_.SetModalResult(mrCancel); }

void TDialogPattern::FormClose() {
  // Let go only once the row is saved or gone: until then another start may take it for a leftover.
  const auto release = qScopeGuard([this] { openRow_.reset(); });
  if (!placeholderMade_ || saved_) return;
  // The placeholder goes on every close that did not save, also after an error.
  RunUnitOfWork(
      *ibt1,
      [this] {
        ib1->SetSQL(DeleteStatement());
        ib1->ParamByName(QStringLiteral("JEDIN")).SetValue(jedin_);
        ib1->ExecSQL();
      },
      HandleDatabaseError);
  // Cleared even when the delete failed; the error was already reported by HandleDatabaseError.
  placeholderMade_ = false;
}

int RunAddPasses(TForm& dialog, const std::function<void()>& beforePass, const std::function<void()>& afterPass) {
  TDialogPattern& pattern = *TDialogPattern::Of(&dialog);
  int result;
  do {
    if (beforePass) beforePass();
    pattern.ClearForPass();
    pattern.SetMode(TDialogMode::Add);
    // Each pass clears the fields, sets Add mode and shows the dialog modally. The loop ends on
    // any result other than mrSaveAndContinue, and that result is returned.
    result = dialog.ShowModal();
    if (afterPass) afterPass();
  } while (result == mrSaveAndContinue);
  return result;
}

int RunEditPasses(TForm& dialog, TIBQuery& rows, const std::function<void()>& beforePass,
                  const std::function<void()>& afterPass) {
  TDialogPattern& pattern = *TDialogPattern::Of(&dialog);
  int result;
  do {
    if (beforePass) beforePass();
    pattern.ClearForPass();
    // Each pass edits the current row of rows, by its JEDIN.
    pattern.SetJedin(rows.FieldByName(QStringLiteral("JEDIN")).AsInteger());
    pattern.SetMode(TDialogMode::Edit);
    result = dialog.ShowModal();
    if (afterPass) afterPass();
    // After a save-and-continue the cursor moves on. At Eof the loop ends and returns
    // mrSaveAndContinue.
    if (result == mrSaveAndContinue) rows.Next();
  } while (result == mrSaveAndContinue && !rows.Eof());
  return result;
}
