#pragma once
// One running copy per user: an exclusive lock on a file in the user's
// runtime folder. The kernel drops the lock when the process ends, however
// it ends, so a crashed copy never blocks the next start.

#include <string>

namespace velarion {

class SingleInstance {
public:
    enum class Result {
        Acquired,       // this copy is the only one
        AlreadyRunning, // another copy holds the lock
        Unavailable,    // no safe place for the lock; message says why
    };

    // name: the lock's file name, e.g. "Velarion".
    explicit SingleInstance(std::string name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Result Acquire();
    const std::string& Message() const { return message_; }

    // $XDG_RUNTIME_DIR when it is an absolute path to a folder of ours,
    // else velarion-<uid> in $TMPDIR (or /tmp), made 0700 and required to be
    // a private folder of ours.
    static std::string LockFolder(std::string& message);

private:
    std::string name_;
    std::string message_;
    int fd_ = -1;
};

} // namespace velarion
