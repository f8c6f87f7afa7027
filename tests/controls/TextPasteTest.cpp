// The text, combo, date and time entries of the kit take a pasted text
// whole or refuse it whole with a message naming the field, by every route
// a text comes in. Qt's own paste cut a text at the field's maximum length
// without a word, and a date or time pasted longer than its field reads was
// cut when it was read ("120320245" became 12.03.2024). A length that comes
// after the text (a lookup learns its column's size from the database once
// it runs a statement) never cuts it either: Qt's own setMaxLength did.
#include "KitTestSupport.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "controls/IBTime.h"
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <functional>

namespace {

enum class TRoute { CtrlV, ShiftInsert, Menu, Drop };

class TextPasteTest : public KitDialogTest {
protected:
  void SetUp() override {
    text = Labelled<TIBEdit>("Meno:");
    text->setMaxLength(5);
    combo = Labelled<TIBComboBox>("Obec:");
    combo->lineEdit()->setMaxLength(5);
    date = Labelled<TIBDate>("Dátum:");
    time = Labelled<TIBTime>("Čas:");
    Show();
  }
  template <class T> T* Labelled(const char* caption) {
    auto* label = Add<QLabel>(QStringLiteral("label"));
    label->setText(QString::fromUtf8(caption));
    auto* control = Add<T>(QStringLiteral("control"));
    label->setBuddy(control);
    return control;
  }
  // Pastes `pasted` into the empty edit by `route`; `target` has the focus
  // (the combo for its edit).
  static void PasteBy(TRoute route, QWidget* target, QLineEdit* edit, const QString& pasted) {
    edit->clear();
    QGuiApplication::clipboard()->setText(pasted);
    switch (route) {
    case TRoute::CtrlV:
      QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
      break;
    case TRoute::ShiftInsert:
      QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
      break;
    case TRoute::Menu:
      ChooseFromContextMenu(edit, QStringLiteral("Paste"));
      break;
    case TRoute::Drop: {
      QMimeData data;
      data.setText(pasted);
      // A drop goes where the drag entered.
      QDragEnterEvent enter(QPoint(3, edit->height() / 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
      QApplication::sendEvent(edit, &enter);
      QDropEvent drop(QPointF(3, edit->height() / 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                      Qt::NoModifier);
      QApplication::sendEvent(edit, &drop);
      EXPECT_TRUE(drop.isAccepted());
      EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "a refused text stays where it came from";
      // The text goes in once the drag has ended.
      QCoreApplication::sendPostedEvents(edit, QEvent::MetaCall);
      break;
    }
    }
  }

  TIBEdit* text;
  TIBComboBox* combo;
  TIBDate* date;
  TIBTime* time;
};

TEST_F(TextPasteTest, EveryRouteTakesATextWholeOrRefusesItWholeNamingTheField) {
  const struct {
    const char* name;
    QWidget* target;
    QLineEdit* edit;
    const char* fits;
    const char* shown;
    const char* refused;
    const char* why;
  } kinds[] = {
      {"Meno", text, text, "Nitra\r\n", "Nitra", "Nitra 3", "pole má najviac 5 znakov"},
      {"Obec", combo, combo->lineEdit(), "Nitra\n", "Nitra", "Bratislava", "pole má najviac 5 znakov"},
      {"Dátum", date, date, " 12.03.2024\n", "12.03.2024", "120320245",
       "dátum sa zadáva ako dd.mm.rrrr alebo ddmmrrrr (posun ako +N alebo -N)"},
      {"Čas", time, time, "8:15", "0815", "12:30:45", "čas sa zadáva ako hhmm alebo hh:mm"},
  };
  const std::pair<TRoute, const char*> routes[] = {{TRoute::CtrlV, "Ctrl+V"},
                                                   {TRoute::ShiftInsert, "Shift+Insert"},
                                                   {TRoute::Menu, "the menu"},
                                                   {TRoute::Drop, "a drop"}};
  for (const auto& kind : kinds) {
    Focus(kind.target);
    for (const auto& [route, routeName] : routes) {
      SCOPED_TRACE(std::string(kind.name) + " by " + routeName);
      const qsizetype before = Messages().size();
      PasteBy(route, kind.target, kind.edit, QString::fromUtf8(kind.fits));
      EXPECT_EQ(kind.edit->text(), QString::fromUtf8(kind.shown));
      EXPECT_EQ(Messages().size(), before);
      PasteBy(route, kind.target, kind.edit, QString::fromUtf8(kind.refused));
      EXPECT_EQ(kind.edit->text(), QString());
      EXPECT_EQ(Messages().mid(before),
                QStringList{QStringLiteral("Pole „%1“: text „%2“ nemožno vložiť, %3.")
                                .arg(QString::fromUtf8(kind.name), QString::fromUtf8(kind.refused),
                                     QString::fromUtf8(kind.why))});
      EXPECT_TRUE(kind.target->hasFocus());
    }
  }
}

// A paste the field could not hold as one line is refused whole, naming
// why: a line break inside it (a one-line column would keep it), a text
// that is short enough alone but not beside what the field holds already.
TEST_F(TextPasteTest, WhatAOneLineFieldCannotHoldIsRefusedWholeNamingWhy) {
  const struct {
    const char* name;
    QWidget* target;
    QLineEdit* edit;
    const char* held;
    const char* pasted;
    const char* taken; // empty: refused
    const char* why;
  } cases[] = {
      {"Meno", text, text, "", "Lov\r\nna", "", "text má viac riadkov, pole má jeden riadok"},
      {"Obec", combo, combo->lineEdit(), "", "Lo\nna", "", "text má viac riadkov, pole má jeden riadok"},
      {"Meno", text, text, "", "Lov\r\n", "Lov", ""},
      {"Meno", text, text, "Pod", "Nitra", "",
       "spolu s textom, ktorý pole už obsahuje, by mal 8 znakov; pole má najviac 5 znakov"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.pasted);
    Focus(c.target);
    const qsizetype before = Messages().size();
    c.edit->setText(QString::fromUtf8(c.held));
    c.edit->end(false);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keyClick(c.target, Qt::Key_V, Qt::ControlModifier);
    if (*c.taken) {
      EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.held) + QString::fromUtf8(c.taken));
      EXPECT_EQ(Messages().size(), before);
    } else {
      EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.held));
      EXPECT_EQ(Messages().mid(before),
                QStringList{QStringLiteral("Pole „%1“: text „%2“ nemožno vložiť, %3.")
                                .arg(QString::fromUtf8(c.name), QString::fromUtf8(c.pasted).simplified(),
                                     QString::fromUtf8(c.why))});
    }
  }
}

// Every kind of entry whose length can be set once a text is there keeps
// the text whole; a text field refuses it on leaving, naming its length, for
// the user to shorten (a number field's own check is by value).
TEST_F(TextPasteTest, ALengthSetAfterTheTextNeverCutsIt) {
  auto* amount = new TIBCurrencyEdit(&dialog);
  auto* amountLabel = new QLabel(QStringLiteral("Suma:"), &dialog);
  amountLabel->setBuddy(amount);
  layout->addWidget(amountLabel);
  layout->addWidget(amount);
  auto* next = new QLineEdit(&dialog);
  layout->addWidget(next);
  amount->show();
  next->show();
  // Without a database the combo has nothing to look up: the check of its length runs alone.
  combo->SetSTimerUse(false);
  const struct {
    const char* name;
    QWidget* target;
    QLineEdit* edit;
    std::function<void(int)> setLength;
    std::function<QString()> value; // what the field holds, as typed
    const char* typed;
    bool refusedOnLeaving;
  } kinds[] = {
      {"Meno", text, text, [this](int length) { text->setMaxLength(length); }, [this] { return text->text(); },
       "Alžbeta", true},
      {"Obec", combo, combo->lineEdit(), [this](int length) { combo->SetMaxLength(length); },
       [this] { return combo->currentText(); }, "Trenčín", true},
      {"Suma", amount, amount, [amount](int length) { amount->SetMaxLength(length); },
       [amount] { return QString::number(amount->Value(), 'f', 0); }, "1234567", false},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const QString typed = QString::fromUtf8(kind.typed);
    kind.setLength(40);
    Focus(kind.target);
    kind.edit->clear();
    TypeText(kind.target, typed);
    ASSERT_EQ(kind.value(), typed);
    const qsizetype before = Messages().size();
    kind.setLength(3);
    EXPECT_EQ(kind.value(), typed) << "cut when the length came";
    QTest::keyClick(kind.target, Qt::Key_Tab);
    EXPECT_EQ(kind.value(), typed) << "cut on leaving";
    if (kind.refusedOnLeaving) {
      EXPECT_EQ(Messages().mid(before),
                QStringList{QStringLiteral("Pole „%1“: text „%2“ je príliš dlhý, pole má najviac 3 znaky.")
                                .arg(QString::fromUtf8(kind.name), typed)});
      EXPECT_TRUE(kind.target->hasFocus());
      // Shortened to the length, it passes.
      Focus(kind.target);
      kind.edit->setText(typed.left(3));
      QTest::keyClick(kind.target, Qt::Key_Tab);
      EXPECT_FALSE(kind.target->hasFocus());
    }
    EXPECT_EQ(Messages().size(), before + (kind.refusedOnLeaving ? 1 : 0));
  }
}

} // namespace
