// Mailslots: UDP datagrams on the two fixed ports.
#include "netlib/roskel.h"
#include "platform/tcpip/tcpip.h"

#include <arpa/inet.h>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The sockets this library made: a handle is a bare socket number, and
// a number the library did not make may be one of the caller's own files.
std::mutex slots_mutex;
// Guarded by slots_mutex. VNDMAILSLOTCREATE adds a number once its socket is fully set up, and
// VNDMAILSLOTDELETE takes it out.
std::set<int> slots;

bool is_slot(int fd)
{
    std::lock_guard lock(slots_mutex);
    return slots.count(fd) != 0;
}

int port_of(int16_t type)
{
    switch (type) {
    case ROSKEL_MAILSLOT_3001:
        return 3001;
    case ROSKEL_MAILSLOT_3000:
        return 3000;
    default:
        return 0;
    }
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int16_t VNDMAILSLOTCREATE(int16_t type, int16_t *handle)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 2;
    auto fail = [fd](int16_t code) {
        close(fd);
        return code;
    };
    if (fd > INT16_MAX)
        return fail(2); // not expressible as a handle
    int port = port_of(type);
    if (!port)
        return fail(6);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        return fail(3);
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&bound), &length) != 0)
        return fail(5);
    if (ntohs(bound.sin_port) != port)
        return fail(4);
    if (!handle)
        return fail(5);
    int on = 1;
    ioctl(fd, FIONBIO, &on);
    {
        std::lock_guard lock(slots_mutex);
        slots.insert(fd);
    }
    *handle = int16_t(fd);
    return 0;
}

__attribute__((visibility("default"))) int16_t VNDMAILSLOTREAD(int16_t *handle, char *text)
{
    if (!handle || !text || !is_slot(*handle))
        return 1;
    char datagram[ROSKEL_MAILSLOT_SIZE];
    ssize_t got = recv(*handle, datagram, sizeof datagram, MSG_DONTWAIT);
    if (got < 0)
        return 1;
    // The text up to its NUL, cut so that a NUL always fits.
    size_t length = 0;
    while (length < size_t(got) && length < sizeof datagram - 1 && datagram[length] != '\0')
        ++length;
    std::memcpy(text, datagram, length);
    text[length] = '\0';
    return 0;
}

__attribute__((visibility("default"))) int16_t VNDMAILSLOTWRITE(int16_t type, const char *host, const char *text)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 2;
    auto done = [fd](int16_t code) {
        close(fd);
        return code;
    };
    int port = port_of(type);
    if (!port)
        return done(6);
    host_entry entry;
    if (!host)
        return done(3);
    uint32_t dotted = tcpip_inet_addr(host);
    bool found = dotted != INADDR_NONE ? tcpip_gethostbyaddr(dotted, entry) : tcpip_gethostbyname(host, entry);
    if (!found || entry.h_addr_list.empty())
        return done(3);
    if (!text)
        return done(4);
    size_t length = std::strlen(text);
    if (length > ROSKEL_MAILSLOT_SIZE - 1)
        return done(4);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = entry.h_addr_list.front();
    ssize_t sent = sendto(fd, text, length + 1, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
    return done(sent == ssize_t(length + 1) ? 0 : 4);
}

__attribute__((visibility("default"))) int16_t VNDMAILSLOTDELETE(int16_t *handle)
{
    if (!handle)
        return 0;
    std::lock_guard lock(slots_mutex);
    if (slots.erase(*handle))
        close(*handle);
    return 0;
}

} // extern "C"
