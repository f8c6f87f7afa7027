#pragma once
#include "reports/engine/rpStream.h"
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QStringList>

class TrpPage;
class TrpReport;
class TrpView;

// What a paste did.
struct TrpPasteResult {
  QList<TrpView*> Pasted; // the objects added, selected
  // Why an entry was left out, a sentence each: an object that belongs on the
  // other kind of page (dialog controls on dialog pages, the rest on report
  // pages), an object of a kind the page holds once, a band of a type the
  // page holds once.
  QStringList LeftOut;
  // Why nothing was added: a copy at its new place would hold a value the
  // loader refuses (rpLimits.h), named as the loader names it; empty otherwise.
  QString Refusal;
};

// The designer's own object clipboard, kept for the program's run so a copy
// made in one opening of the designer pastes in a later one. Each entry is
// one object: its type code, its class name and its template record, whose
// large parts (a picture's graphic) the entry shares with the object copied
// and with every object pasted from it (TrpRecordParts).
class TrpObjectClipboard {
public:
  bool IsEmpty() const { return entries_.isEmpty(); }
  int Count() const { return int(entries_.size()); }
  void Clear() { entries_.clear(); }
  // Replaces the entries by the page's selected objects, in page order.
  void Copy(const TrpPage& page);
  // Adds the entries to the page as its new selection: objects of the other
  // kind of page, one-per-page objects the page holds already and second
  // bands of a type the page holds once are left out (each told in LeftOut;
  // when all are, the page and its selection stay as they were), each object
  // added is told so (TrpView::PastedOnPage), names in use are replaced, the
  // group's left-top goes to the visible workspace's left-top (`scrolled`:
  // how far the workspace is scrolled, rounded down to the grid) and onto the
  // top of the first selected band when one was selected; a pasted band that
  // would close a circle of child bands loses its child band. When a copy at
  // its place lies beyond the table of limits, nothing is added and the page
  // and its selection stay as they were.
  TrpPasteResult Paste(TrpReport& report, TrpPage& page, QPoint scrolled, int gridSize) const;

private:
  struct TEntry {
    QByteArray Record;
    TrpRecordParts Parts;
  };
  QList<TEntry> entries_;
};

// The program's one clipboard.
TrpObjectClipboard& rpObjectClipboard();

// Whether the page holds an object of the same type and class that allows
// only one of its kind per page.
bool rpOnePerPageTaken(const TrpPage& page, int kind, const QString& className);
