/*
 * Writes each window's open flag and playlist to the file an environment variable names, and does
 * nothing when that variable is unset or empty.
 */
#include "StateDump.h"

#include <cstdlib>
#include <fstream>

namespace velarion {

void WriteStateDumpIfAsked(const MainWindowState& state) {
    const char* path = std::getenv("VELARION_STATE_DUMP");
    if (path == nullptr || *path == '\0') {
        return;
    }
    // Truncated, so that no lines of a longer earlier dump remain.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (int w = 0; w < kWindowCount; ++w) {
        out << "Opened[" << w << "]=" << state.Opened[w] << '\n'
            << "ListCount[" << w << "]=" << state.ListCount(w) << '\n'
            << "ListPos[" << w << "]=" << state.ListPos[w] << '\n';
        for (std::size_t k = 0; k < state.Playlists[w].size(); ++k) {
            out << "Playlists[" << w << "][" << k << "]=" << state.Playlists[w][k] << '\n';
        }
    }
}

} // namespace velarion
