// Requests per second of the request server on loopback, both servers
// pinned to one CPU: the day query on a day of 10 entries in a
// 100,000-entry calendar written in random order, and a booking, against
// the barest ONC RPC server answering its null procedure, with the client
// on the servers' CPU and with the client on a CPU of its own (there at
// least 0.5 and 0.3 of the bare rate). The servers and their own port
// mapper run in a network of their own (tests/support), never on the
// machine's.
#include "bench/common/bench_calendar.h"
#include "protocol/calstubs.h"
#include "store/calendob.h"
#include "tests/support/private_net.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The bare server's program: one of the numbers left to users.
constexpr unsigned long NULL_PROG = 0x34122199, NULL_VERS = 1;
constexpr int days = 10000, day_entries = 10;

CLIENT *bare_client, *server_client;
std::vector<pid_t> started;

// Starts a program in a session of its own that dies with this process;
// `cpu` >= 0 pins it to that CPU.
pid_t start(const std::vector<std::string> &args, const std::string &dir, const std::string &in, const std::string &out,
            int cpu, const std::map<std::string, std::string> &env = {})
{
    pid_t pid = fork();
    if (pid != 0) {
        if (pid > 0)
            started.push_back(pid);
        return pid;
    }
    setsid();
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(cpu, &set);
        sched_setaffinity(0, sizeof set, &set);
    }
    if (chdir(dir.c_str()) != 0)
        _exit(126);
    for (auto &[name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(i, 0);
    dup2(o, 1);
    dup2(o, 2);
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void stop_started()
{
    for (pid_t pid : started) {
        kill(-pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    started.clear();
}

// A UDP client of a program registered on loopback, waiting for it to
// register; null when it does not.
CLIENT *client_of(unsigned long program, unsigned long version)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int i = 0; i < 200 && a.sin_port == 0; ++i) {
        a.sin_port = htons(pmap_getport(&a, program, version, IPPROTO_UDP));
        if (a.sin_port == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (a.sin_port == 0)
        return nullptr;
    int sock = RPC_ANYSOCK;
    timeval wait{1, 0};
    return clntudp_create(&a, program, version, wait, &sock);
}

int32_t midnight_of(int day) // days from 1 January 1980
{
    struct tm t = {};
    t.tm_year = 80;
    t.tm_mday = 1 + day;
    t.tm_isdst = -1;
    return static_cast<int32_t>(mktime(&t));
}

// 10,000 days of 10 entries each from 1 January 1980 (to May 2007), in
// random order; the asked day (2 March 1992) is one of them.
void build_calendar(const std::string &dir)
{
    write_bench_calendar(
        dir, days * day_entries,
        [] {
            for (int n : entry_order(days * day_entries, true)) {
                int32_t midnight = midnight_of(n / day_entries);
                person = calendar_record{};
                person.date = midnight;
                person.time = midnight + (8 + n % day_entries) * 3600;
                person.end_time = person.time + 1800;
                set_record_text(person.address1, "Meeting about the quarterly figures");
                set_record_text(person.address2, "Room 4");
                addrecord1();
            }
        },
        "tovin.cal");
}

args request(requestype type)
{
    static char user[] = "ann", host[] = "localhost";
    args a{};
    a.clnt_username = user;
    a.clnt_passwd = user;
    a.clnt_host_name = host;
    a.request_sent_to_srv = type;
    return a;
}

bool null_call(CLIENT *client)
{
    timeval timeout{TIMEOUT, 0};
    auto none = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
    return clnt_call(client, NULLPROC, none, nullptr, none, nullptr, timeout) == RPC_SUCCESS;
}

bool day_query()
{
    args a = request(QUERY_IF_FREE_DATE);
    static char date[] = "3/2/92";
    a.arg_data.dtype = S_TRING;
    a.arg_data.data_u.stringdata = date;
    res *r = calproc_query_if_free_date_4(&a, server_client);
    return r && r->error == NO_ERROR;
}

bool booking()
{
    static int next = 0;
    args a = request(QUERY_AND_SET);
    static char line1[] = "Booked from far away", empty[] = "";
    // A free slot every time: the calendar's days end in 2007, the
    // bookings go to 2010 and on, many to a day (from 4:00, clear of the
    // daylight-saving switch).
    int n = next++;
    char date[16], begin[16], end[16];
    std::snprintf(date, sizeof date, "%d/%d/%02d", n % 12 + 1, n / 12 % 28 + 1, n / 336 / 20 % 28 + 10);
    std::snprintf(begin, sizeof begin, "%d:0", 4 + n / 336 % 20);
    std::snprintf(end, sizeof end, "%d:59", 4 + n / 336 % 20);
    a.arg_data.dtype = CAL_S_TRUCT;
    a.arg_data.data_u.cal_structdata = {date, begin, end, line1, empty, empty, 0, 0};
    res *r = calproc_query_and_set_4(&a, server_client);
    return r && r->error == NO_ERROR;
}

// Calls per second of `call` over a quarter of a second; 0 when a call
// fails.
double rate_of(const std::function<bool()> &call)
{
    auto start = std::chrono::steady_clock::now();
    long calls = 0;
    double seconds = 0;
    while (seconds < 0.25) {
        if (!call())
            return 0;
        ++calls;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    return calls / seconds;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Two CPUs of this process: one for the servers, one for the client.
std::pair<int, int> pick_cpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    int server = -1, client = -1;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &set)) {
            if (server < 0)
                server = cpu;
            else if (client < 0)
                client = cpu;
        }
    return {server, client};
}

} // namespace

int main()
{
    setenv("TZ", "EST5EDT", 1);
    tzset();
    if (const std::string &why = private_rpcbind(); !why.empty()) {
        std::printf("server benchmarks not measured: %s\n", why.c_str());
        return 0;
    }
    char pattern[] = "/tmp/tovin-bench-server-XXXXXX";
    if (!mkdtemp(pattern))
        return 1;
    std::string dir = pattern;
    fs::create_directories(dir + "/cal");
    fs::create_directories(dir + "/run");
    fs::permissions(dir + "/run", fs::perms::owner_all, fs::perm_options::replace);
    {
        FILE *typed = std::fopen((dir + "/typed").c_str(), "w");
        std::fputs("ann\n", typed);
        std::fclose(typed);
    }
    build_calendar(dir);
    closefiles(0);

    auto [server_cpu, client_cpu] = pick_cpus();
    int status = 1;
    start({BENCH_NULL_SERVER, std::to_string(NULL_PROG), std::to_string(NULL_VERS)}, dir, "/dev/null",
          dir + "/null.out", server_cpu);
    start(
        {TOVIN_BIN_DIR "/vazivar", "-t"}, dir, dir + "/typed", dir + "/server.out", server_cpu,
        {{"HOSTNAME", "localhost"}, {"TOVIN_DIR", dir + "/cal"}, {"XDG_RUNTIME_DIR", dir + "/run"}, {"TZ", "EST5EDT"}});
    if (!(bare_client = client_of(NULL_PROG, NULL_VERS)))
        std::fprintf(stderr, "bench_server: the bare null server did not start\n");
    else if (!(server_client = client_of(CAL_PROG, CAL_VERS)))
        std::fprintf(stderr, "bench_server: the server did not start\n");
    else {
        // Two settings: the client on the servers' CPU, so that a request
        // costs the CPU everything it takes on both ends; and the client
        // on a CPU of its own, where the client's half runs beside the
        // server's. Rounds of each in turn, each setting in turn within a
        // round, so that the machine's load falls on all of them alike;
        // the figure is the median of the rounds' ratios.
        struct measured {
            const char *what;
            std::function<bool()> call;
            double target;
            std::vector<double> ratios, rates;
        };
        struct setting {
            std::string what;
            int cpu;
            std::vector<measured> all;
            std::vector<double> bare_rates;
        };
        auto calls = [](double day_target, double booking_target) {
            return std::vector<measured>{
                {"the server's own null procedure", [] { return null_call(server_client); }, 0.0, {}, {}},
                {"day query, 10 of 100,000 entries", day_query, day_target, {}, {}},
                {"booking", booking, booking_target, {}, {}},
            };
        };
        std::vector<setting> settings = {
            {"everything on one CPU (" + std::to_string(server_cpu) + ")", server_cpu, calls(0, 0), {}},
        };
        if (client_cpu >= 0)
            settings.push_back({"client on another CPU (" + std::to_string(client_cpu) + ", servers on " +
                                    std::to_string(server_cpu) + ")",
                                client_cpu,
                                calls(0.5, 0.3),
                                {}});
        auto run_on = [](int cpu) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        };
        for (int round = 0; round < 9; ++round) {
            for (setting &at : settings) {
                run_on(at.cpu);
                if (round == 0)
                    rate_of([] { return null_call(bare_client); }); // warms both ends
                double bare = rate_of([] { return null_call(bare_client); });
                at.bare_rates.push_back(bare);
                for (measured &m : at.all) {
                    double r = rate_of(m.call);
                    m.rates.push_back(r);
                    m.ratios.push_back(bare > 0 ? r / bare : 0);
                }
            }
        }
        std::printf("Server against a bare null server (9 alternating rounds):\n");
        status = 0;
        for (setting &at : settings) {
            std::printf("%s:\n  %-38s %8.0f requests/s   1.00\n", at.what.c_str(), "bare null server",
                        median(at.bare_rates));
            for (measured &m : at.all) {
                double ratio = median(m.ratios);
                if (ratio <= 0) {
                    std::printf("  %-38s  not measured\n", m.what);
                    status = 1;
                } else if (m.target > 0) {
                    std::printf("  %-38s %8.0f requests/s  %5.2f  (target at least %.1f)  %s\n", m.what,
                                median(m.rates), ratio, m.target, ratio >= m.target ? "ok" : "UNDER");
                } else {
                    std::printf("  %-38s %8.0f requests/s  %5.2f\n", m.what, median(m.rates), ratio);
                }
            }
        }
    }
    if (bare_client)
        clnt_destroy(bare_client);
    if (server_client)
        clnt_destroy(server_client);
    stop_started();
    fs::remove_all(dir);
    return status;
}
