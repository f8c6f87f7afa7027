/*
 * Encodes one statement in code page 1250 and has the server run it at once, in the given
 * connection and transaction, with no prepared statement and no parameters.
 */
#include "db/IBSQL.h"
#include "core/CodePage1250.h"
#include "db/FbClient.h"
#include "db/IBDatabase.h"
#include "db/IBTransaction.h"
#include <ibase.h>

using namespace FbClient;

void TIBSQL::ExecImmediate(const QString& statement) {
  if (!database_ || !transaction_) throw EIBError(QStringLiteral("Príkaz nemá databázu alebo transakciu."));
  QByteArray text;
  try {
    // A character outside code page 1250 stops the statement here, before the server sees it, as
    // an EIBError carrying the encoder's message.
    text = Cp1250::Encode(statement);
  } catch (const ECodePageError& e) {
    throw EIBError(QStringLiteral("Príkaz nie je možné poslať serveru: %1").arg(e.Message()));
  }
  Firebird::ITransaction* transaction = transaction_->Handle();
  Firebird::IAttachment* attachment = database_->Attachment();
  database_->ServerCall([&] {
    TStatus status;
    attachment->execute(&status, transaction, unsigned(text.size()), text.constData(), SQL_DIALECT_V6, nullptr, nullptr,
                        nullptr, nullptr);
    // Check raises a failure the server reports.
    status.Check();
  });
}
