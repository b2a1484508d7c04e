// What a day of 20 entries costs to list, to show in a new daily view
// (create, fill, first paint) and to write as reminders, in a small
// calendar and in a large one. The small calendar is the baseline; the
// large one may cost at most 1.5 times as much.
#include "bench/common/bench_calendar.h"
#include "desktop/day_list.h"
#include "desktop/reminder_writer.h"
#include "platform/kernel/localtime.h"
#include "store/calendob.h"
#include "store/dates.h"

#ifdef TOVIN_BENCH_VIEW
#include "desktop/daily_view.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"

#include <QApplication>
#endif

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int day_entries = 20;
const int month = 3, day = 14, year_1900 = 91;

void fill_record(int32_t midnight, int hour, int minute, const char *text)
{
    person = calendar_record{};
    person.date = midnight;
    person.time = midnight + hour * 3600 + minute * 60;
    person.end_time = person.time + 1800;
    snprintf(person.address1, sizeof person.address1, "%s", text);
    person.TOVIN_alarm = 1;
    person.TOVIN_leadtime = 10;
}

// A calendar of `total` entries, 20 of them on the measured day and the
// rest spread over the days around it, written in one open of the pair.
std::string make_calendar(const std::string &dir, int total)
{
    return write_bench_calendar(dir, total, [total] {
        int32_t target = sundry_dates_to_time_t(month, day, year_1900, 0, 0);
        for (int i = 0; i < total - day_entries; ++i) {
            int offset_days = 1 + i % 3000;
            int32_t midnight = sundry_dates_to_time_t(1, offset_days, 85, 0, 0);
            if (midnight == target)
                midnight += 86400;
            fill_record(midnight, i % 24, 0, "Other day");
            addrecord1();
        }
        for (int i = 0; i < day_entries; ++i) {
            fill_record(target, 8 + i / 2, (i % 2) * 30, "Entry of the day");
            addrecord1();
        }
    });
}

} // namespace

int main()
{
    setenv("TZ", "EST5EDT", 1);
    tzset();
    fs::path dir = fs::temp_directory_path() / ("tovin-bench-daily-" + std::to_string(getpid()));
    fs::create_directories(dir);
    setenv("HOME", dir.c_str(), 1); // the reminder file lands here
    unsetenv("DPATH");
    unsetenv("USER_DATA");
    int64_t noon = sundry_dates_to_time_t(month, day, year_1900, 12, 0);
    kernel_set_clock([noon] { return noon; });

#ifdef TOVIN_BENCH_VIEW
    char runtime[] = "/tmp/bench_daily.XXXXXX";
    if (const char *d = mkdtemp(runtime)) {
        setenv("XDG_RUNTIME_DIR", d, 1);
        setenv("XDG_CONFIG_HOME", d, 1);
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    register_daily_view_resources();
#endif

    struct result {
        double fill, view, rewrite;
    };
    auto measure = [&](int total) {
        std::string path = make_calendar(dir.string(), total);
        std::string title = "Thursday, March 14 , 1991 '" + path + "'";
        result r;
        r.fill = median_us([&] {
            day_listing listing;
            refresh_day_listing(title, month, day, year_1900, listing);
            if (listing.lines.size() != day_entries)
                fprintf(stderr, "unexpected listing of %zu lines\n", listing.lines.size());
        });
        r.view = 0;
#ifdef TOVIN_BENCH_VIEW
        TOVIN_set_data_file(path.c_str());
        r.view = median_us([] {
            open_daily_view(month, day, year_1900);
            HWND view = latest_daily_view;
            pm_test_dispatch_pending();
            WinUpdateWindow(view);
            QApplication::processEvents();
            WinDestroyWindow(view);
        });
#endif
        TOVIN_set_data_file(path.c_str());
        r.rewrite = median_us([] { write_reminder_file(); });
        return r;
    };
    result small = measure(100), large = measure(100000);
    int status = 0;
    auto report = [&](const char *what, double base, double big) {
        double ratio = big / base;
        printf("%-28s 100 entries: 1.00   100000 entries: %.2f   (target <= 1.50)%s\n", what, ratio,
               ratio > 1.5 ? "  OVER" : "");
        if (ratio > 1.5)
            status = 1;
    };
    report("daily list fill", small.fill, large.fill);
    if (small.view > 0)
        report("daily view open and paint", small.view, large.view);
    report("reminder rewrite", small.rewrite, large.rewrite);
    fs::remove_all(dir);
    return status;
}
