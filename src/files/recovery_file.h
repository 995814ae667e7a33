#pragma once

#include "model/flowsheet.h"
#include "settings/settings_table.h"

#include <string>

namespace flowrig {

// The copy of an unsaved design that lets a design survive a crash.
inline constexpr const char* kRecoveryFileName = "recovery.pro";

// $XDG_STATE_HOME/flowrig, or ~/.local/state/flowrig when that is unset, empty or
// not an absolute path. Empty when neither that nor $HOME is known.
std::string default_recovery_dir();

// The design file bytes of the design as it stands. Unlike a save, the tables are
// left untouched: the copy is written from a copy of them.
std::string recovery_bytes(const Flowsheet& sheet, const SettingsTable& settings);

} // namespace flowrig
