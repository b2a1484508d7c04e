#include "platform/peltrusk/peltrusk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> sorted(std::vector<std::string> lines, int32_t offset, int32_t length)
{
    std::vector<char *> table;
    for (auto &l : lines)
        table.push_back(l.data());
    EXPECT_EQ(SORT_QRSORTSTABLE(0, (int32_t)table.size() - 1, table.data(), offset, length, 0), 0);
    std::vector<std::string> out;
    for (char *p : table)
        out.emplace_back(p);
    return out;
}

} // namespace

// The day list's call: ascending by the first ten characters, equal keys
// keep their collection order whatever follows the key.
TEST(Peltrusk, StableAscendingByLeadingCharacters)
{
    std::vector<std::string> in = {
        "10:00 - 11:00 -10 second at ten", " 9:00 - 10:00 -10 zulu", "10:00 - 11:00 -10 first at ten",
        " 9:00 - 10:00 -10 alpha",         " 0:30 - 1:00 -0  early",
    };
    std::vector<std::string> want = {
        " 0:30 - 1:00 -0  early",          " 9:00 - 10:00 -10 zulu",         " 9:00 - 10:00 -10 alpha",
        "10:00 - 11:00 -10 second at ten", "10:00 - 11:00 -10 first at ten",
    };
    EXPECT_EQ(sorted(in, 0, 10), want);
}

TEST(Peltrusk, ShortTextsAndHighBytes)
{
    // A text that ends inside the key sorts first; bytes above 0x7F after ASCII.
    EXPECT_EQ(sorted({"ab\xE4", "abc", "ab", "ab"}, 0, 10), (std::vector<std::string>{"ab", "ab", "abc", "ab\xE4"}));
    // The key may start further in.
    EXPECT_EQ(sorted({"zb", "ya", "xb"}, 1, 1), (std::vector<std::string>{"ya", "zb", "xb"}));
}

TEST(Peltrusk, RangeOnlyAndBadArguments)
{
    std::string a = "c", b = "b", c = "a";
    char *table[3] = {a.data(), b.data(), c.data()};
    EXPECT_EQ(SORT_QRSORTSTABLE(1, 2, table, 0, 10, 0), 0);
    EXPECT_STREQ(table[0], "c");
    EXPECT_STREQ(table[1], "a");
    EXPECT_STREQ(table[2], "b");
    EXPECT_EQ(SORT_QRSORTSTABLE(0, -1, table, 0, 10, 0), 1); // no entries
    EXPECT_EQ(SORT_QRSORTSTABLE(0, 2, nullptr, 0, 10, 0), 1);
    EXPECT_STREQ(table[0], "c");
}
