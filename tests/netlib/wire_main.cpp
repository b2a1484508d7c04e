// The wire tests run on their private workstation; where it cannot be
// made, the program says why and ends as skipped (77), every test with it.
// A skip in a global environment's SetUp would count each test as passed.
#include "tests/netlib/workstation.h"

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Before any test, and so before any thread starts; not when the build
    // only lists the tests.
    if (!testing::GTEST_FLAG(list_tests)) {
        if (const std::string &why = enter_workstation(); !why.empty()) {
            std::printf("%s\n", why.c_str());
            return 77;
        }
    }
    return RUN_ALL_TESTS();
}
