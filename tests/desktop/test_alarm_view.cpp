// The alarm view over the alarm heap service: its sorted lines, the
// rescind of the selected entry and its Ok and Cancel results.
#include "desktop/alarm_view.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/murgatis/murgatis.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"

#include <filesystem>

namespace {

using Lines = std::vector<std::string>;
using Entry = std::pair<int32_t, std::string>;

// The view needs a running main window as its owner, so each test starts the program first and
// then fills the service with a known table.
class AlarmView : public Tovin {
protected:
    void SetUp() override
    {
        Tovin::SetUp();
        ASSERT_EQ(start(), -1);
        // Cleared after the start, so that the four inserts below get the numbers 1 to 4 that the
        // expected lines show.
        clear_alarm_service();
        for (const Entry &e : table)
            MURGDLL_insert(e.first, e.second.c_str());
    }
    void TearDown() override
    {
        clear_alarm_service();
        Tovin::TearDown();
    }
    static Lines lines(HWND dialog)
    {
        Lines out;
        int count = (int)WinSendDlgItemMsg(dialog, ALARM_LIST, LM_QUERYITEMCOUNT, 0, 0);
        for (int i = 0; i < count; ++i) {
            char text[400] = "";
            WinSendDlgItemMsg(dialog, ALARM_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            out.push_back(text);
        }
        return out;
    }
    static void select(HWND dialog, int index)
    {
        WinSendDlgItemMsg(dialog, ALARM_LIST, LM_SELECTITEM, MPFROMSHORT(index), MPFROMSHORT(TRUE));
    }
    // The message is sent, not posted, so the button's work is done on return and the list can be
    // read on the next line.
    static void send(HWND dialog, USHORT id)
    {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    }
    // Opens the view with `script` run inside it; the view's result.
    ULONG run(std::function<void(HWND)> script)
    {
        // The script has to be queued first, because open_alarm_view returns only when the dialog
        // has ended. For the same reason each script finishes with Ok or Cancel.
        when_dialog_runs(std::move(script));
        return open_alarm_view(client());
    }

    // The order here gives the service numbers and differs from the order by time. The last
    // command carries a bracketed number of its own to mislead a search for "[".
    const std::vector<Entry> table = {{51300, "noctarby \"Dentist\""},
                                      {-300, "noctarby \"Night call\""},
                                      {32400, "backup run"},
                                      {32700, "call [2] now"}};
};

TEST_F(AlarmView, SortedLinesOfTheServicesEntries)
{
    ULONG result = run([&](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Alarm view");
        // Hours are padded with a blank so that sorting the text sorts the times: 32700 seconds is
        // " 9:05" and comes before 51300, "14:15". The bracket holds the service's number, not the
        // line's.
        EXPECT_EQ(lines(dialog),
                  (Lines{" 0:-5 - noctarby \"Night call\"           [2]", " 9:00 - backup run           [3]",
                         " 9:05 - call [2] now           [4]", "14:15 - noctarby \"Dentist\"           [1]"}));
        send(dialog, DID_OK);
    });
    EXPECT_EQ(result, (ULONG)TRUE);
    // Sorting concerns the list alone; the service keeps its own order.
    EXPECT_EQ(alarm_service_entries(), table);
    EXPECT_EQ(run([&](HWND dialog) { send(dialog, DID_CANCEL); }), (ULONG)FALSE);
}

TEST_F(AlarmView, RescindTakesTheSelectedEntryAndRenumbers)
{
    run([&](HWND dialog) {
        // The command text's own bracket does not count.
        select(dialog, 2);
        send(dialog, RESCIND_BUTTON);
        EXPECT_EQ(lines(dialog),
                  (Lines{" 0:-5 - noctarby \"Night call\"           [2]", " 9:00 - backup run           [3]",
                         "14:15 - noctarby \"Dentist\"           [1]"}));
        // Without a selection: the alarm, nothing goes.
        sounds.clear();
        // The rescind before refilled the list and left nothing selected, so this press only
        // sounds the alarm.
        send(dialog, RESCIND_BUTTON);
        EXPECT_EQ(count_alarms(), 1);
        select(dialog, 2);
        send(dialog, RESCIND_BUTTON);
        // Dentist was entry 1, so the two behind it move up from 2 and 3 to 1 and 2.
        EXPECT_EQ(lines(dialog),
                  (Lines{" 0:-5 - noctarby \"Night call\"           [1]", " 9:00 - backup run           [2]"}));
        send(dialog, DID_OK);
    });
    EXPECT_EQ(alarm_service_entries(), (std::vector<Entry>{table[1], table[2]}));
}

TEST_F(AlarmView, TheEntryIsFoundAgainWhenTheServiceChanged)
{
    run([&](HWND dialog) {
        // The service runs and drops the first entry behind the view.
        MURGDLL_rescind(1);
        // Going by the shown number 3 would now remove "call [2] now"; the entry has to be matched
        // by its time and command.
        select(dialog, 1); // backup run, shown as [3], now the second
        send(dialog, RESCIND_BUTTON);
        EXPECT_EQ(lines(dialog),
                  (Lines{" 0:-5 - noctarby \"Night call\"           [1]", " 9:05 - call [2] now           [2]"}));
        // An entry that is gone already takes nothing else with it.
        MURGDLL_rescind(2);
        select(dialog, 1);
        send(dialog, RESCIND_BUTTON);
        EXPECT_EQ(lines(dialog), (Lines{" 0:-5 - noctarby \"Night call\"           [1]"}));
        send(dialog, DID_OK);
    });
    EXPECT_EQ(alarm_service_entries(), (std::vector<Entry>{table[1]}));
}

TEST_F(AlarmView, ALongCommandKeepsItsNumber)
{
    std::string text(255, 'z');
    MURGDLL_insert(100, text.c_str());
    run([&](HWND dialog) {
        Lines shown = lines(dialog);
        ASSERT_EQ(shown.size(), 5u);
        // Second: a "-" sorts before a digit.
        EXPECT_EQ(shown[1], " 0:01 - " + text + "           [5]");
        // The number stands behind 255 characters of command, so a line cut short on the way would
        // lose it and the wrong entry, or none, would go.
        select(dialog, 1);
        send(dialog, RESCIND_BUTTON);
        EXPECT_EQ(lines(dialog).size(), 4u);
        send(dialog, DID_OK);
    });
    EXPECT_EQ(alarm_service_entries(), table);
}

TEST_F(AlarmView, TheMainWindowAndTheMonthlyViewOpenIt)
{
    for (HWND window : {client(), monthly_view}) {
        bool seen = false;
        when_dialog_runs([&](HWND dialog) {
            seen = window_text(dialog) == "Alarm view";
            send(dialog, DID_CANCEL);
        });
        WinSendMsg(window, WM_COMMAND, MPFROMSHORT(CMD_ALARM_VIEW), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        // Dispatches whatever the command left queued, so that the dialog has run before `seen` is
        // checked.
        settle();
        EXPECT_TRUE(seen);
    }
}

TEST_F(AlarmView, SavesAPicture)
{
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    std::string png = std::string(TOVIN_SCREENSHOT_DIR) + "/alarm-view.png";
    run([&](HWND dialog) {
        select(dialog, 1);
        settle();
        EXPECT_TRUE(pm_test_grab_png(dialog, png));
        send(dialog, DID_OK);
    });
}

} // namespace
