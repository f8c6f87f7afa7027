#pragma once
#include "core/Exception.h"
#include <QtCore/QSet>
#include <QtCore/QString>
#include <functional>

// Handlers that run again at every repaint, mouse move or click (a page's
// paint, the inspector's listing of the selection) must not raise: what they
// let out reached the program's error report each time, and the report's
// window, once closed, brought the next repaint and the next report. What
// such a handler runs into (a database that cannot be opened, a page that
// cannot be read whole) is an expected refusal: it is told once, and the
// handler goes on with what it has.
class TrpRefusalNotice {
public:
  // Tells `text` in the engine's error box once the handler has returned (a
  // modal box inside a paint would have the page paint again beneath it); a
  // text told once is not told again until the notice forgets it, also when
  // others were told between (two pages on view, each with its own). An
  // empty text tells nothing.
  void Tell(const QString& text);
  void Forget() { told_.clear(); }

  // Runs `work` for a handler that must not raise: an Exception it raises is
  // worded by `wording` (its own message without one), told, and not raised
  // again. A run that goes through forgets what was told, so the next
  // refusal is told anew. False when `work` was refused.
  bool Run(const std::function<void()>& work, const std::function<QString(const Exception&)>& wording = {});

private:
  QSet<QString> told_;
};
