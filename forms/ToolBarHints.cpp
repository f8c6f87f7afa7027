/*
 * Gives the buttons of a tool bar default tool tips based on which of the main window's two image
 * lists it draws from and on each button's picture index. A hint already set, and not blank, is
 * kept. Tool bars drawing from any other list, or from none, are left unchanged, including their
 * show-hint flag.
 */
#include "forms/ToolBarHints.h"
#include "forms/AppContext.h"
#include "forms/ToolBar.h"

namespace {

// The standard hint of a picture of il32 (large) or il16; empty when none.
QString DefaultToolbarHint(bool large, int imageIndex) {
  // Texts shared by both lists are built once, because the same action sits at different indexes
  // in the two lists: add is 0 in il32 but 5 in il16.
  const QString marked = QStringLiteral("Zobraz len označené záznamy alebo zobraz všetky záznamy (neber do úvahy "
                                        "označenie záznamu) (/,*)");
  const QString sum = QStringLiteral("Súčet hodnôt zobrazený v spodnom riadku (S)");
  const QString clearFilter = QStringLiteral("Zruš nadefinovaný filter (X)");
  const QString refresh = QStringLiteral("Obnovenie zobrazenia (R)");
  const QString add = QStringLiteral("Pridanie záznamu (P,F2)");
  const QString edit = QStringLiteral("Oprava záznamu (O,F4)");
  const QString remove = QStringLiteral("Vymazanie záznamu (DELETE,F8)");
  const QString markAll = QStringLiteral("Označ všetky záznamy (+)");
  const QString unmarkAll = QStringLiteral("Odznač všetky záznamy (-)");
  // In il32, indexes 19 and 21 to 25 fall through to the default and get an empty hint.
  if (large) {
    switch (imageIndex) {
    case 0:
      return add;
    case 1:
      return edit;
    case 2:
      return remove;
    case 3:
      return QStringLiteral("Tlač (T)");
    case 4:
      return refresh;
    case 5:
    case 6:
      return QStringLiteral("Zmena smeru zotriedenia (A)");
    case 7:
    case 8:
      return marked;
    case 9:
      return markAll;
    case 10:
      return unmarkAll;
    case 11:
      return QStringLiteral("Ukáž záznam");
    case 12:
      return QStringLiteral("Informácie (I)");
    case 13:
      return QStringLiteral("Opakuj");
    case 14:
      return QStringLiteral("Kópia záznamu (K,F5)");
    case 15:
      return QStringLiteral("Ulož na disk");
    case 16:
      return QStringLiteral("Hľadaj v aktuálnom stĺpci (V)");
    case 17:
      return QStringLiteral("Filtrovanie záznamov (F)");
    case 18:
      return clearFilter;
    case 20:
      return sum;
    case 26:
      return QStringLiteral("Služby");
    default:
      return QString();
    }
  }
  // In il16, indexes 0 to 2 fall through to the default and get no hint.
  switch (imageIndex) {
  case 3:
    return clearFilter;
  case 4:
    return refresh;
  case 5:
    return add;
  case 6:
    return edit;
  case 7:
    return remove;
  case 8:
    return QStringLiteral("Vykonaj");
  case 9:
    return sum;
  case 10:
  case 11:
    return marked;
  case 12:
    return markAll;
  case 13:
    return unmarkAll;
  default:
    return QString();
  }
}

} // namespace

void SetDefaultToolbarHints(TToolBar& toolBar) {
  // The null check keeps a tool bar without images from matching when the main window's list is
  // also null.
  const bool large = toolBar.Images() && toolBar.Images() == ImageList32();
  const bool small = toolBar.Images() && toolBar.Images() == ImageList16();
  if (!large && !small) return;
  toolBar.SetShowHint(true);
  // A hint of only spaces counts as blank. A button whose index has no standard text gets an empty
  // hint, so it stays blank.
  for (TToolButton* button : toolBar.Buttons())
    if (button->Hint().trimmed().isEmpty()) button->SetHint(DefaultToolbarHint(large, button->ImageIndex()));
}
