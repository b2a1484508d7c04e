// The main window and its panels driven as a user would, on the offscreen
// platform: the Logon rule, Select Persons, the response windows.
#include "tests/client/client_fixture.h"

#include "client/client_state.h"
#include "client/list_panels.h"
#include "client/main_window.h"
#include "client/messages.h"
#include "client/request_panels.h"
#include "client/select_panels.h"
#include "client/tovinas.h"
#include "platform/kernel/localtime.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"

#include <deque>
#include <filesystem>
#include <functional>

namespace {

// Steps run from inside the modal loops: each step is posted after what
// the one before it posted, and dispatched by whatever loop runs then.
std::deque<std::function<void()>> steps;
// True while a WM_USER for the driver is outstanding. It keeps the queue to one posted message at
// a time, however many steps are waiting.
bool step_posted = false;

// Takes one step off the queue per WM_USER and runs it. The driver is a window of its own, so its
// messages are dispatched even when the loop that happens to be running belongs to a dialog.
MRESULT driver_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER && !steps.empty()) {
        // Cleared before the step runs, so that a then() called from within the step posts for
        // itself. The test after the step sees that flag and does not post a second message.
        step_posted = false;
        auto step = steps.front();
        // The step leaves the queue before it is called: it may add steps of its own or enter
        // another loop, and must not be found at the front again.
        steps.pop_front();
        step();
        // Posting waits until the step has returned, which puts the next WM_USER behind everything
        // this step has put in the queue.
        if (!steps.empty() && !step_posted) {
            step_posted = true;
            WinPostMsg(hwnd, WM_USER, 0, 0);
        }
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives each test a real frame window with NewCalWndProc as its client, plus the driver that runs
// steps. A test picks a menu item, queues steps with then() and calls settle(). The steps write
// what they see into locals, which the test compares once settle() has returned.
class Panels : public ClientTest {
protected:
    HWND driver = 0, frame = 0;

    void SetUp() override
    {
        ClientTest::SetUp();
        WinRegisterClass(0, "Driver", driver_proc, 0, 0);
        // A child of HWND_OBJECT is not displayed and takes no part in activation, so active()
        // still answers with the panel under test.
        driver = WinCreateWindow(HWND_OBJECT, "Driver", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
        WinRegisterClass(0, szClientClass, NewCalWndProc, CS_SIZEREDRAW, 0);
        ULONG flags = 0x403F;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, szClientClass, "TOVINAS at alpha", 0, 0, ID_MAIN_RESOURCES,
                                   &main_window);
        WinSetWindowPos(frame, HWND_TOP, 320, 384, 640, 256, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        write_file(dir + "/names.cal", "ann@alpha\nbob@beta\ncarl@gamma\n");
    }
    void TearDown() override
    {
        // Steps left by a test that ended early go first. They capture that test's locals by
        // reference, and those are already gone.
        steps.clear();
        // The flag outlives the fixture. Left true, it would keep the next test's then() from
        // posting, and its steps would stay in the queue.
        step_posted = false;
        WinDestroyWindow(driver);
        ClientTest::TearDown();
        // The client window is destroyed together with its frame, so the global handle is cleared
        // before the frame goes.
        main_window = 0;
        WinDestroyWindow(frame);
        // An empty function takes away the clock a test may have set, so that its fixed date does
        // not reach the next test.
        kernel_set_clock({});
    }
    // Then, inside whatever panel is open:
    void then(std::function<void()> step)
    {
        steps.push_back(std::move(step));
        // Of several calls in a row only the first posts. The driver posts for the others, one
        // after each finished step.
        if (!step_posted) {
            step_posted = true;
            WinPostMsg(driver, WM_USER, 0, 0);
        }
    }
    // ASSERT_TRUE returns from this helper only. A failed pick is reported, but the calling test
    // goes on.
    void menu(USHORT id) { ASSERT_TRUE(pm_test_pick_menu(frame, id)); }
    // The queue is empty as soon as the last step has been taken, before what that step posted is
    // handled. The second call works off those remaining messages.
    void settle()
    {
        pm_test_run_until([] { return steps.empty(); });
        pm_test_dispatch_pending();
    }
    HWND active() { return WinQueryActiveWindow(HWND_DESKTOP); }
    std::string title(HWND w)
    {
        char t[100];
        WinQueryWindowText(w, sizeof t, t);
        return t;
    }
    void press(HWND panel, USHORT id)
    {
        HWND b = WinWindowFromID(panel, id);
        EXPECT_TRUE(pm_test_click(b)) << id;
    }
};

// With init at 1, a command first brings up the Logon panel. Cancel leaves init and szYrUid as
// they were, so the next command asks again. An accepted id sets init to 0, and the command that
// was picked then goes ahead, here with the About panel.
TEST_F(Panels, LogonComesFirstAndCancelDropsTheCommand)
{
    init = 1;
    szYrUid = EMPTY_MARK;
    std::string seen_title;
    bool ok_enabled = true;
    menu(MI_ABOUT);
    // The step is queued after the pick but runs inside settle(), when the Logon panel is the
    // active window.
    then([&] {
        seen_title = title(active());
        ok_enabled = WinIsWindowEnabled(WinWindowFromID(active(), LOGON_OK));
        press(active(), LOGON_CANCEL);
    });
    settle();
    EXPECT_EQ(seen_title, "Logon Panel");
    EXPECT_FALSE(ok_enabled);
    EXPECT_EQ(init, 1);
    EXPECT_EQ(szYrUid, EMPTY_MARK);

    // The next command asks again; a long id is refused, a good one taken.
    std::string about;
    menu(MI_ABOUT);
    then([&] {
        HWND logon = active();
        // 13 characters against a limit of 11. The refusal shows a box and leaves the Logon panel
        // open, so the next step finds the same field again.
        WinSetDlgItemText(logon, LOGON_FIELD, "annabelle-lee");
        press(logon, LOGON_OK);
    });
    then([&] {
        HWND logon = active();
        WinSetDlgItemText(logon, LOGON_FIELD, "ann");
        EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(logon, LOGON_OK)));
        press(logon, LOGON_OK);
    });
    then([&] {
        about = title(active());
        press(active(), ABOUT_OK);
    });
    settle();
    auto boxes = shown();
    ASSERT_EQ(boxes.size(), 1u);
    // A match at position 0 checks only how the text begins; whatever follows is not compared.
    EXPECT_EQ(boxes[0].text.rfind("Error: The userid annabelle-lee is longer than 11 characters", 0), 0u);
    EXPECT_EQ(about, "About");
    EXPECT_EQ(szYrUid, "ann");
    EXPECT_EQ(init, 0);

    // A known id is offered; Exit never asks.
    init = 1;
    std::string offered;
    menu(MI_RESUME);
    then([&] {
        offered = text_of(active(), LOGON_FIELD);
        press(active(), LOGON_CANCEL);
    });
    settle();
    EXPECT_EQ(offered, "ann");
    // init is still 1 here, since the logon above was cancelled, yet Exit goes straight to the
    // quit message.
    menu(MI_EXIT);
    pm_test_dispatch_pending();
    EXPECT_TRUE(pm_test_quit_pending());
    // Removes the pending quit message, which would otherwise end a later message loop.
    pm_test_clear_queue();
}

TEST_F(Panels, SelectPersonsShowsTheChosenAndASecondIsRefused)
{
    num_names = 3;
    szCurrentName[0] = "ann@alpha";
    szCurrentName[1] = "bob@beta";
    szCurrentName[2] = "x@typed";
    std::vector<std::string> fields;
    bool ok = false;
    beeps.clear();
    menu(MI_SELECT_PERSONS);
    HWND select = 0;
    then([&] {
        select = active();
        for (int i = 0; i < 4; ++i)
            fields.push_back(text_of(select, SELECT_FIRST_FIELD + i));
        ok = WinIsWindowEnabled(WinWindowFromID(select, SELECT_OK));
        // The menu stays usable: a second Select Persons is refused.
        menu(MI_SELECT_PERSONS);
    });
    then([&] {
        EXPECT_TRUE(WinIsWindowVisible(select));
        // This edit is thrown away by Cancel: afterwards num_names is still 3 and the second name
        // is still bob@beta.
        WinSetDlgItemText(select, SELECT_FIRST_FIELD + 1, "");
        press(select, SELECT_CANCEL);
    });
    settle();
    EXPECT_EQ(fields, (std::vector<std::string>{"ann@alpha", "bob@beta", "x@typed", ""}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "A \"Select Persons\" panel is already open"}}));
    // Only the first tone is compared here, so further ones do not matter.
    EXPECT_EQ(beeps.front(), (std::pair<unsigned, unsigned>{500, 50}));
    EXPECT_EQ(num_names, 3);
    EXPECT_EQ(szCurrentName[1], "bob@beta");
    EXPECT_EQ(select_names, 0);
}

TEST_F(Panels, ResponseWindowsCascadeAndCopy)
{
    std::vector<std::pair<LONG, LONG>> places;
    for (int i = 0; i < 12; ++i) {
        display_message("text " + std::to_string(i), main_window);
        SWP swp;
        WinQueryWindowPos(response_windows().back(), &swp);
        places.emplace_back(swp.x, swp.y);
    }
    // Each window lies 20 to the right of and 20 above the one before, as y grows upwards. The
    // tenth is at 170 + 9 * 20 = 350 and 20 + 9 * 20 = 200. The eleventh starts again from 150,
    // 150, and the steps of 20 go on from there.
    EXPECT_EQ(places[0], (std::pair<LONG, LONG>{170, 20}));
    EXPECT_EQ(places[1], (std::pair<LONG, LONG>{190, 40}));
    EXPECT_EQ(places[9], (std::pair<LONG, LONG>{350, 200}));
    EXPECT_EQ(places[10], (std::pair<LONG, LONG>{150, 150}));
    EXPECT_EQ(places[11], (std::pair<LONG, LONG>{170, 170}));

    // The window takes its server name from szHosts at index curr_req, so both are set before the
    // message is displayed.
    szHosts[0] = "beta";
    curr_req = 0;
    display_message("10:00-11:00 Review\r\n14:00-15:00 Budget\r\n", main_window);
    HWND w = response_windows().back();
    EXPECT_EQ(text_of(w, RESPONSE_HEADING), "Response from calendar server at ");
    EXPECT_EQ(text_of(w, RESPONSE_SERVER), "beta");
    // What the window shows: one line per line, no empty ones between.
    EXPECT_EQ(text_of(w, RESPONSE_TEXT), "10:00-11:00 Review\n14:00-15:00 Budget\n");
    // Copies the text into a string before closing, because the pointer from WinQueryClipbrdData
    // is valid only while the clipboard is open.
    auto clipboard = [] {
        WinOpenClipbrd(0);
        std::string t = reinterpret_cast<const char *>(WinQueryClipbrdData(0, CF_TEXT));
        WinCloseClipbrd(0);
        return t;
    };
    press(w, RESPONSE_COPY);
    pm_test_dispatch_pending();
    EXPECT_EQ(clipboard(), "10:00-11:00 Review\n14:00-15:00 Budget\n");
    HWND mle = WinWindowFromID(w, RESPONSE_TEXT);
    // Copying with nothing marked takes the whole text and leaves it selected. Each of the two
    // lines has 18 characters and a newline, so the selection ends at 2 * 19 = 38.
    EXPECT_EQ((LONG)WinSendMsg(mle, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0), 38);
    // Offsets 6 to 11, end not included, cover the "11:00" in "10:00-11:00". With a selection
    // present, Copy takes just that part.
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(6), MPFROMLONG(11));
    press(w, RESPONSE_COPY);
    pm_test_dispatch_pending();
    EXPECT_EQ(clipboard(), "11:00");
    press(w, RESPONSE_OK);
    pm_test_dispatch_pending();
    EXPECT_FALSE(WinIsWindow(0, w));
}

TEST_F(Panels, ResponseWindowsOutliveTheirPanel)
{
    _WINDATA windata;
    // WinLoadDlg creates the panel and returns without a modal loop, so the test can destroy it
    // directly.
    HWND panel = WinLoadDlg(HWND_DESKTOP, main_window, ActQdateDlgProc, 0, DLG_QUERY_DATE, &windata);
    display_message("\tNo entries\n", panel);
    HWND w = response_windows().back();
    WinDestroyWindow(panel);
    pm_test_dispatch_pending();
    EXPECT_TRUE(WinIsWindow(0, w));
    EXPECT_TRUE(WinIsWindowVisible(w));
    EXPECT_EQ(text_of(w, RESPONSE_TEXT), "\tNo entries\n");
}

TEST_F(Panels, MainHelpIsAHelpWindow)
{
    menu(MI_HELP);
    pm_test_dispatch_pending();
    HWND w = response_windows().back();
    EXPECT_EQ(text_of(w, RESPONSE_HEADING), "Help Message");
    EXPECT_EQ(text_of(w, RESPONSE_SERVER), "");
    EXPECT_EQ(text_of(w, RESPONSE_TEXT).rfind("       MAIN HELP PANEL        \n", 0), 0u);
    // help_on is 0 although the help window is still open.
    EXPECT_EQ(help_on, 0);
}

TEST_F(Panels, RequestPanelsOpenPrefilled)
{
    // The first of March: SetTime picks the lists' first day.
    int64_t first_of_march = 1772341200; // 2026-03-01 00:00 EST
    // Nine hours are 32400 seconds, so the panel opens at 9:00 in the morning. The value is
    // captured by copy because the clock stays set until TearDown, after this function's locals
    // have gone.
    kernel_set_clock([=] { return first_of_march + 3600 * 9; });
    num_names = 1;
    szCurrentName[0] = "bob@beta";
    // What the steps saw in the two panels. The comparisons wait until settle() has returned and
    // the panels are closed.
    struct Look {
        std::string month, day, year, begin, end, hover;
        bool run = false;
        int day_item = -1;
    } set, del;
    menu(MI_SET_APPT);
    then([&] {
        HWND p = active();
        // Read before anything is typed, so these are the prefilled values. The cast to SHORT
        // matters for the list item: an empty selection comes back as -1 and not as 65535.
        set = {text_of(p, SET_MONTH),
               text_of(p, SET_DAY),
               text_of(p, SET_YEAR),
               text_of(p, SET_BEGIN),
               text_of(p, SET_END),
               "",
               WinIsWindowEnabled(WinWindowFromID(p, SET_RUN)) != 0,
               (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(p, SET_DAY_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0))};
        pm_test_hover(WinWindowFromID(p, SET_MONTH));
        set.hover = text_of(p, SET_HELP_LINE);
        WinSetDlgItemText(p, SET_MEMO2, "Budget");
        // Read again with a memo line filled in. It replaces the value taken at opening, so the
        // check below is about the filled panel.
        set.run = WinIsWindowEnabled(WinWindowFromID(p, SET_RUN)) != 0;
        std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
        pm_test_grab_png(p, std::string(TOVIN_SCREENSHOT_DIR) + "/tovinas_set_panel.png");
        press(p, SET_CANCEL);
    });
    settle();
    EXPECT_EQ(set.month, " 3");
    EXPECT_EQ(set.day, " 1");
    // List items count from 0, so item 0 is the first day of the month.
    EXPECT_EQ(set.day_item, 0);
    EXPECT_EQ(set.year, "2026");
    EXPECT_EQ(set.begin, " 8:30a");
    EXPECT_EQ(set.end, "10:00a");
    EXPECT_EQ(set.hover, "Enter the month of appointment");
    EXPECT_TRUE(set.run); // with a memo line

    menu(MI_CANCEL_APPT);
    then([&] {
        HWND p = active();
        // 362 is the button that sends the request in this panel, and 365 the line where the hover
        // text appears.
        del.run = WinIsWindowEnabled(WinWindowFromID(p, 362)) != 0;
        pm_test_hover(WinWindowFromID(p, 366));
        del.hover = text_of(p, 365);
        press(p, 363);
    });
    settle();
    EXPECT_TRUE(del.run); // prefilled at once
    EXPECT_EQ(del.hover, "Name(s) currently selected for setting appointment");
}

TEST_F(Panels, PicturesOfTheMainWindowAndAResponseWindow)
{
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    // Works off the messages still waiting from SetUp before the picture is taken.
    pm_test_dispatch_pending();
    EXPECT_TRUE(pm_test_grab_png(frame, std::string(TOVIN_SCREENSHOT_DIR) + "/tovinas_main.png"));
    szHosts[0] = "beta";
    curr_req = 0;
    display_message("Entries for host:'beta'\r\n10:00-11:00 Review\r\n14:30-15:05 Budget\r\n", main_window);
    EXPECT_TRUE(
        pm_test_grab_png(response_windows().back(), std::string(TOVIN_SCREENSHOT_DIR) + "/tovinas_response.png"));
    write_file(dir + "/auth.cal", "bob w\nann w\ncarl o\n");
    struct Shot {
        USHORT id;
        PFNWP proc;
        const char *name;
    };
    for (const Shot &shot : {Shot{DLG_AUTH, AuthDlgProc, "auth"}, Shot{DLG_NAMES, NameDlgProc, "names"},
                             Shot{DLG_SELECT, NConnDlgProc, "select"}, Shot{DLG_ACCESS, ActQauthDlgProc, "access"}}) {
        auto [id, proc, name] = shot;
        _WINDATA windata;
        // The panel is created without a modal loop, so it can be photographed and destroyed in a
        // row without any steps.
        HWND panel = WinLoadDlg(HWND_DESKTOP, main_window, proc, 0, id, &windata);
        EXPECT_TRUE(pm_test_grab_png(panel, std::string(TOVIN_SCREENSHOT_DIR) + "/tovinas_" + name + ".png"));
        WinDestroyWindow(panel);
        // The panel is destroyed here and not closed through its buttons, so the flag is put back
        // by hand for the panels that follow.
        select_names = 0;
    }
}

} // namespace
