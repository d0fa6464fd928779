// A long list load on fake players: the program runs on while it reads, a
// dialog shows how far it has come, and cancelling it keeps what was read.

#include "ListLoadProgress.h"
#include "MainFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <fstream>

namespace velarion::test {
namespace {

// The form is shown and one fake medium is registered, which the lists then name thousands of
// times. WhileLoading watches the load from inside its own event loop.
class ListLoadTest : public MainWindowTest {
protected:
    ListLoadTest() {
        form_ = MakeForm();
        form_->show();
        a_ = AddMedium("a.mp4", {100, 320, 240});
    }
    // The delay is static and outlives the test, so it is put back for the tests that follow;
    // ShortLoadShowsNoDialog depends on it.
    ~ListLoadTest() override { ListLoadProgress::SetShowAfterMs(1000); }

    // An outer list naming `lists` inner lists of `entries` lines of a.mp4.
    std::string NestedLists(int lists, int entries) {
        // Both streams are flushed and closed when the function returns, which is before a caller
        // can load the list.
        std::ofstream inner(TempPath("inner.m3u"), std::ios::binary);
        for (int i = 0; i < entries; ++i) {
            inner << a_ << '\n';
        }
        std::ofstream outer(TempPath("outer.m3u"), std::ios::binary);
        for (int i = 0; i < lists; ++i) {
            outer << TempPath("inner.m3u") << '\n';
        }
        return TempPath("outer.m3u");
    }

    static TfrmListLoad* Dialog() {
        // The dialog belongs to the load and has no pointer in the form, so it is looked up among
        // the top-level windows. One that exists but is hidden counts as none.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = dynamic_cast<TfrmListLoad*>(widget); dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    // Runs `look` on every turn of the event loop while `load` runs.
    template <typename Look, typename Load> static int WhileLoading(Look look, Load load) {
        int turns = 0;
        QTimer timer;
        // A timer with interval 0 fires whenever the event loop has nothing else to do. It can
        // only tick if the load itself runs that loop, so the returned count shows whether the
        // program stayed responsive.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            ++turns;
            look();
        });
        timer.start();
        load();
        return turns;
    }

    std::unique_ptr<TfrmMain> form_;
    std::string a_;
};

TEST_F(ListLoadTest, LongLoadShowsItsProgressWhileTheProgramRuns) {
    ListLoadProgress::SetShowAfterMs(0);
    const std::string list = NestedLists(10, 1000);
    std::vector<int> values;
    QString caption;
    const int turns = WhileLoading(
        [&] {
            if (TfrmListLoad* dialog = Dialog()) {
                caption = dialog->windowTitle();
                values.push_back(dialog->pbProgress->value());
            }
        },
        [&] { EXPECT_EQ(form_->LoadFileToList(0, list), 2); });

    EXPECT_GT(turns, 10);
    EXPECT_EQ(caption, QStringLiteral("プレイリストの読み込み"));
    ASSERT_GT(values.size(), 10u);
    // The bar may stand still between two turns but must not go back, also not when the next inner
    // list begins.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_GT(values.back(), values.front());
    EXPECT_GT(values.back(), 900); // of 1000
    EXPECT_EQ(Dialog(), nullptr);
    EXPECT_EQ(form_->ListCount(0), 10000);
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_EQ(form_->MediaPlayer0->FileName(), a_);
}

// With the usual delay, 1000 entries are read before the dialog is due.
TEST_F(ListLoadTest, ShortLoadShowsNoDialog) {
    const std::string list = NestedLists(10, 100);
    bool shown = false;
    WhileLoading([&] { shown = shown || Dialog() != nullptr; },
                 [&] { form_->LoadFileToList(0, list); });
    EXPECT_FALSE(shown);
    EXPECT_EQ(form_->ListCount(0), 1000);
}

TEST_F(ListLoadTest, CancelledLoadKeepsTheEntriesRead) {
    ListLoadProgress::SetShowAfterMs(0);
    const std::string list = NestedLists(10, 1000);
    QString entries;
    WhileLoading(
        [&] {
            TfrmListLoad* dialog = Dialog();
            // Waiting for more than 2000 of the 10000 entries puts the cancel in the middle of the
            // load. The label is read before the click, since the dialog may go away after it.
            if (dialog && form_->ListCount(0) > 2000) {
                entries = dialog->lblEntries->text();
                dialog->findChild<QPushButton*>()->click();
            }
        },
        [&] { form_->LoadFileToList(0, list); });

    const int32_t kept = form_->ListCount(0);
    EXPECT_GT(kept, 2000);
    EXPECT_LT(kept, 10000);
    EXPECT_TRUE(entries.contains(QStringLiteral(" 件)"))) << entries.toStdString();
    // The count and the playlist itself must agree after a load that was broken off.
    EXPECT_EQ(form_->Playlists[0].size(), static_cast<std::size_t>(kept));
    EXPECT_EQ(form_->ListPos[0], 1);
    EXPECT_EQ(form_->MediaPlayer0->FileName(), a_); // the end steps ran
    EXPECT_EQ(Dialog(), nullptr);

    // The next load starts afresh and reads to its end.
    form_->LoadFileToList(1, list);
    EXPECT_EQ(form_->ListCount(1), 10000);
}

} // namespace
} // namespace velarion::test
