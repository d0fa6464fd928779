#include "MpvLog.h"

#include "PlayerLog.h"

#include <mpv/client.h>

#include <QByteArray>

#include <cstring>

namespace velarion {

namespace {

bool startsWith(const char* text, const char* start) {
    return std::strncmp(text, start, std::strlen(start)) == 0;
}

// What libmpv says while it looks for a hardware decoder or an audio output
// that the machine may not have; the fallback (software decoding, the next
// output, silence) follows, and velarion.player names a window left silent.
bool isProbing(const char* prefix, const char* text) {
    static constexpr const char* kProbingModules[] = {"vaapi", "vdpau", "cuda", "ao"};
    for (const char* module : kProbingModules) {
        const std::size_t length = std::strlen(module);
        if (std::strncmp(prefix, module, length) == 0 &&
            (prefix[length] == '\0' || prefix[length] == '/'))
            return true;
    }
    return std::strcmp(prefix, "ffmpeg") == 0 &&
           (startsWith(text, "AVHWDeviceContext:") || startsWith(text, "AVHWFramesContext:"));
}

} // namespace

const char* mpvLogLevel() {
    if (lcMpv().isDebugEnabled())
        return "v";
    if (lcMpv().isInfoEnabled())
        return "info";
    return "error";
}

QtMsgType mpvMessageType(const char* prefix, int level, const char* text) {
    if (isProbing(prefix, text) || level > MPV_LOG_LEVEL_INFO)
        return QtDebugMsg;
    return level <= MPV_LOG_LEVEL_ERROR ? QtWarningMsg : QtInfoMsg;
}

void logMpvMessage(const mpv_event_log_message& message) {
    QByteArray text(message.text);
    while (text.endsWith('\n'))
        text.chop(1);
    switch (mpvMessageType(message.prefix, message.log_level, message.text)) {
    case QtWarningMsg:
        qCWarning(lcMpv, "[%s] %s", message.prefix, text.constData());
        break;
    case QtInfoMsg:
        qCInfo(lcMpv, "[%s] %s", message.prefix, text.constData());
        break;
    default:
        qCDebug(lcMpv, "[%s] %s", message.prefix, text.constData());
        break;
    }
}

} // namespace velarion
