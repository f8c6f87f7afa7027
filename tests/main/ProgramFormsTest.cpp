#include "main/ProgramForms.h"
#include "forms/FormRegistry.h"
#include <gtest/gtest.h>

// The compiler holds every name the program opens a form by to the list of
// forms/FormNames.h; here every name of the list is registered by the
// libraries main() registers, so that no button or picker naming one opens
// nothing.
TEST(ProgramFormsTest, EveryNameOfTheListIsRegistered) {
  RegisterProgramForms();
  for (const std::string_view listed : kFormNames) {
    const std::optional<TFormName> name = TFormName::Find(QString::fromLatin1(listed.data(), qsizetype(listed.size())));
    ASSERT_TRUE(name) << listed;
    EXPECT_TRUE(FormRegistry::IsRegistered(*name)) << listed;
  }
}
