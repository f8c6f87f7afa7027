/*
 * Drives the designer's string-list editor and SQL editor through their modal forms, and checks
 * which keys keep an edit and which discard it. Each test registers a WhenModal handler before it
 * calls the blocking static Edit. The handler then acts on the open form and closes it. Edit's
 * result and the edited argument show whether the change was kept. The last test checks that the
 * SQL editor takes its script font from the stored designer settings.
 */
#include "DesignerFixture.h"
#include "platform/base/Registry.h"
#include "reports/designer/rpDBSQLEditorForm.h"
#include "reports/designer/rpDesignerSettings.h"
#include "reports/designer/rpLinesEditorForm.h"
#include "reports/designer/rpSyntaxMemo.h"
#include "reports/engine/ui/rpDock.h"
#include "reports/engine/ui/rpSpeedButton.h"
#include "tests/support/ModalDriver.h"
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>

namespace {

#define S(text) QStringLiteral(text)

using LinesEditorTest = DesignerFixture;

TEST_F(LinesEditorTest, CtrlEnterAppliesWithoutALineBreakAndCancelKeepsTheText) {
  QString text = S("user_name=SYSDBA");
  WhenModal<TrpLinesEditorForm>([](TrpLinesEditorForm* form) {
    EXPECT_EQ(form->windowTitle(), S("String list editor"));
    form->M1->moveCursor(QTextCursor::End);
    QTest::keyClick(form->M1, Qt::Key_Return);
    form->M1->insertPlainText(S("password=tajné")); // keyClicks types ASCII only
    QTest::keyClick(form->M1, Qt::Key_Return, Qt::ControlModifier);
  });
  // Ctrl+Return accepts the form. The text gains only the line begun by the plain Return, with no
  // line break after it.
  EXPECT_TRUE(TrpLinesEditorForm::Edit(text));
  EXPECT_EQ(text, S("user_name=SYSDBA\npassword=tajné"));

  WhenModal<TrpLinesEditorForm>([](TrpLinesEditorForm* form) {
    QTest::keyClicks(form->M1, S("zahodit"));
    emit form->CancelBtn->clicked();
  });
  // Cancel makes Edit return false and leaves the argument as it was, though "zahodit" had been
  // typed into the form.
  EXPECT_FALSE(TrpLinesEditorForm::Edit(text));
  EXPECT_EQ(text, S("user_name=SYSDBA\npassword=tajné"));
}

TEST_F(LinesEditorTest, SqlEditorAppliesOnCtrlEnterAndDiscardsOnEsc) {
  QStringList lines{S("SELECT *"), S("FROM VODY")};
  WhenModal<TrpDBSQLEditorForm>([](TrpDBSQLEditorForm* form) {
    EXPECT_EQ(form->Memo->SyntaxType(), TSyntaxType::stSQL);
    form->Memo->setFocus();
    form->Memo->MoveCaret(10, 2); // 1-based: after "FROM VODY"
    QTest::keyClicks(form->Memo, S(" WHERE ID > 1"));
    QTest::keyClick(form->Memo, Qt::Key_Escape);
  });
  // Escape closes the form as refused, so the typed WHERE clause never reaches the list.
  EXPECT_FALSE(TrpDBSQLEditorForm::Edit(lines));
  EXPECT_EQ(lines, (QStringList{S("SELECT *"), S("FROM VODY")}));
  WhenModal<TrpDBSQLEditorForm>([](TrpDBSQLEditorForm* form) {
    form->Memo->setFocus();
    form->Memo->MoveCaret(10, 2); // 1-based: after "FROM VODY"
    QTest::keyClicks(form->Memo, S(" WHERE ID > 1"));
    QTest::keyClick(form->Memo, Qt::Key_Enter, Qt::ControlModifier);
  });
  EXPECT_TRUE(TrpDBSQLEditorForm::Edit(lines));
  EXPECT_EQ(lines, (QStringList{S("SELECT *"), S("FROM VODY WHERE ID > 1")}));
}

// The program keeps the designer's settings under its title; the SQL editor
// shows the script font the designer options chose there.
TEST_F(LinesEditorTest, SqlEditorShowsTheScriptFontOfTheDesignerOptions) {
  const QString root = rpRegistryRoot();
  // The guard deletes the key while rpRegistryRoot() still names the test's subkey, and only then
  // restores the root. The other order would delete the root the test started with.
  const auto restoreRoot = qScopeGuard([&root] {
    TRegistry::Root().DeleteKey(rpRegistryRoot());
    rpRegistryRoot() = root;
  });
  rpRegistryRoot() = root + S("\\Palendrix - Tarnavo");
  TrpTextEditorFonts fonts;
  fonts.ScriptFontName = S("Liberation Serif");
  fonts.ScriptFontSize = 14;
  fonts.Write();
  // The editor is built after Write, so its constructor reads the font just stored.
  const TrpDBSQLEditorForm editor;
  EXPECT_EQ(editor.Memo->TextAttr().Font.family(), S("Liberation Serif"));
  EXPECT_EQ(editor.Memo->TextAttr().Font.pointSize(), 14);
}

} // namespace
