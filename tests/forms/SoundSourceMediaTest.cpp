// The sound-source choice as heard on the test sound server: real players
// play clips with a tone each (440, 660, 880 and 1100 Hz), and the server's
// sink carries the tone of every window the choice leaves unmuted, and no
// other.

#include "Fixtures.h"
#include "MainUnit.h"
#include "ToneLevels.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velarion::test {
namespace {

constexpr int kTimeoutMs = 30000;
constexpr double kTones[] = {440, 660, 880, 1100};
// The clips' sines are at 1/8 of full scale; AAC and the mix keep most of it.
constexpr double kHeard = 0.03;
constexpr double kSilent = 0.003;

struct Choice {
    int windows;   // 2 or 4
    int tag;       // the sound-source item's Tag: a window, or 4 for all
    bool heard[4]; // whose tone the sink carries
};

std::string Describe(const std::vector<double>& levels) {
    std::string text;
    for (std::size_t i = 0; i < levels.size(); ++i)
        text += std::to_string(static_cast<int>(kTones[i])) + " Hz: " + std::to_string(levels[i]) +
                "  ";
    return text;
}

class SoundSourceMediaTest : public ::testing::TestWithParam<Choice> {};

TEST_P(SoundSourceMediaTest, OnlyTheWindowsTheChoiceLeavesUnmutedAreHeard) {
    const Choice choice = GetParam();
    TfrmMain form;
    form.show();
    if (choice.windows == 4)
        form.mnuControl4WindowModeClick(form.mnuControl4WindowMode);
    for (int w = 0; w < choice.windows; ++w) {
        form.Players[w]->setFileName(
            fixturePath("tone_" + std::to_string(static_cast<int>(kTones[w])) + ".mp4"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.Players[w]->OpenState() == kOpenStateOpen; },
                                    kTimeoutMs))
            << w;
    }
    form.mnuControlSoundSourceClick(form.SoundSourceItems[choice.tag]);
    form.mnuControlPlayClick(form.btnPlay);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int w = 0; w < choice.windows; ++w)
                if (form.Players[w]->CurrentPosition() < 15)
                    return false;
            return true;
        },
        kTimeoutMs));

    const std::vector<float> samples = recordSink(1500);
    ASSERT_GT(samples.size(), kRecordRate) << "the test sound server could not be recorded";
    std::vector<double> levels;
    for (int w = 0; w < choice.windows; ++w)
        levels.push_back(toneAmplitude(samples, kTones[w]));
    for (int w = 0; w < choice.windows; ++w) {
        if (choice.heard[w])
            EXPECT_GT(levels[w], kHeard) << "window " << w << " unheard; " << Describe(levels);
        else
            EXPECT_LT(levels[w], kSilent) << "window " << w << " heard; " << Describe(levels);
    }
    form.close();
}

INSTANTIATE_TEST_SUITE_P(TwoAndFourWindows, SoundSourceMediaTest,
                         ::testing::Values(Choice{2, 4, {true, true}}, Choice{2, 0, {true, false}},
                                           Choice{2, 1, {false, true}},
                                           Choice{4, 4, {true, true, true, true}},
                                           Choice{4, 3, {false, false, false, true}},
                                           Choice{4, 0, {true, false, false, false}}));

} // namespace
} // namespace velarion::test
