// The directory walk of the calendar file dialog: patterns without
// regard to case, hidden names, the current directory and the drives.
#include "platform/kernel/dirs.h"
#include "platform/kernel/paths.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The rows pin down the wildcard rules. "*.*" takes a name without any dot, such as README, while
// "*.CAL" needs the dot and refuses "cal". A "?" stands for exactly one character, so "T?VIN.*"
// takes tovin.cal but not tvin.cal. The whole name must match: "*A*B" fails on the trailing x of
// xxaxxbx.
TEST(DirectoryWalk, PatternsMatchWithoutRegardToCase)
{
    struct Case {
        const char *pattern, *name;
        bool match;
    } cases[] = {
        {"*.CAL", "tovin.cal", true}, {"*.CAL", "Work.Cal", true},    {"*.CAL", "tovin.ind", false},
        {"*.CAL", "cal", false},      {"*.*", "README", true},        {"*.*", "a.b.c", true},
        {"*", "anything", true},      {"T?VIN.*", "tovin.cal", true}, {"T?VIN.*", "tvin.cal", false},
        {"*A*B", "xxaxxb", true},     {"*A*B", "xxaxxbx", false},     {"WORK", "work", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kernel_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(DirectoryWalk, FindsDirectoriesOrFilesSortedAndLeavesHiddenOnesOut)
{
    TempDir dir;
    fs::path root = dir.path();
    for (const char *d : {"Sub", "alpha", ".hidden"})
        fs::create_directory(root / d);
    for (const char *f : {"b.cal", "A.CAL", "notes.txt", ".secret.cal"})
        std::ofstream(root / f) << "x";

    auto names = [](const std::vector<found_name> &found) {
        std::vector<std::string> out;
        for (const auto &f : found)
            out.push_back(f.name);
        return out;
    };
    using Names = std::vector<std::string>;
    // The last argument picks directories (true) or files (false). The order is by byte value, so
    // the capital S of Sub sorts before alpha, and the parent entry ".." is listed although other
    // names with a leading dot are left out.
    EXPECT_EQ(names(kernel_find_names(root.string(), "*", true)), (Names{"..", "Sub", "alpha"}));
    EXPECT_EQ(names(kernel_find_names(root.string(), "*.cal", false)), (Names{"A.CAL", "b.cal"}));
    EXPECT_EQ(names(kernel_find_names(root.string(), "*.*", false)), (Names{"A.CAL", "b.cal", "notes.txt"}));
    EXPECT_TRUE(kernel_find_names((root / "missing").string(), "*", false).empty());

    // The current directory belongs to the whole process. It is restored at the end so that later
    // tests do not run inside a removed temporary directory.
    std::string old = kernel_current_dir();
    EXPECT_TRUE(kernel_is_directory((root / "SUB").string()));
    EXPECT_FALSE(kernel_is_directory((root / "b.cal").string()));
    ASSERT_TRUE(kernel_change_dir((root / "sub").string())); // found without regard to case
    // The name reported is the one on disk, Sub, not the "sub" that was asked for.
    EXPECT_EQ(kernel_current_dir(), (root / "Sub").string());
    // A failed change must leave the current directory as it was.
    EXPECT_FALSE(kernel_change_dir("nowhere"));
    EXPECT_EQ(kernel_current_dir(), (root / "Sub").string());
    ASSERT_TRUE(kernel_change_dir(".."));
    EXPECT_EQ(kernel_current_dir(), root.string());
    ASSERT_TRUE(kernel_change_dir(old));
}

TEST(DirectoryWalk, TheDriveMapHoldsTheHomeDriveAndTheMappedOnes)
{
    EXPECT_EQ(kernel_drive_letters().find('C') != std::string::npos, true);
    EXPECT_EQ(kernel_drive_letters().find('Q'), std::string::npos);
    kernel_set_drive('Q', "/tmp");
    EXPECT_NE(kernel_drive_letters().find('Q'), std::string::npos);
    // An empty path takes the letter out of the map again, which also keeps Q unmapped for the
    // other tests in this process.
    kernel_set_drive('Q', "");
    EXPECT_EQ(kernel_drive_letters().find('Q'), std::string::npos);
}

} // namespace
