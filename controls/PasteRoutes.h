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
  // Why a single-line edit cannot take `line` (a line break inside it, which
  // a one-line column would keep and a list would show cut), or empty.
  static QString LineRefusal(const QString& line);
  // Why `edit` cannot take `text` in place of its selection (the text would
  // pass `maxLength`, by default the edit's own, alone or with what the
  // edit holds already), or empty when it can.
  static QString LengthRefusal(const QLineEdit& edit, const QString& text);
  static QString LengthRefusal(const QLineEdit& edit, const QString& text, int maxLength);
  // "pole má najviac 50 znakov": why a text is refused for its length.
  static QString MaxLengthText(int maxLength);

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

// The length a kit line edit takes, set at any time without cutting the
// text the edit holds, as Qt's own setMaxLength would without a word (a
// lookup learns its column's size from the database after the user may
// have typed or pasted). A longer text stays whole, the edit's own limit
// at its length (caret and selection where they were), and the control's
// leaving check refuses it (Exceeds), so that it is never stored cut.
class TLengthLimit {
public:
  void Set(QLineEdit& edit, int maxLength);
  // The limit set, else the edit's own.
  int Of(const QLineEdit& edit) const;
  bool Exceeds(const QLineEdit& edit) const;

private:
  int maxLength_ = 0;
};
