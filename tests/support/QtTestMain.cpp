// GoogleTest main for tests that need a QApplication: the offscreen platform,
// software decoding and no sound unless the environment says otherwise.

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("VELARION_HWDEC", "no", 0);
    setenv("VELARION_AO", "null", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
