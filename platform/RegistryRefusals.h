#pragma once
#include <QtCore/QString>

// The store of the user's settings (the registry stand-in: the windows'
// places, the last choices of dialogs) that cannot be written is told once,
// as a warning naming its file and the system's reason, and told again only
// after a write has gone through meanwhile: on a full disk each window
// closed, and each of its values, would otherwise bring a box of its own.
// main() installs it; nothing is told without it.
void TellRegistryRefusals();

// The warning: "Nastavenia programu ... sa nedajú uložiť do súboru <file>: <reason>. ..."
QString RegistryRefusalText(const QString& filePath, int error);
