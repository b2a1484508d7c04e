// The schedule-line compiler on its own: name hashing, the compiled form
// and its limits.
#include "tools/schedule_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int slot_of(const char *key) { return hash(reinterpret_cast<const unsigned char *>(key)); }

// Walks the entries in order and collects the command of each one that matches the day. It stops
// at listend or at CODE_END, so it works both before and after end_list.
std::vector<std::string> commands_for(const schedule_list &s, const schedule_day &day)
{
    std::vector<std::string> out;
    const unsigned char *pos = s.list;
    while (pos < s.list + s.listend && *pos != CODE_END) {
        int flag;
        const char *command;
        pos = match_entry(pos, day, flag, command);
        // A flag of 0 means the day matched. The command is read as a NUL-terminated string and
        // keeps its trailing line feed, which is why expected values look like "dated\n".
        if (flag == 0)
            out.emplace_back(command);
    }
    return out;
}

// Counts entries whether or not they match: match_entry returns the start of the next entry either
// way, so an empty day will do and flag is ignored.
size_t entry_count(const schedule_list &s)
{
    size_t n = 0;
    const unsigned char *pos = s.list;
    while (pos < s.list + s.listend) {
        int flag;
        const char *command;
        pos = match_entry(pos, schedule_day{}, flag, command);
        ++n;
    }
    return n;
}

} // namespace

TEST(ScheduleHash, NamesTakeTheirSlotsInEitherCase)
{
    EXPECT_EQ(slot_of("jan"), 182);
    EXPECT_EQ(slot_of("mon"), 61);
    EXPECT_EQ(slot_of("fir"), 20);

    const struct {
        const char *lower, *upper;
        int value;
    } names[] = {
        {"jan", "JAN", 1},  {"feb", "Feb", 2},  {"mar", "MAR", 3}, {"apr", "APR", 4}, {"may", "MaY", 5},
        {"jun", "JUN", 6},  {"jul", "JUL", 7},  {"aug", "AUG", 8}, {"sep", "SEP", 9}, {"oct", "OCT", 10},
        {"nov", "NOV", 11}, {"dec", "DEC", 12}, {"mon", "MON", 1}, {"tue", "TUE", 2}, {"wed", "WED", 3},
        {"thu", "THU", 4},  {"fri", "FRI", 5},  {"sat", "SAT", 6}, {"sun", "SUN", 7}, {"fir", "FIR", 1},
        {"sec", "SEC", 2},  {"thi", "THI", 3},  {"fou", "FOU", 4}, {"fif", "FIF", 5},
    };
    int filled = 0;
    for (int16_t v : hash_table)
        filled += v != 0;
    EXPECT_EQ(filled, 24);
    for (const auto &n : names) {
        SCOPED_TRACE(n.lower);
        ASSERT_GE(slot_of(n.lower), 0);
        EXPECT_EQ(slot_of(n.upper), slot_of(n.lower));
        EXPECT_EQ(hash_table[slot_of(n.lower)], n.value);
    }
}

TEST(ScheduleHash, KeysOutsideTheNames)
{
    EXPECT_EQ(hash_table[slot_of("abc")], 0); // empty slot: invalid
    EXPECT_EQ(hash_table[slot_of("xyz")], 7); // shares jul's slot
    EXPECT_EQ(slot_of("a[j"), -1);            // 16-bit sum -32768
}

TEST(ScheduleCompile, CompiledFormHoldsWideValues)
{
    schedule_list s;
    ASSERT_TRUE(init(s));
    ASSERT_TRUE(compile_schedule(s, "9 30 * 1,2 * 9-17 2030 go%on\n"));
    const unsigned char expected[] = {
        'd', 9, 0, 'd', 30, 0,   'e', 'f', 'd', 1,   0,    'd', 2,   0,    'f', 'e',
        'g', 9, 0, 17,  0,  'd', 130, 0,   'g', 'o', '\n', 'o', 'n', '\n', 0,
    };
    ASSERT_EQ(s.listend, sizeof expected);
    EXPECT_EQ(std::vector<unsigned char>(s.list, s.list + s.listend),
              std::vector<unsigned char>(expected, expected + sizeof expected));
    ASSERT_TRUE(end_list(s));
    EXPECT_EQ(s.list[s.listend], CODE_END);
    EXPECT_EQ(s.list[s.listend + 1], CODE_END);
}

// 2002 is stored as 102, the same byte as the list mark 'f'. A reader that looked for the closing
// 'f' byte by byte would stop inside that value, so lists must be stepped through value by value.
TEST(ScheduleCompile, YearListHolding2002IsReadWhole)
{
    schedule_list s;
    ASSERT_TRUE(init(s));
    ASSERT_TRUE(compile_schedule(s, "0 0 * * 3 * 2001,2002,2003 dated\n"));
    for (int year : {101, 102, 103}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(commands_for(s, {1, 1, 3, 14, year}), std::vector<std::string>{"dated\n"});
    }
    EXPECT_TRUE(commands_for(s, {1, 1, 4, 14, 102}).empty()); // the month after the list still counts
    EXPECT_TRUE(commands_for(s, {1, 1, 3, 14, 104}).empty());
}

// A number field reads its digits whole: 1900 on is a full year (less
// 1900), 100 to 1899 is refused, and only the year field reads two
// digits below 80 as years from 2000 on. -1: the line does not compile.
TEST(ScheduleCompile, NumbersAndTwoDigitYears)
{
    auto compiled = [](const std::string &minute, const std::string &year) {
        schedule_list s;
        EXPECT_TRUE(init(s));
        compile_schedule(s, "0 " + minute + " * * * * " + year + " x\n");
        if (s.listend == 0)
            return std::pair<int, int>{-1, -1};
        auto value = [&](size_t at) { return s.list[at] | s.list[at + 1] << 8; };
        return std::pair<int, int>{value(4), value(11)};
    };
    const struct {
        const char *minute, *year;
        int minute_value, year_value;
    } cases[] = {
        {"5", "91", 5, 91},     {"05", "02", 5, 102},  {"5", "2002", 5, 102},     {"5", "1999", 5, 99},
        {"5", "0", 5, 100},     {"5", "79", 5, 179},   {"5", "80", 5, 80},        {"1905", "91", 5, 91},
        {"5", "150", -1, -1},   {"5", "1899", -1, -1}, {"5", "99999999", -1, -1}, {"5", "34667", 5, 32767},
        {"5", "34668", -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.minute) + " " + c.year);
        auto [minute, year] = compiled(c.minute, c.year);
        EXPECT_EQ(minute, c.minute_value);
        EXPECT_EQ(year, c.year_value);
    }
}

TEST(ScheduleCompile, OneLineMayTakeAtMostTheEntryLimit)
{
    // Seven "*" fields, the command, its line feed and NUL.
    const size_t fits = SCHEDULE_ENTRY_MAX - SCHEDULE_FIELDS - 2;
    schedule_list s;
    ASSERT_TRUE(init(s));
    std::string text = "* * * * * * * " + std::string(fits, 'a') + "\n" + "* * * * * * * " +
                       std::string(fits + 1, 'b') + "\n" + "* * * * * * * after\n";
    // An overlong line is dropped without failing the call, and the line after it is still
    // compiled.
    ASSERT_TRUE(compile_schedule(s, text));
    auto commands = commands_for(s, {1, 1, 1, 1, 91});
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0], std::string(fits, 'a') + "\n");
    EXPECT_EQ(commands[1], "after\n");
}

TEST(ScheduleCompile, ListGrowsAcrossManyLinesAndInitEmptiesIt)
{
    schedule_list s;
    ASSERT_TRUE(init(s));
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "12 0 * * * * * " + std::string(200, 'x') + std::to_string(i) + "\n";
    ASSERT_TRUE(compile_schedule(s, text));
    EXPECT_EQ(entry_count(s), 300u);
    // Each entry holds over 200 command bytes, so 300 of them need more than 60000.
    EXPECT_GT(s.listsize, 300u * 200u);
    ASSERT_TRUE(end_list(s));

    // Calling init on a list already filled and ended must leave no entries behind.
    ASSERT_TRUE(init(s));
    EXPECT_EQ(entry_count(s), 0u);
}
