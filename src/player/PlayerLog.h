#pragma once
// Logging categories of the player. Warnings show by default; more with
// QT_LOGGING_RULES, e.g. "velarion.*.debug=true".

#include <QLoggingCategory>

namespace velarion {

// Why a medium could not be played, and a window that plays without sound.
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
// libmpv's own messages.
Q_DECLARE_LOGGING_CATEGORY(lcMpv)

} // namespace velarion
