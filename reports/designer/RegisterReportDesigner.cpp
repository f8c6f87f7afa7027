#include "reports/designer/RegisterReportDesigner.h"
#include "reports/designer/rpDesignerForm.h"
#include "reports/designer/rpInsertDefaults.h"
#include "reports/engine/rpGlobals.h"
#include "reports/engine/ui/rpDock.h"
#include <QtWidgets/QApplication>

TrpInsertDefaults& rpInsertDefaults() {
  static TrpInsertDefaults defaults;
  return defaults;
}

void RegisterReportDesigner(std::function<QString()> applicationTitle) {
  TrpGlobals& g = rpGlobals();
  rpInsertDefaults() = TrpInsertDefaults{};
  rpInsertDefaults().Charset = g.DefaultCharset;
  g.DesignerWindow = [applicationTitle = std::move(applicationTitle)](TrpReport& report, bool editingTemplate) {
    rpRegistryRoot() = QStringLiteral("Software\\ZiviVudire\\") + applicationTitle();
    // Owned by the window that opens it, so its tool windows (inspector,
    // fields) stay usable beside that window's modal run.
    TrpDesignerForm form(report, editingTemplate, QApplication::activeModalWidget());
    return form.ShowModal();
  };
}
