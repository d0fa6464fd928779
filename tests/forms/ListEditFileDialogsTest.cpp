// The editor's real file dialogs, answered from the test as a user would.

#include "FileDialogs.h"
#include "ModalDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace velarion {
namespace {

// Writes the name into the file-name field with nothing selected in the list,
// as typing does (selectFile leaves a focused field alone), and accepts once
// the current event has been handled, so that a nested prompt can come up
// without blocking the driver.
void AcceptLater(QFileDialog* dialog, const QString& name) {
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(field, nullptr);
    if (auto* files = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")))
        files->clearSelection();
    field->setText(name);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

// The dialogs move the current directory; each test puts it back.
class ListEditFileDialogs : public ::testing::Test {
protected:
    void TearDown() override { QDir::setCurrent(startFolder); }
    const QString startFolder = QDir::currentPath();
};

TEST_F(ListEditFileDialogs, QtFilterKeepsTheDescriptionAndListsThePatterns) {
    struct Case {
        const char* filter;
        const char* qt;
    };
    const Case cases[] = {
        {"", ""},
        {"マルチメディアファイル(.avi)|*.avi", "マルチメディアファイル(.avi) (*.avi)"},
        {"マルチメディアファイル(.avi;*.mp4;*.m3u)|*.avi;*.mp4;*.m3u",
         "マルチメディアファイル(.avi;*.mp4;*.m3u) (*.avi *.mp4 *.m3u)"},
        {"プレイリスト (*.m3u)|*.m3u|All|*", "プレイリスト (*.m3u) (*.m3u);;All (*)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilter(c.filter), QString::fromUtf8(c.qt)) << c.filter;
}

TEST_F(ListEditFileDialogs, OpenDialogReturnsEveryChosenFileInOrder) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (const char* name : {"a.avi", "b.mp4"})
        std::ofstream((folder + "/" + name).toStdString()) << "x";
    ModalDriver driver({[&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ファイルを開く"));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(
            dialog->nameFilters(),
            QStringList({QStringLiteral("マルチメディアファイル(.avi;*.mp4) (*.avi *.mp4)")}));
        EXPECT_TRUE(dialog->testOption(QFileDialog::HideNameFilterDetails));
        dialog->setDirectory(folder);
        // Typed in the folder's own order: once the folder has loaded, the dialog
        // reports the files in that order whatever the typed one was.
        AcceptLater(dialog, QStringLiteral("\"a.avi\" \"b.mp4\""));
    }});
    const std::vector<std::string> chosen =
        ChooseFilesToOpen(nullptr, "マルチメディアファイル(.avi;*.mp4)|*.avi;*.mp4");
    EXPECT_TRUE(driver.Done());
    const std::string f = folder.toStdString();
    EXPECT_EQ(chosen, std::vector<std::string>({f + "/a.avi", f + "/b.mp4"}));
    EXPECT_EQ(QDir::current(), QDir(folder));
}

TEST_F(ListEditFileDialogs, SaveDialogAsksBeforeReplacingAndAppendsTheExtension) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    std::ofstream((folder + "/keep.m3u").toStdString()) << "old\n";
    int prompts = 0;
    auto answer = [&](QMessageBox::StandardButton button) {
        return [&prompts, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            ++prompts;
            box->button(button)->click();
        };
    };
    QFileDialog* fileDialog = nullptr;
    ModalDriver driver({
        [&](QWidget* modal) {
            fileDialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(fileDialog, nullptr);
            EXPECT_EQ(fileDialog->windowTitle(), QStringLiteral("プレイリスト保存"));
            EXPECT_EQ(fileDialog->nameFilters(),
                      QStringList({QStringLiteral("プレイリスト (*.m3u)")}));
            fileDialog->setDirectory(folder);
            AcceptLater(fileDialog, QStringLiteral("keep"));
        },
        answer(QMessageBox::No),
        [&](QWidget* modal) {
            // Refused: the save dialog is still up for another name.
            EXPECT_EQ(modal, fileDialog);
            AcceptLater(fileDialog, QStringLiteral("fresh"));
        },
    });
    const std::string chosen = ChoosePlaylistToSave(nullptr);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(chosen, folder.toStdString() + "/fresh.m3u");
    EXPECT_EQ(QDir::current(), QDir(folder));

    ModalDriver replace({
        [&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->setDirectory(folder);
            AcceptLater(dialog, QStringLiteral("keep"));
        },
        answer(QMessageBox::Yes),
    });
    EXPECT_EQ(ChoosePlaylistToSave(nullptr), folder.toStdString() + "/keep.m3u");
    EXPECT_EQ(prompts, 2);
}

} // namespace
} // namespace velarion
