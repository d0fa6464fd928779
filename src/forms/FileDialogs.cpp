/*
 * Asks the user for files or folders through Qt's dialogs and hands file choices back as bytes in
 * the file system's encoding. The open and save dialogs follow one path: set up, run, return empty
 * on cancel, then enter the chosen file's folder and convert the name. That folder change affects
 * the whole process, so it happens only after a file has really been chosen. The snapshot folder
 * functions stay apart from this and return QString.
 */
#include "FileDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace velarion {

namespace {

// The size is passed along, so the bytes are copied by length and not up to a terminator.
std::string PathBytes(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void EnterFolderOf(const QString& chosen) {
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
}

} // namespace

QString QtNameFilter(const std::string& filter) {
    if (filter.empty())
        return {};
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList entries;
    // Parts come in pairs, description then patterns. "A|*.a;*.b|B|*.c" gives "A (*.a *.b);;B
    // (*.c)"; a last description without patterns gets empty brackets.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        entries << parts[i] + QStringLiteral(" (") +
                       patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

std::vector<std::string> ChooseFilesToOpen(QWidget* parent, const std::string& openFilter) {
    QFileDialog dialog(parent, QStringLiteral("ファイルを開く"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // An empty filter leaves the dialog's own default in place, so files of every kind are
    // offered.
    const QString filter = QtNameFilter(openFilter);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    // Qt's pattern list stays out of sight: the user reads the description as it is.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return {};
    // The first file decides the folder for the whole selection. selectedFiles gives absolute
    // paths, so the change of directory does not affect the conversions below.
    EnterFolderOf(files.first());
    std::vector<std::string> paths;
    for (const QString& file : files)
        paths.push_back(PathBytes(file));
    return paths;
}

std::string ChoosePlaylistToSave(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("プレイリスト保存"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("プレイリスト (*.m3u)"));
    // Qt adds the suffix itself, before it checks whether the file exists, so the question about
    // replacing concerns the final name.
    dialog.setDefaultSuffix(QStringLiteral("m3u"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().first();
    EnterFolderOf(file);
    return PathBytes(file);
}

std::string ChooseMetricsToSave(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("計測結果を保存"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString csv = QStringLiteral("CSV (*.csv)");
    dialog.setNameFilters({csv, QStringLiteral("JSON (*.json)")});
    // The CSV filter is the first and so chosen from the start without a filterSelected signal;
    // its suffix has to be set here.
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // A name without an extension takes the chosen filter's.
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, csv](const QString& filter) {
            // Compares with the very string given to setNameFilters, so the two must stay
            // identical; any other filter counts as JSON.
            dialog.setDefaultSuffix(filter == csv ? QStringLiteral("csv") : QStringLiteral("json"));
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString file = dialog.selectedFiles().first();
    EnterFolderOf(file);
    return PathBytes(file);
}

QString ChooseSnapshotFolder(QWidget* parent, const QString& current) {
    // The current directory stays: relative playlist entries resolve against it.
    return QFileDialog::getExistingDirectory(parent, QStringLiteral("スナップショットの保存先"),
                                             current);
}

QString DefaultSnapshotFolder() {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // writableLocation returns an empty string when it cannot determine the folder.
    if (pictures.isEmpty())
        pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    // Only builds the path; the folder is not created here.
    return QDir(pictures).filePath(QStringLiteral("Velarion"));
}

} // namespace velarion
