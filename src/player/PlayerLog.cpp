/*
 * Debug and info messages of both categories are off by default.
 */
#include "PlayerLog.h"

namespace velarion {

Q_LOGGING_CATEGORY(lcPlayer, "velarion.player", QtWarningMsg)
Q_LOGGING_CATEGORY(lcMpv, "velarion.mpv", QtWarningMsg)

} // namespace velarion
