// Texts and argument readers that the calendar tools share.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

// The run time's asctime text of a local form: "Mon Sep 18 10:30:00 1989\n".
constexpr size_t DATE_TEXT_SIZE = 26; // 24 characters, the newline and a NUL
void format_date_text(const struct tm &local, char (&text)[DATE_TEXT_SIZE]);
// Writes the time of day of `local` (or the hour, minute and second
// given) into a date text made by format_date_text, in place of the one
// it holds.
void set_date_text_time(const struct tm &local, char *text);
inline void set_date_text_time(int hour, int minute, int second, char *text)
{
    // "Www Mmm dd hh:mm:ss yyyy": the time of day at 11. A listing writes
    // three for every entry: each two digits are taken whole from a table.
    static constexpr auto pairs = [] {
        std::array<char, 200> t{};
        for (int i = 0; i < 100; ++i) {
            t[2 * i] = static_cast<char>('0' + i / 10);
            t[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return t;
    }();
    auto two = [](char *to, int v) { std::memcpy(to, &pairs[2 * (static_cast<unsigned>(v) % 100)], 2); };
    two(text + 11, hour);
    two(text + 14, minute);
    two(text + 17, second);
}
std::string date_text(const struct tm &local);

// Reads "%d/%d/%d" the way the tools always have (blanks before each
// number, anything after the third ignored), but refuses numbers that do
// not fit a 16-bit field instead of letting them wrap.
bool scan_date_text(const char *text, int &month, int &day, int &year);

// A year as the tools' date arguments give it, as years since 1900: two
// digits 80-99 are 1980-1999 and 0-79 are 2000-2079; larger values are
// already years since 1900.
int tool_year_since_1900(int year);

// A decimal integer the way atoi reads it (leading number, 0 when there is
// none), held to the int32 range instead of overflowing.
int32_t read_decimal(const char *text);

// A whole word that is a decimal number within int32; false for anything
// else ("12x", "", "abc").
bool read_whole_decimal(const char *text, int32_t &value);

// Upper-cases ASCII letters only; code page 437 letters stay as they are.
void upper_ascii(char *text);
