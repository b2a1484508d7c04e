// What the client tests share: a scratch calendar directory, recorded
// sounds and message boxes, the resolver and echo seams, and a small
// calendar server in the test process that answers as it is told and
// keeps what each request carried.
#pragma once
#include "platform/pm/pmtypes.h"
#include "protocol/calx.h"
#include "tests/support/local_time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

std::string scratch_dir();
std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &text);
bool file_exists(const std::string &path);

// A request as it arrived at the server.
struct Seen {
    unsigned long procedure = 0;
    std::string user, passwd, host;
    int request = -1;
    int dtype = -1;
    std::string text;                         // S_TRING
    std::string date, begin, end, l1, l2, l3; // CAL_S_TRUCT
    int alarm = -1, lead = -1, intdata = -1;
};

// What the server answers.
struct Answer {
    int error = NO_ERROR;
    std::string server = "beta";
    std::optional<int> request; // none: echo the request's type
    int dtype = O_PAQ;
    std::string bytes = std::string("\tNo entries\n", 13); // O_PAQ bytes as sent (NUL included)
    bool null_bytes = false;
    int intdata = 3;
};

class FakeServer {
public:
    FakeServer();
    ~FakeServer();
    uint16_t port() const { return port_; }
    void answer(const Answer &a);
    std::vector<Seen> seen();

private:
    void serve();
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    Answer answer_;
    std::vector<Seen> seen_;
    std::thread thread_;
};

// A message box or response window as the user saw it.
struct Shown {
    std::string kind; // "box" or "window"
    std::string text;
    bool operator==(const Shown &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Shown &s);

class ClientTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Names the resolver knows (official name, dotted address); others fail.
    std::map<std::string, std::pair<std::string, std::string>> hosts;
    // Addresses that answer the echo.
    std::vector<std::string> reachable;
    int lookups = 0;

    ScopedTz zone;
    std::string dir; // the calendar directory
    FakeServer server;

    // Boxes and response windows since the last call, in order, with the
    // texts the client gave them.
    std::vector<Shown> shown();
    std::vector<std::pair<unsigned, unsigned>> beeps;
    void close_response_windows();
    HWND main_window = 0;
    size_t boxes_seen = 0;
};

// The text of a control.
std::string text_of(HWND dialog, USHORT id);
