#include "platform/tcpip/rpc_clients.h"

#include <rpc/pmap_prot.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <netconfig.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The entries of the IPv4 datagram and stream transports, found as the
// library finds them (the inet entries of the database by protocol) and
// kept; none when the database has no such entry or cannot be read, and
// then it is read again next time.
std::mutex transports_mutex;
netconfig *udp_transport = nullptr;
netconfig *tcp_transport = nullptr;

const netconfig *transport(bool datagram)
{
    std::lock_guard lock(transports_mutex);
    netconfig *&kept = datagram ? udp_transport : tcp_transport;
    if (kept)
        return kept;
    void *handle = setnetconfig();
    if (!handle)
        return nullptr;
    std::string netid;
    while (netconfig *entry = getnetconfig(handle))
        if (std::strcmp(entry->nc_protofmly, NC_INET) == 0 &&
            std::strcmp(entry->nc_proto, datagram ? NC_UDP : NC_TCP) == 0)
            netid = entry->nc_netid;
    endnetconfig(handle);
    if (!netid.empty())
        kept = getnetconfigent(netid.c_str());
    return kept;
}

CLIENT *on_socket(int fd, const netconfig *nconf, sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, u_int sendsz,
                  u_int recvsz)
{
    netbuf server{sizeof *address, sizeof *address, address};
    return clnt_tli_create(fd, nconf, &server, prog, vers, sendsz, recvsz);
}

const timeval PMAP_RETRY{5, 0};
const timeval PMAP_TOTAL{60, 0};

} // namespace

CLIENT *tcpip_clntudp_bufcreate(sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, timeval wait, int *sock,
                                u_int sendsz, u_int recvsz)
{
    const netconfig *nconf = transport(true);
    if (!nconf) {
        rpc_createerr.cf_stat = RPC_UNKNOWNPROTO;
        return nullptr;
    }
    int fd = *sock;
    bool made = fd == RPC_ANYSOCK;
    if (made) {
        fd = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        if (fd < 0) {
            rpc_createerr.cf_stat = RPC_SYSTEMERROR;
            rpc_createerr.cf_error.re_errno = errno;
            return nullptr;
        }
    }
    auto fail = [&] {
        if (made)
            close(fd);
        return static_cast<CLIENT *>(nullptr);
    };
    if (address->sin_port == 0) {
        u_short port = tcpip_pmap_getport(address, prog, vers, IPPROTO_UDP);
        if (port == 0)
            return fail();
        address->sin_port = htons(port);
    }
    bindresvport(fd, nullptr); // a reserved port where the process may have one
    CLIENT *client = on_socket(fd, nconf, address, prog, vers, sendsz, recvsz);
    if (!client)
        return fail();
    if (made) {
        clnt_control(client, CLSET_FD_CLOSE, nullptr);
        *sock = fd;
    }
    clnt_control(client, CLSET_RETRY_TIMEOUT, reinterpret_cast<char *>(&wait));
    return client;
}

u_short tcpip_pmap_getport(sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, u_int protocol)
{
    u_short port = 0;
    int sock = RPC_ANYSOCK;
    address->sin_port = htons(PMAPPORT);
    CLIENT *client =
        tcpip_clntudp_bufcreate(address, PMAPPROG, PMAPVERS, PMAP_RETRY, &sock, RPCSMALLMSGSIZE, RPCSMALLMSGSIZE);
    if (client) {
        pmap query{prog, vers, protocol, 0};
        if (clnt_call(client, PMAPPROC_GETPORT, reinterpret_cast<xdrproc_t>(xdr_pmap), reinterpret_cast<char *>(&query),
                      reinterpret_cast<xdrproc_t>(xdr_u_short), reinterpret_cast<char *>(&port),
                      PMAP_TOTAL) != RPC_SUCCESS) {
            rpc_createerr.cf_stat = RPC_PMAPFAILURE;
            clnt_geterr(client, &rpc_createerr.cf_error);
        } else if (port == 0) {
            rpc_createerr.cf_stat = RPC_PROGNOTREGISTERED;
        }
        clnt_destroy(client);
    }
    address->sin_port = 0;
    return port;
}

CLIENT *tcpip_clnttcp_connected(sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, int sock)
{
    const netconfig *nconf = transport(false);
    if (!nconf) {
        rpc_createerr.cf_stat = RPC_UNKNOWNPROTO;
        return nullptr;
    }
    // A connected socket already has its port: the library's reserved-port
    // bind would only fail on it.
    return on_socket(sock, nconf, address, prog, vers, 0, 0);
}
