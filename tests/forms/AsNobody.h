#pragma once
// Permissions do not stop root: a test of them runs again as nobody.

#include "Fixtures.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace velarion::test {

// Runs this one test again in a child process as the unprivileged user
// "nobody" (setpriv), with the same environment and no sound (the test sound
// server's folder is root's alone); true when the child passed. Skips when
// that user cannot reach the test or its media (a checkout under /root).
inline void RunAsNobody(const std::string& test, bool& passed) {
    passed = false;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string setpriv = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const std::string reach =
        setpriv + "test -x '" + self + "' -a -r '" + fixturePath("h264_25.mp4") + "'";
    if (std::system(reach.c_str()) != 0) {
        GTEST_SKIP() << "the unprivileged user cannot reach " << self << " and its media";
    }
    const std::string command =
        setpriv + "env VELARION_AO=null '" + self + "' --gtest_filter=" + test;
    passed = std::system(command.c_str()) == 0;
}

} // namespace velarion::test
