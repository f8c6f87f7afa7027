/*
 * Drives the font box by keyboard and through the registry to check its list of recently chosen
 * fonts, its family names and its refilling, and checks the list height of the plain combo box.
 * Each font test gets its own registry key from the fixture. The helpers pick an entry as a user
 * would and read back the numbered Font values, so the recent list is seen only through the box's
 * items and the stored values.
 */
#include "platform/base/Registry.h"
#include "reports/engine/ui/rpComboBox.h"
#include "tests/support/QStringPrinter.h"
#include <QtCore/QRegularExpression>
#include <QtGui/QFontDatabase>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

namespace {

// Chooses an entry as a user does: the list opened with F4, the entry reached
// with Home and Down, taken with Enter.
void ChooseByKeys(TrpFontComboBox& box, int index) {
  // Focus comes first so that F4 reaches the box and opens its list.
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_F4);
  QAbstractItemView* list = box.view();
  // Home gives a known start at the first row, so index presses of Down land on that row whatever
  // was current before.
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i)
    QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
}

QStringList RegistryNames(const QString& key) {
  QStringList names;
  for (int i = 0; i < TrpFontComboBox::kMaxRecent; ++i) {
    const std::optional<TRegValue> value = TRegistry::Root().ReadValue(key, QStringLiteral("Font%1").arg(i));
    names.append(value ? value->Text : QStringLiteral("<none>"));
  }
  return names;
}

// The key is built from the running test's name, so values one test leaves in the registry are not
// what the next test finds.
class FontCombo : public ::testing::Test {
protected:
  // A key of its own for each test.
  QString key = QStringLiteral("\\Software\\ZiviVudire\\MRUFont-") +
                QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(FontCombo, ASixthFontGoesOnTopAndTheOldestDrops) {
  TrpFontComboBox box;
  box.SetMRURegKey(key);
  box.show();
  box.FillFontList();
  ASSERT_GE(box.count(), 7) << "the machine lists too few fonts (fonts-liberation and fonts-dejavu-core give 7)";
  EXPECT_EQ(box.RecentCount(), 0);
  QStringList chosen;
  QSignalSpy clicks(&box, &TrpFontComboBox::Click);
  // With RecentCount growing from 0 to its cap of 5, index takes the values 1, 3, 5, 7, 9 and 11.
  for (int n = 0; n < 6; ++n) {
    // Always the entry just below the remembered ones: a font not chosen yet.
    const int index = box.RecentCount() + 1 + n;
    // chosen is kept newest first, so after the loop its first five are the remembered fonts and
    // its last is the one that dropped out.
    chosen.prepend(box.itemText(index));
    ChooseByKeys(box, index);
    EXPECT_EQ(box.currentText(), chosen.first());
    EXPECT_EQ(box.itemText(0), chosen.first());
  }
  // There is one Click signal for each choice taken with Enter.
  EXPECT_EQ(clicks.count(), 6);
  EXPECT_EQ(box.RecentCount(), 5);
  const QStringList newest = chosen.mid(0, 5);
  // The registry slots hold the same order as the box's top rows, with the newest in Font0.
  EXPECT_EQ(RegistryNames(key), newest);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(box.itemText(i), newest[i]);
  EXPECT_GE(box.findText(chosen.last()), 5); // the oldest is only a plain entry again

  // A remembered font chosen again moves to the top; the top one chosen changes nothing.
  ChooseByKeys(box, 3);
  // Choosing row 3, the fourth newest, puts it first and moves the three above it down one; the
  // fifth stays where it was.
  const QStringList moved{newest[3], newest[0], newest[1], newest[2], newest[4]};
  EXPECT_EQ(RegistryNames(key), moved);
  // Row 0 is already the newest, so the stored order does not change.
  ChooseByKeys(box, 0);
  EXPECT_EQ(RegistryNames(key), moved);

  // A new box finds them again, in order, above the line.
  TrpFontComboBox again;
  again.SetMRURegKey(key);
  // This box is never shown; filling it from the same key is enough to rebuild the order.
  again.FillFontList();
  EXPECT_EQ(again.RecentCount(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(again.itemText(i), moved[i]);
}

// A family that several foundries make ("C059 [urw]", "C059 [UKWN]" from
// fonts-urw-base35) is listed once, by its own name.
TEST_F(FontCombo, EachFamilyIsListedOnceWithoutItsFoundry) {
  // Each pair is a listed name and the family expected from it: a trailing bracketed foundry is
  // cut off, while a name that is only brackets stays whole.
  const QList<std::pair<QString, QString>> names{{QStringLiteral("C059 [urw]"), QStringLiteral("C059")},
                                                 {QStringLiteral("D050000L [URW ]"), QStringLiteral("D050000L")},
                                                 {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Sans")},
                                                 {QStringLiteral("[Zátvorky]"), QStringLiteral("[Zátvorky]")}};
  for (const auto& [listed, family] : names)
    EXPECT_EQ(rpFamilyName(listed), family) << listed.toStdString();

  TrpFontComboBox box;
  // Recent fonts are off so that no family shows twice because it was also remembered.
  box.SetShowMRU(false);
  box.FillFontList();
  QStringList shown;
  for (int i = 0; i < box.count(); ++i)
    shown.append(box.itemText(i));
  // Every family the font database lists must appear exactly once after its foundry is cut, so
  // names from several foundries fold into one row.
  for (const QString& listed : QFontDatabase::families())
    EXPECT_EQ(shown.count(rpFamilyName(listed)), 1) << listed.toStdString();
  EXPECT_TRUE(shown.filter(QRegularExpression(QStringLiteral(" \\[.*\\]$"))).isEmpty())
      << shown.join(u", ").toStdString();
}

// The box keeps showing a font the system lacks (a template's Arial) when its
// list is filled again, instead of jumping to the first family.
TEST_F(FontCombo, AFontTheSystemLacksStaysShown) {
  TrpFontComboBox box;
  box.SetShowMRU(false);
  box.FillFontList();
  // This name is not among the families: the box keeps it as its text even though no row matches
  // it.
  box.setCurrentText(QStringLiteral("Rodina Ktorá Nie Je"));
  box.FillFontList();
  EXPECT_EQ(box.currentText(), QStringLiteral("Rodina Ktorá Nie Je"));
  // Then a listed family is chosen: after refilling, the current index must follow it to its row,
  // not only the text.
  box.setCurrentIndex(2);
  const QString listed = box.currentText();
  box.FillFontList();
  EXPECT_EQ(box.currentText(), listed);
  EXPECT_EQ(box.currentIndex(), box.findText(listed));
}

TEST_F(FontCombo, AFontNoLongerInstalledIsClearedFromTheRegistry) {
  TRegistry& registry = TRegistry::Root();
  // Two remembered fonts, one installed and one not, each with a FontType value of 4 beside it.
  registry.WriteValue(key, QStringLiteral("Font0"), TRegValue::String(QStringLiteral("Liberation Sans")), true);
  registry.WriteValue(key, QStringLiteral("FontType0"), TRegValue::FromDword(4), true);
  registry.WriteValue(key, QStringLiteral("Font1"), TRegValue::String(QStringLiteral("Písmo, ktoré nie je")), true);
  registry.WriteValue(key, QStringLiteral("FontType1"), TRegValue::FromDword(4), true);
  TrpFontComboBox box;
  box.SetMRURegKey(key);
  box.FillFontList();
  EXPECT_EQ(box.RecentCount(), 1);
  EXPECT_EQ(box.itemText(0), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(box.findText(QStringLiteral("Písmo, ktoré nie je")), -1);
  // All five slots exist afterwards and those past the kept font hold empty text, so the box
  // rewrote every slot; the dropped font's FontType is reset to 0.
  EXPECT_EQ(RegistryNames(key),
            (QStringList{QStringLiteral("Liberation Sans"), QString(), QString(), QString(), QString()}));
  EXPECT_EQ(registry.ReadValue(key, QStringLiteral("FontType1"))->Dword, 0u);
}

TEST_F(FontCombo, WithoutRecentFontsTheRegistryIsNeitherReadNorWritten) {
  TRegistry& registry = TRegistry::Root();
  registry.WriteValue(key, QStringLiteral("Font0"), TRegValue::String(QStringLiteral("Liberation Serif")), true);
  TrpFontComboBox box;
  box.SetShowMRU(false);
  box.SetMRURegKey(key);
  box.show();
  box.FillFontList();
  // The Font0 value written above is not read, because recent fonts are off.
  EXPECT_EQ(box.RecentCount(), 0);
  ChooseByKeys(box, 2);
  EXPECT_EQ(box.RecentCount(), 0);
  // Slots 1 to 4 never appear and Font0 keeps its old text, so choosing a font wrote nothing.
  EXPECT_EQ(RegistryNames(key),
            (QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("<none>"), QStringLiteral("<none>"),
                         QStringLiteral("<none>"), QStringLiteral("<none>")}));
}

TEST_F(FontCombo, TheListIsFilledAgainWhenFontsChange) {
  TrpFontComboBox box;
  box.SetMRURegKey(key);
  box.FillFontList();
  ChooseByKeys(box, 2);
  const QString remembered = box.itemText(0);
  const int families = box.count();
  // The list is emptied so that only a refill started by the font database signal can bring count
  // back.
  box.clear();
  // The box refills itself in answer to this application signal and keeps the font chosen before
  // as its one recent entry.
  emit qGuiApp->fontDatabaseChanged();
  EXPECT_EQ(box.count(), families);
  EXPECT_EQ(box.RecentCount(), 1);
  EXPECT_EQ(box.itemText(0), remembered);
}

TEST(FlatCombo, AnEmptyListOpensOneItemHigh) {
  TrpComboBox box;
  // With no items the list still opens one row high: ItemHeight plus 4.
  EXPECT_EQ(box.ListHeight(), box.ItemHeight() + 4);
  for (int i = 0; i < 20; ++i)
    box.addItem(QString::number(i));
  box.SetDropDownCount(8);
  // Twenty items with a drop-down count of 8 give 8 rows; a count of 0 falls back to one row, as
  // an empty list does.
  EXPECT_EQ(box.ListHeight(), 8 * box.ItemHeight() + 4);
  box.SetDropDownCount(0);
  EXPECT_EQ(box.ListHeight(), box.ItemHeight() + 4);
  box.SetReadOnly(true);
  EXPECT_TRUE(box.lineEdit()->isReadOnly());
}

} // namespace
