// Sound on real players: the sound-source choice as heard on the test sound
// server, where clips with a tone each (440, 660, 880 and 1100 Hz) play and
// the sink carries the tone of every window the choice leaves unmuted and no
// other; and without any sound server, four such windows and a sound-only
// file play on silent.

#include "Fixtures.h"
#include "FrameNumber.h"
#include "MainUnit.h"
#include "ToneLevels.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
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
    int source;    // a window, or 4 for all
    bool heard[4]; // whose tone the sink carries
};

std::string Describe(const std::vector<double>& levels) {
    std::string text;
    for (std::size_t i = 0; i < levels.size(); ++i)
        text += std::to_string(static_cast<int>(kTones[i])) + " Hz: " + std::to_string(levels[i]) +
                "  ";
    return text;
}

std::string ToneClip(int w) {
    return fixturePath("tone_" + std::to_string(static_cast<int>(kTones[w])) + ".mp4");
}

// Opens the window's tone clip and waits until the engine has it open.
void OpenTone(TfrmMain& form, int w) {
    form.Players[w]->setFileName(ToneClip(w));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form.Players[w]->OpenState() == kOpenStateOpen; }, kTimeoutMs))
        << w;
}

class SoundSourceMediaTest : public ::testing::TestWithParam<Choice> {};

TEST_P(SoundSourceMediaTest, OnlyTheWindowsTheChoiceLeavesUnmutedAreHeard) {
    const Choice choice = GetParam();
    const PrivateSink sink;
    ASSERT_TRUE(sink.valid()) << "no test sound server (tools/sound-server.sh)";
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
    form.mnuControlSoundSourceClick(choice.source);
    form.mnuControlPlayClick(form.btnPlay);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int w = 0; w < choice.windows; ++w)
                if (form.Players[w]->CurrentPosition() < 15)
                    return false;
            return true;
        },
        kTimeoutMs));

    const std::vector<float> samples = sink.record(1500);
    ASSERT_GT(samples.size(), kRecordRate) << "the test sink could not be recorded";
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
                                           Choice{4, 0, {true, false, false, false}}),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             const Choice& c = info.param;
                             return std::to_string(c.windows) + "Windows" +
                                    (c.source == 4 ? std::string("All")
                                                   : "Window" + std::to_string(c.source));
                         });

// No server to reach, and no sound device: every output fails to start.
class NoSoundServerTest : public ::testing::Test {
protected:
    NoSoundServerTest() {
        if (const char* server = std::getenv("PULSE_SERVER"))
            saved_ = server;
        setenv("PULSE_SERVER", "unix:/nonexistent/velarion/native", 1);
    }
    ~NoSoundServerTest() override { setenv("PULSE_SERVER", saved_.c_str(), 1); }

    std::string saved_;
};

TEST_F(NoSoundServerTest, FourWindowsWithSoundPlay) {
    TfrmMain form;
    form.show();
    form.mnuControl4WindowModeClick(form.mnuControl4WindowMode);
    for (int w = 0; w < 4; ++w)
        OpenTone(form, w);
    form.mnuControlPlayClick(form.btnPlay);
    for (int w = 0; w < 4; ++w)
        EXPECT_TRUE(QTest::qWaitFor([&] { return frameNumber(form.Players[w]->lastFrame()) > 30; },
                                    kTimeoutMs))
            << "window " << w << " shows frame " << frameNumber(form.Players[w]->lastFrame());
    form.close();
}

TEST_F(NoSoundServerTest, SoundOnlyFileOpensWithTheStillPictureAndCountsItsFrames) {
    TfrmMain form;
    form.show();
    form.Players[1]->setFileName(fixturePath("audio.wav"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.Players[1]->OpenState() == kOpenStateOpen; },
                                kTimeoutMs));
    EXPECT_EQ(form.Opened[1], 1);
    EXPECT_EQ(form.AudioOnly[1], 1);
    EXPECT_TRUE(form.imgImage1->isVisible());
    EXPECT_EQ(form.Players[1]->MediaLength(), 75); // 3 s at the nominal 25 frames
    form.pmnuPlayPauseClick(1);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return form.Players[1]->CurrentPosition() > 10; }, kTimeoutMs));
    form.close();
}

} // namespace
} // namespace velarion::test
