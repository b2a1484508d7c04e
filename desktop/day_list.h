// The content of a daily view's entry list and the marks of its time
// list, read from the store.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct day_listing {
    // The lines of the entry list, top first: the day's holidays, then
    // each entry in begin-time order with its non-empty second and third
    // lines.
    std::vector<std::string> lines;
    // The half hours (0-47) that an entry of the day covers.
    std::array<bool, 48> covered{};
    // A record could not be read or holds damaged times: the error alarm
    // has sounded and nothing is listed.
    bool failed = false;
    // The index met a database error: the day is not known, nothing is
    // listed, and the data-file message says so (no alarm).
    bool damaged = false;
    // False when the file pair could not be opened: nothing was read and
    // the view's list stays as it was.
    bool filled = false;
};

// Collects the day (year less 1900) with the file pair open: the records
// under the day's key, then the weekly items of its weekday, sorted
// stably by begin time, each marked when it begins before the entry
// listed just before it ends; the holidays on top.
day_listing collect_day_list(int month, int day, int year_1900);

// A list refill for a view: makes the view's file current, opens the
// pair, collects, closes and parks the file again. 1 when the view's file
// could not be made current (nothing is collected), else 0. A damaged
// index (met in the open or in the walk) is reported once the pair is
// closed.
int refresh_day_listing(std::string_view view_title, int month, int day, int year_1900, day_listing &out);
