// A field that refuses a character names itself as the form shows it: the
// first line of its label up to the colon, without a hint after it, wherever
// the label stands (a buddy label, a form layout's or a grid's row, the
// title of the group box a note stands in).
#include "KitTestSupport.h"
#include "controls/IBEdit.h"
#include "controls/IBMemo.h"
#include "core/SingleByteCodePage.h"
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <functional>
#include <vector>

namespace {

#define FC(text) QStringLiteral(text)

// How a form labels its field: `label` is the text the form shows.
struct TLabelling {
  const char* Name;
  std::function<TIBMemo*(QWidget& dialog, const QString& label)> Make;
};

TIBMemo* InBox(QWidget& dialog, const QString& title, int entries) {
  auto* box = new QGroupBox(title, &dialog);
  auto* layout = new QVBoxLayout(box);
  auto* memo = new TIBMemo(box);
  layout->addWidget(memo);
  for (int i = 1; i < entries; ++i)
    layout->addWidget(new TIBEdit(box));
  dialog.layout()->addWidget(box);
  return memo;
}

const std::vector<TLabelling>& Labellings() {
  static const std::vector<TLabelling> labellings{
      {"a buddy label",
       [](QWidget& dialog, const QString& label) {
         auto* memo = new TIBMemo(&dialog);
         (new QLabel(label, &dialog))->setBuddy(memo);
         return memo;
       }},
      {"a form layout's row of the field and its button",
       [](QWidget& dialog, const QString& label) {
         auto* page = new QWidget(&dialog);
         auto* rows = new QFormLayout(page);
         auto* row = new QWidget(page);
         auto* memo = new TIBMemo(row);
         (new QHBoxLayout(row))->addWidget(memo);
         rows->addRow(label, row);
         dialog.layout()->addWidget(page);
         return memo;
       }},
      {"a grid's row, its label in the first column",
       [](QWidget& dialog, const QString& label) {
         auto* grid = new QGridLayout;
         auto* memo = new TIBMemo(&dialog);
         grid->addWidget(new QLabel(label, &dialog), 0, 0);
         grid->addWidget(new TIBEdit(&dialog), 0, 1); // "PSČ a mesto": two fields of one label
         grid->addWidget(memo, 0, 2);
         static_cast<QBoxLayout*>(dialog.layout())->addLayout(grid);
         return memo;
       }},
      {"the group box it stands in", [](QWidget& dialog, const QString& label) { return InBox(dialog, label, 1); }},
  };
  return labellings;
}

// The labels the forms show, and the name a refusal takes of each.
const struct {
  QString Label;
  QString Named;
} kLabels[] = {
    {FC("&Názov:"), FC("Názov")},
    {FC(" Poznámka:\nCTRL+Enter = nový riadok"), FC("Poznámka")},
    {FC(" Poznámka:                   CTRL+Enter = nový riadok"), FC("Poznámka")},
    {FC(" Poznámka:            (netlačí sa na doklade) "), FC("Poznámka")},
    {FC(" Zhodnotenie stavu násady a poznámky:   CTRL+Enter = nový riadok"), FC("Zhodnotenie stavu násady a poznámky")},
    {FC("Cena:\n(predajná)"), FC("Cena")},
    {FC("Názov (fokus)"), FC("Názov (fokus)")},
};

class FieldCaption : public KitDialogTest {};

TEST_F(FieldCaption, IsTheLabelsFirstLineUpToTheColonWhereverTheLabelStands) {
  for (const TLabelling& labelling : Labellings())
    for (const auto& label : kLabels) {
      SCOPED_TRACE(std::string(labelling.Name) + ": " + label.Label.toStdString());
      EXPECT_EQ(labelling.Make(dialog, label.Label)->FieldCaption(), label.Named);
    }
  EXPECT_EQ(Add<TIBMemo>(FC("eBezNazvu"))->FieldCaption(), QString()) << "no label";
  EXPECT_EQ(InBox(dialog, FC(" Zadelenie člena do skupín: "), 5)->FieldCaption(), FC("Zadelenie člena do skupín"))
      << "entries of a box without labels of their own, as the member's groups";
  TIBMemo* unlabelled = InBox(dialog, FC(" Organizácia: "), 2);
  new QLabel(FC("Názov:"), unlabelled->parentWidget());
  EXPECT_EQ(unlabelled->FieldCaption(), QString()) << "a box that labels its fields lends none its title";
}

// The refusal of a note names it so, a character of the database's code
// page's unassigned bytes too: the database cuts a text at such a byte.
TEST_F(FieldCaption, TheRefusalOfANoteNamesTheNote) {
  TIBMemo* note = InBox(dialog, FC(" Poznámka:      CTRL+Enter = nový riadok"), 1);
  auto* after = Add<TIBEdit>(FC("eDalsi"));
  Show();
  for (const QString& typed : {FC("hotovo ✓"), FC("Kniha\u0081")}) {
    const qsizetype before = Messages().size();
    note->setPlainText(typed);
    Focus(after);
    EXPECT_TRUE(note->ValidationFailed()) << "the form's check before it stores";
    const QString named = TSingleByteCodePage::CharacterName(typed, typed.size() - 1);
    EXPECT_EQ(Messages().mid(before), QStringList{FC("Pole „Poznámka“ obsahuje znak %1, ktorý program nemôže uložiť. "
                                                     "Nahraďte ho, prosím, iným znakom.")
                                                      .arg(named)});
    EXPECT_TRUE(note->hasFocus()) << "the focus stays in the note";
  }
}

} // namespace
#undef FC
