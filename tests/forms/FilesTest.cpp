// Opening, closing and dropping files in the main window, on fake players:
// the window that receives the paths, the entry made current, the player's
// load and the messages.

#include "MainFixture.h"
#include "Messages.h"
#include "ModalDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>

#include <fstream>

#include <unistd.h>

namespace velarion::test {
namespace {

using Strings = std::vector<std::string>;

class FilesTest : public MainWindowTest {
protected:
    FilesTest() {
        form_ = MakeForm();
        form_->show();
        a_ = AddMedium("a.mp4", {100, 320, 240});
        b_ = AddMedium("b.mp4", {100, 320, 240});
        c_ = AddMedium("c.mp4", {100, 320, 240});
    }

    // The files the player was asked to open since the last clear.
    static Strings Opens(TMediaPlayer2* player) {
        Strings opens;
        for (const std::string& call : Fake(player).calls()) {
            if (call.rfind("open ", 0) == 0) {
                opens.push_back(call.substr(5));
            }
        }
        return opens;
    }

    // Puts entries into window w's playlist and loads the first, as a user
    // would have with an earlier open.
    void Fill(int w, const Strings& paths) {
        for (const std::string& path : paths) {
            ASSERT_EQ(form_->LoadFileToList(w, path), 1) << path;
        }
        form_->ListPos[w] = 1;
        form_->Players[w]->setFileName(paths.front());
        FinishOpens(*form_);
        ASSERT_EQ(form_->Opened[w], 1);
        Fake(form_->Players[w]).clearCalls();
    }

    // The user picks these paths in the open dialog.
    void Choose(Strings paths) {
        form_->OpenDialog = [this, paths](QWidget* owner, const std::string& filter) {
            EXPECT_EQ(owner, form_.get());
            EXPECT_EQ(filter, form_->OpenFilter);
            ++dialogs_;
            return paths;
        };
    }

    std::string Text(const std::string& name, const std::string& bytes) {
        const std::string path = TempPath(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static QByteArray UriList(const Strings& paths) {
        QByteArray list;
        for (const std::string& path : paths) {
            list += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
        }
        return list;
    }

    // Drags a URI list over the main window and drops it at a point given in
    // the client area's coordinates; true when the window took the drag.
    bool Drop(QPoint clientPoint, const QByteArray& uriList) {
        QMimeData mime;
        mime.setData(QStringLiteral("text/uri-list"), uriList);
        const QPoint at = form_->ClientArea->mapTo(form_.get(), clientPoint);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(form_.get(), &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(form_.get(), &drop);
        // The drop is handled once the drag is over.
        QCoreApplication::processEvents();
        return true;
    }

    QPoint InWindow(int w) const {
        const Rect& r = form_->WndRect[w];
        return {r.Left + r.Width / 2, r.Top + r.Height / 2};
    }
    // Between the two windows: part of no window.
    QPoint Gap() const { return {form_->WndRect[0].Width + 1, form_->WndRect[0].Top + 10}; }

    std::unique_ptr<TfrmMain> form_;
    std::string a_, b_, c_;
    int dialogs_ = 0;
};

TEST_F(FilesTest, OpenAppendsTheLoadableFilesAndLoadsTheFirstNewEntry) {
    const std::string x = AddMedium("x.mp4", {50, 320, 240});
    const std::string y = AddMedium("y.mp4", {50, 320, 240});
    Fill(1, {x, y});
    Fake(form_->MediaPlayer0).clearCalls();
    const std::string text = Text("notes.txt", "x");
    // From the context menu of the right-hand window.
    Choose({a_, TempPath("missing.mp4"), text, b_, c_});
    form_->PopupOpenItems[1]->trigger();

    EXPECT_EQ(dialogs_, 1);
    EXPECT_EQ(form_->Playlists[1], (Strings{x, y, a_, b_, c_}));
    EXPECT_EQ(form_->ListCount(1), 5);
    EXPECT_EQ(form_->ListPos[1], 3);
    // Once for each file that loaded, the first new entry every time.
    EXPECT_EQ(Opens(form_->MediaPlayer1), (Strings{a_, a_, a_}));
    EXPECT_EQ(errors_, (Strings{msg::kFileMissing, msg::kTypeUnsupported}));
    EXPECT_TRUE(form_->Playlists[0].empty());
    EXPECT_TRUE(Fake(form_->MediaPlayer0).calls().empty());
}

TEST_F(FilesTest, CancelledOrFruitlessOpenChangesNothing) {
    Fill(0, {a_});
    Choose({});
    form_->mnuFileOpen0->trigger();
    Choose({TempPath("missing.mp4")});
    form_->mnuFileOpen0->trigger();
    EXPECT_EQ(dialogs_, 2);
    EXPECT_EQ(form_->Playlists[0], Strings{a_});
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_TRUE(Fake(form_->MediaPlayer0).calls().empty());
    EXPECT_EQ(errors_, Strings{msg::kFileMissing});
}

TEST_F(FilesTest, NestedAndSelfNamingListsAddEachEntryOnce) {
    Fill(0, {c_});
    const std::string outer = TempPath("outer.m3u");
    const std::string inner = Text("inner.m3u", b_ + "\n" + outer + "\n");
    Text("outer.m3u", a_ + "\n" + inner + "\n" + outer + "\n" + TempPath("gone.mp4") + "\n");
    Choose({outer});
    form_->mnuFileOpen0->trigger();
    // The lists that are already open add nothing and say nothing.
    EXPECT_EQ(form_->Playlists[0], (Strings{c_, a_, b_}));
    EXPECT_EQ(form_->ListCount(0), 3);
    EXPECT_EQ(form_->ListPos[0], 2);
    EXPECT_EQ(errors_, Strings{msg::kFileMissing});
    // Each list's end hands the playlist's first entry over; the open then
    // moves the window on to the first new one.
    EXPECT_EQ(Opens(form_->MediaPlayer0), (Strings{c_, c_, a_}));
    EXPECT_EQ(form_->MediaPlayer0->FileName(), a_);
}

TEST_F(FilesTest, TheRealDialogFiltersAndLeavesTheCurrentDirectoryAtItsFolder) {
    const QString folder = QString::fromStdString(TempPath("chosen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string dir = folder.toStdString();
    const std::string d = AddMedium("chosen/d.mp4", {100, 320, 240});
    AddMedium("chosen/e.mp4", {100, 320, 240});
    // A relative entry names a file beside the list: it resolves against the
    // folder that the dialog leaves as the current directory.
    Text("chosen/list.m3u", "e.mp4\n");
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    ASSERT_EQ(::chdir("/"), 0);

    ModalDriver driver({[&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイルを開く"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        ASSERT_EQ(dialog->nameFilters().size(), 1);
        EXPECT_TRUE(dialog->nameFilters()[0].contains(QStringLiteral("*.mp4 ")));
        dialog->setDirectory(folder);
        if (auto* list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"))) {
            list->clearSelection();
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QStringLiteral("\"d.mp4\" \"list.m3u\""));
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }});
    form_->mnuFileOpen0->trigger();
    char after[4096];
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    ASSERT_EQ(::chdir(before), 0);

    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(std::string(after), QDir(folder).canonicalPath().toStdString());
    EXPECT_EQ(form_->Playlists[0], (Strings{d, "e.mp4"}));
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_EQ(form_->MediaPlayer0->FileName(), d);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilesTest, CloseRemovesTheCurrentEntryAndLoadsTheOneInItsPlace) {
    Fill(0, {a_, b_, c_});
    form_->MediaPlayer0->Play();
    form_->mnuFileClose0->trigger();
    // The next entry plays once open.
    FinishOpens(*form_);
    EXPECT_EQ(form_->Playlists[0], (Strings{b_, c_}));
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_EQ(form_->MediaPlayer0->FileName(), b_);
    EXPECT_EQ(form_->MediaPlayer0->PlayState(), Playback::Playing);

    // The last of several: the first entry becomes current.
    form_->ListPos[0] = 2;
    form_->MediaPlayer0->setFileName(c_);
    FinishOpens(*form_);
    form_->MediaPlayer0->Pause();
    form_->mnuFileClose0->trigger();
    FinishOpens(*form_);
    EXPECT_EQ(form_->Playlists[0], Strings{b_});
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_EQ(form_->MediaPlayer0->FileName(), b_);
    EXPECT_EQ(form_->MediaPlayer0->PlayState(), Playback::Paused);

    // The only entry: the window is emptied.
    form_->mnuFileClose0->trigger();
    EXPECT_TRUE(form_->Playlists[0].empty());
    EXPECT_EQ(form_->ListCount(0), 0);
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_EQ(form_->MediaPlayer0->OpenState(), kOpenStateClosed);
    EXPECT_EQ(form_->Opened[0], 0);
    EXPECT_FALSE(form_->mnuFileClose0->isEnabled());
    EXPECT_EQ(form_->MediaPlayer0->geometry().size(), QSize(320, 240));
}

TEST_F(FilesTest, DropOntoAWindowAppendsAndLoadsTheFirstNewEntryInItsPlayState) {
    const std::string x = AddMedium("x.mp4", {50, 320, 240});
    Fill(1, {x});
    form_->MediaPlayer1->Play();
    Fake(form_->MediaPlayer0).clearCalls();
    // Bytes that a URL must escape, and a path longer than the 259 bytes of
    // the old buffers. (Names that are not UTF-8: FilesMediaTest.)
    const QString deep = QString::fromStdString(TempPath(std::string(150, 'd')));
    ASSERT_TRUE(QDir().mkpath(deep + "/" + QString(150, 'e')));
    const std::string odd = AddMedium("caf\xC3\xA9 #1%.mp4", {100, 320, 240});
    const std::string longPath = AddMedium(
        std::string(150, 'd') + "/" + std::string(150, 'e') + "/long.mp4", {100, 640, 480});
    ASSERT_GT(longPath.size(), 259u);

    ASSERT_TRUE(Drop(InWindow(1), UriList({odd, TempPath("gone.mp4"), longPath})));
    FinishOpens(*form_);
    EXPECT_EQ(form_->Playlists[1], (Strings{x, odd, longPath}));
    EXPECT_EQ(form_->ListPos[1], 2);
    EXPECT_EQ(Opens(form_->MediaPlayer1), Strings{odd});
    EXPECT_EQ(form_->MediaPlayer1->PlayState(), Playback::Playing);
    EXPECT_EQ(errors_, Strings{msg::kFileMissing});
    EXPECT_TRUE(form_->Playlists[0].empty());
    EXPECT_TRUE(Fake(form_->MediaPlayer0).calls().empty());
}

TEST_F(FilesTest, DropBesideTheWindowsFillsTheFreeWindowsInOrder) {
    const std::string d = AddMedium("d.mp4", {100, 320, 240});
    ASSERT_TRUE(Drop(Gap(), UriList({a_, b_, c_})));
    EXPECT_EQ(form_->Playlists[0], Strings{a_});
    EXPECT_EQ(form_->Playlists[1], Strings{b_});
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_EQ(form_->ListPos[1], 1);
    EXPECT_EQ(Opens(form_->MediaPlayer0), Strings{a_});
    EXPECT_EQ(Opens(form_->MediaPlayer1), Strings{b_});

    // Every window has a medium: the rest are not loaded and say nothing.
    ASSERT_TRUE(Drop(QPoint(5, 5), UriList({d})));
    EXPECT_EQ(form_->ListCount(0) + form_->ListCount(1), 2);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FilesTest, FilesThatDoNotLoadLeaveTheWindowFreeForTheNext) {
    Fill(0, {a_});
    const std::string list = Text("list.m3u", b_ + "\n" + c_ + "\n");
    ASSERT_TRUE(Drop(Gap(), UriList({TempPath("gone.mp4"), Text("notes.txt", "x"), list, a_})));
    // Window 0 is taken; the list fills window 1 and loads its first entry,
    // which takes the window, and the last file finds no free window.
    EXPECT_EQ(form_->Playlists[0], Strings{a_});
    EXPECT_EQ(form_->Playlists[1], (Strings{b_, c_}));
    EXPECT_EQ(form_->ListPos[1], 1);
    EXPECT_EQ(form_->MediaPlayer1->FileName(), b_);
    EXPECT_EQ(form_->Opened[1], 1);
    EXPECT_EQ(errors_, (Strings{msg::kFileMissing, msg::kTypeUnsupported}));
}

TEST_F(FilesTest, OnlyLocalFilesAreTaken) {
    EXPECT_FALSE(Drop(InWindow(0), "http://example.org/a.mp4\r\n"));
    // A remote host's file is left out of a drop that holds a local one.
    ASSERT_TRUE(Drop(InWindow(0), "file://otherhost" + UriList({b_}).mid(7) + UriList({a_})));
    EXPECT_EQ(form_->Playlists[0], Strings{a_});
    EXPECT_TRUE(errors_.empty());
}

} // namespace
} // namespace velarion::test
