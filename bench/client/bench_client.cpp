// One request of the client (establish, call, check, disconnect) against
// the bare RPC call of the same request through the library, both to a
// request server on loopback. Run by bench/client.sh inside a network
// namespace of its own, whose port mapper the server registers with.
#include "client/client_state.h"
#include "client/connection.h"
#include "client/main_window.h"
#include "client/reply_checks.h"
#include "client/selection.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"
#include "platform/tcpip/echo.h"
#include "platform/tcpip/rpc_clients.h"
#include "platform/tcpip/tcpip.h"
#include "protocol/calstubs.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

CLIENT *bare = nullptr;
args request{};

void BM_BareCall(benchmark::State &state)
{
    for (auto _ : state)
        if (!calproc_check_auth_4(&request, bare))
            state.SkipWithError("the call failed");
}

void BM_OneRequest(benchmark::State &state)
{
    for (auto _ : state) {
        if (!establish_connection("localhost")) {
            state.SkipWithError("no connection");
            break;
        }
        res *reply = communicate(CHECK_AUTH, &request);
        check_check_auth_results(reply);
        disconnect();
        pm_test_clear_message_boxes();
    }
}

// The steps of a connection that the bare call does not take, to show
// where the cost lies.
void BM_Lookup(benchmark::State &state)
{
    host_entry e;
    for (auto _ : state)
        tcpip_gethostbyname("localhost", e);
}
void BM_Echo(benchmark::State &state)
{
    for (auto _ : state)
        tcpip_echo(htonl(INADDR_LOOPBACK), 200);
}
void BM_Portmap(benchmark::State &state)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (auto _ : state)
        tcpip_pmap_getport(&a, CAL_PROG, CAL_VERS, IPPROTO_UDP);
}
BENCHMARK(BM_Lookup)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Echo)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_Portmap)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_BareCall)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_OneRequest)->MinTime(1.0)->UseRealTime();

class TimeReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.iterations > 0)
                seconds[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("BENCH_IN_NAMESPACE")) {
        std::fprintf(stderr, "bench_client: run by bench/client.sh\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    WinInitialize(0);
    WinCreateMsgQueue(0, 0);
    register_client_resources();
    kernel_set_sound_sink([](const SoundEvent &) {});
    pm_test_script_message_boxes({});
    szYrUid = "ann";
    clnt_host = "localhost";
    fill_caller(request);
    request.request_sent_to_srv = CHECK_AUTH;
    request.arg_data.dtype = I_NT;
    szHosts[0] = "localhost";
    curr_req = 0;
    // The trace lines of each connection would be most of the cost.
    if (!std::freopen("/dev/null", "w", stderr))
        return 1;

    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sock = RPC_ANYSOCK;
    bare = clntudp_create(&server, CAL_PROG, CAL_VERS, timeval{10, 0}, &sock);
    if (!bare)
        return 1;

    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double call = reporter.seconds["BM_BareCall/min_time:1.000/real_time"];
    double one = reporter.seconds["BM_OneRequest/min_time:1.000/real_time"];
    double portmap = reporter.seconds["BM_Portmap/min_time:0.500/real_time"];
    double echo = reporter.seconds["BM_Echo/min_time:0.500/real_time"];
    double lookup = reporter.seconds["BM_Lookup/min_time:0.500/real_time"];
    if (call > 0) {
        std::printf("one request (establish, call, check, disconnect) / bare call: %.2fx (target at most 2x)\n",
                    one / call);
        std::printf("  of which the port mapper query / bare call: %.2fx, the echo: %.2fx\n", portmap / call,
                    echo / call);
        // The steps a request cannot leave out, each measured alone.
        std::printf("  look-up, echo, port mapper query and call alone / bare call: %.2fx\n",
                    (lookup + echo + portmap + call) / call);
    }
    clnt_destroy(bare);
    return 0;
}
