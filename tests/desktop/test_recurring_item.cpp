// The Recurring Item dialog: Add, Event and their refusals, View's lines,
// Delete, and the records read back through the store, the daily view
// and the reminder file.
#include "desktop/daily_view.h"
#include "desktop/recurring_item.h"
#include "desktop/reminder_writer.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"

#include <filesystem>

namespace {

using Lines = std::vector<std::string>;
// Positions in the weekday list, which starts with sunday at 0. The store's key for a weekday is
// one higher, so Monday's items lie under MONDAY + 1, which is 2.
constexpr int MONDAY = 1, TUESDAY = 2;

// Fixture that starts the program for every test and drives the dialog from a script. Tests send
// button commands, then read back list lines, stored records, alarm sounds and message boxes.
class RecurringItem : public Tovin {
protected:
    void SetUp() override
    {
        Tovin::SetUp();
        ASSERT_EQ(start(), -1);
        // Drops sounds made during the start, so count_alarms() counts from zero in the test.
        sounds.clear();
    }
    // Runs the dialog with `script` inside it.
    void run(std::function<void(HWND)> script)
    {
        // The script has to be registered before the dialog opens. The Cancel after it closes the
        // dialog, so open_recurring_item_dialog() can return; a failed ASSERT inside the script
        // leaves just the script, and Cancel still follows.
        when_dialog_runs([script](HWND dialog) {
            script(dialog);
            send(dialog, RECURRING_CANCEL_BUTTON);
        });
        open_recurring_item_dialog(client());
        settle();
    }
    // WinSendMsg returns after the message is handled, so a test can check the result on the next
    // line.
    static void send(HWND dialog, USHORT id)
    {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
    static void select(HWND dialog, USHORT list, int index)
    {
        WinSendDlgItemMsg(dialog, list, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
    }
    static void deselect(HWND dialog, USHORT list, int index)
    {
        WinSendDlgItemMsg(dialog, list, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(FALSE));
    }
    // Types an item and picks "every", "day" and the weekday.
    static void fill(HWND dialog, const char *time, const char *text, int weekday)
    {
        WinSetDlgItemText(dialog, RECURRING_TIME_FIELD, time);
        WinSetDlgItemText(dialog, RECURRING_TEXT_FIELD, text);
        select(dialog, RECURRING_MODE_LIST, 0);
        select(dialog, RECURRING_UNIT_LIST, 0);
        select(dialog, RECURRING_WEEKDAY_LIST, weekday);
    }
    // The record fields the tests compare; the defaulted comparison lets EXPECT_EQ work on whole
    // vectors, order included.
    struct Stored {
        int32_t time, end_time;
        int alarm, lead;
        std::string text;
        bool operator==(const Stored &) const = default;
    };
    static std::vector<Stored> stored(int32_t key)
    {
        std::vector<Stored> out;
        for (const calendar_record &r : stored_records(key))
            out.push_back({r.time, r.end_time, r.TOVIN_alarm, r.TOVIN_leadtime, r.address1});
        return out;
    }
};

TEST_F(RecurringItem, TheDialogAndItsLists)
{
    run([](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Recurring Alarm");
        EXPECT_EQ(list_lines(dialog, RECURRING_MODE_LIST), (Lines{"every", "period"}));
        EXPECT_EQ(list_lines(dialog, RECURRING_UNIT_LIST), (Lines{"day", "month"}));
        EXPECT_EQ(list_lines(dialog, RECURRING_WEEKDAY_LIST),
                  (Lines{"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"}));
        std::string long_text(90, 't');
        WinSetDlgItemText(dialog, RECURRING_TEXT_FIELD, long_text.c_str());
        // 90 characters go in and 70 stay, so the field itself limits the text.
        EXPECT_EQ(window_text(WinWindowFromID(dialog, RECURRING_TEXT_FIELD)), long_text.substr(0, 70));
    });
}

TEST_F(RecurringItem, AddAndEventMakeSecondsOfTheDayRecords)
{
    run([](HWND dialog) {
        fill(dialog, "2:30p", "Call home", MONDAY);
        send(dialog, RECURRING_ADD_BUTTON);
        send(dialog, RECURRING_EVENT_BUTTON);
        // The list is not refreshed by Add.
        EXPECT_TRUE(list_lines(dialog, RECURRING_LIST).empty());
    });
    // The time is seconds since midnight, 14 * 3600 + 30 * 60 = 52200, with no date in it, and the
    // end stays 0. Add sets the alarm flag and Event leaves it 0; the rest is equal.
    EXPECT_EQ(stored(MONDAY + 1), (std::vector<Stored>{{52200, 0, 1, 0, "Call home"}, {52200, 0, 0, 0, "Call home"}}));
    EXPECT_EQ(count_alarms(), 0);
}

TEST_F(RecurringItem, RefusedAddsStoreNothing)
{
    struct Case {
        const char *name;
        // Undoes one part of the complete item that fill() entered, so a refusal can be put down
        // to that part alone.
        std::function<void(HWND)> spoil;
        int boxes;
    };
    const std::vector<Case> cases = {
        {"no every/period", [](HWND d) { deselect(d, RECURRING_MODE_LIST, 0); }, 0},
        {"no day/month", [](HWND d) { deselect(d, RECURRING_UNIT_LIST, 0); }, 0},
        {"no weekday", [](HWND d) { deselect(d, RECURRING_WEEKDAY_LIST, MONDAY); }, 0},
        {"empty text", [](HWND d) { WinSetDlgItemText(d, RECURRING_TEXT_FIELD, ""); }, 0},
        {"a bad time", [](HWND d) { WinSetDlgItemText(d, RECURRING_TIME_FIELD, "half past two"); }, 1},
    };
    for (const Case &c : cases) {
        sounds.clear();
        pm_test_clear_message_boxes();
        run([&](HWND dialog) {
            fill(dialog, "2:30p", "Call home", MONDAY);
            c.spoil(dialog);
            send(dialog, RECURRING_ADD_BUTTON);
        });
        EXPECT_TRUE(stored(MONDAY + 1).empty()) << c.name;
        // Every refusal sounds one alarm; the unreadable time also brings up a message box.
        EXPECT_EQ(count_alarms(), 1) << c.name;
        EXPECT_EQ((int)pm_test_message_boxes().size(), c.boxes) << c.name;
    }
}

TEST_F(RecurringItem, ViewListsTheWeekdaysItemsAndDeleteRemovesOne)
{
    calendar.add_weekly_seconds(MONDAY + 1, 9 * 3600 + 5 * 60, "Stand-up", 1);
    calendar.add_weekly_seconds(TUESDAY + 1, 8 * 3600, "Not monday", 1);
    run([](HWND dialog) {
        // Delete before any View does nothing.
        fill(dialog, "2:30p", "Call home", MONDAY);
        send(dialog, RECURRING_ADD_BUTTON);
        send(dialog, RECURRING_ADD_BUTTON);
        // This hand-made line matches the two records just added, so a Delete that took it up
        // would remove one of them. The View below still lists both.
        WinSendDlgItemMsg(dialog, RECURRING_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                          MPFROMP("14:30 -  0:00 -0  Call home"));
        select(dialog, RECURRING_LIST, 0);
        send(dialog, RECURRING_DELETE_BUTTON);
        send(dialog, RECURRING_VIEW_BUTTON);
        EXPECT_EQ(list_lines(dialog, RECURRING_LIST),
                  (Lines{" 9:05 -  0:00 -0  Stand-up", "14:30 -  0:00 -0  Call home", "14:30 -  0:00 -0  Call home"}));
        // Two equal items, one Delete: one is left.
        select(dialog, RECURRING_LIST, 1);
        // Delete also updates the list by itself: the lines are read again without another View.
        send(dialog, RECURRING_DELETE_BUTTON);
        EXPECT_EQ(list_lines(dialog, RECURRING_LIST),
                  (Lines{" 9:05 -  0:00 -0  Stand-up", "14:30 -  0:00 -0  Call home"}));
    });
    EXPECT_EQ(stored(MONDAY + 1),
              (std::vector<Stored>{{9 * 3600 + 5 * 60, 0, 1, 0, "Stand-up"}, {52200, 0, 1, 0, "Call home"}}));
    // Tuesday's item has its own key, so neither View nor Delete for Monday touches it.
    EXPECT_EQ(stored(TUESDAY + 1).size(), 1u);
}

TEST_F(RecurringItem, ShortLinesAreNoItemsAndViewNeedsAWeekday)
{
    calendar.add_weekly_seconds(MONDAY + 1, 9 * 3600, "Stand-up", 1);
    run([&](HWND dialog) {
        send(dialog, RECURRING_VIEW_BUTTON);
        EXPECT_EQ(count_alarms(), 1);
        select(dialog, RECURRING_WEEKDAY_LIST, MONDAY);
        send(dialog, RECURRING_VIEW_BUTTON);
        // The first line stops after the time and the second has no text after the lead time. Both
        // name 9:00, the time of the stored item, yet must not delete it.
        for (const char *line : {"9:00", " 9:00 -  0:00 -0"}) {
            WinSendDlgItemMsg(dialog, RECURRING_LIST, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(line));
            select(dialog, RECURRING_LIST, 0);
            send(dialog, RECURRING_DELETE_BUTTON);
        }
        // One alarm from the View without a weekday and one from each of the two short lines; the
        // View with a weekday adds none.
        EXPECT_EQ(count_alarms(), 3);
        // A selected line that names no record still leaves the list.
        WinSendDlgItemMsg(dialog, RECURRING_LIST, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(" 7:00 -  0:00 -0  Nothing"));
        select(dialog, RECURRING_LIST, 0);
        send(dialog, RECURRING_DELETE_BUTTON);
        EXPECT_EQ(list_lines(dialog, RECURRING_LIST).back(), " 9:00 -  0:00 -0  Stand-up");
    });
    EXPECT_EQ(stored(MONDAY + 1).size(), 1u);
}

TEST_F(RecurringItem, ADailyViewsWeeklyItemListsAtItsTimeOfDayAndDeletes)
{
    // Made in a daily view on Monday 7 January 1991: local-time values.
    calendar.add_weekly_local(1991, 1, 7, 18, 30, 19, 0, "Choir", 5, 1);
    run([](HWND dialog) {
        select(dialog, RECURRING_WEEKDAY_LIST, MONDAY);
        send(dialog, RECURRING_VIEW_BUTTON);
        // A record with local-time values is listed by its time of day, like the dialog's own. It
        // has an end and a lead time of 5, and its text comes after \xE4-, so Delete has to find
        // the record from a line in this longer form.
        EXPECT_EQ(list_lines(dialog, RECURRING_LIST), (Lines{"18:30 - 19:00 -5  \xE4-Choir"}));
        select(dialog, RECURRING_LIST, 0);
        send(dialog, RECURRING_DELETE_BUTTON);
    });
    EXPECT_TRUE(stored(MONDAY + 1).empty());
}

TEST_F(RecurringItem, TheItemsShowInTheDailyViewAndTheReminderFile)
{
    run([](HWND dialog) {
        fill(dialog, "2:30p", "Call home", TUESDAY);
        send(dialog, RECURRING_ADD_BUTTON);
        fill(dialog, "9:00a", "Quiet hour", TUESDAY);
        send(dialog, RECURRING_EVENT_BUTTON);
    });
    // Today is Tuesday, 15 January 1991.
    write_reminder_file();
    // 2:30p gives hour 14 and minute 30. Quiet hour came from Event and has no alarm, so it gets
    // no line in the file.
    EXPECT_EQ(read_text(dir.file("VESPROT.RMD")), "14 30 * * * * *  REMINDER \"Call home\"\n");
    // 22 January is the Tuesday one week after today, which shows that the items repeat.
    open_daily_view(1, 22, 91);
    settle();
    Lines lines = list_lines(latest_daily_view, ENTRY_LIST);
    // The list shows an item without an end as ending at its begin.
    EXPECT_EQ(lines, (Lines{" 9:00a-N 9:00a-0  Quiet hour", " 2:30p-  2:30p-0  Call home"}));
    EXPECT_EQ(count_alarms(), 0);
}

TEST_F(RecurringItem, TheMainWindowAndTheMonthlyViewOpenIt)
{
    for (HWND window : {client(), monthly_view}) {
        // Filled in by the script and checked after the dialog has closed. It is declared anew for
        // each window, so a command that opens no dialog leaves it empty and fails the check.
        std::string title;
        when_dialog_runs([&](HWND dialog) {
            title = window_text(dialog);
            send(dialog, RECURRING_CANCEL_BUTTON);
        });
        WinSendMsg(window, WM_COMMAND, MPFROMSHORT(CMD_RECURRING_ITEMS), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        settle();
        EXPECT_EQ(title, "Recurring Alarm");
    }
}

TEST_F(RecurringItem, SavesAPicture)
{
    calendar.add_weekly_seconds(MONDAY + 1, 9 * 3600 + 5 * 60, "Stand-up", 1);
    calendar.add_weekly_seconds(MONDAY + 1, 52200, "Call home", 1);
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    run([](HWND dialog) {
        fill(dialog, "6:00p", "Gym", MONDAY);
        send(dialog, RECURRING_VIEW_BUTTON);
        select(dialog, RECURRING_LIST, 1);
        settle();
        EXPECT_TRUE(pm_test_grab_png(dialog, std::string(TOVIN_SCREENSHOT_DIR) + "/recurring-item.png"));
    });
}

} // namespace
