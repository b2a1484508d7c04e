// Mailslots, the workstation name and the enumeration, as an outside
// program calls them, on the private workstation.
#include "tests/netlib/netlib_fixture.h"

#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A plain UDP socket of the test's own, bound to a mailslot port or not.
struct UdpSocket {
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ~UdpSocket() { close(fd); }
    // Binding to the wildcard address makes the port collide with a mailslot on it, whichever
    // address that one uses. The result is returned so that the caller can assert on it.
    bool bind_port(int port)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        return bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    void send_to(int port, const std::string &bytes)
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a),
                  ssize_t(bytes.size()));
    }
    // The next datagram, waiting up to a second.
    std::string receive()
    {
        timeval t{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        char buffer[4096];
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        // An empty datagram is a valid one and gives an empty string, so a timeout needs a text of
        // its own.
        return got < 0 ? std::string("(nothing)") : std::string(buffer, size_t(got));
    }
};

int bound_port(int fd)
{
    sockaddr_in a{};
    socklen_t length = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length);
    return ntohs(a.sin_port);
}

// Waits until a datagram sent on loopback is queued at `fd`.
void wait_readable(int fd)
{
    // MSG_PEEK leaves the datagram in the queue for the read under test, and an empty one counts
    // as well since recv then returns 0. After about a second (100 times 10 ms) it gives up
    // silently, and the caller's own check fails.
    for (int i = 0; i < 100; ++i) {
        char c;
        if (recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) >= 0)
            return;
        usleep(10000);
    }
}

TEST(Mailslot, CreateByType)
{
    struct Case {
        int16_t type;
        int16_t result;
        int port;
    };
    // Type 1 belongs to port 3001 and type 2 to port 3000. Other types are refused with 6.
    for (Case c : {Case{1, 0, 3001}, Case{2, 0, 3000}, Case{3, 6, 0}, Case{0, 6, 0}, Case{-1, 6, 0}}) {
        int before = open_descriptors();
        // A value that no successful call would store, so the test can see that a refused create
        // leaves the handle alone.
        int16_t handle = -7;
        EXPECT_EQ(roskel().mailslot_create(c.type, &handle), c.result) << "type " << c.type;
        if (c.result == 0) {
            // The handle is itself the socket's descriptor, which is why it can be passed to
            // getsockname and fcntl directly.
            EXPECT_EQ(bound_port(handle), c.port);
            EXPECT_TRUE(fcntl(handle, F_GETFL) & O_NONBLOCK);
            EXPECT_EQ(roskel().mailslot_delete(&handle), 0);
        } else {
            EXPECT_EQ(handle, -7) << "type " << c.type;
        }
        EXPECT_EQ(open_descriptors(), before) << "type " << c.type;
    }
}

TEST(Mailslot, PortInUseUntilDeleted)
{
    int16_t first = -1, second = -1;
    ASSERT_EQ(roskel().mailslot_create(2, &first), 0);
    // Counted while the first slot is open: the failed second create must not leave its socket
    // behind.
    int before = open_descriptors();
    EXPECT_EQ(roskel().mailslot_create(2, &second), 3);
    EXPECT_EQ(open_descriptors(), before);
    EXPECT_EQ(roskel().mailslot_delete(&first), 0);
    ASSERT_EQ(roskel().mailslot_create(2, &second), 0);
    EXPECT_EQ(roskel().mailslot_delete(&second), 0);

    // A port that another program holds.
    UdpSocket other;
    // The library has no slot of its own on 3001 here, so the 3 has to come from the port being
    // taken by someone else.
    ASSERT_TRUE(other.bind_port(3001));
    EXPECT_EQ(roskel().mailslot_create(1, &second), 3);
}

TEST(Mailslot, WriteSendsTheTextAndItsNul)
{
    UdpSocket listener;
    ASSERT_TRUE(listener.bind_port(3000));
    EXPECT_EQ(roskel().mailslot_write(2, "localhost", "hello"), 0);
    // The length is given because a string built from the bare literal would stop at the NUL that
    // the test is looking for.
    EXPECT_EQ(listener.receive(), std::string("hello\0", 6));
    EXPECT_EQ(roskel().mailslot_write(2, "kestrel", ""), 0);
    // Even an empty text travels as one byte, its NUL.
    EXPECT_EQ(listener.receive(), std::string("\0", 1));
    // 1023 characters and the NUL make a datagram of 1024 bytes. A text of 1024 is refused with 4
    // in the next test.
    std::string longest(1023, 'm');
    EXPECT_EQ(roskel().mailslot_write(2, "127.0.0.1", longest.c_str()), 0);
    EXPECT_EQ(listener.receive(), longest + '\0');
}

TEST(Mailslot, WriteRefusals)
{
    struct Case {
        int16_t type;
        const char *host;
        std::string text;
        int16_t result;
    };
    const Case cases[] = {
        {3, "localhost", "hello", 6},  {0, "localhost", "hello", 6},
        {1, "nosuchhost", "hello", 3}, {1, "127.0.0.77", "hello", 3}, // a dotted address without a reverse entry
        {1, nullptr, "hello", 3},      {1, "localhost", std::string(1024, 'm'), 4},
    };
    UdpSocket listener;
    // This is the port of type 1, so a refused write of that type that was sent after all would
    // end up here.
    ASSERT_TRUE(listener.bind_port(3001));
    for (const Case &c : cases) {
        int before = open_descriptors();
        EXPECT_EQ(roskel().mailslot_write(c.type, c.host, c.text.c_str()), c.result)
            << c.type << " " << (c.host ? c.host : "(null)") << " " << c.text.size();
        EXPECT_EQ(open_descriptors(), before);
    }
    char c;
    EXPECT_LT(recv(listener.fd, &c, 1, MSG_DONTWAIT), 0) << "a refused write sent something";
}

TEST(Mailslot, RoundTripByNameAndByAddress)
{
    int16_t slot = -1;
    ASSERT_EQ(roskel().mailslot_create(1, &slot), 0);
    char text[1024];
    // The slot does not block, so reading with nothing queued returns 1 at once. That is also why
    // the reads below wait for the datagram first.
    EXPECT_EQ(roskel().mailslot_read(&slot, text), 1) << "an empty mailslot";
    for (const char *host : {"kestrel", "kestrel.example.org", "127.0.0.1"}) {
        ASSERT_EQ(roskel().mailslot_write(1, host, "hello"), 0) << host;
        wait_readable(slot);
        // Wiped in each round, or the "hello" of the previous host could pass for a new one.
        std::memset(text, 'z', sizeof text);
        EXPECT_EQ(roskel().mailslot_read(&slot, text), 0) << host;
        EXPECT_STREQ(text, "hello");
        EXPECT_EQ(roskel().mailslot_read(&slot, text), 1) << "one datagram, one read";
    }
    roskel().mailslot_delete(&slot);
}

TEST(Mailslot, ReadStaysWithinTheCallersBuffer)
{
    struct Case {
        std::string datagram;
        std::string text;
    };
    // At most 1023 characters are kept, so that the NUL is the last of the 1024 bytes: both 1024
    // and 2000 bytes come out as 1023. An embedded NUL ends the text early, and an empty datagram
    // is a successful read, unlike an empty slot.
    const Case cases[] = {
        {std::string("hello\0", 6), "hello"},
        {std::string(1024, 'a'), std::string(1023, 'a')}, // no NUL
        {std::string(2000, 'b'), std::string(1023, 'b')}, // longer than a mailslot datagram
        {"", ""},
        {std::string("abc\0def", 7), "abc"},
    };
    int16_t slot = -1;
    ASSERT_EQ(roskel().mailslot_create(1, &slot), 0);
    UdpSocket sender;
    for (const Case &c : cases) {
        sender.send_to(3001, c.datagram);
        wait_readable(slot);
        // The 32 bytes behind the caller's 1024 keep their 0xAB unless the read goes too far.
        unsigned char buffer[1024 + 32];
        std::memset(buffer, 0xAB, sizeof buffer);
        EXPECT_EQ(roskel().mailslot_read(&slot, reinterpret_cast<char *>(buffer)), 0) << c.datagram.size();
        EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer)), c.text) << c.datagram.size();
        for (size_t i = 1024; i < sizeof buffer; ++i)
            ASSERT_EQ(buffer[i], 0xAB) << "written past 1024 bytes for a datagram of " << c.datagram.size();
    }
    roskel().mailslot_delete(&slot);
}

TEST(Mailslot, NumbersTheLibraryDidNotMakeAreLeftAlone)
{
    UdpSocket own;
    ASSERT_TRUE(own.bind_port(3000));
    UdpSocket sender;
    sender.send_to(3000, std::string("mine\0", 5));
    wait_readable(own.fd);
    // A valid socket bound to a mailslot port, but not one that mailslot_create returned. The read
    // must report an empty slot, and the delete must succeed without doing anything.
    int16_t handle = int16_t(own.fd);
    char text[1024];
    EXPECT_EQ(roskel().mailslot_read(&handle, text), 1);
    EXPECT_EQ(roskel().mailslot_delete(&handle), 0);
    EXPECT_NE(fcntl(own.fd, F_GETFD), -1) << "the caller's socket was closed";
    EXPECT_EQ(own.receive(), std::string("mine\0", 5)) << "the caller's datagram was taken";

    // A mailslot deleted twice: the second delete touches nothing, even
    // when the number has been given to another file meanwhile.
    int16_t slot = -1;
    ASSERT_EQ(roskel().mailslot_create(1, &slot), 0);
    // Keeps the number by value, so the second delete gets it whatever the first one did to slot.
    int16_t same = slot;
    EXPECT_EQ(roskel().mailslot_delete(&slot), 0);
    int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // open usually takes the lowest free number, which may already be the old handle. If not, dup2
    // puts the file there, so the second delete meets an open descriptor under that number.
    if (null != same) {
        ASSERT_EQ(dup2(null, same), same);
        close(null);
    }
    EXPECT_EQ(roskel().mailslot_delete(&same), 0);
    EXPECT_NE(fcntl(same, F_GETFD), -1);
    close(same);
}

class Workstation : public ::testing::Test {
protected:
    void set_hostname(const std::string &name) { ASSERT_EQ(sethostname(name.c_str(), name.size()), 0); }
    // The host name is shared by the whole process, and other tests expect this one.
    void TearDown() override { set_hostname("kestrel.example.org"); }
};

TEST_F(Workstation, ShortNameIntoBothBuffers)
{
    char name[80], second[80];
    std::memset(name, 'q', sizeof name);
    std::memset(second, 'q', sizeof second);
    EXPECT_EQ(roskel().wksta_get_info(name, second), 0);
    EXPECT_STREQ(name, "kestrel");
    EXPECT_STREQ(second, "kestrel");
    // "kestrel" and its NUL take bytes 0 to 7, so byte 8 is the first that must stay as it was.
    EXPECT_EQ(name[8], 'q') << "more than the name and its NUL written";

    // The official name holds the domain, whatever the host name says.
    add_host("127.0.1.5 plover.lan.example.org plover");
    set_hostname("plover");
    EXPECT_EQ(roskel().wksta_get_info(name, second), 0);
    EXPECT_STREQ(name, "plover");
}

TEST_F(Workstation, UnknownOrOverlongNameIsNotFound)
{
    char name[80] = "before", second[80] = "before";
    set_hostname("nowhere");
    EXPECT_EQ(roskel().wksta_get_info(name, second), 1);
    // A failed lookup leaves the caller's text in place.
    EXPECT_STREQ(name, "before");

    // Both labels get a hosts entry, so the lookup can succeed each time and the length decides:
    // 64 characters are refused and 63 are accepted.
    std::string label(64, 'w');
    add_host("127.0.1.6 " + label + ".example.org " + label);
    set_hostname(label);
    EXPECT_EQ(roskel().wksta_get_info(name, second), 1);
    label.pop_back();
    add_host("127.0.1.7 " + label + ".example.org " + label);
    set_hostname(label);
    EXPECT_EQ(roskel().wksta_get_info(name, second), 0);
    EXPECT_EQ(std::string(name), label);
}

TEST(Enumeration, ZeroesExactlyItsSizeAndReportsNoServers)
{
    unsigned char buffer[64];
    std::memset(buffer, 0xCC, sizeof buffer);
    int16_t count = 5;
    EXPECT_EQ(roskel().enum_servers(reinterpret_cast<char *>(buffer), &count, 40), 0);
    EXPECT_EQ(count, 0);
    // The size passed is 40, so bytes 0 to 39 must be zero and 40 to 63 must still hold 0xCC.
    for (size_t i = 0; i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], i < 40 ? 0 : 0xCC) << i;
    EXPECT_EQ(roskel().use_info(), 1);
}

} // namespace
