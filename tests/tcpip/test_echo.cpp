/*
 * Checks tcpip_echo against the real loopback, where the system grants an ICMP socket, and through
 * a hook that records its arguments and answers without the network.
 */
#include "platform/tcpip/echo.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool icmp_socket_allowed()
{
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        int fd = socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            close(fd);
            return true;
        }
    }
    return false;
}

TEST(Echo, LoopbackAnswersWithARoundTripTime)
{
    if (!icmp_socket_allowed())
        GTEST_SKIP() << "this system allows no ICMP socket to this user";
    EXPECT_GE(tcpip_echo(htonl(INADDR_LOOPBACK), 200), 0);
    EXPECT_GE(tcpip_echo(htonl(INADDR_LOOPBACK), 0), 0);     // 56 bytes
    EXPECT_GE(tcpip_echo(htonl(INADDR_LOOPBACK), 99999), 0); // cut to 4096
}

TEST(Echo, TheHookAnswersInPlaceOfTheNetwork)
{
    uint32_t asked = 0;
    int length = 0;
    tcpip_set_echo_hook([&](uint32_t a, int l) {
        asked = a;
        length = l;
        return -1;
    });
    EXPECT_LT(tcpip_echo(inet_addr("192.0.2.7"), 256), 0);
    EXPECT_EQ(asked, inet_addr("192.0.2.7"));
    EXPECT_EQ(length, 256);
    // The hook refers to this test's locals, so it has to be taken out before they go; a later
    // echo would write through dangling references.
    tcpip_set_echo_hook({});
}

} // namespace
