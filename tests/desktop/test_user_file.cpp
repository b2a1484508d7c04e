/*
 * Checks which file a user file name leads to when it is opened or written. A file already present
 * along DPATH comes first, then, for writing, the directory in USER_DATA, and last the fallback
 * path that the caller passes in. The tests build these places in a temporary directory, set the
 * environment to match and read the files back to see where the text went.
 */
#include "desktop/user_file.h"

#include "desktop_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

TEST(UserFile, PlacesTable)
{
    TempDir dir;
    std::string dpath_dir = dir.make_dir("dpath");
    std::string other_dir = dir.make_dir("other");
    std::string user_data = dir.make_dir("userdata");
    std::string fallback = dir.file("fallback.rmd");

    struct Case {
        const char *what;
        // set_dpath without dpath_has_file gives a DPATH that is set but finds nothing, which
        // sends the lookup on to the next place.
        bool dpath_has_file, set_dpath, set_user_data;
        const char *mode;
        std::string expect; // the file that must hold the text
    };
    const Case cases[] = {
        {"DPATH hit wins over USER.DATA", true, true, true, "w", dpath_dir + "/VESPROT.RMD"},
        {"DPATH hit for reading", true, true, false, "r", dpath_dir + "/VESPROT.RMD"},
        {"no DPATH hit: USER.DATA for w", false, true, true, "w", user_data + "/VESPROT.RMD"},
        {"neither: fallback", false, false, false, "w", fallback},
        {"a is not a write mode", false, true, true, "a", fallback},
        {"read never looks in USER.DATA", false, true, true, "r", fallback},
    };
    for (const auto &c : cases) {
        ScopedEnv env;
        // The cases share their directories. A VESPROT.RMD left in dpath by the second case would
        // turn the third case's miss into a hit.
        std::remove((dpath_dir + "/VESPROT.RMD").c_str());
        std::remove((user_data + "/VESPROT.RMD").c_str());
        std::remove(fallback.c_str());
        // A file somewhere else along DPATH must not count.
        if (c.dpath_has_file)
            write_text(dpath_dir + "/VESPROT.RMD", "old");
        // The old text shows whether a write landed here by mistake, and it lets the append case
        // read back "oldnew".
        write_text(fallback, "old");
        // other_dir stays empty and comes first, so a hit needs the search to go past the first
        // entry.
        if (c.set_dpath)
            env.set("DPATH", other_dir + ";" + dpath_dir);
        else
            env.unset("DPATH");
        if (c.set_user_data)
            env.set("USER_DATA", user_data); // the shell's spelling of USER.DATA
        else
            env.unset("USER_DATA");
        env.unset("USER.DATA");

        FILE *f = open_user_file("VESPROT.RMD", c.mode, fallback.c_str());
        ASSERT_NE(f, nullptr) << c.what;
        if (c.mode[0] != 'r')
            fputs("new", f);
        // Closing flushes the buffered text, so it must come before the files are read back.
        fclose(f);
        if (c.mode[0] == 'w') {
            EXPECT_EQ(read_text(c.expect), "new") << c.what;
        } else if (c.mode[0] == 'a') {
            EXPECT_EQ(read_text(c.expect), "oldnew") << c.what;
        }
        if (c.expect != fallback) {
            EXPECT_EQ(read_text(fallback), "old") << c.what;
        }
    }
}

TEST(UserFile, MissingEverywhereForReading)
{
    TempDir dir;
    ScopedEnv env;
    env.set("DPATH", dir.path());
    EXPECT_EQ(open_user_file("holiday.lst", "r", dir.file("nothing.lst").c_str()), nullptr);
}

TEST(UserFile, FoundWithoutRegardToCase)
{
    TempDir dir;
    ScopedEnv env;
    write_text(dir.file("vesprot.rmd"), "old");
    env.set("DPATH", dir.path());
    env.unset("USER_DATA");
    EXPECT_TRUE(write_user_file("VESPROT.RMD", dir.file("fallback").c_str(), "new\n"));
    EXPECT_EQ(read_text(dir.file("vesprot.rmd")), "new\n");
    EXPECT_FALSE(file_exists(dir.file("fallback")));
}

TEST(UserFile, AtomicWriteFallsThroughToTheNextPlace)
{
    TempDir dir;
    ScopedEnv env;
    env.unset("DPATH");
    // The atomic write cannot create a file in a directory that does not exist, so the text must
    // end up in the fallback. When the fallback's directory is missing too, the call reports
    // false.
    env.set("USER_DATA", dir.file("no-such-dir"));
    EXPECT_TRUE(write_user_file("VESPROT.RMD", dir.file("fb.rmd").c_str(), "line\n"));
    EXPECT_EQ(read_text(dir.file("fb.rmd")), "line\n");
    EXPECT_FALSE(write_user_file("VESPROT.RMD", dir.file("no-such-dir/fb.rmd").c_str(), "x"));
}
