// The calendar tools run as a user runs them, on pairs made through the
// store or through morventa, in scratch directories under EST5EDT.
#include "tests/support/index_damage.h"
#include "tests/tools/calendar_fixture.h"
#include "tests/tools/tool_run.h"

#include "platform/kernel/files.h"
#include "store/dates.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each path comes from a macro that has to be defined for this compile as a string. The tests
// start these programs as processes of their own, so a check here sees just exit code, output and
// files.
const std::string bivrant = BIVRANT_PATH;
const std::string quenot = QUENOT_PATH;
const std::string lindorat = LINDORAT_PATH;
const std::string foldrane = FOLDRANE_PATH;
const std::string skelborn = SKELBORN_PATH;
const std::string trambel = TRAMBEL_PATH;
const std::string morventa = MORVENTA_PATH;

// Opening lines of the failure report shared by six of the tools. The tests append one more line
// to it that tells the cause, so the same text serves for a held pair, a foreign file, a damaged
// index and a missing name.
const std::string in_use_report = "The database files are in use by another application\n"
                                  "(e.g., TOVIN.EXE is using the database)\n"
                                  "Please end other applications that are using\n"
                                  "the database and restart this application.\n";

// Gives each test its own scratch directory, time zone and state directory. Members are
// initialised in the order they are declared, so `dir` has to stand above `cal`, whose initialiser
// asks it for a path.
class CalendarTools : public ::testing::Test {
protected:
    // Declared first, so the zone is set before a derived fixture's SetUp calls local_moment. The
    // expected local times and keys are worked out in this process and depend on it.
    ScopedTz zone;
    TempDir dir;
    std::string cal = dir.file("tovin.cal");
    ScopedEnv state;

    // The record of the indexes known whole stays with each test, for
    // the tools it runs as for its own fixtures (made in a SetUp of their
    // own).
    CalendarTools() { state.set("XDG_STATE_HOME", dir.file("state")); }

    // The scratch directory is the tool's current directory, so a bare "tovin.cal", given as an
    // argument or taken by default, is the file that `cal` names by its full path.
    ToolRun run(const std::string &program, const std::vector<std::string> &args, const std::string &input = "",
                std::vector<std::pair<std::string, std::string>> set = {})
    {
        ToolEnv env;
        env.cwd = dir.path();
        env.input = input;
        env.set = std::move(set);
        // Values inherited from the developer's shell could lead a tool to a pair outside the
        // scratch directory. ReadOnlyToolsSearchDpath passes DPATH in `set` while it is also named
        // here, so it relies on `set` winning over `unset`.
        env.unset = {"DPATH", "TOVIN.DIR", "TOVIN_DIR"};
        return run_tool(program, args, env);
    }
};

// An icon record of the days since 1 January 1990.
FixtureEntry icon(int32_t key) { return FixtureEntry{key, 0, 0, "ICONICONICON"}; }

// --- bivrant ------------------------------------------------------------

TEST_F(CalendarTools, BivrantOnANewPairPrintsTheHeaderOnly)
{
    auto r = run(bivrant, {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "\nHEX DATE:0");
    // No step of the test made a pair, so finding the header key here shows that bivrant created
    // one when it met none.
    EXPECT_EQ(calendar_keys(cal), std::vector<std::string>{"00000000"});
}

TEST_F(CalendarTools, BivrantListsDatedWeeklyNoteAndIconRecords)
{
    // The entries are given out of key order on purpose; the expected output below is in key
    // order, with the small keys first and the year 2026 last.
    make_calendar(cal, {
                           dated(1991, 3, 14, 9, 30, 10, 30, "Review", "Room 4"),
                           FixtureEntry{2, 9 * 3600, 0, "Staff meeting"}, // Recurring Item form
                           FixtureEntry{3, local_moment(1991, 3, 13, 8, 0), local_moment(1991, 3, 13, 9, 0),
                                        "\xE4-Weekly walk"}, // daily view form
                           FixtureEntry{100, local_moment(1991, 3, 15, 7, 5), 0, "Call home"},
                           icon(200 + 803),
                           dated(2026, 7, 4, 18, 0, 23, 59, "Fireworks", "", "Bring a blanket"),
                           // The day the clocks went forward.
                           dated(1991, 4, 7, 1, 30, 3, 30, "Clocks forward"),
                       });
    auto r = run(bivrant, {"tovin.cal"});
    EXPECT_EQ(r.exit_code, 0);
    // Small keys print in hex, so the icon 200 + 803 = 1003 appears as 3eb, while dated records
    // print their day in local form. Key 2 has no times to show and so no text either. Key 100
    // shows its begin alone, because its end is 0, and its text is left out.
    EXPECT_EQ(r.out, "\nHEX DATE:0"
                     "\nHEX DATE:2"
                     "\nHEX DATE:3"
                     "\n              Wed Mar 13 08:00:00 1991\n"
                     "              Wed Mar 13 09:00:00 1991\n"
                     "\n            \xE4-Weekly walk"
                     "\nHEX DATE:64"
                     "\n              Fri Mar 15 07:05:00 1991\n"
                     "\nHEX DATE:3eb"
                     "\n              Thu Mar 14 00:00:00 1991\n"
                     "\n              Thu Mar 14 09:30:00 1991\n"
                     "              Thu Mar 14 10:30:00 1991\n"
                     "\n            Review"
                     "\n            Room 4"
                     "\n              Sun Apr  7 00:00:00 1991\n"
                     "\n              Sun Apr  7 01:30:00 1991\n"
                     "              Sun Apr  7 03:30:00 1991\n"
                     "\n            Clocks forward"
                     "\n              Sat Jul  4 00:00:00 2026\n"
                     "\n              Sat Jul  4 18:00:00 2026\n"
                     "              Sat Jul  4 23:59:00 2026\n"
                     "\n            Fireworks"
                     "\n            Bring a blanket");
}

// The fields lie next to each other in the record, so a tool that read on to a NUL would run from
// one text into the next. The stored 81 bytes must come out as 80 of each letter.
TEST_F(CalendarTools, ATextWithoutNulIsReadAsEightyCharacters)
{
    // An empty list still creates the pair with its header record, which the next call needs as a
    // place to add to.
    make_calendar(cal, {});
    add_unterminated_record(cal, local_moment(1991, 3, 14), local_moment(1991, 3, 14, 9, 0),
                            local_moment(1991, 3, 14, 10, 0));
    auto r = run(bivrant, {});
    EXPECT_EQ(r.out, "\nHEX DATE:0"
                     "\n              Thu Mar 14 00:00:00 1991\n"
                     "\n              Thu Mar 14 09:00:00 1991\n"
                     "              Thu Mar 14 10:00:00 1991\n"
                     "\n            " +
                         std::string(80, 'A') + "\n            " + std::string(80, 'B') + "\n            " +
                         std::string(80, 'C'));
}

// --- quenot -------------------------------------------------------------

class Quenot : public CalendarTools {
protected:
    // The texts are chosen for the output format: parentheses, a backslash, a tab and a byte above
    // 127. The times cover midnight, noon and an hour of one digit. The last three entries and the
    // ones outside 1989 must drop out of a run for 1989.
    void SetUp() override
    {
        make_calendar(cal, {
                               dated(1989, 9, 18, 10, 30, 11, 30, "Review"),
                               dated(1989, 9, 18, 12, 0, 13, 0, "Lunch (team) \\ cafe"),
                               dated(1989, 10, 2, 13, 5, 14, 0, "Dentist\tat 1", "Second", "Third"),
                               dated(1989, 3, 1, 0, 30, 1, 0, "Night shift"),
                               dated(1989, 12, 31, 23, 59, 23, 59, "Year end \xFB"),
                               FixtureEntry{local_moment(1989, 11, 30), local_moment(1989, 11, 30, 23, 0),
                                            local_moment(1989, 12, 1, 1, 0), "Overnight", "Second line"},
                               dated(1990, 5, 2, 8, 0, 9, 0, "Next year"),
                               dated(2026, 4, 10, 14, 0, 15, 30, "Planning"),
                               FixtureEntry{2, 9 * 3600, 0, "Weekly item"},
                               FixtureEntry{100, local_moment(1989, 9, 19, 7, 0), 0, "A note"},
                               icon(200 + 100),
                           });
    }
};

// Elements come in key order, which is not the order of SetUp. Hour 0 is written as 12 with "a"
// and hour 12 as 12 with "p"; hours are padded to two places. Special bytes become octal escapes:
// a tab is \011, and 0xFB = 251 = 3*64 + 7*8 + 3 is \373. A second or third text gets an element
// of its own, without a time.
const std::string year_1989 = "\n1 ( 12:30a Night shift) 3 1989"
                              "\n18 ( 10:30a Review) 9 1989"
                              "\n18 ( 12:00p Lunch \\(team\\) \\\\ cafe) 9 1989"
                              "\n2 (  1:05p Dentist\\011at 1) 10 1989"
                              "\n2 ( Second) 10 1989"
                              "\n2 ( Third) 10 1989"
                              // An element ending on the next day belongs to its begin's day.
                              "\n30 ( 11:00p Overnight) 11 1989"
                              "\n30 ( Second line) 11 1989"
                              "\n31 ( 11:59p Year end \\373) 12 1989";

TEST_F(Quenot, WritesTheYearsElementsInTwelveHourForm)
{
    auto r = run(quenot, {"1989"});
    EXPECT_EQ(r.exit_code, 0);
    // Every element starts with its own newline and none ends with one, so the closing bracket
    // follows the last element directly.
    EXPECT_EQ(r.out, "%!\n/entries [\n" + year_1989 + "] def\n");
}

TEST_F(Quenot, YearAndMonthFilters)
{
    // A year of 0 lets every year through, and both months of a range count: "0 3 5" keeps March
    // 1989, April 2026 and May 1990. In "1989 x 12" the word x counts as 0, so the range runs from
    // 0 to 12 and takes in the whole year.
    struct Case {
        std::vector<std::string> args;
        std::string elements;
    } cases[] = {
        // No arguments: every entry whose begin and end have a local form;
        // the note, the weekly item, the icon and the header are left out.
        {{}, year_1989 + "\n2 (  8:00a Next year) 5 1990\n10 (  2:00p Planning) 4 2026"},
        {{"1989", "9", "9"}, "\n18 ( 10:30a Review) 9 1989\n18 ( 12:00p Lunch \\(team\\) \\\\ cafe) 9 1989"},
        {{"0", "3", "5"},
         "\n1 ( 12:30a Night shift) 3 1989\n2 (  8:00a Next year) 5 1990"
         "\n10 (  2:00p Planning) 4 2026"},
        {{"2026"}, "\n10 (  2:00p Planning) 4 2026"},
        {{"1989", "9"}, year_1989},       // one month alone filters nothing
        {{"1989", "x", "12"}, year_1989}, // a word that is no number is 0
        {{"1988"}, ""},
    };
    for (const auto &c : cases) {
        auto r = run(quenot, c.args);
        EXPECT_EQ(r.exit_code, 0);
        // With no elements, as for 1988, this still expects the complete frame, an opening bracket
        // line followed at once by the closing one. The argument list is printed on failure
        // because the cases share one loop.
        EXPECT_EQ(r.out, "%!\n/entries [\n" + c.elements + "] def\n") << ::testing::PrintToString(c.args);
    }
}

// --- trambel and skelborn ----------------------------------------------

TEST_F(CalendarTools, TrambelRemovesOnlyTheIconKeysOfItsRange)
{
    // The icon keys sit at and just beside the limits of the range 200 to 565: 565 is there twice
    // and 566 is the first key past the end. The weekly items, the note and the dated entry lie
    // outside it on both sides.
    make_calendar(cal, {
                           FixtureEntry{1, 9 * 3600, 0, "Sunday item"},
                           FixtureEntry{7, 10 * 3600, 0, "Saturday item"},
                           FixtureEntry{100, local_moment(1991, 3, 15, 7, 5), 0, "Note"},
                           icon(200),
                           icon(564),
                           icon(565),
                           icon(565),
                           icon(566),
                           icon(929),
                           dated(1989, 6, 1, 9, 0, 10, 0, "Dated"),
                       });
    auto r = run(trambel, {"200", "565"});
    EXPECT_EQ(r.exit_code, 0);
    // Both ends of the range are included, and a key that occurs twice is deleted twice: 565 is
    // 00000235. The line "attempts:1" belongs to a run that deleted something; a run that finds no
    // key in its range ends after "attempts:0".
    EXPECT_EQ(r.out, "attempts:0\n"
                     "deleting key...[000000C8]\n"
                     "deleting key...[00000234]\n"
                     "deleting key...[00000235]\n"
                     "deleting key...[00000235]\n"
                     "attempts:1\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(calendar_keys(cal), (std::vector<std::string>{"00000000", "00000001", "00000007", "00000064", "00000236",
                                                            "000003A1", key_of(local_moment(1989, 6, 1))}));
}

TEST_F(CalendarTools, TrambelTakesTheIconKeyOfADayInTwentyTwentySix)
{
    date_t base{1990, 1, 1}, day{2026, 4, 10};
    // Key 200 stands for 1 January 1990 itself. From there to 1 January 2026 are 36 * 365 + 9 leap
    // days = 13149 days, and 99 more lead to 10 April, so the key is 200 + 13248 = 13448, or
    // 00003488.
    int32_t key = 200 + julian(&day) - julian(&base);
    // The keys of the day before and the day after are there to show that a range of one key takes
    // that key alone.
    make_calendar(cal, {icon(key - 1), icon(key), icon(key + 1)});
    auto r = run(trambel, {std::to_string(key), std::to_string(key)});
    EXPECT_EQ(r.out, "attempts:0\ndeleting key...[" + key_of(key) + "]\nattempts:1\n");
    EXPECT_EQ(calendar_keys(cal), (std::vector<std::string>{"00000000", key_of(key - 1), key_of(key + 1)}));
}

TEST_F(CalendarTools, TrambelRefusesAWordThatIsNoNumber)
{
    make_calendar(cal, {FixtureEntry{1, 9 * 3600, 0, "Sunday item"}, FixtureEntry{100, 1, 0, "Note"}});
    // The cases are a word of letters, a number with a letter behind it, an empty word and a
    // number too large for 32 bits. The bad word comes first in some pairs and second in one, so
    // both arguments are covered. Just the first list spells out its type; the others are
    // converted to it.
    for (auto args : {std::vector<std::string>{"abc", "565"}, {"0", "56x"}, {"", "5"}, {"99999999999", "0"}}) {
        auto r = run(trambel, args);
        EXPECT_EQ(r.exit_code, 1) << args[0];
        EXPECT_EQ(r.out, "\aError in number specification\n") << args[0];
    }
    // The pair is made once and shared by the four runs, so one check after the loop proves that
    // none of them deleted a key.
    EXPECT_EQ(calendar_keys(cal), (std::vector<std::string>{"00000000", "00000001", "00000064"}));
}

class Skelborn : public CalendarTools {
protected:
    void SetUp() override
    {
        // One record of each kind that has no date as its key, then dated entries just outside, on
        // and inside the limits of the year 1991. 5 June holds two entries, so its key occurs
        // twice.
        make_calendar(cal, {
                               FixtureEntry{2, 9 * 3600, 0, "Weekly"},
                               FixtureEntry{100, local_moment(1991, 5, 1, 7, 0), 0, "Note"},
                               icon(200 + 400),
                               dated(1990, 12, 31, 9, 0, 10, 0, "Before"),
                               dated(1991, 1, 1, 9, 0, 10, 0, "First day"),
                               dated(1991, 6, 5, 9, 0, 10, 0, "Middle"),
                               dated(1991, 6, 5, 11, 0, 12, 0, "Middle again"),
                               dated(1991, 12, 31, 9, 0, 10, 0, "Last day"),
                               dated(1992, 1, 1, 9, 0, 10, 0, "After"),
                               dated(2026, 3, 3, 9, 0, 10, 0, "Later"),
                           });
    }
    // Keys of the header, the weekly item, the note and the icon (200 + 400 = 600), which no date
    // range may touch. They stand in ascending order because the tests compare them with a
    // key-ordered list.
    std::vector<std::string> special = {"00000000", "00000002", "00000064", key_of(600)};
};

TEST_F(Skelborn, RemovesExactlyTheDatedKeysOfTheRange)
{
    auto r = run(skelborn, {"1/1/91", "12/31/91"});
    EXPECT_EQ(r.exit_code, 0);
    // Both limit days are part of the range, so the entries of 1 January and 31 December go too,
    // and the shared key of 5 June is reported once for each of its two entries.
    std::string first = key_of(local_moment(1991, 1, 1)), middle = key_of(local_moment(1991, 6, 5)),
                last = key_of(local_moment(1991, 12, 31));
    EXPECT_EQ(r.out, "attempts:0\n"
                     "deleting key...[" +
                         first +
                         "]\n"
                         "deleting key...[" +
                         middle +
                         "]\n"
                         "deleting key...[" +
                         middle +
                         "]\n"
                         "deleting key...[" +
                         last +
                         "]\n"
                         "attempts:1\n");
    // Dated keys are larger than the special ones, so appending them in date order keeps the whole
    // list in key order, as calendar_keys returns it.
    auto keys = special;
    for (auto v : {local_moment(1990, 12, 31), local_moment(1992, 1, 1), local_moment(2026, 3, 3)})
        keys.push_back(key_of(v));
    EXPECT_EQ(calendar_keys(cal), keys);
}

TEST_F(Skelborn, WorksForADateInTwentyTwentySix)
{
    // The two-digit year 26 is below 80 and so means 2026, while the 91 used in the other tests
    // means 1991.
    auto r = run(skelborn, {"3/3/26", "3/3/26"});
    EXPECT_EQ(r.out, "attempts:0\ndeleting key...[" + key_of(local_moment(2026, 3, 3)) + "]\nattempts:1\n");
}

TEST_F(Skelborn, ABeginAboveTheEndDeletesNothing)
{
    auto r = run(skelborn, {"12/31/91", "1/1/91"});
    // The limits are not swapped: a range turned round matches no key, and the run ends without a
    // second "attempts" line.
    EXPECT_EQ(r.out, "attempts:0\n");
    // The seven are the dated entries of SetUp, with both entries of 5 June counted.
    EXPECT_EQ(calendar_keys(cal).size(), special.size() + 7);
}

TEST_F(Skelborn, AsksForAMissingBoundOnTheConsole)
{
    // The argument fills the first limit and standard input the second. The input is not echoed
    // into the output, so "attempts:0" follows directly on the prompt.
    auto r = run(skelborn, {"6/5/91"}, "6/5/91\n");
    std::string middle = key_of(local_moment(1991, 6, 5));
    EXPECT_EQ(r.out, "\n\nEnter end   Date: attempts:0\n"
                     "deleting key...[" +
                         middle +
                         "]\n"
                         "deleting key...[" +
                         middle +
                         "]\n"
                         "attempts:1\n");

    // This run works on the pair the first one left behind, so it asks for a day whose entry is
    // still there.
    r = run(skelborn, {}, "1/1/92\n1/1/92\n");
    EXPECT_EQ(r.out, "\n\nEnter begin Date: \n\nEnter end   Date: attempts:0\n"
                     "deleting key...[" +
                         key_of(local_moment(1992, 1, 1)) +
                         "]\n"
                         "attempts:1\n");
}

TEST_F(Skelborn, BadDatesAreRefusedBeforeAnythingIsOpened)
{
    // Not three numbers; a month 0; a year before 1980 cannot be written
    // in two digits, but 79 is 2079, beyond what the calendar holds.
    // A month or day past its end would carry into a later month.
    for (auto args : {std::vector<std::string>{"1/1", "12/31/91"},
                      {"1/1/91", "0/5/91"},
                      {"1/1/91", "1/1/79"},
                      {"x", "1/1/91"},
                      {"1/1/91", "13/1/91"},
                      {"1/1/91", "4/31/91"},
                      {"1/1/91", "2/29/91"},
                      {"1/0/91", "1/1/92"}}) {
        auto r = run(skelborn, args);
        EXPECT_EQ(r.exit_code, 1) << args[0] << " " << args[1];
        EXPECT_EQ(r.out, "\aError in date specification\n") << args[0] << " " << args[1];
    }
    // An input that ends at the prompt counts as an unreadable date and not as an open limit, so
    // it deletes nothing.
    auto r = run(skelborn, {"1/1/91"}, ""); // end of input at the prompt
    EXPECT_EQ(r.out, "\n\nEnter end   Date: \aError in date specification\n");
    // The earlier runs share one pair, so the full count of keys covers all of them at once.
    EXPECT_EQ(calendar_keys(cal).size(), special.size() + 7);
    EXPECT_EQ(run(skelborn, {"2/29/92", "2/29/92"}).out, "attempts:0\n"); // a leap day is a day

    // A directory without a calendar shows the order of the steps: a tool that opened the pair
    // before it checked the dates would leave a new tovin.cal here.
    TempDir empty;
    ToolEnv env;
    env.cwd = empty.path();
    run_tool(skelborn, {"1/1", "1/1/91"}, env);
    EXPECT_FALSE(fs::exists(empty.file("tovin.cal")));
}

TEST_F(CalendarTools, RangeToolsOnAnEmptyIndexMakeOnePass)
{
    // No pair exists yet, so trambel first creates one with just the header. Key 0 lies in the
    // range 0 to 99999 and is deleted like any other key, which leaves the index empty for the
    // skelborn run after it.
    auto r = run(trambel, {"0", "99999"});
    EXPECT_EQ(r.out, "attempts:0\ndeleting key...[00000000]\nattempts:1\n");
    r = run(skelborn, {"1/1/91", "1/1/91"});
    EXPECT_EQ(r.out, "attempts:0\n");
}

// --- lindorat and foldrane ---------------------------------------------

class Search : public CalendarTools {
protected:
    void SetUp() override
    {
        // The word is found in capitals, in a second text and in the middle of a longer text. One
        // entry lacks it, the note has it but no local end, and the icon is there for a match that
        // prints nothing.
        make_calendar(cal, {
                               dated(1991, 3, 14, 9, 30, 10, 30, "Staff MEETING", "Room 4"),
                               dated(1991, 3, 15, 14, 0, 15, 0, "Dentist", "then the meeting notes"),
                               dated(2026, 4, 10, 8, 0, 9, 0, "Board meeting 2026"),
                               dated(1991, 3, 16, 8, 0, 9, 0, "Something else"),
                               FixtureEntry{100, local_moment(1991, 3, 17, 7, 0), 0, "meeting note"},
                               icon(200 + 500),
                           });
    }
    // The three entries that match and have both times, in key order, each with begin, end and the
    // texts that are not empty. The last text has no newline after it.
    const std::string found = "\n              Thu Mar 14 09:30:00 1991\n"
                              "              Thu Mar 14 10:30:00 1991\n"
                              "\n            Staff MEETING"
                              "\n            Room 4"
                              "\n              Fri Mar 15 14:00:00 1991\n"
                              "              Fri Mar 15 15:00:00 1991\n"
                              "\n            Dentist"
                              "\n            then the meeting notes"
                              "\n              Fri Apr 10 08:00:00 2026\n"
                              "              Fri Apr 10 09:00:00 2026\n"
                              "\n            Board meeting 2026";
};

TEST_F(Search, LindoratWritesTheFindResults)
{
    auto r = run(lindorat, {"meeting"});
    // The search ignores case. The note comes first because its key of 100 is below every dated
    // key, and just its begin is printed, without the text that matched.
    EXPECT_EQ(r.exit_code, 0);
    // The note's begin has a local form, its end none.
    EXPECT_EQ(r.out, "\n              Sun Mar 17 07:00:00 1991\n" + found);
}

TEST_F(Search, LindoratNoMatchAndMatchesWithoutLocalForm)
{
    // A search without a match says so in words, while a match that has nothing to print gives an
    // empty output. The runs below depend on that difference to show that the icon and the header
    // record are searched as well.
    auto r = run(lindorat, {"zebra"});
    EXPECT_EQ(r.out, "No entries found.\n");
    r = run(lindorat, {"icon"}); // matches the icon, which prints nothing
    EXPECT_EQ(r.out, "");
    r = run(lindorat, {"bolvante"}); // the header record
    EXPECT_EQ(r.out, "");
    r = run(lindorat, {});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "usage: lindorat search-text [calendar file]\n");
}

TEST_F(Search, FoldraneDeletesWhatLindoratLists)
{
    // Here the word has a capital and the calendar is named as the second argument, so the test
    // also covers the search without case and the explicit file name.
    auto r = run(foldrane, {"Meeting", "tovin.cal"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "\nDeleting..."
                     "\n              Thu Mar 14 09:30:00 1991\n"
                     "              Thu Mar 14 10:30:00 1991\n"
                     "\n            Staff MEETING"
                     "\n            Room 4"
                     "\nDeleting..."
                     "\n              Fri Mar 15 14:00:00 1991\n"
                     "              Fri Mar 15 15:00:00 1991\n"
                     "\n            Dentist"
                     "\n            then the meeting notes"
                     "\nDeleting..."
                     "\n              Fri Apr 10 08:00:00 2026\n"
                     "              Fri Apr 10 09:00:00 2026\n"
                     "\n            Board meeting 2026");
    // The note (no local end) stays, and lindorat now finds only it.
    r = run(lindorat, {"meeting"});
    EXPECT_EQ(r.out, "\n              Sun Mar 17 07:00:00 1991\n");
    // Left are the header, the note, the icon (200 + 500 = 700) and the entry of 16 March that
    // does not hold the word.
    auto keys = calendar_keys(cal);
    EXPECT_EQ(keys, (std::vector<std::string>{"00000000", "00000064", key_of(700), key_of(local_moment(1991, 3, 16))}));
}

TEST_F(Search, AnEmptySearchTextMatchesEveryEntry)
{
    auto r = run(foldrane, {""});
    EXPECT_EQ(r.exit_code, 0);
    // Matching alone is not enough to be deleted: the header, the note and the icon match the
    // empty text too, but stay because they lack a local begin or end.
    EXPECT_EQ(calendar_keys(cal), (std::vector<std::string>{"00000000", "00000064", key_of(700)}));
}

// --- morventa -----------------------------------------------------------

class Morventa : public CalendarTools {
protected:
    // morventa writes to this name in its current directory when no -c option gives another one.
    std::string quelm = dir.file("quelm.cal");
    void write_input(const std::string &text) { write_file_bytes(dir.file("in.eve"), text); }
};

TEST_F(Morventa, ImportsTheExampleLineIntoOneRecord)
{
    // The first line of an export is a heading and makes no record. In the second, 91073 is day 73
    // of 1991, and 31 + 28 + 14 = 73 gives 14 March. One letter of event code, the begin 0930, the
    // end 1030 and the text follow without separators.
    write_input("QUELM EXPORT\n91073A09301030Review\n");
    auto r = run(morventa, {"in.eve"}, "ok\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The question appears when the output pair does not exist yet. It ends without a newline, so
    // the echoed heading line follows on the same line of the captured output.
    std::string prompt =
        "The TOVIN database files will be created.If you are a new user to TOVIN, then you should press 'Ok'."
        "If you are NOT a new user, then you should press 'Cancel'.If you press 'Ok', then a backup file  called "
        "TOVINBK.CAL and TOVINBK.IND will be created in the current directory (if possible)\n"
        "Create the TOVIN database files? (Ok/Cancel): ";
    EXPECT_EQ(r.out, prompt + "QUELM EXPORT\n"
                              "91073A09301030Review\n"
                              "QUELM_julian_day:91073\n"
                              "QUELM_event_code:A\n"
                              "QUELM_start_time:0930\n"
                              "QUELM_end_time:1030\n"
                              "QUELM_message:Review\n\n");
    auto records = calendar_records(quelm);
    // The header record comes first, since its key is 0, and the imported event is record 1. The
    // assertion must stop the test here, because the checks below index into the vector.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].key, key_of(local_moment(1991, 3, 14)));
    EXPECT_EQ(records[1].date, local_moment(1991, 3, 14));
    EXPECT_EQ(records[1].time, local_moment(1991, 3, 14, 9, 30));
    EXPECT_EQ(records[1].end_time, local_moment(1991, 3, 14, 10, 30));
    EXPECT_EQ(records[1].address1, "Review");
    EXPECT_EQ(records[1].address2, "");
}

TEST_F(Morventa, DaysOfTheYearTextsAndTwoDigitYears)
{
    std::string hundred(100, 'x');
    // The lines cover a CR before the newline, a last line without one and a text longer than a
    // field. Day 366 of 1992 is 31 December, day 000 of 1991 falls on 31 December 1990, and day
    // 100 of 2026 is 31 + 28 + 31 + 10, so 10 April.
    write_input("header\r\n"
                "91001A09001000New year\r\n"
                "92366B09001000Leap end\n"
                "91000C09001000Day zero\n"
                "26100D14001530" +
                hundred +
                "\n"
                "91075F08000930Last line");
    // The answer is taken without regard to case or the blanks around it. The option and its file
    // name form one word.
    auto r = run(morventa, {"-cWORK.CAL", "in.eve"}, " Yes \n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir.file("WORK.CAL")));
    // The index takes the calendar's name with its extension replaced by a lower-case "ind", even
    // when the calendar's own extension is in capitals. On a file system that tells case apart,
    // WORK.IND would be another file.
    EXPECT_TRUE(fs::exists(dir.file("WORK.ind")));
    std::vector<std::pair<int32_t, std::string>> got;
    for (const auto &rec : calendar_records(dir.file("WORK.CAL")))
        got.emplace_back(rec.time, rec.address1);
    // Records come back in key order and not in the order of the input lines, so "Day zero"
    // precedes "New year". The first pair is the header record, whose time is 1. The text of 100
    // characters is cut to 80.
    std::vector<std::pair<int32_t, std::string>> want = {
        {1, "TOVIN Bolvante Version 1.00"},
        {local_moment(1990, 12, 31, 9, 0), "Day zero"},
        {local_moment(1991, 1, 1, 9, 0), "New year"},
        {local_moment(1991, 3, 16, 8, 0), "Last line"},
        {local_moment(1992, 12, 31, 9, 0), "Leap end"},
        {local_moment(2026, 4, 10, 14, 0), std::string(80, 'x')},
    };
    EXPECT_EQ(got, want);
}

TEST_F(Morventa, RefusesBadLinesWithTheirMessages)
{
    // The years 79 and 40 stand for 2079 and 2040, and day 400 of 2037 would run on into 2038, so
    // all three pass the limit of 2037. The negative hour is answered with the message for dates
    // and not with the one for times.
    struct Case {
        std::string line;
        std::string message;
    } cases[] = {
        {"9x073A09301030Bad day", "\aError in date specification\n"},
        {"91073A0x301030Bad begin", "\aError in time specification\n"},
        {"91073A0930\n", "\aError in time specification\n"}, // short line: no end time
        {"79001A09001000Beyond 2037", "\aError in date specification\n"},
        {"40001A09001000Beyond 2037", "\aError in date specification\n"},
        {"38001A09001000New year 2038", "\aError in date specification\n"}, // fits 32 bits, yet past 2037
        {"37400A09001000Day 400 of 2037", "\aError in date specification\n"},
        {"91073A-1001000Negative hour", "\aError in date specification\n"},
    };
    for (const auto &c : cases) {
        TempDir d;
        // The line for 13 March ahead of the bad one must be in the calendar afterwards: the
        // import stops at the bad line but does not take back what it added.
        write_file_bytes(d.file("in.eve"), "header\n91072A08000900Kept\n" + c.line + "\n");
        ToolEnv env;
        env.cwd = d.path();
        env.input = "y\n";
        auto r = run_tool(morventa, {"in.eve"}, env);
        EXPECT_EQ(r.exit_code, 1) << c.line;
        // Without this check an output shorter than the message would make the unsigned
        // subtraction below wrap around. The comparison takes the end of the output because the
        // prompt and the echoed lines come before it.
        ASSERT_GE(r.out.size(), c.message.size());
        EXPECT_EQ(r.out.substr(r.out.size() - c.message.size()), c.message) << c.line;
        // What was added before stays; nothing went in under FFFFFFFF.
        EXPECT_EQ(calendar_keys(d.file("quelm.cal")),
                  (std::vector<std::string>{"00000000", key_of(local_moment(1991, 3, 13))}))
            << c.line;
    }
}

TEST_F(Morventa, AShortLineTakesNothingFromTheLineBefore)
{
    // The long message stands directly before a line that ends after its end time. A field buffer
    // that was not emptied between lines would give the second event the first one's text.
    write_input("header\n91073A09301030A long message here\n91074A08000900\n");
    auto r = run(morventa, {"in.eve"}, "y\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("91074A08000900\nQUELM_julian_day:91074\nQUELM_event_code:A\n"
                         "QUELM_start_time:0800\nQUELM_end_time:0900\nQUELM_message:\n"),
              std::string::npos);
    auto records = calendar_records(quelm);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].address1, "");
}

TEST_F(Morventa, OptionsInputAndPromptErrors)
{
    write_input("header\n91073A09301030Review\n");
    auto r = run(morventa, {"-x", "in.eve"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "unrecognized option: '-x'\n");

    // Options may start with a slash or a hyphen. The error names -qz and not /cWORK.CAL, so the
    // slash form was accepted.
    r = run(morventa, {"/cWORK.CAL", "-qz", "in.eve"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "unrecognized option: '-qz'\n");

    // Without an input file the tool prints its usage on standard output and the open error on
    // standard error, so the two streams are checked apart.
    r = run(morventa, {}, "y\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "error opening '(null)'\n");
    EXPECT_NE(r.out.find("function:   convert QUELM format to TOVIN format\n"
                         "usage   :   MORVENTA [-options] [d:][\\path]\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("  place the result in file.cal \n"), std::string::npos);

    r = run(morventa, {"missing.eve"}, "y\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "error opening 'missing.eve'\n");

    // An absolute path is the input file, not a word of options.
    r = run(morventa, {"-cWORK.CAL", dir.file("in.eve")}, "y\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(calendar_keys(dir.file("WORK.CAL")).size(), 2u);

    // Cancel at the prompt, by answer or by end of input: nothing is
    // created and the tool says it could not write.
    for (std::string answer : {"no\n", "", "yess\n"}) {
        // A fresh directory for each answer, since the prompt is asked just while the output pair
        // is missing. The answer "yess" shows that the whole word has to match and not merely its
        // beginning.
        TempDir d;
        write_file_bytes(d.file("in.eve"), "header\n91073A09301030Review\n");
        ToolEnv env;
        env.cwd = d.path();
        env.input = answer;
        r = run_tool(morventa, {"in.eve"}, env);
        EXPECT_EQ(r.exit_code, 1) << answer;
        EXPECT_EQ(r.err, "error writing '" + d.file("quelm.cal") + "'\n" + d.file("quelm.cal") +
                             " was not found\nNothing was added.\n")
            << answer;
        EXPECT_FALSE(fs::exists(d.file("quelm.cal"))) << answer;
    }
}

TEST_F(Morventa, AHeldOutputPairIsNotReportedAsSuccess)
{
    make_calendar(quelm, {dated(1991, 3, 13, 8, 0, 9, 0, "Existing")});
    std::string before = read_file_bytes(quelm);
    // The handle stays open across the run and is closed right after it, so the tool meets a pair
    // in use for as long as it lives.
    FILE *held = kernel_fopen_deny_write(quelm, "rb+", true);
    ASSERT_NE(held, nullptr);
    write_input("header\n91073A09301030Review\n");
    auto r = run(morventa, {"in.eve"}, "ok\n");
    std::fclose(held);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "error writing '" + quelm + "'\n" + quelm + " is held by another program\nNothing was added.\n");
    // No prompt for a pair in use.
    EXPECT_EQ(r.out.find("Create the TOVIN database files?"), std::string::npos);
    // Comparing the bytes shows that the failed import left the calendar file as it was, which the
    // exit code and message alone would not prove.
    EXPECT_EQ(read_file_bytes(quelm), before);
}

// --- pairs that cannot be used -------------------------------------------

TEST_F(CalendarTools, APairHeldByAnotherProgram)
{
    make_calendar(cal, {dated(1991, 3, 14, 9, 30, 10, 30, "Review")});
    std::string before = read_file_bytes(cal);
    FILE *held = kernel_fopen_deny_write(cal, "rb+", true);
    ASSERT_NE(held, nullptr);
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int exit_code;
    } cases[] = {
        {bivrant, {}, 100},
        {quenot, {}, 100},
        {lindorat, {"review"}, 1},
        {foldrane, {"review"}, 1},
        {skelborn, {"1/1/91", "12/31/91"}, 1},
        {trambel, {"0", "9999"}, 1},
    };
    for (const auto &c : cases) {
        auto r = run(c.program, c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.program;
        EXPECT_EQ(r.out, in_use_report + "tovin.cal is held by another program\n") << c.program;
    }
    // Released before calendar_keys below, which has to open the pair itself.
    std::fclose(held);
    EXPECT_EQ(read_file_bytes(cal), before);
    EXPECT_EQ(calendar_keys(cal).size(), 2u);
}

TEST_F(CalendarTools, AMissingIndexOrAForeignFileIsNoCalendar)
{
    // 259 bytes is the size of one record, as the file sizes in the import tests show, so the file
    // has a fitting length and must be turned down for its contents.
    write_file_bytes(cal, std::string(259, 'x'));
    write_file_bytes(dir.file("tovin.ind"), "not an index");
    for (const auto &program : {bivrant, quenot}) {
        auto r = run(program, {});
        EXPECT_EQ(r.exit_code, 100) << program;
        EXPECT_EQ(r.out, in_use_report + "tovin.cal is not a calendar\n") << program;
    }
    make_calendar(dir.file("work.cal"), {});
    fs::remove(dir.file("work.ind"));
    for (const auto &program : {bivrant, quenot}) {
        // quenot takes the calendar as its fourth argument, after the year and the two months.
        // Zeros there filter nothing and just fill the places.
        auto r = run(program, program == quenot ? std::vector<std::string>{"0", "0", "0", "work.cal"}
                                                : std::vector<std::string>{"work.cal"});
        EXPECT_EQ(r.exit_code, 100) << program;
    }
    // A calendar whose index is gone is reported and not repaired: the tools must not put a new
    // index beside it.
    EXPECT_FALSE(fs::exists(dir.file("work.ind")));
    EXPECT_EQ(read_file_bytes(cal), std::string(259, 'x'));
}

TEST_F(CalendarTools, ReadOnlyToolsSearchDpath)
{
    TempDir elsewhere;
    make_calendar(elsewhere.file("tovin.cal"), {dated(2026, 4, 10, 14, 0, 15, 30, "Planning")});
    // Directories in DPATH are separated by semicolons. The first one does not exist, so the
    // search has to go on to the second.
    auto r = run(lindorat, {"plan"}, "", {{"DPATH", "/nonexistent;" + elsewhere.path()}});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "\n              Fri Apr 10 14:00:00 2026\n"
                     "              Fri Apr 10 15:30:00 2026\n"
                     "\n            Planning");
    r = run(quenot, {"2026"}, "", {{"DPATH", elsewhere.path()}});
    // One newline ends the opening line and the next one starts the element, hence the blank line
    // in between.
    EXPECT_EQ(r.out, "%!\n/entries [\n\n10 (  2:00p Planning) 4 2026] def\n");
    EXPECT_FALSE(fs::exists(cal));

    // Without DPATH nothing is found and nothing is created.
    r = run(quenot, {});
    EXPECT_EQ(r.exit_code, 100);
    r = run(lindorat, {"plan"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(fs::exists(cal));

    // Found along DPATH but held: a fatal error.
    FILE *held = kernel_fopen_deny_write(elsewhere.file("tovin.cal"), "rb+", true);
    ASSERT_NE(held, nullptr);
    for (const auto &program : {quenot, lindorat}) {
        // quenot runs without arguments, but lindorat needs a search text, or it would end with
        // its usage message before it looked for a pair.
        r = run(program, program == lindorat ? std::vector<std::string>{"plan"} : std::vector<std::string>{}, "",
                {{"DPATH", elsewhere.path()}});
        EXPECT_EQ(r.exit_code, 1) << program;
        // This report has its own first line and the full path found along DPATH, and quenot ends
        // with 1 here, not with the 100 it gives for a held pair in the current directory.
        EXPECT_EQ(r.out, "Error database files are not found\n" + elsewhere.file("tovin.cal") +
                             " is held by another program\n")
            << program;
    }
    std::fclose(held);
}

TEST_F(CalendarTools, TheIndexNameComesFromTheLastComponent)
{
    // The directory has a dot in its name and the calendar has none. Cutting the path at its last
    // dot would turn a.b/work into a.ind, so the extension has to be looked for in the last
    // component alone.
    fs::create_directory(dir.file("a.b"));
    // The fixture makes the pair through the store, so the next line checks the naming rule there
    // before the tools are tried.
    make_calendar(dir.file("a.b/work"), {dated(1991, 3, 14, 9, 30, 10, 30, "Review")});
    ASSERT_TRUE(fs::exists(dir.file("a.b/work.ind")));
    auto r = run(lindorat, {"review", "a.b/work"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("Review"), std::string::npos);
    r = run(bivrant, {"a.b/work"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_FALSE(fs::exists(dir.file("a.ind")));
}

// A name with no file name in it names no pair: the tool ends as for a
// pair it cannot open and makes nothing (no index ".ind").
TEST_F(CalendarTools, AnEmptyCalendarNameMakesNoFile)
{
    fs::create_directory(dir.file("sub"));
    write_file_bytes(dir.file("in.eve"), "header\n91073A09301030Review\n");
    // The empty string and "sub/", which ends in its separator, both lack a file name. morventa
    // reports on standard error and leaves standard output empty, so both streams are listed for
    // each case.
    struct Case {
        std::string program;
        std::vector<std::string> args;
        int exit_code;
        std::string out, err;
    } cases[] = {
        {bivrant, {""}, 100, in_use_report + "No calendar file was named\n", ""},
        {bivrant, {"sub/"}, 100, in_use_report + "No calendar file was named\n", ""},
        {quenot, {"0", "0", "0", ""}, 100, in_use_report + "No calendar file was named\n", ""},
        {foldrane, {"review", ""}, 1, in_use_report + "No calendar file was named\n", ""},
        {lindorat, {"review", ""}, 1, in_use_report + "No calendar file was named\n", ""},
        {morventa, {"-c", "in.eve"}, 1, "", "unusable output file name: ''\n"},
    };
    for (const auto &c : cases) {
        auto r = run(c.program, c.args, "y\n");
        EXPECT_EQ(r.exit_code, c.exit_code) << c.program << " " << c.args.back();
        EXPECT_EQ(r.out, c.out) << c.program << " " << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.program << " " << c.args.back();
    }
    std::set<std::string> left;
    // The walk covers subdirectories, so an index named ".ind" inside "sub" would show up as well.
    // The state directory lies under the same path and must not have been created either.
    for (const auto &entry : fs::recursive_directory_iterator(dir.path()))
        left.insert(entry.path().filename().string());
    EXPECT_EQ(left, (std::set<std::string>{"in.eve", "sub"}));
}

TEST_F(CalendarTools, NamesTooLongForTheToolsAreRefused)
{
    // With its extension the name has 154 characters. For lindorat and foldrane it has to be the
    // second argument, after a search text.
    std::string name(150, 'n');
    for (const auto &program : {bivrant, lindorat, foldrane}) {
        auto r = run(program, program == bivrant ? std::vector<std::string>{name + ".cal"}
                                                 : std::vector<std::string>{"x", name + ".cal"});
        EXPECT_EQ(r.exit_code, 1) << program;
        EXPECT_EQ(r.out, "Error file name too long: " + name + ".cal\n") << program;
    }
    auto r = run(quenot, {"0", "0", "0", name});
    EXPECT_EQ(r.exit_code, 1);
    // quenot has only its exit code checked, and the empty directory then shows that none of the
    // four runs created anything.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// --- two programs on one pair, and a damaged index ------------------------

// QUELM events, one a day from `first_day` of 1991 on, with their text.
std::string quelm_events(int first_day, int count, const std::string &text)
{
    std::string events = "QUELM EXPORT\n";
    // The remainder keeps the day number within 300 days of `first_day`, so `first_day` must be
    // low enough for that range to end inside 1991. A start of 80 with a count of 5 gives days 080
    // to 084, which are 21 to 25 March.
    for (int i = 0; i < count; ++i) {
        char line[80];
        // A line takes 14 characters before the text, then a blank, the number and a newline. A
        // text of more than about 60 characters would be cut by the buffer and lose its newline,
        // joining two events.
        std::snprintf(line, sizeof line, "91%03dA09001000%s %d\n", first_day + i % 300, text.c_str(), i);
        events += line;
    }
    return events;
}

TEST_F(Morventa, TwoImportsAtOnceLoseNothing)
{
    // The pair exists before either import starts, so neither one stops at the creation prompt,
    // for which these runs have no answer.
    make_calendar(quelm, {});
    // Both files use the same 300 days, so the two programs add records under the same keys and
    // work on the same places of the index.
    write_file_bytes(dir.file("a.eve"), quelm_events(1, 300, "First"));
    write_file_bytes(dir.file("b.eve"), quelm_events(1, 300, "Second"));
    ToolRun a, b;
    // Each thread writes to a result of its own, and the results are read only after both joins.
    std::thread first([&] { a = run(morventa, {"a.eve"}); });
    std::thread second([&] { b = run(morventa, {"b.eve"}); });
    first.join();
    second.join();
    EXPECT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(b.exit_code, 0) << b.err;
    auto records = calendar_records(quelm);
    // 300 records from each import and the header. The file size below checks the same number in
    // the data file, where two programs writing to the same position would leave it short.
    EXPECT_EQ(records.size(), 601u);
    EXPECT_EQ(fs::file_size(quelm), 601u * 259);
}

// A program that holds the pair while it waits at its prompt: skelborn
// asking for its dates.
class Waiting {
public:
    // Starts the program with a pipe as its standard input and the file `out` as its standard
    // output, and returns while it is still running. The prompt can then be read from that file
    // while the program waits for its answer.
    Waiting(const std::string &program, const std::string &cwd, const std::string &out) : out_(out)
    {
        int in[2];
        EXPECT_EQ(::pipe(in), 0);
        pid_ = ::fork();
        // The child gives up its copy of the pipe's write end. If it kept one, closing the
        // parent's end in answer() would never reach it as end of input.
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::close(in[1]);
            // Opened before the change of directory, so a relative `out` would be taken from the
            // test's own directory, the same place from which wait_for reads it.
            int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 1);
            if (::chdir(cwd.c_str()) != 0)
                ::_exit(126);
            ::setenv("TZ", "EST5EDT", 1);
            ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        input_ = in[1];
    }
    // Reads the output file again every 10 ms, up to 500 times, so it gives up after about five
    // seconds. False means the text did not appear, whether the program is slow or has already
    // ended.
    bool wait_for(const std::string &text)
    {
        for (int i = 0; i < 500; ++i) {
            if (read_file_bytes(out_).find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Sends the whole input, closes the pipe and waits for the program to end, so it can be called
    // just once. Several answers go into one string with a newline after each.
    int answer(const std::string &text)
    {
        (void)!::write(input_, text.data(), text.size());
        ::close(input_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // An end by a signal has no exit code and is returned as -1, which differs from every code
        // a program can give.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return read_file_bytes(out_); }

private:
    pid_t pid_;
    // Write end of the pipe to the program's standard input, held open until answer() so that the
    // program stays at its prompt.
    int input_;
    std::string out_;
};

TEST_F(Morventa, AnImportBesideAToolAtItsPromptStopsBeforeAddingAndSaysSo)
{
    make_calendar(quelm, {dated(1991, 3, 14, 9, 30, 10, 30, "Keep"), dated(1991, 3, 20, 9, 0, 10, 0, "Drop")});
    std::string before = read_file_bytes(quelm);
    Waiting skel(skelborn, dir.path(), dir.file("skelborn.out"));
    // skelborn works on tovin.cal: make that name the same pair.
    fs::create_symlink("quelm.cal", dir.file("tovin.cal"));
    // The index needs a link of its own, since the tool finds it by the calendar's name with
    // another extension. The link targets are relative and resolve inside the scratch directory.
    fs::create_symlink("quelm.ind", dir.file("tovin.ind"));
    // The prompt is the sign that skelborn has reached the point where it holds the pair. Starting
    // the import before that would test nothing about the hold.
    ASSERT_TRUE(skel.wait_for("Enter begin Date: "));
    write_input(quelm_events(80, 5, "Imported"));
    auto r = run(morventa, {"in.eve"}, "ok\n");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "error writing '" + quelm + "'\n" + quelm + " is held by another program\nNothing was added.\n");
    EXPECT_EQ(r.out.find("Create the TOVIN database files?"), std::string::npos);
    EXPECT_EQ(read_file_bytes(quelm), before);
    // The import stops before its backup step too, so no copy of the pair appears.
    EXPECT_FALSE(fs::exists(dir.file("tovinbk.cal")));
    // skelborn goes on with the whole pair.
    EXPECT_EQ(skel.answer("3/20/91\n3/20/91\n"), 0);
    auto records = calendar_records(quelm);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].address1, "Keep");
    // Still three records long: deleting "Drop" took its key out of the index but did not shorten
    // the data file.
    EXPECT_EQ(fs::file_size(quelm), 3u * 259);
    // Free again: the import goes through.
    r = run(morventa, {"in.eve"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // The header, "Keep" and the five imported events.
    EXPECT_EQ(calendar_keys(quelm).size(), 7u);
}

TEST_F(CalendarTools, ADamagedIndexIsAFailureOfEveryTool)
{
    std::vector<FixtureEntry> entries;
    // Days run from 1 to 28, so every combination with a month is a real date. The number of
    // entries makes the index large enough for the check below.
    for (int i = 0; i < 500; ++i)
        entries.push_back(dated(1991, 1 + i % 12, 1 + i % 28, 9, 0, 10, 0, "Entry " + std::to_string(i)));
    make_calendar(cal, entries);
    std::string index = read_file_bytes(dir.file("tovin.ind"));
    std::string data = read_file_bytes(cal);
    ASSERT_GT(index.size(), 8192u);
    struct Tool {
        std::string program;
        std::vector<std::string> args;
        int exit_code;
    } tools[] = {
        {bivrant, {}, 100},
        {quenot, {}, 100},
        {lindorat, {"entry"}, 1},
        {foldrane, {"entry 4"}, 1},
        {skelborn, {"1/1/91", "12/31/91"}, 1},
        {trambel, {"3000", "999999999"}, 1},
    };
    // After a clean run too, which knew the index whole: the damage
    // changes it.
    for (const index_damage &d : index_damages(index, 4096, 1024)) {
        ASSERT_FALSE(d.bytes.empty()) << d.name;
        // The second round lets a tool see the whole index first, so that what it remembers about
        // that index must not hide the damage done afterwards.
        for (bool after_a_clean_run : {false, true}) {
            for (const Tool &t : tools) {
                SCOPED_TRACE(std::string(d.name) + (after_a_clean_run ? " after a clean run, " : ", ") + t.program);
                // Every round starts from the whole index, because the round before left a damaged
                // one in its place.
                write_file_bytes(dir.file("tovin.ind"), index);
                if (after_a_clean_run) {
                    ASSERT_EQ(run(bivrant, {}).exit_code, 0);
                    // Lets the file time move on, so that the damaged bytes written next do not
                    // carry the same time as the index that the clean run saw.
                    wait_for_file_clock_past(dir.file("tovin.ind"));
                }
                write_file_bytes(dir.file("tovin.ind"), d.bytes);
                auto r = run(t.program, t.args);
                EXPECT_EQ(r.exit_code, t.exit_code);
                EXPECT_EQ(r.out, in_use_report + "The index of tovin.cal is damaged\n");
                // Also checked for the tools that delete: a damaged index must stop them before
                // they change the data file.
                EXPECT_EQ(read_file_bytes(cal), data);
            }
        }
    }
}

// Standard output of a program on a terminal of its own.
std::string run_on_terminal(const std::string &program, const std::vector<std::string> &args, const std::string &cwd)
{
    int master = -1, slave = -1;
    // The text returned here contains none of the strings the caller looks for, so a machine
    // without a free terminal makes the test fail with this reason shown.
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
        return "no terminal";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(slave, 1);
        ::close(master);
        if (::chdir(cwd.c_str()) != 0)
            ::_exit(126);
        ::setenv("TZ", "EST5EDT", 1);
        // execv takes pointers to non-const characters, hence the casts. They point into `program`
        // and `args`, which live until the child is replaced, and the list must end with a null
        // pointer.
        std::vector<char *> argv{const_cast<char *>(program.c_str())};
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(slave);
    std::string out;
    char buf[4096];
    ssize_t n;
    // On Linux a read from the master fails once the last slave descriptor is closed, so the loop
    // ends on an error as well as on 0. The parent closes its own slave first, or it would wait
    // here for ever. Reading comes before waitpid, so a full terminal buffer cannot block the
    // child.
    while ((n = ::read(master, buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    ::close(master);
    ::waitpid(pid, nullptr, 0);
    return out;
}

TEST_F(CalendarTools, RecordTextReachesATerminalWithoutItsControls)
{
    // The last literal is split after \x9b because the digits 31 would otherwise be read as part
    // of the hexadecimal escape. 0x9b is a single-byte control that begins a sequence on some
    // terminals, as ESC and a bracket do.
    make_calendar(cal, {dated(1991, 3, 14, 9, 30, 10, 30, "Bell\a and \x1b[2J clear",
                              "C1 \x9b"
                              "31m")});
    std::string shown = run_on_terminal(bivrant, {}, dir.path());
    // Each control byte is replaced by one question mark and the printable rest of the sequence
    // stays. The search looks for a piece within one line, so the line ends a terminal rewrites do
    // not matter.
    EXPECT_NE(shown.find("Bell? and ?[2J clear"), std::string::npos) << shown;
    EXPECT_NE(shown.find("C1 ?31m"), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.find('\a'), std::string::npos);
    // lindorat prints the same record through its own run, so the replacement is checked for a
    // second tool.
    std::string found = run_on_terminal(lindorat, {"bell"}, dir.path());
    EXPECT_NE(found.find("Bell? and ?[2J clear"), std::string::npos) << found;
    // Through a pipe or into a file the bytes stay as stored.
    EXPECT_NE(run(bivrant, {}).out.find("Bell\a and \x1b[2J clear"), std::string::npos);
}

} // namespace
