// What one Find next step costs: from a hit to the next hit three days
// later, in a calendar of 1,000 entries (the baseline) and of 100,000 (at
// most 1.5 times as much). The days around the hits are the same in
// both; the large calendar spreads the rest over later years.
#include "bench/common/bench_calendar.h"
#include "desktop/find_walk.h"
#include "platform/kernel/sound.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int first_day = 1, last_day = 28; // of March 1991
constexpr int per_day = 5;

void add(int32_t midnight, int hour, const char *text)
{
    person = calendar_record{};
    person.date = midnight;
    person.time = midnight + hour * 3600;
    person.end_time = person.time + 1800;
    snprintf(person.address1, sizeof person.address1, "%s", text);
    person.TOVIN_alarm = 1;
    addrecord1();
}

// Every day of March 1991 has five entries; every third day one of them
// holds the searched text.
std::string make_calendar(const std::string &dir, int total)
{
    return write_bench_calendar(dir, total, [total] {
        int written = 0;
        for (int day = first_day; day <= last_day; ++day)
            for (int i = 0; i < per_day; ++i, ++written)
                add(sundry_dates_to_time_t(3, day, 91, 0, 0), 8 + i,
                    i == 2 && day % 3 == 1 ? "Lunch with the needle" : "Other entry");
        for (int i = 0; written < total; ++i, ++written)
            add(sundry_dates_to_time_t(1, 1 + i % 9000, 95, 0, 0), i % 24, "Elsewhere");
    });
}

} // namespace

int main()
{
    setenv("TZ", "EST5EDT", 1);
    tzset();
    kernel_set_sound_sink([](const SoundEvent &) {});
    fs::path dir = fs::temp_directory_path() / ("tovin-bench-find-" + std::to_string(getpid()));
    fs::create_directories(dir);

    auto measure = [&](int total) {
        make_calendar(dir.string(), total);
        // The last hit: 10 March; the next lies on 13 March.
        index_entry hit{};
        make_date_key(sundry_dates_to_time_t(3, 10, 91, 0, 0), hit.key);
        return median_us([&] {
            last_hit = hit;
            find_outcome next = find_in_calendar(hit.key, "NEEDLE", 0);
            if (!next.found || next.day != 13)
                fprintf(stderr, "unexpected step to %d/%d\n", next.month, next.day);
        });
    };
    double small = measure(1000), large = measure(100000);
    double ratio = large / small;
    printf("%-28s 1000 entries: 1.00   100000 entries: %.2f   (target <= 1.50)%s\n", "find next step", ratio,
           ratio > 1.5 ? "  OVER" : "");
    fs::remove_all(dir);
    return ratio > 1.5;
}
