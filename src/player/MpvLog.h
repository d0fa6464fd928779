#pragma once
// libmpv's messages in the log category velarion.mpv. What a user must act on
// (a file that cannot play, no sound) is said by velarion.player; of libmpv's
// own, only its errors are warnings, and the probing it does at every start
// (hardware decoders, audio outputs tried in turn) is debug output.

#include <QtGlobal>

struct mpv_event_log_message;

namespace velarion {

// The least severe of libmpv's levels that velarion.mpv lets through, as
// mpv_request_log_messages takes it.
const char* mpvLogLevel();

// The Qt level a message of libmpv's (its prefix, MPV_LOG_LEVEL_*, text) is
// logged at.
QtMsgType mpvMessageType(const char* prefix, int level, const char* text);

void logMpvMessage(const mpv_event_log_message& message);

} // namespace velarion
