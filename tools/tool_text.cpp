#include "tools/tool_text.h"
#include "store/dates.h"
#include "store/decimal.h"

#include <algorithm>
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

void set_date_text_time(const struct tm &local, char *text)
{
    set_date_text_time(local.tm_hour, local.tm_min, local.tm_sec, text);
}

std::string date_text(const struct tm &local)
{
    char text[DATE_TEXT_SIZE];
    format_date_text(local, text);
    return text;
}

namespace {

// A decimal number at `p`: blanks first when `skip_blanks`, an optional
// sign, at least one digit. Its magnitude is held at `limit` + 1 so that
// a long row of digits cannot overflow; `p` is left after the digits.
bool scan_number(const char *&p, bool skip_blanks, int64_t limit, int64_t &value)
{
    decimal_number number;
    if (!scan_decimal(p, {.skip_blanks = skip_blanks, .sign = true, .hold_at = static_cast<uint64_t>(limit) + 1},
                      number))
        return false;
    value = clamp_decimal(number, -limit - 1, limit + 1);
    return true;
}

// One "%d" of scanf, refused when it does not fit a 16-bit field.
bool scan_int16(const char *&p, int &value)
{
    int64_t v;
    if (!scan_number(p, true, 32768, v) || v < -32768 || v > 32767)
        return false;
    value = static_cast<int>(v);
    return true;
}

constexpr int64_t int32_min = std::numeric_limits<int32_t>::min();
constexpr int64_t int32_max = std::numeric_limits<int32_t>::max();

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

int tool_year_since_1900(int year) { return static_cast<int>(two_digit_year(year)); }

int32_t read_decimal(const char *text)
{
    int64_t v;
    if (!scan_number(text, true, int32_max, v))
        return 0;
    return static_cast<int32_t>(std::clamp(v, int32_min, int32_max));
}

bool read_whole_decimal(const char *text, int32_t &value)
{
    int64_t v;
    if (!scan_number(text, false, int32_max + 1, v) || *text != '\0' || v < int32_min || v > int32_max)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

void upper_ascii(char *text)
{
    for (; *text; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
}
