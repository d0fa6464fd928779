// Hardware decoders are looked for only where a device for one exists, and
// never when VELARION_HWDEC=no.

#include "HardwareDecoding.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace velarion::test {
namespace {

TEST(HardwareDecodingTest, LooksForADecoderOnlyWhereADeviceIsAndNotWhenToldNo) {
    struct Case {
        const char* node; // made in the stand-in for /dev; nullptr: none
        const char* choice;
        std::string expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, "no"},
        {nullptr, "auto", "no"},
        {"dri/", nullptr, "auto-safe"},
        {"nvidiactl", nullptr, "auto-safe"},
        {"vchiq", nullptr, "auto-safe"},
        {"dri/", "", "auto-safe"},
        {"dri/", "no", "no"},
        {"nvidiactl", "no", "no"},
        {"video0", nullptr, "no"}, // a camera decodes nothing here
    };
    for (const Case& c : cases) {
        QTemporaryDir devices;
        ASSERT_TRUE(devices.isValid());
        const std::string root = devices.path().toStdString();
        if (c.node) {
            const std::string node = c.node;
            if (node.back() == '/')
                ASSERT_TRUE(QDir().mkdir(QString::fromStdString(root + "/" + node)));
            else
                std::ofstream(root + "/" + node).put('\n');
        }
        EXPECT_EQ(hardwareDecoding(c.choice, root), c.expected)
            << (c.node ? c.node : "no device") << ", VELARION_HWDEC=" << (c.choice ? c.choice : "");
    }
}

} // namespace
} // namespace velarion::test
