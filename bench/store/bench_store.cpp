// Store benchmarks, each against a plain-file baseline measured in the
// same run, on calendars written in date order and in random order (as a
// calendar filled over the years is: a day's entries lie far apart):
//   day lookup (open the pair, find a day, read its entries, close) in
//   calendars of 1,000 and 100,000 entries, against one open-read-close
//   of a 259-byte record: at most 20 times, and the large calendar at
//   most 1.5 times the small one;
//   the first day lookup of a fresh process (what every console tool run
//   pays) against a head -c 259 of the record file: at most 1.5 times;
//   add through addrecord, each its own open-close bracket as the desktop
//   makes it, into a new calendar and into calendars of 100,000 and
//   1,000,000 entries written in random order, against an
//   open-append-close of 259 bytes: at most 8 times;
//   a walk of all entries of the 100,000-entry calendar, reading each
//   record, against a sequential read of its record file: at most 5 times.
#include "bench/common/bench_calendar.h"
#include "platform/kernel/sound.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"
#include "store/index_walk.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int entries_per_day = 5;

std::string work_dir;

struct calendar {
    std::string data;
    std::vector<int32_t> days;
};

std::map<std::pair<int, bool>, calendar> calendars;

// A calendar of `entries` records, five a day from 1 January 1980 on,
// built through the store in one open, written in date order or in
// random order.
const calendar &calendar_of(int entries, bool random = false)
{
    auto it = calendars.find({entries, random});
    if (it != calendars.end())
        return it->second;
    calendar cal;
    for (int day = 0; day < entries / entries_per_day; ++day)
        cal.days.push_back(sundry_dates_to_time_t(1, static_cast<int16_t>(1 + day), 80, 0, 0));
    std::string name = "cal" + std::to_string(entries) + (random ? "r" : "") + ".cal";
    cal.data = write_bench_calendar(
        work_dir, entries,
        [&] {
            for (int i : entry_order(entries, random)) {
                std::memset(&person, 0, sizeof person);
                person.date = cal.days[static_cast<size_t>(i / entries_per_day)];
                person.time = person.date + 3600 * (8 + i % entries_per_day);
                person.end_time = person.time + 1800;
                set_record_text(person.address1, "Meeting with the planning group");
                set_record_text(person.address2, "Room 4");
                addrecord1();
            }
        },
        name);
    return calendars.emplace(std::pair{entries, random}, cal).first->second;
}

void BM_PlainOpenReadClose(benchmark::State &state)
{
    const calendar &cal = calendar_of(1000);
    char buf[CALENDAR_RECORD_SIZE];
    for (auto _ : state) {
        FILE *fp = std::fopen(cal.data.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buf, CALENDAR_RECORD_SIZE, 1, fp));
        std::fclose(fp);
    }
}

void BM_DayLookup(benchmark::State &state)
{
    const calendar &cal = calendar_of(static_cast<int>(state.range(0)), state.range(1) != 0);
    TOVIN_set_data_file(cal.data.c_str());
    size_t next = 0;
    int64_t read = 0;
    for (auto _ : state) {
        std::string key = date_key(cal.days[next]);
        next = (next + 7919) % cal.days.size();
        int16_t status = openfiles1();
        if (status < 2) {
            walk_key(&nameindex, key.c_str(), [&](index_entry &e) {
                calendar_record rec;
                if (std::fseek(namefile, e.recptr, SEEK_SET) == 0 &&
                    TOVIN_fread(&rec, CALENDAR_RECORD_SIZE, 1, namefile) == 1)
                    ++read;
                return true;
            });
        }
        closefiles(status);
    }
    if (read != static_cast<int64_t>(state.iterations()) * entries_per_day)
        state.SkipWithError("a day lookup missed entries");
}

void BM_PlainOpenAppendClose(benchmark::State &state)
{
    std::string path = work_dir + "/append.bin";
    unsigned char buf[CALENDAR_RECORD_SIZE] = {};
    for (auto _ : state) {
        FILE *fp = std::fopen(path.c_str(), "ab");
        std::fwrite(buf, CALENDAR_RECORD_SIZE, 1, fp);
        std::fclose(fp);
    }
    std::filesystem::remove(path);
}

// Adds to `data` through addrecord, each in its own open-close bracket
// as the desktop makes it; the i-th goes to day `first` + `day_of(i)`.
void run_adds(benchmark::State &state, const std::string &data, int32_t first, int (*day_of)(int))
{
    TOVIN_set_data_file(data.c_str());
    store_set_create_prompt([](const char *) { return CREATE_PROMPT_OK; });
    openfiles(); // the desktop's start-up test of the pair, once in a process
    CALENDOB_close_file_at_write = 1;
    int i = 0;
    for (auto _ : state) {
        std::memset(&person, 0, sizeof person);
        person.date = first + 86400 * day_of(i++);
        person.time = person.date + 36000;
        person.end_time = person.time + 3600;
        set_record_text(person.address1, "Dentist");
        if (addrecord() != 1) {
            state.SkipWithError("addrecord failed");
            break;
        }
    }
}

void BM_AddRecord(benchmark::State &state)
{
    run_adds(state, work_dir + "/add.cal", sundry_dates_to_time_t(6, 1, 95, 0, 0), [](int i) { return i % 365; });
}

// The calendars that adds go into, kept between runs beside the build:
// `entries` records over 10,000 days from 1 January 1980, written in
// random order. Each run adds to a copy of its own, made once.
std::string existing_calendar(int entries)
{
    constexpr int spread_days = 10000;
    std::string base = "add" + std::to_string(entries) + "r";
    std::string copy = work_dir + "/" + base;
    if (std::filesystem::exists(copy + ".cal"))
        return copy + ".cal";
    std::string cached = std::string(BENCH_CACHE_DIR) + "/" + base;
    if (!std::filesystem::exists(cached + ".ind")) {
        std::filesystem::create_directories(BENCH_CACHE_DIR);
        std::printf("building the %d-entry calendar for adds in %s (once)\n", entries, BENCH_CACHE_DIR);
        std::fflush(stdout);
        std::string building = work_dir + "/building";
        std::filesystem::create_directories(building);
        std::string data = write_bench_calendar(
            building, entries,
            [&] {
                for (int i : entry_order(entries, true)) {
                    std::memset(&person, 0, sizeof person);
                    person.date = sundry_dates_to_time_t(1, static_cast<int16_t>(1 + i % spread_days), 80, 0, 0);
                    person.time = person.date + 60 * (480 + i / spread_days % 600);
                    person.end_time = person.time + 1800;
                    set_record_text(person.address1, "Meeting with the planning group");
                    set_record_text(person.address2, "Room 4");
                    addrecord1();
                }
            },
            base + ".cal");
        closefiles(0);
        // The index last: it marks the pair whole.
        std::filesystem::copy_file(data, cached + ".cal", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(building + "/" + base + ".ind", cached + ".ind.tmp",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(cached + ".ind.tmp", cached + ".ind");
        std::filesystem::remove_all(building);
    }
    for (const char *ext : {".cal", ".ind"})
        std::filesystem::copy_file(cached + ext, copy + ext, std::filesystem::copy_options::overwrite_existing);
    return copy + ".cal";
}

// Adds spread over the days of an existing calendar (from June 1987 on,
// 37 days apart), each to a day that has entries already.
void BM_AddRecordExisting(benchmark::State &state)
{
    run_adds(state, existing_calendar(static_cast<int>(state.range(0))), sundry_dates_to_time_t(6, 1, 87, 0, 0),
             [](int i) { return i * 37 % 7000; });
}

void BM_PlainSequentialRead(benchmark::State &state)
{
    const calendar &cal = calendar_of(100000);
    char buf[CALENDAR_RECORD_SIZE];
    for (auto _ : state) {
        FILE *fp = std::fopen(cal.data.c_str(), "rb");
        int64_t n = 0;
        while (std::fread(buf, CALENDAR_RECORD_SIZE, 1, fp) == 1)
            ++n;
        benchmark::DoNotOptimize(n);
        std::fclose(fp);
    }
}

void BM_WalkAll(benchmark::State &state)
{
    const calendar &cal = calendar_of(100000, state.range(0) != 0);
    TOVIN_set_data_file(cal.data.c_str());
    int64_t visited = 0;
    for (auto _ : state) {
        int16_t status = openfiles1();
        if (status < 2) {
            record_reader reader(namefile);
            walk_all_reading(&nameindex, reader, [&](index_entry &e) {
                calendar_record rec;
                if (reader.read(e.recptr, rec))
                    ++visited;
                return true;
            });
        }
        closefiles(status);
    }
    if (visited != static_cast<int64_t>(state.iterations()) * 100001)
        state.SkipWithError("the walk missed entries");
}

BENCHMARK(BM_PlainOpenReadClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DayLookup)->Args({1000, 0})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainOpenAppendClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddRecordExisting)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkAll)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the summary.
class summary_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// The time a process takes from its start to its end, in microseconds;
// negative when it fails.
double run_us(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::micro>(end - start).count();
}

// A fresh process's first day lookup in the 100,000-entry calendar of
// random order, against head -c 259 of its record file: the ratio of the
// medians of alternating runs, 0 when either fails.
double first_lookup_ratio()
{
    const calendar &cal = calendar_of(100000, true);
    std::vector<double> lookup, head;
    for (int i = 0; i < 105; ++i) {
        std::string key = date_key(cal.days[static_cast<size_t>(i) * 7919 % cal.days.size()]);
        double l = run_us({BENCH_FIRST_LOOKUP, cal.data, key}), h = run_us({"head", "-c", "259", cal.data});
        if (l < 0 || h < 0)
            return 0;
        if (i >= 5) { // after the caches are warm
            lookup.push_back(l);
            head.push_back(h);
        }
    }
    std::sort(lookup.begin(), lookup.end());
    std::sort(head.begin(), head.end());
    return lookup[lookup.size() / 2] / head[head.size() / 2];
}

bool print_ratio(const summary_reporter &r, const char *what, const std::string &measured, const std::string &baseline,
                 double target)
{
    auto m = r.times.find(measured), b = r.times.find(baseline);
    if (m == r.times.end() || b == r.times.end() || b->second <= 0) {
        std::printf("%-52s  not measured\n", what);
        return false;
    }
    double ratio = m->second / b->second;
    bool ok = ratio <= target;
    std::printf("%-52s %8.2fx  (target at most %gx)  %s\n", what, ratio, target, ok ? "ok" : "OVER");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    char tmpl[] = "/tmp/tovin-bench-store-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    work_dir = tmpl;
    if (::chdir(work_dir.c_str()) != 0)
        return 1;
    kernel_set_sound_sink([](const SoundEvent &) {});

    benchmark::Initialize(&argc, argv);
    summary_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    double first_lookup = first_lookup_ratio();

    std::printf("\nStore against its baselines (same run):\n");
    print_ratio(reporter, "day lookup, 1,000 entries / open-read-close", "BM_DayLookup/1000/0", "BM_PlainOpenReadClose",
                20);
    print_ratio(reporter, "day lookup, 100,000 entries / open-read-close", "BM_DayLookup/100000/0",
                "BM_PlainOpenReadClose", 20);
    print_ratio(reporter, "day lookup, 100,000 random order / open-read-close", "BM_DayLookup/100000/1",
                "BM_PlainOpenReadClose", 20);
    print_ratio(reporter, "day lookup, 100,000 random order / 1,000 entries", "BM_DayLookup/100000/1",
                "BM_DayLookup/1000/0", 1.5);
    if (first_lookup > 0)
        std::printf("%-52s %8.2fx  (target at most 1.5x)  %s\n", "first day lookup of a process / head -c 259",
                    first_lookup, first_lookup <= 1.5 ? "ok" : "OVER");
    else
        std::printf("%-52s  not measured\n", "first day lookup of a process / head -c 259");
    print_ratio(reporter, "addrecord, new calendar / open-append-close", "BM_AddRecord", "BM_PlainOpenAppendClose", 8);
    print_ratio(reporter, "addrecord, 100,000 entries / open-append-close", "BM_AddRecordExisting/100000",
                "BM_PlainOpenAppendClose", 8);
    print_ratio(reporter, "addrecord, 1,000,000 entries / open-append-close", "BM_AddRecordExisting/1000000",
                "BM_PlainOpenAppendClose", 8);
    print_ratio(reporter, "walk of 100,000 entries / sequential read", "BM_WalkAll/0", "BM_PlainSequentialRead", 5);
    print_ratio(reporter, "walk of 100,000 random order / sequential read", "BM_WalkAll/1", "BM_PlainSequentialRead",
                5);

    closefiles(0);
    std::filesystem::remove_all(work_dir);
    benchmark::Shutdown();
    return 0;
}
