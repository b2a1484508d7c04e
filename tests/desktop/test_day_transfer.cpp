// The texts behind the daily view's clipboard, export, notes and day
// timer commands.
#include "desktop/day_transfer.h"

#include "desktop_fixture.h"
#include "platform/kernel/paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using Plan = std::vector<std::pair<uint16_t, std::string>>;

TEST(DayTransfer, CopyWritesEachFieldWithItsLineFeedUncut)
{
    // Every field gets its line feed even when it is empty, so a field's position alone tells
    // paste where it belongs.
    EXPECT_EQ(copy_text({"9:30a", "10:00a", "Meeting", "", "", "10"}), "9:30a\n10:00a\nMeeting\n\n\n10\n");
    // Full fields make a text beyond the old 300-byte block; it is whole.
    std::string line(70, 'x'), time(32, '1');
    std::string text = copy_text({time, time, line, line, line, time});
    // Three fields of 32 characters and three of 70, each with a line feed, make 99 + 213 = 312
    // characters.
    EXPECT_EQ(text.size(), 3 * 33 + 3 * 71u);
    // The first text field begins at 66, after two time fields of 33 characters each.
    EXPECT_EQ(text.substr(66, 71), line + "\n");
}

TEST(DayTransfer, PasteTable)
{
    // The plan pairs a field's number with the text to put there. Copy's own text fills from 201
    // on, where 201 and 202 are the times, 203 to 205 the text lines and 206 the lead; other text
    // starts at 203. A line counts only once its line end has been seen, so an unfinished last
    // line is dropped, and so is a fourth line of plain text.
    struct Case {
        const char *name;
        std::string clip;
        Plan plan;
    };
    const std::vector<Case> cases = {
        {"Copy's text",
         "9:30a\n10:00a\nMeeting\n\n\n10\n",
         {{201, "9:30a"}, {202, "10:00a"}, {203, "Meeting"}, {204, ""}, {205, ""}, {206, "10"}}},
        {"Copy's text with an empty Begin",
         "\n10:00a\nLunch\n\n\n5\n",
         {{201, ""}, {202, "10:00a"}, {203, "Lunch"}, {204, ""}, {205, ""}, {206, "5"}}},
        {"Copy's text with empty times",
         "\n\nCall Bob\nabout the car\n\n10\n",
         {{201, ""}, {202, ""}, {203, "Call Bob"}, {204, "about the car"}, {205, ""}, {206, "10"}}},
        {"Copy's text cut short", "9:30a\n10:00a\nMeet", {{201, "9:30a"}, {202, "10:00a"}}},
        {"a digit second", " 9:30a\n", {{201, " 9:30a"}}},
        {"CR LF lines", "Buy milk\r\nand bread\r\n", {{203, "Buy milk"}, {204, "and bread"}}},
        {"four CR LF lines", "a\r\nb\r\nc\r\nd\r\n", {{203, "a"}, {204, "b"}, {205, "c"}}},
        {"LF lines", "first\nsecond\n", {{203, "first"}, {204, "second"}}},
        {"LF lines with one skipped feed", "first\n\nsecond\n", {{203, "first"}, {204, "second"}}},
        {"a single line without its end", "just one line", {}},
        {"a last line without its end", "one\r\ntwo", {{203, "one"}}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(paste_plan(c.clip), c.plan) << c.name;
}

TEST(DayTransfer, CopyThenPasteGivesTheFieldsBack)
{
    // The rows leave out the begin, the end or both, because an empty first line must not make
    // paste take Copy's text for plain text.
    for (std::vector<std::string> fields : {std::vector<std::string>{"", "", "Call Bob", "", "", "10"},
                                            {"", "11:00a", "Tea", "with", "Ann", "0"},
                                            {"8:00a", "", "Gym", "", "", ""}}) {
        Plan plan = paste_plan(copy_text(fields));
        // Stops the test here on a short plan, since the loop indexes six elements.
        ASSERT_EQ(plan.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(plan[i], (std::pair<uint16_t, std::string>{COPY_FIELD_ORDER[i], fields[i]}));
    }
}

TEST(DayTransfer, ExportHasTheTitleAndEveryLine)
{
    std::string long_line(320, 'y');
    // The overlap mark is exported with the line, and an empty line still gives a line feed.
    EXPECT_EQ(export_text("Thursday, March 14 , 1991 'tovin.cal'", {"Pi Day", " 9:00a- 10:00a-10 Dentist\xFB", ""}),
              "Thursday, March 14 , 1991 'tovin.cal'\nPi Day\n 9:00a- 10:00a-10 Dentist\xFB\n\n");
    // A list line is cut to 299 characters, unlike the fields that Copy writes.
    EXPECT_EQ(export_text("T", {long_line}), "T\n" + long_line.substr(0, 299) + "\n");
}

TEST(DayTransfer, NotesCommandWords)
{
    TempDir dir;
    std::string cal = dir.make_dir("cal");
    // The drive mapping outlives the test, so it is cleared again at the end.
    kernel_set_drive('D', dir.path());
    CommandLine c = notes_command("e", "D:\\CAL", 3, 4, 91);
    // The directory is found without regard to case; the file keeps its
    // own name.
    EXPECT_EQ(c.stages, (std::vector<std::vector<std::string>>{{"e", cal + "/030491"}}));
    EXPECT_TRUE(c.detached);
    EXPECT_EQ(c.title, "Notes for 03/04/91");
    // From 2000 on the year part has three digits.
    c = notes_command("emacs -nw", dir.path(), 12, 26, 126);
    // The editor setting is split at its blank into separate words, and the path follows as one
    // more.
    EXPECT_EQ(c.stages, (std::vector<std::vector<std::string>>{{"emacs", "-nw", dir.path() + "/1226126"}}));
    EXPECT_EQ(c.title, "Notes for 12/26/126");
    // A directory that holds blanks or quotes stays inside one argument.
    c = notes_command("e", "/tmp/my \"notes\"; rm -rf x", 1, 2, 92);
    // The words are kept as a list, so the quotes and the semicolon remain plain characters of the
    // path.
    EXPECT_EQ(c.stages, (std::vector<std::vector<std::string>>{{"e", "/tmp/my \"notes\"; rm -rf x/010292"}}));
    kernel_set_drive('D', "");
}

TEST(DayTransfer, DayTimerCommandWords)
{
    // The numbers are not padded here, unlike in the notes file name. The weekday also counts
    // differently from the calendar's weekly keys: 4 March 1991 is a Monday and is passed as 1,
    // while Thursday's weekly key is 5.
    EXPECT_EQ(day_timer_command(3, 4, 91, 1).stages,
              (std::vector<std::vector<std::string>>{{"gastomir", "-m3", "-d4", "-y91", "-w1"}}));
    EXPECT_EQ(day_timer_command(12, 26, 126, 6).text(), "gastomir -m12 -d26 -y126 -w6");
}

} // namespace
