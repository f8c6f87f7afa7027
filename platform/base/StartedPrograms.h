#pragma once
#include "platform/base/ChildStart.h"
#include <QtCore/QByteArrayList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

class QUrl;

// The programs the program starts for the user and the desktop, each
// through StartChild (ChildStart.h), so that none holds anything of the
// program's: not its database, nor a file of a stick.

// A program and its arguments as StartChild takes them, in the program's
// environment; they live as long as this.
class TProgramArguments {
public:
  TProgramArguments(const QString& program, const QStringList& arguments);
  TChildStart Start() const;

private:
  QByteArrayList texts_;
  std::vector<char*> pointers_;
};

// Starts `program` (a name looked up in PATH, or a path) with `arguments`
// apart from the program, in the program's environment; true when it runs.
bool StartProgramApart(const QString& program, const QStringList& arguments);

// Hands a web or mail address, or a local file's URL, to the desktop's
// program for it (xdg-open); true when that was started.
bool OpenInDesktopProgram(const QUrl& url);

// Where no session bus is named (DBUS_SESSION_BUS_ADDRESS) nor found where
// the bus library looks for one ($XDG_RUNTIME_DIR/bus), starts the
// desktop's as the bus library would (dbus-launch --autolaunch), and names
// it, or where none could be started names none ("disabled:"): the bus
// library's own start, when the program first asks for the bus, would hand
// the launcher, and the bus it leaves running, the program's database.
// Called first thing, before the program opens anything.
void NameTheSessionBus();
