// The two small files of the remote calendar system in the calendar
// directory: "names.cal", the client's address list, and "auth.cal", who
// may use the owner's calendar server and with which right.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// names.cal: addresses (user id "@" machine) separated by white space;
// written one per line.
std::vector<std::string> read_names_cal(FILE *file);
bool write_names_line(FILE *file, std::string_view address);
// The own address, the first line of a new names.cal.
std::string own_address(std::string_view user_id, std::string_view host_name);

// auth.cal: a user id, one blank and an access letter per line.
constexpr char AUTH_READ_WRITE = 'w';
constexpr char AUTH_READ_ONLY = 'o';
// The longest user id the server takes from an auth.cal line; a longer
// id matches nobody there, so the client never writes or uses one.
constexpr size_t AUTH_USERID_MAX = 11;

struct auth_line {
    std::string userid;
    char access = '\0'; // '\0' when the file ended before the letter
};

// The next entry, read as "%s %c\n" reads it: a word, then the next
// character that is not white space. False at the end of the file.
bool read_auth_line(FILE *file, auth_line &line);
bool write_auth_line(FILE *file, std::string_view userid, char access);

// User ids compare without regard to case at the server and for the
// client's duplicate test.
bool same_user(std::string_view a, std::string_view b);
