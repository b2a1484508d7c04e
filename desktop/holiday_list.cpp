#include "desktop/holiday_list.h"

#include "desktop/user_file.h"
#include "platform/kernel/sound.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

holiday_entry holiday_list[HOLIDAY_MAX];

namespace {

struct file_closer {
    void operator()(FILE *f) const { fclose(f); }
};

// One "%d" field: blanks, sign, digits. Values that do not fit a date
// field are caught by the caller.
bool read_field(const char *&p, long &value)
{
    const char *q = p;
    while (*q == ' ' || *q == '\t')
        ++q;
    char *end = nullptr;
    if (!(isdigit((unsigned char)*q) || ((*q == '-' || *q == '+') && isdigit((unsigned char)q[1]))))
        return false;
    value = strtol(q, &end, 10);
    p = end;
    return true;
}

// Whether the n-th word (0-based) of the line, "/" counted as a blank,
// begins with "*".
bool word_is_wildcard(const std::string &line, int n)
{
    int word = -1;
    bool in_word = false;
    for (char c : line) {
        bool blank = c == ' ' || c == '/' || c == '\t' || c == '\n' || c == '\r';
        if (!blank && !in_word) {
            ++word;
            if (word == n)
                return c == '*';
        }
        in_word = !blank;
    }
    return false;
}

} // namespace

int16_t read_holiday_list()
{
    std::unique_ptr<FILE, file_closer> in(open_user_file("holiday.lst", "r", "holiday.lst"));
    if (!in)
        return 100;
    memset(holiday_list, 0, sizeof holiday_list);

    // The fields carry over from line to line: a field that does not
    // convert keeps the previous line's value.
    long month = 0, day = 0, year = 0;
    int n = 0;
    char buffer[256];
    std::string line;
    while (n < HOLIDAY_MAX && fgets(buffer, sizeof buffer, in.get())) {
        line = buffer;
        // The rest of an overlong line is not a line of its own.
        while (!line.empty() && line.back() != '\n' && fgets(buffer, sizeof buffer, in.get()))
            line += buffer;

        const char *p = line.c_str();
        if (!read_field(p, month) || line.find(' ') == std::string::npos) {
            DosBeep(10000, 10);
            continue;
        }
        // A "*" day does not convert but does not stop the scan, so the
        // year after it still counts.
        for (long *field : {&day, &year}) {
            if (*p != '/')
                break;
            ++p;
            if (!read_field(p, *field)) {
                while (*p == ' ' || *p == '\t')
                    ++p;
                if (*p != '*')
                    break;
                ++p;
            }
        }
        if (year > 1900)
            year -= 1900;

        int32_t flags = 0;
        if (word_is_wildcard(line, 0))
            flags |= HOLIDAY_ANY_MONTH;
        if (word_is_wildcard(line, 1))
            flags |= HOLIDAY_ANY_DAY;
        if (word_is_wildcard(line, 2))
            flags |= HOLIDAY_ANY_YEAR;

        // A field that does not fit its byte would spill into its
        // neighbours (or the wildcard flags): such an entry matches no day.
        auto fits = [](long v) { return v >= 0 && v <= 255; };
        bool valid =
            fits(month) && ((flags & HOLIDAY_ANY_DAY) || fits(day)) && ((flags & HOLIDAY_ANY_YEAR) || fits(year));
        int32_t date = valid ? (int32_t)(((year & 0xFF) << 16) | ((month & 0xFF) << 8) | (day & 0xFF)) : 0;

        std::string text = line.substr(line.find(' ') + 1);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        holiday_entry &entry = holiday_list[n++];
        entry.date = date | (valid ? flags : 0);
        memset(entry.text, 0, sizeof entry.text);
        memcpy(entry.text, text.data(), std::min(text.size(), sizeof entry.text - 1));
    }
    return (int16_t)n;
}

std::vector<std::string> holidays_of_day(int month, int day, int year_1900)
{
    std::vector<std::string> texts;
    int32_t wanted = year_1900 * 65536 + month * 256 + day;
    for (const holiday_entry &entry : holiday_list) {
        int32_t date = entry.date;
        int32_t y = (date & HOLIDAY_ANY_YEAR) ? year_1900 : (date >> 16) & 0xFF;
        int32_t m = (date & HOLIDAY_ANY_MONTH) ? month : (date >> 8) & 0xFF;
        int32_t d = (date & HOLIDAY_ANY_DAY) ? day : date & 0xFF;
        if (y * 65536 + m * 256 + d == wanted)
            texts.insert(texts.begin(), entry.text);
    }
    return texts;
}
