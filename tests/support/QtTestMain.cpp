// GoogleTest main for tests that need a QApplication: the offscreen platform
// and software decoding unless the environment says otherwise. Sound goes
// where the desktop's would, to the build tree's test sound server
// (tools/sound-server.sh) unless PULSE_SERVER says otherwise.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELARION_HWDEC", "no", 0);
    setenv("PULSE_SERVER", VELARION_TEST_SOUND_SERVER, 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
