// The platform layers of the program: single instance, extension list, key
// codes, the application's exception handler and its window icon.

#include "ExtensionList.h"
#include "Extensions.h"
#include "KeyTable.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "TApplication.h"
#include "VirtualKey.h"
#include "WindowIcon.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace velarion {
namespace {

// Points XDG_RUNTIME_DIR and TMPDIR at a temporary folder for one test.
class LockFolderTest : public ::testing::Test {
protected:
    // The old values are saved before either variable is changed. Both then point to the same
    // folder, so a test that removes XDG_RUNTIME_DIR still ends up inside it by way of TMPDIR.
    LockFolderTest() {
        Save("XDG_RUNTIME_DIR", savedRuntime_);
        Save("TMPDIR", savedTmp_);
        setenv("XDG_RUNTIME_DIR", Dir().c_str(), 1);
        setenv("TMPDIR", Dir().c_str(), 1);
    }
    // Runs before the members are destroyed, so the variables no longer name the temporary folder
    // when dir_ removes it.
    ~LockFolderTest() override {
        Restore("XDG_RUNTIME_DIR", savedRuntime_);
        Restore("TMPDIR", savedTmp_);
    }
    std::string Dir() const { return dir_.path().toStdString(); }

private:
    // Copies the text, because a pointer from getenv may be invalid after the next setenv. A
    // variable that is not set leaves the slot empty.
    static void Save(const char* name, std::optional<std::string>& slot) {
        if (const char* v = std::getenv(name)) {
            slot = v;
        }
    }
    // A variable that was not set is removed again; setting it to an empty text would be a
    // different state.
    static void Restore(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            setenv(name, slot->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    QTemporaryDir dir_;
    std::optional<std::string> savedRuntime_;
    std::optional<std::string> savedTmp_;
};

TEST_F(LockFolderTest, SecondLockWaitsForTheFirstToGo) {
    // Held by pointer so that the test can end it at a chosen moment, before the third try.
    auto first = std::make_unique<SingleInstance>("Velarion");
    ASSERT_EQ(first->Acquire(), SingleInstance::Result::Acquired);
    struct stat st {};
    ASSERT_EQ(stat((Dir() + "/Velarion").c_str(), &st), 0);
    // Of the file's mode only the permission bits are compared: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        SingleInstance second("Velarion");
        // Both objects live in one process, so the lock has to keep them apart there too. POSIX
        // record locks belong to the process and would let the second one in.
        EXPECT_EQ(second.Acquire(), SingleInstance::Result::AlreadyRunning);
    }
    // Destroying the holder is what frees the lock; the same name can be taken right after.
    first.reset();
    SingleInstance third("Velarion");
    EXPECT_EQ(third.Acquire(), SingleInstance::Result::Acquired);
}

TEST_F(LockFolderTest, WithoutRuntimeFolderAPrivateFolderIsMade) {
    unsetenv("XDG_RUNTIME_DIR");
    std::string message;
    const std::string folder = SingleInstance::LockFolder(message);
    // The user's id is part of the name, so users who share a temporary folder do not meet in one
    // lock folder.
    EXPECT_EQ(folder, Dir() + "/velarion-" + std::to_string(getuid()));
    struct stat st {};
    // lstat does not follow links, so a link to a folder would fail the next check.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    SingleInstance lock("Velarion");
    // The folder already exists from the call above, so this also shows that a folder made earlier
    // is accepted again.
    EXPECT_EQ(lock.Acquire(), SingleInstance::Result::Acquired);
}

TEST_F(LockFolderTest, PlantedFallbackIsRefused) {
    unsetenv("XDG_RUNTIME_DIR");
    const std::string fallback = Dir() + "/velarion-" + std::to_string(getuid());
    const std::string elsewhere = Dir() + "/elsewhere";
    // The link's target belongs to the user and has mode 0700, so it would pass if the link were
    // followed. Only a check of the link itself can refuse it.
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(symlink(elsewhere.c_str(), fallback.c_str()), 0);
    SingleInstance viaLink("Velarion");
    EXPECT_EQ(viaLink.Acquire(), SingleInstance::Result::Unavailable);
    EXPECT_FALSE(viaLink.Message().empty());

    ASSERT_EQ(unlink(fallback.c_str()), 0);
    ASSERT_EQ(mkdir(fallback.c_str(), 0777), 0);
    // mkdir takes the umask off the mode, for example 0777 with umask 022 gives 0755. chmod sets
    // the open mode whatever the umask is.
    ASSERT_EQ(chmod(fallback.c_str(), 0777), 0);
    SingleInstance open("Velarion");
    EXPECT_EQ(open.Acquire(), SingleInstance::Result::Unavailable);
}

TEST_F(LockFolderTest, RelativeRuntimeFolderIsNotTrusted) {
    // A relative path depends on the working folder, so two copies started from different places
    // would lock different files and both run.
    setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    std::string message;
    EXPECT_EQ(SingleInstance::LockFolder(message), Dir() + "/velarion-" + std::to_string(getuid()));
}

TEST(ExtensionListTest, NamesPlayableFilesAndBothListTypes) {
    const std::vector<std::string>& list = ExtensionList();
    std::set<std::string> seen;
    for (const std::string& ext : list) {
        // A dot and at least one character after it.
        ASSERT_GE(ext.size(), 2u);
        EXPECT_EQ(ext[0], '.');
        std::string lower;
        for (char c : ext) {
            // tolower is undefined for negative values, which a plain char can have, so the
            // character goes through unsigned char first.
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_EQ(lower, ext);
        // insert reports false in second when the text is already there, so a duplicate entry
        // fails here.
        EXPECT_TRUE(seen.insert(lower).second) << ext;
    }
    EXPECT_LE(list.size(), 100u);
    struct Case {
        const char* path;
        int kind;
    };
    // The list holds lower case only, so MP4 and LST pass only if the path's extension is compared
    // without regard to case. A name without a dot counts as unsupported.
    const Case cases[] = {{"/v/take.MP4", kMediaFile},
                          {"a.mkv", kMediaFile},
                          {"a.webm", kMediaFile},
                          {"a.ts", kMediaFile},
                          {"song.flac", kMediaFile},
                          {"a.m3u", kListFile},
                          {"a.LST", kListFile},
                          {"a.m3u8", kListFile},
                          {"notes.txt", kUnsupportedFile},
                          {"noextension", kUnsupportedFile}};
    for (const Case& c : cases) {
        EXPECT_EQ(ExtensionTest(list, c.path), c.kind) << c.path;
    }
}

TEST(VirtualKeyTest, QtKeysBecomeTheTableCodes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        uint16_t code;
        uint8_t shift;
    };
    // The keypad flag chooses between two codes for the same Qt key: period gives VK_DECIMAL with
    // it and VK_OEM_PERIOD without. It never shows in the shift state, so Ctrl with keypad 3 gives
    // VK_NUMPAD0 + 3 and kCtrl alone. Return and Enter share VK_RETURN, F5 is four past F1, 112 +
    // 4 = 116, and a key without a code gives 0.
    const Case cases[] = {
        {Qt::Key_Space, Qt::NoModifier, VK_SPACE, 0},
        {Qt::Key_Period, Qt::NoModifier, VK_OEM_PERIOD, 0},
        {Qt::Key_Period, Qt::KeypadModifier, VK_DECIMAL, 0},
        {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR, 0},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT, 0},
        {Qt::Key_Left, Qt::ControlModifier, VK_LEFT, kCtrl},
        {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, VK_RIGHT, kCtrl | kShift},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD, 0},
        {Qt::Key_Plus, Qt::ShiftModifier, VK_OEM_PLUS, kShift},
        {Qt::Key_Minus, Qt::KeypadModifier, VK_SUBTRACT, 0},
        {Qt::Key_Minus, Qt::NoModifier, VK_OEM_MINUS, 0},
        {Qt::Key_0, Qt::ControlModifier, '0', kCtrl},
        {Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier, VK_NUMPAD0 + 3, kCtrl},
        {Qt::Key_Return, Qt::AltModifier, VK_RETURN, kAlt},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, VK_RETURN, kAlt},
        {Qt::Key_A, Qt::NoModifier, 'A', 0},
        {Qt::Key_F5, Qt::NoModifier, 116, 0},
        {Qt::Key_Kanji, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(VirtualKeyOf(c.key, c.mods), c.code);
        EXPECT_EQ(ShiftStateOf(c.mods), c.shift);
    }
}

// Throws from inside event delivery, as a failing handler would, but only for a User event; others
// take the normal way through QObject.
class Thrower : public QObject {
protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) {
            throw std::runtime_error("handler failed");
        }
        return QObject::event(e);
    }
};

TEST(TApplicationTest, ExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
    std::vector<QString> shown;
    // Collects the texts in place of showing them, so no message box waits for an answer.
    TApplication::SetExceptionHandler([&](const QString& text) { shown.push_back(text); });
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent returns normally, so the exception ended within the delivery; the event counts as
    // not handled.
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("handler failed")});
    // A second event of a harmless type shows that delivery still works and that nothing more is
    // reported.
    QEvent other(QEvent::None);
    QCoreApplication::sendEvent(&thrower, &other);
    EXPECT_EQ(shown.size(), 1u);
    // The handler refers to the local vector, so it must be taken out before the test returns.
    TApplication::SetExceptionHandler({});
}

// Whether the application had an icon when the window's first paint came.
struct FirstPaintWatch : QObject {
    bool painted = false;
    bool iconAtFirstPaint = false;
    bool eventFilter(QObject*, QEvent* event) override {
        // Only the first paint counts; by a later one the icon may rightly be there.
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            iconAtFirstPaint = !QApplication::windowIcon().isNull();
        }
        // False passes the event on, so the window still paints itself.
        return false;
    }
};

TEST(WindowIconTest, ComesWithEverySizeOnlyAfterTheFirstPaint) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Two files named by their size, 16.png and 48.png, so the icon can only get both sizes by
    // reading the whole folder.
    for (int size : {16, 48}) {
        QImage picture(size, size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("%1.png").arg(size))));
    }
    // The icon belongs to the whole application, so one left by an earlier test would satisfy the
    // wait below.
    QApplication::setWindowIcon(QIcon());
    QWidget window;
    FirstPaintWatch watch;
    // Qt calls the filter installed last first. Should the call below install one, it would run
    // ahead of this watch, and an icon set right inside the paint event would be noticed.
    window.installEventFilter(&watch);
    SetWindowIconAfterFirstPaint(window, folder.path());
    QCoreApplication::processEvents();
    // Handling events is not enough to bring the icon, because the window has not been shown or
    // painted yet.
    EXPECT_TRUE(QApplication::windowIcon().isNull());

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::windowIcon().isNull(); }));
    EXPECT_TRUE(watch.painted);
    // The wait alone would also pass for an icon set too early; this is the check of the order.
    EXPECT_FALSE(watch.iconAtFirstPaint);
    EXPECT_EQ(QApplication::windowIcon().availableSizes(), (QList<QSize>{{16, 16}, {48, 48}}));
    QApplication::setWindowIcon(QIcon());
}

} // namespace
} // namespace velarion

namespace velarion {
namespace {

// Qt's own captions in the program's language: the standard buttons of
// message boxes and dialogs, the file dialog's labels, the edit fields' menu.
TEST(QtTranslationsTest, QtsOwnTextsAreJapanese) {
    // Has to come before the widgets below, which take their captions from the translator while
    // they are built.
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));

    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));

    QFileDialog dialog;
    // A native dialog has no Qt buttons and labels inside that could be searched.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Open)->text(), QStringLiteral("開く(&O)"));
    QStringList labels;
    // Collects all labels first, so that a failure can print what the dialog really shows.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        labels << label->text();
    }
    EXPECT_TRUE(labels.contains(QStringLiteral("ファイル名(&N):")))
        << labels.join('|').toStdString();

    QLineEdit edit(QStringLiteral("text"));
    // The caller owns this menu. It is declared after the field and so destroyed before it; the
    // other way round the field, as its parent, would delete it first.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    for (const QAction* action : menu->actions()) {
        // The action text holds caption and shortcut with a tab between them, and the shortcut is
        // not part of the translation.
        items << action->text().section(QLatin1Char('\t'), 0, 0); // less the shortcut
    }
    EXPECT_TRUE(items.contains(QStringLiteral("コピー(&C)"))) << items.join('|').toStdString();
}

} // namespace
} // namespace velarion
