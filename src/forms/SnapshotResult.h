#pragma once
// What saving the snapshots of the windows came to.

#include <QString>
#include <QStringList>

namespace velarion {

struct SnapshotResult {
    bool ok = false;
    QStringList files; // the paths written, when ok
    QString error;     // why nothing was written, when not
};

} // namespace velarion
