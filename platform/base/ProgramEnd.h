#pragma once

// The program's end. Some work may still wait when the windows have
// closed, on something that does not answer: a statement of the SQL console
// inside the embedded engine, a call the user stopped waiting for on a
// server, a write or a question a drive's driver holds, a dead export's
// settling, a file dialog's list. Each kind of such work says so here as it
// first begins (MayWaitAtProgramEnd), with the routine that settles it, and
// main() ends through EndProgram, the one way out: every such routine is
// given its short bound, and where work is left the process ends without
// it, its own descriptors closed first, so that the next start finds its
// guard, its database and its locks free however long that work waits.

// Settles one kind of work at the program's end: waits its own short bound
// for the work to end (letting it go first where it can) and answers
// whether none is left.
using TSettleAtProgramEnd = bool (*)();

// Registers a kind of work that may still wait at the program's end, once:
// registering the same routine again changes nothing. Any thread.
void MayWaitAtProgramEnd(TSettleAtProgramEnd settle);

// Runs every routine registered, in the order of registration. Where none
// has work left, returns `exitCode` for main() to return (the statics are
// destroyed as usual); otherwise ends the process here with `exitCode`
// after closing every descriptor of its own that is not on a FUSE mount
// (whose close a driver that does not answer would hold): the statics the
// left work may still touch are never destroyed under it, and what was
// written so far is flushed.
int EndProgram(int exitCode);
