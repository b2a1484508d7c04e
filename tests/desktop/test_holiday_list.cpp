/*
 * Writes small holiday lists, has them read, and checks which texts a given day gets and which
 * lines are refused with a beep. The fixture points DPATH at a temporary folder and collects
 * sounds through a sink; read() puts holiday.lst there and returns how many lines are held. The
 * table outlives the call, so a list must be read before days are looked up.
 */
#include "desktop/holiday_list.h"

#include "desktop_fixture.h"
#include "platform/kernel/sound.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class HolidayList : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.set("DPATH", dir.path());
        kernel_set_sound_sink([this](const SoundEvent &e) { sounds.push_back(e); });
    }
    // The sink holds a pointer to this fixture, so it must be removed before the fixture goes.
    void TearDown() override { kernel_set_sound_sink({}); }

    int16_t read(const std::string &text)
    {
        write_text(dir.file("holiday.lst"), text);
        return read_holiday_list();
    }

    TempDir dir;
    ScopedEnv env;
    std::vector<SoundEvent> sounds;
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(HolidayList, LinesAndTheDaysTheyMatch)
{
    EXPECT_EQ(read("12/25/* Christmas\n"
                   "1/*/* January\n"
                   "7/4/1991 Independence 1991\n"
                   "7/4/91 Independence again\n"
                   "3/17 Carries 1991 over\n"
                   "1/*/2026 Only January 2026\n"
                   "5/1/1900 Never\n"
                   "2/14/* A text that is longer than twenty-nine\n"),
              8);
    EXPECT_TRUE(sounds.empty());

    struct Case {
        int month, day, year;
        Texts texts;
    };
    // Years count from 1900, so 126 is 2026. The line without a year takes 1991 from the line
    // above it, and long texts are cut to 29 characters.
    const Case cases[] = {
        {12, 25, 91, {"Christmas"}},
        {12, 25, 137, {"Christmas"}},
        {1, 1, 126, {"Only January 2026", "January"}}, // last table entry first
        {1, 31, 90, {"January"}},
        {7, 4, 91, {"Independence again", "Independence 1991"}},
        {7, 4, 92, {}},
        {3, 17, 91, {"Carries 1991 over"}},
        {3, 17, 92, {}},
        {5, 1, 0, {}},
        {2, 14, 100, {"A text that is longer than tw"}},
        {6, 6, 91, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(holidays_of_day(c.month, c.day, c.year), c.texts) << c.month << "/" << c.day << "/" << c.year;
}

TEST_F(HolidayList, RejectedLinesBeep)
{
    // A "*" month, no number, no blank, an empty line: one short beep each.
    EXPECT_EQ(read("*/1/* Any month\nHoliday\n1/1/2000\n\n1/2/* Kept\n"), 1);
    // Five lines, one kept, so four beeps.
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0].kind, SoundKind::beep);
    EXPECT_EQ(sounds[0].frequency, 10000u);
    EXPECT_EQ(sounds[0].duration, 10u);
    EXPECT_EQ(holidays_of_day(1, 2, 90), Texts{"Kept"});
}

TEST_F(HolidayList, LastLineWithoutLineEndKeepsItsText)
{
    read("12/24/* Eve\r\n12/31/* New Year's Eve");
    EXPECT_EQ(holidays_of_day(12, 24, 91), Texts{"Eve"});
    EXPECT_EQ(holidays_of_day(12, 31, 91), Texts{"New Year's Eve"});
}

TEST_F(HolidayList, FieldsOutOfRangeMatchNothing)
{
    // A negative year would otherwise set the wildcard bits, a day above
    // 255 would spill into the month.
    read("1/2/-5 Negative year\n1/258/91 Day spills\n");
    EXPECT_EQ(holidays_of_day(1, 2, 91), Texts{});
    // 258 is 256 + 2: spilled into the month, 1/258 would become 2/2.
    EXPECT_EQ(holidays_of_day(2, 2, 91), Texts{});
}

TEST_F(HolidayList, AtMostOneHundredAndNoFile)
{
    std::string text;
    for (int i = 0; i < 120; ++i)
        text += "1/1/* H" + std::to_string(i) + "\n";
    EXPECT_EQ(read(text), 100);
    auto texts = holidays_of_day(1, 1, 91);
    ASSERT_EQ(texts.size(), 100u);
    // The first hundred lines stay, H0 to H99, and the last comes first.
    EXPECT_EQ(texts.front(), "H99");

    std::remove(dir.file("holiday.lst").c_str());
    TempDir elsewhere;
    env.set("DPATH", elsewhere.path());
    // Without a file the table and its count stay as they were.
    EXPECT_EQ(read_holiday_list(), 100);
}
