/*
 * Holds a per-user lock for as long as the object lives. Acquire asks LockFolder for a directory,
 * opens the named file there and takes a non-blocking flock on it. The open descriptor carries the
 * lock, so it is kept until destruction; the file itself stays on disk and its mere existence
 * means nothing.
 */
#include "SingleInstance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace velarion {

namespace {

// Reads errno, so call it before anything else can change that.
std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Uses lstat so that a symbolic link is judged as itself and refused as not a directory. The mask
// 077 rejects any group or other access: 0700 passes, 0750 does not.
bool IsOwnPrivateFolder(const std::string& path, std::string& message) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        message = ErrnoText("cannot examine", path);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        message = path + " is not a private folder of this user";
        return false;
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(std::string name) : name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    if (fd_ >= 0) {
        // Closing the descriptor releases the lock.
        close(fd_);
    }
}

std::string SingleInstance::LockFolder(std::string& message) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        struct stat st {};
        if (stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid()) {
            return runtime;
        }
    }
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    // For user 1000 with TMPDIR unset this is /tmp/velarion-1000.
    const std::string folder = base + "/velarion-" + std::to_string(getuid());
    // A folder left by an earlier run is fine here, since the check below decides whether it can
    // be used.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        message = ErrnoText("cannot create", folder);
        return {};
    }
    // An existing entry may be someone else's folder or a link planted there.
    if (!IsOwnPrivateFolder(folder, message)) {
        return {};
    }
    return folder;
}

SingleInstance::Result SingleInstance::Acquire() {
    const std::string folder = LockFolder(message_);
    if (folder.empty()) {
        return Result::Unavailable;
    }
    const std::string path = folder + "/" + name_;
    // Close-on-exec: a program started from here (a browser from the About
    // box) must not inherit the lock and outlive us holding it.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd_ < 0) {
        message_ = ErrnoText("cannot open", path);
        return Result::Unavailable;
    }
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Another holder shows up as EWOULDBLOCK at once, because of LOCK_NB. errno is examined
        // before close, which may overwrite it.
        const bool held = errno == EWOULDBLOCK;
        message_ = held ? "" : ErrnoText("cannot lock", path);
        close(fd_);
        fd_ = -1;
        return held ? Result::AlreadyRunning : Result::Unavailable;
    }
    return Result::Acquired;
}

} // namespace velarion
