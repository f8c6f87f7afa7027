/*
 * Sets XDG_CONFIG_HOME to a temporary or caller-given folder and XDG_STATE_HOME to its state
 * subfolder.
 */
#include "tests/support/ConfigFolder.h"
#include <QtCore/QDir>

TConfigFolder::TConfigFolder()
    : own_(std::in_place), path_(own_->isValid() ? own_->path() : QString()), variable_("XDG_CONFIG_HOME", path_),
      state_("XDG_STATE_HOME", StatePath()) {}

TConfigFolder::TConfigFolder(const QString& path)
    : path_(Created(path)), variable_("XDG_CONFIG_HOME", path_), state_("XDG_STATE_HOME", StatePath()) {}

// Returns empty when mkpath fails, which makes IsValid false.
QString TConfigFolder::Created(const QString& path) { return QDir().mkpath(path) ? path : QString(); }
