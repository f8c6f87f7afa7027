// A mail-client library for the tests: it exports the twelve Simple MAPI
// entry points; MAPISendMail writes what it received into the file named by
// FAKE_MAPI_RECORD and answers the code in FAKE_MAPI_RESULT (default 0).
#include "crash/mapi/RtMapiTypes.h"
#include <cstdio>
#include <cstdlib>

extern "C" {

// The record is plain key=value lines; the two unnamed arguments are ignored. If the variable is
// unset or the file cannot be opened, nothing is recorded, and the returned code is the same
// either way.
__attribute__((visibility("default"))) uint32_t MAPISendMail(uintptr_t session, uintptr_t, TMapiMessage* message,
                                                             uint32_t flags, uint32_t) {
  if (const char* record = std::getenv("FAKE_MAPI_RECORD")) {
    // Opening with "w" truncates the file, so it holds only the last call's message.
    if (FILE* file = std::fopen(record, "w")) {
      std::fprintf(file, "session=%lu\nflags=%u\nsubject=%s\n", static_cast<unsigned long>(session), flags,
                   message->Subject ? message->Subject : "");
      std::fprintf(file, "body=%s\n", message->NoteText ? message->NoteText : "");
      // Recipients and then attachments follow in the message's order, one line each, with their
      // fields joined by '|'.
      for (uint32_t i = 0; i < message->RecipCount; ++i)
        std::fprintf(file, "recipient=%u|%s|%s\n", message->Recips[i].RecipClass, message->Recips[i].Name,
                     message->Recips[i].Address);
      for (uint32_t i = 0; i < message->FileCount; ++i)
        std::fprintf(file, "file=%u|%s\n", message->Files[i].Position, message->Files[i].PathName);
      std::fclose(file);
    }
  }
  const char* result = std::getenv("FAKE_MAPI_RESULT");
  // atoi turns text that is not a number into 0. The cast makes negatives wrap, so "-1" gives
  // 4294967295.
  return result ? uint32_t(std::atoi(result)) : 0;
}

// Logoff, logon and freeing a buffer do nothing and answer 0.
__attribute__((visibility("default"))) uint32_t MAPILogoff(uintptr_t, uintptr_t, uint32_t, uint32_t) { return 0; }
__attribute__((visibility("default"))) uint32_t MAPILogon() { return 0; }
__attribute__((visibility("default"))) uint32_t MAPIFreeBuffer(void*) { return 0; }
// The remaining entry points take no arguments here and answer 26 at once.
__attribute__((visibility("default"))) uint32_t MAPIAddress() { return 26; }
__attribute__((visibility("default"))) uint32_t MAPIDeleteMail() { return 26; }
__attribute__((visibility("default"))) uint32_t MAPIDetails() { return 26; }
__attribute__((visibility("default"))) uint32_t MAPIFindNext() { return 26; }
__attribute__((visibility("default"))) uint32_t MAPIReadMail() { return 26; }
__attribute__((visibility("default"))) uint32_t MAPIResolveName() { return 26; }
__attribute__((visibility("default"))) uint32_t MAPISaveMail() { return 26; }
__attribute__((visibility("default"))) uint32_t MAPISendDocuments() { return 26; }
}
