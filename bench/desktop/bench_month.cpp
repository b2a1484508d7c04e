// What a full paint of the month grid costs: in a calendar of 100 entries
// (the baseline) and of 100,000 (at most 1.5 times as much), and against
// a paint of the same grid that looks nothing up (at most 3 times as
// much).
#include "bench/common/bench_calendar.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/month_view.h"
#include "desktop/view_links.h"
#include "platform/kernel/localtime.h"
#include "platform/pm/pm.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The full year, as icon_key and view_year take it; sundry_dates_to_time_t takes years since 1900,
// hence shown_year - 1900 (91) in its calls.
const int shown_month = 3, shown_year = 1991;

void add(int32_t date, int32_t time, int32_t end_time, const char *text, int alarm)
{
    person = calendar_record{};
    person.date = date;
    person.time = time;
    person.end_time = end_time;
    snprintf(person.address1, sizeof person.address1, "%s", text);
    person.TOVIN_alarm = static_cast<int16_t>(alarm);
    person.TOVIN_leadtime = 10;
    addrecord1();
}

// The shown month's entries, icons and weekly items are the same in both
// calendars; the large one spreads the rest over the other years.
std::string make_calendar(const std::string &dir, int total)
{
    return write_bench_calendar(dir, total, [total] {
        int written = 0;
        // Odd days alone get entries: day % 4 is 1 or 3, which gives two or four of them (day 5
        // has two, day 7 has four), 48 in all. With the two icons and the weekly item below, 51
        // records are the same in both calendars.
        for (int day = 1; day <= 31; day += 2)
            for (int i = 0; i <= day % 4; ++i, ++written) {
                int32_t midnight = sundry_dates_to_time_t(shown_month, day, shown_year - 1900, 0, 0);
                add(midnight, midnight + 9 * 3600, midnight + 10 * 3600, "Entry of the month", 1);
            }
        for (int day : {8, 22}) {
            add(icon_key(shown_month, day, shown_year), 0, 0, "ICONICONICON", 6);
            ++written;
        }
        int32_t made = sundry_dates_to_time_t(shown_month, 6, shown_year - 1900, 9, 0);
        // The date field holds the small number 4 here, not a midnight; the real date, 6 March, is
        // carried in the time fields.
        add(4, made, made + 3600, "\xE4-Weekly", 1);
        ++written;
        // Fills up to the total: 49 records in the small calendar, 99,949 in the large one. The
        // day number runs from 1 to 9000 counted from 1 January 1995, so the filler starts years
        // after the shown month and adds nothing to its cells.
        for (int i = 0; written < total; ++i, ++written) {
            int32_t midnight = sundry_dates_to_time_t(1, 1 + i % 9000, 95, 0, 0);
            add(midnight, midnight + (i % 24) * 3600, midnight + (i % 24) * 3600 + 1800, "Other day", 1);
        }
    });
}

// The whole grid, painted now: the view and every cell.
void full_paint()
{
    WinInvalidateRect(monthly_view, nullptr, TRUE);
    WinUpdateWindow(monthly_view);
}

} // namespace

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "EST5EDT", 1);
    tzset();
    fs::path dir = fs::temp_directory_path() / ("tovin-bench-month-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    // Needs the zone set above. The clock then stands still at noon on 14 March 1991, so today
    // lies in the shown month whenever the benchmark runs.
    int64_t noon = sundry_dates_to_time_t(shown_month, 14, shown_year - 1900, 12, 0);
    kernel_set_clock([noon] { return noon; });

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    register_month_view_resources();
    view_month = start_month = shown_month;
    view_year = shown_year;
    std::string small = make_calendar(dir.string(), 100);
    std::string large = make_calendar(dir.string(), 100000);

    monthly_view = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MONTHWNDPROC, 0, MONTHLY_VIEW_TEMPLATE, nullptr);
    WinSetWindowPos(monthly_view, 0, 0, 0, 400, 460, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // An untimed paint first, so that one-time set-up costs stay out of the small calendar's
    // figure, which is the baseline.
    full_paint();

    // Writing the large calendar last left it current, so the small one has to be selected again
    // before its paints are timed.
    TOVIN_set_data_file(small.c_str());
    double small_paint = median_us(full_paint);
    TOVIN_set_data_file(large.c_str());
    double large_paint = median_us(full_paint);
    // The large calendar is still selected here, so this paint and the one before it differ in the
    // flag alone.
    monthly_paint = false;
    double no_lookups = median_us(full_paint);
    monthly_paint = true;

    int status = 0;
    // Each ratio is printed even after an earlier one went over; a single one over its target is
    // enough to make the exit status 1.
    auto report = [&](const char *what, double ratio, double target) {
        printf("%-44s %.2f   (target <= %.2f)%s\n", what, ratio, target, ratio > target ? "  OVER" : "");
        if (ratio > target)
            status = 1;
    };
    printf("month grid paint, 100 entries = 1.00\n");
    report("month grid paint, 100000 entries", large_paint / small_paint, 1.5);
    printf("month grid paint without lookups = 1.00\n");
    report("month grid paint with lookups, 100000 entries", large_paint / no_lookups, 3.0);

    WinDestroyWindow(monthly_view);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    fs::remove_all(dir);
    return status;
}
