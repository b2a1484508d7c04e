// The formats of names.cal and auth.cal.
#include "protocol/calfiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The rewind matters because reading would otherwise start at the end of the text just written.
// The caller closes the stream, and the temporary file vanishes with it.
FILE *file_with(const std::string &content)
{
    FILE *f = std::tmpfile();
    std::fputs(content.c_str(), f);
    std::rewind(f);
    return f;
}

// Reads from the start whatever the position, so it can follow the writers directly. The int keeps
// EOF apart from a byte of value 255.
std::string contents(FILE *f)
{
    std::rewind(f);
    std::string s;
    for (int c; (c = std::fgetc(f)) != EOF;)
        s.push_back(static_cast<char>(c));
    return s;
}

TEST(NamesCal, TokensAcrossLines)
{
    // The blank line and the leading blanks yield no empty names, and the last name counts without
    // a newline after it.
    FILE *f = file_with("me@here\nann@alpha bob@beta\n\n  carl@gamma");
    EXPECT_EQ(read_names_cal(f), (std::vector<std::string>{"me@here", "ann@alpha", "bob@beta", "carl@gamma"}));
    std::fclose(f);
}

TEST(NamesCal, WritesOnePerLine)
{
    FILE *f = std::tmpfile();
    EXPECT_TRUE(write_names_line(f, own_address("ann", "alpha")));
    EXPECT_TRUE(write_names_line(f, "bob@beta"));
    EXPECT_EQ(contents(f), "ann@alpha\nbob@beta\n");
    std::fclose(f);
}

TEST(AuthCal, EntriesAsTheFormatReadsThem)
{
    // The last entry has no access letter: it is still returned, with '\0' as its access.
    FILE *f = file_with("ann w\nbob o\n  carl   r\n\ndave");
    std::vector<std::pair<std::string, char>> got;
    for (auth_line line; read_auth_line(f, line);)
        got.emplace_back(line.userid, line.access);
    EXPECT_EQ(got,
              (std::vector<std::pair<std::string, char>>{{"ann", 'w'}, {"bob", 'o'}, {"carl", 'r'}, {"dave", '\0'}}));
    std::fclose(f);
}

TEST(AuthCal, WriteAndCompare)
{
    FILE *f = std::tmpfile();
    EXPECT_TRUE(write_auth_line(f, "ann", AUTH_READ_WRITE));
    EXPECT_TRUE(write_auth_line(f, "bob", AUTH_READ_ONLY));
    EXPECT_EQ(contents(f), "ann w\nbob o\n");
    std::fclose(f);
    // Case is ignored, but a name that is only the beginning of the other does not match,
    // whichever side is longer.
    EXPECT_TRUE(same_user("ANN", "ann"));
    EXPECT_FALSE(same_user("ann", "anne"));
    EXPECT_FALSE(same_user("ann", "an"));
}

} // namespace
