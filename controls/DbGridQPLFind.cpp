/*
 * A find dialog over a TDbGridQPL: while it is visible, typing in the text edit or changing the
 * date edit moves the grid's dataset to a matching record, and the edit turns red with a sound
 * when nothing matches. FormShow names the active column in the caption, clears the text and the
 * last search, and restores height and position from the registry; FormClose writes them back
 * once. Enter ends the dialog only after a successful match and raises the grid's OnFoundRecord,
 * while Esc always ends it. The last searched text is one static shared by all instances, so a
 * longer text can continue the search from the current record.
 */
#include "controls/DbGridQPLFind.h"
#include "controls/DbGridQPL.h"
#include "controls/PasteRoutes.h"
#include "core/gui/ColorConvert.h"
#include "core/ui/ScreenRoom.h"
#include "platform/Shell.h"
#include "platform/base/Registry.h"
#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>

namespace {

// e1Change compares each new text with this to choose between a fresh Locate and a forward scan.
QString& LastSearchText() {
  static QString text;
  return text;
}

// By default it plays Sounds/Oops.Wav from the executable's folder if that file exists, and
// otherwise does nothing; SetOopsSound replaces it for every instance.
std::function<void()>& OopsSound() {
  static std::function<void()> sound = [] {
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Sounds/Oops.Wav");
    if (QFileInfo::exists(file)) Shell::PlaySoundFile(file);
  };
  return sound;
}

// Only the Base role, the edit field's background, is changed; the rest of the widget's palette
// stays.
void SetEditColor(QWidget* edit, TColor color) {
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Base, ToQColor(color));
  edit->setPalette(palette);
}

// The label is handed back through the reference, and the edit stretches over the rest of the row.
QWidget* Page(QLabel*& label, QWidget* edit) {
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  layout->setContentsMargins(8, 8, 8, 8);
  label = new QLabel(QStringLiteral("Vyhľadaj:"), page);
  layout->addWidget(label);
  layout->addWidget(edit, 1);
  return page;
}

} // namespace

TfrmDBGridQPLFind::TfrmDBGridQPLFind(TDbGridQPL* grid, const QString& fieldName, TPage page)
    : TForm(grid), grid_(grid), fieldName_(fieldName) {
  setObjectName(QStringLiteral("frmDBGridQPLFind"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  e1 = new QLineEdit;
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setPixelSize(13);
  e1->setFont(courier);
  e2 = new QDateEdit;
  e2->setCalendarPopup(true);
  // The date edit shows dates in the locale's short format and starts at today.
  e2->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
  e2->setDate(QDate::currentDate());
  // A text pasted from a spreadsheet cell is searched without the cell's line break.
  new TPasteRoutes(
      e1, [this](const QString& pasted) { e1->insert(TPasteRoutes::PastedLine(pasted)); },
      TPasteRoutes::TMenu::Standard);
  for (QWidget* edit : {static_cast<QWidget*>(e1), static_cast<QWidget*>(e2)})
    SetEditColor(edit, clAqua);
  pc1 = new QStackedWidget(this);
  tsString = Page(lblString, e1);
  tsDate = Page(lblDate, e2);
  pc1->addWidget(tsString);
  pc1->addWidget(tsDate);
  pc1->setCurrentWidget(page == TPage::Text ? tsString : tsDate);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pc1);
  resize(513, 66);
  setFixedHeight(66);
  SetKeyPreview(true);
  connect(e1, &QLineEdit::textChanged, this, &TfrmDBGridQPLFind::e1Change);
  connect(e2, &QDateEdit::dateChanged, this, &TfrmDBGridQPLFind::e2Change);
}

TfrmDBGridQPLFind::~TfrmDBGridQPLFind() = default;

QString TfrmDBGridQPLFind::LastSearch() { return LastSearchText(); }

void TfrmDBGridQPLFind::SetOopsSound(std::function<void()> sound) { OopsSound() = std::move(sound); }

QString TfrmDBGridQPLFind::RegistryKey() { return QStringLiteral("Software\\Kalim\\TfrmDBGridQPLFind"); }

void TfrmDBGridQPLFind::FormShow() {
  const TGridColumn* column = grid_->ActiveColumn();
  SetCaption(QStringLiteral("Vyhľadávanie podľa ") +
             (column ? static_cast<const TQPLColumn*>(column)->FindBy : QString()) + QStringLiteral("..."));
  // The grid colours its selected row while the dialog is open; FormClose turns this off.
  grid_->SetColorSelectedRow(true);
  (pc1->currentWidget() == tsString ? static_cast<QWidget*>(e1) : e2)->setFocus();
  // Each showing starts with an empty text and no previous search, so the first character typed
  // runs a fresh Locate.
  e1->clear();
  LastSearchText().clear();
  TRegistry& registry = TRegistry::Root();
  if (!registry.KeyExists(RegistryKey())) registry.WriteValue(RegistryKey(), QString(), TRegValue::String({}), true);
  // A DWORD is read as a signed int, so a Left of -10 that FormClose wrote as 4294967286 reads
  // back as -10; a missing value or one of another type gives nothing.
  auto read = [&](const char* name) -> std::optional<int> {
    const std::optional<TRegValue> value = registry.ReadValue(RegistryKey(), QLatin1String(name));
    if (!value || value->Type != TRegValueType::Dword) return std::nullopt;
    return int(qint32(value->Dword));
  };
  // Without a stored Height the current height is kept.
  resize(width(), read("Height").value_or(height()));
  // Left and Top are where its client area was when it closed; without them it keeps its place.
  const std::optional<int> left = read("Left"), top = read("Top");
  if (left && top) PlaceClientAt(*this, QPoint(*left, *top));
}

void TfrmDBGridQPLFind::FormClose(TCloseAction&) {
  // Enter, Esc and the close box all end here, once.
  if (closed_) return;
  closed_ = true;
  grid_->SetColorSelectedRow(false);
  TRegistry& registry = TRegistry::Root();
  const QPoint at = geometry().topLeft();
  registry.WriteValue(RegistryKey(), QStringLiteral("Left"), TRegValue::FromDword(quint32(at.x())), true);
  registry.WriteValue(RegistryKey(), QStringLiteral("Top"), TRegValue::FromDword(quint32(at.y())), true);
  registry.WriteValue(RegistryKey(), QStringLiteral("Height"), TRegValue::FromDword(quint32(height())), true);
}

// Returns true for a key it handled. Keys with Shift, Ctrl or Alt pass through, and so do keys
// pressed while the focus is outside both edits; a child of the date edit counts as inside.
bool TfrmDBGridQPLFind::FormKeyDown(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
  QWidget* focus = focusWidget();
  if (focus != e1 && focus != e2 && !e2->isAncestorOf(focus)) return false;
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Without a match Enter does nothing, but it is still consumed.
    if (found_) {
      TCloseAction action = TCloseAction::Hide;
      // Calling FormClose here saves the position before hiding, and its flag keeps the later
      // close from saving again.
      FormClose(action);
      hide();
      emit grid_->OnFoundRecord();
      SetModalResult(mrOk);
    }
    return true;
  case Qt::Key_Escape: {
    TCloseAction action = TCloseAction::Hide;
    FormClose(action);
    SetModalResult(mrCancel);
    return true;
  }
  default:
    return false;
  }
}

void TfrmDBGridQPLFind::e1Change(const QString& text) {
  QString& last = LastSearchText();
  if (isVisible()) {
    // Example: last "abc", text "ab": last becomes "ab", so the shorter text still continues from
    // the current record.
    if (text.size() < last.size() && last.startsWith(text)) last = text;
    bool found = false;
    if (!text.startsWith(last) || last.isEmpty()) {
      last.clear();
      if (!text.isEmpty()) found = grid_->DataSet()->Locate(fieldName_, text, loCaseInsensitive | loPartialKey);
    } else {
      found = LocateFromCurrent(text);
    }
    // A blank text is never shown as a failure.
    ShowResult(e1, found, text.trimmed().isEmpty());
  }
  // This is remembered even while hidden.
  last = text;
}

void TfrmDBGridQPLFind::e2Change() {
  if (!isVisible()) return;
  ShowResult(e2, grid_->DataSet()->Locate(fieldName_, e2->date()), false);
}

// The scan runs from the current record onward. RecNo is 1-based and ValueAt rows are 0-based, so
// RecNo 5 starts at row 4, the current record itself; rows above it are not searched.
bool TfrmDBGridQPLFind::LocateFromCurrent(const QString& text) {
  TDataSet* ds = grid_->DataSet();
  const int field = ds->FieldByName(fieldName_).Index();
  const int count = ds->RecordCount();
  for (int row = std::max(ds->RecNo() - 1, 0); row < count; ++row) {
    const QVariant value = ds->ValueAt(row, field);
    if (!value.isNull() && value.toString().startsWith(text, Qt::CaseInsensitive)) {
      ds->SetRecNo(row + 1);
      return true;
    }
  }
  return false;
}

// Red and the sound come only on the change from found to not found, so further failing keystrokes
// stay red silently. found_ decides whether Enter may close.
void TfrmDBGridQPLFind::ShowResult(QWidget* edit, bool found, bool blank) {
  found_ = found;
  if (found || blank) {
    SetEditColor(edit, clAqua);
    red_ = false;
  } else if (!red_) {
    SetEditColor(edit, clRed);
    red_ = true;
    OopsSound()();
  }
}
