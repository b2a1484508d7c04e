// IPv4 client handles of the RPC library, made as its clntudp_bufcreate,
// pmap_getport and clnttcp_create make them (the same sockets, reserved
// ports, port mapper question, sizes and waits), with the transports'
// network configuration entries read once per process: the library's own
// routines open and parse /etc/netconfig for every handle.
#pragma once
#include <rpc/rpc.h>

#include <netinet/in.h>

// clntudp_bufcreate: on *sock, or on a socket of its own (then stored in
// *sock and closed with the handle) when *sock is RPC_ANYSOCK; a port of 0
// in *address is first asked of the host's port mapper, as
// tcpip_pmap_getport does. Null with rpc_createerr set on failure.
CLIENT *tcpip_clntudp_bufcreate(sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, timeval wait, int *sock,
                                u_int sendsz, u_int recvsz);
inline CLIENT *tcpip_clntudp_create(sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, timeval wait, int *sock)
{
    return tcpip_clntudp_bufcreate(address, prog, vers, wait, sock, UDPMSGSIZE, UDPMSGSIZE);
}

// pmap_getport: the port of prog/vers over `protocol` from the port mapper
// at *address (one UDP call: 5 seconds between tries, 60 in all); 0 with
// rpc_createerr set when there is none. *address ends with port 0.
u_short tcpip_pmap_getport(sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, u_int protocol);

// clnttcp_create with the library's default buffer sizes, on `sock`,
// already connected to *address; the handle leaves the socket open.
CLIENT *tcpip_clnttcp_connected(sockaddr_in *address, rpcprog_t prog, rpcvers_t vers, int sock);
