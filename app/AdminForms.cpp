/*
 * Registers four administration forms in the form registry under their class names; the
 * year-transfer and information forms get factories that hand them the year or date-time carried
 * in the form arguments.
 */
#include "app/AdminForms.h"
#include "app/fInfo.h"
#include "app/fNNastavenia.h"
#include "app/fSPrevodRoka.h"
#include "app/fZalohovanie.h"
#include "forms/FormRegistry.h"

void RegisterAdministrationForms() {
  FormRegistry::RegisterOwnedForm<TfrmNNastavenia>("TfrmNNastavenia");
  FormRegistry::RegisterOwnedForm<TfrmZalohovanie>("TfrmZalohovanie");
  FormRegistry::RegisterForm("TfrmSPrevodRoka", [](QWidget* owner, const TFormArgs& args) {
    return new TfrmSPrevodRoka(owner, nullptr, args.Rok);
  });
  FormRegistry::RegisterForm("TfrmInfo", [](QWidget* owner, const TFormArgs& args) {
    auto* form = new TfrmInfo(owner);
    form->DatumCas = args.DatumCas;
    return form;
  });
}
