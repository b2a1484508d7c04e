// The library's routines that need no peer: the stack tests and the
// identity parsing.
#include "netlib/internal.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(StackVersion, Classifier)
{
    struct Case {
        const char *text;
        int code;
    };
    // A text that starts with "2." gives 5, even "2.2 first". One that starts with "1.2" gives 3,
    // and so does " 2.2" after the last blank, as in "a b 2.2.1". The rest, the empty text
    // included, gives 6.
    for (Case c : {Case{"2.0 Linux 6.1.0", 5}, Case{"2.", 5}, Case{"1.2", 3}, Case{"1.2.1", 3},
                   Case{"IBM TCP/IP 2.2", 3}, Case{"a b 2.2.1", 3}, Case{"2.2 first", 5}, Case{"1.3", 6},
                   Case{"3.0", 6}, Case{"", 6}, Case{"nothing", 6}, Case{"x  2.2", 3}, Case{"x 22", 6}}) {
        EXPECT_EQ(classify_stack_version(c.text), c.code) << "'" << c.text << "'";
    }
    EXPECT_EQ(classify_stack_version(nullptr), 6);
}

TEST(StackVersion, LinuxCountsAsTheSecondKind)
{
    unsetenv("ROSKEL_TEST_STACK_VERSION");
    // Without the variable the text comes from the running system, which must count as 5.
    EXPECT_EQ(classify_stack_version(stack_version_text().c_str()), 5);
    EXPECT_EQ(wait_for_tcpip(5, true), 5);
    setenv("ROSKEL_TEST_STACK_VERSION", "1.2", 1);
    EXPECT_EQ(wait_for_tcpip(0, true), 3);
    unsetenv("ROSKEL_TEST_STACK_VERSION");
}

TEST(StackVersion, WaitingLineUnlessQuiet)
{
    testing::internal::CaptureStderr();
    wait_for_tcpip(0, false);
    wait_for_tcpip(3, true);
    // The whole output must be this one line. The quiet call adds nothing to it, and a wait of 0
    // is announced as 1 second.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Waiting for VOKTA - max wait=1 seconds\n");
}

TEST(StackVersion, AvailableOnlyWhenBothLibrariesLoad)
{
    EXPECT_EQ(tcpip_available(), 1);
    // Only one library is made unfindable at a time, so each of them is shown to be needed by
    // itself.
    setenv("ROSKEL_TEST_RPC_LIBRARY", "libno-such-rpc.so.9", 1);
    EXPECT_EQ(tcpip_available(), 0);
    unsetenv("ROSKEL_TEST_RPC_LIBRARY");
    setenv("ROSKEL_TEST_SOCKET_LIBRARY", "libno-such-sockets.so.9", 1);
    EXPECT_EQ(tcpip_available(), 0);
    unsetenv("ROSKEL_TEST_SOCKET_LIBRARY");
}

TEST(UnixIds, OnlyWholeNumbersInRange)
{
    struct Case {
        const char *text;
        int32_t id;
    };
    // The limits are those of int32_t: 2147483647 is kept, and one more falls back to -2. Signs
    // other than a leading minus, blanks and trailing text fall back too.
    for (Case c :
         {Case{"0", 0}, Case{"1000", 1000}, Case{"-5", -5}, Case{"2147483647", 2147483647}, Case{"2147483648", -2},
          Case{"-2147483648", INT32_MIN}, Case{"-2147483649", -2}, Case{"", -2}, Case{"-", -2}, Case{"+1", -2},
          Case{" 1", -2}, Case{"1 ", -2}, Case{"1e3", -2}, Case{"abc", -2}, Case{"99999999999999999999", -2}}) {
        EXPECT_EQ(parse_unix_id(c.text), c.id) << "'" << c.text << "'";
    }
    EXPECT_EQ(parse_unix_id(nullptr), -2);
}

TEST(AttachData, RefusesWhatTheLayoutCannotHold)
{
    // Large enough for the longer of the two layouts. The function returns the number of bytes
    // used, 266 for code 5 and 258 for code 3, or 0 when it refuses.
    unsigned char data[266];
    EXPECT_EQ(build_attach_data(5, std::string(125, 'h').c_str(), "/p", 1, 2, data), 266u);
    EXPECT_EQ(build_attach_data(5, std::string(126, 'h').c_str(), "/p", 1, 2, data), 0u);
    EXPECT_EQ(build_attach_data(3, std::string(117, 'h').c_str(), "/p", 1, 2, data), 258u);
    EXPECT_EQ(build_attach_data(3, std::string(118, 'h').c_str(), "/p", 1, 2, data), 0u);
    EXPECT_EQ(build_attach_data(5, "h", std::string(128, 'p').c_str(), 1, 2, data), 0u);
    EXPECT_EQ(build_attach_data(6, "h", "/p", 1, 2, data), 0u);
}

} // namespace
