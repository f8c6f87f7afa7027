#pragma once
#include <QtCore/QString>

// The embedded engine keeps the lock files of every database it opens (the
// tables the processes of one database share) in one folder: the one
// FIREBIRD_LOCK names, else /tmp/firebird. The client library reads the
// variable once, when it first reads its configuration (the first attach,
// not the library's load), and keeps it for the life of the process.
// /tmp/firebird belongs to whoever made it first (the server package makes
// it its own, 0770; so does the first account's engine), and every other
// account's engine is then refused it: the program names a folder of the
// user's own instead.

// Names the user's own lock folder for the engine, the private state
// folder's "firebird" (0700, made as PrivateStateFolder makes its own),
// unless the environment already names one (tests, administrators). Call
// it before any thread starts (it sets the environment) and before anything
// reads the client library's configuration. Returns 0, or the error of
// making the folder, when the engine keeps its default.
int UseOwnEngineLockFolder();

// The folder the engine keeps its lock files in.
QString EngineLockFolder();

// Why the engine cannot use its lock folder, in Slovak, with what to do;
// empty when it can (or could make it).
QString EngineLockFolderFault();
