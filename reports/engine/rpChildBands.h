#pragma once
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TrpBandView;
class TrpPage;
class TrpView;

// The child-band links of one page as a build follows them: a band's
// ChildBand names the first object of the page that bears the name (without
// regard to case), and that object is its child when it is a band. An edit
// can be tried on the links before it is made in the page. Every walk keeps
// its own list of the bands it has passed, so a circle ends it.
class TrpChildBandLinks {
public:
  explicit TrpChildBandLinks(const TrpPage& page);

  // The band `band` names as its child; null when it names no band of the page.
  const TrpBandView* ChildOf(const TrpBandView* band) const;

  // As though `band` named `child` as its child band.
  void SetChild(const TrpBandView* band, const QString& child);
  // As though `object` bore `name`, the child-band references to its old name following it.
  void Rename(const TrpView* object, const QString& name);

  // The names of the bands of a circle, from one on it round to that one
  // again (a band naming itself gives its name twice); empty when every
  // chain of child bands ends.
  QStringList Circle() const;
  // The bands whose chain of child bands reaches `band`, `band` among them:
  // `band` naming any of them as its child closes a circle.
  QSet<const TrpBandView*> Reaching(const TrpBandView* band) const;

private:
  struct TEntry {
    const TrpView* Object;
    const TrpBandView* Band; // null for an object that is no band
    QString Name, Child;
  };
  void Index() const;
  const TEntry* EntryOf(const TrpView* object) const;

  QList<TEntry> entries_; // in page order
  QHash<const TrpView*, qsizetype> entryOf_;
  mutable QHash<QString, qsizetype> named_; // the first entry bearing each name, case folded
  mutable bool indexed_ = false;
};

// "„Child1“ → „Child2“ → „Child1“": the names as a circle lists them.
QString rpChildBandCircleText(const QStringList& circle);
// What a template's page holds wrong when its child bands form a circle
// ("strana „Page1“: podriadené pásky tvoria kruh …"); empty when they do not.
QString rpChildBandCircleOfPage(const TrpPage& page);
