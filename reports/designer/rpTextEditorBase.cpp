/*
 * Implements the modal editor for a view's Memo text and Script. ShowEditor loads the object and
 * decides whether it has a text part: bands and dialog controls show their script alone. It reads
 * fonts and the splitter position, runs the dialog, and on OK lets StoreEdits write back.
 * OkBtnClick checks, in order, the text's length limit, the template text refusals for text and
 * script, and script compilation, before accepting. scriptTargeted_, kept current by eventFilter
 * on focus changes, decides whether cut, copy, paste and inserted expressions or fields go to the
 * text or the script. FormClose saves the splitter position and the window position.
 */
#include "reports/designer/rpTextEditorBase.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpExpressionBuilder.h"
#include "reports/engine/rpBandView.h"
#include "reports/engine/rpControl.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpLimits.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/rpReportDesigner.h"
#include "reports/engine/rpStream.h"
#include "reports/engine/rpUtils.h"
#include "reports/engine/ui/rpDock.h"
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// The designer's own section, where its options dialog writes the editor's fonts.
QString TextEditorSettingsKey() { return rpRegistryRoot() + QStringLiteral("\\Form\\TrpDesignerForm"); }

// Shown for an object without a script; StoreEdits clears Script when IsEmptyScript reports the
// edited script empty.
const QStringList& EmptyScriptFrame() {
  static const QStringList frame{QStringLiteral("begin"), QStringLiteral("  "), QStringLiteral("end")};
  return frame;
}

} // namespace

TrpTextEditorBase::TrpTextEditorBase(QWidget* parent) : TrpObjEditorForm(parent) {
  SetCaption(rpLoadStr(53060));
  SetKeyPreview(true);
  ToolBar = new QToolBar(this);
  ToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  QStyle* style = QApplication::style();
  OkBtn = NewButton(rpLoadStr(55000), rpLoadStr(55000));
  OkBtn->setIcon(style->standardIcon(QStyle::SP_DialogOkButton));
  CancelBtn = NewButton(rpLoadStr(55001), rpLoadStr(55001));
  CancelBtn->setIcon(style->standardIcon(QStyle::SP_DialogCancelButton));
  ToolBar->addSeparator();
  ExprBtn = NewButton(rpLoadStr(53061), QStringLiteral("[ƒ]"));
  DBFieldBtn = NewButton(rpLoadStr(53062), QStringLiteral("[DB]"));
  WordWrapBtn = NewButton(rpLoadStr(53063), QStringLiteral("¶"));
  WordWrapBtn->setCheckable(true);
  ScriptBtn = NewButton(rpLoadStr(53064), QStringLiteral("{ }"));
  ScriptBtn->setCheckable(true);
  ScriptBtn->setChecked(true);
  ToolBar->addSeparator();
  CutBtn = NewButton(rpLoadStr(53091), rpLoadStr(53091));
  CopyBtn = NewButton(rpLoadStr(53092), rpLoadStr(53092));
  // Every button is created through NewButton with no focus, so clicking one leaves the focus, and
  // with it scriptTargeted_ and the cursor, in the part being edited.
  PasteBtn = NewButton(rpLoadStr(53093), rpLoadStr(53093));
  connect(OkBtn, &QToolButton::clicked, this, &TrpTextEditorBase::OkBtnClick);
  connect(CancelBtn, &QToolButton::clicked, this, [this] { SetModalResult(mrCancel); });
  connect(ExprBtn, &QToolButton::clicked, this, [this] { InsertText(rpInsertExpression()); });
  connect(DBFieldBtn, &QToolButton::clicked, this, [this] { InsertText(rpInsertDBField()); });
  connect(WordWrapBtn, &QToolButton::toggled, this,
          [this](bool on) { TextMemo->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); });
  connect(ScriptBtn, &QToolButton::clicked, this, [this](bool on) {
    // A band or a dialog control shows its script alone: the button stays down.
    if (!hasTextPart_)
      ScriptBtn->setChecked(true);
    else
      ShowScriptPart(on);
  });
  connect(CutBtn, &QToolButton::clicked, this, [this] {
    if (scriptTargeted_)
      ScriptCut();
    else
      TextMemo->cut();
  });
  connect(CopyBtn, &QToolButton::clicked, this, [this] {
    if (scriptTargeted_)
      ScriptCopy();
    else
      TextMemo->copy();
  });
  connect(PasteBtn, &QToolButton::clicked, this, [this] {
    if (scriptTargeted_)
      ScriptPaste();
    else
      TextMemo->paste();
  });

  TextMemo = new QPlainTextEdit(this);
  TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  Splitter = new QSplitter(Qt::Vertical, this);
  // Neither part can be dragged shut; the text part takes extra height.
  Splitter->setChildrenCollapsible(false);
  Splitter->addWidget(TextMemo);
  Splitter->setStretchFactor(0, 1);
  connect(Splitter, &QSplitter::splitterMoved, this, [this](int pos) { splitterPos_ = pos; });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar);
  layout->addWidget(Splitter, 1);
  resize(560, 420);
}

QToolButton* TrpTextEditorBase::NewButton(const QString& hint, const QString& text) {
  auto* button = new QToolButton(ToolBar);
  button->setText(text);
  button->setToolTip(hint);
  // A toolbar button that took focus would fire eventFilter and change which part cut, paste and
  // inserts act on.
  button->setFocusPolicy(Qt::NoFocus);
  AddToolButton(button);
  return button;
}

void TrpTextEditorBase::AddToolButton(QToolButton* button) { ToolBar->addWidget(button); }

void TrpTextEditorBase::AttachScriptPart() {
  Splitter->addWidget(ScriptPart());
  // The script part sits below the text; stretch 0 gives extra height to the text when the window
  // grows.
  Splitter->setStretchFactor(1, 0);
}

int TrpTextEditorBase::ShowEditor(TrpView* object) {
  object_ = object;
  // Bands and dialog controls have no text part, so they edit their script alone.
  hasTextPart_ = !dynamic_cast<TrpControl*>(object) && !dynamic_cast<TrpBandView*>(object);
  rpRestoreFormPosition(this);
  TextMemo->setLineWrapMode(WordWrapBtn->isChecked() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  TextMemo->setPlainText(object->Memo.join(QLatin1Char('\n')));
  SetScript(object->Script.isEmpty() ? EmptyScriptFrame() : object->Script);
  ClearScriptError();
  ApplyFonts();
  // Bit 1 of Restrictions makes the text read-only, bit 2 the script.
  TextMemo->setReadOnly(object->Restrictions & 1);
  SetScriptReadOnly(object->Restrictions & 2);
  // Falls back to 100 pixels for the text part when no position is stored.
  splitterPos_ = rpRegistryReadInt(TextEditorSettingsKey(), QStringLiteral("SplitterPos"), 100);
  ApplyLayout();
  // Without a text part, inserted fields and expressions go to the script from the start.
  scriptTargeted_ = !hasTextPart_;
  TextMemo->moveCursor(QTextCursor::Start);
  const int result = ShowModal();
  // The object is changed only on OK; the pointer is then dropped so no later call uses a closed
  // object.
  if (result == mrOk) StoreEdits();
  object_ = nullptr;
  return result;
}

void TrpTextEditorBase::ApplyFonts() {
  const bool textObject = dynamic_cast<TrpMemoView*>(object_);
  const TrpTextEditorFonts fonts = TrpTextEditorFonts::Read();
  QFont text(fonts.TextFontName);
  text.setPointSize(fonts.TextFontSize);
  // With the default font option, a text object's own font family is used at 10 points; other
  // objects keep the configured text font.
  if (textObject && fonts.UseDefaultFont) {
    text.setFamily(static_cast<TrpMemoView*>(object_)->Font.Name);
    text.setPointSize(10);
  }
  TextMemo->setFont(text);
  SetScriptFont(fonts.ScriptFont());
}

void TrpTextEditorBase::ApplyLayout() {
  TextMemo->setVisible(hasTextPart_);
  ScriptBtn->setChecked(hasTextPart_ ? scriptVisible_ : true);
  ScriptPart()->setVisible(!hasTextPart_ || scriptVisible_);
  if (hasTextPart_) {
    const int total = Splitter->height();
    // With height 400, position 100 and a 5 pixel handle, the sizes become {100, 295}; the script
    // never gets a negative size.
    Splitter->setSizes({splitterPos_, std::max(0, total - splitterPos_ - Splitter->handleWidth())});
  }
}

void TrpTextEditorBase::ShowScriptPart(bool show) {
  ScriptPart()->setVisible(show);
  // Hiding the script sends cut, copy, paste and inserts back to the text.
  if (!show && scriptTargeted_) scriptTargeted_ = false;
}

bool TrpTextEditorBase::ScriptShown() const { return ScriptPart()->isVisible(); }

void TrpTextEditorBase::FormShow() {
  ApplyLayout();
  if (hasTextPart_)
    TextMemo->setFocus();
  else
    ScriptPart()->setFocus();
}

QPoint TrpTextEditorBase::ErrorPosition(const QString& error) {
  const qsizetype slash = error.indexOf(QLatin1Char('/'));
  if (slash < 0) return {1, 0};
  const qsizetype colon = error.indexOf(QLatin1Char(':'), slash);
  const int line = error.mid(5, slash - 5).trimmed().toInt();
  const int column = error.mid(slash + 1, colon < 0 ? -1 : colon - slash - 1).trimmed().toInt();
  return {column, line};
}

void TrpTextEditorBase::OkBtnClick() {
  // What the loader would refuse is not taken: the template would not open again.
  const qint64 length = rpTextLength(TextLines());
  // Only objects with a text part are held to the text length limit.
  if (hasTextPart_ && !rpWithinLimit(TrpLimit::TextLength, length)) {
    if (rpGlobals().ErrorBox)
      rpGlobals().ErrorBox(QStringLiteral("objekt „%1“: ").arg(object_->Name) +
                               rpLimitRefusal(TrpLimit::TextLength, length),
                           rpLoadStr(55206));
    TextMemo->setFocus();
    return;
  }
  if (RefusesTemplateText()) return;
  QStringList code, errors;
  // Scripts are compiled only when the engine is running; otherwise errors stays empty and OK goes
  // through.
  if (rpEngineStarted()) rpRun().Interpreter->PrepareScript(Script(), code, errors);
  if (!errors.isEmpty()) {
    // The errors are shown in the script part, so it is revealed first when hidden.
    if (!ScriptShown()) {
      ScriptBtn->setChecked(true);
      ShowScriptPart(true);
    }
    ShowScriptErrors(errors);
    ScriptPart()->setFocus();
    return;
  }
  SetModalResult(mrOk);
}

bool TrpTextEditorBase::RefusesTemplateText() {
  QWidget* part = TextMemo;
  // The text is checked first; the script is checked only when the text passes or there is no text
  // part, and part then points to the script.
  QString refusal = hasTextPart_ ? rpTemplateTextRefusal(TextMemo->toPlainText()) : QString();
  if (refusal.isEmpty()) {
    refusal = rpTemplateTextRefusal(Script().join(QLatin1Char('\n')), QStringLiteral("Skript"));
    part = ScriptPart();
  }
  if (refusal.isEmpty()) return false;
  // The refused part is revealed before it takes the focus.
  if (part == ScriptPart() && !ScriptShown()) {
    ScriptBtn->setChecked(true);
    ShowScriptPart(true);
  }
  if (rpGlobals().ErrorBox) rpGlobals().ErrorBox(refusal, rpLoadStr(55206));
  part->setFocus();
  return true;
}

void TrpTextEditorBase::StoreEdits() {
  // The designer is told before the object changes.
  if (TrpReportDesigner* designer = rpCurrentDesigner()) designer->BeforeChange();
  // Without wrapping, wrapped lines are not split into lines of their own.
  TextMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  object_->Memo = TextLines();
  const QStringList script = Script();
  if (IsEmptyScript(script))
    object_->Script.clear();
  else
    object_->Script = script;
}

QStringList TrpTextEditorBase::TextLines() const {
  const QString text = TextMemo->toPlainText();
  // An empty editor stores no lines rather than one empty line.
  return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TrpTextEditorBase::InsertText(const QString& text) {
  if (text.isEmpty()) return;
  if (scriptTargeted_)
    InsertIntoScript(text);
  else if (!TextMemo->isReadOnly())
    TextMemo->insertPlainText(text);
}

void TrpTextEditorBase::FormClose(TCloseAction&) {
  // The script's visibility is remembered only for objects that have a text part; for the others
  // it is always shown.
  if (hasTextPart_) scriptVisible_ = ScriptBtn->isChecked();
  // The splitter's first size is the text height only while both parts are shown; otherwise the
  // last known position is kept.
  if (hasTextPart_ && ScriptShown()) splitterPos_ = Splitter->sizes().value(0, splitterPos_);
  rpRegistryWriteInt(TextEditorSettingsKey(), QStringLiteral("SplitterPos"), splitterPos_);
  rpSaveFormPosition(this);
}

bool TrpTextEditorBase::FormKeyDown(QKeyEvent* event) {
  // The keypad modifier is masked so keypad Enter with Control also confirms.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  const QWidget* focus = focusWidget();
  // Keys count only while the focus is in the text or inside the script part.
  if (!focus || (focus != TextMemo && focus != ScriptPart() && !ScriptPart()->isAncestorOf(focus))) return false;
  PartKeyPressed();
  // Control with Enter confirms as the OK button would, with the same checks.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::ControlModifier) {
    OkBtnClick();
    return true;
  }
  // Insert alone inserts a database field where the edits are aimed.
  if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
    InsertText(rpInsertDBField());
    return true;
  }
  return false;
}

bool TrpTextEditorBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
    auto* widget = static_cast<QWidget*>(watched);
    if (widget == TextMemo)
      scriptTargeted_ = false;
    else if (widget == ScriptPart() || ScriptPart()->isAncestorOf(widget))
      scriptTargeted_ = true;
  }
  return TrpObjEditorForm::eventFilter(watched, event);
}

void TrpTextEditorBase::resizeEvent(QResizeEvent* event) {
  TrpObjEditorForm::resizeEvent(event);
  if (!hasTextPart_ || !ScriptShown()) return;
  const QList<int> sizes = Splitter->sizes();
  const int client = Splitter->height();
  // When the script is taller than the splitter's height less 40, the height is split in half.
  // With height 200 and sizes {30, 165}, 160 < 165 gives {100, 100}.
  if (sizes.size() == 2 && client - 40 < sizes[1]) Splitter->setSizes({client - client / 2, client / 2});
}
