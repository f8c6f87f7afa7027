/*
 * Drives the display-format dialog through rpEditDisplayFormat, using WhenModal callbacks that act
 * on the dialog while it is modal. Each test then checks how the chosen category, kind, decimal
 * places and separator are packed into a memo view's DisplayFormatCode, and whether
 * DisplayFormatText changes. The fixture starts the engine as a base before its TrpMemoView member
 * is built. Button1 accepts and Button2 cancels, and Edit returns the dialog's answer.
 */
#include "reports/engine/rpDisplayFormat.h"
#include "reports/engine/rpEngine.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpMemoView.h"
#include "reports/engine/ui/rpFmtForm.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TestOutput.h"
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

namespace {

#define F(...) QStringLiteral(__VA_ARGS__)

// The engine runs before the fixture's text objects exist and after they are gone.
struct RunningEngine {
  RunningEngine() { rpEngineStart(); }
  ~RunningEngine() { rpEngineEnd(); }
};

class FmtForm : public ::testing::Test, private RunningEngine {
protected:
  // Clicks the row of the list whose text it is.
  static void ClickRow(QListWidget* list, const QString& text) {
    // Exactly one matching row is required. An ASSERT inside a void helper returns from the
    // helper, so a missing row fails the test and skips the click.
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    const QRect rect = list->visualItemRect(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  // Focuses the edit with a click and selects all of it, so the keys typed replace its text; a
  // disabled edit takes none of them.
  static void TypeInto(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }

  // The code and text fields are passed to the dialog by reference, so on accept they are written
  // back into the view.
  static bool Edit(TrpMemoView& text) { return rpEditDisplayFormat(text.DisplayFormatCode, text.DisplayFormatText); }

  TrpMemoView first;
};

TEST_F(FmtForm, NumberKindPlacesAndSeparatorPackIntoOneCode) {
  // Starts as category 2, kind 1, with no places or separator, so the dialog opens on the date
  // list with DecEdit disabled.
  first.DisplayFormatCode = rpMakeFormatCode(2, 1);
  first.DisplayFormatText = F("d.m.yyyy");
  WhenModal<TrpFmtForm>([](TrpFmtForm* form) {
    EXPECT_EQ(form->windowTitle(), F("Formáty premenných"));
    EXPECT_EQ(form->CatLB->currentItem()->text(), F("Dátum"));
    EXPECT_EQ(form->TypeLB->currentItem()->text(), F("11.15.1998"));
    EXPECT_FALSE(form->DecEdit->isEnabled());
    ClickRow(form->CatLB, F("Číslo"));
    EXPECT_EQ(form->TypeLB->currentRow(), 0) << "a new category starts at its first kind";
    ClickRow(form->TypeLB, F("1 234,50"));
    EXPECT_TRUE(form->DecEdit->isEnabled());
    EXPECT_FALSE(form->FormatEdit->isEnabled());
    TypeInto(form->DecEdit, F("2"));
    TypeInto(form->SplEdit, F(","));
    form->grab().save(TestOutputPath(F("display-format-dialog.png")));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  ASSERT_TRUE(Edit(first));
  // The packed code is category 1 in bits 24 and up, kind 3 in bits 16 to 23, 2 places in bits 8
  // to 15 and ',' (44) in the low byte: 16777216 + 196608 + 512 + 44.
  EXPECT_EQ(first.DisplayFormatCode, 1 * (1 << 24) + 3 * (1 << 16) + 2 * (1 << 8) + 44);
  EXPECT_EQ(first.DisplayFormatText, F("d.m.yyyy")) << "the custom text stays when the custom kind is not chosen";
}

TEST_F(FmtForm, DateKindKeepsTheCustomTextAndPacksNoPlaces) {
  first.DisplayFormatCode = rpMakeFormatCode(1, 4, 3, u'.');
  first.DisplayFormatText = F("#,##0.000");
  WhenModal<TrpFmtForm>([](TrpFmtForm* form) {
    EXPECT_EQ(form->FormatEdit->text(), F("#,##0.000")) << "the custom kind shows the text";
    EXPECT_EQ(form->DecEdit->text(), F("3"));
    ClickRow(form->CatLB, F("Dátum"));
    ClickRow(form->TypeLB, F("15 november 1998"));
    EXPECT_EQ(form->DecEdit->text(), QString());
    EXPECT_EQ(form->SplEdit->text(), QString());
    EXPECT_EQ(form->FormatEdit->text(), QString());
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  ASSERT_TRUE(Edit(first));
  // The date kind packs as category 2, kind 3, with 0 places but a ',' separator, even though both
  // edits showed empty.
  EXPECT_EQ(first.DisplayFormatCode, rpMakeFormatCode(2, 3, 0, u','));
  EXPECT_EQ(first.DisplayFormatText, F("#,##0.000"));
}

TEST_F(FmtForm, CustomKindTakesTheTypedTextAndCancelChangesNothing) {
  // Category 3 opens with an empty text; the custom kind is picked from the kind list without
  // changing category.
  first.DisplayFormatCode = rpMakeFormatCode(3, 0);
  WhenModal<TrpFmtForm>([](TrpFmtForm* form) {
    ClickRow(form->TypeLB, F("Vlastný"));
    TypeInto(form->FormatEdit, F("hh.nn"));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
  });
  // After cancel, both fields keep their values.
  EXPECT_FALSE(Edit(first));
  EXPECT_EQ(first.DisplayFormatCode, rpMakeFormatCode(3, 0));
  EXPECT_EQ(first.DisplayFormatText, QString());
  WhenModal<TrpFmtForm>([](TrpFmtForm* form) {
    ClickRow(form->TypeLB, F("Vlastný"));
    TypeInto(form->FormatEdit, F("hh.nn"));
    TypeInto(form->DecEdit, F("999")); // disabled for times: typing does nothing
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  ASSERT_TRUE(Edit(first));
  // The custom kind packs as kind 4 with 0 places and ',', ignoring the 999 typed into the
  // disabled edit.
  EXPECT_EQ(first.DisplayFormatCode, rpMakeFormatCode(3, 4, 0, u','));
  EXPECT_EQ(first.DisplayFormatText, F("hh.nn"));
}

TEST_F(FmtForm, PlacesStayWithinTheirEightBits) {
  first.DisplayFormatCode = rpMakeFormatCode(1, 1);
  WhenModal<TrpFmtForm>([](TrpFmtForm* form) {
    TypeInto(form->DecEdit, F("300"));
    // insert puts the character in directly, not through key events.
    form->SplEdit->selectAll();
    form->SplEdit->insert(F("€")); // beyond the separator's 8 bits
    QTest::mouseClick(form->Button1, Qt::LeftButton);
  });
  ASSERT_TRUE(Edit(first));
  // 300 places is clamped to 255, the largest 8-bit value, and the euro sign, which does not fit
  // the separator's byte, becomes ','.
  EXPECT_EQ(first.DisplayFormatCode, rpMakeFormatCode(1, 1, 255, u','));
}

} // namespace
