// GoogleTest main for every test that needs Qt, in the application object the
// program itself uses: the offscreen platform and software decoding unless
// the environment says otherwise. Sound goes where the desktop's would, to
// the build tree's test sound server (tools/sound-server.sh) unless
// PULSE_SERVER says otherwise.

#include "TApplication.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELARION_HWDEC", "no", 0);
    setenv("PULSE_SERVER", VELARION_TEST_SOUND_SERVER, 0);
    velarion::TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
