#pragma once
#include "tests/support/EventBound.h"
#include <QtCore/QSize>
#include <QtCore/QString>
#include <string>

// The QT_QPA_PLATFORM value for a helper process on the offscreen platform
// with one screen of `size` pixels (the scale comes from QT_SCALE_FACTOR),
// its description written into `folder`; empty when it could not be written.
QString OffscreenScreenPlatform(const QString& folder, QSize size);

// Runs the helper test "Suite.DISABLED_Name" on one 1280 x 1024 screen at
// 150 % (a branch's laptop) and gives its standard output and error; a
// screen that could not be described, or a helper that did not start or end
// within `timeoutMs` (kEventBoundMs, or a multiple for a long run), fails the calling test and gives what came.
std::string HelperOutputOnAScaledScreen(const QString& helperTest, int timeoutMs);
