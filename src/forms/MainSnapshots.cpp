// Snapshots: the picture of every open window at its source's size, named
// after the clip and the frame, and one picture of all windows as shown.

#include "FileDialogs.h"
#include "MainUnit.h"
#include "SnapshotFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPalette>
#include <QStatusBar>

#include <utility>
#include <vector>

namespace velarion {

namespace {

SnapshotResult Failed(QString error) {
    return {false, {}, std::move(error)};
}

// Every window where it is, its player or its still picture painting as it
// does on the screen.
QImage WindowsAsShown(const TfrmMain& f) {
    std::vector<QWidget*> windows;
    QRect area;
    for (int i = 0; i < kWindowCount; ++i) {
        if (f.Players[i] == nullptr)
            continue;
        QWidget* shown = f.AudioOnly[i] != 0 ? static_cast<QWidget*>(f.Images[i]) : f.Players[i];
        if (shown != nullptr && !shown->geometry().isEmpty()) {
            windows.push_back(shown);
            area |= shown->geometry();
        }
    }
    if (area.isEmpty())
        return {};
    QImage all(area.size(), QImage::Format_RGB32);
    all.fill(f.palette().color(QPalette::Window)); // between the windows
    QPainter painter(&all);
    for (QWidget* window : windows)
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(), window->grab());
    return all;
}

} // namespace

SnapshotResult TfrmMain::saveSnapshots(const QString& folder) {
    QString target = folder.isEmpty() ? SnapshotFolder : folder;
    if (target.isEmpty())
        target = DefaultSnapshotFolder();

    for (int i = 0; i < kWindowCount; ++i) {
        const Playback state = IsOpenWindow(i) ? Players[i]->PlayState() : Playback::Stopped;
        // libmpv's frame at the source's size runs ahead of the one on the
        // screen while playing: the file would show another frame than its name.
        if (state == Playback::Playing || state == Playback::Waiting)
            return Failed(QStringLiteral(
                "再生中のウインドウがあるため保存できません。一時停止してから保存してください"));
    }

    std::vector<std::pair<QImage, QString>> pictures;
    // One paint's set, as on the screen.
    TakePlayerPictures();
    const QImage shown = WindowsAsShown(*this);
    if (!shown.isNull())
        pictures.emplace_back(
            shown, QStringLiteral("Velarion_") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    for (int i = 0; i < kWindowCount; ++i) {
        if (!IsOpenWindow(i) || AudioOnly[i] != 0)
            continue;
        if (Players[i]->lastFrame().isNull())
            continue; // nothing on the screen yet
        const QImage source = Players[i]->sourcePicture();
        if (source.isNull()) {
            SnapshotResult unsettled =
                Failed(QStringLiteral("ウインドウ%1 のフレームが定まっていないため保存できません。"
                                      "もう一度保存してください")
                           .arg(i + 1));
            unsettled.unsettled = true;
            return unsettled;
        }
        pictures.emplace_back(source,
                              SnapshotStem(Players[i]->FileName(), Players[i]->PositionFrame()));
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
    RunCommand(CommandId::Snapshot, kAllWindows);
}

// Whoever asked (a menu, the key, the control socket), the status bar says
// what came of it.
void TfrmMain::SessionSnapshotTaken() {
    const SnapshotResult& result = session_.lastSnapshot();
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
