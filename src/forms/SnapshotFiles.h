#pragma once
// Picture files that never replace a file and are never left half written.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <string>

namespace velarion {

// "<clip>_<frame>": the clip's file name without its folder and extension.
QString SnapshotStem(const std::string& clipPath, std::int64_t frame);

struct SavedPicture {
    QString path;  // empty when it failed
    QString error; // why
};

// Why a file could not be written, for error (an errno value): the system's
// words, except for a full disk or quota, which say so plainly.
QString FileErrorText(int error);

// Writes all of bytes to the open file fd; an empty string, or why not.
QString WriteAll(int fd, const QByteArray& bytes);

// Writes image as PNG to a temporary file in folder, then renames it to the
// first free one of "<stem>.png", "<stem>-2.png", "<stem>-3.png"...; the
// rename never replaces a file. On failure no file remains.
SavedPicture SavePictureAsPng(const QImage& image, const QString& folder, const QString& stem);

} // namespace velarion
