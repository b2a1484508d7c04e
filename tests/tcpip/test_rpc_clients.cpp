// The client handles of platform/tcpip against the RPC library's own
// routines, in a private network: the same port mapper answers, the same
// handles, the same creation errors (which the programs print).
#include "platform/tcpip/rpc_clients.h"
#include "tests/support/private_net.h"

#include <rpc/pmap_clnt.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr rpcprog_t PROG = 0x3FFFFF01, UNKNOWN_PROG = 0x3FFFFF02;
constexpr rpcvers_t VERS = 2;

sockaddr_in loopback(uint16_t port = 0)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A socket bound to a port of its own: udp or tcp (listening).
int bound_socket(int type, uint16_t &port)
{
    // Binding to port 0 lets the kernel choose a free port, which getsockname then reads back, so
    // parallel runs do not collide.
    int fd = socket(AF_INET, type, 0);
    sockaddr_in a = loopback();
    socklen_t length = sizeof a;
    bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length);
    if (type == SOCK_STREAM)
        listen(fd, 4);
    port = ntohs(a.sin_port);
    return fd;
}

std::string creation_error() { return clnt_spcreateerror("h"); }

// What one creation attempt left behind, in a form two attempts can be compared by. The error is
// filled only when no handle came back, and sock is just the number: the handle has been destroyed
// by then.
struct Made {
    bool made;
    std::string error;
    int sock;
};

// Runs one creation from a clean start. rpc_createerr is global to the RPC library, so it is
// cleared first, lest an earlier failure show up in this one's text, and the text is taken
// straight after the call, before another RPC call can change it.
template <typename Create> Made made_by(Create create)
{
    // RPC_ANYSOCK is negative and asks the creation to open a socket itself, so a value of 0 or
    // more afterwards tells that one was opened.
    int sock = RPC_ANYSOCK;
    rpc_createerr = {};
    CLIENT *client = create(&sock);
    Made result{client != nullptr, client ? "" : creation_error(), sock};
    if (client)
        clnt_destroy(client);
    return result;
}

// Makes the same handle with our routine and the library's and expects the same outcome. Each gets
// a fresh address with port 0, which sends it to the port mapper; a port filled in by the first
// call would spare the second that question. The sockets are compared only by whether there is
// one, as their numbers may differ.
void expect_udp_handles_alike(rpcprog_t prog)
{
    timeval wait{10, 0};
    Made ours = made_by([&](int *sock) {
        sockaddr_in a = loopback();
        return tcpip_clntudp_create(&a, prog, VERS, wait, sock);
    });
    Made library = made_by([&](int *sock) {
        sockaddr_in a = loopback();
        return clntudp_create(&a, prog, VERS, wait, sock);
    });
    EXPECT_EQ(ours.made, library.made);
    EXPECT_EQ(ours.error, library.error);
    EXPECT_EQ(ours.sock >= 0, library.sock >= 0);
}

bool mapper_listens()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(PMAPPORT);
    bool listens = connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(fd);
    return listens;
}

// This needs a network without a port mapper, so it skips when private_rpcbind has already started
// one in the same process.
TEST(RpcClients, WithoutAPortMapperTheCreationFailsAsTheLibrarys)
{
    if (const std::string &why = enter_private_network(); !why.empty())
        GTEST_SKIP() << why;
    if (mapper_listens())
        GTEST_SKIP() << "a port mapper already runs in this process's network";
    expect_udp_handles_alike(PROG);
    sockaddr_in a = loopback();
    EXPECT_EQ(tcpip_pmap_getport(&a, PROG, VERS, IPPROTO_UDP), 0);
    EXPECT_EQ(a.sin_port, 0);
}

TEST(RpcClients, ThePortMapperAnswersAndFailuresAreTheLibrarys)
{
    if (const std::string &why = private_rpcbind(); !why.empty())
        GTEST_SKIP() << why;
    uint16_t udp_port = 0, tcp_port = 0;
    int udp = bound_socket(SOCK_DGRAM, udp_port), tcp = bound_socket(SOCK_STREAM, tcp_port);
    ASSERT_TRUE(pmap_set(PROG, VERS, IPPROTO_UDP, udp_port));
    ASSERT_TRUE(pmap_set(PROG, VERS, IPPROTO_TCP, tcp_port));

    for (u_int protocol : {IPPROTO_UDP, IPPROTO_TCP}) {
        sockaddr_in ours = loopback(), library = loopback();
        EXPECT_EQ(tcpip_pmap_getport(&ours, PROG, VERS, protocol), pmap_getport(&library, PROG, VERS, protocol));
        // What the call leaves in the address counts too, since a caller may go on using it.
        EXPECT_EQ(ours.sin_port, library.sin_port);
    }
    sockaddr_in a = loopback();
    EXPECT_EQ(tcpip_pmap_getport(&a, PROG, VERS, IPPROTO_UDP), udp_port);

    expect_udp_handles_alike(PROG);         // registered
    expect_udp_handles_alike(UNKNOWN_PROG); // "Program not registered"
    expect_udp_handles_alike(PROG + 2);

    // On a connected stream socket, which the handle leaves open.
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    // Nobody accepts on the listening socket; its backlog is enough for the connection to
    // complete.
    sockaddr_in server = loopback(tcp_port);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr *>(&server), sizeof server), 0);
    CLIENT *client = tcpip_clnttcp_connected(&server, PROG, VERS, sock);
    ASSERT_NE(client, nullptr);
    clnt_destroy(client);
    // F_GETFD gives 0 for an open descriptor without the close-on-exec flag, and -1 for a closed
    // one.
    EXPECT_EQ(fcntl(sock, F_GETFD), 0) << "the socket stays open";
    close(sock);

    // The port mapper outlives this test, so the registrations are taken out by hand; this one
    // call covers both protocols.
    pmap_unset(PROG, VERS);
    close(udp);
    close(tcp);
}

// A login shell's PATH leaves out the system folders that rpcbind lies in.
TEST(RpcClients, ThePortMapperStartsWhereThePathLacksTheSystemFolders)
{
    if (const std::string &why = enter_private_network(); !why.empty())
        GTEST_SKIP() << why;
    // This has to come before private_rpcbind, which searches for the program on its first call
    // only and keeps that answer for the process.
    setenv("PATH", "/usr/local/bin:/usr/bin:/bin", 1);
    EXPECT_EQ(private_rpcbind(), "");
    EXPECT_TRUE(mapper_listens());
}

} // namespace
