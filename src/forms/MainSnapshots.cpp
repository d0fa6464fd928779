// Snapshots: the picture of every open window at its source's size, named
// after the clip and the frame, and one picture of all windows as shown.

#include "FileDialogs.h"
#include "MainUnit.h"
#include "SnapshotFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStatusBar>

#include <utility>
#include <vector>

namespace velarion {

namespace {

SnapshotResult Failed(QString error) {
    return {false, {}, std::move(error)};
}

} // namespace

SnapshotResult TfrmMain::SaveSnapshots(const QString& folder) {
    QString target = folder.isEmpty() ? SnapshotFolder : folder;
    if (target.isEmpty())
        target = DefaultSnapshotFolder();

    std::vector<std::pair<QImage, QString>> pictures;
    QRect shown;
    {
        // One paint's set, as on the screen.
        PresentationGate::Freeze freeze(*presentationGate_);
        for (int i = 0; i < kWindowCount; ++i)
            if (Players[i] != nullptr)
                shown |=
                    QRect(WndRect[i].Left, WndRect[i].Top, WndRect[i].Width, WndRect[i].Height);
        if (!shown.isEmpty())
            pictures.emplace_back(
                ClientArea->grab(shown).toImage(),
                QStringLiteral("Velarion_") +
                    QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    }
    for (int i = 0; i < kWindowCount; ++i) {
        if (!IsOpenWindow(i) || AudioOnly[i] != 0)
            continue;
        const QImage source = Players[i]->sourcePicture();
        if (!source.isNull())
            pictures.emplace_back(source,
                                  SnapshotStem(Players[i]->FileName(), Players[i]->ShownFrame()));
    }
    if (pictures.size() < 2)
        return Failed(QStringLiteral("スナップショットを保存する映像がありません"));

    if (!QDir().mkpath(target))
        return Failed(QStringLiteral("フォルダ %1 を作成できません").arg(target));
    SnapshotResult result{true, {}, {}};
    for (const auto& [picture, stem] : pictures) {
        const SavedPicture saved = SavePictureAsPng(picture, target, stem);
        if (saved.path.isEmpty()) {
            // All or nothing: a half set would pass for a whole one.
            for (const QString& written : std::as_const(result.files))
                QFile::remove(written);
            return Failed(QStringLiteral("スナップショットを %1 に保存できません: %2")
                              .arg(target, saved.error));
        }
        result.files << saved.path;
    }
    return result;
}

void TfrmMain::mnuFileSnapshotClick(QObject*) {
    const SnapshotResult result = SaveSnapshots({});
    sbStatusBar->showMessage(result.ok ? QStringLiteral("%1 枚を %2 に保存しました")
                                             .arg(result.files.size())
                                             .arg(QFileInfo(result.files.first()).absolutePath())
                                       : result.error);
}

void TfrmMain::mnuFileSnapshotFolderClick(QObject*) {
    const QString current = SnapshotFolder.isEmpty() ? DefaultSnapshotFolder() : SnapshotFolder;
    const QString chosen = SnapshotFolderDialog(this, current);
    if (chosen.isEmpty())
        return;
    SnapshotFolder = chosen;
    sbStatusBar->showMessage(QStringLiteral("スナップショットの保存先: %1").arg(chosen));
}

} // namespace velarion
