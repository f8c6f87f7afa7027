#pragma once
#include "reports/engine/rpView.h"

class TrpPages;

// Stands for another template page (SubPage, counted from 0) printed in its place.
class TrpSubReportView : public TrpView {
public:
  TrpSubReportView() { SetKind(3, QStringLiteral("SubReport"), QStringLiteral("TrpSubReportView")); }
  void LoadFromStream(TBinaryReader& stream) override;
  void SaveToStream(TBinaryWriter& stream) override;
  void WriteXmlElement(QString& element) override;
  // The designer's placeholder: a white rectangle with the object's name.
  void Draw(TrpRunContext& run, QPainter* canvas) override;
  // Adds nothing: a subreport has no stretch item.
  void AddContextMenuItems(QList<TrpContextMenuItem>& items) override {}

  qint32 SubPage = 0;
};

// Subreports whose pages show one another (or a page that shows itself)
// would be built without end: the first such circle in the user's words,
// naming each subreport and the pages it lies on and shows; empty when the
// pages hold none.
QString rpSubreportCycle(const TrpPages& pages);
