// The client against the real request server, run by workstations.sh in
// network namespaces: loopback (one workstation) or two workstations,
// alpha (this program) and beta (the server).
#include "client/client_state.h"
#include "client/list_panels.h"
#include "client/main_window.h"
#include "client/messages.h"
#include "client/request_panels.h"
#include "client/select_panels.h"
#include "client/selection.h"
#include "client/startup.h"
#include "client/tovinas.h"
#include "platform/kernel/env.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"
#include "tests/server/server_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// An unset variable gives an empty string, because a std::string must not be built from a null
// pointer.
std::string env(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

// These are read during static initialization, before main, which then decides by mode whether to
// run at all. A variable set to nothing counts as unset.
const std::string mode = env("E2E_MODE");
const std::string server_dir = env("E2E_SERVER_DIR");
const std::string server_host = env("E2E_SERVER_HOST");

// Drives the real panels: choose() sets the persons, a request helper fills a panel and presses
// its button, and shown() gives the messages that came of it. Each test has a new fixture object,
// but the server's calendar and auth.cal stay on disk between tests, so a test has to leave them
// as the next one expects.
class EndToEnd : public ::testing::Test {
protected:
    size_t seen = 0;
    _WINDATA windata;

    void SetUp() override
    {
        reset_client_state();
        // Without an identity the requests below would mean nothing; a fatal failure here keeps
        // the test body from running.
        ASSERT_EQ(find_identity(), 0);
        szYrUid = "ann";
        CurrentYear = "2026";
        seen = shown_messages().size();
        pm_test_script_message_boxes({});
    }

    // The boxes and windows shown since the last call: "box: text" or
    // "window: text".
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        const auto &log = shown_messages();
        // The cursor itself is the loop variable, so the next call goes on where this one ended.
        for (; seen < log.size(); ++seen)
            out.push_back((log[seen].window ? "window: " : "box: ") + log[seen].text);
        return out;
    }

    // Selects the persons through the panel, as a user would. names.cal is written first because
    // the client calls no server when that file is missing.
    void choose(const std::vector<std::string> &addresses)
    {
        std::string list;
        for (auto &a : addresses)
            list += a + "\n";
        write_file(directory + "/names.cal", list);
        HWND select = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, NConnDlgProc, 0, DLG_SELECT, &windata);
        // The fields past the given addresses are cleared too, since the panel opens with the
        // previous selection in them. After four persons, choosing one must not leave the other
        // three.
        for (size_t i = 0; i < MAX_PERSONS; ++i)
            WinSetDlgItemText(select, SELECT_FIRST_FIELD + i, i < addresses.size() ? addresses[i].c_str() : "");
        // WinSendMsg returns after the panel has handled the button, so total_conn can be checked
        // at once.
        WinSendMsg(select, WM_COMMAND, MPFROMSHORT(SELECT_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        WinDestroyWindow(select);
        // Each address here has an @, so each yields one server, even when its host cannot be
        // reached.
        ASSERT_EQ(total_conn, static_cast<int16_t>(addresses.size()));
    }

    // Opens a request panel, fills it and presses its run button.
    void run(USHORT dialog, PFNWP proc, const std::vector<std::pair<USHORT, std::string>> &fields, USHORT button)
    {
        HWND panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, proc, 0, dialog, &windata);
        for (auto &[id, text] : fields)
            WinSetDlgItemText(panel, id, text.c_str());
        // The request runs inside this call; its messages are in the log by the time the panel is
        // destroyed, and the caller can use shown() directly.
        WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        WinDestroyWindow(panel);
    }
    // Books 28 December 2026 from 10:00 to 11:30. cancel() and the two queries rely on this date
    // and time.
    void book(const std::string &memo)
    {
        run(DLG_SET, ActSetApptDlgProc,
            {{SET_MONTH, "12"},
             {SET_DAY, "28"},
             {SET_YEAR, "2026"},
             {SET_BEGIN, "10:00a"},
             {SET_END, "11:30a"},
             {SET_MEMO1, memo}},
            SET_RUN);
    }
    // Names the same day, begin and end as book(); change them together, or the deletion finds no
    // entry.
    void cancel()
    {
        run(DLG_DELETE, ActCanApptDlgProc, {{345, "12"}, {346, "28"}, {347, "2026"}, {352, "10:00a"}, {354, "11:30a"}},
            362);
    }
    void day_query() { run(DLG_QUERY_DATE, ActQdateDlgProc, {{401, "12"}, {402, "28"}, {403, "2026"}}, 414); }
    // Asks for 11:00 to 13:00, which overlaps the booked 10:00 to 11:30 by half an hour.
    void slot_query()
    {
        run(DLG_QUERY_TIME, ActQtimeDlgProc, {{375, "12"}, {376, "28"}, {377, "2026"}, {382, "11:00a"}, {384, "1:00p"}},
            388);
    }
    void access()
    {
        HWND panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, ActQauthDlgProc, 0, DLG_ACCESS, &windata);
        WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(ACCESS_VIEW), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        WinDestroyWindow(panel);
    }
};

bool contains(const std::vector<std::string> &shown, const std::string &text)
{
    for (auto &s : shown)
        if (s.find(text) != std::string::npos)
            return true;
    return false;
}

// Follows one appointment through booking, listing, a refused slot and deletion, and leaves the
// day empty again. The day must have no entries at the start, for the count of one below to hold.
TEST_F(EndToEnd, BookListCancelOverSeveralPersons)
{
    std::vector<std::string> persons = {"bob@" + server_host};
    // These two fail for different reasons, but the client reports both with the same text. With
    // them the selection has four persons, otherwise two.
    if (mode == "two") {
        persons.push_back("carl@gamma"); // nobody has that address
        persons.push_back("dan@alpha");  // a workstation without the server
    }
    persons.push_back("eve@nohost"); // no such name
    choose(persons);
    const std::string unreachable = "box: Error: could not connect with server at ";

    book("Design review");
    // The messages come in the order of the persons, one for each, so the expected list is built
    // in that order. A failed connection does not stop the later ones.
    std::vector<std::string> expected = {"box: Entry added successfully to remote calendar on " + server_host};
    if (mode == "two") {
        expected.push_back(unreachable + "gamma");
        expected.push_back(unreachable + "alpha");
    }
    expected.push_back(unreachable + "nohost");
    EXPECT_EQ(shown(), expected);
    // In the server's calendar, through the store.
    auto records = day_records(server_dir, 2026, 12, 28);
    // An ASSERT, since records[0] is read next. One record also shows that the unreachable persons
    // added nothing to this calendar.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_STREQ(records[0].address1, "Design review");
    EXPECT_EQ(records[0].time, local_moment(2026, 12, 28, 10, 0));
    EXPECT_EQ(records[0].end_time, local_moment(2026, 12, 28, 11, 30));

    // Bob alone from here on, so that the other persons' connection errors do not mix with the
    // answers.
    choose({"bob@" + server_host});
    day_query();
    auto day = shown();
    ASSERT_EQ(day.size(), 1u);
    // rfind with position 0 tests for a prefix: it gives 0 if the text starts so and npos
    // otherwise.
    EXPECT_EQ(day[0].rfind("window: ", 0), 0u) << day[0];
    EXPECT_NE(day[0].find("Design review"), std::string::npos) << day[0];

    // The slot overlaps: refused, with the day's appointments.
    slot_query();
    auto busy = shown();
    // A busy slot gives two messages, the box with the refusal and then the window with the day's
    // list.
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_EQ(busy[0], "box: The specified time of date is not free on server " + server_host);
    EXPECT_EQ(busy[1].rfind("window: Appointments for specified day are:\r\n", 0), 0u);

    access();
    EXPECT_EQ(shown(), (std::vector<std::string>{"box: You have WRITE access on " + server_host}));

    cancel();
    EXPECT_EQ(shown(),
              (std::vector<std::string>{"box: Entry deleted successfully from remote Calendar on " + server_host}));
    EXPECT_TRUE(day_records(server_dir, 2026, 12, 28).empty());
    // The same deletion again finds nothing and must say so, rather than report a second success.
    cancel();
    EXPECT_EQ(shown(),
              (std::vector<std::string>{
                  "box: There were no entries corresponding to specified date or time on server " + server_host}));
}

TEST_F(EndToEnd, AStrangerIsRefused)
{
    choose({"bob@" + server_host});
    // Counted rather than taken as zero, so this test does not depend on what others left on that
    // day.
    size_t before = day_records(server_dir, 2026, 12, 28).size();
    // Changed after the selection: the following requests go out under the new user id, to the
    // server already chosen.
    szYrUid = "zed";
    day_query();
    EXPECT_EQ(shown(), (std::vector<std::string>{"box: Error : The server " + server_host +
                                                 " does not consider you authorized to access the remote calendar"}));
    book("Intrusion");
    EXPECT_TRUE(contains(shown(), "does not consider you authorized"));
    // The message alone would not show that the booking was kept out; the unchanged count does.
    EXPECT_EQ(day_records(server_dir, 2026, 12, 28).size(), before);
}

// On one workstation the client keeps the auth.cal that the server reads.
TEST_F(EndToEnd, TheServerReadsTheAuthorizationTheClientWrites)
{
    // The skip returns before a file is touched.
    if (mode != "loopback")
        GTEST_SKIP() << "the owner's own workstation only";
    choose({"bob@" + server_host});
    HWND panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, AuthDlgProc, 0, DLG_AUTH, &windata);
    WinSetDlgItemText(panel, AUTH_USERID, "zed");
    // No access button was clicked, so the panel's initial choice, read only, applies and the line
    // becomes "zed o".
    WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(AUTH_ADD), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    WinDestroyWindow(panel);
    // Compares the whole file, so auth.cal must hold exactly the lines for bob and ann when this
    // test begins.
    EXPECT_EQ(read_file(server_dir + "/auth.cal"), "bob w\nann w\nzed o\n");
    // Upper case on purpose: the server finds "zed" for ZED, so user ids are matched without
    // regard to case.
    szYrUid = "ZED";
    access();
    EXPECT_EQ(shown(), (std::vector<std::string>{"box: You have READ access on " + server_host}));
    // Read access does not cover booking; the refusal has the same text as the one a stranger
    // gets.
    book("Read only");
    EXPECT_EQ(shown(), (std::vector<std::string>{"box: Error : The server " + server_host +
                                                 " does not consider you authorized to access the remote calendar"}));
    // Deleted again: refused at the next request.
    szYrUid = "ann";
    panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, AuthDlgProc, 0, DLG_AUTH, &windata);
    // Deletion compares exactly, so this must be the lower-case spelling that was added.
    WinSetDlgItemText(panel, AUTH_USERID, "zed");
    WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(AUTH_DELETE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    WinDestroyWindow(panel);
    // The file is back to its first state, which other tests and a repeated run need.
    EXPECT_EQ(read_file(server_dir + "/auth.cal"), "bob w\nann w\n");
    szYrUid = "zed";
    access();
    EXPECT_TRUE(contains(shown(), "does not consider you authorized"));
}

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Checked before the window system starts. The status differs from the 0 and 1 that
    // RUN_ALL_TESTS() returns, so the caller can tell this case from a failed test.
    if (mode.empty()) {
        std::fprintf(stderr, "run by workstations.sh\n");
        return 77;
    }
    WinInitialize(0);
    WinCreateMsgQueue(0, 0);
    // The panels are loaded by their ids from these resources, so they must be registered before
    // the first test.
    register_client_resources();
    return RUN_ALL_TESTS();
}
