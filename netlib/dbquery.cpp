// The database-server query: one ONC RPC call over TCP.
#include "netlib/internal.h"
#include "netlib/roskel.h"
#include "platform/tcpip/rpc_clients.h"
#include "platform/tcpip/tcpip.h"

#include <rpc/pmap_prot.h>
#include <rpc/rpc.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr rpcprog_t VENDOR_PROG = 170000;
constexpr rpcvers_t VENDOR_VERS = 1;
constexpr rpcproc_t VENDOR_QUERY = 0;
// Limits the text in both directions. Callers provide one byte more for the terminator.
constexpr unsigned VENDOR_STRING_MAX = 1024;

using clock_type = std::chrono::steady_clock;

// When decoding into a buffer the caller supplies, this limit is what keeps a long answer from
// running past its end: xdr_string fails instead.
bool_t xdr_vendor_string(XDR *xdrs, char **text) { return xdr_string(xdrs, text, VENDOR_STRING_MAX); }

// Splits the rest into seconds and microseconds, so 1.25 s becomes {1, 250000}. A deadline already
// past gives zero, not a negative time.
timeval time_left(clock_type::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - clock_type::now());
    if (left.count() < 0)
        left = std::chrono::microseconds(0);
    return {time_t(left.count() / 1000000), suseconds_t(left.count() % 1000000)};
}

// The floor of 0 matters because poll takes a negative timeout as "wait without end".
int ms_left(clock_type::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock_type::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// The port of the vendor program over TCP from the host's port mapper,
// within the time left; 0 when it has none.
uint16_t vendor_port(sockaddr_in address, clock_type::time_point deadline)
{
    // `address` is a copy, so the caller's port stays as it was.
    address.sin_port = htons(PMAPPORT);
    int sock = RPC_ANYSOCK;
    // The one second is the interval for resending the UDP request; the whole wait is bounded by
    // the time left, passed to clnt_call.
    CLIENT *pm = tcpip_clntudp_create(&address, PMAPPROG, PMAPVERS, timeval{1, 0}, &sock);
    if (!pm)
        return 0;
    pmap query{VENDOR_PROG, VENDOR_VERS, IPPROTO_TCP, 0};
    u_long port = 0;
    enum clnt_stat st =
        clnt_call(pm, PMAPPROC_GETPORT, reinterpret_cast<xdrproc_t>(xdr_pmap), reinterpret_cast<char *>(&query),
                  reinterpret_cast<xdrproc_t>(xdr_u_long), reinterpret_cast<char *>(&port), time_left(deadline));
    clnt_destroy(pm); // the client made this socket and closes it
    // The port mapper answers 0 for a program that is not registered. The range is tested before
    // narrowing, since 65536 would turn into 0.
    return st == RPC_SUCCESS && port > 0 && port < 65536 ? uint16_t(port) : 0;
}

// A TCP connection to `address` within the time left, or -1.
int connect_within(const sockaddr_in &address, clock_type::time_point deadline)
{
    // A non-blocking socket lets connect return at once, so that poll can bound the wait by the
    // deadline.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS) {
            close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int ready;
        // An interrupted poll starts again with the time recomputed, so signals do not lengthen
        // the wait.
        do
            ready = poll(&p, 1, ms_left(deadline));
        while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        // A failed connect makes the socket writable too, so SO_ERROR has to tell success from
        // failure. A `ready` of 0 means the time ran out.
        if (ready <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error) {
            close(fd);
            return -1;
        }
    }
    fcntl(fd, F_SETFL, 0); // blocking again (a new socket has no other status flag)
    return fd;
}

// Keeps a write to a connection the server has reset from killing the
// caller: SIGPIPE is blocked on this thread for the call, and one that
// the call raised is taken before the old mask returns.
class sigpipe_guard {
public:
    sigpipe_guard()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // Remembers a SIGPIPE that was pending before the call, so that the destructor does not
        // swallow a signal the call did not raise.
        was_pending_ = sigismember(&pending, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~sigpipe_guard()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!was_pending_ && sigismember(&pending, SIGPIPE)) {
            timespec zero{};
            // The zero timeout takes the pending signal without waiting for another.
            while (sigtimedwait(&pipe_, nullptr, &zero) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }

private:
    sigset_t pipe_, old_;
    bool was_pending_ = false;
};

void set_error(char *answer)
{
    // The six bytes include the terminator, so a non-null answer needs room for at least that
    // many.
    if (answer)
        std::memcpy(answer, "ERROR", 6);
}

} // namespace

// Gives 0 on success, 2 without TCP/IP and 3 when the host is not found. Dotted addresses go
// through a host lookup as well. The port is left 0, which tells call_vendor_server to ask the
// port mapper.
int make_server_address(const char *host, sockaddr_in &address)
{
    if (!tcpip_available())
        return 2;
    host_entry entry;
    uint32_t dotted = tcpip_inet_addr(host);
    bool found = dotted != INADDR_NONE ? tcpip_gethostbyaddr(dotted, entry) : tcpip_gethostbyname(host, entry);
    if (!found || entry.h_addr_list.empty())
        return 3;
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = entry.h_addr_list.front();
    address.sin_port = 0;
    return 0;
}

// Port lookup, connection and query share one deadline, so time spent on one is lost to the next.
// Only 0 means success; otherwise the result is 3 for a failed preparation or the RPC status of
// the call. `answer` must hold VENDOR_STRING_MAX + 1 bytes.
int call_vendor_server(const sockaddr_in &address, const char *request, char *answer, int hundredths)
{
    auto deadline = clock_type::now() + std::chrono::milliseconds(hundredths * 10);
    sockaddr_in server = address;
    if (server.sin_port == 0) {
        server.sin_port = htons(vendor_port(address, deadline));
        if (server.sin_port == 0)
            return 3;
    }
    int sock = connect_within(server, deadline);
    if (sock < 0)
        return 3;
    CLIENT *client = tcpip_clnttcp_connected(&server, VENDOR_PROG, VENDOR_VERS, sock);
    if (!client) {
        close(sock);
        return 3;
    }
    enum clnt_stat st;
    {
        sigpipe_guard guard;
        char *argument = const_cast<char *>(request);
        // As `result` is not null, the decoder writes straight into the caller's buffer and
        // allocates nothing that would have to be freed.
        char *result = answer;
        st = clnt_call(client, VENDOR_QUERY, reinterpret_cast<xdrproc_t>(xdr_vendor_string),
                       reinterpret_cast<char *>(&argument), reinterpret_cast<xdrproc_t>(xdr_vendor_string),
                       reinterpret_cast<char *>(&result), time_left(deadline));
    }
    clnt_destroy(client); // leaves the socket it was given open
    close(sock);
    return int(st);
}

// Gives 0 with the answer copied out, or 1 with "ERROR" in its place. A null `answer` is allowed
// and just receives no text; otherwise it needs room for up to 1024 characters and the terminator.
extern "C" __attribute__((visibility("default"))) int16_t VNDQUERYDBSRVR(const char *host, const char *request,
                                                                         char *answer)
{
    // Texts that do not fit are refused whole: a cut request would be
    // another query.
    if (!host || !request || std::strlen(host) > 255 || std::strlen(request) > 1023) {
        set_error(answer);
        return 1;
    }
    char host_field[256], request_field[1024], answer_field[VENDOR_STRING_MAX + 1] = {};
    std::strcpy(host_field, host);
    std::strcpy(request_field, request);

    sockaddr_in address{};
    if (make_server_address(host_field, address) != 0) {
        set_error(answer);
        return 1;
    }
    // 2000 hundredths are 20 seconds for the whole exchange.
    if (call_vendor_server(address, request_field, answer_field, 2000) != 0) {
        set_error(answer);
        return 1;
    }
    if (answer)
        std::memcpy(answer, answer_field, std::strlen(answer_field) + 1);
    return 0;
}
