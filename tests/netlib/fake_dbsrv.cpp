// A database server for the tests: program 170000 version 1 over TCP,
// procedure 0 takes a string and answers by what it asks for:
//   "answer:N"  N letters x      "void"    a void reply
//   "noproc"    PROC_UNAVAIL     anything else is sent back as it came.
// Every call is logged with its request's length.
//   fake_dbsrv LOGFILE
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr unsigned long PROG = 170000, VERS = 1;
FILE *log_file;

// The peer takes and sends more than the library allows, so that the
// library's own bounds are what the tests see.
bool_t xdr_wide_string(XDR *xdrs, char **text) { return xdr_string(xdrs, text, 8192); }

void dispatch(svc_req *request, SVCXPRT *transport)
{
    if (request->rq_proc != 0) {
        svcerr_noproc(transport);
        return;
    }
    char *text = nullptr;
    if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_wide_string), reinterpret_cast<char *>(&text))) {
        svcerr_decode(transport);
        return;
    }
    std::string asked = text;
    svc_freeargs(transport, reinterpret_cast<xdrproc_t>(xdr_wide_string), reinterpret_cast<char *>(&text));
    std::fprintf(log_file, "CALL %zu\n", asked.size());
    std::fflush(log_file);
    if (asked == "void") {
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr);
        return;
    }
    if (asked == "noproc") {
        svcerr_noproc(transport);
        return;
    }
    std::string answer = asked;
    if (asked.rfind("answer:", 0) == 0)
        answer.assign(std::strtoul(asked.c_str() + 7, nullptr, 10), 'x');
    char *reply = answer.data();
    svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_wide_string), reinterpret_cast<char *>(&reply));
}

void stop(int)
{
    pmap_unset(PROG, VERS);
    _exit(0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    log_file = std::fopen(argv[1], "a");
    if (!log_file)
        return 2;
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    pmap_unset(PROG, VERS);
    SVCXPRT *tcp = svctcp_create(RPC_ANYSOCK, 0, 0);
    if (!tcp || !svc_register(tcp, PROG, VERS, dispatch, IPPROTO_TCP)) {
        std::fprintf(stderr, "fake_dbsrv: cannot register\n");
        return 1;
    }
    svc_run();
    return 1;
}
