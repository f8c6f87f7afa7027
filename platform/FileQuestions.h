#pragma once

// The file dialogs' questions and refusals (core/ui TFileDialog's voice) go
// through the program's message dialogs: whether a file may be replaced, a
// question whose default is "Nie", and why a name was refused, a warning.
void AskFileQuestionsAsMessages();
