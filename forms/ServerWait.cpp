/*
 * Installs in db/ServerCalls the two callbacks that show a slow server wait, or a step of many
 * calls, as a cancellable information message. Each callback builds its text once for the first
 * showing, and again through TextNow, which reads the live state: the step's atomic Done counter,
 * or whether the server is answering. CloseWhen receives the caller's "over" test. Each callback
 * returns true only when the dialog ended with the Storno result.
 */
#include "forms/ServerWait.h"
#include "db/ServerCalls.h"
#include "platform/MessageDialogs.h"
#include <QtCore/QLocale>

namespace {

// The Answer stage with a server that is not yet answering breaks out of the switch to the shared
// waiting text at the end.
QString WaitText(const QString& server, TServerWaitStage stage, bool answering) {
  switch (stage) {
  case TServerWaitStage::Answer:
    if (answering)
      return QStringLiteral("Databázový server %1 odpovedá a program od neho preberá údaje; činnosť ešte trvá. "
                            "Tlačidlo Storno ju zastaví.")
          .arg(server);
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

QString StepText(const QString& server, const TServerStep& step) {
  return QStringLiteral("%1 na databázovom serveri %2: hotových %3 z %4. Tlačidlo Storno ho zastaví a všetko "
                        "ostane, ako bolo.")
      .arg(step.What, server, QLocale().toString(step.Done.load()), QLocale().toString(step.Total));
}

} // namespace

void ShowServerWaitsAsMessages() {
  SetServerStepShown([](const QString& server, const TServerStep& step, const std::function<bool()>& over) {
    TMessageRequest request;
    request.Text = StepText(server, step);
    // The lambda captures server and step by reference. That holds only because Show returns
    // before the callback does, and so before those references go out of scope.
    request.TextNow = [&server, &step] { return StepText(server, step); };
    request.Type = TMsgDlgType::Information;
    request.Buttons = mbCancel;
    request.DefaultResult = mrCancel;
    request.CloseWhen = over;
    return MessageDialogs().Show(request).ModalResult == mrCancel;
  });
  SetServerWaitShown([](const QString& server, TServerWaitStage stage, const std::function<bool()>& answering,
                        const std::function<bool()>& over) {
    TMessageRequest request;
    request.Text = WaitText(server, stage, answering());
    // Calling answering() again on each refresh lets the text switch to the answering wording
    // while the dialog is still open.
    request.TextNow = [&server, stage, &answering] { return WaitText(server, stage, answering()); };
    request.Type = TMsgDlgType::Information;
    request.Buttons = mbCancel;
    request.DefaultResult = mrCancel;
    request.CloseWhen = over;
    // Any result other than mrCancel is reported as not stopped.
    return MessageDialogs().Show(request).ModalResult == mrCancel;
  });
}
