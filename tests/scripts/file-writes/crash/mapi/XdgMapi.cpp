// A declared program, started through the one routine: it passes.
#include "platform/base/ChildStart.h"

int SendMail(char* const* arguments) {
  pid_t child = 0;
  return StartChild("xdg-email", arguments, &child);
}
