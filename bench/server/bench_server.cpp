// Requests per second of the request server on loopback: the day query on
// a day of 10 entries in a 100,000-entry calendar and a booking, each
// against the null procedure of the same server in the same run.
#include "tests/server/server_harness.h"

#include "tools/tools_store.h"
#include "store/file_pair.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using namespace tools;

namespace fs = std::filesystem;

namespace {

TempDir *dir;
ServerProcess *server;
CLIENT *client;
const uint32_t loopback = htonl(INADDR_LOOPBACK);

// 10,000 days of 10 entries each, written in one open of the pair; the
// asked day (2 March 1992) is one of them.
void build_calendar() {
    TOVIN_set_data_file((dir->path() + "/tovin.cal").c_str());
    if (openfiles(open_variant::creating) != 0) {
        std::fprintf(stderr, "cannot create the calendar\n");
        std::exit(1);
    }
    int32_t first_day = local_time(1992, 3, 2) - 5000 * 86400;
    for (int day = 0; day < 10000; ++day) {
        int32_t midnight = first_day + day * 86400;
        for (int e = 0; e < 10; ++e) {
            calendar_record r{};
            r.date = midnight;
            r.time = midnight + (8 + e) * 3600;
            r.end_time = r.time + 1800;
            set_record_text(r.address1, "Meeting about the quarterly figures");
            set_record_text(r.address2, "Room 4");
            person = r;
            addrecord();
        }
    }
    closefiles(0);
}

void BM_NullProcedure(benchmark::State &state) {
    timeval timeout{25, 0};
    auto none = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
    for (auto _ : state)
        if (clnt_call(client, 0, none, nullptr, none, nullptr, timeout) != RPC_SUCCESS)
            state.SkipWithError("null call failed");
    state.SetItemsProcessed(state.iterations());
}

void BM_DayQuery(benchmark::State &state) {
    for (auto _ : state) {
        Reply r = query_day(client, "3/2/92");
        if (r.error != NO_ERROR)
            state.SkipWithError("day query failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_Booking(benchmark::State &state) {
    static int next = 0;
    for (auto _ : state) {
        // A free slot every time: the calendar's days end in 2005, the
        // bookings go to 2010 and on, many to a day (from 4:00, clear of
        // the daylight-saving switch).
        int n = next++;
        char date[16], begin[16], end[16];
        std::snprintf(date, sizeof date, "%d/%d/%02d", n % 12 + 1, n / 12 % 28 + 1,
                      n / 336 / 20 % 28 + 10);
        std::snprintf(begin, sizeof begin, "%d:0", 4 + n / 336 % 20);
        std::snprintf(end, sizeof end, "%d:59", 4 + n / 336 % 20);
        Reply r = book(client, date, begin, end, "Booked from far away");
        if (r.error != NO_ERROR)
            state.SkipWithError(("booking failed with status " + std::to_string(r.error)).c_str());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_NullProcedure)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_DayQuery)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_Booking)->MinTime(1.0)->UseRealTime();

class RateReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> rate;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.iterations > 0)
                rate[run.benchmark_name()] =
                    run.iterations / (run.GetAdjustedRealTime() * run.iterations /
                                      benchmark::GetTimeUnitMultiplier(run.time_unit));
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv) {
    setenv("TZ", "EST5EDT", 1);
    tzset();
    if (std::string why = ensure_rpcbind(); !why.empty()) {
        std::fprintf(stderr, "bench_server: %s\n", why.c_str());
        return 1;
    }
    TempDir temp;
    dir = &temp;
    fs::create_directories(temp.path() + "/cal");
    fs::create_directories(temp.path() + "/run");
    build_calendar();
    pmap_unset(CAL_PROG, CAL_VERS);
    ServerProcess process;
    server = &process;
    ServerOptions o;
    o.args = {"-t"};
    o.typed = "ann\n";
    o.directory = temp.path();
    o.env = {{"HOSTNAME", "localhost"},
             {"TOVIN_DIR", temp.path() + "/cal"},
             {"XDG_RUNTIME_DIR", temp.path() + "/run"},
             {"TZ", "EST5EDT"}};
    process.start(o, temp.path());
    if (!process.wait_registered() || !(client = calendar_client(loopback))) {
        std::fprintf(stderr, "bench_server: the server did not start\n%s", process.err().c_str());
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double null_rate = reporter.rate["BM_NullProcedure/min_time:1.000/real_time"];
    if (null_rate > 0) {
        for (auto [name, target] : {std::pair{"BM_DayQuery", 0.5}, std::pair{"BM_Booking", 0.3}}) {
            double r = reporter.rate[std::string(name) + "/min_time:1.000/real_time"];
            std::printf("%-12s %8.0f requests/s, %.2f of the null procedure's %.0f (target %.1f)\n",
                        name + 3, r, r / null_rate, null_rate, target);
        }
    }
    clnt_destroy(client);
    process.stop();
    pmap_unset(CAL_PROG, CAL_VERS);
    return 0;
}
