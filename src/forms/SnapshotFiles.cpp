#include "SnapshotFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

QString FileErrorText(int error) {
    if (error == ENOSPC || error == EDQUOT)
        return QStringLiteral("ディスクの空き容量がありません");
    return QString::fromLocal8Bit(std::strerror(error));
}

QString WriteAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return FileErrorText(errno);
        data += written;
        left -= written;
    }
    return {};
}

SavedPicture SavePictureAsPng(const QImage& image, const QString& folder, const QString& stem) {
    // Encoded first, so that a failing disk is told apart from a failing
    // encoder: QImageWriter reports any write error as "unknown".
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        return {{}, writer.errorString()};
    // Hidden, and in the same folder so that the rename is one step.
    const QString partial = QDir(folder).filePath(
        QStringLiteral(".velarion-%1.part").arg(QRandomGenerator::global()->generate64(), 0, 16));
    const QByteArray name = QFile::encodeName(partial);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return {{}, FileErrorText(errno)};
    QString error = WriteAll(fd, png);
    // A file system may report a full disk only as the file is closed.
    if (::close(fd) != 0 && error.isEmpty())
        error = FileErrorText(errno);
    if (!error.isEmpty()) {
        ::unlink(name.constData());
        return {{}, error};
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
