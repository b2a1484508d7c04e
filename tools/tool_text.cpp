#include "tools/tool_text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <limits>

void format_date_text(const struct tm &t, char (&buf)[DATE_TEXT_SIZE])
{
    static const char days[] = "SunMonTueWedThuFriSat";
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Formatted by hand: the listing tools write one for every entry.
    char *p = buf;
    auto two = [&p](int v) {
        *p++ = static_cast<char>('0' + v / 10 % 10);
        *p++ = static_cast<char>('0' + v % 10);
    };
    std::memcpy(p, days + 3 * ((t.tm_wday % 7 + 7) % 7), 3);
    p += 3;
    *p++ = ' ';
    std::memcpy(p, months + 3 * ((t.tm_mon % 12 + 12) % 12), 3);
    p += 3;
    *p++ = ' ';
    if (t.tm_mday < 10) {
        *p++ = ' ';
        *p++ = static_cast<char>('0' + t.tm_mday);
    } else {
        two(t.tm_mday);
    }
    *p++ = ' ';
    two(t.tm_hour);
    *p++ = ':';
    two(t.tm_min);
    *p++ = ':';
    two(t.tm_sec);
    *p++ = ' ';
    int year = 1900 + t.tm_year;
    two(year / 100);
    two(year % 100);
    *p++ = '\n';
    *p = '\0';
}

std::string date_text(const struct tm &local)
{
    char text[DATE_TEXT_SIZE];
    format_date_text(local, text);
    return text;
}

namespace {

// One "%d" of scanf: blanks, an optional sign, at least one digit.
bool scan_int16(const char *&p, int &value)
{
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        if (v > 32768)
            return false;
    }
    v = negative ? -v : v;
    if (v > 32767)
        return false;
    value = static_cast<int>(v);
    return true;
}

} // namespace

bool scan_date_text(const char *text, int &month, int &day, int &year)
{
    const char *p = text;
    if (!scan_int16(p, month) || *p++ != '/')
        return false;
    if (!scan_int16(p, day) || *p++ != '/')
        return false;
    return scan_int16(p, year);
}

int tool_year_since_1900(int year)
{
    return year >= 0 && year < 80 ? year + 100 : year;
}

int32_t read_decimal(const char *text)
{
    const char *p = text;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            v = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    }
    v = negative ? -v : v;
    if (v > std::numeric_limits<int32_t>::max())
        v = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(v);
}

bool read_whole_decimal(const char *text, int32_t &value)
{
    const char *p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    int64_t v = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        if (v > int64_t{1} << 32)
            return false;
    }
    if (*p != '\0')
        return false;
    v = negative ? -v : v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

void print_in_use_report()
{
    std::fputs("The database files are in use by another application\n"
               "(e.g., TOVIN.EXE is using the database)\n"
               "Please end other applications that are using\n"
               "the database and restart this application.\n",
               stdout);
}

void upper_ascii(char *text)
{
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
}
