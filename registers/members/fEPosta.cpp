/*
 * Mail register of a year: lists e_posta rows, prints them through MailPrint and filters them by a
 * date range, kind, postage amount, contact, subject text and assignee. The filter panel's own
 * layout is replaced by a grid of label and control pairs. LocaleCurrencyText and SetupKindCombo
 * are shared with the add/edit dialog, so both show the same currency symbol and the same kinds.
 */
#include "registers/members/fEPosta.h"
#include "controls/DbGridQPL.h"
#include "controls/IBComboBox.h"
#include "controls/IBCurrencyEdit.h"
#include "controls/IBDate.h"
#include "controls/IBEdit.h"
#include "core/DateTime.h"
#include "registers/common/PrintProtocol.h"
#include "registers/members/MemberLookups.h"
#include "registers/members/MemberPrints.h"
#include "registers/members/MemberQueries.h"
#include "registers/members/MemberRecordsSupport.h"
#include "registers/members/fEPostaPridaj.h"
#include <QtCore/QLocale>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

// The symbol of the default QLocale, read at each call, so it follows whatever default locale is
// set then.
QString LocaleCurrencyText() { return QLocale().currencySymbol(QLocale::CurrencySymbol); }

// The kinds come from the typ_posty options, shown by their text column.
void SetupKindCombo(TIBComboBox& combo) {
  SetupOptionCombo(combo, QStringLiteral("typ_posty"), QStringLiteral("text"));
}

TfrmEPosta::TfrmEPosta(QWidget* owner, quint16 rok)
    : TListForm(owner, kStandardListButtons | lbTlac | lbFilter | lbHladaj, rok) {
  list.Table = QStringLiteral("e_posta");
  list.Statement = MailList();
  list.Filter = [this](TListQuery& q) { AddFilterClauses(q); };
  list.CreateDialog = [this] { return std::make_unique<TfrmEPostaPridaj>(this); };
  list.Print = [this] { PrintRegister(list, MailPrint(Caption(), list.Rok)); };
  AddListColumns(*list.gr1, {{"CISLO", "Por. číslo", 64},
                             {"DATUM", "Dátum", 64, true},
                             {"DRUH", "Druh", 48, true},
                             {"VEC", "Vec", 238},
                             {"NAZOV_UPLNY", "Odosielateľ / Adresát", 265},
                             {"VYBAVENE_DATUM", "Vybavené", 68, true}});

  auto* grid = new QGridLayout;
  // The old layout is deleted first, because a QWidget accepts a new layout only when it has none.
  delete list.pnlFilter->layout();
  list.pnlFilter->setLayout(grid);
  list.pnlFilter->setFixedHeight(103);
  // Each pair takes two grid columns, label at `column` and control at `column + 1`; the buddy
  // lets the label's mnemonic focus the control.
  auto place = [&](int row, int column, const QString& caption, QWidget* control) {
    auto* label = new QLabel(caption, list.pnlFilter);
    label->setBuddy(control);
    grid->addWidget(label, row, column);
    grid->addWidget(control, row, column + 1);
  };
  eDatumOd = new TIBDate(list.pnlFilter);
  eDatumOd->setObjectName(QStringLiteral("eDatumOd"));
  place(0, 0, QStringLiteral("Dátum od:"), eDatumOd);
  eDatumDo = new TIBDate(list.pnlFilter);
  eDatumDo->setObjectName(QStringLiteral("eDatumDo"));
  place(0, 2, QStringLiteral("do:"), eDatumDo);
  eDruh = new TIBComboBox(list.pnlFilter);
  eDruh->setObjectName(QStringLiteral("eDruh"));
  SetupKindCombo(*eDruh);
  place(1, 0, QStringLiteral("Druh pošty:"), eDruh);
  ePostovne = new TIBCurrencyEdit(list.pnlFilter);
  ePostovne->setObjectName(QStringLiteral("ePostovne"));
  ePostovne->SetDecimals(2);
  ePostovne->SetMaxLength(14);
  place(1, 2, QStringLiteral("Poštovné:"), ePostovne);
  // The currency label sits in column 4, right of the postage pair in columns 2 and 3.
  MenaLB = new QLabel(LocaleCurrencyText(), list.pnlFilter);
  grid->addWidget(MenaLB, 1, 4);
  eKontakt = new TIBComboBox(list.pnlFilter);
  eKontakt->setObjectName(QStringLiteral("eKontakt"));
  SetupTextCombo(*eKontakt, MailContacts(list.Rok), 75, 1019);
  place(2, 0, QStringLiteral("Kontakt:"), eKontakt);
  eVec = new TIBEdit(list.pnlFilter);
  eVec->setObjectName(QStringLiteral("eVec"));
  eVec->setMaxLength(75);
  place(2, 2, QStringLiteral("Vec, obsah:"), eVec);
  // The hint stands right of the subject edit, whose text is matched as contained text.
  grid->addWidget(new QLabel(QStringLiteral("(obsahuje text)"), list.pnlFilter), 2, 4);
  ePrideleneKomu = new TIBComboBox(list.pnlFilter);
  ePrideleneKomu->setObjectName(QStringLiteral("ePrideleneKomu"));
  SetupTextCombo(*ePrideleneKomu, MailAssignees(), 75, 1019);
  place(3, 0, QStringLiteral("Pridelené:"), ePrideleneKomu);
  list.FormCreate(QStringLiteral("Evidencia pošty - rok %d"), QSize(794, 253));
}

TfrmEPosta::~TfrmEPosta() = default;

// The six values must stay in the order FilterMail takes them; the subject is passed as raw text.
void TfrmEPosta::AddFilterClauses(TListQuery& q) {
  FilterMail(q, {DateRange(*eDatumOd, *eDatumDo), ChosenKey(*eDruh), AmountFilter(*ePostovne), ChosenText(*eKontakt),
                 ChosenText(*ePrideleneKomu), eVec->text()});
}
