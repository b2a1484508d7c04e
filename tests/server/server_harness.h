// Runs the request server as a user would (its own process, options on the
// command line, the user id typed on standard input) and talks to it with
// the protocol's stubs.
#pragma once
#include "protocol/calstubs.h"
#include "store/calendar_record.h"
#include "tests/support/local_time.h"
#include "tests/support/temp_dir.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

std::string read_file(const std::string &path);
void write_file(const std::string &path, const std::string &content);

struct ServerOptions {
    std::vector<std::string> args;          // option words
    std::string typed;                      // standard input
    std::map<std::string, std::string> env; // added to the environment
    std::string directory;                  // the server's current directory
    std::vector<std::string> prefix;        // runs the program through this
    std::string program = "vazivar";
};

class ServerProcess {
public:
    ~ServerProcess();
    // Starts the program; stdout and stderr go to files in `logs`.
    void start(const ServerOptions &options, const std::string &logs);
    // Waits for the end of a server that stops by itself: its exit code.
    int wait_exit();
    // Waits until the port mapper at `host` knows the program (or the
    // process ended): true when registered.
    bool wait_registered(uint32_t host = 0x0100007F);
    void stop();
    // Sends a signal to the program alone.
    void signal(int number);
    bool running() const { return pid_ > 0; }
    std::string out() const { return read_file(out_); }
    // The request log is written after each reply: waits a little for it
    // (in what was written from offset `from` on).
    bool out_contains(const std::string &text, size_t from = 0) const;
    std::string err() const { return read_file(err_); }

private:
    int pid_ = -1;
    std::string out_, err_;
};

// Moves the test program into a network of its own with a port mapper of
// its own (the machine's rpcbind is never touched). Empty when it runs;
// otherwise the reason, for the test to skip with.
std::string ensure_rpcbind();

// The port the port mapper at `host` (network byte order) gives the
// calendar program, 0 when none.
uint16_t calendar_port(uint32_t host);

// A client of the calendar program at `host` (network byte order); `bind`
// chooses the source address. Null when no handle could be made.
CLIENT *calendar_client(uint32_t host, uint32_t bind = 0);

// A request as the client fills it.
struct Request {
    std::string user = "ann";
    std::string host = "localhost";
    requestype type = QUERY_IF_FREE_DATE;
    datatype dtype = S_TRING;
    std::string text;             // S_TRING
    std::string date, begin, end; // CAL_S_TRUCT
    std::string line1 = "dummy", line2 = "dummy", line3 = "dummy";
    uint32_t timestamp = 0; // FILE_S_TRUCT
    std::string path1, path2;
};

struct Reply {
    bool ok = false; // the call succeeded
    clnt_stat status = RPC_SUCCESS;
    int error = -1;
    std::string server;
    int request = -1;
    int dtype = -1;
    std::string text;    // O_PAQ without its NUL
    size_t text_len = 0; // opaqdata_len
    int intdata = 0;
    std::string data1, data2;
};

// Calls procedure `procedure` with the request and returns the reply.
Reply call_server(CLIENT *client, unsigned long procedure, const Request &request);

// Procedure numbers and the request types that belong to them.
Reply query_day(CLIENT *c, const std::string &date, const std::string &user = "ann",
                const std::string &host = "localhost");
Reply query_slot(CLIENT *c, const std::string &date, const std::string &begin, const std::string &end,
                 const std::string &user = "ann", const std::string &host = "localhost");
Reply book(CLIENT *c, const std::string &date, const std::string &begin, const std::string &end,
           const std::string &line1, const std::string &user = "ann", const std::string &host = "localhost");
Reply cancel(CLIENT *c, const std::string &date, const std::string &begin, const std::string &end,
             const std::string &user = "ann", const std::string &host = "localhost");
Reply check_auth(CLIENT *c, const std::string &user = "ann", const std::string &host = "localhost");

// Calendar fixtures, written through the server's store edition.
// Adds a dated entry on that day.
void add_dated(const std::string &dir, int year, int month, int day, int h1, int m1, int h2, int m2,
               const std::string &line1, const std::string &line2 = "", const std::string &line3 = "");
// Adds a weekly item as the daily view's Weekly command makes it: under
// the weekday's key, with the times of the day it was made on.
void add_weekly(const std::string &dir, int year, int month, int day, int h1, int m1, int h2, int m2,
                const std::string &line1);
// The records under the key of a day, in index order.
std::vector<calendar_record> day_records(const std::string &dir, int year, int month, int day);
