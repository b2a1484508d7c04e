// The alarm store: what the alarm view lists and rescinds.
#include "platform/murgatis/murgatis.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Listed {
    int32_t seconds;
    std::string text;
};

std::vector<Listed> list_all()
{
    // Each call walks the store from its beginning, because findfirst restarts the enumeration and
    // a return of 0 ends it. The text buffer is reused by every step, so each entry is copied into
    // its own string before findnext overwrites it.
    std::vector<Listed> out;
    int32_t s;
    char text[256];
    for (int16_t ok = MURGDLL_findfirst(&s, text); ok; ok = MURGDLL_findnext(&s, text))
        out.push_back({s, text});
    return out;
}

void empty_store()
{
    // Entries are numbered from 1 and close up after a removal, so rescinding number 1 again and
    // again reaches them all. The loop ends only when the listing comes back empty.
    while (!list_all().empty())
        MURGDLL_rescind(1);
}

class Murgatis : public ::testing::Test {
protected:
    void SetUp() override
    {
        MURGDLL_global_initialize();
        MURGDLL_string_initialize();
        MURGDLL_relative_initialize();
        MURGDLL_initialize();
        // Entries outlive a test and initialising does not clear them, so what an earlier test
        // left behind has to be removed here.
        empty_store();
    }
};

TEST_F(Murgatis, EmptyStoreDeliversNothing)
{
    int32_t s = 7;
    char text[256] = "x";
    EXPECT_EQ(MURGDLL_findfirst(&s, text), 0);
    EXPECT_EQ(MURGDLL_findnext(&s, text), 0);
}

TEST_F(Murgatis, KeepsCopiesInInsertionOrderWithDuplicates)
{
    char cmd[32] = "noctarby \"Dentist\"";
    MURGDLL_insert(51300, cmd);
    // Overwriting the caller's buffer after the insert shows whether the store kept a copy or just
    // the pointer.
    std::strcpy(cmd, "changed afterwards");
    MURGDLL_insert(-300, "backup");
    // Same seconds and text as the first entry: the expected size of 3 means duplicates are not
    // merged.
    MURGDLL_insert(51300, "noctarby \"Dentist\"");
    auto all = list_all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].seconds, 51300);
    EXPECT_EQ(all[0].text, "noctarby \"Dentist\"");
    EXPECT_EQ(all[1].seconds, -300);
    EXPECT_EQ(all[1].text, "backup");
    EXPECT_EQ(all[2].text, all[0].text);
    // The enumeration is stable: a second walk gives the same order.
    auto again = list_all();
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(again[i].text, all[i].text);
}

TEST_F(Murgatis, RescindRemovesTheIndexedEntryOnly)
{
    MURGDLL_insert(100, "first");
    MURGDLL_insert(200, "second");
    MURGDLL_insert(300, "third");
    MURGDLL_rescind(2);
    auto all = list_all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].text, "first");
    EXPECT_EQ(all[1].text, "third");
    // After a rescind the numbers close up: the old third is now the second.
    MURGDLL_rescind(2);
    all = list_all();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].text, "first");
}

TEST_F(Murgatis, RescindOutsideTheEnumerationDoesNothing)
{
    MURGDLL_insert(1, "only");
    // With one entry only number 1 exists; these values lie below it, just past it and at the
    // int16_t maximum.
    for (int16_t bad : {0, -1, 2, 32767})
        MURGDLL_rescind(bad);
    EXPECT_EQ(list_all().size(), 1u);
}

TEST_F(Murgatis, LongTextIsCutToTheBuffer)
{
    std::string long_text(400, 'a');
    MURGDLL_insert(5, long_text.c_str());
    int32_t s;
    char text[256];
    ASSERT_NE(MURGDLL_findfirst(&s, text), 0);
    // 255 letters and the terminating zero fill the 256 bytes, so 145 of the 400 letters are
    // dropped.
    EXPECT_EQ(std::string(text).size(), 255u);
}

TEST_F(Murgatis, InitialisingAgainKeepsEntries)
{
    MURGDLL_insert(5, "kept");
    MURGDLL_initialize();
    EXPECT_EQ(list_all().size(), 1u);
}

} // namespace
