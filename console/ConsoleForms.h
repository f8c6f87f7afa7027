#pragma once

// Registers the service console's forms with the main window's form registry.
void RegisterConsoleForms();

// The SQL console's part of the program's end, once the main window has
// closed: the statements it left running have their connections cancelled
// and dropped. One the embedded engine still compiles would keep the
// process, and the database file with it, for as long as the compile runs
// (the exit's clean-up waits for the engine, and the next start finds the
// file opened): the process then ends here at once with `exitCode`.
void EndConsoleAtProgramEnd(int exitCode);
