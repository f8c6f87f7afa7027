#pragma once
// A selection set the database refuses part-way: the insert of one key into
// the set fails with one of the schema's own exceptions, which the error
// handler words, after the keys before it went in.
#include "db/IBDatabase.h"
#include "platform/base/ProgramResources.h"
#include "tests/support/SqlTestRoutines.h"

inline void RefuseSelectionKey(TIBDatabase& database, int key) {
  ExecCommitted(database,
                QStringLiteral("create or alter trigger t_test_refuse for temp_spracuj before insert as begin "
                               "if (new.cislo = %1) then exception err_002; end")
                    .arg(key));
}

// The one message the user sees for the refused key.
inline QString SelectionRefusal() { return ProgramResources::NumberedMessageDialogText(2004); }
