// The daily view driven through the window system layer on the offscreen
// platform, on calendars made through the store, with a fixed zone and
// clock.
#include "desktop/daily_view.h"
#include "desktop/data_file_rule.h"
#include "desktop/day_commands.h"
#include "desktop/day_line.h"
#include "desktop/entry_input.h"
#include "desktop/holiday_list.h"
#include "desktop/midnight_start.h"
#include "desktop/month_layout.h"
#include "desktop/month_select.h"
#include "desktop/today.h"
#include "desktop/view_links.h"
#include "desktop_fixture.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"
#include "store/calendob.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace {

// Set once in main before the tests run. The fixture passes it to the calls that make the message
// queue and register the window class.
HAB hab = 0;
using Lines = std::vector<std::string>;

// The list is static and outlives a test, so SetUp empties it. Tests that read entry 0 or the size
// count from that point.
std::vector<QMSG> &recorded()
{
    static std::vector<QMSG> list;
    return list;
}

// Atomic because the midnight test's keep_running hook reads it on the midnight thread while
// recorder_proc raises it on the test thread. SetUp does not reset it, so a test that counts
// commands must set it to zero itself.
std::atomic<int> commands_seen{0};

MRESULT recorder_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Only these two messages are kept. Creation, sizing and paint messages would otherwise shift
    // the entries that tests address by index.
    if (msg == WM_USER + 3 || msg == WM_COMMAND)
        recorded().push_back({hwnd, msg, mp1, mp2, 0, {0, 0}});
    if (msg == WM_COMMAND)
        ++commands_seen;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Handling a queued window message can raise Qt events and the reverse, so the two are drained in
// turn. The fixed five rounds mean a window that keeps posting to itself cannot hang a test.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        pm_test_dispatch_pending();
        QApplication::processEvents();
    }
}

std::string text_of(HWND hwnd)
{
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

std::string field(HWND view, USHORT id) { return text_of(WinWindowFromID(view, id)); }

// Reads the list back through the messages a program would send, so tests compare what the list
// box holds and not the store. An empty list gives an empty vector.
Lines items(HWND view, USHORT list)
{
    Lines out;
    int count = (int)WinSendDlgItemMsg(view, list, LM_QUERYITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[301] = "";
        WinSendDlgItemMsg(view, list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        out.push_back(text);
    }
    return out;
}

// The view code keeps much of its state in globals, so the fixture puts each one it depends on to
// a known value before a test. The temporary directory holds the calendar, the profile and the
// reminder file, which keeps tests apart from each other and from the user's own files.
class DailyView : public ::testing::Test {
protected:
    void SetUp() override
    {
        hmq = WinCreateMsgQueue(hab, 0);
        // The clock is held before refresh_today, so that today becomes 14 March 1991. Tests of
        // the reminder file rely on that day being today.
        hold_clock(local_moment(1991, 3, 14, 10, 0)); // a Thursday
        refresh_today();
        kernel_set_sound_sink([this](const SoundEvent &e) { sounds.push_back(e); });
        pm_test_clear_message_boxes();
        pm_test_script_message_boxes({});
        // Placement tests work their numbers out from this size: half of 1024 is 512 and a fifth,
        // cut to a whole number, is 204.
        pm_test_set_screen_size(1024, 768);
        pm_set_user_profile_path(dir.file("user.ini"));
        // Drive C: leads to HOME here, so the reminder file lands in the temporary directory,
        // where tests read it as dir.file("VESPROT.RMD").
        env.set("HOME", dir.path()); // "C:\VESPROT.RMD"
        env.unset("DPATH");
        env.unset("USER_DATA");
        env.unset("TOVIN_FONT");
        // The holiday list is a global that one test fills from a file. Left in place, its holiday
        // line would head the lists of later tests on 14 March.
        std::memset(holiday_list, 0, sizeof holiday_list);
        daily_view_x = 400;
        daily_view_y = 0;
        one_day_mode = false;
        twelve_hour_times = true;
        daily_view_coloring = false;
        daily_view_font[0] = '\0';
        latest_daily_view = 0;
        last_opened_day = -1;
        // The first of March 1991 is a Friday, five cells after Sunday. Day 14 is then cell 5 + 14
        // - 1 = 18, the number the Add test expects in the message to the month window.
        first_cell = 5;
        WinRegisterClass(hab, "DailyRecorder", recorder_proc, 0, 0);
        // A plain recorder window stands in for the month view, so that what a daily view sends
        // there can be read from recorded().
        monthly_view =
            WinCreateWindow(HWND_DESKTOP, "DailyRecorder", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
        recorded().clear();
    }
    // Windows go first, then the messages they left, and the queue last, since the windows and
    // messages belong to it.
    void TearDown() override
    {
        // The list keeps every handle that open returned, also those of views a test has closed or
        // that one day mode replaced, so some may name a window that is already gone.
        for (HWND v : views)
            WinDestroyWindow(v);
        WinDestroyWindow(monthly_view);
        monthly_view = 0;
        pm_test_clear_queue();
        // The sink holds a pointer to this fixture, so it must be taken out before the fixture is
        // destroyed.
        kernel_set_sound_sink({});
        release_clock();
        pm_test_set_screen_size(0, 0);
        WinDestroyMsgQueue(hmq);
    }

    // Takes the full year and passes years since 1900, so 1991 goes in as 91 and 2026 as 126. The
    // handle comes from the global latest_daily_view, which SetUp sets to 0, and is kept for
    // TearDown.
    HWND open(int month, int day, int year)
    {
        open_daily_view((int16_t)month, (int16_t)day, (int16_t)(year - 1900));
        views.push_back(latest_daily_view);
        settle();
        return latest_daily_view;
    }

    // The blank before the second comma is part of the expected title, as in "Thursday, March 14 ,
    // 1991" followed by the calendar path in single quotes.
    std::string title(const char *weekday, const char *month, int day, int year)
    {
        return std::string(weekday) + ", " + month + " " + std::to_string(day) + " , " + std::to_string(year) + " '" +
               calendar.path() + "'";
    }

    void type(HWND view, const day_fields &f)
    {
        WinSetDlgItemText(view, BEGIN_FIELD, f.begin.c_str());
        WinSetDlgItemText(view, END_FIELD, f.end.c_str());
        WinSetDlgItemText(view, LEAD_FIELD, f.lead.c_str());
        WinSetDlgItemText(view, LINE1_FIELD, f.line1.c_str());
        WinSetDlgItemText(view, LINE2_FIELD, f.line2.c_str());
        WinSetDlgItemText(view, LINE3_FIELD, f.line3.c_str());
    }

    void click(HWND view, USHORT id)
    {
        // A fatal assertion inside a helper leaves only the helper. The test itself runs on, so a
        // missed click is also followed by the failures it causes.
        ASSERT_TRUE(pm_test_click(WinWindowFromID(view, id)));
        settle();
    }

    void pick(HWND view, USHORT id)
    {
        ASSERT_TRUE(pm_test_pick_menu(view, id));
        settle();
    }

    void select_line(HWND view, int index)
    {
        // Selecting by message makes the list notify the view as a user's click would. The view
        // fills its fields while settle runs, so they can be read only after it.
        WinSendDlgItemMsg(view, ENTRY_LIST, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
        settle();
    }

    std::vector<std::string> box_texts()
    {
        std::vector<std::string> out;
        for (const auto &b : pm_test_message_boxes())
            out.push_back(b.caption + "|" + b.text);
        return out;
    }

    // Counts the error alarm alone. Plain tones, such as the one for Esc in a field, reach the
    // same sound list but are left out.
    int alarms() const
    {
        int n = 0;
        for (const auto &s : sounds)
            n += s.kind == SoundKind::alarm_error;
        return n;
    }

    HMQ hmq = 0;
    // Members are built before SetUp runs, so the zone is already fixed when local_moment first
    // turns a date into a time.
    ScopedTz zone;
    TempDir dir;
    ScopedEnv env;
    // Built from dir.path(), so it must stay declared after dir. Members are destroyed in reverse
    // order, so the calendar goes before its directory.
    ScratchCalendar calendar{dir.path()};
    std::vector<HWND> views;
    std::vector<SoundEvent> sounds;
};

// Kept as a string and not a char so that it can be joined to a literal: "9:00a" + mark. A literal
// plus a char would move a pointer instead.
const std::string mark(1, OVERLAP_MARK);

} // namespace

TEST_F(DailyView, TitleWordsAndFirstFields)
{
    HWND view = open(3, 14, 1991);
    ASSERT_NE(view, 0u);
    EXPECT_EQ(text_of(view), title("Thursday", "March", 14, 1991));
    // The view keeps its date in its window words, two bytes each: month at 0, day at 2 and years
    // since 1900 at 4.
    EXPECT_EQ(WinQueryWindowUShort(view, 0), 3);
    EXPECT_EQ(WinQueryWindowUShort(view, 2), 14);
    EXPECT_EQ(WinQueryWindowUShort(view, 4), 91);
    EXPECT_EQ(view_day, 14);
    EXPECT_EQ(field(view, LEAD_FIELD), "10");
    EXPECT_TRUE(WinIsWindowVisible(view));

    HWND other = open(1, 1, 2026);
    EXPECT_EQ(text_of(other), title("Thursday", "January", 1, 2026));
    EXPECT_EQ(WinQueryWindowUShort(other, 4), 126);
}

TEST_F(DailyView, ViewsCascadeAndStartAgainNearTheBottom)
{
    // Each view opens 20 lower and further left than the last: 50, 30, 10. The next step would
    // give -10, so the fourth view starts at 50 again.
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_LOCATION", "50");
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_WIDTH", "300");
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_LENGTH", "350");
    std::vector<std::pair<LONG, LONG>> corners;
    for (int i = 0; i < 4; ++i) {
        HWND view = open(3, 10 + i, 1991);
        SWP swp;
        WinQueryWindowPos(view, &swp);
        corners.emplace_back(swp.x, swp.y);
        EXPECT_EQ(swp.cx, 300);
        EXPECT_EQ(swp.cy, 350);
    }
    EXPECT_EQ(corners, (std::vector<std::pair<LONG, LONG>>{{50, 50}, {30, 30}, {10, 10}, {50, 50}}));
}

TEST_F(DailyView, PlacementStaysBesideTheMainFrame)
{
    // Without profile values a view is half the screen wide and high and
    // starts at a fifth of the screen width.
    HWND view = open(3, 14, 1991);
    SWP swp;
    WinQueryWindowPos(view, &swp);
    EXPECT_EQ(swp.cx, 512);
    // The height is 512 as well, and not 384, which would be half of the 768 high screen.
    EXPECT_EQ(swp.cy, 512);
    EXPECT_EQ(daily_view_location, 204);
    EXPECT_EQ(swp.x, 204);
    EXPECT_EQ(swp.y, 204);

    main_frame =
        WinCreateWindow(HWND_DESKTOP, "DailyRecorder", "", 0, 0, 0, 300, 200, 0, HWND_TOP, 2, nullptr, nullptr);
    // At 700 a view 512 wide would reach 1212 on a screen of 1024. The clamp also leaves room for
    // the 300 wide main frame, so x comes to 212, and y is the 256 left above a 512 high view.
    daily_view_location = 700;
    clamp_daily_view(view);
    EXPECT_EQ(daily_view_x, 1024 - 512 - 300);
    EXPECT_EQ(daily_view_y, 768 - 512);
    WinDestroyWindow(main_frame);
    // TearDown does not touch main_frame, so the test must clear it or later tests would meet a
    // handle of a destroyed window.
    main_frame = 0;
}

TEST_F(DailyView, OneDayModeReplacesTheLatestView)
{
    one_day_mode = true;
    HWND first = open(3, 14, 1991);
    SWP a, b;
    // Read before the second open, because that call destroys the first view and its position with
    // it.
    WinQueryWindowPos(first, &a);
    HWND second = open(3, 15, 1991);
    EXPECT_FALSE(WinIsWindow(hab, first));
    WinQueryWindowPos(second, &b);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
}

TEST_F(DailyView, ListLinesAndTimeMarks)
{
    write_text(dir.file("holiday.lst"), "3/14/* Pi Day\n");
    // The list file is looked for along DPATH, which SetUp unsets, so the variable has to be set
    // before the list is read.
    env.set("DPATH", dir.path());
    read_holiday_list();
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 30, "Meeting", 120, 1, "Room 4");
    // Starts at 10:00 while the meeting runs to 10:30, so this later line carries the overlap
    // mark. The alarm argument 0 shows as the N between the times.
    calendar.add_dated(1991, 3, 14, 10, 0, 11, 0, "Overlaps", 10, 0);
    // Stored for Thursday 7 March and expected a week later, which shows that only the weekday
    // counts. In the list it carries the weekly prefix, the byte E4 and a dash.
    calendar.add_weekly_local(1991, 3, 7, 13, 5, 13, 30, "Gym");
    calendar.add_weekly_seconds(5, 0 * 3600 + 30 * 60, "Half past midnight");

    HWND view = open(3, 14, 1991);
    // The holiday comes first, then dated and weekly entries mixed in order of time. An entry's
    // second text line is a list line of its own, indented by 18 columns to stand under the text.
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{
                                           "Pi Day",
                                           " 0:30a-  0:30a-0  Half past midnight",
                                           " 9:00a- 10:30a-120Meeting",
                                           "                  Room 4",
                                           "10:00a-N11:00a-10 Overlaps" + mark,
                                           " 1:05p-  1:30p-10 \xE4-Gym",
                                       }));
    // One line for each half hour, so the index is twice the hour plus one for the half: 9:00a is
    // 18 and 1:30p is 27. An entry marks both its first and last slot, so 11:00a is marked and
    // 11:30a is not. The 1:05p start falls in the 1:00p slot.
    Lines times = items(view, TIME_LIST);
    ASSERT_EQ(times.size(), 48u);
    EXPECT_EQ(times[0], "0:00a");
    EXPECT_EQ(times[1], "0:30a" + mark);
    EXPECT_EQ(times[17], "8:30a");
    EXPECT_EQ(times[18], "9:00a" + mark);
    EXPECT_EQ(times[22], "11:00a" + mark);
    EXPECT_EQ(times[23], "11:30a");
    EXPECT_EQ(times[24], "12:00p");
    EXPECT_EQ(times[26], "1:00p" + mark);
    EXPECT_EQ(times[27], "1:30p" + mark);
    EXPECT_EQ(times[47], "11:30p");

    // The setting is changed between two opens of the same day, so the second view shows the 24
    // hour form. A blank takes the place of the a or p, which keeps the columns in line.
    twelve_hour_times = false;
    HWND view24 = open(3, 14, 1991);
    Lines lines = items(view24, ENTRY_LIST);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], " 9:00 - 10:30 -120Meeting");
    EXPECT_EQ(lines[5], "13:05 - 13:30 -10 \xE4-Gym");
    EXPECT_EQ(items(view24, TIME_LIST)[27], "13:30" + mark);
}

TEST_F(DailyView, SelectionFillsTheFields)
{
    calendar.add_dated(1991, 3, 14, 9, 30, 10, 30, "Meeting", 120, 1, "second", "third");
    calendar.add_dated(1991, 3, 14, 9, 30, 10, 30, "Next", 10, 0);
    calendar.add_weekly_local(1991, 3, 7, 13, 0, 14, 0, "Gym");
    HWND view = open(3, 14, 1991);
    select_line(view, 0);
    EXPECT_EQ(field(view, BEGIN_FIELD), " 9:30a");
    EXPECT_EQ(field(view, END_FIELD), "10:30a");
    EXPECT_EQ(field(view, LEAD_FIELD), "120");
    EXPECT_EQ(field(view, LINE1_FIELD), "Meeting");
    EXPECT_EQ(field(view, LINE2_FIELD), "second");
    EXPECT_EQ(field(view, LINE3_FIELD), "third");
    select_line(view, 3); // an entry right after the other: no continuation
    // The lead time is cut from its three column place in the list line, so 10 comes with a
    // trailing blank while 120 fills the place.
    EXPECT_EQ(field(view, LEAD_FIELD), "10 ");
    EXPECT_EQ(field(view, LINE1_FIELD), "Next");
    EXPECT_EQ(field(view, LINE3_FIELD), "");
    select_line(view, 4);
    // The weekly prefix shown in the list is taken off before the text reaches the field.
    EXPECT_EQ(field(view, LINE1_FIELD), "Gym");
    EXPECT_EQ(field(view, LINE2_FIELD), "");

    // The fields are emptied because the time list fills the first empty one: slot 18 gives the
    // begin time 9:00a, and slot 21 then gives the end time 10:30a.
    clear_day_fields(view);
    WinSendDlgItemMsg(view, TIME_LIST, LM_SELECTITEM, MPFROMSHORT(18), MPFROMSHORT(TRUE));
    settle();
    EXPECT_EQ(field(view, BEGIN_FIELD), "9:00a");
    EXPECT_EQ(field(view, END_FIELD), "");
    WinSendDlgItemMsg(view, TIME_LIST, LM_SELECTITEM, MPFROMSHORT(21), MPFROMSHORT(TRUE));
    settle();
    EXPECT_EQ(field(view, BEGIN_FIELD), "9:00a");
    EXPECT_EQ(field(view, END_FIELD), "10:30a");
}

TEST_F(DailyView, AddRefusals)
{
    HWND view = open(3, 14, 1991);
    const std::string lead_box = "Warning|The lead time must be in the range from 0 to 999 minutes.  ";
    const std::string memo_box = "Warning|The memorandum line and lead time field must not be empty.Please ensure "
                                 "that all entry fields are filled in. ";
    const std::string time_box =
        "Warning|This is an error in the time specification.Please ensure that the time is of the form 00:00a or "
        "00:00p (where 'a' denotes 'am' and  'p' denote 'pm') Select the begin and end times in the 'time list "
        "box' and the begin and end fields will be automatically filled in.";
    struct Case {
        day_fields fields;
        std::string box;
    };
    // One bad field in each case: a lead time just above 999, no begin time, a lead time that is
    // no number, and no text. The third gets the message for an empty field, not the one for the
    // range.
    const Case cases[] = {
        {{"9:00a", "10:00a", "1000", "Text"}, lead_box},
        {{"", "10:00a", "10", "Text"}, time_box},
        {{"9:00a", "10:00a", "x", "Text"}, memo_box},
        {{"9:00a", "10:00a", "10", ""}, memo_box},
    };
    for (const auto &c : cases) {
        pm_test_clear_message_boxes();
        sounds.clear();
        type(view, c.fields);
        click(view, ADD_BUTTON);
        // The whole list is compared, so a second box for the same input would fail as well.
        EXPECT_EQ(box_texts(), std::vector<std::string>{c.box}) << c.fields.begin << "|" << c.fields.lead;
        EXPECT_EQ(alarms(), 1);
        // What was typed stays.
        EXPECT_EQ(field(view, BEGIN_FIELD), c.fields.begin);
        EXPECT_EQ(field(view, LINE1_FIELD), c.fields.line1);
    }
    EXPECT_TRUE(stored_records(local_moment(1991, 3, 14, 0, 0)).empty());
    EXPECT_FALSE(file_exists(dir.file("VESPROT.RMD")));
}

TEST_F(DailyView, AddOnTodayRewritesTheReminders)
{
    HWND view = open(3, 14, 1991);
    type(view, {"2:00p", "3:00p", "15", "Dentist", "bring the card"});
    click(view, ADD_BUTTON);
    EXPECT_TRUE(pm_test_message_boxes().empty());
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{" 2:00p-  3:00p-15 Dentist", "                  bring the card"}));
    EXPECT_EQ(field(view, BEGIN_FIELD), "");
    EXPECT_EQ(field(view, LINE1_FIELD), "");
    EXPECT_EQ(field(view, LEAD_FIELD), "15");
    // The reminder rings the lead time before the start: 2:00p less 15 minutes is 13 45. Only the
    // first text line goes into it.
    EXPECT_EQ(read_text(dir.file("VESPROT.RMD")), "13 45 * * 3 14 91 REMINDER \"Dentist\"\n");
    ASSERT_FALSE(recorded().empty());
    EXPECT_EQ(recorded()[0].msg, WM_USER + 3u);
    EXPECT_EQ(SHORT1FROMMP(recorded()[0].mp1), 5 + 14 - 1);

    // Another day's Add leaves the schedule alone.
    std::remove(dir.file("VESPROT.RMD").c_str());
    HWND tomorrow = open(3, 15, 1991);
    type(tomorrow, {"9:00a", "", "10", "Tomorrow"});
    click(tomorrow, ADD_BUTTON);
    // Without an end time the entry ends when it begins, and its lead time is listed as 0 although
    // 10 was typed.
    EXPECT_EQ(items(tomorrow, ENTRY_LIST), (Lines{" 9:00a-  9:00a-0  Tomorrow"}));
    EXPECT_FALSE(file_exists(dir.file("VESPROT.RMD")));
}

TEST_F(DailyView, DeleteRemovesTheSelectedEntryAndItsLines)
{
    // Both entries have the same text and lead time, so Delete has to tell them apart by their
    // time. The first also has a second line that must go with it.
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Same", 10, 1, "more");
    calendar.add_dated(1991, 3, 14, 11, 0, 12, 0, "Same", 10, 1);
    HWND view = open(3, 14, 1991);
    EXPECT_EQ(items(view, TIME_LIST)[18], "9:00a" + mark);

    sounds.clear();
    click(view, DELETE_BUTTON); // nothing selected
    EXPECT_EQ(alarms(), 1);

    select_line(view, 0);
    click(view, DELETE_BUTTON);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{"11:00a- 12:00p-10 Same"}));
    EXPECT_EQ(items(view, TIME_LIST)[18], "9:00a");
    auto left = stored_records(local_moment(1991, 3, 14, 0, 0));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].time, local_moment(1991, 3, 14, 11, 0));
    // The file is written again from what is left: 11:00 less 10 minutes is 10 50.
    EXPECT_EQ(read_text(dir.file("VESPROT.RMD")), "10 50 * * 3 14 91 REMINDER \"Same\"\n");
    EXPECT_EQ(field(view, BEGIN_FIELD), "");

    // The neighbour that took the deleted line's place is not chosen: a
    // second Delete only sounds the alarm.
    EXPECT_EQ((SHORT)WinSendDlgItemMsg(view, ENTRY_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0), LIT_NONE);
    sounds.clear();
    click(view, DELETE_BUTTON);
    EXPECT_EQ(alarms(), 1);
    EXPECT_EQ(stored_records(local_moment(1991, 3, 14, 0, 0)).size(), 1u);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{"11:00a- 12:00p-10 Same"}));
}

// A damaged index is the data-file message, never a shorter day: the
// refill lists nothing, and Delete changes nothing.
TEST_F(DailyView, ADamagedIndexShowsTheDataFileMessage)
{
    calendar.fill_day(1991, 3, 14, 1000, "Entry");
    std::string index = std::filesystem::path(calendar.path()).replace_extension(".ind").string();
    const std::string whole = read_text(index);
    // Put back under a new name, as the damage is: a connection kept open
    // knows the file's pages by their place.
    auto put_back = [&] {
        write_text(index + ".new", whole);
        std::filesystem::rename(index + ".new", index);
    };
    const std::string message =
        std::string("Data File Error|") + data_file_error_text + "\nThe index of " + calendar.path() + " is damaged";
    for (auto damage : {ScratchCalendar::damage::page_overwritten, ScratchCalendar::damage::cut_short}) {
        SCOPED_TRACE(static_cast<int>(damage));
        put_back();
        HWND view = open(3, 14, 1991);
        ASSERT_EQ(items(view, ENTRY_LIST).size(), 1000u);
        // Today's Delete would normally rewrite this file. The marker text still being there at
        // the end shows that the failed one stopped before that.
        write_text(dir.file("VESPROT.RMD"), "kept\n");
        select_line(view, 0);
        // The damage comes only after the view is filled and a line chosen, so Delete is the first
        // operation to meet it.
        calendar.damage_index(damage);
        pm_test_clear_message_boxes();
        sounds.clear();

        click(view, DELETE_BUTTON);
        EXPECT_EQ(box_texts(), Lines{message});
        ASSERT_EQ(pm_test_message_boxes().size(), 1u);
        EXPECT_EQ(pm_test_message_boxes()[0].style, MB_OK | MB_MOVEABLE);
        EXPECT_EQ(items(view, ENTRY_LIST).size(), 1000u);

        pm_test_clear_message_boxes();
        WinSendMsg(view, WM_REFILL, 0, 0);
        settle();
        EXPECT_EQ(box_texts(), Lines{message});
        // A failed Delete leaves the old lines standing, but a refill empties the list first, so
        // after the same error it shows nothing.
        EXPECT_TRUE(items(view, ENTRY_LIST).empty());
        EXPECT_EQ(alarms(), 0);
        EXPECT_EQ(read_text(dir.file("VESPROT.RMD")), "kept\n");

        put_back();
        // Read through the restored index: all 1000 records are still there, so the failed Delete
        // took none away.
        EXPECT_EQ(stored_records(local_moment(1991, 3, 14, 0, 0)).size(), 1000u);
    }
}

TEST_F(DailyView, ToggleSwitchesTheAlarmAndRefills)
{
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Call", 10, 1);
    HWND view = open(3, 14, 1991);
    select_line(view, 0);
    pick(view, 665);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{" 9:00a-N10:00a-10 Call"}));
    // The toggle fills the list again, so the line is chosen anew before the second toggle.
    select_line(view, 0);
    pick(view, 665);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{" 9:00a- 10:00a-10 Call"}));
    EXPECT_EQ(stored_records(local_moment(1991, 3, 14, 0, 0))[0].TOVIN_alarm, 1);
}

TEST_F(DailyView, ToggleIsSeenInTwentyFourHourLinesToo)
{
    twelve_hour_times = false;
    calendar.add_dated(1991, 3, 14, 13, 0, 14, 30, "Call", 10, 1);
    HWND view = open(3, 14, 1991);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{"13:00 - 14:30 -10 Call"}));
    select_line(view, 0);
    pick(view, 665);
    // The N takes the blank before the end time, as it does in twelve hour lines, so the width of
    // the line does not change.
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{"13:00 -N14:30 -10 Call"}));
    EXPECT_EQ(stored_records(local_moment(1991, 3, 14, 0, 0))[0].TOVIN_alarm, 0);
    select_line(view, 0);
    pick(view, 665);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{"13:00 - 14:30 -10 Call"}));
    EXPECT_EQ(stored_records(local_moment(1991, 3, 14, 0, 0))[0].TOVIN_alarm, 1);
}

TEST_F(DailyView, WeeklyItemShowsOnEveryThursday)
{
    HWND view = open(3, 21, 1991); // not today; the schedule is rewritten anyway
    type(view, {"8:00a", "8:30a", "5", "Gym"});
    pick(view, 721);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{" 8:00a-  8:30a-5  \xE4-Gym"}));
    // Stars stand where a dated reminder has its month, day and year, so it is not tied to one
    // date. 8:00 less 5 minutes is 7 55.
    EXPECT_EQ(read_text(dir.file("VESPROT.RMD")), "7 55 * * * * *  REMINDER \"\xE4-Gym\"\n");
    HWND today_view = open(3, 14, 1991);
    EXPECT_EQ(items(today_view, ENTRY_LIST), (Lines{" 8:00a-  8:30a-5  \xE4-Gym"}));
}

TEST_F(DailyView, DeleteAllEntriesTakesTenAndListsTheRest)
{
    for (int i = 0; i < 30; ++i)
        calendar.add_dated(1991, 3, 14, 8, i, 9, 0, "Entry " + std::to_string(i));
    calendar.add_weekly_local(1991, 3, 7, 7, 0, 7, 30, "Swim");
    HWND view = open(3, 14, 1991);
    EXPECT_EQ(items(view, ENTRY_LIST).size(), 31u);
    // One pick removes the ten earliest dated entries, 8:00 to 8:09, so 8:10 leads the twenty
    // left. Weekly items are not counted and stay, as the last check shows after two more picks.
    pick(view, 616);
    EXPECT_EQ(stored_records(local_moment(1991, 3, 14, 0, 0)).size(), 20u);
    Lines left = items(view, ENTRY_LIST);
    ASSERT_EQ(left.size(), 21u) << "the twenty left and the weekly item";
    EXPECT_EQ(left[0], " 7:00a-  7:30a-10 \xE4-Swim");
    EXPECT_EQ(left[1], " 8:10a-  9:00a-10 Entry 10");
    // Although the day is today, this command does not write the reminder file, unlike Delete of a
    // single entry.
    EXPECT_FALSE(file_exists(dir.file("VESPROT.RMD")));
    pick(view, 616);
    pick(view, 616);
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{" 7:00a-  7:30a-10 \xE4-Swim"}));
}

TEST_F(DailyView, CancelAsksAboutUnsavedText)
{
    HWND view = open(3, 14, 1991);
    // Given a value by hand so that the reset to 1000 on closing can be seen.
    last_opened_day = 14;
    WinSetDlgItemText(view, BEGIN_FIELD, "9:00a");
    pm_test_script_message_boxes({MBID_NO});
    click(view, CANCEL_BUTTON);
    ASSERT_EQ(pm_test_message_boxes().size(), 1u);
    const auto &box = pm_test_message_boxes()[0];
    EXPECT_EQ(box.text, "The text entry fields contain text that has not been saved. Discard changes?");
    EXPECT_EQ(box.caption, "");
    // The second button is the default, so pressing Enter without reading keeps the text.
    EXPECT_EQ(box.style, MB_YESNO | MB_DEFBUTTON2 | MB_WARNING);
    EXPECT_TRUE(WinIsWindow(hab, view));
    EXPECT_EQ(field(view, BEGIN_FIELD), "9:00a");

    // The window's close request asks the same.
    pm_test_script_message_boxes({MBID_YES});
    WinSendMsg(view, WM_CLOSE, 0, 0);
    settle();
    EXPECT_FALSE(WinIsWindow(hab, view));
    EXPECT_EQ(last_opened_day, 1000);

    // A new view already has 10 in its lead field. Closing it without a question shows that this
    // preset does not count as unsaved text.
    HWND empty = open(3, 15, 1991);
    pm_test_clear_message_boxes();
    click(empty, CANCEL_BUTTON);
    EXPECT_TRUE(pm_test_message_boxes().empty());
    EXPECT_FALSE(WinIsWindow(hab, empty));
}

TEST_F(DailyView, ViewOfTheFirstFileAfterOpeningASecond)
{
    HWND view = open(3, 14, 1991);
    // Making the second calendar also makes it the current file, while the open view still belongs
    // to the first.
    ScratchCalendar second(dir.path(), "second.cal"); // File Open of another file
    type(view, {"9:00a", "10:00a", "10", "To the first"});
    click(view, ADD_BUTTON);
    // Add switches to the view's own file for its work and back afterwards, so the current name is
    // the second file again. The read two lines below therefore looks in that file and finds
    // nothing.
    EXPECT_EQ(std::string(TOVIN_data_file_name), second.path());
    EXPECT_EQ(items(view, ENTRY_LIST), (Lines{" 9:00a- 10:00a-10 To the first"}));
    EXPECT_TRUE(stored_records(local_moment(1991, 3, 14, 0, 0)).empty());

    // With a name parked already the view can change nothing.
    std::strcpy(TOVIN_data_file_name_temp, "third.cal");
    pm_test_clear_message_boxes();
    type(view, {"11:00a", "12:00p", "10", "Refused"});
    click(view, ADD_BUTTON);
    TOVIN_data_file_name_temp[0] = '\0';
    ASSERT_EQ(pm_test_message_boxes().size(), 1u);
    EXPECT_EQ(pm_test_message_boxes()[0].caption, "Data File Error");
    EXPECT_EQ(pm_test_message_boxes()[0].style, MB_OK | MB_MOVEABLE);
    // Back to the first file, which holds the one entry added and not the refused one.
    TOVIN_set_data_file(calendar.path().c_str());
    EXPECT_EQ(stored_records(local_moment(1991, 3, 14, 0, 0)).size(), 1u);
}

TEST_F(DailyView, KeysAndLayout)
{
    HWND view = open(3, 14, 1991);
    sounds.clear();
    pm_test_key(WinWindowFromID(view, BEGIN_FIELD), 0, 0, VK_ESC);
    settle();
    EXPECT_TRUE(WinIsWindow(hab, view));
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().frequency, 1000u);
    EXPECT_EQ(sounds.back().duration, 100u);

    // F2 lays the view out again once its title bar moved.
    std::fill(last_title_bar_position, last_title_bar_position + 4, 0);
    pm_test_key(view, 0, 0, VK_F2);
    settle();
    SWP title, sys, add, cancel, frame, times, entries;
    WinQueryWindowPos(view, &frame);
    WinQueryWindowPos(WinWindowFromID(view, FID_TITLEBAR), &title);
    WinQueryWindowPos(WinWindowFromID(view, FID_SYSMENU), &sys);
    WinQueryWindowPos(WinWindowFromID(view, ADD_BUTTON), &add);
    WinQueryWindowPos(WinWindowFromID(view, CANCEL_BUTTON), &cancel);
    WinQueryWindowPos(WinWindowFromID(view, TIME_LIST), &times);
    WinQueryWindowPos(WinWindowFromID(view, ENTRY_LIST), &entries);
    EXPECT_EQ(last_title_bar_position[2], title.cx);
    // The system menu's left edge is the border width, and the layout uses it as the margin all
    // round.
    LONG m = sys.x;
    EXPECT_EQ(add.x, m);
    EXPECT_EQ(add.y, m);
    EXPECT_EQ(cancel.x, m + add.cx + m + 10);
    LONG W = frame.cx - 2 * m;
    EXPECT_EQ(times.x, m);
    EXPECT_EQ(times.cx, W / 4);
    EXPECT_EQ(entries.x, W / 4 + m);
    // A quarter is cut to a whole number before it is tripled. For W = 510 that gives 127 * 3 =
    // 381, where three quarters of W taken at once would give 382.
    EXPECT_EQ(entries.cx, (W / 4) * 3);
    for (USHORT id : {ENTRY_LIST, TIME_LIST, BEGIN_FIELD, LINE3_FIELD, BEGIN_LABEL, LEAD_LABEL})
        EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(view, id))) << id;
}

// Every control of the view lies whole below its menu and inside its
// borders, clear of the others, and the lists and text fields are at
// least one line high. Empty when so, else what is wrong.
std::string controls_not_shown(HWND view)
{
    const USHORT ids[] = {BEGIN_LABEL, END_LABEL,     LEAD_LABEL,    BEGIN_FIELD, END_FIELD,  LEAD_FIELD,
                          ENTRY_LABEL, LINE1_FIELD,   LINE2_FIELD,   LINE3_FIELD, ENTRY_LIST, TIME_LIST,
                          ADD_BUTTON,  CANCEL_BUTTON, DELETE_BUTTON, NOTES_BUTTON};
    SWP frame, menu, sys;
    WinQueryWindowPos(view, &frame);
    WinQueryWindowPos(WinWindowFromID(view, FID_MENU), &menu);
    WinQueryWindowPos(WinWindowFromID(view, FID_SYSMENU), &sys);
    LONG m = sys.x;
    std::string wrong;
    std::vector<std::pair<USHORT, SWP>> placed;
    for (USHORT id : ids) {
        HWND control = WinWindowFromID(view, id);
        SWP at;
        WinQueryWindowPos(control, &at);
        if (!WinIsWindowVisible(control))
            wrong += std::to_string(id) + " hidden; ";
        // Heights count from the bottom of the window, so the menu's y is its lower edge and the
        // upper limit for the controls.
        if (at.x < m || at.y < m || at.x + at.cx > frame.cx - m || at.y + at.cy > menu.y)
            wrong += std::to_string(id) + " outside; ";
        // The range test relies on the numeric order of the field ids, so renumbering them changes
        // which fields are held to the line height.
        bool lines = id == ENTRY_LIST || id == TIME_LIST || (id >= BEGIN_FIELD && id <= LEAD_FIELD);
        if (lines && at.cy < pm_one_line_height(control))
            wrong += std::to_string(id) + " below a line; ";
        // Two rectangles overlap only if they do so in both directions. Edges that just touch
        // pass, as with one ending at x 100 and the next starting there.
        for (const auto &[other, o] : placed)
            if (at.x < o.x + o.cx && o.x < at.x + at.cx && at.y < o.y + o.cy && o.y < at.y + at.cy)
                wrong += std::to_string(id) + " over " + std::to_string(other) + "; ";
        // Added after its own checks, so a control is compared with the earlier ones only, once
        // for each pair and not with itself.
        placed.emplace_back(id, at);
    }
    return wrong;
}

TEST_F(DailyView, AStoredSizeBelowTheSmallestOpensTheSmallestViewThatShowsEveryControl)
{
    // Only the first character is tested when the size is stored.
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_WIDTH", "3x");
    PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_LENGTH", "3x");
    HWND view = open(3, 14, 1991);
    SWP smallest;
    WinQueryWindowPos(view, &smallest);
    EXPECT_GT(smallest.cx, 100);
    EXPECT_GT(smallest.cy, 100);
    EXPECT_EQ(controls_not_shown(view), "");
    // With two slots to the hour, index 16 is 8:00.
    EXPECT_EQ(WinSendDlgItemMsg(view, TIME_LIST, LM_QUERYTOPINDEX, 0, 0), 16u); // 8:00 in the morning
    // The view opens larger than the stored size but must not write the larger size back to the
    // profile.
    char stored[20];
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_WIDTH", "", stored, sizeof stored);
    EXPECT_STREQ(stored, "3x");
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_LENGTH", "", stored, sizeof stored);
    EXPECT_STREQ(stored, "3x");

    // A pixel less either way and some control no longer shows.
    for (auto [cx, cy] : {std::pair{smallest.cx - 1, smallest.cy}, std::pair{smallest.cx, smallest.cy - 1}}) {
        WinSetWindowPos(view, 0, 0, 0, cx, cy, SWP_SIZE);
        settle();
        EXPECT_NE(controls_not_shown(view), "") << cx << " x " << cy;
    }

    // A size from the smallest on is taken as stored.
    for (auto [cx, cy] : {std::pair{smallest.cx, smallest.cy}, std::pair{smallest.cx + 1, smallest.cy + 7}}) {
        PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_WIDTH", std::to_string(cx).c_str());
        PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_LENGTH", std::to_string(cy).c_str());
        SWP at;
        WinQueryWindowPos(open(3, 15, 1991), &at);
        EXPECT_EQ(at.cx, cx);
        EXPECT_EQ(at.cy, cy);
    }
}

TEST_F(DailyView, PictureOfADayWithEntries)
{
    // SetUp turns colouring off, and without it the overlapping entry would not be drawn in red.
    daily_view_coloring = true;
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 30, "Project meeting", 10, 1, "Room 4");
    calendar.add_dated(1991, 3, 14, 10, 0, 11, 0, "Overlapping call", 5, 0);
    calendar.add_dated(1991, 3, 14, 14, 0, 15, 0, "Dentist", 30, 1);
    calendar.add_weekly_local(1991, 3, 7, 18, 0, 19, 0, "Gym");
    HWND view = open(3, 14, 1991);
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    std::string path = std::string(TOVIN_SCREENSHOT_DIR) + "/daily_view.png";
    ASSERT_TRUE(pm_test_grab_png(view, path));
    QImage img(QString::fromStdString(path));
    ASSERT_FALSE(img.isNull());
    // The marked line is drawn in red.
    bool red = false;
    // Looks for a single clearly red pixel and stops there. The limits leave room for shades at
    // the edges of letters.
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < img.width() && !red; ++x) {
            QColor c = img.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
}

TEST_F(DailyView, MidnightThreadSendsTheRewriteToTheMainFrame)
{
    // Command 672 reaches the main frame on this thread while the
    // midnight thread waits in its send.
    main_frame = WinCreateWindow(HWND_DESKTOP, "DailyRecorder", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 3, nullptr, nullptr);
    // Ten seconds before midnight. Atomic because the midnight thread's sleep hook moves it on
    // while this thread reads it.
    std::atomic<int64_t> now{local_moment(1991, 3, 14, 23, 59, 50)};
    commands_seen = 0;
    midnight_hooks hooks;
    hooks.now = [&] { return now.load(); };
    // Moves the held time on instead of waiting, so midnight comes at once. Whole seconds only: a
    // sleep below 1000 ms would not move the clock.
    hooks.sleep = [&](uint32_t ms) { now += ms / 1000; };
    hooks.keep_running = [] { return commands_seen.load() == 0; };
    std::thread midnight = start_midnight_thread(hooks);
    // The midnight thread's send returns only when this thread has handled the message. Joining
    // before the queue is served would leave both waiting for ever.
    EXPECT_TRUE(pm_test_run_until([] { return commands_seen.load() > 0; }));
    midnight.join();
    ASSERT_EQ(recorded().size(), 1u);
    EXPECT_EQ(recorded()[0].hwnd, main_frame);
    EXPECT_EQ(SHORT1FROMMP(recorded()[0].mp1), 672);
    EXPECT_EQ(SHORT1FROMMP(recorded()[0].mp2), CMDSRC_MENU);
    // The command must come after midnight and within its first minute, not at the 23:59:50 where
    // the clock began.
    EXPECT_GE(now.load(), local_moment(1991, 3, 15, 0, 0));
    EXPECT_LT(now.load(), local_moment(1991, 3, 15, 0, 1));
    WinDestroyWindow(main_frame);
    main_frame = 0;
}

int main(int argc, char **argv)
{
    // Must be set before WinInitialize, as Qt reads the platform name when the application starts.
    // The tests then need no display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Lives until main returns, so the runtime and settings directories exist for the whole run.
    TempDir run_root;
    setenv("XDG_RUNTIME_DIR", run_root.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", run_root.path().c_str(), 1);
    hab = WinInitialize(0);
    register_daily_view_resources();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
