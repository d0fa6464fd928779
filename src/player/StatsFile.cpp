/*
 * Gives a writer that wants a path an anonymous file in memory, and reads it back through the
 * descriptor.
 */
#include "StatsFile.h"

#include <sys/mman.h>
#include <unistd.h>

namespace velarion {

StatsFile::StatsFile() : fd_(memfd_create("velarion-stats", MFD_CLOEXEC)) {
    if (fd_ >= 0)
        path_ = "/proc/self/fd/" + std::to_string(fd_);
}

StatsFile::~StatsFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::string StatsFile::text() const {
    std::string text;
    char buffer[65536];
    // Each call reads from offset 0 again, so it returns the whole text.
    for (off_t at = 0; fd_ >= 0;) {
        const ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    return text;
}

} // namespace velarion
