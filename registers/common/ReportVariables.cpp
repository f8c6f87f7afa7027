/*
 * Fills a report's dictionary with the organization's details from the global Organizacia record.
 * AddOrganizaciaVariables walks a fixed table of variable names and record fields, and
 * SetOrganizaciaVariable writes each one, so a new variable needs only one more row in that table.
 */
#include "registers/common/ReportVariables.h"
#include "forms/AppContext.h"
#include "forms/PrintForm.h"
#include <utility>

void SetOrganizaciaVariable(IPrintForm& report, const QString& name, const QString& value) {
  // Each call sets the " Organizacia" entry to the empty text constant before its own variable, so
  // the category is in place even when this function is called on its own.
  report.SetVariable(QStringLiteral(" Organizacia"), QStringLiteral("''"));
  report.SetVariable(name, ReportStringLiteral(value));
}

void AddOrganizaciaVariables(IPrintForm& report) {
  const TOrganizacia& o = Organizacia;
  // The table holds pointers into the record, not copies; they are read in the loop below while o
  // still refers to Organizacia.
  const std::pair<const char*, const QString*> variables[] = {{"Nazov", &o.Nazov},
                                                              {"Ulica", &o.Ulica},
                                                              {"PSC", &o.PSC},
                                                              {"Mesto", &o.Mesto},
                                                              {"ICO", &o.ICO},
                                                              {"DIC", &o.DIC},
                                                              {"ICDPH", &o.ICDPH},
                                                              {"Banka_Predcislie", &o.Banka_Predcislie},
                                                              {"Banka_Cislo", &o.Banka_Cislo},
                                                              {"Banka_Kod", &o.Banka_Kod},
                                                              {"Banka_IBAN", &o.Banka_IBAN}};
  // The names are plain ASCII, so fromLatin1 reads them unchanged.
  for (const auto& [name, value] : variables)
    SetOrganizaciaVariable(report, QString::fromLatin1(name), *value);
}
