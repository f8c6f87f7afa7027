#pragma once
#include <QtCore/QString>

// The XML attributes "DataSet" (owner, ".", data set) and "DataField" of a
// field reference, when it names both a data set and a field.
void rpXmlDataFieldAttributes(QString& element, const QString& reference);
