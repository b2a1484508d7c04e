// One server at a time: a fresh RPC client handle per request, made after
// a host look-up and a reachability test, one call, then the handle goes.
#pragma once
// The window layer's TRUE and FALSE come before the RPC headers' macros.
#include "platform/pm/pmtypes.h"
#include "platform/tcpip/tcpip.h"
#include "protocol/calx.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

extern CLIENT *cl;
extern int16_t client_present;
extern int global_socket;
extern std::string server_machine_name; // official name of the host called last

constexpr size_t SERVER_NAME_SIZE = 100;
constexpr int ECHO_DATA_LENGTH = 200;
constexpr long UDP_RETRY_SECONDS = 10;

namespace tovinas {
// The client's own handle creation, kept apart from the RPC library's
// routine of that name: look-up (twice), the reachability test, then a
// handle whose port the server host's port mapper gives. `kind` "udp" or
// "tcp"; null on any failure.
CLIENT *clnt_create(const char *h_ost, u_long PROG, u_long VERS, const char *kind);
} // namespace tovinas

// 1 when a handle for the calendar program is open on `server`, else 0
// after telling the user.
int establish_connection(const std::string &server);
// The reply of the stub for `request`, or null.
res *communicate(int request, args *arguments);
void disconnect();

// Test seams: the host look-up, and the port of the calendar program in
// place of the port mapper's answer (0: ask the port mapper).
void client_set_lookup_hook(std::function<bool(std::string_view name, host_entry &entry)> hook);
void client_set_port_hook(std::function<uint16_t(uint32_t address)> hook);
