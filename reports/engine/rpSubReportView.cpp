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

// A depth-first walk from page to the pages its subreports show, on a list
// of its own rather than the call stack (a template may hold many pages);
// `path` holds the subreports walked through, ending at the one that closes
// a circle when the walk finds one.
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
  // A page on the path and the position of the next of its objects to look at.
  struct TFrame {
    int Page;
    int Next;
  };

  // The next subreport of the frame's page that shows a page of the template; null after the last.
  const TrpSubReportView* NextSubreport(TFrame& frame) const {
    const TrpPage* page = pages_.GetPage(frame.Page);
    while (frame.Next < page->Count()) {
      const auto* sub = dynamic_cast<const TrpSubReportView*>(page->GetObject(frame.Next++));
      if (sub && sub->SubPage >= 0 && sub->SubPage < pages_.Count()) return sub;
    }
    return nullptr;
  }

  bool Visit(int root) {
    // The path holds one subreport for each frame but the first.
    QList<TFrame> frames{{root, 0}};
    state_[size_t(root)] = kOnPath;
    while (!frames.isEmpty()) {
      const TrpSubReportView* sub = NextSubreport(frames.last());
      if (!sub) {
        state_[size_t(frames.last().Page)] = kDone;
        frames.removeLast();
        if (!frames.isEmpty()) path_.removeLast();
        continue;
      }
      const TState shown = state_[size_t(sub->SubPage)];
      if (shown == kDone) continue;
      path_.append(sub);
      if (shown == kOnPath) return true;
      state_[size_t(sub->SubPage)] = kOnPath;
      frames.append({sub->SubPage, 0});
    }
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
