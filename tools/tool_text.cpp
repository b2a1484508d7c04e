#include "tools/tool_text.h"

#include <cctype>
#include <cstdio>
#include <limits>

std::string date_text(const struct tm &t)
{
    static const char days[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char months[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", days[(t.tm_wday % 7 + 7) % 7],
                  months[(t.tm_mon % 12 + 12) % 12], t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
    return buf;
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
