/*
 * Routes the file dialogs' voice through MessageDlg: the replace question as a Yes/No confirmation
 * defaulting to No, and each refusal as an OK warning.
 */
#include "platform/FileQuestions.h"
#include "core/ui/FileDialog.h"
#include "platform/MessageDialogs.h"

void AskFileQuestionsAsMessages() {
  SetFileDialogVoice({[](const QString& question) {
                        return MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo, mrNo) == mrYes;
                      },
                      [](const QString& text) { MessageDlg(text, TMsgDlgType::Warning, mbOK, mrOk); }});
}
