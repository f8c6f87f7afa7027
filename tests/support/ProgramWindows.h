#pragma once
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The program itself, started by a test on an X display of its own
// (TWindowManagerDisplay): its windows as the server has them, and the
// files it holds.

// Lays the program the build made, `built` (its file, named Vimek there)
// and the files `beside` of its folder, into `folder` (made where missing):
// a link of each, or a copy where none can be made, as a user has the
// program in a folder of his own; false where one could not be laid. A
// test starts the program only so, with settings of its own there: the
// build's program folder holds the user's settings, database and templates.
bool LayProgram(const QString& built, const QString& folder, const QStringList& beside = {});

// Runs xdotool on the display; false when it failed. Its output goes to
// `output` where given.
bool XdoTool(const QString& display, const QStringList& arguments, QString* output = nullptr);
// The titles of the process's visible windows on the display, by window.
QMap<QString, QString> WindowsOf(const QString& display, qint64 process);
// Whether the process holds open the file, or a file whose path starts so.
bool Holds(qint64 process, const QString& file);

// The program in the folder `program`, started on the display with the
// environment `environment` (through `wrapper`, a program and its arguments
// that run it, where given: another account's start), its database
// attached: its main window shows, and no message. Fails the test otherwise.
void StartAttached(QProcess& started, const QString& program, const QString& database,
                   const QProcessEnvironment& environment, const QString& display, const QStringList& wrapper = {});
