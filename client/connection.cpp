/*
 * Opens an RPC handle to one calendar server, sends requests over it and closes it again.
 * establish_connection drops a handle still open, then has tovinas::clnt_create look up the host,
 * test it with an echo and build the handle; communicate picks the stub for a request and calls
 * it, and disconnect destroys the handle. All of them share cl and client_present, which change
 * together, so cl should not be set from elsewhere without the flag.
 */
#include "client/connection.h"

#include "client/client_state.h"
#include "client/messages.h"
#include "platform/tcpip/echo.h"
#include "platform/tcpip/rpc_clients.h"
#include "protocol/calstubs.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>

CLIENT *cl = nullptr;
int16_t client_present = 0;
int global_socket = RPC_ANYSOCK;
std::string server_machine_name;

namespace {

// An unset hook leaves the real look-up, or the port mapper, in charge.
std::function<bool(std::string_view, host_entry &)> lookup_hook;
std::function<uint16_t(uint32_t)> port_hook;
// Whether the last creation failed inside the RPC library, which then
// has a reason of its own to print.
bool library_failed = false;

bool look_up(std::string_view name, host_entry &entry)
{
    if (lookup_hook)
        return lookup_hook(name, entry);
    return tcpip_gethostbyname(name, entry);
}

} // namespace

void client_set_lookup_hook(std::function<bool(std::string_view, host_entry &)> hook) { lookup_hook = std::move(hook); }

void client_set_port_hook(std::function<uint16_t(uint32_t)> hook) { port_hook = std::move(hook); }

namespace tovinas {

CLIENT *clnt_create(const char *h_ost, u_long PROG, u_long VERS, const char *kind)
{
    library_failed = false;
    host_entry entry;
    // A name server that did not answer in time often does at once the
    // second time.
    if (!look_up(h_ost, entry) && !look_up(h_ost, entry)) {
        std::fprintf(stderr, "mount: %s not in hosts database\n", h_ost);
        return nullptr;
    }
    // The first address is the one used, so a look-up that returns true must have filled in at
    // least one.
    uint32_t address = entry.h_addr_list.front();
    if (tcpip_echo(address, ECHO_DATA_LENGTH) < 0)
        return nullptr;

    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = address;
    // The hook gives the port in host byte order and htons turns it round, while the address is
    // stored as the look-up delivered it.
    server.sin_port = port_hook ? htons(port_hook(address)) : 0;
    server_machine_name = bounded(entry.h_name, SERVER_NAME_SIZE);

    timeval wait{UDP_RETRY_SECONDS, 0};
    global_socket = RPC_ANYSOCK;
    CLIENT *made = nullptr;
    // The first letter decides, so "udp" and "u" do the same; a null kind becomes '\0' and ends in
    // the default case.
    switch (kind ? kind[0] : '\0') {
    case 'u':
        made = tcpip_clntudp_create(&server, PROG, VERS, wait, &global_socket);
        break;
    case 't':
        // Zero for both buffer sizes lets the RPC library take its defaults.
        made = clnttcp_create(&server, PROG, VERS, &global_socket, 0, 0);
        break;
    default:
        return nullptr;
    }
    // Failures before this point return with the flag still false, so establish_connection does
    // not print an RPC reason left over from an earlier attempt.
    library_failed = made == nullptr;
    return made;
}

} // namespace tovinas

int establish_connection(const std::string &server)
{
    if (client_present == 1)
        disconnect();
    cl = tovinas::clnt_create(server.c_str(), CAL_PROG, CAL_VERS, "udp");
    if (!cl) {
        display_error("Error: could not connect with server at " + server);
        if (library_failed)
            clnt_pcreateerror(server.c_str());
        client_present = 0;
        return 0;
    }
    std::fprintf(stderr, "connecting...client_present:%d client pointer:[%p]\n", client_present,
                 static_cast<void *>(cl));
    std::fflush(stderr);
    client_present = 1;
    return 1;
}

res *communicate(int request, args *arguments)
{
    res *(*stub)(args *, CLIENT *) = nullptr;
    switch (request) {
    case QUERY_IF_FREE_DATE:
        stub = calproc_query_if_free_date_4;
        break;
    case QUERY_IF_FREE_DATE_TIME:
        stub = calproc_query_if_free_date_time;
        break;
    case QUERY_AND_SET:
        stub = calproc_query_and_set_4;
        break;
    case QUERY_AND_UNSET:
        stub = calproc_query_and_unset_4;
        break;
    case FILE_FRESH:
        stub = calproc_file_fresh_4;
        break;
    case CHECK_AUTH:
        stub = calproc_check_auth_4;
        break;
    default:
        display_error("Error: INVALID_REQUEST transport requested\n");
        return nullptr;
    }
    // Checked after the switch: an unknown request is reported to the user even without a
    // connection, a missing handle just gives null.
    if (!cl)
        return nullptr;
    res *reply = stub(arguments, cl);
    if (!reply) {
        // curr_req indexes szHosts only to name the server in the message; out of range, the name
        // stays empty and the RPC error is still printed.
        std::string host = curr_req >= 0 && curr_req < MAX_PERSONS ? szHosts[curr_req] : "";
        clnt_perror(cl, host.c_str());
    }
    return reply;
}

// May be called with nothing open: it then writes its log line and changes nothing. Clearing cl is
// what makes a later communicate return null instead of using a destroyed handle.
void disconnect()
{
    std::fprintf(stderr, "disconnecting...client_present:%d client pointer:[%p]\n", client_present,
                 static_cast<void *>(cl));
    std::fflush(stderr);
    if (client_present == 1) {
        // The library made the socket (RPC_ANYSOCK), so destroying the
        // handle closes it: closing global_socket as well would close it
        // twice, or close a descriptor reused meanwhile.
        clnt_destroy(cl);
        cl = nullptr;
        global_socket = RPC_ANYSOCK;
        client_present = 0;
    }
}
