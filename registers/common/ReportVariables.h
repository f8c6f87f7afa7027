#pragma once
#include <QtCore/QString>

class IPrintForm;

// Puts the category " Organizacia" and its eleven variables from Organizacia
// into the report's dictionary, each value a text constant of the report
// language (quotes doubled).
void AddOrganizaciaVariables(IPrintForm& report);
void SetOrganizaciaVariable(IPrintForm& report, const QString& name, const QString& value);
