#pragma once
#include <QtCore/QSize>
#include <QtCore/QString>

// The QT_QPA_PLATFORM value for a helper process on the offscreen platform
// with one screen of `size` pixels (the scale comes from QT_SCALE_FACTOR),
// its description written into `folder`; empty when it could not be written.
QString OffscreenScreenPlatform(const QString& folder, QSize size);
