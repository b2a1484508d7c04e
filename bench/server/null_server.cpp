// The baseline of the server benchmark: the barest ONC RPC server over
// UDP, a program whose only procedure is the null procedure, answered
// from the dispatcher with no other work.
//   bench_null_server PROGRAM VERSION
#include <rpc/rpc.h>

#include <cstdio>
#include <cstdlib>

namespace {

void dispatch(svc_req *request, SVCXPRT *transport)
{
    auto none = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
    if (request->rq_proc == NULLPROC)
        svc_sendreply(transport, none, nullptr);
    else
        svcerr_noproc(transport);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    unsigned long program = std::strtoul(argv[1], nullptr, 0), version = std::strtoul(argv[2], nullptr, 0);
    pmap_unset(program, version);
    SVCXPRT *transport = svcudp_create(RPC_ANYSOCK);
    if (!transport || !svc_register(transport, program, version, dispatch, IPPROTO_UDP)) {
        std::fprintf(stderr, "bench_null_server: cannot register\n");
        return 1;
    }
    svc_run();
    return 1;
}
