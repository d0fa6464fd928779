#pragma once
// For end-to-end tests of the real program: when VELARION_STATE_DUMP names a
// file, the windows' playlists and flags are written there as text, one
// "Name[w]=value" line each, paths as their bytes.

#include "WindowState.h"

namespace velarion {

void WriteStateDumpIfAsked(const MainWindowState& state);

} // namespace velarion
