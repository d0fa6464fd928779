#pragma once
// What saving the snapshots of the windows came to.

#include <QString>
#include <QStringList>

namespace velarion {

struct SnapshotResult {
    bool ok = false;
    QStringList files; // the paths written, when ok
    QString error;     // why nothing was written, when not
    // Not yet: a window's frame is still on its way (a step shows its frame
    // before libmpv has landed there); the same call will do once it has.
    bool unsettled = false;
};

} // namespace velarion
