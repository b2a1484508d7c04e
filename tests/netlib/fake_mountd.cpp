// A mount daemon for the tests: answers EXPORT with the directories of its
// command line and logs every EXPORT and UMNT, with the UMNT's credential.
//   fake_mountd LOGFILE [--version N] DIRECTORY...
#include "netlib/mount.h"

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

FILE *log_file;
unsigned long version = MOUNTVERS;
// The nodes point at each other through ex_next, so the vector must not grow once main has linked
// them.
std::vector<exportnode> nodes;

// The step through void (*)() avoids GCC's warning about casts between unlike function types.
xdrproc_t void_proc() { return reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)); }

void dispatch(svc_req *request, SVCXPRT *transport)
{
    switch (request->rq_proc) {
    case MOUNTPROC_NULL:
        svc_sendreply(transport, void_proc(), nullptr);
        return;
    case MOUNTPROC_EXPORT: {
        std::fprintf(log_file, "EXPORT\n");
        std::fflush(log_file);
        // The XDR routine takes the address of the head pointer; a null head goes out as an empty
        // list.
        exports list = nodes.empty() ? nullptr : &nodes.front();
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_exports), reinterpret_cast<char *>(&list));
        return;
    }
    case MOUNTPROC_UMNT: {
        // Null makes the decoder allocate the string, which svc_freeargs releases after logging.
        char *path = nullptr;
        if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_dirpath), reinterpret_cast<char *>(&path))) {
            svcerr_decode(transport);
            return;
        }
        std::string who = "none";
        // rq_clntcred is an authunix_parms for this flavor; a call with another one is logged as
        // "none".
        if (request->rq_cred.oa_flavor == AUTH_UNIX) {
            auto *cred = reinterpret_cast<authunix_parms *>(request->rq_clntcred);
            who = "uid=" + std::to_string(cred->aup_uid) + " gid=" + std::to_string(cred->aup_gid) +
                  " host=" + cred->aup_machname;
        }
        // Flushed before the reply, so a client whose call has returned finds the line in the
        // file.
        std::fprintf(log_file, "UMNT %s %s\n", path, who.c_str());
        std::fflush(log_file);
        svc_freeargs(transport, reinterpret_cast<xdrproc_t>(xdr_dirpath), reinterpret_cast<char *>(&path));
        svc_sendreply(transport, void_proc(), nullptr);
        return;
    }
    default:
        svcerr_noproc(transport);
    }
}

// _exit skips the stdio flush, which loses nothing because dispatch flushes each line it logs.
void stop(int)
{
    pmap_unset(MOUNTPROG, version);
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
    std::vector<std::string> dirs;
    for (int i = 2; i < argc; ++i) {
        // "LOG --version 1 /a /b" gives version 1 and two directories; a trailing --version counts
        // as a directory.
        if (std::strcmp(argv[i], "--version") == 0 && i + 1 < argc)
            version = std::strtoul(argv[++i], nullptr, 10);
        else
            dirs.push_back(argv[i]);
    }
    nodes.resize(dirs.size());
    for (size_t i = 0; i < dirs.size(); ++i) {
        nodes[i].ex_dir = strdup(dirs[i].c_str());
        nodes[i].ex_groups = nullptr;
        nodes[i].ex_next = i + 1 < dirs.size() ? &nodes[i + 1] : nullptr;
    }
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    // Clears a mapping left by a killed run, which could make svc_register fail; the version must
    // be parsed by now.
    pmap_unset(MOUNTPROG, version);
    SVCXPRT *udp = svcudp_create(RPC_ANYSOCK);
    SVCXPRT *tcp = svctcp_create(RPC_ANYSOCK, 0, 0);
    if (!udp || !tcp || !svc_register(udp, MOUNTPROG, version, dispatch, IPPROTO_UDP) ||
        !svc_register(tcp, MOUNTPROG, version, dispatch, IPPROTO_TCP)) {
        std::fprintf(stderr, "fake_mountd: cannot register\n");
        return 1;
    }
    // Serves until a signal ends the process, so a return counts as failure.
    svc_run();
    return 1;
}
