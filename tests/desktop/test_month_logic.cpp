/*
 * Checks the logic behind the desktop views without creating a window: the month grid, picking a
 * day, the clock line, what a month cell shows and the lists of the weekly view. The month
 * functions share globals for the viewed month, its first cell and the last opened day, so tests
 * that depend on them go through show first. Tests of cells and weeks write records to a scratch
 * calendar, open the store, collect a plain result structure, close the store and compare the
 * structure.
 */
#include "desktop/clock_line.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/month_select.h"
#include "desktop/weekly_fill.h"
#include "desktop_fixture.h"
#include "platform/bolvante/bolvante.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Puts the globals in the state of a freshly shown month. last_opened_day becomes -1, which
// matches no day, so the first click is not taken for a repeat. last_repeat_warning is left alone;
// a test that measures against it sets it itself.
void show(int month, int year)
{
    view_month = static_cast<int16_t>(month);
    view_year = static_cast<int16_t>(year);
    first_cell = static_cast<int16_t>(layout_month(month, year).first_cell);
    last_opened_day = -1;
}

TEST(MonthLayout, CellsOfMonthsStartingOnEachWeekday)
{
    struct Case {
        int month, year, first, days;
    } cases[] = {
        {9, 1991, 0, 30}, // Sunday
        {4, 1991, 1, 30}, // Monday
        {1, 1991, 2, 31}, // Tuesday
        {5, 1991, 3, 31}, // Wednesday
        {8, 1991, 4, 31}, // Thursday
        {3, 1991, 5, 31}, // Friday: six weeks
        {6, 1991, 6, 30}, // Saturday: six weeks
        {8, 1987, 6, 31}, // Saturday with 31 days: cells 6 to 36
        {2, 1987, 0, 28}, // Sunday, 28 days: cells 0 to 27, four weeks
        {2, 1992, 6, 29}, // leap February
        {2, 1991, 5, 28}, // common February
        {2, 2000, 2, 29},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "/" + std::to_string(c.year));
        month_layout layout = layout_month(c.month, c.year);
        EXPECT_EQ(layout.first_cell, c.first);
        EXPECT_EQ(layout.days, c.days);
        int shown = 0;
        // Visits the blank cells too, as those before and after the month must give 0. March 1991
        // begins at cell 5 and has 31 days, so it fills cells 5 to 35 and reaches the sixth row.
        for (int id = 0; id < MONTH_CELLS; ++id) {
            int day = cell_day(layout, id);
            if (id < c.first || id >= c.first + c.days) {
                EXPECT_EQ(day, 0) << id;
            } else {
                EXPECT_EQ(day, id - c.first + 1);
                ++shown;
            }
        }
        EXPECT_EQ(shown, c.days);
    }
    EXPECT_EQ(cell_text(7), "7");
    EXPECT_EQ(day_of_cell_text("12"), 12);
    EXPECT_EQ(day_of_cell_text(""), 0);
    EXPECT_EQ(day_of_cell_text(" 3"), 0);
    // Leading digits only, no sign; the scan stops once the value reaches
    // 100000.
    const std::pair<const char *, int> texts[] = {
        {"07", 7},        {"31x", 31},        {"+3", 0},           {"-3", 0},
        {"99999", 99999}, {"100000", 100000}, {"1000001", 100000}, {"123456789", 123456},
    };
    // "1000001" stops after six digits at 100000 and "123456789" at 123456, since 12345 is still
    // below the limit. The stop keeps a long digit string from overflowing the int.
    for (auto [text, day] : texts)
        EXPECT_EQ(day_of_cell_text(text), day) << text;
    EXPECT_EQ(day_of_cell_text(nullptr), 0);
}

TEST(MonthLayout, StepsAcrossYearEndsAndStaysInTheFiledYears)
{
    show(12, 1991);
    EXPECT_TRUE(next_month(view_month));
    EXPECT_EQ(view_month, 1);
    EXPECT_EQ(view_year, 1992);
    EXPECT_TRUE(previous_month(view_month));
    EXPECT_EQ(view_month, 12);
    EXPECT_EQ(view_year, 1991);
    EXPECT_TRUE(previous_month(view_month));
    EXPECT_EQ(view_month, 11);

    show(12, 2037);
    // The return value tells whether the view moved. At December 2037 and January 1980 a refused
    // step must leave both month and year as they were.
    EXPECT_FALSE(next_month(view_month));
    EXPECT_EQ(view_month, 12);
    EXPECT_EQ(view_year, 2037);
    EXPECT_FALSE(step_view_year(1));
    EXPECT_TRUE(step_view_year(-1));
    EXPECT_EQ(view_year, 2036);

    show(1, 1980);
    EXPECT_FALSE(previous_month(view_month));
    EXPECT_EQ(view_month, 1);
    EXPECT_EQ(view_year, 1980);
    EXPECT_FALSE(step_view_year(-1));
    EXPECT_TRUE(step_view_year(1));
    EXPECT_EQ(view_year, 1981);
}

TEST(MonthLayout, ValidDates)
{
    EXPECT_TRUE(view_date_valid(2, 29, 1992));
    EXPECT_FALSE(view_date_valid(2, 29, 1991));
    EXPECT_FALSE(view_date_valid(4, 31, 1991));
    EXPECT_TRUE(view_date_valid(12, 31, 2037));
    EXPECT_TRUE(view_date_valid(1, 1, 1980));
    EXPECT_FALSE(view_date_valid(12, 31, 1979));
    EXPECT_FALSE(view_date_valid(1, 1, 2038));
    EXPECT_FALSE(view_date_valid(13, 1, 1991));
    EXPECT_FALSE(view_date_valid(0, 1, 1991));
    EXPECT_FALSE(view_date_valid(3, 0, 1991));
}

TEST(MonthLayout, Title)
{
    EXPECT_EQ(month_title(1, 1992, "tovin.cal"), "January   1992 'tovin.cal'");
    EXPECT_EQ(month_title(13, 1992, "x"), "   1992 'x'");
}

TEST(DayPick, RepeatClickWarnsOnlyAfterTheQuietTime)
{
    show(3, 1991); // 1 March 1991 is a Friday: day 5 is cell 9
    EXPECT_EQ(day_cell_clicked(9, 100000), day_pick::open);
    EXPECT_EQ(last_opened_day, 5);
    last_repeat_warning = 0;
    // The first repeat of the run only beeps and arms the warning.
    EXPECT_EQ(day_cell_clicked(9, 100000), day_pick::beep);
    EXPECT_EQ(last_repeat_warning, 100000u);
    // This beep leaves last_repeat_warning at 100000. The limit is exclusive: a gap of 15000 ms
    // only beeps, while the next click, at 15001 ms, warns and moves the stamp.
    EXPECT_EQ(day_cell_clicked(9, 115000), day_pick::beep);
    EXPECT_EQ(day_cell_clicked(9, 115001), day_pick::beep_warn);
    EXPECT_EQ(last_repeat_warning, 115001u);
    EXPECT_EQ(day_cell_clicked(9, 120000), day_pick::beep);
    // The counter wraps: the difference is taken in 32 bits.
    last_repeat_warning = 0xFFFFF000u;
    // 0x100 minus 0xFFFFF000 is 0x1100 in 32 bits, or 4352 ms, still within the quiet time.
    EXPECT_EQ(day_cell_clicked(9, 0x00000100u), day_pick::beep);
    // Another day frees the guard.
    EXPECT_EQ(day_cell_clicked(10, 200000), day_pick::open);
    EXPECT_EQ(last_opened_day, 6);
}

TEST(DayPick, DaysOutsideTheMonthAreNotOpened)
{
    show(4, 1991);                                               // Monday 1 April, 30 days
    EXPECT_EQ(day_cell_clicked(1 + 30, 1000), day_pick::ignore); // day 31
    EXPECT_EQ(day_cell_clicked(1 + 29, 1000), day_pick::open);   // day 30
    EXPECT_EQ(day_cell_clicked(0, 1000), day_pick::ignore);      // day 0
}

TEST(DayPick, SelectDayField)
{
    show(4, 1991);
    int day = 0;
    EXPECT_EQ(select_day_field("5", day), day_pick::open);
    EXPECT_EQ(day, 5);
    // The day opened by the field is guarded against a second view.
    EXPECT_EQ(day_cell_clicked(1 + 4, 1000), day_pick::beep);

    struct Case {
        const char *text;
        int day;
    } refused[] = {{"31", 31}, {"0", 0}, {"abc", 0}, {"", 0}, {"99999999999", 0}, {"-3", -3}};
    // A refused field still leaves the number it parsed in last_opened_day, such as 31 in April.
    // Parsing differs from day_of_cell_text: a minus sign counts, leading space is skipped, and a
    // number too large for an int reads as 0.
    for (const Case &c : refused) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(select_day_field(c.text, day), day_pick::ignore);
        EXPECT_EQ(last_opened_day, c.day);
    }
    EXPECT_EQ(select_day_field(" 30xyz", day), day_pick::open);
    EXPECT_EQ(day, 30);
}

TEST(DayPick, SelectDayDialogChecksTheFirstFailingField)
{
    // The order of the checks is month, day against 31, year, then day against the length of the
    // month. So 13/40/1969 reports the month, 1/32/1969 the day, and 4/31/1991 passes the first
    // three and fails the last with a limit of 30.
    struct Case {
        const char *month, *day, *year, *message;
    } cases[] = {
        {"13", "40", "1969", "Date Entry Error. The month field must be a number between 1 and 12"},
        {"x", "1", "1991", "Date Entry Error. The month field must be a number between 1 and 12"},
        {"1", "32", "1969", "Date Entry Error. The day field must be a number between 1 and 31"},
        {"1", "1", "1979", "Date Entry Error. The year field must be a number between 1980 and 2037"},
        {"1", "1", "2038", "Date Entry Error. The year field must be a number between 1980 and 2037"},
        {"1", "1", "10000", "Date Entry Error. The year field must be a number between 1980 and 2037"},
        {"4", "31", "1991", "Date Entry Error. The day field must be a number between 1 and 30"},
        {"2", "29", "1991", "Date Entry Error. The day field must be a number between 1 and 28"},
        {"2", "29", "1992", ""},
        {"1", "1", "1980", ""},
        {"12", "31", "2037", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.month) + "/" + c.day + "/" + c.year);
        int month = 0, day = 0, year = 0;
        EXPECT_EQ(check_select_day(c.month, c.day, c.year, month, day, year), c.message);
        if (c.message[0] == '\0') {
            EXPECT_EQ(month, atoi(c.month));
            EXPECT_EQ(day, atoi(c.day));
            EXPECT_EQ(year, atoi(c.year));
        }
    }
}

TEST(ClockLine, Texts)
{
    struct Case {
        int wday, mon, mday, hour, min;
        const char *line;
    } cases[] = {
        {2, 0, 1, 9, 5, "Tue Jan 01  9:05am "},   {6, 1, 29, 12, 30, "Sat Feb 29 12:30pm "},
        {0, 11, 31, 0, 7, "Sun Dec 31 12:07am "}, {3, 5, 15, 12, 0, "Wed Jun 15 12:00pm "},
        {4, 6, 4, 13, 5, "Thu Jul 04  1:05pm "},  {5, 9, 10, 23, 59, "Fri Oct 10 11:59pm "},
        {1, 8, 9, 10, 0, "Mon Sep 09 10:00am "},
    };
    for (const Case &c : cases) {
        // tm_year stays 0, so the weekday in the line has to come from tm_wday and not from the
        // date. tm_mon counts from 0, making 1 February. Hours 0 and 12 both print as 12 and
        // differ only in am and pm.
        struct tm t = {};
        t.tm_wday = c.wday;
        t.tm_mon = c.mon;
        t.tm_mday = c.mday;
        t.tm_hour = c.hour;
        t.tm_min = c.min;
        EXPECT_EQ(clock_line_text(t), c.line);
    }
}

TEST(ClockLine, FromTheClock)
{
    ScopedTz zone;
    hold_clock(local_moment(1991, 1, 1, 9, 5));
    EXPECT_EQ(clock_line_now(), "Tue Jan 01  9:05am ");
    hold_clock(100); // 1970: no local form
    EXPECT_EQ(clock_line_now(), "");
    // A clock left held would carry over into later tests. The checks above use EXPECT, which
    // continues after a failure, so this call is still reached.
    release_clock();
}

class CellFaces : public ::testing::Test {
protected:
    void SetUp() override { show(3, 1991); }
    // Runs whether or not the test passed, so a clock held in a test body does not carry over into
    // the next test.
    void TearDown() override { release_clock(); }

    // Opens the store for one read and closes it again, so records can be added between calls. The
    // open status is handed on because read_cell_face decides by it whether to look anything up.
    cell_face face(int day, bool full = true, calendar_date today = {})
    {
        int16_t status = openfiles1();
        cell_face f = read_cell_face(day, full, status, today);
        closefiles(status);
        return f;
    }

    ScopedTz zone;
    // Must stay ahead of calendar, which is constructed from its path. Destruction runs in
    // reverse, so the calendar goes before its directory.
    TempDir dir;
    ScratchCalendar calendar{dir.path()};
};

TEST_F(CellFaces, EntryCountIconAndWeeklyBand)
{
    for (int i = 0; i < 2; ++i)
        calendar.add_dated(1991, 3, 4, 9, 0, 10, 0, "two");
    for (int i = 0; i < 10; ++i)
        calendar.add_dated(1991, 3, 5, 9, i, 10, 0, "ten");
    calendar.add_raw(icon_key(3, 6, 1991), 0, 0, "ICONICONICON", 0, 21);
    calendar.add_dated(1991, 3, 6, 9, 0, 10, 0, "behind the icon");
    calendar.add_raw(icon_key(3, 7, 1991), 0, 0, "ICONICONICON", 0, 26); // no such image
    calendar.add_raw(icon_key(3, 7, 1991), 0, 0, "ICONICONICON", 0, 3);  // not the first
    calendar.add_weekly_local(1991, 3, 8, 9, 0, 10, 0, "Fridays");

    cell_face f = face(4);
    EXPECT_EQ(f.entry_count, 2);
    EXPECT_TRUE(f.has_entries);
    EXPECT_EQ(f.icon, -1);
    EXPECT_FALSE(f.weekly); // a Monday
    EXPECT_EQ(face(5).entry_count, 10);

    f = face(6);
    EXPECT_EQ(f.icon, 21);
    EXPECT_EQ(f.entry_count, 0); // the icon cell shows nothing else

    // The first icon record decides: 26 is refused, and the 3 behind it is not tried. Both sit
    // under the icon key and not the day's key, so they do not count as entries either.
    f = face(7);
    EXPECT_EQ(f.icon, -1);
    EXPECT_FALSE(f.has_entries);

    EXPECT_TRUE(face(8).weekly);
    EXPECT_TRUE(face(15).weekly);
    EXPECT_FALSE(face(9).weekly);
    EXPECT_FALSE(face(8).has_entries);

    int16_t status = openfiles1();
    EXPECT_EQ(count_day_entries(3, 5, 91), 10);
    EXPECT_EQ(count_day_entries(3, 1, 91), 0);
    EXPECT_EQ(count_day_entries(3, 5, 79), 0); // no local time: no key
    closefiles(status);
}

TEST_F(CellFaces, NoLookupWithoutTheStoreOrInThePlainStyle)
{
    calendar.add_dated(1991, 3, 4, 9, 0, 10, 0, "entry");
    calendar.add_raw(icon_key(3, 5, 1991), 0, 0, "ICONICONICON", 0, 2);
    calendar_date today{3, 4, 1991};
    for (bool full : {true, false}) {
        // With full set, both passes use status 2, since 0 would permit the lookup. The plain
        // style also gets 0, to show that it skips the lookup even when the status reports an open
        // store. The today mark needs no store and is expected throughout.
        for (int16_t status : {int16_t(2), int16_t(full ? 2 : 0)}) {
            cell_face f = read_cell_face(4, full, status, today);
            EXPECT_TRUE(f.today);
            EXPECT_EQ(f.entry_count, 0);
            EXPECT_EQ(read_cell_face(5, full, status, today).icon, -1);
        }
    }
    EXPECT_EQ(face(4, true, today).entry_count, 1);
}

TEST_F(CellFaces, Today)
{
    hold_clock(local_moment(1991, 3, 4, 23, 59));
    calendar_date now = local_date_now();
    EXPECT_EQ(now.month, 3);
    EXPECT_EQ(now.day, 4);
    EXPECT_EQ(now.year, 1991);
    EXPECT_TRUE(face(4, true, now).today);
    EXPECT_FALSE(face(5, true, now).today);
    show(3, 1992);
    EXPECT_FALSE(face(4, true, now).today);
}

TEST(CellGeometry, IconKeysAndBars)
{
    // 1 January gives 200 in both 1985 and 1990, so keys repeat after five years. For 14 March
    // 1992 the count is two years of 365 days plus 31 + 29 + 13, which makes 803.
    EXPECT_EQ(icon_key(1, 1, 1985), 200);
    EXPECT_EQ(icon_key(12, 31, 1985), 564);
    EXPECT_EQ(icon_key(1, 1, 1990), 200);
    EXPECT_EQ(icon_key(1, 1, 1991), 565);
    EXPECT_EQ(icon_key(3, 14, 1992), 200 + 803);

    struct Case {
        int count, cy, h;
    } bars[] = {{0, 40, 0}, {1, 40, 4}, {2, 40, 4}, {3, 40, 4}, {4, 40, 4}, {10, 40, 10}, {40, 40, 40}, {500, 40, 40}};
    // The bar is as high as the count, but at least 4 for a day with entries and at most the cell
    // height: 1 gives 4, 10 gives 10, 500 gives 40.
    for (const Case &c : bars)
        EXPECT_EQ(entry_bar_height(c.count, c.cy), c.h) << c.count;
    EXPECT_EQ(weekly_band_bottom(40), 32);
    EXPECT_EQ(weekly_band_bottom(37), 29);
}

class WeekFill : public ::testing::Test {
protected:
    week_fill week(int month, int day, int year)
    {
        int16_t status = openfiles1();
        week_fill fill = collect_week(month, day, year, status);
        closefiles(status);
        return fill;
    }

    // Takes the first line of each day, its heading. A day without lines yields an empty string,
    // so the positions still match the weekdays.
    static Lines headings(const week_fill &fill)
    {
        Lines out;
        for (const week_day_fill &d : fill.days)
            out.push_back(d.lines.empty() ? "" : d.lines[0]);
        return out;
    }

    ScopedTz zone;
    TempDir dir;
    ScratchCalendar calendar{dir.path()};
};

TEST_F(WeekFill, MondayFirstAndSundayShowsTheNextWeek)
{
    Lines march_4_week = {"  Monday, March 4 , 1991",   "  Tuesday, March 5 , 1991", "  Wednesday, March 6 , 1991",
                          "  Thursday, March 7 , 1991", "  Friday, March 8 , 1991",  "  Saturday, March 9 , 1991",
                          "  Sunday, March 10 , 1991"};
    for (int day : {4, 6, 9}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(headings(week(3, day, 1991)), march_4_week);
    }
    // Sunday 10 March closes the week above, yet asking for it gives the week that starts on the
    // 11th: a Sunday moves on one day, not back six.
    EXPECT_EQ(headings(week(3, 10, 1991))[0], "  Monday, March 11 , 1991");
    EXPECT_EQ(headings(week(3, 3, 1991))[0], "  Monday, March 4 , 1991");
}

TEST_F(WeekFill, WeekAcrossAMonthAndAYearEnd)
{
    EXPECT_EQ(headings(week(12, 30, 1997)),
              (Lines{"  Monday, December 29 , 1997", "  Tuesday, December 30 , 1997", "  Wednesday, December 31 , 1997",
                     "  Thursday, January 1 , 1998", "  Friday, January 2 , 1998", "  Saturday, January 3 , 1998",
                     "  Sunday, January 4 , 1998"}));
    EXPECT_EQ(headings(week(2, 28, 1992))[4], "  Friday, February 28 , 1992");
    EXPECT_EQ(headings(week(2, 28, 1992))[5], "  Saturday, February 29 , 1992");
    EXPECT_EQ(headings(week(2, 28, 1992))[6], "  Sunday, March 1 , 1992");
}

TEST_F(WeekFill, EntriesPerDayWithSaturdayAndSundayTogether)
{
    calendar.add_dated(1991, 3, 5, 14, 0, 15, 0, "Dentist", 30, 1);
    calendar.add_dated(1991, 3, 5, 9, 30, 10, 30, "Meeting", 120, 0);
    calendar.add_dated(1991, 3, 9, 10, 0, 11, 0, "Market");
    calendar.add_dated(1991, 3, 10, 11, 0, 12, 0, "Late brunch");
    calendar.add_dated(1991, 3, 10, 8, 0, 9, 0, "Early walk");
    calendar.add_weekly_local(1991, 3, 4, 9, 0, 10, 0, "Weekly on Mondays");
    calendar.add_dated(1991, 3, 11, 9, 0, 10, 0, "next week");

    week_fill fill = week(3, 6, 1991);
    ASSERT_EQ(fill.days.size(), 7u);
    EXPECT_FALSE(fill.read_failed);
    // The weekly entry for this Monday does not appear; the fill lists dated records only.
    EXPECT_EQ(fill.days[0].lines, Lines{"  Monday, March 4 , 1991"});
    // Dentist stays ahead of Meeting although it is later in the day: the lines keep index order,
    // here the order of adding. A last argument of 0 to add_dated shows as N before the end time,
    // and 1 as a blank. The number fills three columns, so 120 touches the title.
    EXPECT_EQ(fill.days[1].lines,
              (Lines{"  Tuesday, March 5 , 1991", " 2:00p-  3:00p-30 Dentist", " 9:30a-N10:30a-120Meeting"}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fill.days[i].clear_list, 102 + i);
        EXPECT_EQ(fill.days[i].insert_list, 102 + i);
        EXPECT_TRUE(fill.days[i].sorted);
    }
    EXPECT_EQ(fill.days[5].lines, (Lines{"  Saturday, March 9 , 1991", "10:00a- 11:00a-10 Market"}));
    // Sunday goes behind Saturday in list 107, in index order; the clear
    // is addressed to list 108, which does not exist.
    EXPECT_EQ(fill.days[6].clear_list, 108);
    EXPECT_EQ(fill.days[6].insert_list, 107);
    EXPECT_FALSE(fill.days[6].sorted);
    EXPECT_EQ(fill.days[6].lines,
              (Lines{"  Sunday, March 10 , 1991", "11:00a- 12:00p-10 Late brunch", " 8:00a-  9:00a-10 Early walk"}));
}

TEST_F(WeekFill, NoStoreEmptiesEveryList)
{
    calendar.add_dated(1991, 3, 5, 9, 0, 10, 0, "hidden");
    week_fill fill = collect_week(3, 5, 1991, 2);
    // Six results, one for each of the lists 102 to 107: Sunday has no list of its own to clear,
    // and not even headings are produced.
    ASSERT_EQ(fill.days.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fill.days[i].clear_list, 102 + i);
        EXPECT_TRUE(fill.days[i].lines.empty());
    }
}

TEST_F(WeekFill, DaysAndTimesWithoutLocalTimeAreNotConverted)
{
    // Wednesday 2 January 1980: its Monday lies in 1979, which has no keys.
    week_fill fill = week(1, 2, 1980);
    EXPECT_EQ(fill.days[0].lines, Lines{"  Monday, December 31 , 1979"});
    // A record under a day's key whose times have no local form is left
    // out; the others stay.
    int32_t key = sundry_dates_to_time_t(3, 5, 91, 0, 0);
    // Filed under 5 March, but 100 and 0 are moments at the start of 1970. Times are checked
    // record by record, so the real entry behind it is still listed.
    calendar.add_raw(key, 100, 0, "seconds of the day", 0, 1);
    calendar.add_dated(1991, 3, 5, 9, 0, 10, 0, "real");
    fill = week(3, 5, 1991);
    EXPECT_EQ(fill.days[1].lines, (Lines{"  Tuesday, March 5 , 1991", " 9:00a- 10:00a-10 real"}));
}

TEST_F(WeekFill, UnreadableRecordStopsTheFill)
{
    calendar.add_dated(1991, 3, 5, 9, 0, 10, 0, "Tuesday");
    calendar.add_dated(1991, 3, 6, 9, 0, 10, 0, "before");
    int16_t status = openfiles1();
    ASSERT_EQ(status, 0);
    index_entry entry{};
    make_date_key(sundry_dates_to_time_t(3, 6, 91, 0, 0), entry.key);
    // An index entry with no readable record behind it. It is added between "before" and "after"
    // under the same day's key, so the fill meets it in the middle of Wednesday.
    entry.recptr = 259 * 1000;
    ASSERT_EQ(add_key(&entry, &nameindex), 1);
    closefiles(status);
    calendar.add_dated(1991, 3, 6, 11, 0, 12, 0, "after");

    week_fill fill = week(3, 4, 1991);
    EXPECT_TRUE(fill.read_failed);
    // The fill ends at the failing record: Monday to Wednesday are returned with the lines read so
    // far, while "after" and the days from Thursday on are missing. Callers have to look at
    // read_failed and must not assume seven days.
    ASSERT_EQ(fill.days.size(), 3u);
    EXPECT_EQ(fill.days[1].lines.size(), 2u);
    EXPECT_EQ(fill.days[2].lines, (Lines{"  Wednesday, March 6 , 1991", " 9:00a- 10:00a-10 before"}));
}

} // namespace
