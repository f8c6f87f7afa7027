#pragma once
#include <QtCore/QString>
#include <functional>

// The designer's program start: the engine opens TrpDesignerForm for its
// designer window, the insertion defaults are set and the report windows
// keep their places under "Software\ZiviVudire\" + the application title,
// which `applicationTitle` answers each time a designer opens (the program
// sets its title after the registrations).
void RegisterReportDesigner(std::function<QString()> applicationTitle);
