/*
 * Tests how a day view, whose title carries its calendar file between apostrophes, makes that file
 * current for one command and then hands the old one back. Entering swaps two shared globals:
 * TOVIN_data_file_name takes the view's file and TOVIN_data_file_name_temp parks the previous one
 * until leaving restores it. There is a single parking place, so each successful enter has to be
 * followed by a leave before another file can be served. The fixture counts refusals through the
 * error callback.
 */
#include "desktop/data_file_rule.h"

#include "desktop_fixture.h"
#include "store/calendob.h"

#include <gtest/gtest.h>

namespace {

class DataFileRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The callback captures this, so TearDown has to replace it before the fixture goes away.
        set_data_file_error([this](const char *) { ++errors; });
    }
    void TearDown() override { set_data_file_error({}); }

    std::string title_of(const std::string &file) { return "Thursday, March 14 , 1991 '" + file + "'"; }

    ScopedTz zone;
    TempDir dir;
    // Members are built in order: the directory must exist before the calendars, and the calendar
    // built last is the current one.
    ScratchCalendar first{dir.path(), "first.cal"};
    ScratchCalendar second{dir.path(), "second.cal"}; // current
    int errors = 0;
};

} // namespace

TEST_F(DataFileRule, AddFromAViewOfTheOtherFileGoesToThatFile)
{
    ASSERT_EQ(enter_view_data_file(title_of(first.path())), 0);
    EXPECT_EQ(std::string(TOVIN_data_file_name), first.path());
    EXPECT_EQ(std::string(TOVIN_data_file_name_temp), second.path());
    EXPECT_EQ(first.add_dated(1991, 3, 14, 9, 0, 10, 0, "To the first file"), 1);
    EXPECT_EQ(leave_view_data_file(), 0);
    EXPECT_EQ(std::string(TOVIN_data_file_name), second.path());
    EXPECT_EQ(TOVIN_data_file_name_temp[0], '\0');
    EXPECT_EQ(errors, 0);

    // The entry is in the first file's index only.
    for (auto [file, count] : {std::pair{first.path(), 1}, std::pair{second.path(), 0}}) {
        TOVIN_set_data_file(file.c_str());
        int16_t status = openfiles1();
        ASSERT_EQ(status, 0);
        index_entry e{};
        // The index key of a dated entry is its day's local midnight, not the 9:00 at which it
        // begins.
        make_date_key(local_moment(1991, 3, 14, 0, 0), e.key);
        EXPECT_EQ(find_key(&e, &nameindex), count) << file;
        closefiles(status);
    }
}

// tovin.cal and TOVIN.CAL side by side are two calendars: a view of
// either, with the other one current, works on its own file.
TEST_F(DataFileRule, NamesThatDifferOnlyInCaseAreTwoFilesWhenBothAreThere)
{
    std::string lower = dir.file("tovin.cal");
    ScratchCalendar made(dir.path(), "tovin.cal");
    std::string upper = make_case_twin(dir.path(), "TOVIN.CAL");
    // Leaves the file it was asked about current, which the last lookup in this test relies on.
    auto entries_of = [](const std::string &file) {
        TOVIN_set_data_file(file.c_str());
        return stored_records(local_moment(1991, 3, 14, 0, 0)).size();
    };
    for (auto [view, current] : {std::pair{lower, upper}, std::pair{upper, lower}}) {
        TOVIN_set_data_file(current.c_str());
        ASSERT_EQ(enter_view_data_file(title_of(view)), 0) << view;
        EXPECT_EQ(std::string(TOVIN_data_file_name), view);
        EXPECT_EQ(std::string(TOVIN_data_file_name_temp), current);
        // add_dated writes to whichever file is current, so the one helper object fills both
        // calendars in turn.
        EXPECT_EQ(made.add_dated(1991, 3, 14, 9, 0, 10, 0, view == lower ? "Lower" : "Upper"), 1);
        leave_view_data_file();
        EXPECT_EQ(std::string(TOVIN_data_file_name), current);
    }
    EXPECT_EQ(entries_of(lower), 1u);
    EXPECT_EQ(entries_of(upper), 1u);
    // Reads the upper-case file, because the entries_of call just above left it current.
    EXPECT_EQ(std::string(stored_records(local_moment(1991, 3, 14, 0, 0))[0].address1), "Upper");
    EXPECT_EQ(errors, 0);
}

// With only the file of one case there, a name of another case finds it:
// the same calendar, no switch.
TEST_F(DataFileRule, CurrentFileNeedsNoSwitch)
{
    std::string upper = second.path();
    for (char &c : upper)
        c = (char)toupper((unsigned char)c);
    for (const std::string &title : {title_of(second.path()), title_of(upper)}) {
        ASSERT_EQ(enter_view_data_file(title), 0);
        EXPECT_EQ(std::string(TOVIN_data_file_name), second.path());
        // An empty parked name shows that no switch took place, and the leave that follows then
        // has nothing to restore.
        EXPECT_EQ(TOVIN_data_file_name_temp[0], '\0');
        leave_view_data_file();
    }
}

TEST_F(DataFileRule, RefusalsShowTheMessageAndChangeNothing)
{
    EXPECT_STREQ(data_file_error_text, "Data File Error. TOVIN can only support two data files at one time. Please "
                                       "use the File->Open dialog to reset the current file. ");
    // A name parked already: a third file cannot be served.
    ASSERT_EQ(enter_view_data_file(title_of(first.path())), 0);
    // The refused enter leaves both names alone, so the single leave below still brings back the
    // second file.
    EXPECT_EQ(enter_view_data_file(title_of(dir.file("third.cal"))), 1);
    EXPECT_EQ(std::string(TOVIN_data_file_name), first.path());
    EXPECT_EQ(std::string(TOVIN_data_file_name_temp), second.path());
    leave_view_data_file();
    EXPECT_EQ(errors, 1);

    for (const char *title : {"", "x", "Daily View"}) {
        EXPECT_EQ(enter_view_data_file(title), 1) << title;
        EXPECT_EQ(std::string(TOVIN_data_file_name), second.path());
    }
    // One refusal for the third file plus three for titles without a quoted name.
    EXPECT_EQ(errors, 4);
    EXPECT_EQ(leave_view_data_file(), 0);
    EXPECT_EQ(std::string(TOVIN_data_file_name), second.path());
}

TEST(ViewDataFileName, FromTheTitle)
{
    std::string name;
    EXPECT_TRUE(view_data_file_name("Monday, March 4 , 1991 'D:\\CALENDAR\\TOVIN.CAL'", name));
    EXPECT_EQ(name, "D:\\CALENDAR\\TOVIN.CAL");
    // The name runs from the first apostrophe to the last, so one inside the path is kept.
    EXPECT_TRUE(view_data_file_name("Monday, March 4 , 1991 '/home/bob's/tovin.cal'", name));
    EXPECT_EQ(name, "/home/bob's/tovin.cal");
    EXPECT_FALSE(view_data_file_name("'", name));
    EXPECT_FALSE(view_data_file_name("no apostrophe", name));
}
