// What travels on the window channel: one frame per message, in the
// machine's byte order (both ends are on the same machine).
#pragma once
#include <cstdint>
#include <string>
#include <sys/un.h>

namespace pm_wire {

constexpr uint32_t kind_post = 0x54535450; // "PTST"
constexpr uint32_t kind_send = 0x444e5354; // "TSND"

struct Frame {
    uint32_t kind;
    uint32_t msg;
    uint32_t mp1;
    uint32_t mp2;
};

// The socket address of a path; false when the path is too long for one.
bool address_of(const std::string &path, struct sockaddr_un &addr);

// -1: nobody listens there; -2: failure; else the connected socket.
int connect_to(const std::string &path);
bool write_all(int fd, const void *data, size_t size);
bool read_all(int fd, void *data, size_t size);

} // namespace pm_wire
