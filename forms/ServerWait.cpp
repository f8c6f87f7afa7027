#include "forms/ServerWait.h"
#include "db/ServerCalls.h"
#include "platform/MessageDialogs.h"

namespace {

QString WaitText(const QString& server, TServerWaitStage stage) {
  switch (stage) {
  case TServerWaitStage::Answer:
    break;
  case TServerWaitStage::Stop:
    return QStringLiteral("Činnosť sa zastavuje: program žiada databázový server %1, aby ju prerušil. Ak server "
                          "neodpovie ani na to, program o chvíľu spojenie s ním ukončí; tlačidlo Storno ho ukončí "
                          "hneď.")
        .arg(server);
  case TServerWaitStage::End:
    return QStringLiteral("Program ukončuje spojenie s databázovým serverom %1, ktorý neodpovedá.").arg(server);
  }
  return QStringLiteral("Databázový server %1 neodpovedá, program čaká na jeho odpoveď. Činnosť sa dokončí, len čo "
                        "server odpovie; tlačidlo Storno ju zastaví.")
      .arg(server);
}

} // namespace

void ShowServerWaitsAsMessages() {
  SetServerWaitShown([](const QString& server, TServerWaitStage stage, const std::function<bool()>& over) {
    TMessageRequest request;
    request.Text = WaitText(server, stage);
    request.Type = TMsgDlgType::Information;
    request.Buttons = mbCancel;
    request.DefaultResult = mrCancel;
    request.CloseWhen = over;
    return MessageDialogs().Show(request).ModalResult == mrCancel;
  });
}
