// The database-server query against the tests' program-170000 server and
// against listeners that misbehave, on the private workstation.
#include "tests/netlib/netlib_fixture.h"

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr unsigned long VENDOR_PROG = 170000, VENDOR_VERS = 1;

struct Answer {
    int16_t result;
    std::string text;
};

// Each call hands the library a buffer with 16 spare bytes filled with 0x5A, so a single changed
// byte in the tail shows an overrun. ADD_FAILURE is used because the ASSERT macros cannot return
// from a function that has a value, and strnlen keeps the read in bounds when an answer fills the
// buffer without a NUL.
Answer query(const char *host, const std::string &request)
{
    char answer[ROSKEL_ANSWER_SIZE + 16];
    std::memset(answer, 0x5A, sizeof answer);
    int16_t result = roskel().query_db_server(host, request.c_str(), answer);
    for (size_t i = ROSKEL_ANSWER_SIZE; i < sizeof answer; ++i)
        if (answer[i] != 0x5A)
            ADD_FAILURE() << "the answer was written past " << ROSKEL_ANSWER_SIZE << " bytes";
    return {result, std::string(answer, strnlen(answer, ROSKEL_ANSWER_SIZE))};
}

// Refusals and failures are expected to give this pair, so the tests check both the result and the
// text put in the buffer.
const Answer error_answer{1, "ERROR"};

bool operator==(const Answer &a, const Answer &b) { return a.result == b.result && a.text == b.text; }
// The test library prints mismatches through this. Long texts are cut to 40 characters, and the
// true length follows, which is what tells 1023 from 1024.
std::ostream &operator<<(std::ostream &o, const Answer &a)
{
    return o << a.result << " \"" << (a.text.size() > 40 ? a.text.substr(0, 40) + "..." : a.text) << "\" ("
             << a.text.size() << ")";
}

class Query : public ::testing::Test {
protected:
    TempDir dir;
    Peer server;
    // The initializer uses dir, so dir has to stay declared above it.
    std::string log = dir.file("db.log");

    void SetUp() override
    {
        signal(SIGPIPE, SIG_DFL); // a write to a reset connection would end the test
        server.start({FAKE_DBSRV, log}, VENDOR_PROG, VENDOR_VERS, IPPROTO_TCP);
    }
    // The tests compare this count before and after a query to prove that a refused request did
    // not reach the server.
    size_t calls() const
    {
        std::string text = read_file(log);
        size_t n = 0;
        for (size_t at = text.find("CALL"); at != std::string::npos; at = text.find("CALL", at + 1))
            ++n;
        return n;
    }
};

TEST_F(Query, RoundTrip)
{
    EXPECT_EQ(query("dbhost", "select 1"), (Answer{0, "select 1"}));
    EXPECT_EQ(query("127.0.0.3", "by address"), (Answer{0, "by address"}));
    EXPECT_EQ(query("dbhost", ""), (Answer{0, ""})) << "an empty request is an empty string";
    // The empty answer alone would not show that the server was asked, so its log is checked as
    // well.
    EXPECT_NE(read_file(log).find("CALL 0\n"), std::string::npos);
    // With its NUL this request takes 1024 bytes. One character more is refused in the test of
    // texts that do not fit.
    std::string longest(1023, 'r');
    EXPECT_EQ(query("dbhost", longest), (Answer{0, longest}));
}

TEST_F(Query, AnswerBounds)
{
    // The fake server answers "answer:N" with N times 'x', which lets the test step over the limit
    // by one byte.
    EXPECT_EQ(query("dbhost", "answer:1024"), (Answer{0, std::string(1024, 'x')}));
    EXPECT_EQ(query("dbhost", "answer:1025"), error_answer);
}

TEST_F(Query, TextsThatDoNotFitAreRefusedWithoutACall)
{
    size_t before = calls();
    EXPECT_EQ(query("dbhost", std::string(1024, 'r')), error_answer);
    EXPECT_EQ(query(std::string(256, 'h').c_str(), "select 1"), error_answer);
    EXPECT_EQ(query(nullptr, "select 1"), error_answer);
    EXPECT_EQ(calls(), before);
}

TEST_F(Query, UnknownHostsAndAddressesWithoutAReverseEntry)
{
    size_t before = calls();
    EXPECT_EQ(query("nosuchhost", "select 1"), error_answer);
    EXPECT_EQ(query("127.0.0.77", "select 1"), error_answer); // loopback, but no name
    EXPECT_EQ(calls(), before);
}

TEST_F(Query, ServerFailures)
{
    // These request texts make the fake server fail the call in two different ways.
    EXPECT_EQ(query("dbhost", "void"), error_answer);
    EXPECT_EQ(query("dbhost", "noproc"), error_answer);
    server.stop(); // no port mapper entry any more
    EXPECT_EQ(query("dbhost", "select 1"), error_answer);
}

TEST_F(Query, ThreadsDoNotInterfere)
{
    // The threads only count mismatches, and the total is checked once after all of them have been
    // joined.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &wrong] {
            for (int i = 0; i < 10; ++i) {
                std::string request = "thread " + std::to_string(t) + " call " + std::to_string(i);
                // Each request is unique, so an answer that strayed from another thread cannot
                // match: thread 2 in round 7 must read back "thread 2 call 7". Odd and even
                // threads use different host names.
                if (!(query(t % 2 ? "dbhost" : "localhost", request) == Answer{0, request}))
                    ++wrong;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(wrong, 0);
}

// A TCP listener registered as the vendor program, which does to each
// connection what the test asks.
class Listener {
public:
    enum Mode { reset_at_once, reset_after_request, never_answer };
    // Binding to port 0 lets the system choose a free port, which getsockname reads back for the
    // port mapper. The old entry is removed first because pmap_set refuses a program and version
    // already mapped for the protocol. The thread starts last, since serve() needs the listening
    // socket.
    explicit Listener(Mode mode) : mode_(mode)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
        listen(fd_, 8);
        socklen_t length = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &length);
        pmap_unset(VENDOR_PROG, VENDOR_VERS);
        registered_ = pmap_set(VENDOR_PROG, VENDOR_VERS, IPPROTO_TCP, ntohs(a.sin_port));
        thread_ = std::thread([this] { serve(); });
    }
    // The thread is joined before held_ is read, because serve() appends to it without a lock. The
    // wait is short, as poll returns after at most 100 ms and the loop then sees stop_.
    ~Listener()
    {
        stop_ = true;
        thread_.join();
        for (int c : held_)
            close(c);
        close(fd_);
        pmap_unset(VENDOR_PROG, VENDOR_VERS);
    }
    bool registered() const { return registered_; }

private:
    void serve()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            // A plain blocking accept would not notice stop_ and would hang the destructor.
            if (poll(&p, 1, 100) <= 0)
                continue;
            int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            if (mode_ == never_answer) {
                // Kept open until the destructor, so the client sees neither data nor an end of
                // the connection and has to run into its own timeout.
                held_.push_back(c);
                continue;
            }
            if (mode_ == reset_after_request) {
                char buffer[4096];
                recv(c, buffer, sizeof buffer, 0);
            }
            linger l{1, 0}; // close with a reset
            setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            close(c);
        }
    }
    Mode mode_;
    int fd_ = -1;
    bool registered_ = false;
    std::atomic<bool> stop_{false};
    std::vector<int> held_;
    std::thread thread_;
};

TEST_F(Query, AResetConnectionLeavesTheCallerAlive)
{
    server.stop();
    for (auto mode : {Listener::reset_at_once, Listener::reset_after_request}) {
        Listener listener(mode);
        ASSERT_TRUE(listener.registered());
        // The listener lives in this process, so its socket belongs in the baseline and the count
        // is taken after it is built.
        int before = open_descriptors();
        // Where the reset meets the exchange depends on timing, so it is tried 20 times in each
        // mode.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(query("dbhost", std::string(1000, 'r')), error_answer);
        EXPECT_EQ(open_descriptors(), before) << "a socket was left open";
    }
}

TEST_F(Query, SlowServerGivesUpAfterTwentySeconds)
{
    server.stop();
    Listener listener(Listener::never_answer);
    ASSERT_TRUE(listener.registered());
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(query("dbhost", "select 1"), error_answer);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The lower bound catches giving up early, and the upper one leaves room for the name and port
    // lookups around the twenty seconds.
    EXPECT_GE(seconds, 19.5);
    EXPECT_LT(seconds, 23.0);
}

} // namespace
