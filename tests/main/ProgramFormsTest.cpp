#include "main/ProgramForms.h"
#include "forms/FormRegistry.h"
#include "registers/common/MemberRegisters.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every name of a list, as the checked name type.
template <class Name, std::size_t N> std::vector<Name> Listed(const std::string_view (&list)[N]) {
  std::vector<Name> names;
  for (const std::string_view listed : list) {
    const std::optional<Name> name = Name::Find(QString::fromLatin1(listed.data(), qsizetype(listed.size())));
    EXPECT_TRUE(name) << listed;
    if (name) names.push_back(*name);
  }
  return names;
}

} // namespace

// The compiler holds every name the program opens a form or a member's
// register by to its list (forms/FormNames.h,
// registers/common/MemberRegisters.h); here every name of the lists is
// registered by the libraries main() registers, so that no button or picker
// naming one opens nothing.
TEST(ProgramFormsTest, EveryListedNameIsRegistered) {
  RegisterProgramForms();
  for (const TFormName name : Listed<TFormName>(kFormNames))
    EXPECT_TRUE(FormRegistry::IsRegistered(name)) << name.Text().toStdString();
  for (const TMemberRegister name : Listed<TMemberRegister>(kMemberRegisters))
    EXPECT_TRUE(MemberRegisters::HasOpener(name)) << name.Text().toStdString();
}
