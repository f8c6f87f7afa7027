/*
 * Lists one member's interrupted membership years, opened modally from the member card. The
 * statement reads Clen through a lambda, so the member that OpenForMember sets after construction
 * still applies. PrepareAdd passes the same member to the add dialog.
 */
#include "registers/members/fCClenovPreruseneRoky.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/fCClenovPreruseneRokyPridaj.h"

TfrmCClenovPreruseneRoky::TfrmCClenovPreruseneRoky(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons, rok) {
  list.Table = QStringLiteral("c_clenov_prerusene_roky");
  list.Statement = InterruptedYearsList([this] { return Clen.toInt(); });
  list.CreateDialog = [this] { return std::make_unique<TfrmCClenovPreruseneRokyPridaj>(this); };
  // The cast holds because CreateDialog always makes a TfrmCClenovPreruseneRokyPridaj.
  list.PrepareAdd = [this](TForm& dialog) { static_cast<TfrmCClenovPreruseneRokyPridaj&>(dialog).Clen = Clen; };
  const QList<TQPLColumn*> columns =
      AddListColumns(*list.gr1, {{"ROK", "Rok", 53, true}, {"DOVOD", "Dôvod prerušenia", 281}});
  columns[0]->Alignment = Qt::AlignHCenter;
  list.FormCreate(QStringLiteral("Evidencia rokov prerušeného členstva"), QSize(377, 246));
}

TfrmCClenovPreruseneRoky::~TfrmCClenovPreruseneRoky() = default;

void TfrmCClenovPreruseneRoky::OpenForMember(QWidget* owner, int clen, int rok) {
  TfrmCClenovPreruseneRoky form(owner, quint16(rok));
  form.Clen = clen;
  form.ShowModal();
}
