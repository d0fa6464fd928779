/*
 * Joins the folder and the name with a slash, without checking that the file exists; a variable
 * set to nothing counts as unset.
 */
#include "Fixtures.h"

#include <cstdio>
#include <cstdlib>

namespace velarion::test {

std::string fixturePath(const std::string& name) {
    const char* folder = std::getenv("VELARION_FIXTURES");
    if (!folder || !*folder) {
        std::fprintf(stderr, "VELARION_FIXTURES is not set: run the tests through ctest, "
                             "or set it to a folder made by tools/make_fixtures.sh\n");
        std::abort();
    }
    return std::string(folder) + "/" + name;
}

} // namespace velarion::test
