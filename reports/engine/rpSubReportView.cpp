#include "reports/engine/rpSubReportView.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/rpPage.h"
#include "reports/engine/rpStream.h"
#include <QtGui/QPainter>
#include <vector>

void TrpSubReportView::SaveToStream(TBinaryWriter& stream) {
  TrpView::SaveToStream(stream);
  rpWriteInteger(stream, SubPage);
}

void TrpSubReportView::LoadFromStream(TBinaryReader& stream) {
  TrpView::LoadFromStream(stream);
  SubPage = rpReadInteger(stream);
}

void TrpSubReportView::Draw(TrpRunContext& run, QPainter* canvas) {
  PrepareDrawing(run, canvas);
  FrameWidth = 1;
  ToDeviceCoords(!run.EngineMode);
  if (canvas) {
    canvas->save();
    canvas->setFont(QFont(QStringLiteral("Arial"), 8));
    canvas->setPen(QPen(Qt::black, 1));
    canvas->setBrush(Qt::white);
    canvas->drawRect(QRect(Left, Top, Width + 1, Height + 1));
    canvas->setBrush(Qt::NoBrush);
    canvas->setClipRect(DrawRect);
    canvas->drawText(QPoint(Left + 2, Top + 2 + canvas->fontMetrics().ascent()), Name);
    canvas->restore();
  }
  RestoreDesignCoords();
}

void TrpSubReportView::WriteXmlElement(QString& element) {
  TrpView::WriteXmlElement(element);
  rpXmlAttribute(element, QStringLiteral("Page"), QStringLiteral("Page%1").arg(SubPage + 1));
}

namespace {

// A depth-first walk from page to the pages its subreports show; `path`
// holds the subreports walked through, ending at the one that closes a
// circle when the walk finds one.
class TSubreportWalk {
public:
  explicit TSubreportWalk(const TrpPages& pages) : pages_(pages), state_(size_t(pages.Count()), kNew) {}

  bool FindCircle() {
    for (int p = 0; p < pages_.Count(); ++p)
      if (state_[size_t(p)] == kNew && Visit(p)) return true;
    return false;
  }
  // The subreports of the circle, from the first on the circle's page.
  QList<const TrpSubReportView*> Circle() const {
    const int start = path_.last()->SubPage;
    qsizetype first = 0;
    for (qsizetype i = 0; i < path_.size(); ++i)
      if (pages_.IndexOf(path_[i]->Page) == start) first = i;
    return path_.mid(first);
  }

private:
  enum TState { kNew, kOnPath, kDone };

  bool Visit(int index) {
    state_[size_t(index)] = kOnPath;
    const TrpPage* page = pages_.GetPage(index);
    for (int i = 0; i < page->Count(); ++i) {
      const auto* sub = dynamic_cast<const TrpSubReportView*>(page->GetObject(i));
      if (!sub || sub->SubPage < 0 || sub->SubPage >= pages_.Count()) continue;
      path_.append(sub);
      const TState shown = state_[size_t(sub->SubPage)];
      if (shown == kOnPath || (shown == kNew && Visit(sub->SubPage))) return true;
      path_.removeLast();
    }
    state_[size_t(index)] = kDone;
    return false;
  }

  const TrpPages& pages_;
  std::vector<TState> state_;
  QList<const TrpSubReportView*> path_;
};

} // namespace

QString rpSubreportCycle(const TrpPages& pages) {
  TSubreportWalk walk(pages);
  if (!walk.FindCircle()) return {};
  QStringList links;
  for (const TrpSubReportView* sub : walk.Circle())
    links.append(QStringLiteral("%1 na strane %2 zobrazuje stranu %3")
                     .arg(sub->Name)
                     .arg(pages.IndexOf(sub->Page) + 1)
                     .arg(sub->SubPage + 1));
  return QStringLiteral("Podzostavy sa zobrazujú navzájom (%1): zostava by nemala koniec, preto sa nepripraví. "
                        "Podzostavu odstráňte alebo ju nasmerujte na inú stranu.")
      .arg(links.join(QStringLiteral(", ")));
}
