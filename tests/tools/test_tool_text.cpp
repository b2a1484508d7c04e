// The number and date readers the calendar tools share, each with the
// rules its tools have always read by.
#include "tools/tool_text.h"

#include <gtest/gtest.h>

#include <climits>

// Reading stops at the first character that does not fit, and no digits give 0. Values outside 32
// bits stop at the nearest limit: 2147483648 gives 2147483647.
TEST(ToolText, ReadDecimalReadsLikeAtoi)
{
    const std::pair<const char *, int32_t> cases[] = {
        {"42", 42},
        {"  -7x", -7},
        {"\t+3", 3},
        {"", 0},
        {"abc", 0},
        {"- 1", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999", INT32_MAX},
    };
    for (auto [text, value] : cases)
        EXPECT_EQ(read_decimal(text), value) << text;
}

// Stricter than read_decimal: leading blanks, trailing text and values out of range are refused,
// not skipped or held at the limit.
TEST(ToolText, ReadWholeDecimalTakesOnlyAWholeNumber)
{
    const struct {
        const char *text;
        bool ok;
        int32_t value;
    } cases[] = {
        {"12", true, 12},
        {"+5", true, 5},
        {"-2147483648", true, INT32_MIN},
        {"2147483647", true, INT32_MAX},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"12x", false, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"-", false, 0},
    };
    for (const auto &c : cases) {
        int32_t v = 0;
        EXPECT_EQ(read_whole_decimal(c.text, v), c.ok) << c.text;
        // The value is compared only after a success; what a refused text leaves in v is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(ToolText, DateTextsAndTheirYears)
{
    // Each part has to fit 16 signed bits, so 32768 fails where -32768 passes, but no calendar
    // check is made: day -4 is accepted. Blanks may stand before a number, not before a slash, and
    // text after the year is ignored. The year comes back as written, 91 and not 1991.
    const struct {
        const char *text;
        bool ok;
        int month, day, year;
    } cases[] = {
        {"3/4/91", true, 3, 4, 91},        {" 3/ 4/ 91 and more", true, 3, 4, 91},
        {"+3/-4/2026", true, 3, -4, 2026}, {"-32768/1/32767", true, -32768, 1, 32767},
        {"32768/1/1", false, 0, 0, 0},     {"1/1/99999999999", false, 0, 0, 0},
        {"3 /4/91", false, 0, 0, 0},       {"3/4", false, 0, 0, 0},
        {"3-4-91", false, 0, 0, 0},
    };
    for (const auto &c : cases) {
        int m = 0, d = 0, y = 0;
        EXPECT_EQ(scan_date_text(c.text, m, d, y), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(m, c.month) << c.text;
            EXPECT_EQ(d, c.day) << c.text;
            EXPECT_EQ(y, c.year) << c.text;
        }
    }
    // Two digits: 80 to 99 are 1980 to 1999, 0 to 79 from 2000 on; other
    // values stay as they are.
    const std::pair<int, int> years[] = {{0, 100}, {79, 179}, {80, 80}, {99, 99}, {126, 126}, {1991, 1991}, {-1, -1}};
    for (auto [year, since_1900] : years)
        EXPECT_EQ(tool_year_since_1900(year), since_1900) << year;
}
