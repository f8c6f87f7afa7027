/*
 * Maps the name of a violated foreign key to the numbered message shown when the database refuses
 * to delete a record. A fixed table lists each constraint with its message. For the naming message
 * an entry also holds the record, as the object of the message's verb, and the register that
 * refers to it; these fill the message's two arguments. Find compares names linearly, so the first
 * equal entry wins. A name not in the table still gets the naming message, filled with generic
 * words, so every refusal has a text.
 */
#include "db/ReferenceRefusal.h"
#include "platform/base/ProgramResources.h"

namespace {

// The message that names a record and the register referring to it.
constexpr int kNamingMessage = 2008;

// A reference between registers: the constraint, its message, and for the
// naming message the record it points at (as the object of "vymazať") and
// where the referring rows are kept.
struct TReference {
  // Compared exactly, case included, with the constraint name the caller passes.
  const char* constraint;
  // A number other than kNamingMessage is shown as it stands, with no arguments filled.
  int message;
  // Slovak text in UTF-8 bytes, in the form the message's verb takes; left empty by the entries
  // that keep their own message.
  const char* record = "";
  // Read only for the naming message; in the table, every entry that leaves record and
  // referredFrom at their defaults has its own message.
  const char* referredFrom = "";
};

// Every foreign key that keeps its record from being deleted (the ones that
// delete their rows along with it are not here).
const TReference kReferences[] = {
    // The member references keep the messages that name the register in their own words.
    {"FK_E_POKLADNA_CLEN", 2002},
    {"FK_E_POVOLENKY_CLEN", 2003},
    {"FK_E_RS_KONTROLORI_CLEN_RS", 2006},
    {"FK_E_BRIGADY_CLEN", kNamingMessage, "člena", "evidencii brigád"},
    {"FK_E_PREDMETY_CLEN", kNamingMessage, "člena", "evidencii zverených predmetov"},
    {"FK_E_VYZNAMENANIA_CLEN", kNamingMessage, "člena", "evidencii vyznamenaní"},
    {"FK_E_PRIESTUPKY_CLEN", kNamingMessage, "člena", "evidencii priestupkov"},
    {"FK_E_CENINY_CLEN", kNamingMessage, "člena", "evidencii cenín a tlačív"},
    {"FK_E_ULOVKY_KAPITALNE_CLEN", kNamingMessage, "člena", "evidencii kapitálnych úlovkov"},
    {"FK_E_RS_KONTROLOVANI_CLEN", kNamingMessage, "člena", "evidencii vykonaných rybárskych stráží"},
    {"FK_E_POSTA_CLEN", kNamingMessage, "člena", "evidencii pošty"},
    {"FK_E_RS_KONTROLOVANI_CLEN_RS", kNamingMessage, "člena rybárskej stráže",
     "evidencii vykonaných rybárskych stráží"},
    {"FK_C_CLENOV_SKUPINA_1", kNamingMessage, "skupinu členov", "číselníku členov"},
    {"FK_C_CLENOV_SKUPINA_2", kNamingMessage, "skupinu členov", "číselníku členov"},
    {"FK_C_CLENOV_SKUPINA_3", kNamingMessage, "skupinu členov", "číselníku členov"},
    {"FK_C_CLENOV_SKUPINA_4", kNamingMessage, "skupinu členov", "číselníku členov"},
    {"FK_C_CLENOV_SKUPINA_5", kNamingMessage, "skupinu členov", "číselníku členov"},
    {"FK_C_REVIRY_JUX_ZO", kNamingMessage, "základnú organizáciu", "číselníku revírov JUX"},
    {"FK_E_POVOLENKY2_ZO", kNamingMessage, "základnú organizáciu", "evidencii povoleniek"},
    {"FK_E_RS_KONTROLOVANI_ZO", kNamingMessage, "základnú organizáciu", "evidencii vykonaných rybárskych stráží"},
    {"FK_E_PRIESTUPKY_REVIR", kNamingMessage, "revír", "evidencii priestupkov"},
    {"FK_E_POVOLENKY2_REVIR", kNamingMessage, "revír", "evidencii povoleniek"},
    {"FK_E_ULOVKY_REVIR", kNamingMessage, "revír", "evidencii úlovkov"},
    {"FK_E_ULOVKY_KAPITALNE_REVIR", kNamingMessage, "revír", "evidencii kapitálnych úlovkov"},
    {"FK_E_ZARYBNOVANIE_ZDROJ_REVIR", kNamingMessage, "revír", "evidencii zarybňovania"},
    {"FK_E_ZARYBNOVANIE_REVIR_REVIR", kNamingMessage, "revír", "evidencii zarybňovania"},
    {"FK_E_RS_KONTROLOVANI_REVIR", kNamingMessage, "revír", "evidencii vykonaných rybárskych stráží"},
    {"FK_E_RS_REVIR_JUX", kNamingMessage, "revír", "evidencii vykonaných rybárskych stráží"},
    {"FK_E_KRMENIA_REVIR", kNamingMessage, "revír", "evidencii kŕmenia revírov"},
    {"FK_E_BRIGADY_REVIR_JUX", kNamingMessage, "revír", "evidencii brigád"},
    {"FK_C_REVIRY_JUX_SEZONNA", kNamingMessage, "položku cenín a tlačív", "číselníku revírov JUX"},
    {"FK_C_REVIRY_JUX_DENNA", kNamingMessage, "položku cenín a tlačív", "číselníku revírov JUX"},
    {"FK_C_REVIRY_JUX_TYZDENNA", kNamingMessage, "položku cenín a tlačív", "číselníku revírov JUX"},
    {"FK_C_REVIRY_JUX_SEZONNA_CUDZI", kNamingMessage, "položku cenín a tlačív", "číselníku revírov JUX"},
    {"FK_C_REVIRY_JUX_DENNA_CUDZI", kNamingMessage, "položku cenín a tlačív", "číselníku revírov JUX"},
    {"FK_C_REVIRY_JUX_TYZDENNA_CUDZI", kNamingMessage, "položku cenín a tlačív", "číselníku revírov JUX"},
    {"FK_E_POVOLENKY2_CENINY", kNamingMessage, "položku cenín a tlačív", "evidencii povoleniek"},
    {"FK_E_CENINY_CENINY", kNamingMessage, "položku cenín a tlačív", "evidencii cenín a tlačív"},
    {"FK_E_CENINY_PARTNER", kNamingMessage, "partnera", "evidencii cenín a tlačív"},
    {"FK_E_FAKTURY_ODB_JEDIN", kNamingMessage, "partnera", "evidencii faktúr"},
    {"FK_E_FAKTURY_DOD_JEDIN", kNamingMessage, "partnera", "evidencii faktúr"},
    {"FK_E_POKLADNA_PARTNER", kNamingMessage, "partnera", "evidencii pokladne a banky"},
    {"FK_E_POSTA_PARTNERI", kNamingMessage, "partnera", "evidencii pošty"},
    {"FK_E_ULOVKY_DRUH", kNamingMessage, "druh ryby", "evidencii úlovkov"},
    {"FK_E_ULOVKY_KAPITALNE_DRUH", kNamingMessage, "druh ryby", "evidencii kapitálnych úlovkov"},
    {"FK_E_ZARYBNOVANIE_ZDROJ_DRUH", kNamingMessage, "druh ryby", "evidencii zarybňovania"},
    {"FK_E_ZARYBNOVANIE_ZDROJ_UHRADA", kNamingMessage, "zdroj úhrady", "evidencii zarybňovania"},
    {"FK_E_KRMENIA_KRMIVO", kNamingMessage, "krmivo", "evidencii kŕmenia revírov"},
    {"FK_E_BRIGADY_TYPY_BRIGAD", kNamingMessage, "typ brigády", "evidencii brigád"},
    {"FK_E_FAKTURY_ROK_DOKLAD", kNamingMessage, "druh dokladu", "evidencii faktúr"},
    {"FK_E_POKLADNA_FAKTURA", kNamingMessage, "faktúru", "evidencii pokladne a banky"},
    {"FK_C_DRUZSTVA_PRETEKAROV_PC_LIG", kNamingMessage, "súťaž", "číselníku družstiev pretekárov"},
    {"FK_C_PRETEKARI_LIGA", kNamingMessage, "súťaž", "číselníku pretekárov"},
    {"FK_E_PRETEKY_LIGA", kNamingMessage, "súťaž", "evidencii pretekov"},
    {"FK_C_PRETEKARI_DRUZSTVO", kNamingMessage, "družstvo", "číselníku pretekárov"},
    {"FK_E_PRETEKY_PRETEKARI_DRUZSTVO", kNamingMessage, "družstvo", "evidencii pretekov"},
    {"FK_E_PRETEKY_PRETEKARI_PRETEKAR", kNamingMessage, "pretekára", "evidencii pretekov"},
};

// Linear search over the fixed table on every call; the table is short and is consulted only when
// a delete is refused.
const TReference* Find(const QString& constraint) {
  for (const TReference& reference : kReferences)
    if (constraint == QLatin1String(reference.constraint)) return &reference;
  // A null result means the name is unlisted, and both public functions treat it that way.
  return nullptr;
}

} // namespace

TReferenceRefusal ReferenceRefusal(const QString& constraint) {
  const TReference* reference = Find(constraint);
  // An unlisted constraint still gives 2008, with a generic record and register, so the user
  // always sees a full sentence rather than a bare server error.
  if (!reference)
    return {kNamingMessage, ProgramResources::NumberedMessageDialogText(kNamingMessage)
                                .arg(QStringLiteral("záznam"), QStringLiteral("inej evidencii"))};
  // The three member references (2002, 2003, 2006) name the register in their own words, so their
  // text is shown without arg.
  if (reference->message != kNamingMessage)
    return {reference->message, ProgramResources::NumberedMessageDialogText(reference->message)};
  // fromUtf8 is needed because the table's strings hold Slovak letters as UTF-8 bytes. The two
  // QString arguments fill the message's two lowest-numbered placeholders; for FK_E_ULOVKY_REVIR
  // they are "revír" and "evidencii úlovkov".
  return {kNamingMessage, ProgramResources::NumberedMessageDialogText(kNamingMessage)
                              .arg(QString::fromUtf8(reference->record), QString::fromUtf8(reference->referredFrom))};
}

// True for every table entry, including the three with their own messages, so the only name it
// rejects is one that ReferenceRefusal answers with the generic text.
bool IsListedReference(const QString& constraint) { return Find(constraint) != nullptr; }
