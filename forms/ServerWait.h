#pragma once

// The program's waits for a database server that is slow to answer
// (db/ServerCalls.h: a hung server computer, a cut network) are shown as a
// message naming the server, with Storno, which stops the call; the message
// closes by itself once the server answers. A step of many calls is shown
// the same way with how far it has come.
void ShowServerWaitsAsMessages();
