#pragma once
// Where the generated test media are: the folder named by VELARION_FIXTURES.

#include <string>

namespace velarion::test {

// The path of a medium made by tools/make_fixtures.sh. Aborts the test run
// with a message when VELARION_FIXTURES is not set.
std::string fixturePath(const std::string& name);

} // namespace velarion::test
