// The tables of util/Table.inc.
#include "util/Table.inc"
#include <QtCore/QFile>
