// Saving the shown playlist as ".m3u": exact bytes, missing entries dropped,
// and an old file that survives a failed write.

#include "ListEditFixture.h"
#include "ListFile.h"
#include "Messages.h"

#include <QDir>
#include <QPushButton>

#include <fstream>
#include <sstream>

namespace velarion {
namespace {

using Strings = std::vector<std::string>;

class ListEditSave : public ListEditTest {
protected:
    void TearDown() override {
        // The setting is static and would otherwise carry over into the next test.
        SafeFileWriter::FailWritesFrom(0);
        ListEditTest::TearDown();
    }
    std::string Read(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    QStringList FolderEntries() const {
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
        // seen.
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    void SaveTo(const std::string& target) {
        // The chooser stays in the dialog after SaveTo() returns, so target is captured by value.
        // The count tells a save that never asked for a name from one that asked and then wrote
        // nothing.
        dialog->ChooseSaveFile = [this, target](QWidget*) {
            ++saveDialogs;
            return target;
        };
        dialog->btnSave->click();
    }
    int saveDialogs = 0;
};

TEST_F(ListEditSave, MissingEntriesAreDroppedWithOneMessageEachAndTheRestWritten) {
    const std::string a = MakeFile("a.avi");
    // The carriage return inside the name must reach the file unchanged, since only "\n" ends an
    // entry.
    const std::string c = MakeFile("c avi\r.avi");
    const std::string target = MakeFile("out.m3u", "old contents that must go\n");
    // b.avi and d.avi are never created. Dropping b moves the current entry c from place 3 to 2,
    // and as c itself stays, the player gets no calls.
    SetPlaylist(0, {a, Path("b.avi"), c, Path("d.avi")}, 3);
    Show();
    SaveTo(target);

    EXPECT_EQ(Read(target), a + "\n" + c + "\n");
    EXPECT_EQ(errorBoxes, Strings(2, msg::kSaveEntryMissing));
    EXPECT_EQ(state.Playlists[0], Strings({a, c}));
    EXPECT_EQ(state.ListCount(0), 2);
    EXPECT_EQ(state.ListPos[0], 2); // still on c
    EXPECT_EQ(ListBoxNames(), Names(0));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(FolderEntries(), QStringList({QStringLiteral("a.avi"), QStringLiteral("c avi\r.avi"),
                                            QStringLiteral("out.m3u")}));
}

TEST_F(ListEditSave, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
    Fill(0, 3, 1);
    const std::string target = MakeFile("keep.m3u", "the old playlist\n");
    const QStringList before = FolderEntries();
    Show();
    SafeFileWriter::FailWritesFrom(2);
    SaveTo(target);

    EXPECT_EQ(errorBoxes, Strings({msg::kSaveWriteFailed}));
    EXPECT_EQ(Read(target), "the old playlist\n");
    EXPECT_EQ(FolderEntries(), before);
    EXPECT_EQ(state.ListCount(0), 3);
}

TEST_F(ListEditSave, AFileThatCannotBeCreatedWritesNothingAndSaysNothing) {
    Fill(0, 2, 1);
    const QStringList before = FolderEntries();
    Show();
    SaveTo(Path("no such folder/out.m3u"));
    // Shows that the save got as far as asking for a name, so the missing error box is due to the
    // failed creation.
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_TRUE(errorBoxes.empty());
    EXPECT_EQ(FolderEntries(), before);
    EXPECT_EQ(state.ListCount(0), 2);
}

TEST_F(ListEditSave, AnEmptyListOrACancelledDialogWritesNothing) {
    const std::string target = MakeFile("keep.m3u", "old\n");
    // No playlist has been set yet, so the save must end before a name is asked for.
    Show();
    SaveTo(target);
    EXPECT_EQ(saveDialogs, 0);

    Fill(0, 2, 1);
    // Fill() changed the state behind the open dialog, so the list box has to be refreshed by
    // hand.
    dialog->ListBoxUpdate();
    SaveTo("");
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_EQ(Read(target), "old\n");
    EXPECT_TRUE(errorBoxes.empty());
}

TEST_F(ListEditSave, WhenEveryEntryIsMissingTheFileIsLeftEmpty) {
    SetPlaylist(0, {Path("x.avi"), Path("y.avi")}, 1);
    const std::string target = MakeFile("out.m3u", "old\n");
    Show();
    SaveTo(target);
    EXPECT_EQ(Read(target), "");
    EXPECT_EQ(errorBoxes, Strings(2, msg::kSaveEntryMissing));
    EXPECT_EQ(state.ListCount(0), 0);
    EXPECT_EQ(dialog->lbListBox->count(), 0);
    // Dropping x, the current entry, makes y current and loads it. Dropping y then leaves nothing,
    // so the player is stopped and its file name emptied.
    EXPECT_EQ(host.calls, Strings({"SetFileName 0 " + Path("y.avi"), "Stop 0", "SetFileName 0 "}));
}

} // namespace
} // namespace velarion
