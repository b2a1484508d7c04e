// Caller validation with real addresses and names: the server runs on the
// workstation "beta" and the callers on "alpha", each a network namespace
// with its own addresses, hosts file and port mapper.
#include "tests/server/server_harness.h"

#include "platform/tcpip/tcpip.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int run(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Runs `work` on a thread of its own that has entered the namespace.
void in_netns(const std::string &name, const std::function<void()> &work)
{
    std::thread t([&] {
        int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) {
            ADD_FAILURE() << "cannot enter " << name;
            if (fd >= 0)
                close(fd);
            return;
        }
        close(fd);
        work();
    });
    t.join();
}

// beta (169.254.N.1) and alpha (169.254.N.2, with a second address .4 that
// no hosts file names), joined by one veth pair.
class Workstations : public ::testing::Test {
protected:
    std::string tag = std::to_string(getpid() % 100000);
    std::string beta = "tvb" + tag, alpha = "tva" + tag;
    std::string net = "169.254." + std::to_string(getpid() % 250 + 1) + ".";
    uint32_t beta_address = 0, alpha_address = 0, unnamed_address = 0;
    ScopedTz zone;
    TempDir dir;
    ServerProcess server;
    bool made = false;

    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "network namespaces need root";
        if (run("ip netns add " + beta) != 0)
            GTEST_SKIP() << "network namespaces are not available (ip netns add failed)";
        made = true;
        ASSERT_EQ(run("ip netns add " + alpha), 0);
        std::string b = "ip netns exec " + beta + " ", a = "ip netns exec " + alpha + " ";
        ASSERT_EQ(run("ip link add v" + beta + " netns " + beta + " type veth peer name v" + alpha + " netns " + alpha),
                  0);
        ASSERT_EQ(run(b + "ip addr add " + net + "1/24 dev v" + beta), 0);
        ASSERT_EQ(run(a + "ip addr add " + net + "2/24 dev v" + alpha), 0);
        ASSERT_EQ(run(a + "ip addr add " + net + "4/24 dev v" + alpha), 0);
        for (auto &[ns, dev] : {std::pair{beta, "v" + beta}, std::pair{alpha, "v" + alpha}}) {
            ASSERT_EQ(run("ip netns exec " + ns + " ip link set lo up"), 0);
            ASSERT_EQ(run("ip netns exec " + ns + " ip link set " + dev + " up"), 0);
        }
        // The server's view of the network: its own hosts file, and a name
        // server on its own loopback that is not there, so that a name the
        // file lacks fails at once.
        std::string etc = "/etc/netns/" + beta;
        fs::create_directories(etc);
        write_file(etc + "/hosts", "127.0.0.1 localhost\n" + net + "1 beta\n" + net + "2 alpha\n" + net + "3 gamma\n");
        write_file(etc + "/resolv.conf", "nameserver 127.0.0.1\noptions attempts:1 timeout:1\n");
        beta_address = tcpip_inet_addr(net + "1");
        alpha_address = tcpip_inet_addr(net + "2");
        unnamed_address = tcpip_inet_addr(net + "4");
        fs::create_directories(dir.file("cal"));
        fs::create_directories(dir.file("run"));
        fs::create_directories(dir.file("logs"));
    }

    void TearDown() override
    {
        server.stop();
        if (!made)
            return;
        run("ip netns del " + beta);
        run("ip netns del " + alpha);
        std::error_code ec;
        fs::remove_all("/etc/netns/" + beta, ec);
    }

    void start(std::vector<std::string> args, const std::string &auth_cal)
    {
        write_file(dir.file("cal/auth.cal"), auth_cal);
        ServerOptions o;
        o.args = std::move(args);
        o.args.insert(o.args.begin(), "-t");
        o.typed = "bob\n";
        o.directory = dir.path();
        o.env = {{"HOSTNAME", "beta"},
                 {"TOVIN_DIR", dir.file("cal")},
                 {"XDG_RUNTIME_DIR", dir.file("run")},
                 {"TZ", "EST5EDT"}};
        o.prefix = {"ip", "netns", "exec", beta, "sh", WORKSTATION_SCRIPT};
        server.start(o, dir.file("logs"));
        bool registered = false;
        in_netns(alpha, [&] { registered = server.wait_registered(beta_address); });
        ASSERT_TRUE(registered) << server.out() << server.err();
    }

    // Runs calls from alpha, from its named address unless told otherwise.
    void from_alpha(const std::function<void(CLIENT *)> &calls, uint32_t source = 0)
    {
        in_netns(alpha, [&] {
            CLIENT *c = calendar_client(beta_address, source ? source : alpha_address);
            ASSERT_NE(c, nullptr);
            calls(c);
            clnt_destroy(c);
        });
    }
};

TEST_F(Workstations, HostNameMustMatchTheSourceAddress)
{
    start({}, "bob w\nann w\n");
    from_alpha([&](CLIENT *c) {
        Reply ok = query_day(c, "1/2/91", "ann", "alpha");
        EXPECT_EQ(ok.error, NO_ERROR);
        EXPECT_EQ(ok.server, "beta");
        // The resolver compares names without regard to case.
        EXPECT_EQ(query_day(c, "1/2/91", "ann", "ALPHA").error, NO_ERROR);
        // gamma is another host's name.
        EXPECT_EQ(query_day(c, "1/2/91", "ann", "gamma").error, INVALID_AUTH);
        // A name no resolver knows.
        EXPECT_EQ(query_day(c, "1/2/91", "ann", "nosuchhost").error, INVALID_AUTH);
        // The dotted address resolves to itself, but its reverse name is alpha.
        EXPECT_EQ(query_day(c, "1/2/91", "ann", net + "2").error, INVALID_AUTH);
    });
    // From an address that has no name.
    from_alpha([&](CLIENT *c) { EXPECT_EQ(query_day(c, "1/2/91", "ann", net + "4").error, INVALID_AUTH); },
               unnamed_address);
    EXPECT_TRUE(server.out_contains("User ann at host alpha allowed\n")) << server.out();
    EXPECT_TRUE(server.out_contains("failed\nIP address mismatch for user ann at host gamma \n"));
    EXPECT_TRUE(server.out_contains("failed\nCannot resolve client's hostname nosuchhost.  gethostbyname "
                                    "failed\n"));
    EXPECT_TRUE(server.out_contains("failed\nHost name mismatch " + net + "2 and alpha \n"));
    EXPECT_TRUE(server.out_contains("failed\nCannot resolve client's hostname " + net + "4.  gethostbyaddr failed\n"));
}

TEST_F(Workstations, RightsFromAuthCal)
{
    start({}, "bob w\nann o\n");
    from_alpha([&](CLIENT *c) {
        EXPECT_EQ(query_slot(c, "3/2/92", "10:0", "11:0", "ann", "alpha").error, NO_ERROR);
        EXPECT_EQ(book(c, "3/2/92", "10:0", "11:0", "x", "ann", "alpha").error, INVALID_AUTH);
        EXPECT_EQ(check_auth(c, "ann", "alpha").intdata, 2);
        EXPECT_EQ(book(c, "3/2/92", "10:0", "11:0", "Meeting", "bob", "alpha").error, NO_ERROR);
        EXPECT_EQ(check_auth(c, "bob", "alpha").intdata, 3);
        EXPECT_EQ(query_day(c, "3/2/92", "carol", "alpha").error, INVALID_AUTH);
    });
    // An edit of auth.cal holds at the next request.
    write_file(dir.file("cal/auth.cal"), "bob w\nann w\ncarol o\n");
    from_alpha([&](CLIENT *c) {
        EXPECT_EQ(cancel(c, "3/2/92", "10:0", "11:0", "ann", "alpha").error, NO_ERROR);
        EXPECT_EQ(query_day(c, "3/2/92", "carol", "alpha").error, NO_ERROR);
    });
}

TEST_F(Workstations, EveryoneMayReadWithOptionP)
{
    start({"-p"}, "bob w\n");
    from_alpha([&](CLIENT *c) {
        EXPECT_EQ(query_day(c, "3/2/92", "carol", "alpha").error, NO_ERROR);
        EXPECT_EQ(query_slot(c, "3/2/92", "9:0", "9:30", "carol", "alpha").error, NO_ERROR);
        EXPECT_EQ(check_auth(c, "carol", "alpha").intdata, 2);
        EXPECT_EQ(book(c, "3/2/92", "9:0", "9:30", "x", "carol", "alpha").error, INVALID_AUTH);
        EXPECT_EQ(check_auth(c, "bob", "alpha").intdata, 3);
        // Still only callers whose name matches their address.
        EXPECT_EQ(query_day(c, "3/2/92", "carol", "gamma").error, INVALID_AUTH);
    });
}

} // namespace
