// The wire tests run on their private workstation; where it cannot be
// made, every test is skipped with the reason.
#include "tests/netlib/workstation.h"

#include <gtest/gtest.h>

namespace {

class OnTheWorkstation : public testing::Environment {
    // Runs before any test, and so before any thread starts.
    void SetUp() override {
        if (const std::string &why = enter_workstation(); !why.empty())
            GTEST_SKIP() << why;
    }
};

} // namespace

int main(int argc, char **argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new OnTheWorkstation);
    return RUN_ALL_TESTS();
}
