// Every permit list and its add dialog fit a 1024 x 768 screen with their
// buttons inside, and Tab takes a dialog through its controls in the order
// they stand, top to bottom.
#include "forms/FormRegistry.h"
#include "registers/common/ListForm.h"
#include "registers/permits/PermitsForms.h"
#include "tests/registers/permits/PermitsTestSupport.h"

namespace {

// Each name here must build a TListForm, because the test casts the built form to TListForm by
// reference and asks it for a dialog. Any other form makes that cast throw and fail the test.
constexpr TFormName kPermitForms[] = {"TfrmCZO",
                                      "TfrmCCeniny",
                                      "TfrmCReviryJUX",
                                      "TfrmCDruhyRyb",
                                      "TfrmCKrmiv",
                                      "TfrmEKrmenia",
                                      "TfrmCZdrojeUhrad",
                                      "TfrmEPovolenkyJUX",
                                      "TfrmEPovolenkyZO",
                                      "TfrmEPovolenky",
                                      "TfrmEZarybnovanieZdroj",
                                      "TfrmECeniny",
                                      "TfrmEPovolenkyVratenie",
                                      "TfrmEUlovkyKapitalne"};
// Lists without a dialog.
constexpr TFormName kPermitOverviews[] = {"TfrmPCeninyZostatky"};

class PermitDialogsLayoutTest : public RegisterTest {
protected:
  // The permit forms are registered after the base setup, so that their factories can be found by
  // name in the test body.
  void SetUp() override {
    RegisterTest::SetUp();
    RegisterPermitsForms();
  }
  // FormRegistry is reached only through static calls. Its picker and every name registered for
  // this test are therefore undone here, before the base class tears down.
  void TearDown() override {
    FormRegistry::SetPicker({});
    for (const TFormName name : kPermitForms)
      FormRegistry::Unregister(name);
    for (const TFormName name : kPermitOverviews)
      FormRegistry::Unregister(name);
    RegisterTest::TearDown();
  }
};

TEST_F(PermitDialogsLayoutTest, EveryListAndDialogFitsTheScreenAndTabGoesDownTheDialog) {
  for (const TFormName name : kPermitForms) {
    TFormArgs args;
    args.Rok = 2026;
    // The form is built with no parent and owned by the unique_ptr, so it is deleted at the end of
    // each pass even when an expectation fails.
    const std::unique_ptr<TForm> form(FormRegistry::Factory(name)(nullptr, args));
    form->show();
    // Pending events are run so that showing and layout are done before the geometry is checked.
    QApplication::processEvents();
    ExpectFitsTheScreen(*form, name.Text());
    auto& list = dynamic_cast<TListForm&>(*form);
    // The add dialog comes from the list's `list` member and is owned here, so it is deleted
    // before the form.
    const std::unique_ptr<TForm> dialog = list.list.CreateDialog();
    ShowAsAdded(*dialog);
    ExpectFitsTheScreen(*dialog, name.Text() + QStringLiteral(" dialog"));
    ExpectTabGoesDownTheDialog(*dialog, name.Text() + QStringLiteral(" dialog"));
    dialog->SetModalResult(mrCancel);
    dialog->close();
    form->close();
  }
  // Overview lists have no dialog, so only their own size is checked.
  for (const TFormName name : kPermitOverviews) {
    TFormArgs args;
    args.Rok = 2026;
    const std::unique_ptr<TForm> form(FormRegistry::Factory(name)(nullptr, args));
    form->show();
    QApplication::processEvents();
    ExpectFitsTheScreen(*form, name.Text());
    form->close();
  }
}

} // namespace
