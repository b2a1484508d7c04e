// The request panels' validation, the requests they send (as the server
// received them), the request loop and the connection steps.
#include "tests/client/client_fixture.h"

#include "client/client_state.h"
#include "client/connection.h"
#include "client/messages.h"
#include "client/request_panels.h"
#include "client/request_validation.h"
#include "client/select_panels.h"
#include "client/selection.h"
#include "client/tovinas.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"

#include <arpa/inet.h>
#include <dirent.h>

namespace {

// One set of panel fields with the message it must give. The last three members are what
// validation leaves in the globals datestring, begintime and endtime for the request.
struct Validation {
    std::string begin, end, month, day, year;
    std::string expected; // the message, or "" when valid
    // Left empty, a value is not compared. Some refused rows do give a date: "0/5/93" is already
    // in datestring when the date is found invalid.
    std::string date = "", begin_wire = "", end_wire = "";
};

TEST(Validation, TimesDatesAndYears)
{
    // Sets the time zone for as long as this object lives, so it has to stay in scope for the
    // whole table.
    ScopedTz zone;
    const std::string form = "Error: In begin time specification. Use hh:mm a/p format";
    const std::string suffix = "Error: In begin time specification. Use 'a' for a.m. and 'p' for p.m.";
    // Times change to a 24-hour form without leading zeros: "1:00p" gives 13:0, "12:00p" stays
    // 12:0 and "9:05a" gives 9:5. The year keeps its last two digits, so 2000 becomes 00 and 5
    // becomes 05. The order of begin and end is tested on the converted times: "11:00p" to "1:00a"
    // is 23:0 to 1:0 and is refused.
    std::vector<Validation> table = {
        {" 8:30a", "10:00a", " 3", " 5", "1993", "", "3/5/93", "8:30", "10:0"},
        {"12:00p", "12:30p", "3", "5", "93", "", "3/5/93", "12:0", "12:30"},
        {"1:00p", "2:15p", "12", "31", "2000", "", "12/31/00", "13:0", "14:15"},
        {"9:05a", "9:06a", "12", "9", "2026", "", "12/9/26", "9:5", "9:6"},
        {"9:00a", "9:30a", "1", "18", "2037", "", "1/18/37", "9:0", "9:30"},
        {"13:00a", "14:00a", "3", "5", "1993", "", "3/5/93", "13:0", "14:0"},
        {"8:30a", "9:00a", "13", "5", "1993", "", "13/5/93", "8:30", "9:0"},
        {"8:30a", "9:00a", "3", "5", "5", "", "3/5/05"},
        {"8:30a", "9:00a", "0", "5", "1993", "Error: Invalid date specified\r\n Negative Date ??", "0/5/93"},
        {"8:30a", "9:00a", "3", "5", "1979", "Error: Invalid date specified\r\n Negative Date ??", "3/5/79"},
        {"8:30a", "9:00a", "3", "5", "2038", "Error: Invalid date specified\r\n Negative Date ??"},
        {"8:30", "9:00a", "3", "5", "1993", form},
        {"8:30A", "9:00a", "3", "5", "1993", suffix},
        {"8:30 a", "9:00a", "3", "5", "1993", suffix},
        {"13:00p", "9:00a", "3", "5", "1993",
         "Error: In begin time specification.\r\n Hours cannot be greater than 12"},
        {"8:30a", "9:00", "3", "5", "1993", "Error: In end time specification. Use hh:mm a/p format"},
        {"8:30a", "9:00x", "3", "5", "1993", "Error: In end time specification. Use 'a' for a.m. and 'p' for p.m."},
        {"8:30a", "13:00p", "3", "5", "1993", "Error: In end time specification.\r\n Hours cannot be greater than 12"},
        {"11:00p", "1:00a", "3", "5", "1993", "Begin time greater than or equal to end time ?????"},
        {"9:00a", "9:00a", "3", "5", "1993", "Begin time greater than or equal to end time ?????"},
        {"8:30a", "9:00a", "x", "5", "1993", "Error: In month specification\r\n Use \"mm\" format"},
        {"8:30a", "9:00a", "3", "", "1993", "Error: In date specification\r\n Use \"dd\" format"},
        {"8:30a", "9:00a", "3", "5", "yy", "Error: In year specification\r\n Use \"yyyy\" format"},
        {"8:-5a", "9:00a", "3", "5", "1993", "Error: Invalid begin time specified\r\n Negative time ??"},
    };
    for (const Validation &v : table) {
        // Resets the globals for each row, so that a value left by the row before cannot pass for
        // this one's result.
        datestring = begintime = endtime = EMPTY_MARK;
        // The flag asks for the times to be checked too. With false, as after the loop, even empty
        // times are accepted. No error comes back as an empty optional, which value_or turns into
        // the table's "".
        auto error = validate_request_fields({v.begin, v.end, v.month, v.day, v.year}, true);
        std::string what = v.begin + " " + v.end + " " + v.month + "/" + v.day + "/" + v.year;
        EXPECT_EQ(error.value_or(""), v.expected) << what;
        if (!v.date.empty()) {
            EXPECT_EQ(datestring, v.date) << what;
        }
        if (!v.begin_wire.empty()) {
            EXPECT_EQ(begintime, v.begin_wire) << what;
            EXPECT_EQ(endtime, v.end_wire) << what;
        }
    }
    // The day query checks the date only.
    EXPECT_FALSE(validate_request_fields({"", "", "2", "29", "1992"}, false));
    EXPECT_EQ(datestring, "2/29/92");
}

// Starts each test with one selected person on one host, beta. The server in the base fixture
// gives the prepared answer and records each request that reaches it, which is what the tests
// compare.
class Requests : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        num_names = 1;
        szCurrentName[0] = "bob@beta";
        // The number of entries of szHosts that a request goes through, one after the other.
        total_conn = 1;
        szHosts[0] = "beta";
    }

    // Loads the panel without a modal loop, so the test keeps control and can fill in fields and
    // press buttons directly.
    HWND open(USHORT dialog, PFNWP proc)
    {
        HWND panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, 0, dialog, &windata);
        EXPECT_NE(panel, 0u);
        return panel;
    }
    // Sends WM_COMMAND to the panel and not a click to the button. WinSendMsg returns only when
    // the panel has handled it, so the request is finished and recorded by the next line.
    void press(HWND panel, USHORT id)
    {
        WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
    // A member and not a local of open(), because its address is given to the dialog procedure and
    // the panel outlives that call.
    _WINDATA windata;
};

// Runs each panel once with the same date and times and compares the request as the server
// received it, then does the same for the access check, which needs no panel.
TEST_F(Requests, EachPanelSendsItsRequest)
{
    // A 0 in place of a control id means that the panel has no such field: only the set panel has
    // a memo, and the day query has no times.
    struct Panel {
        USHORT dialog;
        PFNWP proc;
        USHORT begin, end, month, day, year, memo, run;
        unsigned long procedure;
        int request;
    };
    std::vector<Panel> panels = {
        {DLG_SET, ActSetApptDlgProc, SET_BEGIN, SET_END, SET_MONTH, SET_DAY, SET_YEAR, SET_MEMO1, SET_RUN, 40,
         QUERY_AND_SET},
        {DLG_DELETE, ActCanApptDlgProc, 352, 354, 345, 346, 347, 0, 362, 80, QUERY_AND_UNSET},
        {DLG_QUERY_TIME, ActQtimeDlgProc, 382, 384, 375, 376, 377, 0, 388, 30, QUERY_IF_FREE_DATE_TIME},
        {DLG_QUERY_DATE, ActQdateDlgProc, 0, 0, 401, 402, 403, 0, 414, 10, QUERY_IF_FREE_DATE},
    };
    for (const Panel &p : panels) {
        Answer a;
        // A cancel is answered with a number and the other requests with bytes. Any other type
        // would make the reply check report a mismatch.
        a.dtype = p.request == QUERY_AND_UNSET ? I_NT : O_PAQ;
        server.answer(a);
        HWND panel = open(p.dialog, p.proc);
        if (p.begin) {
            // These go over the wire as 14:30 and 15:5, and the date below as 12/9/00.
            WinSetDlgItemText(panel, p.begin, "2:30p");
            WinSetDlgItemText(panel, p.end, "3:05p");
        }
        WinSetDlgItemText(panel, p.month, "12");
        WinSetDlgItemText(panel, p.day, "9");
        WinSetDlgItemText(panel, p.year, "2000");
        if (p.memo)
            WinSetDlgItemText(panel, p.memo, "Budget");
        // Checked separately, because press() goes to the panel directly and would not notice a
        // disabled button.
        EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(panel, p.run))) << p.dialog;
        // The record grows over all panels, so the test looks for one more entry than before and
        // then reads the last.
        size_t before = server.seen().size();
        press(panel, p.run);
        auto seen = server.seen();
        ASSERT_EQ(seen.size(), before + 1) << p.dialog;
        const Seen &s = seen.back();
        EXPECT_EQ(s.procedure, p.procedure);
        EXPECT_EQ(s.user, "ann");
        EXPECT_EQ(s.passwd, "ann");
        EXPECT_EQ(s.host, "alpha");
        EXPECT_EQ(s.request, p.request);
        // The day query sends its date as a plain string. The other requests send a structure with
        // date, times and memo lines.
        if (p.request == QUERY_IF_FREE_DATE) {
            EXPECT_EQ(s.dtype, S_TRING);
            EXPECT_EQ(s.text, "12/9/00");
        } else {
            EXPECT_EQ(s.dtype, CAL_S_TRUCT);
            EXPECT_EQ(s.date, "12/9/00");
            EXPECT_EQ(s.begin, "14:30");
            EXPECT_EQ(s.end, "15:5");
            // Requests from panels without a memo field carry "dummy" in all three lines. The set
            // panel sends the typed line and leaves the other two empty.
            std::string line = p.memo ? "Budget" : "dummy";
            EXPECT_EQ(s.l1, line);
            EXPECT_EQ(s.l2, p.memo ? "" : "dummy");
            EXPECT_EQ(s.l3, p.memo ? "" : "dummy");
            EXPECT_EQ(s.alarm, 0);
            EXPECT_EQ(s.lead, 0);
        }
        // After the run the status line is back.
        EXPECT_EQ(text_of(panel, p.dialog == DLG_SET          ? SET_LABEL
                                 : p.dialog == DLG_DELETE     ? 3035
                                 : p.dialog == DLG_QUERY_TIME ? 4035
                                                              : 5035),
                  p.dialog == DLG_DELETE ? "Help Message :" : "Help Message:");
        // The loop counts curr_req up past the last host, so with one host it ends at 1.
        EXPECT_EQ(curr_req, total_conn);
        // Empties the record of messages, so that the comparison after the access check finds only
        // its own box.
        shown();
        WinDestroyWindow(panel);
    }
    // The access check.
    Answer a;
    a.dtype = I_NT;
    a.intdata = 2;
    server.answer(a);
    check_auth(HWND_DESKTOP);
    auto seen = server.seen();
    EXPECT_EQ(seen.back().procedure, 130u);
    EXPECT_EQ(seen.back().dtype, I_NT);
    EXPECT_EQ(seen.back().intdata, 0);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "You have READ access on beta"}}));
}

// Numbers that no name stands for, as they come over the wire: the
// access check tests the status first, then the echo, then the type.
TEST_F(Requests, ReplyNumbersWithoutANameAreWrongValues)
{
    // The same numbers as in the reply checks, but sent through the real call, so they must also
    // survive the encoding in both directions.
    for (int number : {1000, -1, 70000}) {
        SCOPED_TRACE(number);
        Answer right;
        right.dtype = I_NT;
        // Three copies of a right answer, each of which then gets one wrong field.
        Answer status = right, echo = right, type = right;
        status.error = number;
        echo.request = number;
        type.dtype = number;
        for (const Answer &a : {status, echo, type}) {
            server.answer(a);
            testing::internal::CaptureStdout();
            check_auth(HWND_DESKTOP);
            std::string out = testing::internal::GetCapturedStdout();
            // Stays empty for the wrong data type, which is reported on standard output and not in
            // a box.
            std::vector<Shown> expected;
            if (a.error == number)
                expected = {{"box", "Error: Unknown error message received from calendar server beta\n"}};
            else if (a.request == number)
                expected = {{"box", "Error: An invalid operation was performed on server beta"}};
            EXPECT_EQ(shown(), expected);
            EXPECT_EQ(out, a.dtype == number ? "Error: Argument-Result types do not match" : "");
            // This is the number the client sent. It is CHECK_AUTH in every round, whatever number
            // the answer echoes.
            EXPECT_EQ(server.seen().back().request, CHECK_AUTH);
        }
    }
}

TEST_F(Requests, AnInvalidDateSendsNothingAndKeepsThePanel)
{
    HWND panel = open(DLG_QUERY_DATE, ActQdateDlgProc);
    // Only the month is changed; the panel's own day and year stay. The fields are validated
    // before any host is contacted, so the server sees nothing and the user can correct the entry.
    WinSetDlgItemText(panel, 401, "0");
    press(panel, 414);
    EXPECT_TRUE(server.seen().empty());
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: Invalid date specified\r\n Negative Date ??"}}));
    EXPECT_TRUE(WinIsWindow(0, panel));
    WinDestroyWindow(panel);
}

TEST_F(Requests, TheLoopGoesOnPastAnUnreachableAndAnUnknownHost)
{
    total_conn = 3;
    szHosts[0] = "gamma";  // does not answer the echo
    szHosts[1] = "nohost"; // the resolver does not know it
    szHosts[2] = "beta";
    Answer a;
    a.dtype = I_NT;
    server.answer(a);
    // The failed look-up of nohost is reported on standard error, in addition to the box.
    testing::internal::CaptureStderr();
    check_auth(HWND_DESKTOP);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: could not connect with server at gamma"},
                                           {"box", "Error: could not connect with server at nohost"},
                                           {"box", "You have WRITE access on beta"}}));
    EXPECT_NE(err.find("mount: nohost not in hosts database\n"), std::string::npos) << err;
    // Only beta got as far as a request. The other two hosts each cost one box and did not end the
    // loop.
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(Requests, ANameOnlyTheSecondLookUpResolvesGetsAHandle)
{
    bool failed = false;
    // Takes the place of the resolver: the first call fails, and later ones give the loopback
    // address, though only "beta" counts as found. Two look-ups in all show that
    // establish_connection asks a second time before giving up.
    client_set_lookup_hook([&](std::string_view name, host_entry &entry) {
        ++lookups;
        if (!failed) {
            failed = true;
            return false;
        }
        entry.h_name = "beta";
        entry.h_addr_list = {inet_addr("127.0.0.1")};
        return name == "beta";
    });
    EXPECT_EQ(establish_connection("beta"), 1);
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(server_machine_name, "beta");
    disconnect();
}

// Counts the entries of /proc/self/fd, among them ".", ".." and the descriptor opendir itself
// uses. The result is therefore 3 too high each time, which cancels out when two counts are
// compared.
int open_descriptors()
{
    int count = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++count;
        closedir(d);
    }
    return count;
}

TEST_F(Requests, TwoConnectsInARowAndTheSocketClosedOnce)
{
    // Counted before the capture of standard error starts and again after it has ended, because
    // the capture holds descriptors of its own.
    int before = open_descriptors();
    testing::internal::CaptureStderr();
    ASSERT_EQ(establish_connection("beta"), 1);
    // The second connect replaces cl, so the pointer is kept here. Afterwards it is only printed,
    // never followed.
    CLIENT *first = cl;
    ASSERT_EQ(establish_connection("beta"), 1);
    disconnect();
    disconnect();
    std::string err = testing::internal::GetCapturedStderr();
    char expected[200];
    // The second connect must first drop the client it finds, so the message about disconnecting
    // names the first pointer and stands directly before the one about connecting.
    std::snprintf(expected, sizeof expected, "disconnecting...client_present:1 client pointer:[%p]\nconnecting...",
                  static_cast<void *>(first));
    EXPECT_NE(err.find(expected), std::string::npos) << err;
    // The second connect reports the state before it.
    EXPECT_NE(err.find("\nconnecting...client_present:0 "), std::string::npos) << err;
    // The last disconnect has nothing to do but say so.
    EXPECT_NE(err.rfind("disconnecting...client_present:0 client pointer:[(nil)]\n"), std::string::npos) << err;
    EXPECT_EQ(client_present, 0);
    // The sockets of both connections are closed, and the extra disconnect has not closed a
    // descriptor that belongs to something else.
    EXPECT_EQ(open_descriptors(), before);
}

TEST_F(Requests, AnUnknownRequestTypeMakesNoCall)
{
    // Connects first, so that the refusal is due to the request type and not to a missing client.
    ASSERT_EQ(establish_connection("beta"), 1);
    args request{};
    fill_caller(request);
    // The request type has a name, but communicate makes no call for it. It shows a box and
    // returns null, the same value a check gets when there is no reply.
    EXPECT_EQ(communicate(QUERY_IF_FREE_TIME, &request), nullptr);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: INVALID_REQUEST transport requested\n"}}));
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(Requests, AccessCheckWithNobodySelectedSendsNothing)
{
    // Undoes the fixture's selection. With no hosts the request loop has nothing to go through, so
    // there is neither a request nor a message.
    total_conn = 0;
    num_names = 0;
    HWND panel = open(DLG_ACCESS, ActQauthDlgProc);
    press(panel, ACCESS_VIEW);
    EXPECT_TRUE(server.seen().empty());
    EXPECT_TRUE(shown().empty());
    WinDestroyWindow(panel);
}

} // namespace
