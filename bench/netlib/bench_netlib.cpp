// The library's costs against the bare calls underneath, in one run:
// a mailslot round trip against a UDP send and receive of the same
// datagram, and a database query against a TCP RPC call of the same size
// (on an open client, and on a client made for the call).
#include "netlib/roskel.h"
#include "tests/netlib/workstation.h"

#include <benchmark/benchmark.h>
#include <rpc/pmap_clnt.h>
#include <rpc/pmap_prot.h>
#include <rpc/rpc.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <map>
#include <netdb.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Times calls into the networking library and the same traffic made with bare sockets and RPC, all
// in one process, then prints the ratios. The library is loaded at run time, and its entry points
// are reached through the function pointers that main fills before any benchmark runs. A database
// server runs as a child process, and main polls the port mapper for it, since the query
// benchmarks find its port there. The reporter keeps one time per benchmark function, which main
// divides after the run.
extern char **environ;

namespace {

// decltype only borrows the signatures from the header, so naming the functions here creates no
// link-time reference; the addresses come from dlsym in main.
decltype(&VNDMAILSLOTCREATE) mailslot_create;
decltype(&VNDMAILSLOTWRITE) mailslot_write;
decltype(&VNDMAILSLOTREAD) mailslot_read;
decltype(&VNDMAILSLOTDELETE) mailslot_delete;
decltype(&VNDQUERYDBSRVR) query_db_server;

// Sent with its terminating NUL, so each datagram carries 101 bytes in the bare benchmarks.
const std::string text(100, 'm');
// As an XDR string this takes 204 bytes: 4 for the length and 200 for the text, which needs no
// padding because 200 is a multiple of 4.
const std::string request(200, 'q');
constexpr unsigned long VENDOR_PROG = 170000, VENDOR_VERS = 1;

// Takes the port in host byte order. Port 0 has a use too: clnttcp_create then asks the port
// mapper for the real one.
sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// One thread can do both ends because the kernel queues the datagram on the bound receiver until
// recv takes it. Both sockets are made outside the loop, so their creation is not timed.
void BM_BareUdpSendReceive(benchmark::State &state)
{
    int receiver = socket(AF_INET, SOCK_DGRAM, 0), sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = loopback(3000);
    bind(receiver, reinterpret_cast<sockaddr *>(&to), sizeof to);
    char buffer[1024];
    for (auto _ : state) {
        sendto(sender, text.c_str(), text.size() + 1, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        if (recv(receiver, buffer, sizeof buffer, 0) < 0)
            state.SkipWithError("nothing received");
    }
    close(receiver);
    close(sender);
}

void BM_MailslotRoundTrip(benchmark::State &state)
{
    int16_t slot = -1;
    if (mailslot_create(1, &slot) != 0) {
        state.SkipWithError("no mailslot");
        return;
    }
    char buffer[1024];
    for (auto _ : state) {
        if (mailslot_write(1, "127.0.0.1", text.c_str()) != 0)
            state.SkipWithError("write failed");
        // Polls until the read returns 0, so the time spent waiting for the message counts as part
        // of the round trip.
        while (mailslot_read(&slot, buffer) != 0) {
        }
    }
    mailslot_delete(&slot);
}

// What a mailslot write must do beyond the bare send: its own socket and
// the reverse look-up of the dotted address.
void BM_MailslotSteps(benchmark::State &state)
{
    int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = loopback(3001);
    bind(receiver, reinterpret_cast<sockaddr *>(&to), sizeof to);
    char buffer[1024], scratch[2048];
    for (auto _ : state) {
        hostent entry, *found = nullptr;
        int error = 0;
        gethostbyaddr_r(&to.sin_addr, 4, AF_INET, &entry, scratch, sizeof scratch, &found, &error);
        // Opened and closed in every pass on purpose: this is the cost that the bare send and
        // receive leaves out.
        int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sendto(sender, text.c_str(), text.size() + 1, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
        close(sender);
        if (!found || recv(receiver, buffer, sizeof buffer, 0) < 0)
            state.SkipWithError("nothing received");
    }
    close(receiver);
}

// Serves both directions. When decoding into a pointer that is not null, xdr_string fills that
// buffer instead of allocating one; 1024 is the longest text accepted, without the NUL.
bool_t xdr_text(XDR *x, char **s) { return xdr_string(x, s, 1024); }

// An RPC call message with null credentials; with a TCP record mark in
// front when `record`.
size_t encode_call(char *buffer, size_t size, rpcprog_t prog, rpcvers_t vers, rpcproc_t proc, xdrproc_t encode,
                   void *argument, bool record)
{
    size_t mark = record ? 4 : 0;
    XDR x;
    // Encoding starts after the space kept for the record mark, because the mark holds a length
    // that is known only at the end.
    xdrmem_create(&x, buffer + mark, u_int(size - mark), XDR_ENCODE);
    rpc_msg call{};
    call.rm_xid = 1;
    call.rm_direction = CALL;
    call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    call.rm_call.cb_prog = prog;
    call.rm_call.cb_vers = vers;
    call.rm_call.cb_proc = proc;
    call.rm_call.cb_cred = call.rm_call.cb_verf = _null_auth;
    xdr_callmsg(&x, &call);
    encode(&x, argument);
    uint32_t length = xdr_getpos(&x);
    if (record) {
        // The top bit says that this is the last fragment, and the other 31 bits give the length
        // without the mark itself. For the 200-character request, 40 bytes of header and 204 of
        // argument make 244, so the mark is 0x800000F4 and the function returns 248.
        uint32_t last_fragment = htonl(0x80000000u | length);
        std::memcpy(buffer, &last_fragment, 4);
    }
    return length + mark;
}

// What a query must do beyond a call on an open client: one datagram to
// the port mapper and its answer, a new connection, one record each way.
void BM_QuerySteps(benchmark::State &state)
{
    char getport[400], call[2048], reply[2048];
    pmap question{VENDOR_PROG, VENDOR_VERS, IPPROTO_TCP, 0};
    // Both messages are encoded once, before the loop, so only the network steps are timed. The
    // transaction id can stay the same because every pass uses new sockets and expects one answer
    // on each.
    size_t getport_size = encode_call(getport, sizeof getport, PMAPPROG, PMAPVERS, PMAPPROC_GETPORT,
                                      reinterpret_cast<xdrproc_t>(xdr_pmap), &question, false);
    char *argument = const_cast<char *>(request.c_str());
    size_t call_size = encode_call(call, sizeof call, VENDOR_PROG, VENDOR_VERS, 0,
                                   reinterpret_cast<xdrproc_t>(xdr_text), &argument, true);
    sockaddr_in mapper = loopback(PMAPPORT);
    for (auto _ : state) {
        int datagram = socket(AF_INET, SOCK_DGRAM, 0);
        sendto(datagram, getport, getport_size, 0, reinterpret_cast<sockaddr *>(&mapper), sizeof mapper);
        ssize_t got = recv(datagram, reply, sizeof reply, 0);
        close(datagram);
        uint32_t port = 0;
        // The port is the last word of the mapper's reply, so the header before it need not be
        // decoded. Port 2049, for example, arrives as the bytes 00 00 08 01 and is put in host
        // order by ntohl below.
        if (got >= 4)
            std::memcpy(&port, reply + got - 4, 4);
        int stream = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in server = loopback(int(ntohl(port)));
        if (connect(stream, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0 ||
            write(stream, call, call_size) != ssize_t(call_size) || read(stream, reply, sizeof reply) <= 0)
            state.SkipWithError("no answer");
        close(stream);
    }
}

bool call_once(CLIENT *c)
{
    char answer[1025];
    // Pointing result at the local buffer makes the decoder write there, so nothing has to be
    // freed after the call. Its 1025 bytes hold the 1024 that xdr_text allows and the NUL.
    char *argument = const_cast<char *>(request.c_str()), *result = answer;
    timeval timeout{20, 0};
    return clnt_call(c, 0, reinterpret_cast<xdrproc_t>(xdr_text), reinterpret_cast<char *>(&argument),
                     reinterpret_cast<xdrproc_t>(xdr_text), reinterpret_cast<char *>(&result), timeout) == RPC_SUCCESS;
}

void BM_BareRpcCallOpenClient(benchmark::State &state)
{
    sockaddr_in a = loopback(0);
    int sock = RPC_ANYSOCK;
    // The port mapper query and the connection happen here, outside the loop, which leaves only
    // the call itself to be timed.
    CLIENT *c = clnttcp_create(&a, VENDOR_PROG, VENDOR_VERS, &sock, 0, 0);
    if (!c) {
        state.SkipWithError("no client");
        return;
    }
    for (auto _ : state)
        if (!call_once(c))
            state.SkipWithError("call failed");
    clnt_destroy(c);
}

void BM_BareRpcCallNewClient(benchmark::State &state)
{
    for (auto _ : state) {
        sockaddr_in a = loopback(0);
        int sock = RPC_ANYSOCK;
        // Here the port mapper query, the connection and the teardown fall inside the timed loop,
        // unlike in the open-client benchmark.
        CLIENT *c = clnttcp_create(&a, VENDOR_PROG, VENDOR_VERS, &sock, 0, 0);
        if (!c || !call_once(c))
            state.SkipWithError("call failed");
        if (c)
            clnt_destroy(c);
    }
}

void BM_DatabaseQuery(benchmark::State &state)
{
    char answer[ROSKEL_ANSWER_SIZE];
    for (auto _ : state)
        if (query_db_server("127.0.0.1", request.c_str(), answer) != 0)
            state.SkipWithError("query failed");
}

// Real time is used because much of the work is waiting for the kernel or another process, which
// this thread's CPU time would miss.
BENCHMARK(BM_BareUdpSendReceive)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_MailslotSteps)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_MailslotRoundTrip)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_BareRpcCallOpenClient)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_BareRpcCallNewClient)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_QuerySteps)->MinTime(0.5)->UseRealTime();
BENCHMARK(BM_DatabaseQuery)->MinTime(0.5)->UseRealTime();

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> time;
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // Keyed by the function name alone, without suffixes such as the minimum time, so that
        // main can look results up by plain name. A later run of the same function replaces the
        // earlier time.
        for (const Run &run : runs)
            time[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The fixed mailslot ports and the port mapper are the run's own.
    if (const std::string &why = enter_workstation(); !why.empty()) {
        std::fprintf(stderr, "bench_netlib: %s\n", why.c_str());
        return 1;
    }
    // RTLD_NOW resolves the library's undefined functions at load, so a missing one is reported
    // here and no lazy binding falls into a timed call.
    void *lib = dlopen(ROSKEL_LIBRARY, RTLD_NOW);
    if (!lib) {
        std::fprintf(stderr, "netlib_bench: %s\n", dlerror());
        return 1;
    }
    mailslot_create = reinterpret_cast<decltype(mailslot_create)>(dlsym(lib, "VNDMAILSLOTCREATE"));
    mailslot_write = reinterpret_cast<decltype(mailslot_write)>(dlsym(lib, "VNDMAILSLOTWRITE"));
    mailslot_read = reinterpret_cast<decltype(mailslot_read)>(dlsym(lib, "VNDMAILSLOTREAD"));
    mailslot_delete = reinterpret_cast<decltype(mailslot_delete)>(dlsym(lib, "VNDMAILSLOTDELETE"));
    query_db_server = reinterpret_cast<decltype(query_db_server)>(dlsym(lib, "VNDQUERYDBSRVR"));

    std::string log = "/dev/null";
    const char *server_argv[] = {FAKE_DBSRV, log.c_str(), nullptr};
    pid_t server = -1;
    if (posix_spawn(&server, FAKE_DBSRV, nullptr, nullptr, const_cast<char **>(server_argv), environ) != 0)
        return 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // pmap_getport returns 0 until the server has registered. The sleeps add up to at most 200
    // times 25 ms, or 5 seconds.
    for (int i = 0; i < 200 && pmap_getport(&local, VENDOR_PROG, VENDOR_VERS, IPPROTO_TCP) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kill(server, SIGTERM);
    // Reaps the child so that it does not stay behind as a zombie while the results are printed.
    waitpid(server, nullptr, 0);

    auto ratio = [&](const char *what, const char *base) {
        // A benchmark filtered out on the command line has no entry, and operator[] then yields 0;
        // the test turns that into a ratio of 0.00 instead of a division by zero.
        return reporter.time[base] > 0 ? reporter.time[what] / reporter.time[base] : 0.0;
    };
    std::printf("mailslot round trip / bare UDP send and receive: %.2fx (target <= 1.5x)\n",
                ratio("BM_MailslotRoundTrip", "BM_BareUdpSendReceive"));
    std::printf("database query / bare TCP RPC call on an open client: %.2fx (target <= 1.5x)\n",
                ratio("BM_DatabaseQuery", "BM_BareRpcCallOpenClient"));
    std::printf("database query / bare TCP RPC call on a client made for it: %.2fx\n",
                ratio("BM_DatabaseQuery", "BM_BareRpcCallNewClient"));
    std::printf("  the steps alone, bare: mailslot (own socket, reverse look-up) %.2fx the UDP send; "
                "query (port mapper datagram, new connection, call) %.2fx the open client\n",
                ratio("BM_MailslotSteps", "BM_BareUdpSendReceive"), ratio("BM_QuerySteps", "BM_BareRpcCallOpenClient"));
    // Separates the library's own overhead from the work it cannot avoid. With a bare send of 8,
    // steps of 10 and a round trip of 12 microseconds, the first ratio printed is 1.50x, but this
    // one is 1.20x.
    std::printf("  mailslot round trip / its steps: %.2fx; database query / its steps: %.2fx\n",
                ratio("BM_MailslotRoundTrip", "BM_MailslotSteps"), ratio("BM_DatabaseQuery", "BM_QuerySteps"));
    return 0;
}
