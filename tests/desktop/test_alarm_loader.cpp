// The alarm loading of one key into the heap service.
#include "desktop/alarm_loader.h"
#include "desktop/daily_view.h"
#include "desktop/data_file_rule.h"
#include "desktop/note_window.h"
#include "desktop/tovin.h"
#include "platform/murgatis/murgatis.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <tuple>

namespace {

using Entry = std::pair<int32_t, std::string>;

// These tests call the loader without starting the program, so SetUp supplies what loading relies
// on: an empty alarm service, and the resources and window class of the notes that a Remember key
// opens.
class AlarmLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear_alarm_service();
        register_note_window_resources();
        WinRegisterClass(0, NOTE_CLASS, POSTWNDPROC, 0, 46);
    }
    void TearDown() override { clear_alarm_service(); }
    ScopedTz zone;
    TempDir dir;
    ScratchCalendar calendar{dir.path()};
};

TEST_F(AlarmLoader, DatedEntriesAtTheirTimeLessTheLead)
{
    // The lead is taken off the start: 14:30 less 15 minutes is 14:15, or 51300 seconds after
    // midnight.
    calendar.add_dated(1992, 3, 14, 14, 30, 15, 0, "Dentist", 15, 1);
    // Ten minutes before 0:05 falls on the day before; the result stays negative at -300 and does
    // not wrap to 23:55.
    calendar.add_dated(1992, 3, 14, 0, 5, 1, 0, "Night call", 10, 1);
    calendar.add_dated(1992, 3, 14, 9, 0, 9, 30, "mail -s \"report\" boss", 0, 0);
    calendar.add_dated(1992, 3, 15, 8, 0, 9, 0, "Another day", 0, 1);
    std::string key = date_key(sundry_dates_to_time_t(3, 14, 92, 0, 0));
    for (char &c : key)
        c = static_cast<char>(tolower(c)); // either case names the key
    EXPECT_EQ(load_alarms(key.c_str()), 0);
    // Entries come back in the order they were added, not by time. Those with flag 1 are wrapped
    // in a noctarby call; the one with 0 is its own command.
    EXPECT_EQ(alarm_service_entries(), (std::vector<Entry>{{51300, "noctarby \"Dentist\""},
                                                           {-300, "noctarby \"Night call\""},
                                                           {9 * 3600, "mail -s \"report\" boss"}}));
    // Loading again inserts anew.
    load_alarms(key.c_str());
    EXPECT_EQ(alarm_service_entries().size(), 6u);
}

TEST_F(AlarmLoader, WeeklyItemsInBothFormsAndTheNotes)
{
    calendar.add_weekly_seconds(3, 32400, "backup run", 0);
    // This form holds a full date and time, of which only the time of day counts: 18:30 less 5
    // minutes is 18:25. The item above holds bare seconds, 32400 for 9:00.
    calendar.add_weekly_local(1992, 3, 17, 18, 30, 19, 0, "Choir", 5, 1); // a Tuesday
    calendar.add_raw(REMEMBER_KEY, 700000000, 0, "Call mother", 0, 0);
    calendar.add_raw(REMEMBER_KEY, 700000100, 0, "Buy stamps", 0, 0);
    load_alarms(date_key(3).c_str());
    EXPECT_EQ(alarm_service_entries(),
              (std::vector<Entry>{{32400, "backup run"}, {18 * 3600 + 25 * 60, "noctarby \"\xE4-Choir\""}}));

    load_alarms(date_key(REMEMBER_KEY).c_str());
    std::vector<std::tuple<std::string, std::string>> notes;
    for (HWND note : note_windows()) {
        notes.emplace_back(window_text(note), window_text(WinWindowFromID(note, NOTE_LINE1_FIELD)));
        WinDestroyWindow(note);
    }
    EXPECT_EQ(notes, (std::vector<std::tuple<std::string, std::string>>{{"Saturday, March 7 , 1992", "Call mother"},
                                                                        {"Saturday, March 7 , 1992", "Buy stamps"}}));
    // The Remember records opened windows and inserted nothing, so the two weekly items are still
    // alone.
    EXPECT_EQ(alarm_service_entries().size(), 2u);
}

// A walk that a damaged index cuts short loads none of its alarms.
TEST_F(AlarmLoader, ADamagedIndexLoadsNothingAndSaysSo)
{
    register_daily_view_resources();
    calendar.fill_day(1992, 3, 14, 1000, "Entry");
    std::string key = date_key(sundry_dates_to_time_t(3, 14, 92, 0, 0));
    load_alarms(key.c_str());
    // All 1000 load while the index is whole, so an empty service further down can only come from
    // the damage.
    ASSERT_EQ(alarm_service_entries().size(), 1000u);
    for (auto damage : {ScratchCalendar::damage::page_overwritten, ScratchCalendar::damage::cut_short}) {
        SCOPED_TRACE(static_cast<int>(damage));
        clear_alarm_service();
        pm_test_clear_message_boxes();
        calendar.damage_index(damage);
        load_alarms(key.c_str());
        // Loading is all or nothing: entries read before the walk broke off must not reach the
        // service either.
        EXPECT_TRUE(alarm_service_entries().empty());
        ASSERT_EQ(pm_test_message_boxes().size(), 1u);
        EXPECT_EQ(pm_test_message_boxes()[0].caption, "Data File Error");
        EXPECT_EQ(pm_test_message_boxes()[0].text,
                  std::string(data_file_error_text) + "\nThe index of " + calendar.path() + " is damaged");
    }
}

TEST_F(AlarmLoader, TheAlarmTextIsBuiltAsGiven)
{
    // The service is handed the text as it is built: it runs nothing.
    EXPECT_EQ(alarm_command("say \"hi\"\tnow", 1), "noctarby \"say \"hi\"\tnow\"");
    // With flag 0 the text passes unchanged; with 1 it gains outer quotes, and quotes already
    // inside are not escaped.
    EXPECT_EQ(alarm_command("say \"hi\"", 0), "say \"hi\"");
    // A missing key or calendar loads nothing.
    load_alarms("0000ABCD");
    TOVIN_set_data_file(dir.file("none.cal").c_str());
    load_alarms(date_key(3).c_str());
    EXPECT_TRUE(alarm_service_entries().empty());
}

} // namespace
