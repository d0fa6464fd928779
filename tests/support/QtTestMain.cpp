// GoogleTest main for every test that needs Qt, in the application object the
// program itself uses: the offscreen platform, software decoding and no sound
// unless the environment says otherwise.

#include "TApplication.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELARION_HWDEC", "no", 0);
    setenv("VELARION_AO", "null", 0);
    velarion::TApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
