// Every control message and every outside command, sent by another
// process with tovin-post to the published main window: what TOVIN then
// shows or does.
#include "desktop/daily_view.h"
#include "desktop/main_window.h"
#include "desktop/month_layout.h"
#include "desktop/month_view.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>
#include <functional>

namespace {

// Drives the running program from a second process. An exit code of 0 from post() says only that
// the message was delivered, so a test follows it with until() when the effect can be seen, or
// with drain() when nothing should happen, before it checks any state.
class ControlChannel : public Tovin {
protected:
    // tovin-post with its words; true once it delivered the message.
    bool post(const std::vector<std::string> &words)
    {
        std::vector<std::string> argv = {TOVIN_POST};
        argv.insert(argv.end(), words.begin(), words.end());
        Child child = spawn(argv, dir.path());
        // A bad exit code is recorded here together with the child's error output. The returned
        // bool lets the caller stop its test with ASSERT_TRUE, which a function that returns a
        // value cannot do for itself.
        int code = child.wait();
        EXPECT_EQ(code, 0) << child.err();
        return code == 0;
    }
    // Dispatches until `done` holds (a safety limit, not a timing).
    bool until(const std::function<bool()> &done)
    {
        // settle() runs before each look at the condition, so `done` judges the state after
        // pending work was dispatched. The result has to be checked by the caller, because
        // reaching the limit is reported only through it.
        return pm_test_run_until([&] {
            settle();
            return done();
        });
    }
    // What has arrived by now: a message that changes nothing is followed
    // by one that shows, so the first one has surely been handled.
    void drain()
    {
        // The detour must be a valid other month, so December steps back to 11 instead of on to
        // 13, which would be ignored. From January 1991 it goes to 2 and back to 1, leaving the
        // displayed month as it was. A failed ASSERT here ends drain() only, not the test that
        // called it.
        int16_t month = view_month;
        ASSERT_TRUE(post({"WM_USER+5", std::to_string(month == 12 ? 11 : month + 1), std::to_string(view_year)}));
        ASSERT_TRUE(until([&] { return view_month != month; }));
        ASSERT_TRUE(post({"WM_USER+5", std::to_string(month), std::to_string(view_year)}));
        ASSERT_TRUE(until([&] { return view_month == month; }));
    }
    HWND focus() { return WinQueryFocus(HWND_DESKTOP); }
    // Looks the control up through latest_daily_view at each call, so after another view opens the
    // same id means a control of the newer one.
    HWND in_view(USHORT id) { return WinWindowFromID(latest_daily_view, id); }
    std::string field(USHORT id) { return window_text(in_view(id)); }
    static std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }
    // The dialog of an outside command, found by its title and closed.
    void close_when_shown(const std::string &title, USHORT button, bool &seen)
    {
        // The hook keeps a reference to `seen`, so the caller's flag has to outlive the wait. The
        // button command is posted rather than sent, so the dialog handles it after this callback
        // has returned.
        when_window_shows(title, [&seen, button](HWND dialog) {
            seen = true;
            WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(button), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        });
    }
};

TEST_F(ControlChannel, DayMonthAndWeekMessagesAndTheirInvalidDates)
{
    ASSERT_EQ(start(), -1);
    // The first parameter packs month and day, the second is the full year. The view stores the
    // year less 1900, so 1992 comes back as 92.
    ASSERT_TRUE(post({"WM_USER+4", "12,25", "1992"}));
    ASSERT_TRUE(until([] { return latest_daily_view != 0; }));
    EXPECT_EQ(date_words(latest_daily_view), (std::vector<int>{12, 25, 92}));
    HWND first = latest_daily_view;

    // Dates that no program can file are ignored.
    for (std::vector<std::string> words : std::vector<std::vector<std::string>>{{"WM_USER+4", "13,1", "1992"},
                                                                                {"WM_USER+4", "2,30", "1992"},
                                                                                {"WM_USER+4", "0,0", "1992"},
                                                                                {"WM_USER+4", "1,1", "2038"},
                                                                                {"WM_USER+4", "1,1", "1979"},
                                                                                {"WM_USER+5", "13", "1992"},
                                                                                {"WM_USER+5", "0", "1992"},
                                                                                {"WM_USER+6", "4,31", "1992"},
                                                                                {"WM_USER+7"}})
        ASSERT_TRUE(post(words));
    // Ignored messages leave nothing to wait for, so drain() proves that the program got past
    // them. It also puts the month back, which is why January 1991 can still be expected below.
    drain();
    // An unchanged handle shows that none of the rejected day messages opened a view of its own.
    EXPECT_EQ(latest_daily_view, first);
    EXPECT_EQ(view_month, 1);
    EXPECT_EQ(view_year, 1991);

    ASSERT_TRUE(post({"WM_USER+5", "2", "1992"}));
    ASSERT_TRUE(until([] { return view_month == 2; }));
    EXPECT_EQ(view_year, 1992);
    // rfind with position 0 is a prefix test: it gives 0 only if the title begins with these
    // words, and whatever follows the quote is left open.
    EXPECT_EQ(window_text(monthly_view).rfind("February   1992 '", 0), 0u) << window_text(monthly_view);
    EXPECT_EQ(focus(), monthly_view);

    ASSERT_TRUE(post({"WM_USER+6", "3,18", "1992"}));
    ASSERT_TRUE(until([] { return view_month == 3; }));
    EXPECT_EQ(view_day, 18);
    // For a week the focus lies on the client window inside the weekly frame, whereas the month
    // message above gives it to monthly_view itself.
    EXPECT_EQ(focus(), WinWindowFromID(weekly_view, FID_CLIENT));
}

TEST_F(ControlChannel, FieldMessagesReachTheLatestDailyView)
{
    ASSERT_EQ(start(), -1);
    // Before any daily view they do nothing.
    ASSERT_TRUE(post({"WM_USER+20"}));
    ASSERT_TRUE(post({"WM_USER+8"}));
    // Queued behind the two messages above, so the opening of this view also shows that they were
    // passed over without harm.
    ASSERT_TRUE(post({"WM_USER+4", "3,4", "1991"}));
    ASSERT_TRUE(until([] { return latest_daily_view != 0; }));

    struct Focus {
        const char *message;
        USHORT id;
    } focus_rows[] = {
        {"WM_USER+8", BEGIN_FIELD},   {"WM_USER+9", END_FIELD},      {"WM_USER+10", LEAD_FIELD},
        {"WM_USER+11", LINE1_FIELD},  {"WM_USER+12", LINE2_FIELD},   {"WM_USER+13", LINE3_FIELD},
        {"WM_USER+14", ADD_BUTTON},   {"WM_USER+15", DELETE_BUTTON}, {"WM_USER+16", CANCEL_BUTTON},
        {"WM_USER+17", NOTES_BUTTON},
    };
    // Neighbouring rows name different controls. From the second row on, a message that did
    // nothing would leave the focus on the previous control and the wait would fail.
    for (const Focus &row : focus_rows) {
        ASSERT_TRUE(post({row.message}));
        EXPECT_TRUE(until([&] { return focus() == in_view(row.id); })) << row.message;
    }
    // Focus presses nothing.
    EXPECT_EQ(list_lines(latest_daily_view, ENTRY_LIST).size(), 0u);

    struct Clear {
        const char *message;
        USHORT id;
    } clear_rows[] = {
        {"WM_USER+20", BEGIN_FIELD}, {"WM_USER+21", END_FIELD},   {"WM_USER+22", LEAD_FIELD},
        {"WM_USER+23", LINE1_FIELD}, {"WM_USER+24", LINE2_FIELD}, {"WM_USER+25", LINE3_FIELD},
    };
    // The six fields are refilled with "9" before each message, so one pass shows both that its
    // own field was emptied and that the five others were left alone.
    for (const Clear &row : clear_rows) {
        for (const Clear &other : clear_rows)
            WinSetDlgItemText(latest_daily_view, other.id, "9");
        ASSERT_TRUE(post({row.message}));
        EXPECT_TRUE(until([&] { return field(row.id).empty(); })) << row.message;
        for (const Clear &other : clear_rows) {
            if (other.id != row.id) {
                EXPECT_EQ(field(other.id), "9") << row.message << " emptied " << other.id;
            }
        }
    }

    // Kept because latest_daily_view moves on when the next day opens, and the old handle is
    // needed to see whether this window was destroyed.
    HWND view = latest_daily_view;
    WinSetDlgItemText(view, LINE1_FIELD, "Copied");
    ASSERT_TRUE(post({"WM_USER+18"}));
    // The line ends on both sides make sure that the text stands on a line of its own, after the
    // lines of the fields before it.
    EXPECT_TRUE(until([&] { return clipboard().find("\nCopied\n") != std::string::npos; }));
    QGuiApplication::clipboard()->setText("Pasted\n");
    ASSERT_TRUE(post({"WM_USER+19"}));
    EXPECT_TRUE(until([&] { return field(LINE1_FIELD) == "Pasted"; }));

    // One-day mode: the next day replaces the view; off again, it stays.
    ASSERT_TRUE(post({"WM_USER+26"}));
    EXPECT_TRUE(until([] { return one_day_mode; }));
    ASSERT_TRUE(post({"WM_USER+4", "3,5", "1991"}));
    EXPECT_TRUE(until([&] { return !WinIsWindow(0, view); }));
    HWND second = latest_daily_view;
    ASSERT_TRUE(post({"WM_USER+27"}));
    EXPECT_TRUE(until([] { return !one_day_mode; }));
    ASSERT_TRUE(post({"WM_USER+4", "3,6", "1991"}));
    EXPECT_TRUE(until([&] { return latest_daily_view != second; }));
    EXPECT_TRUE(WinIsWindow(0, second));

    // A closed view takes no more messages.
    WinDestroyWindow(latest_daily_view);
    settle();
    // A marker text: a Copy that still reached the closed view would overwrite it. The check waits
    // for drain(), since an unchanged clipboard proves nothing until the messages were handled.
    QGuiApplication::clipboard()->setText("untouched");
    ASSERT_TRUE(post({"WM_USER+18"}));
    ASSERT_TRUE(post({"WM_USER+20"}));
    drain();
    EXPECT_EQ(clipboard(), "untouched");
}

TEST_F(ControlChannel, OutsideCommandsReachTheMainCommandHandler)
{
    // Filed before start(), for today's alarms and the reminder file are both expected to come
    // from this entry further down.
    calendar.add_dated(1991, 1, 15, 14, 30, 15, 0, "Dentist", 15, 1);
    ASSERT_EQ(start(), -1);

    // The dialogs that these open are modal; each is closed again.
    struct Dialog {
        // The ids are strings because they go out as words of the command line. Five dialogs are
        // left through Cancel, About through OK.
        const char *id, *title;
        USHORT close;
    } dialogs[] = {{"34", "About", DID_OK},
                   {"607", "Import", DID_CANCEL},
                   {"621", "Calendar Facility", DID_CANCEL},
                   {"812", "Backup and Delete Function", DID_CANCEL},
                   {"662", "Alarm view", DID_CANCEL},
                   {"664", "Recurring Alarm", DID_CANCEL}};
    for (const Dialog &d : dialogs) {
        bool seen = false;
        // The last word is the command source; 2 is CMDSRC_MENU, as if the item had been picked
        // from the menu.
        ASSERT_TRUE(post({"WM_COMMAND", d.id, "2"}));
        close_when_shown(d.title, d.close, seen);
        EXPECT_TRUE(until([&] { return seen; })) << d.id;
    }

    // A stand-in for the outside program, which the command looks for.
    provide_program("calendar");
    ASSERT_TRUE(post({"WM_COMMAND", "699", "2"}));
    EXPECT_TRUE(until([&] { return !run_commands.empty(); }));
    // Stops the test unless there is exactly one command, which also makes the index 0 below
    // valid.
    ASSERT_EQ(run_commands.size(), 1u);
    EXPECT_TRUE(run_commands[0].detached);
    EXPECT_EQ(run_commands[0].stages, (std::vector<std::vector<std::string>>{{"calendar"}}));

    // Source 0 is ignored; with a menu source today's alarms come back.
    clear_alarm_service();
    // The service was emptied first, so entries found later can only come from a command sent
    // here. The refused source needs drain(), the accepted one can be waited for.
    ASSERT_TRUE(post({"WM_COMMAND", "661", "0"}));
    drain();
    EXPECT_TRUE(alarm_service_entries().empty());
    ASSERT_TRUE(post({"WM_COMMAND", "661", "2"}));
    EXPECT_TRUE(until([] { return !alarm_service_entries().empty(); }));

    // The reminder schedule is written again.
    std::remove(dir.file("VESPROT.RMD").c_str());
    // The file was removed just before, so its return shows that this command wrote it.
    ASSERT_TRUE(post({"WM_COMMAND", "672", "2"}));
    EXPECT_TRUE(until([&] { return file_exists(dir.file("VESPROT.RMD")); }));
    EXPECT_NE(read_text(dir.file("VESPROT.RMD")).find("Dentist"), std::string::npos);

    // The monthly view's buttons, pressed from outside (source 1).
    ASSERT_TRUE(post({"WM_COMMAND", "2001", "1"}));
    EXPECT_TRUE(until([] { return view_month == 2; }));
    ASSERT_TRUE(post({"WM_COMMAND", "2000", "1"}));
    EXPECT_TRUE(until([] { return view_month == 1; }));
    ASSERT_TRUE(post({"WM_COMMAND", "8001", "1"}));
    EXPECT_TRUE(until([] { return view_year == 1992; }));
    ASSERT_TRUE(post({"WM_COMMAND", "8000", "1"}));
    EXPECT_TRUE(until([] { return view_year == 1991; }));
    // Cell ids count up from first_cell for day 1, so day 20 is first_cell + 19. The date checked
    // below relies on the button pairs above having brought the view back to January 1991.
    ASSERT_TRUE(post({"WM_COMMAND", std::to_string(first_cell + 20 - 1), "1"}));
    EXPECT_TRUE(until([] { return latest_daily_view != 0; }));
    EXPECT_EQ(date_words(latest_daily_view), (std::vector<int>{1, 20, 91}));
}

TEST_F(ControlChannel, AMessageSentWhileADialogIsOpenIsHandledAfterItCloses)
{
    ASSERT_EQ(start(), -1);
    bool seen = false, waited = false;
    ASSERT_TRUE(post({"WM_COMMAND", "641", "3"}));
    // The callback runs while the dialog is open. The date message is delivered and settle() gives
    // it a chance to be handled, then `waited` records that no daily view has appeared. Only after
    // that is Cancel posted, which lets the held message through.
    when_window_shows("Preferences-Windows", [&](HWND dialog) {
        seen = true;
        EXPECT_TRUE(post({"WM_USER+4", "12,25", "1992"}));
        settle();
        waited = latest_daily_view == 0;
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(PREFERENCES_CANCEL_BUTTON), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    });
    // Asserted first, because `waited` has no meaning unless the callback ran.
    ASSERT_TRUE(until([&] { return seen; }));
    EXPECT_TRUE(waited);
    ASSERT_TRUE(until([] { return latest_daily_view != 0; }));
    EXPECT_EQ(date_words(latest_daily_view), (std::vector<int>{12, 25, 92}));
}

} // namespace
