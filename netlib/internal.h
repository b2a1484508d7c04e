// The library's own routines behind the exports, for its tests.
#pragma once
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <string>

// The TCP/IP stack. tcpip_available also loads the socket and RPC
// libraries by name (libc.so.6 and libtirpc.so.3; ROSKEL_TEST_SOCKET_LIBRARY
// and ROSKEL_TEST_RPC_LIBRARY name others, for tests).
int tcpip_available();
int wait_for_tcpip(unsigned wait, bool quiet);
// The stack's version text to a wait_for_tcpip code (3, 5 or 6).
int classify_stack_version(const char *text);
// The version text of the running stack: Linux's counts as 2.x.
// ROSKEL_TEST_STACK_VERSION replaces it, for tests.
std::string stack_version_text();

// UNIX.UID / UNIX.GID: a whole decimal number in range, else -2.
int32_t parse_unix_id(const char *text);

// Network drives.
enum { EXPORT_PATH_SIZE = 1025 }; // the mount protocol's 1024 and a NUL
int find_export(const char *host, const char *name, char *out /* EXPORT_PATH_SIZE */);
int host_reachable(const char *host);
int mountd_registered(const char *host);
int attach_nfs_drive(const char *host, const char *path, const char *drive);
int detach_nfs_drive(const char *drive);
int unmount_export(const char *host, const char *path);
// The attach data of stack code 3 (258 bytes) or 5 (266 bytes) into
// `data`; its length, or 0 when host or path do not fit.
size_t build_attach_data(int stack_code, const char *host, const char *path, int32_t uid, int32_t gid,
                         unsigned char *data /* 266 */);

// Database query.
int make_server_address(const char *host, sockaddr_in &address);
int call_vendor_server(const sockaddr_in &address, const char *request, char *answer /* 1025 */, int hundredths);
