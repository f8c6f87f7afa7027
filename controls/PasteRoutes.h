#pragma once
#include <QtCore/QObject>
#include <functional>

class QLineEdit;
class QPoint;

// Every way a text is pasted into a line edit goes to one routine of its
// control, which takes the text whole or refuses it whole with a word: the
// paste keys (Ctrl+V, Shift+Insert), the context menu's paste, the middle
// button's X11 selection and a text dropped from elsewhere. Qt's own paste
// would put the text in cut at the edit's maximum length, without a word.
class TPasteRoutes : public QObject {
public:
  using TPaste = std::function<void(const QString& pasted)>;
  // Whether the routes show the edit's standard context menu (with its paste
  // going to the routine) or leave the menu to a control that has its own.
  enum class TMenu { Standard, Own };

  // Watches `edit`; the routes live as long as it does. A combo box passes
  // its keys and its menu key to its line edit past the edit's filters: it
  // sends the paste keys to its routine and shows ShowStandardMenu itself.
  TPasteRoutes(QLineEdit* edit, TPaste paste, TMenu menu);

  // The edit's standard context menu, its paste going to `paste`.
  static void ShowStandardMenu(QLineEdit* edit, const QPoint& globalPos, const TPaste& paste);
  // The text a paste puts into a single-line text edit: the pasted text
  // without the one line break that ends a copied spreadsheet cell or line.
  static QString PastedLine(const QString& pasted);
  // Why `edit` cannot take `text` in place of its selection (the text would
  // pass its maximum length), or empty when it can.
  static QString LengthRefusal(const QLineEdit& edit, const QString& text);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // A drop puts the text in at the point where it fell, once the drag has
  // ended: a refusal's message must not hold the drag's source waiting.
  bool Drop(QEvent* event);

  QLineEdit* edit_;
  TPaste paste_;
  TMenu menu_;
};
