#include "SnapshotFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>

namespace velarion {

namespace {

// Several snapshots of one frame may be kept; beyond that, something is amiss.
constexpr int kMostSuffixes = 9999;

QString Candidate(const QString& folder, const QString& stem, int n) {
    const QString name = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

} // namespace

QString SnapshotStem(const std::string& clipPath, std::int64_t frame) {
    const QString name = QFileInfo(QString::fromLocal8Bit(clipPath)).completeBaseName();
    return name + QStringLiteral("_%1").arg(frame);
}

SavedPicture SavePictureAsPng(const QImage& image, const QString& folder, const QString& stem) {
    // Hidden, and in the same folder so that the rename is one step.
    const QString partial = QDir(folder).filePath(
        QStringLiteral(".velarion-%1.part").arg(QRandomGenerator::global()->generate64(), 0, 16));
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {{}, file.errorString()};
    QImageWriter writer(&file, "png");
    const bool written = writer.write(image);
    const QString writeError = written ? QString() : writer.errorString();
    const bool flushed = written && file.flush();
    const QString flushError = file.errorString();
    file.close();
    if (!written || !flushed || file.error() != QFileDevice::NoError) {
        QFile::remove(partial);
        return {{}, !written ? writeError : flushError};
    }
    // A name taken between the look and the rename is skipped: the rename
    // refuses to replace a file.
    for (int n = 1; n <= kMostSuffixes; ++n) {
        const QString path = Candidate(folder, stem, n);
        if (QFileInfo::exists(path))
            continue;
        QFile moved(partial);
        if (moved.rename(path))
            return {path, {}};
        if (!QFileInfo::exists(path)) {
            QFile::remove(partial);
            return {{}, moved.errorString()};
        }
    }
    QFile::remove(partial);
    return {{}, QStringLiteral("no free name for %1").arg(stem)};
}

} // namespace velarion
