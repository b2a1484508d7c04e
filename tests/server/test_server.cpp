// The request server on this machine's loopback, started as a user starts
// it, with the machine's port mapper.
#include "tests/server/server_harness.h"
#include "tests/support/index_damage.h"

#include "platform/kernel/files.h"
#include "protocol/identity.h"
#include "store/file_pair.h"
#include "store/tools_edition.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tools;

namespace fs = std::filesystem;

namespace {

// Already in network byte order, as calendar_port() and calendar_client() expect it, so it also
// goes into sin_addr.s_addr unconverted.
const uint32_t loopback = htonl(INADDR_LOOPBACK);

// Runs the command through the shell and returns what it wrote. The exit status is dropped and a
// failed popen gives an empty string, so callers judge by the text and print it when a check
// fails. The appended 2>&1 brings error messages into that same text.
std::string command_output(const std::string &command)
{
    std::string out;
    if (FILE *p = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Each test gets a temporary directory with its own calendar, logs and run directory. The server's
// current directory is the top of it, so tovin.cal and tovin.ind lie there, while auth.cal lies in
// cal/. Members are destroyed in reverse order: the server object goes before the environment and
// the directory it was started with.
class Server : public ::testing::Test {
protected:
    ScopedTz zone;
    TempDir dir;
    ScopedEnv env;
    ServerProcess server;
    // Null until start() has made it. Tests that launch only a ServerProcess of their own leave it
    // null, which TearDown checks for.
    CLIENT *client = nullptr;

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but googletest still calls TearDown,
        // which then meets a null client and a server that was not started.
        if (std::string why = ensure_rpcbind(); !why.empty())
            GTEST_SKIP() << why;
        fs::create_directories(dir.file("cal"));
        fs::create_directories(dir.file("run"));
        fs::create_directories(dir.file("logs"));
        // The record of the indexes known whole stays with each test, for
        // the server as for the fixtures that make its calendars.
        env.set("XDG_STATE_HOME", dir.file("state"));
    }

    void TearDown() override
    {
        if (client)
            clnt_destroy(client);
        server.stop();
        // Clears an entry that a server may leave when it ends without unregistering. With a stale
        // entry, the next test's wait_registered() could take the old registration for its own
        // server's. It comes after stop(), so the entry is not taken from under a running server.
        pmap_unset(CAL_PROG, CAL_VERS);
    }

    // The options most tests start from: -t, with ann typed as the user id. They are returned by
    // value, so a test can change the program, the environment or the words before it starts a
    // server. With -t the user id is asked for on standard input; without it the login name is
    // used, as the test of the default directory shows.
    ServerOptions options(std::vector<std::string> args = {"-t"}, std::string typed = "ann\n")
    {
        ServerOptions o;
        o.args = std::move(args);
        o.typed = std::move(typed);
        o.directory = dir.path();
        o.env = {{"HOSTNAME", "localhost"},
                 {"TOVIN_DIR", dir.file("cal")},
                 {"XDG_RUNTIME_DIR", dir.file("run")},
                 {"XDG_STATE_HOME", dir.file("state")},
                 {"TZ", "EST5EDT"}};
        return o;
    }

    // Starts the fixture's server and connects to it. It returns void because the ASSERT macros
    // leave the function with a plain return. A test that needs auth.cal or calendar entries in
    // place from the first request writes them before this call.
    void start(std::vector<std::string> args = {"-t"}, std::string typed = "ann\n")
    {
        server.start(options(std::move(args), std::move(typed)), dir.file("logs"));
        // The client is made only once the port mapper knows the program, since before that there
        // is no port to be found. When the server ends early, its two outputs are the explanation
        // shown.
        ASSERT_TRUE(server.wait_registered()) << server.out() << server.err();
        client = calendar_client(loopback);
        ASSERT_NE(client, nullptr);
    }

    // Replaces the whole file, one "user letter" line per user. In these tests w gives reading and
    // writing, o reading only, and another letter gives nothing. Called before start() it keeps
    // the server from writing its own "ann w" line; called later it changes the rights of a
    // running server.
    void auth(const std::string &content) { write_file(dir.file("cal/auth.cal"), content); }

    // For datagrams of our own making: where the server listens, and a
    // socket that waits up to 5 seconds for each reply.
    static sockaddr_in server_address()
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = loopback;
        // The port is looked up at the time of the call, so this is of use only after start();
        // before that calendar_port() gives 0.
        to.sin_port = htons(calendar_port(loopback));
        return to;
    }
    static int datagram_socket()
    {
        int sock = socket(AF_INET, SOCK_DGRAM, 0);
        // With the timeout a lost reply makes recv() fail instead of hanging the test: send_raw()
        // then returns -1 and the ping of the random test returns false. The caller closes the
        // socket.
        timeval wait{5, 0};
        if (sock >= 0)
            setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        return sock;
    }
    // The directory of the pair, which the fixture functions take. It is not the cal/
    // subdirectory, which holds auth.cal.
    std::string cal() const { return dir.path(); }

    // Whether another program may write the pair now: the server left it
    // closed.
    bool pair_writable()
    {
        // The test process opens the pair itself, for writing, just as a second program would. The
        // result is kept first and the pair closed at once, so that the check does not hold the
        // files against the server's next request.
        TOVIN_set_data_file(dir.file("tovin.cal").c_str());
        int16_t opened = openfiles(open_variant::creating);
        closefiles(0);
        return opened == 0;
    }
};

// The texts the listing is made of.
const std::string no_recurring = "\tNo recurring entries found for specified date\n";
// Starts each text line of an entry: a newline and twelve blanks. In the expected listings an
// entry with one line stops right after its text, and one with three lines ends with two newlines.
const std::string indent = "\n            ";

TEST_F(Server, RegistersAndAnswersTheNullProcedure)
{
    start();
    EXPECT_NE(server.err().find("The Distributed Calendar System Server\n of TOVIN is up for "
                                "service.\n Press Ctrl. C to stop this service\n"),
              std::string::npos);
    // There was no auth.cal at the start, so the server wrote one that gives the typed user the
    // letter w.
    EXPECT_EQ(read_file(dir.file("cal/auth.cal")), "ann w\n");

    std::string maps = command_output("rpcinfo -p 127.0.0.1");
    EXPECT_NE(maps.find(" 873603395    4   udp"), std::string::npos) << maps;
    // The -u form calls procedure 0 over UDP, so this command is also the first request the server
    // gets. The checks on the new pair below depend on it.
    std::string ping = command_output("rpcinfo -u 127.0.0.1 873603395 4");
    EXPECT_NE(ping.find("program 873603395 version 4 ready and waiting"), std::string::npos) << ping;

    // Even procedure 0 opens the pair, which creates it on the first request.
    EXPECT_EQ(fs::file_size(dir.file("tovin.cal")), CALENDAR_RECORD_SIZE);
    EXPECT_TRUE(fs::exists(dir.file("tovin.ind")));
    EXPECT_TRUE(server.out_contains("CALS:freeing......done\n"));

    // No procedure has the number 20, so the answer is an RPC status and no calendar reply is
    // filled in.
    Reply unknown = call_server(client, 20, Request{});
    EXPECT_EQ(unknown.status, RPC_PROCUNAVAIL);
}

TEST_F(Server, SecondServerIsRefused)
{
    start();
    ServerProcess second;
    // A log directory of its own keeps the second server's output files apart from those of the
    // first, which is still running.
    TempDir logs;
    second.start(options(), logs.path());
    EXPECT_EQ(second.wait_exit(), 1);
    EXPECT_EQ(second.err(), "A remote calendar program is already running. \n");
    // The refusal hangs on the registered program number and not on the name of the executable:
    // pellor is turned away with the same text as a second vazivar. The query at the end shows
    // that the first server kept its registration and still answers.
    ServerOptions other = options();
    other.program = "pellor";
    second.start(other, logs.path());
    EXPECT_EQ(second.wait_exit(), 1);
    EXPECT_EQ(second.err(), "A remote calendar program is already running. \n");
    EXPECT_EQ(query_day(client, "1/2/91").error, NO_ERROR);
}

TEST_F(Server, UnknownOptionLetters)
{
    const std::string help = "Valid options are (use lower or upper case) :\n"
                             "  -t to use ONLY TCP/IP functions and no Tarvossa Protocols \n"
                             "  -p to make the calendar readable by everyone\n";
    // The message names just the letters that are not known, in their order. In "-px" the p is
    // valid, which leaves "x"; in "/Tqz" the capital T counts as t, which leaves "qz". It prints a
    // "-" even when the word began with "/".
    for (auto [word, named] : {std::pair{"-x", "x"}, std::pair{"-px", "x"}, std::pair{"/Tqz", "qz"}}) {
        ServerProcess s;
        s.start(options({word}), dir.file("logs"));
        EXPECT_EQ(s.wait_exit(), 1) << word;
        EXPECT_EQ(s.err(), std::string("Unrecognized option: '-") + named + "'\n" + help) << word;
    }
}

TEST_F(Server, OptionWordsAndOwnerCheck)
{
    // The owner must have a line of his own.
    auth("bob w\n");
    ServerProcess refused;
    refused.start(options(), dir.file("logs"));
    EXPECT_EQ(refused.wait_exit(), 1);
    EXPECT_NE(refused.err().find("The userid ann does not exist.  Only the\n owner of the calendar "
                                 "database is allowed to start the server\n"),
              std::string::npos)
        << refused.err();
    EXPECT_NE(refused.out().find("Type in your Userid : \n"), std::string::npos);

    // With p any line will do; "/P /t" sets both options, and a word
    // without a leading "-" or "/" ends the options.
    start({"/P", "/t", "x-ignored", "-bogus"});
    // An auth.cal that exists is left as it is: the server writes one only where there is none, so
    // ann gets no line here.
    EXPECT_EQ(read_file(dir.file("cal/auth.cal")), "bob w\n");
    // Read rights for everyone: ann is not listed, yet may ask.
    EXPECT_EQ(query_day(client, "1/2/91").error, NO_ERROR);
    // The number 2 stands for read access. Option p gives no more than that to a user without a
    // line.
    EXPECT_EQ(check_auth(client).intdata, 2);
}

TEST_F(Server, OwnerFromTheLanRequesterAndTheDefaultDirectory)
{
    std::string login;
    ASSERT_EQ(userinfo(login), 0);
    // The user id field takes nine characters; a longer login name would be refused, as the typed
    // id of ten letters is in the next test.
    if (login.size() > 9)
        GTEST_SKIP() << "login name longer than the owner's field";
    // Without TOVIN.DIR, auth.cal lives in c:\userdata, that is ~/userdata.
    ServerOptions o = options({});
    o.env.erase("TOVIN_DIR");
    o.env["HOME"] = dir.path();
    fs::create_directories(dir.file("userdata"));
    // Started directly because the options were changed; no client is made, since the file and the
    // prompt are what is checked. "ann" still waits on standard input, yet the line in auth.cal
    // must name the login user.
    server.start(o, dir.file("logs"));
    ASSERT_TRUE(server.wait_registered()) << server.err();
    EXPECT_EQ(read_file(dir.file("userdata/auth.cal")), login + " w\n");
    EXPECT_EQ(server.out().find("Type in your Userid"), std::string::npos);
}

TEST_F(Server, TypedUserIdThatDoesNotFitIsRefused)
{
    ServerProcess s;
    // Ten letters, one more than the field takes. The id is refused as a whole and not cut to
    // nine, and this happens before auth.cal is written.
    s.start(options({"-t"}, "abcdefghij\n"), dir.file("logs"));
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_FALSE(fs::exists(dir.file("cal/auth.cal")));
}

TEST_F(Server, DayListing)
{
    // 2 January 1991 from 9:30 to 13:05, "Review".
    add_dated(cal(), 1991, 1, 2, 9, 30, 13, 5, "Review");
    // A weekly item made on Monday 7 January 1991, 14:00 to 15:00.
    add_weekly(cal(), 1991, 1, 7, 14, 0, 15, 0, "Team");
    add_dated(cal(), 1991, 1, 14, 8, 0, 8, 45, "Standup", "Room 4", "Bring notes");
    start();

    Reply empty = query_day(client, "1/3/91");
    EXPECT_EQ(empty.error, NO_ERROR);
    EXPECT_EQ(empty.server, "localhost");
    EXPECT_EQ(empty.request, QUERY_IF_FREE_DATE);
    EXPECT_EQ(empty.dtype, O_PAQ);
    EXPECT_EQ(empty.text, "\tNo entries found for specified date\n");
    // The length on the wire counts the closing NUL, which Reply::text leaves out. The other
    // length checks follow the same rule.
    EXPECT_EQ(empty.text_len, empty.text.size() + 1);

    Reply worked = query_day(client, "1/2/91");
    EXPECT_EQ(worked.text, no_recurring + "\nWed Jan 02 9:30am  - 1:05pm  1991" + indent + "Review");

    // Another Monday: the weekly item at its time of day, then the day's
    // entry with its three lines.
    Reply monday = query_day(client, "1/14/91");
    // Weekly items come before the dated entries, even where they are later in the day: 2:00pm
    // stands above 8:00am. When there is a weekly item, the "No recurring entries" line gives way
    // to a single newline, hence the two newlines at the start.
    EXPECT_EQ(monday.text, "\n\nMon Jan 14 2:00pm  - 3:00pm  1991" + indent + "Team" +
                               "\nMon Jan 14 8:00am  - 8:45am  1991" + indent + "Standup" + indent + "Room 4" + indent +
                               "Bring notes\n\n");
    Reply weekly_only = query_day(client, "1/21/91");
    // The item was made on 7 January and is shown under the day asked for: the date comes from the
    // query and the time of day from the record.
    EXPECT_EQ(weekly_only.text, "\n\nMon Jan 21 2:00pm  - 3:00pm  1991" + indent + "Team");
    // Fields carry over: month 25 of 1989 is that same Monday.
    EXPECT_EQ(query_day(client, "25/21/89").text, weekly_only.text);

    // A date without its year does not parse. A refused query of this kind answers with a lone
    // newline as its text, which other tests use as the mark of an empty answer.
    Reply bad = query_day(client, "1/2");
    EXPECT_EQ(bad.error, INVALID_DATE_FOR_ADD);
    EXPECT_EQ(bad.text, "\n");
    EXPECT_TRUE(server.out_contains("\nQUERY_IF_FREE_DATE request \n"));
    EXPECT_TRUE(server.out_contains("User ann at host localhost allowed\n"));
    EXPECT_TRUE(server.out_contains("\aError in date specification\n"));
}

// A slot is taken when it begins before an entry ends and ends after that entry begins. Touching
// is allowed: 10:00 to 11:00 fits between 9-10 and 11-12, and 10:45 may follow an entry that ends
// at 10:45. The cases cover overlap at one end, an entry inside the slot, and an entry around it.
TEST_F(Server, FreeSlots)
{
    add_dated(cal(), 1992, 3, 2, 9, 0, 10, 0, "Early");
    add_dated(cal(), 1992, 3, 2, 11, 0, 12, 0, "Late");
    add_dated(cal(), 1992, 3, 3, 10, 30, 10, 45, "Short");
    add_dated(cal(), 1992, 3, 4, 9, 0, 12, 0, "Long");
    start();
    const std::string free_text = "\tThe specified time slot is free\n";
    struct Case {
        const char *date, *begin, *end;
        int status;
    } cases[] = {
        {"3/2/92", "10:0", "11:0", NO_ERROR},                                                  // between 9-10 and 11-12
        {"3/2/92", "9:30", "10:30", TIME_NOT_FREE}, {"3/3/92", "10:0", "11:0", TIME_NOT_FREE}, // 10:30-10:45 inside
        {"3/4/92", "10:0", "11:0", TIME_NOT_FREE},                                             // 9-12 around
        {"3/5/92", "10:0", "11:0", NO_ERROR},                                                  // nothing that day
        {"3/3/92", "10:45", "11:0", NO_ERROR},                                                 // starts where it ends
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.begin + "-" + c.end);
        Reply r = query_slot(client, c.date, c.begin, c.end);
        EXPECT_EQ(r.error, c.status);
        EXPECT_EQ(r.request, QUERY_IF_FREE_DATE_TIME);
        // A free slot is answered with a fixed sentence, a taken one with the listing of the whole
        // day, so the caller sees what is in the way. The expected listing is fetched with a
        // second request, which works because queries change nothing.
        if (c.status == NO_ERROR)
            EXPECT_EQ(r.text, free_text);
        else
            EXPECT_EQ(r.text, query_day(client, c.date).text);
    }
    // Each status names the field that failed: begin, end or date. An empty end is an error and
    // not an open slot.
    EXPECT_EQ(query_slot(client, "3/2/92", "x", "11:0").error, INVALID_TIME_FOR_ADD);
    EXPECT_EQ(query_slot(client, "3/2/92", "10:0", "").error, INVALID_ENDTIME_FOR_ADD);
    EXPECT_EQ(query_slot(client, "3/2", "10:0", "11:0").error, INVALID_DATE_FOR_ADD);
    // Months may run past 12, as the day listing shows, but an hour of 70000 is refused and not
    // carried into later days.
    EXPECT_EQ(query_slot(client, "3/2/92", "70000:0", "11:0").error, INVALID_TIME_FOR_ADD);
}

TEST_F(Server, WeeklyItemBlocksItsSlotEveryWeek)
{
    // Made on Tuesday 3 March 1992, 14:00 to 15:00.
    add_weekly(cal(), 1992, 3, 3, 14, 0, 15, 0, "Weekly review");
    start();
    // All three are Tuesdays. 30 June is 17 weeks after the first and lies in daylight time, so
    // the item must hold its local hour of 2:00pm and not a fixed number of seconds since it was
    // made.
    for (const char *tuesday : {"3/3/92", "3/10/92", "6/30/92"}) {
        Reply r = query_slot(client, tuesday, "14:30", "16:0");
        EXPECT_EQ(r.error, TIME_NOT_FREE) << tuesday;
        EXPECT_NE(r.text.find("2:00pm  - 3:00pm  1992" + indent + "Weekly review"), std::string::npos) << r.text;
    }
    // A Wednesday, where the Tuesday item does not apply.
    EXPECT_EQ(query_slot(client, "3/4/92", "14:30", "16:0").error, NO_ERROR);
    // Weekly items do not block bookings.
    EXPECT_EQ(book(client, "3/10/92", "14:30", "16:0", "Over the weekly").error, NO_ERROR);
}

TEST_F(Server, BookingAndCancelling)
{
    add_dated(cal(), 1992, 3, 2, 9, 0, 10, 0, "Early");
    start();
    Reply booked = book(client, "3/2/92", "10:0", "11:0", "Lunch with Bob");
    EXPECT_EQ(booked.error, NO_ERROR);
    EXPECT_EQ(booked.request, QUERY_AND_SET);
    EXPECT_EQ(booked.text, "x");
    // The "x" and its NUL: a booking that succeeds has no listing to send back.
    EXPECT_EQ(booked.text_len, 2u);
    std::vector<calendar_record> day = day_records(cal(), 1992, 3, 2);
    ASSERT_EQ(day.size(), 2u);
    // The records come in index order, so "Early" at 9:00 is day[0] and the new entry at 10:00 is
    // day[1].
    const calendar_record &added = day[1];
    EXPECT_EQ(added.date, local_moment(1992, 3, 2));
    EXPECT_EQ(added.time, local_moment(1992, 3, 2, 10, 0));
    EXPECT_EQ(added.end_time, local_moment(1992, 3, 2, 11, 0));
    EXPECT_STREQ(added.address1, "Lunch with Bob");
    // The alarm is on with a lead time of 10, although book() is given neither.
    EXPECT_EQ(added.TOVIN_alarm, 1);
    EXPECT_EQ(added.TOVIN_leadtime, 10);

    // The slot from 9:30 to 10:30 meets both entries. The listing is of the day as a whole, with
    // the booking made just before it already in it.
    Reply collides = book(client, "3/2/92", "9:30", "10:30", "Clash");
    EXPECT_EQ(collides.error, TIME_NOT_FREE);
    EXPECT_EQ(collides.text, no_recurring + "\nMon Mar 02 9:00am  - 10:00am  1992" + indent + "Early" +
                                 "\nMon Mar 02 10:00am  - 11:00am  1992" + indent + "Lunch with Bob");
    EXPECT_TRUE(server.out_contains("Unsuccessful.  Time not free\n"));

    // The size is taken after the successful booking, so both later comparisons are against two
    // entries: the one that does not parse must append nothing, and the cancellation must not
    // shrink the file.
    auto size = fs::file_size(dir.file("tovin.cal"));
    Reply unparsable = book(client, "3/2/92", "ten", "11:0", "Never");
    EXPECT_EQ(unparsable.error, INVALID_TIME_FOR_ADD);
    EXPECT_EQ(unparsable.text, "\n");
    EXPECT_EQ(fs::file_size(dir.file("tovin.cal")), size);

    // A cancellation need not repeat the entry's own times. The slot from 9:15 to 9:20 lies inside
    // 9:00 to 10:00, which is enough to find "Early".
    Reply cancelled = cancel(client, "3/2/92", "9:15", "9:20");
    EXPECT_EQ(cancelled.error, NO_ERROR);
    EXPECT_EQ(cancelled.dtype, I_NT);
    EXPECT_EQ(cancelled.intdata, 0);
    day = day_records(cal(), 1992, 3, 2);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_STREQ(day[0].address1, "Lunch with Bob");
    // Cancelling takes the entry out of the index alone, so day_records() no longer finds it while
    // its record still takes up room in the data file.
    EXPECT_EQ(fs::file_size(dir.file("tovin.cal")), size); // records stay

    // Two ways of finding nothing: a day without entries, and a day whose one entry, from 10:00 to
    // 11:00, lies outside the slot.
    EXPECT_EQ(cancel(client, "3/9/92", "9:0", "10:0").error, NO_ENTRY_MATCH);
    EXPECT_EQ(cancel(client, "3/2/92", "12:0", "13:0").error, NO_ENTRY_MATCH);
}

// Whether a body closed the pair itself (a booking or cancellation that
// commits) or left it to the frame, the pair is closed between requests,
// and each request sees what the one before it committed.
TEST_F(Server, EachRequestSeesTheLastCommitAndLeavesThePairClosed)
{
    start();
    struct step {
        const char *what;
        std::function<Reply()> call;
        int error;
        size_t entries; // on the day afterwards
    };
    // The steps build on each other, so their order matters: the entry count runs 1, 1, 1, 0, 0,
    // 1, 1, 1. The second booking of the same slot can succeed only because the cancellation
    // before it was committed.
    const step steps[] = {
        {"booking", [&] { return book(client, "3/2/92", "10:0", "11:0", "Lunch"); }, NO_ERROR, 1},
        {"booking over it", [&] { return book(client, "3/2/92", "10:30", "11:30", "Clash"); }, TIME_NOT_FREE, 1},
        {"slot query", [&] { return query_slot(client, "3/2/92", "10:15", "10:45"); }, TIME_NOT_FREE, 1},
        {"cancelling it", [&] { return cancel(client, "3/2/92", "10:15", "10:20"); }, NO_ERROR, 0},
        {"cancelling it again", [&] { return cancel(client, "3/2/92", "10:15", "10:20"); }, NO_ENTRY_MATCH, 0},
        {"booking it again", [&] { return book(client, "3/2/92", "10:0", "11:0", "Lunch"); }, NO_ERROR, 1},
        {"unparsable booking", [&] { return book(client, "3/2/92", "ten", "11:0", "Never"); }, INVALID_TIME_FOR_ADD, 1},
        {"day query", [&] { return query_day(client, "3/2/92"); }, NO_ERROR, 1},
    };
    for (const step &s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.call().error, s.error);
        // This process opens the pair between two requests while the server is still running. It
        // would fail if the server had kept the pair open after its reply.
        EXPECT_TRUE(pair_writable());
        EXPECT_EQ(day_records(cal(), 1992, 3, 2).size(), s.entries);
    }
}

// A booking or cancellation whose commit does not reach the index (a
// reader holds it beyond the index's wait) is answered TRY_LATER and
// changes nothing; the next one commits.
TEST_F(Server, ACommitThatFailsIsTryLater)
{
    add_dated(cal(), 1992, 3, 2, 9, 0, 10, 0, "Early");
    start();
    // One datagram per call: a retry would be served as a request of its own.
    timeval retry{60, 0};
    // The client library sends a call again when no answer comes in its retry time, and the
    // server's wait for the index may outlast that.
    ASSERT_TRUE(clnt_control(client, CLSET_RETRY_TIMEOUT, reinterpret_cast<char *>(&retry)));
    struct attempt {
        const char *what;
        std::function<Reply()> call;
        const char *logged;
    };
    const attempt attempts[] = {
        {"booking", [&] { return book(client, "3/2/92", "11:0", "12:0", "Blocked"); },
         "Unsuccessful.  Entry not added\n"},
        {"cancellation", [&] { return cancel(client, "3/2/92", "9:0", "10:0"); }, "Unsuccessful.  Entry not removed\n"},
    };
    for (const attempt &a : attempts) {
        SCOPED_TRACE(a.what);
        // Remembers where the log ends now, so that the text looked for must come from this
        // attempt and not from an earlier one.
        size_t from = server.out().size();
        sqlite3 *reader = nullptr;
        ASSERT_EQ(sqlite3_open_v2(dir.file("tovin.ind").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        // BEGIN alone takes no lock in SQLite; the SELECT after it takes the shared lock, which
        // then lasts until the COMMIT below. While it is held a writer can prepare its change but
        // cannot commit it.
        ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        Reply r = a.call();
        // The reader has to let go before pair_writable() and the check of the records, which are
        // about what the server left behind.
        sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(reader);
        EXPECT_EQ(r.error, TRY_LATER);
        // Only the booking answers with text; the reply to a cancellation carries a number.
        if (r.dtype == O_PAQ) {
            EXPECT_EQ(r.text, "\n");
        }
        EXPECT_TRUE(server.out_contains(a.logged, from)) << server.out().substr(from);
        EXPECT_TRUE(pair_writable());
        std::vector<calendar_record> day = day_records(cal(), 1992, 3, 2);
        // One check serves both attempts: the failed booking added no second entry, and the failed
        // cancellation left "Early" in place.
        ASSERT_EQ(day.size(), 1u);
        EXPECT_STREQ(day[0].address1, "Early");
    }
    // The same two requests with the reader gone. They leave "Booked" as the one entry, so the
    // earlier failures did no lasting harm to the pair.
    EXPECT_EQ(book(client, "3/2/92", "11:0", "12:0", "Booked").error, NO_ERROR);
    EXPECT_EQ(cancel(client, "3/2/92", "9:0", "10:0").error, NO_ERROR);
    std::vector<calendar_record> day = day_records(cal(), 1992, 3, 2);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_STREQ(day[0].address1, "Booked");
}

TEST_F(Server, BookedTextsAreCutAndBlanked)
{
    start();
    // 20 characters up to and with the newline, then 61 z: 81 in all, one more than a line of the
    // record holds. The escape character and the newline each become a blank and the last z is
    // cut, so 80 characters remain, and the first 21 end with the first z.
    std::string line = "Call\x1b[2J about \"it\"\n" + std::string(61, 'z');
    ASSERT_EQ(line.size(), 81u);
    ASSERT_EQ(book(client, "4/1/92", "8:0", "9:0", line).error, NO_ERROR);
    std::vector<calendar_record> day = day_records(cal(), 1992, 4, 1);
    ASSERT_EQ(day.size(), 1u);
    std::string stored(record_text(day[0].address1));
    EXPECT_EQ(stored.size(), 80u);
    EXPECT_EQ(stored.substr(0, 21), "Call [2J about \"it\" z");
}

TEST_F(Server, LogEscapesControlCharacters)
{
    start();
    // The literals are split after \x9b because a hex escape takes in each hex digit that follows:
    // written together, the 2 of "2J" would become part of the escape.
    Reply r = query_day(client, "1/2/91",
                        "e\x1b]0;x\a\x9b"
                        "2J\x84",
                        "localhost");
    EXPECT_EQ(r.error, INVALID_AUTH);
    EXPECT_TRUE(server.out_contains("No user entry for e\\x1B]0;x\\x07\\x9B2J\\x84 found")) << server.out();
    // The log as a whole is searched here, so a raw control byte written for some other line would
    // fail the test as well.
    EXPECT_EQ(server.out().find("\x1b"), std::string::npos);
    EXPECT_EQ(server.out().find("\x9b"), std::string::npos);
    // A booked text comes back in the listing's log line escaped too.
    EXPECT_EQ(book(client, "1/2/91", "9:0", "10:0",
                   "Caf\x82 \x9b"
                   "31m")
                  .error,
              NO_ERROR);
    EXPECT_EQ(query_day(client, "1/2/91").error, NO_ERROR);
    EXPECT_TRUE(server.out_contains("Caf\\x82 \\x9B31m")) << server.out();
    EXPECT_EQ(server.out().find("\x9b"), std::string::npos);
}

TEST_F(Server, FrameChecksComeInOrder)
{
    start();
    Request wrong_type;
    // The data type and the text are right for this procedure, so the request type is the one
    // thing wrong. The reply still names the procedure's own type and not the one that was sent.
    wrong_type.type = QUERY_AND_SET;
    wrong_type.text = "1/2/91";
    Reply r = call_server(client, CALPROC_QUERY_IF_FREE_DATE, wrong_type);
    EXPECT_EQ(r.error, INVALID_REQUEST);
    EXPECT_EQ(r.request, QUERY_IF_FREE_DATE);
    EXPECT_EQ(r.text, "\n");

    // Keeps the default request type, which is right for this procedure, so the check of the data
    // type is what refuses it.
    Request wrong_data;
    wrong_data.dtype = I_NT;
    EXPECT_EQ(call_server(client, CALPROC_QUERY_IF_FREE_DATE, wrong_data).error, INVALID_DATUM);

    // Copied from wrong_type, so both the user and the request type are wrong. INVALID_AUTH shows
    // that the user is checked first: a stranger does not learn whether his request was well
    // formed.
    Request stranger = wrong_type;
    stranger.user = "mallory";
    EXPECT_EQ(call_server(client, CALPROC_QUERY_IF_FREE_DATE, stranger).error, INVALID_AUTH);

    // The name the caller gives must resolve to the datagram's source.
    Reply elsewhere = query_day(client, "1/2/91", "ann", "127.0.0.2");
    EXPECT_EQ(elsewhere.error, INVALID_AUTH);
    EXPECT_TRUE(server.out_contains("failed\nIP address mismatch for user ann at host 127.0.0.2 \n"));

    // A request that does not decode.
    timeval timeout{5, 0};
    // xdr_void encodes no arguments, so the server gets a bare call header and fails on the first
    // field. The inner cast to void (*)() bridges the differing signatures of xdr_void and
    // xdrproc_t.
    clnt_stat status =
        clnt_call(client, CALPROC_QUERY_AND_SET, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)),
                  nullptr, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr, timeout);
    EXPECT_EQ(status, RPC_CANTDECODEARGS);
}

TEST_F(Server, AccessRightsByLetter)
{
    auth("ann w\nalice o\nrob r\n");
    start();
    // alice reads only; ALICE is the same user.
    for (const char *user : {"alice", "ALICE"}) {
        SCOPED_TRACE(user);
        EXPECT_EQ(query_day(client, "1/2/91", user).error, NO_ERROR);
        EXPECT_EQ(query_slot(client, "1/2/91", "9:0", "10:0", user).error, NO_ERROR);
        EXPECT_EQ(book(client, "1/2/91", "9:0", "10:0", "x", user).error, INVALID_AUTH);
        EXPECT_EQ(cancel(client, "1/2/91", "9:0", "10:0", user).error, INVALID_AUTH);
        Reply access = check_auth(client, user);
        EXPECT_EQ(access.error, NO_ERROR);
        EXPECT_EQ(access.intdata, 2);
    }
    EXPECT_TRUE(server.out_contains("User alice authorized read access only.  Request for write\n"));

    // FILE_FRESH counts as a request for write access, so alice is refused even for the server's
    // own pair. The paths are valid, so they cannot be the reason.
    Request fresh;
    fresh.user = "alice";
    fresh.type = FILE_FRESH;
    fresh.dtype = FILE_S_TRUCT;
    fresh.path1 = "tovin.cal";
    fresh.path2 = "tovin.ind";
    Reply refused = call_server(client, CALPROC_FILE_FRESH, fresh);
    EXPECT_EQ(refused.error, INVALID_AUTH);
    EXPECT_EQ(refused.data1, "x");
    EXPECT_TRUE(server.out_contains("Invalid request 90 in check_user_auth\n"));

    // The number CHECK_AUTH answers with: 0 for a user without rights, 1 when the request type is
    // wrong, 2 for reading, 3 for reading and writing.
    Reply owner = check_auth(client, "ann");
    EXPECT_EQ(owner.intdata, 3);
    Reply stranger = check_auth(client, "mallory");
    EXPECT_EQ(stranger.error, INVALID_AUTH);
    EXPECT_EQ(stranger.intdata, 0);
    Request not_auth;
    not_auth.type = QUERY_IF_FREE_DATE;
    not_auth.dtype = I_NT;
    Reply mismatch = call_server(client, CALPROC_CHECK_AUTH, not_auth);
    EXPECT_EQ(mismatch.error, INVALID_REQUEST);
    EXPECT_EQ(mismatch.intdata, 1);

    // A letter the server does not know gives no rights at all, not even reading, and is logged
    // with the file it stands in. That path is joined with a backslash in the log.
    EXPECT_EQ(query_day(client, "1/2/91", "rob").error, INVALID_AUTH);
    EXPECT_TRUE(
        server.out_contains("Unknown accesstype r found in file " + dir.file("cal") + "\\auth.cal,\nfor user rob\n"));

    // A change to auth.cal holds from the next request on.
    auth("ann w\nalice w\n");
    EXPECT_EQ(book(client, "1/2/91", "9:0", "10:0", "now allowed", "alice").error, NO_ERROR);
    EXPECT_EQ(check_auth(client, "alice").intdata, 3);
    EXPECT_EQ(query_day(client, "1/2/91", "rob").error, INVALID_AUTH);

    // A user id longer than a line can hold matches nobody.
    auth("ann w\nabcdefghijkl w\n");
    EXPECT_EQ(check_auth(client, "abcdefghijkl").error, INVALID_AUTH);
}

// A request type or data type that no name stands for is answered as any
// other wrong value is: the frame's statuses, and the number as sent in
// the read-only refusal.
TEST_F(Server, RequestNumbersWithoutANameAreAnsweredAsUnknown)
{
    auth("ann w\nalice o\n");
    start();
    // What each procedure expects in a request, and the data type its reply carries even when the
    // request is refused.
    struct Procedure {
        unsigned long number;
        int type, dtype, reply_dtype;
    };
    const Procedure procedures[] = {
        {CALPROC_QUERY_IF_FREE_DATE, QUERY_IF_FREE_DATE, S_TRING, O_PAQ},
        {CALPROC_QUERY_IF_FREE_DATE_TIME, QUERY_IF_FREE_DATE_TIME, CAL_S_TRUCT, O_PAQ},
        {CALPROC_QUERY_AND_SET, QUERY_AND_SET, CAL_S_TRUCT, O_PAQ},
        {CALPROC_QUERY_AND_UNSET, QUERY_AND_UNSET, CAL_S_TRUCT, I_NT},
        {CALPROC_FILE_FRESH, FILE_FRESH, FILE_S_TRUCT, FILE_S_TRUCT},
        {CALPROC_CHECK_AUTH, CHECK_AUTH, I_NT, I_NT},
    };
    // Each call keeps what the server logged for it alone: the log of
    // the call before it is out whole by then.
    std::string log;
    auto call = [&](unsigned long procedure, const Request &r) {
        size_t from = server.out().size();
        Reply reply = call_server(client, procedure, r);
        EXPECT_TRUE(server.out_contains("CALS:freeing......done\n", from));
        log = server.out().substr(from);
        return reply;
    };
    // ann reads and writes, alice reads only.
    struct Wrong {
        // Tells which of the two numbers is replaced; the other keeps the value the procedure
        // expects, so each call has a single fault.
        enum { type, dtype } field;
        const char *user;
        int status;
        int access; // what CHECK_AUTH answers with it
    };
    // An unknown request type does not count as reading, so alice, who may only read, already
    // fails the check of rights. Ann passes that check and is stopped by the check of the type.
    // With a wrong data type her rights are already settled, so CHECK_AUTH still reports 3.
    const Wrong wrongs[] = {
        {Wrong::type, "ann", INVALID_REQUEST, 1},
        {Wrong::type, "alice", INVALID_AUTH, 0},
        {Wrong::dtype, "ann", INVALID_DATUM, 3},
    };
    // One number above the named ones, one negative, and one that does not fit in 16 bits: the log
    // must show 70000 as it was sent and not 70000 - 65536 = 4464. With six procedures and three
    // kinds of fault this makes 54 calls.
    for (int number : {1000, -1, 70000}) {
        for (const Procedure &p : procedures) {
            SCOPED_TRACE("procedure " + std::to_string(p.number) + " with " + std::to_string(number));
            for (const Wrong &w : wrongs) {
                Request r;
                r.user = w.user;
                r.type = w.field == Wrong::type ? number : p.type;
                r.dtype = w.field == Wrong::dtype ? number : p.dtype;
                // The fields for each kind of data are filled with values that would be accepted,
                // so a refusal can come from the number alone. It also gives the check at the end
                // its meaning: a booking let through would appear on that day.
                r.text = "1/2/91";
                r.date = "1/2/91";
                r.begin = "9:0";
                r.end = "10:0";
                r.path1 = "tovin.cal";
                r.path2 = "tovin.ind";
                Reply reply = call(p.number, r);
                ASSERT_TRUE(reply.ok) << reply.status << "\n" << server.err();
                EXPECT_EQ(reply.error, w.status) << w.user;
                EXPECT_EQ(reply.server, "localhost");
                EXPECT_EQ(reply.request, p.type);
                EXPECT_EQ(reply.dtype, p.reply_dtype);
                if (p.reply_dtype == O_PAQ) {
                    EXPECT_EQ(reply.text, "\n");
                }
                if (p.number == CALPROC_CHECK_AUTH) {
                    EXPECT_EQ(reply.intdata, w.access) << w.user;
                }
                std::string decision = "User ann at host localhost allowed\n";
                if (w.status == INVALID_AUTH)
                    decision = "User alice at host localhost failed\nInvalid request " + std::to_string(number) +
                               " in check_user_auth\nfailed\nInvalid userid alice from host localhost\n";
                EXPECT_NE(log.find(decision), std::string::npos) << log;
            }
        }
    }
    EXPECT_TRUE(day_records(cal(), 1991, 1, 2).empty());
    EXPECT_EQ(query_day(client, "1/2/91").error, NO_ERROR);
}

TEST_F(Server, AuthCalOfTheCurrentDirectory)
{
    start();
    // The server writes this file at its start if it is missing, so it can be taken away only
    // afterwards. The current directory has none yet either, and with no file to check against,
    // even the owner is refused.
    fs::remove(dir.file("cal/auth.cal"));
    EXPECT_EQ(query_day(client, "1/2/91").error, INVALID_AUTH);
    EXPECT_TRUE(server.out_contains("Cannot open file \"auth.cal\". Cannot verify authentication"));
    write_file(dir.file("auth.cal"), "ann w\n");
    EXPECT_EQ(query_day(client, "1/2/91").error, NO_ERROR);
    EXPECT_TRUE(server.out_contains("Cannot open file " + dir.file("cal") + "\\auth.cal. Trying current directory\n"));
}

// The time stamp of a file in the packed DOS form, time in the high half and date in the low half.
// For 2 March 1992, 9:30:10 the date is 12 * 512 + 3 * 32 + 2 = 6242 and the time 9 * 2048 + 30 *
// 32 + 5 = 19397. Seconds are halved, so 9:30:11 gives the same stamp. The hour is local to this
// process, whose zone must agree with the server's.
uint32_t packed_stamp(const std::string &path)
{
    struct stat info;
    stat(path.c_str(), &info);
    struct tm t;
    localtime_r(&info.st_mtime, &t);
    uint32_t date = (t.tm_year + 1900 - 1980) * 512 + (t.tm_mon + 1) * 32 + t.tm_mday;
    uint32_t time = t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2;
    return time << 16 | date;
}

TEST_F(Server, FileFreshness)
{
    add_dated(cal(), 1992, 3, 2, 9, 0, 10, 0, "Early");
    start();
    auto fresh = [&](uint32_t stamp, const std::string &p1, const std::string &p2) {
        Request r;
        r.type = FILE_FRESH;
        r.dtype = FILE_S_TRUCT;
        r.timestamp = stamp;
        r.path1 = p1;
        r.path2 = p2;
        return call_server(client, CALPROC_FILE_FRESH, r);
    };
    uint32_t stamp = packed_stamp(dir.file("tovin.cal"));
    // One more than the file's own stamp, so the client's copy counts as newer. A stamp equal to
    // the file's is not enough: further down it gets the contents.
    Reply current = fresh(stamp + 1, "tovin.cal", "tovin.ind");
    EXPECT_EQ(current.error, FILE_UP_TO_DATE);
    EXPECT_EQ(current.dtype, FILE_S_TRUCT);
    EXPECT_EQ(current.data1, "x");
    EXPECT_EQ(current.data2, "x");
    // The paths may be absolute and carry their NUL.
    EXPECT_EQ(fresh(stamp + 1, dir.file("tovin.cal") + '\0', dir.file("TOVIN.IND")).error, FILE_UP_TO_DATE);
    // Only the server's own pair is handed out.
    for (auto [p1, p2] : {std::pair{"auth.cal", "tovin.ind"}, std::pair{"tovin.cal", "nosuch.ind"},
                          std::pair{"cal/auth.cal", "cal/auth.cal"}, std::pair{"/etc/passwd", "/etc/passwd"}}) {
        // With stamp 0 a copy would be due, so FILE_NOT_FOUND can come only from the paths. Both
        // must be right: the second pair has the proper data file but an unknown index.
        Reply r = fresh(0, p1, p2);
        EXPECT_EQ(r.error, FILE_NOT_FOUND) << p1 << " " << p2;
        EXPECT_EQ(r.data1, "x");
        EXPECT_EQ(r.data2, "x");
    }
    // A copy that is not newer gets both contents, as long as they fit
    // one UDP reply; beyond that the send fails with the system error.
    Reply copy = fresh(stamp, "tovin.cal", "tovin.ind");
    // Reply header, status, "localhost", request type, data type, stamp,
    // and the two lengths.
    auto padded = [](uintmax_t n) { return (n + 3) / 4 * 4; };
    // The fixed parts add up to 64 bytes. XDR fills each string to a multiple of four, so
    // "localhost" takes 4 for its length and 12 for its 9 characters, which is the 16 here.
    uintmax_t reply_size = 24 + 4 + 16 + 4 + 4 + 4 + 4 + 4 + padded(fs::file_size(dir.file("tovin.cal"))) +
                           padded(fs::file_size(dir.file("tovin.ind")));
    if (reply_size <= 8800) {
        // The size of the pair decides which outcome is right, so both are accepted, each with its
        // own condition.
        EXPECT_EQ(copy.error, NO_ERROR);
        EXPECT_EQ(copy.data1, read_file(dir.file("tovin.cal")));
        EXPECT_EQ(copy.data2, read_file(dir.file("tovin.ind")));
        EXPECT_EQ(fresh(0, "tovin.cal", "tovin.ind").data1, copy.data1);
    } else {
        EXPECT_EQ(copy.status, RPC_SYSTEMERROR);
    }
    // Thirty more records take the pair past one reply, whichever branch was taken above, so the
    // failing send is tested in either case.
    for (int i = 0; i < 30; ++i)
        add_dated(cal(), 1992, 3, 3, 9, i, 9, i + 1, "More");
    EXPECT_EQ(fresh(0, "tovin.cal", "tovin.ind").status, RPC_SYSTEMERROR);
    EXPECT_TRUE(server.out_contains("ind_file_buffer:"));
    // The server goes on serving.
    EXPECT_EQ(query_day(client, "3/2/92").error, NO_ERROR);
}

TEST_F(Server, PairHeldByAnotherProgramIsReadOnly)
{
    add_dated(cal(), 1992, 3, 2, 9, 0, 10, 0, "Early");
    start();
    // Holds the data file open for update through the next three requests, as another program at
    // work on the calendar would. Reading goes on; booking and cancelling are put off with
    // TRY_LATER.
    FILE *held = TOVIN_fopen(dir.file("tovin.cal").c_str(), "rb+", 1);
    ASSERT_NE(held, nullptr);
    auto size = fs::file_size(dir.file("tovin.cal"));
    EXPECT_NE(query_day(client, "3/2/92").text.find("Early"), std::string::npos);
    Reply booking = book(client, "3/2/92", "11:0", "12:0", "Not now");
    EXPECT_EQ(booking.error, TRY_LATER);
    EXPECT_EQ(booking.text, "\n");
    EXPECT_EQ(cancel(client, "3/2/92", "9:0", "10:0").error, TRY_LATER);
    // Let go before the checks, because day_records() and the last booking need the pair for
    // themselves. That booking is the one refused before, so the hold was the sole obstacle.
    std::fclose(held);
    EXPECT_EQ(fs::file_size(dir.file("tovin.cal")), size);
    EXPECT_EQ(day_records(cal(), 1992, 3, 2).size(), 1u);
    EXPECT_EQ(book(client, "3/2/92", "11:0", "12:0", "Now").error, NO_ERROR);
}

TEST_F(Server, ListingStopsAtTheLastWholeEntry)
{
    // Each entry takes three lines of 13 + 80 = 93 characters and a heading of about 34, some 313
    // in all. Forty of them would need about 12500, while the text is limited to 8192 with its
    // NUL, so roughly 26 fit.
    std::string full(80, 'a');
    for (int i = 0; i < 40; ++i)
        add_dated(cal(), 1992, 5, 5, 8, i, 8, i + 1, full, full, full);
    start();
    Reply r = query_day(client, "5/5/92");
    EXPECT_EQ(r.error, NO_ERROR);
    EXPECT_LE(r.text_len, 8192u);
    EXPECT_EQ(r.text_len, r.text.size() + 1);
    // Two newlines close an entry with three lines, so the listing ends after an entry and not in
    // the middle of one.
    EXPECT_EQ(r.text.substr(r.text.size() - 2), "\n\n");
    size_t entries = 0;
    // The year followed by the indent occurs once in each entry, at the end of its heading. The
    // ++at moves past the match; without it find() would return the same place for ever.
    for (size_t at = 0; (at = r.text.find(" 1992" + indent, at)) != std::string::npos; ++at)
        ++entries;
    EXPECT_GT(entries, 20u);
    EXPECT_LT(entries, 40u);
}

TEST_F(Server, EveryYearFrom1980To2037)
{
    start();
    for (int year = 1980; year <= 2037; ++year) {
        SCOPED_TRACE(year);
        char date[16];
        // Two digits stand for the year: 80 to 99 mean 1980 to 1999, and 00 to 37 mean 2000 to
        // 2037. The 38 used at the end is taken as 2038 and refused, since a signed 32-bit time
        // ends on 19 January of that year.
        std::snprintf(date, sizeof date, "1/1/%02d", year % 100);
        std::string label = "New year " + std::to_string(year);
        ASSERT_EQ(book(client, date, "10:0", "11:5", label).error, NO_ERROR);
        time_t midnight = local_moment(year, 1, 1);
        struct tm t;
        localtime_r(&midnight, &t);
        char day[16];
        // The weekday comes from the C library, so the server's heading is compared with a
        // calendar worked out apart from it.
        std::strftime(day, sizeof day, "%a %b %d", &t);
        EXPECT_EQ(query_day(client, date).text,
                  no_recurring + "\n" + day + " 10:00am  - 11:05am  " + std::to_string(year) + indent + label);
    }
    // Past what a 32-bit time holds.
    EXPECT_EQ(book(client, "1/20/38", "10:0", "11:0", "too late").error, INVALID_DATE_FOR_ADD);
}

// --- the pair and the wire, as two programs and a careless network meet them

// A booking as the client's stub encodes it, built field by field, with
// the offset at which each field ends.
struct RawCall {
    std::vector<char> bytes;
    // In the order of the wire, so the offsets rise. The first belongs to the call header and the
    // last equals the size of `bytes`.
    std::vector<std::pair<std::string, size_t>> ends;
};

// The header of a call of the calendar program, as a client sends it.
rpc_msg call_header(uint32_t xid, u_long procedure)
{
    rpc_msg m{};
    // The reply repeats this number, which lets a caller tell the answers to several calls apart
    // on one socket.
    m.rm_xid = xid;
    m.rm_direction = CALL;
    m.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    m.rm_call.cb_prog = CAL_PROG;
    m.rm_call.cb_vers = CAL_VERS;
    m.rm_call.cb_proc = procedure;
    m.rm_call.cb_cred = _null_auth;
    m.rm_call.cb_verf = _null_auth;
    return m;
}

RawCall raw_booking(uint32_t xid, const std::string &date, const std::string &begin, const std::string &end,
                    const std::string &line1)
{
    RawCall call;
    call.bytes.resize(8800);
    XDR x;
    xdrmem_create(&x, call.bytes.data(), static_cast<u_int>(call.bytes.size()), XDR_ENCODE);
    rpc_msg m = call_header(xid, CALPROC_QUERY_AND_SET);
    EXPECT_TRUE(xdr_callmsg(&x, &m));
    call.ends.push_back({"call header", xdr_getpos(&x)});
    auto text = [&](const char *field, std::string value) {
        // xdr_string needs a pointer it could write through, so the lambda takes its own copy of
        // the value. When encoding it reads up to the first NUL.
        char *p = value.data();
        EXPECT_TRUE(xdr_string(&x, &p, 1000));
        call.ends.push_back({field, xdr_getpos(&x)});
    };
    auto number = [&](const char *field, enum_t value) {
        EXPECT_TRUE(xdr_enum(&x, &value));
        call.ends.push_back({field, xdr_getpos(&x)});
    };
    // From here on the order is that of the protocol. The fields carry no names on the wire, so
    // two swapped ones would be decoded into each other's place.
    text("user", "ann");
    text("password", "ann");
    text("host", "localhost");
    number("request type", QUERY_AND_SET);
    number("data type", CAL_S_TRUCT);
    text("date", date);
    text("begin", begin);
    text("end", end);
    text("line 1", line1);
    text("line 2", "");
    text("line 3", "");
    // Serves for both the alarm and the lead time. XDR sends a short as four bytes, so even these
    // fields can be cut inside.
    short alarm = 0;
    EXPECT_TRUE(xdr_short(&x, &alarm));
    call.ends.push_back({"alarm", xdr_getpos(&x)});
    EXPECT_TRUE(xdr_short(&x, &alarm));
    call.ends.push_back({"lead time", xdr_getpos(&x)});
    // Shrinks the buffer to what was encoded, so that bytes.size() is the length of the whole
    // datagram.
    call.bytes.resize(xdr_getpos(&x));
    xdr_destroy(&x);
    return call;
}

// Sends `length` bytes of the call and returns the reply's accept status
// (-1 when no accepted reply came).
int send_raw(int sock, const sockaddr_in &to, const RawCall &call, size_t length)
{
    if (sendto(sock, call.bytes.data(), length, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to) !=
        static_cast<ssize_t>(length))
        return -1;
    char reply[8800];
    // The next datagram on the socket is taken as the answer and its xid is not compared, so a
    // call must be answered before another is sent on the same socket.
    ssize_t got = recv(sock, reply, sizeof reply, 0);
    if (got <= 0)
        return -1;
    XDR x;
    xdrmem_create(&x, reply, static_cast<u_int>(got), XDR_DECODE);
    rpc_msg m{};
    m.acpted_rply.ar_verf = _null_auth;
    m.acpted_rply.ar_results.where = nullptr;
    // Decoding the results with xdr_void stops after the header, so the same code serves for any
    // procedure's answer.
    m.acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
    bool ok = xdr_replymsg(&x, &m) || (m.rm_reply.rp_stat == MSG_ACCEPTED);
    xdr_destroy(&x);
    if (!ok || m.rm_reply.rp_stat != MSG_ACCEPTED)
        return -1;
    return m.acpted_rply.ar_stat;
}

TEST_F(Server, ADatagramCutShortIsGarbageAndChangesNothing)
{
    start();
    sockaddr_in to = server_address();
    int sock = datagram_socket();
    ASSERT_GE(sock, 0);

    // Used for its offsets alone. The calls sent later differ from it in the xid, which has a
    // fixed size, so the offsets hold for them too.
    RawCall shape = raw_booking(1, "3/3/92", "12:0", "13:0", "Cut short");
    int round = 0;
    for (auto [field, end] : shape.ends) {
        // Cutting after the last field would send the whole call, which is no test of a short one.
        if (end == shape.bytes.size())
            continue;
        // Cut just after the field and inside it.
        for (size_t cut : {end, end - 1}) {
            // A cut inside the header would leave no call to answer, so the shortest datagram is a
            // header without arguments. That gives one cut there and two for each of the next 12
            // fields, 25 rounds in all.
            if (cut < shape.ends.front().second)
                continue;
            SCOPED_TRACE(std::string(field) + " cut at " + std::to_string(cut));
            ++round;
            // The whole request before it leaves its bytes in the server's
            // buffer, where the cut one must not find them.
            char begin[16];
            // Each round has a minute of its own, 9:01 to 9:02, then 9:02 to 9:03. The slots touch
            // without overlapping, so none of the whole bookings is refused and their number at
            // the end must equal `round`.
            std::snprintf(begin, sizeof begin, "9:%02d", round);
            char finish[16];
            std::snprintf(finish, sizeof finish, "9:%02d", round + 1);
            RawCall whole = raw_booking(1000 + round, "3/2/92", begin, finish, "Previous caller");
            ASSERT_EQ(send_raw(sock, to, whole, whole.bytes.size()), SUCCESS);
            // The cut call names another day than the whole one. If it were completed from bytes
            // left in the buffer, an entry could turn up on 3 March, which must stay empty, or a
            // second kind of entry on 2 March would upset the count.
            RawCall cut_call = raw_booking(2000 + round, "3/3/92", "12:0", "13:0", "Cut short");
            EXPECT_EQ(send_raw(sock, to, cut_call, cut), GARBAGE_ARGS);
        }
    }
    close(sock);
    EXPECT_EQ(day_records(cal(), 1992, 3, 2).size(), static_cast<size_t>(round));
    EXPECT_TRUE(day_records(cal(), 1992, 3, 3).empty());
    // The whole booking still goes through.
    EXPECT_EQ(book(client, "3/3/92", "12:0", "13:0", "Whole").error, NO_ERROR);
}

// Datagrams of a careless or hostile network, the same ones on every run:
// most are calls of a listed user from a host that resolves, with field
// values picked at random, the rest cut, padded or plain noise.
class RandomDatagrams {
public:
    explicit RandomDatagrams(uint32_t seed) : dice_(seed) {}

    // Builds one datagram: in one case of ten plain noise of up to 199 bytes, otherwise a call
    // header and the fields of a request in the order of the wire. Each draw moves the generator
    // on, so a draw added or moved changes the rest of the sequence.
    std::vector<char> next(uint32_t xid)
    {
        std::vector<char> bytes(8800);
        if (below(10) == 0) {
            bytes.resize(below(200));
            for (char &b : bytes)
                b = static_cast<char>(dice_());
            return bytes;
        }
        XDR x;
        xdrmem_create(&x, bytes.data(), static_cast<u_int>(bytes.size()), XDR_ENCODE);
        rpc_msg m = call_header(xid, 0);
        // One call in thirty gets a random RPC version; program and version number below are drawn
        // the same way, each on its own. More often than that, few calls would get as far as the
        // procedures.
        if (below(30) == 0)
            m.rm_call.cb_rpcvers = dice_();
        if (below(30) == 0)
            m.rm_call.cb_prog = dice_();
        if (below(30) == 0)
            m.rm_call.cb_vers = dice_();
        struct Procedure {
            u_long number;
            int type, dtype;
        };
        static const Procedure procedures[] = {
            {CALPROC_NULL, QUERY_IF_FREE_DATE, V_OID},
            {CALPROC_QUERY_IF_FREE_DATE, QUERY_IF_FREE_DATE, S_TRING},
            {CALPROC_QUERY_IF_FREE_DATE_TIME, QUERY_IF_FREE_DATE_TIME, CAL_S_TRUCT},
            {CALPROC_QUERY_AND_SET, QUERY_AND_SET, CAL_S_TRUCT},
            {CALPROC_QUERY_AND_UNSET, QUERY_AND_UNSET, CAL_S_TRUCT},
            {CALPROC_FILE_FRESH, FILE_FRESH, FILE_S_TRUCT},
            {CALPROC_CHECK_AUTH, CHECK_AUTH, I_NT},
        };
        // The 7 is the number of rows in the table above and has to grow with it.
        const Procedure &procedure = procedures[below(7)];
        m.rm_call.cb_proc = below(20) ? procedure.number : dice_();
        xdr_callmsg(&x, &m);
        text(x, pick({"ann", "alice", "ANN", "mallory"}));
        text(x, pick({"ann", ""}));
        text(x, below(10) ? "localhost" : noise(20));
        // Half of them carry the types of their procedure, so that the
        // bodies see the random values.
        bool typed = below(2);
        number(x, typed ? procedure.type
                        : pick<int>({QUERY_IF_FREE_DATE, QUERY_IF_FREE_DATE_TIME, QUERY_AND_SET, QUERY_AND_UNSET,
                                     FILE_FRESH, CHECK_AUTH, CHANGE_PASSWD, SHOW_YEAR, 1000, -1, 70000,
                                     static_cast<int>(dice_())}));
        int dtype = typed ? procedure.dtype
                          : pick<int>({V_OID, I_NT, U_INT, L_ONG, U_LNG, O_PAQ, S_TRING, CAL_S_TRUCT, FILE_S_TRUCT,
                                       PASSWD_S_TRUCT, 1000, -1, 70000, static_cast<int>(dice_())});
        number(x, dtype);
        // The arm the type names, most of the time, else another one.
        switch (below(5) ? dtype : pick<int>({I_NT, O_PAQ, S_TRING, CAL_S_TRUCT, FILE_S_TRUCT})) {
        case I_NT:
        case U_INT:
        case L_ONG:
        case U_LNG:
            number(x, static_cast<int>(dice_()));
            break;
        case O_PAQ:
        case S_TRING:
        case PASSWD_S_TRUCT:
            // One to three strings, while a plain string argument needs one: the others are left
            // over behind it.
            for (int i = below(3); i >= 0; --i)
                text(x, below(2) ? date() : noise(40));
            break;
        case CAL_S_TRUCT:
            text(x, below(8) ? date() : noise(20));
            text(x, time());
            text(x, time());
            // Mostly up to 81 characters, one more than the 80 a record keeps, so that the limit
            // is met from both sides; sometimes up to 100.
            for (int i = 0; i < 3; ++i)
                text(x, noise(below(8) ? 81 : 100));
            number(x, below(4));
            // A full 32-bit number where the protocol has a short, so values outside the range of
            // a short are sent as well.
            number(x, static_cast<int>(dice_()));
            break;
        case FILE_S_TRUCT:
            number(x, static_cast<int>(dice_()));
            text(x, pick({"tovin.cal", "auth.cal", "/etc/passwd", ""}));
            text(x, pick({"tovin.ind", "TOVIN.IND", ""}));
            break;
        default:
            break;
        }
        size_t length = xdr_getpos(&x);
        xdr_destroy(&x);
        // One datagram in eight is cut at a random place, which may be 0 or the full length. Of
        // the others one in eight grows by up to 39 bytes, zeros from the buffer that lie behind a
        // complete request.
        if (below(8) == 0)
            length = below(static_cast<int>(length) + 1);
        else if (below(8) == 0)
            length += below(40);
        bytes.resize(length);
        return bytes;
    }

private:
    // A number from 0 to n - 1. The standard fixes the output of mt19937 but not that of its
    // distributions, so the plain remainder keeps the datagrams the same with each library. For n
    // of 0 or less no number is drawn.
    int below(int n) { return n > 0 ? static_cast<int>(dice_() % static_cast<uint32_t>(n)) : 0; }
    // The list is evaluated before the choice, so a dice_() in it uses up a draw even when another
    // value is picked.
    template <typename T> T pick(std::initializer_list<T> values)
    {
        return values.begin()[below(static_cast<int>(values.size()))];
    }
    // Up to `most` characters, possibly none. Three in four are printable, 32 to 126; the rest can
    // be any byte, including NUL.
    std::string noise(int most)
    {
        std::string s(below(most + 1), '\0');
        for (char &c : s)
            c = static_cast<char>(below(4) ? ' ' + below(95) : dice_());
        return s;
    }
    // Numbers at and beyond the edges of date and time fields, such as 0, 31, 99, negative ones
    // and ones too large for 16 bits, or a random one.
    int any_number() { return pick({0, 1, 12, 31, 99, 1000, -1, 70000, static_cast<int>(dice_())}); }
    // A braced list is evaluated in order, so the datagrams do not hang
    // on the compiler's order of operands.
    static std::string joined(std::initializer_list<int> numbers, char separator)
    {
        std::string out;
        for (int n : numbers) {
            if (!out.empty())
                out += separator;
            out += std::to_string(n);
        }
        return out;
    }
    // Half of the dates exist: the day stops at 28, which each month has, so something like
    // "2/28/92" gets past the parser and into the calendar. The other half are three arbitrary
    // numbers.
    std::string date()
    {
        if (below(2))
            return joined({1 + below(12), 1 + below(28), below(100)}, '/');
        return joined({any_number(), any_number(), any_number()}, '/');
    }
    std::string time()
    {
        if (below(2))
            return joined({below(24), below(60)}, ':');
        return joined({any_number(), any_number()}, ':');
    }
    void text(XDR &x, std::string value)
    {
        // A NUL inside the noise ends the string there, since xdr_string measures the value as a C
        // string before it sends it.
        char *p = value.data();
        xdr_string(&x, &p, 8800);
    }
    // Short, enum and int all take four bytes on the wire, so this one function can stand for each
    // of them.
    void number(XDR &x, int value) { xdr_int(&x, &value); }

    std::mt19937 dice_; // its sequence is the standard's, everywhere
};

TEST_F(Server, RandomDatagramsLeaveItServing)
{
    auth("ann w\nalice o\n");
    add_dated(cal(), 1992, 3, 2, 9, 0, 10, 0, "Early");
    start();
    sockaddr_in to = server_address();
    int sock = datagram_socket();
    ASSERT_GE(sock, 0);
    // The null procedure after every few datagrams: its answer comes after
    // theirs, so the server is never flooded and is known to be alive.
    auto answers_ping = [&](uint32_t xid) {
        // A call header without credentials takes ten words, 40 bytes, and procedure 0 has no
        // arguments.
        char ping[64];
        XDR x;
        xdrmem_create(&x, ping, sizeof ping, XDR_ENCODE);
        rpc_msg m = call_header(xid, CALPROC_NULL);
        xdr_callmsg(&x, &m);
        size_t length = xdr_getpos(&x);
        xdr_destroy(&x);
        sendto(sock, ping, length, 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        char reply[8800];
        ssize_t got;
        // Reads past the answers to the datagrams before the ping until its own xid comes back.
        // The xid is the first four bytes of a reply, so anything shorter cannot be one. A timeout
        // ends the loop and counts as no answer.
        while ((got = recv(sock, reply, sizeof reply, 0)) >= 4) {
            uint32_t echoed;
            std::memcpy(&echoed, reply, 4);
            if (ntohl(echoed) == xid)
                return true;
        }
        return false;
    };
    // A fixed seed gives the same 8000 datagrams on each run. The checks after the loop rest on
    // that: with another seed a random cancellation might hit "Early", or none of the bookings
    // might succeed.
    RandomDatagrams datagrams(20240611);
    const uint32_t total = 8000;
    for (uint32_t i = 0; i < total; ++i) {
        std::vector<char> bytes = datagrams.next(i);
        sendto(sock, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (i % 8 == 7) {
            // The ping numbers start at 0x80000000, far above the 0 to 7999 of the datagrams, so a
            // late answer to one of those is not taken for the ping's.
            ASSERT_TRUE(answers_ping(0x80000000u + i)) << "no answer after datagram " << i << "\n" << server.err();
        }
    }
    close(sock);
    EXPECT_NE(query_day(client, "3/2/92").text.find("Early"), std::string::npos);
    EXPECT_EQ(check_auth(client).intdata, 3);
    // Stopped before its output is read, so that what it writes while ending is searched too.
    // TearDown calls stop() once more.
    server.stop();
    // The random values reached the bodies, not only the checks before them.
    EXPECT_NE(server.out().find("Successful. Entry added\n"), std::string::npos);
    // In a build with sanitizers a report can appear while the server goes on answering, so both
    // outputs are searched for the words such reports use.
    for (const std::string &output : {server.out(), server.err()})
        for (const char *report : {"runtime error", "Sanitizer", "SUMMARY:"})
            EXPECT_EQ(output.find(report), std::string::npos) << output.substr(output.find(report), 2000);
}

// Stopped, the server leaves neither its registration nor the empty
// journal that its bookings keep beside the index while it runs.
TEST_F(Server, StoppingTakesTheRegistrationAndTheJournalAway)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ServerProcess s;
        s.start(options(), dir.file("logs"));
        ASSERT_TRUE(s.wait_registered());
        ASSERT_NE(calendar_port(loopback), 0);
        CLIENT *c = calendar_client(loopback);
        // The signal's number serves as the hour: 15:00 to 15:30 for SIGTERM and 2:00 to 2:30 for
        // SIGINT. Both rounds use one calendar, so the same slot twice would be refused the second
        // time.
        std::string begin = std::to_string(signal) + ":0", end = std::to_string(signal) + ":30";
        EXPECT_EQ(book(c, "3/2/92", begin, end, "Before the stop").error, NO_ERROR);
        clnt_destroy(c);
        // The booking is what brings the journal about; seeing it here gives its absence after the
        // stop a meaning.
        EXPECT_TRUE(fs::exists(dir.file("tovin.ind-journal")));
        s.signal(signal);
        // The shell's convention for an end by signal: 143 for SIGTERM and 130 for SIGINT.
        EXPECT_EQ(s.wait_exit(), 128 + signal);
        EXPECT_EQ(calendar_port(loopback), 0);
        EXPECT_FALSE(fs::exists(dir.file("tovin.ind-journal")));
    }
}

TEST_F(Server, ADamagedIndexIsTryLaterNotAnEmptyDay)
{
    // Ten entries on each of 20 days, 2 to 21 March, so that the index is large enough for a
    // damage to reach some days and spare others. They are written through the store, where the
    // repeated times are no obstacle.
    for (int i = 0; i < 200; ++i)
        add_dated(cal(), 1992, 3, 2 + i % 20, 8, i % 50, 8, i % 50 + 1, "Entry");
    start();
    EXPECT_NE(query_day(client, "3/2/92").text.find("Entry"), std::string::npos);
    std::string index = read_file(dir.file("tovin.ind"));
    ASSERT_GT(index.size(), 4096u);
    // Each damage comes after requests on the whole index, which the
    // server then knew whole: the damage changes what it knew.
    for (const auto &[damage, broken] : index_damages(index, 2048, 2048)) {
        SCOPED_TRACE(damage);
        ASSERT_FALSE(broken.empty());
        // Each round starts from the index as it was, so the damages do not add up.
        write_file(dir.file("tovin.ind"), index);
        EXPECT_NE(query_day(client, "3/2/92").text.find("Entry"), std::string::npos);
        // Without the pause both writes could fall into one tick of the file system's clock and
        // leave the same modification time.
        wait_for_file_clock_past(dir.file("tovin.ind"));
        write_file(dir.file("tovin.ind"), broken);
        int try_later = 0;
        std::string damaged_day;
        for (int day = 2; day < 22; ++day) {
            Reply r = query_day(client, "3/" + std::to_string(day) + "/92");
            // A damaged index may cost an answer but must not give a wrong one: a day is either
            // put off or listed, and an empty listing would be wrong, since each of these days has
            // entries.
            EXPECT_TRUE(r.error == TRY_LATER || r.error == NO_ERROR) << r.error;
            if (r.error == TRY_LATER) {
                ++try_later;
                damaged_day = "3/" + std::to_string(day) + "/92";
                EXPECT_EQ(r.text, "\n");
            } else {
                // A day the damage did not reach is listed whole.
                EXPECT_EQ(r.text.find("No entries found"), std::string::npos) << day;
            }
        }
        // At least one day has to be hit, otherwise the damage would have tested nothing.
        EXPECT_GT(try_later, 0);
        // Nothing is booked on a day the damage reached.
        if (!damaged_day.empty()) {
            // All entries of the day begin between 8:00 and 8:49, so the slot from 18:00 is free
            // and TRY_LATER can come only from the damage.
            EXPECT_EQ(book(client, damaged_day, "18:0", "19:0", "Into the damage").error, TRY_LATER);
        }
    }
    EXPECT_TRUE(server.out_contains("The index of tovin.cal is damaged\n"));
}

TEST_F(Server, BookingsBesideAnImportLoseNothing)
{
    start();
    // It also puts one record into the data file before any entry is added, which is the 1 in the
    // size expected at the end.
    ASSERT_EQ(query_day(client, "1/2/91").error, NO_ERROR); // the first request makes the pair
    std::string events = "QUELM EXPORT\n";
    const int imported = 300;
    for (int i = 1; i <= imported; ++i) {
        char line[64];
        // The date is the year and the day of that year: 91001 is 1 January 1991 and 91300 is 27
        // October 1991, the first and last imported days, which are looked up at the end.
        std::snprintf(line, sizeof line, "91%03dA09001000Import %d\n", i, i);
        events += line;
    }
    write_file(dir.file("in.eve"), events);
    ServerOptions import;
    import.program = "morventa";
    import.args = {"-c" + dir.file("tovin.cal"), dir.file("in.eve")};
    import.directory = dir.path();
    import.env = {{ "TZ", "EST5EDT" }};
    TempDir import_logs;
    ServerProcess morventa;
    // Not waited for here, so that the import writes to the pair while the bookings below are
    // being made.
    morventa.start(import, import_logs.path());
    const int booked = 60;
    int refused = 0;
    for (int i = 0; i < booked; ++i) {
        char begin[16], end[16];
        // Slots of one minute that touch but do not overlap. The imported events lie in 1991 and
        // these in 1992, so no booking can find its time taken, and a refusal would have to come
        // from the sharing of the pair.
        std::snprintf(begin, sizeof begin, "8:%02d", i % 60);
        std::snprintf(end, sizeof end, "8:%02d", i % 60 + 1);
        Reply r = book(client, "4/" + std::to_string(1 + i / 60) + "/92", begin, end, "Booked");
        // Counted and not checked at once, so that all 60 bookings compete with the import even if
        // one is refused.
        if (r.error != NO_ERROR)
            ++refused;
    }
    // The import must have ended before the records are counted, or the file could still be
    // growing.
    EXPECT_EQ(morventa.wait_exit(), 0) << morventa.err();
    EXPECT_EQ(refused, 0);
    // Every record is in the file, once, and the index holds them all.
    EXPECT_EQ(fs::file_size(dir.file("tovin.cal")), CALENDAR_RECORD_SIZE * (1 + imported + booked));
    EXPECT_EQ(day_records(cal(), 1992, 4, 1).size(), static_cast<size_t>(booked));
    EXPECT_EQ(day_records(cal(), 1991, 1, 1).size(), 1u);
    EXPECT_EQ(day_records(cal(), 1991, 10, 27).size(), 1u);
}

} // namespace
