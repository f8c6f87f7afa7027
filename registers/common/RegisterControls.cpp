/*
 * Builds the standard controls of register dialogs and list filter panels. These are labelled
 * edits added through TRegisterLayout, lookup combos over a TLookupSource sharing one look, and
 * picker buttons that open a list form through PickFromList. Picker combos keep their list form's
 * name in the "pickFrom" property, which TellEmptyRequiredLookups reads to name the register to
 * fill first. Small readers turn filter controls into optional keys, dates and numbers. Person
 * helpers copy a chosen member's key values into edits and lock them. ShowOneCounterparty hides
 * the member or partner row that the other's choice excludes.
 */
#include "registers/common/RegisterControls.h"
#include "controls/IBCheckBox.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "core/DateTime.h"
#include "forms/AppContext.h"
#include "forms/FormRegistry.h"
#include "forms/ToolBar.h"
#include "platform/MessageDialogs.h"
#include "registers/common/DialogField.h"
#include "registers/common/DialogPattern.h"
#include "registers/common/ListForm.h"
#include "registers/common/ListPattern.h"
#include "registers/common/Lookups.h"
#include "registers/common/Picker.h"
#include "registers/common/RegisterLayout.h"
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

TIBEdit* AddText(TRegisterLayout& controls, const QString& label, const QString& name, int maxLength) {
  // The label goes first: the control added next goes into the row that label opens.
  controls.Label(label);
  return controls.Add<TIBEdit>(name, maxLength);
}

TIBCurrencyEdit* AddAmount(TRegisterLayout& controls, const QString& label, const QString& name, int decimals,
                           int maxLength) {
  controls.Label(label);
  auto* edit = controls.Add<TIBCurrencyEdit>(name);
  edit->SetDecimals(decimals);
  edit->SetMaxLength(maxLength);
  return edit;
}

TIBCheckBox* AddCheckRow(TRegisterLayout& controls, const QString& label, const QString& name, const QString& text) {
  controls.Label(label);
  auto* box = controls.Add<TIBCheckBox>(name);
  box->setText(text);
  // A right-to-left direction is what places the text before the box.
  box->setLayoutDirection(Qt::RightToLeft);
  return box;
}

void TypeInCapitals(QLineEdit& edit, std::function<bool()> when) {
  // textEdited fires only for the user's edits, not for setText, so the setText below does not
  // fire this handler again.
  QObject::connect(&edit, &QLineEdit::textEdited, &edit, [&edit, when = std::move(when)](const QString& typed) {
    // Typing "abc" gives "ABC". Text with no lower-case letters, such as "123", returns early and
    // leaves the caret alone.
    if ((when && !when()) || typed == typed.toUpper()) return;
    // setText moves the caret to the end, so its place is saved and restored; otherwise a letter
    // typed mid-word would send the caret to the end.
    const int cursor = edit.cursorPosition();
    edit.setText(typed.toUpper());
    edit.setCursorPosition(cursor);
  });
}

// The setting is read at each call, so a change to it applies to the next save.
QString SurnameAsSaved(const QString& typed) { return ProgramSettings.PRIEZVISKA_VELKYMI ? typed.toUpper() : typed; }

void SetupComboLook(TIBComboBox& combo) {
  combo.setFont(TRegisterLayout::EntryFont());
  combo.SetDatabase(MainDatabase());
  combo.SetSAutoAppend(true);
  combo.SetDropDownCount(30);
  combo.SetSTimerUse(true);
  combo.SetSTimerInterval(500);
}

void SetupTextCombo(TIBComboBox& combo, const TLookupSource& source, int maxLength, int notFoundMessage) {
  SetupComboLook(combo);
  combo.SetSource(source);
  // A maxLength of 0 or less leaves the combo's own limit.
  if (maxLength > 0) combo.SetMaxLength(maxLength);
  combo.SetSNotFoundErrorText(notFoundMessage);
  // Without a message any new text is welcome: the list only suggests.
  combo.SetSetFocusIfNotFound(notFoundMessage != 0);
}

void SetupOptionCombo(TIBComboBox& combo, const QString& zaradenie, const QString& orderBy) {
  SetupComboLook(combo);
  combo.SetSource(Options(zaradenie, orderBy));
  combo.SetSNotFoundErrorText(1019);
}

// The combo and button share a zero-margin row. The three triggers share one lambda that calls
// OnPick only when it is set, so a row without OnPick ignores them.
TPickerRow::TPickerRow(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  Combo = new TIBComboBox(this);
  Button = new TSpeedButton(this);
  // NoFocus keeps the button out of the Tab order, so Tab goes from the combo straight to the next
  // row.
  Button->setFocusPolicy(Qt::NoFocus);
  const auto pick = [this] {
    if (OnPick) OnPick();
  };
  connect(Button, &TSpeedButton::clicked, this, pick);
  connect(Combo, &TIBComboBox::OnCtrlEnter, this, pick);
  connect(Combo, &TIBComboBox::OnDblClick, this, pick);
  // A stretch factor of 1 gives the combo all the extra width.
  row->addWidget(Combo, 1);
  row->addWidget(Button);
  // No focus proxy: Tab would take the row as a stop of its own, where the
  // row was made, and jump back to the combo from further down the dialog.
}

namespace {
// The list form a combo's picker opens: the register its rows come from.
constexpr const char* kPickFromProperty = "pickFrom";

// The register's window title, as its list shows it for the dialog's year.
QString RegisterTitle(const QString& formName, const QWidget& dialog) {
  // The result is empty when the name is unknown, no factory is registered or the factory returns
  // null.
  const std::optional<TFormName> name = TFormName::Find(formName);
  const TFormFactory factory = name ? FormRegistry::Factory(*name) : TFormFactory();
  if (!factory) return QString();
  TFormArgs args;
  args.Rok = YearOfForm(&dialog);
  // A whole list form is built, without a parent, only to read its caption; unique_ptr destroys it
  // on return. It gets the dialog's year, so the caption matches that year's list.
  const std::unique_ptr<TForm> form(factory(nullptr, args));
  return form ? form->Caption() : QString();
}

QString LabelOf(const QWidget& dialog, const QWidget& control) {
  // The first label whose buddy is the control wins, stripped of '&' and ':' and trimmed:
  // "&Revír:" gives "Revír". Without such a label the object name is used.
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    if (label->buddy() == &control) return label->text().remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
  return control.objectName();
}
} // namespace

void TellEmptyRequiredLookups(QWidget& dialog) {
  for (TIBComboBox* combo : dialog.findChildren<TIBComboBox*>()) {
    // A list that only suggests takes any new text: empty, it blocks nothing.
    const bool choiceOnly = combo->SSearchIfFound() && combo->SetFocusIfNotFound();
    // A combo is skipped unless it is required, choice-only, editable, focusable and empty. Each
    // remaining combo gets its own message, so two empty lookups show two dialogs.
    if (!combo->Required() || !choiceOnly || combo->ReadOnly() || !combo->CanFocus() || !combo->ListIsEmpty()) continue;
    const QString item = LabelOf(dialog, *combo);
    // The property is empty for combos not made by NewPickerButton or AddPickerCombo.
    // RegisterTitle then returns empty, and the generic message is shown.
    const QString title = RegisterTitle(combo->property(kPickFromProperty).toString(), dialog);
    MessageDlg(title.isEmpty() ? QStringLiteral("Položka „%1“ nemá z čoho vybrať: jej zoznam je prázdny.\r\n"
                                                "Záznam nebude možné uložiť, kým ho nevyplníte.")
                                     .arg(item)
                               : QStringLiteral("Položka „%1“ nemá z čoho vybrať: zoznam je prázdny.\r\n"
                                                "Najprv vyplňte register „%2“.")
                                     .arg(item, title),
               TMsgDlgType::Information, mbOK, mrOk);
  }
}

TSpeedButton* NewPickerButton(TIBComboBox& combo, QWidget* parent, TFormName formName) {
  auto* button = new TSpeedButton(parent);
  button->setFocusPolicy(Qt::NoFocus);
  // The combo is captured by reference and must outlive the button. The connections use the button
  // as context, so they end when the button is destroyed.
  const auto pick = [&combo, button, formName] { PickFromList(combo, formName, button); };
  combo.setProperty(kPickFromProperty, formName.Text());
  QObject::connect(button, &TSpeedButton::clicked, button, pick);
  QObject::connect(&combo, &TIBComboBox::OnCtrlEnter, button, pick);
  QObject::connect(&combo, &TIBComboBox::OnDblClick, button, pick);
  return button;
}

TIBComboBox* AddPickerCombo(TRegisterLayout& controls, const QString& name, TSpeedButton*& button, TFormName formName) {
  // mid(3) drops the first three characters: "eDBRevir" gives the row "rowRevir".
  auto* row = controls.Add<TPickerRow>(QStringLiteral("row") + name.mid(3));
  row->Combo->setObjectName(name);
  // The label was made with the row as its buddy. Pointing it at the combo makes its mnemonic
  // focus the combo and lets LabelOf find it. Only direct children of the row's parent are
  // searched.
  for (QLabel* label : row->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
    if (label->buddy() == row) label->setBuddy(row->Combo);
  row->OnPick = [row, formName] { PickFromList(*row->Combo, formName, row->Button); };
  row->Combo->setProperty(kPickFromProperty, formName.Text());
  // The button is handed back through the reference. PickFromList does nothing while the button is
  // hidden.
  button = row->Button;
  return row->Combo;
}

TIBMemo* AddNoteMemo(TRegisterLayout& controls) {
  // The newline puts the Ctrl+Enter hint on a second label line.
  controls.Label(QStringLiteral(" Poznámka:\nCTRL+Enter = nový riadok"));
  auto* memo = controls.Add<TIBMemo>(QStringLiteral("eDBPoznamka"));
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

void LetNoteTakeTheRoomLeft(TIBMemo& memo) {
  // An Ignored vertical policy lets the layout give the memo any height, and the minimum keeps
  // three lines. With a line spacing of 16 and a frame of 1, that is 48 + 2 + 4 = 54 pixels.
  memo.setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  memo.setMinimumHeight(3 * memo.fontMetrics().lineSpacing() + 2 * memo.frameWidth() + 4);
}

TIBMemo* NewNoteBox(QWidget* parent, const QString& caption) {
  auto* box = new QGroupBox(caption, parent);
  box->setObjectName(QStringLiteral("gbxPoznamka"));
  auto* layout = new QVBoxLayout(box);
  auto* memo = new TIBMemo(box);
  memo->setObjectName(QStringLiteral("eDBPoznamka"));
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LetNoteTakeTheRoomLeft(*memo);
  layout->addWidget(memo);
  return memo;
}

// A lookup over `table` showing nazov_uplny by its ASCII shadow, keyed by
// jedin, at most 75 characters, message 1019 for an unknown name.
void SetupFullNameLookup(TIBComboBox& combo, const TLookupSource& source) {
  SetupComboLook(combo);
  combo.SetSource(source);
  combo.SetMaxLength(75);
  combo.SetSNotFoundErrorText(1019);
}

void SetupRevirCombo(TIBComboBox& combo) { SetupFullNameLookup(combo, Grounds()); }

void ShowWholeNames(QComboBox& combo) {
  combo.setMinimumContentsLength(kNameLength);
  combo.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

namespace {

// A lookup of `table` showing nazov, keyed by jedin, ordered by name.
void SetupNazovLookup(TIBComboBox& combo, const TLookupSource& source) {
  SetupComboLook(combo);
  combo.SetSource(source);
  combo.SetSNotFoundErrorText(1019);
}

} // namespace

void SetupOrganisationCombo(TIBComboBox& combo) {
  SetupNazovLookup(combo, Organisations());
  combo.SetMaxLength(25);
}

void SetupPriceItemCombo(TIBComboBox& combo) { SetupNazovLookup(combo, PriceItems()); }

// Wraps the combo's current source, so the lookup must be set up before this is called.
void LimitToYear(TIBComboBox& combo, int year) { combo.SetSource(OfYear(combo.Source(), year)); }

QLabel* AddFilterControl(QWidget& panel, const QString& caption, QWidget* control) {
  QLabel* label = nullptr;
  // An empty caption adds no label, and null is returned.
  if (!caption.isEmpty()) {
    label = new QLabel(caption, &panel);
    label->setBuddy(control);
    panel.layout()->addWidget(label);
  }
  panel.layout()->addWidget(control);
  return label;
}

TIBComboBox* AddFilterCombo(QWidget& panel, const QString& caption, const QString& name, QLabel** label,
                            TFormName pickFrom) {
  auto* combo = new TIBComboBox(&panel);
  combo->setObjectName(name);
  QLabel* added = AddFilterControl(panel, caption, combo);
  // The label pointer is optional; it receives null when there was no caption.
  if (label) *label = added;
  if (!pickFrom.IsEmpty()) {
    TSpeedButton* button = NewPickerButton(*combo, &panel, pickFrom);
    // The button is named "btn" plus the combo's name without its first three characters, and it
    // sits right after the combo.
    button->setObjectName(QStringLiteral("btn") + name.mid(3));
    panel.layout()->addWidget(button);
  }
  return combo;
}

TIBCheckBox* AddFilterCheck(QWidget& panel, const QString& name, const QString& text) {
  auto* box = new TIBCheckBox(text, &panel);
  box->setObjectName(name);
  box->setLayoutDirection(Qt::RightToLeft);
  AddFilterControl(panel, QString(), box);
  return box;
}

std::optional<int> ChosenKey(const TIBComboBox& combo) {
  // Only a null key means nothing chosen; a key of 0 is still returned as a value.
  const QVariant key = KeyParam(combo);
  return key.isNull() ? std::nullopt : std::optional<int>(key.toInt());
}

std::optional<QString> ChosenText(const TIBComboBox& combo) {
  const QVariant key = KeyParam(combo);
  return key.isNull() ? std::nullopt : std::optional<QString>(key.toString());
}

void SetupMemberCombo(TIBComboBox& combo) { SetupFullNameLookup(combo, Members()); }

void SetupMemberEntry(TIBComboBox& combo) { SetupFullNameLookup(combo, Persons()); }

void ShowForMember(TListForm& form, TIBComboBox& memberCombo, int clen) {
  // The order matters: the combo is set first, then the filter is applied with it, and only then
  // is the list shown.
  memberCombo.FindIt(clen);
  form.list.btnFilterClick(&form);
  form.ShowModal();
}

namespace {
std::optional<QDate> DateBound(const TIBDate& edit) {
  const QVariant date = DateParam(edit);
  // An empty date edit gives a null value, which here means no bound.
  return date.isNull() ? std::nullopt : std::optional<QDate>(date.toDate());
}

std::optional<qint64> NumberBound(const TIBCurrencyEdit& edit) {
  // trunc cuts toward zero: 12.9 gives 12 and -3.7 gives -3. 0.4 gives 0, which counts as no
  // bound.
  const qint64 number = qint64(std::trunc(edit.Value()));
  return number == 0 ? std::nullopt : std::optional<qint64>(number);
}
} // namespace

TDateRange DateRange(const TIBDate& from, const TIBDate& to) { return {DateBound(from), DateBound(to)}; }

TNumberRange NumberRange(const TIBCurrencyEdit& from, const TIBCurrencyEdit& to) {
  return {NumberBound(from), NumberBound(to)};
}

std::optional<double> AmountFilter(const TIBCurrencyEdit& edit) {
  // Only an exact zero means no filter; 0.01 still filters.
  return edit.Value() == 0 ? std::nullopt : std::optional<double>(edit.Value());
}

void SetupPartnerCombo(TIBComboBox& combo) { SetupFullNameLookup(combo, Partners()); }

// Wraps the current source, so the member lookup must be set up first for key values 2..8 to
// exist.
void SetupPersonKeys(TIBComboBox& memberCombo) { memberCombo.SetSource(WithPersonKeys(memberCombo.Source())); }

bool FollowMember(const TIBComboBox& memberCombo, const TPersonEdits& person) {
  const bool member = !KeyParam(memberCombo).isNull();
  TIBEdit* const edits[] = {person.Titul, person.Meno, person.Priezvisko, person.Ulica, person.PSC, person.Mesto};
  if (member) {
    // The key values must follow the edits' order: value 2 goes to Titul, and so on to value 7 for
    // Mesto.
    const QVariant values[] = {memberCombo.GetKeyValue2(), memberCombo.GetKeyValue3(), memberCombo.GetKeyValue4(),
                               memberCombo.GetKeyValue5(), memberCombo.GetKeyValue6(), memberCombo.GetKeyValue7()};
    for (int i = 0; i < 6; ++i)
      edits[i]->setText(values[i].toString());
    const QVariant born = memberCombo.GetKeyValue8();
    if (person.DatumNarodenia)
      person.DatumNarodenia->SetDate(born.isNull() ? QVariant() : QVariant(DateTime::FromDate(born.toDate())));
  }
  // This runs in both cases. Without a member the edits are unlocked but keep any text copied
  // earlier.
  for (TIBEdit* edit : edits)
    edit->SetReadOnly(member);
  if (person.DatumNarodenia) person.DatumNarodenia->SetReadOnly(member);
  return member;
}

void BindPersonFields(TDialogPattern& dlg, const TPersonEdits& person) {
  dlg.Field(QStringLiteral("TITUL"), person.Titul);
  dlg.Field(QStringLiteral("MENO"), person.Meno).Required();
  dlg.Field(QStringLiteral("PRIEZVISKO"), person.Priezvisko).Required();
  dlg.Field(QStringLiteral("ULICA"), person.Ulica).Required();
  dlg.Field(QStringLiteral("PSC"), person.PSC);
  dlg.Field(QStringLiteral("MESTO"), person.Mesto).Required();
  if (person.DatumNarodenia) dlg.Field(QStringLiteral("DATUM_NARODENIA"), person.DatumNarodenia);
}

void ShowOneCounterparty(const TCounterpartyRow& member, const TCounterpartyRow& partner) {
  const auto show = [](const TCounterpartyRow& row, bool visible) {
    row.Label->setVisible(visible);
    row.Combo->setVisible(visible);
    row.Button->setVisible(visible);
  };
  // With a member chosen and no partner, the partner row hides and the member row stays. With
  // neither chosen, both show; with both chosen, both hide.
  const bool memberChosen = !KeyParam(*member.Combo).isNull();
  const bool partnerChosen = !KeyParam(*partner.Combo).isNull();
  show(partner, !memberChosen);
  show(member, !partnerChosen);
}
