/*
 * Prints two permit receipts over a selection set stored under a fixed tag. Both public functions
 * pass PrintPermitReceipt a tag, a title, a report template, the master query text and optional
 * item text. That function loads the report, binds the tag into the master's ZARADENIE parameter
 * and opens the queries inside one unit of work. It shows the report only after that work has
 * succeeded.
 */
#include "registers/common/PermitReceipts.h"
#include "db/IBQuery.h"
#include "db/UnitOfWork.h"
#include "forms/DatabaseErrorDialog.h"
#include "forms/PrintForm.h"
#include "registers/common/ReportVariables.h"
#include "registers/common/SelectionSets.h"
#include <QtCore/QStringList>
#include <memory>

namespace {

// The frame of both receipts: title, template, the organisation variables,
// the master query over the set stored under `tag` (and the items as ib2,
// following the master's JEDIN).
void PrintPermitReceipt(const QString& tag, const QString& title, const QString& templateName,
                        const QStringList& master, const QStringList& items) {
  std::unique_ptr<IPrintForm> report = CreatePrintForm();
  // With no print form, nothing is printed and no error is shown.
  if (!report) return;
  bool refused = false;
  const TWorkOutcome read = RunUnitOfWork(
      report->Transaction(),
      [&] {
        report->SetTitle(title);
        report->SetTemplateName(templateName);
        // A template that does not load sets refused, so nothing is shown even though the unit of
        // work itself succeeds.
        if (!report->LoadReport()) {
          refused = true; // told as it was read
          return;
        }
        report->ClearAliases();
        AddOrganizaciaVariables(*report);
        // ib1 is the master query, named MASTER for the template; ib2 below is DETAIL.
        report->SetAlias(QStringLiteral("ib1"), QStringLiteral("MASTER"));
        report->Query(1).SetSQL(master.join(QLatin1Char('\n')));
        report->Query(1).ParamByName(QStringLiteral("ZARADENIE")).SetValue(tag);
        report->Query(1).Open();
        // An empty item text, as the guest receipt passes, leaves the report with the master only.
        if (!items.isEmpty()) {
          report->SetAlias(QStringLiteral("ib2"), QStringLiteral("DETAIL"));
          report->LinkDetail(2);
          report->Query(2).SetSQL(items.join(QLatin1Char('\n')));
          report->Query(2).Open();
        }
      },
      HandleDatabaseError);
  // Shown once the unit of work has ended: no transaction open while the user looks.
  if (read && !refused) report->ShowModal();
}

} // namespace

void PrintHostPermitPayment() {
  // The trailing condition comes after the selection-set lines, so it continues their conditions
  // with "and" and keeps only rows whose typ_povolenky is not 0. ponuky is joined twice, as d and
  // g, each limited by its own zaradenie.
  PrintPermitReceipt(
      QStringLiteral("74FBA026-8F7F-4A58"), QStringLiteral("Tlač platby za hosťovacie povolenie"),
      QStringLiteral("POV_Host.rpf"),
      QStringList{QStringLiteral("select a.jedin,a.rok,a.cislo,a.datum,a.titul,"),
                  QStringLiteral("a.meno,a.priezvisko,a.ulica,a.psc,a.mesto,a.datum_narodenia,"),
                  QStringLiteral("b.cena,b.doplnkovy_udaj,c.nazov as platba,b.cislo_zakladnej_povolenky,"),
                  QStringLiteral("d.text as platnost,b.platnost_od,b.platnost_do,e.nazov as revir,"),
                  QStringLiteral("e.cislo as revir_cislo,f.nazov as zo_jux,g.text as typ_povolenky")}
          << FromSelectionSet(
                 QStringLiteral("e_povolenky"),
                 {QStringLiteral("left join e_povolenky2 b on b.e_povolenky=a.jedin"),
                  QStringLiteral("left join c_ceniny c on c.jedin=b.c_ceniny"),
                  QStringLiteral("left join ponuky d on d.cislo=b.platnost and d.zaradenie='platnost_povolenky'"),
                  QStringLiteral("left join c_reviry_jux e on e.jedin=b.c_reviry_jux"),
                  QStringLiteral("left join c_zo f on f.jedin=b.c_zo"),
                  QStringLiteral("left join ponuky g on g.cislo=a.typ_povolenky and g.zaradenie='typ_povolenky'")})
          << QStringLiteral("and a.typ_povolenky<>0") << QStringLiteral("order by a.rok,a.cislo"),
      {});
}

void PrintBasicPermitPayment() {
  // The master carries no payment rows; the items query reads them from e_povolenky2 for the
  // master row's JEDIN, ordered by their own key.
  PrintPermitReceipt(
      QStringLiteral("FB1E244F-A9DE-4FD8"), QStringLiteral("Tlač platby za základné povolenie"),
      QStringLiteral("POV_Zakl.rpf"),
      QStringList{QStringLiteral("select a.jedin,a.rok,a.cislo,a.datum,a.titul,"),
                  QStringLiteral("a.meno,a.priezvisko,a.ulica,a.psc,a.mesto,a.datum_narodenia,"),
                  QStringLiteral("b.text as typ_povolenky,a.spolu")}
          << FromSelectionSet(
                 QStringLiteral("e_povolenky"),
                 {QStringLiteral("left join ponuky b on b.cislo=a.typ_povolenky and b.zaradenie='typ_povolenky'")})
          << QStringLiteral("order by a.rok,a.cislo"),
      {QStringLiteral("select a.cena,a.doplnkovy_udaj,b.nazov as platba"), QStringLiteral("from e_povolenky2 a"),
       QStringLiteral("left join c_ceniny b on b.jedin=a.c_ceniny"), QStringLiteral("where a.e_povolenky=:JEDIN"),
       QStringLiteral("order by a.jedin")});
}
