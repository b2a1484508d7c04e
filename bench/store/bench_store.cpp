// Store benchmarks, each against a plain-file baseline measured in the
// same run:
//   day lookup (open the pair, find a day, read its entries, close) in
//   calendars of 1,000 and 100,000 entries, against one open-read-close
//   of a 259-byte record: at most 20 times, and the large calendar at
//   most 1.5 times the small one;
//   add through addrecord, each its own open-close bracket as the desktop
//   makes it, against an open-append-close of 259 bytes: at most 100
//   times;
//   a walk of all entries of the 100,000-entry calendar, reading each
//   record, against a sequential read of its record file: at most 5 times.
#include "platform/kernel/sound.h"
#include "store/calendob.h"
#include "store/dates.h"
#include "store/index_walk.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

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

std::map<int, calendar> calendars;

// A calendar of `entries` records, five a day from 1 January 1980 on,
// built through the store in one open.
const calendar &calendar_of(int entries)
{
    auto it = calendars.find(entries);
    if (it != calendars.end())
        return it->second;
    calendar cal;
    cal.data = work_dir + "/cal" + std::to_string(entries) + ".cal";
    TOVIN_set_data_file(cal.data.c_str());
    store_set_create_prompt([](const char *) { return CREATE_PROMPT_OK; });
    if (openfiles1() != 0) {
        std::fprintf(stderr, "bench_store: cannot create %s\n", cal.data.c_str());
        std::exit(1);
    }
    int16_t saved = CALENDOB_close_file_at_write;
    CALENDOB_close_file_at_write = 0;
    for (int i = 0; i < entries; ++i) {
        int day = i / entries_per_day;
        int32_t midnight = sundry_dates_to_time_t(1, static_cast<int16_t>(1 + day), 80, 0, 0);
        if (i % entries_per_day == 0)
            cal.days.push_back(midnight);
        std::memset(&person, 0, sizeof person);
        person.date = midnight;
        person.time = midnight + 3600 * (8 + i % entries_per_day);
        person.end_time = person.time + 1800;
        set_record_text(person.address1, "Meeting with the planning group");
        set_record_text(person.address2, "Room 4");
        addrecord1();
    }
    CALENDOB_close_file_at_write = saved;
    closefiles(0);
    return calendars.emplace(entries, cal).first->second;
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
    const calendar &cal = calendar_of(static_cast<int>(state.range(0)));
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
                if (std::fseek(namefile, e.recptr, SEEK_SET) == 0 && TOVIN_fread(&rec, CALENDAR_RECORD_SIZE, 1, namefile) == 1)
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

void BM_AddRecord(benchmark::State &state)
{
    std::string data = work_dir + "/add.cal";
    TOVIN_set_data_file(data.c_str());
    store_set_create_prompt([](const char *) { return CREATE_PROMPT_OK; });
    openfiles();  // the desktop's start-up test of the pair
    CALENDOB_close_file_at_write = 1;
    int32_t day = sundry_dates_to_time_t(6, 1, 95, 0, 0);
    int i = 0;
    for (auto _ : state) {
        std::memset(&person, 0, sizeof person);
        person.date = day + 86400 * (i++ % 365);
        person.time = person.date + 36000;
        person.end_time = person.time + 3600;
        set_record_text(person.address1, "Dentist");
        if (addrecord() != 1) {
            state.SkipWithError("addrecord failed");
            break;
        }
    }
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
    const calendar &cal = calendar_of(100000);
    TOVIN_set_data_file(cal.data.c_str());
    int64_t visited = 0;
    for (auto _ : state) {
        int16_t status = openfiles1();
        if (status < 2) {
            record_reader reader(namefile);
            walk_all(&nameindex, [&](index_entry &e) {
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
BENCHMARK(BM_DayLookup)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainOpenAppendClose)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddRecord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainSequentialRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WalkAll)->Unit(benchmark::kMicrosecond);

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

bool print_ratio(const summary_reporter &r, const char *what, const std::string &measured,
                 const std::string &baseline, double target)
{
    auto m = r.times.find(measured), b = r.times.find(baseline);
    if (m == r.times.end() || b == r.times.end() || b->second <= 0) {
        std::printf("%-48s  not measured\n", what);
        return false;
    }
    double ratio = m->second / b->second;
    bool ok = ratio <= target;
    std::printf("%-48s %8.2fx  (target at most %gx)  %s\n", what, ratio, target, ok ? "ok" : "OVER");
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

    std::printf("\nStore against its baselines (same run):\n");
    print_ratio(reporter, "day lookup, 1,000 entries / open-read-close", "BM_DayLookup/1000",
                "BM_PlainOpenReadClose", 20);
    print_ratio(reporter, "day lookup, 100,000 entries / open-read-close", "BM_DayLookup/100000",
                "BM_PlainOpenReadClose", 20);
    print_ratio(reporter, "day lookup, 100,000 / 1,000 entries", "BM_DayLookup/100000", "BM_DayLookup/1000", 1.5);
    print_ratio(reporter, "addrecord / open-append-close", "BM_AddRecord", "BM_PlainOpenAppendClose", 100);
    print_ratio(reporter, "walk of 100,000 entries / sequential read", "BM_WalkAll", "BM_PlainSequentialRead", 5);

    closefiles(0);
    std::filesystem::remove_all(work_dir);
    benchmark::Shutdown();
    return 0;
}
