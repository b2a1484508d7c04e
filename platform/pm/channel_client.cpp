// The sender's side of the window channel, shared by the layer and the
// small sender program.
#include "channel.h"
#include "channel_wire.h"
#include "platform/kernel/paths.h"
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Carries one message per connection from a sender to the process that holds a channel name.
// deliver() finds the socket path, connects, writes one frame and, for a sent message, blocks
// until the result comes back. Both ends derive the path here, so they agree: leading separators
// are dropped and the others become dots, which turns "\SHAREMEM\X" into "SHAREMEM.X.sock" in the
// runtime directory.
std::string pm_channel_path(const char *name)
{
    std::string n = name ? name : "";
    size_t i = n.find_first_not_of("\\/");
    n = i == std::string::npos ? std::string() : n.substr(i);
    for (char &c : n)
        if (c == '\\' || c == '/')
            c = '.';
    return kernel_runtime_dir() + "/" + n + ".sock";
}

namespace pm_wire {

bool address_of(const std::string &path, sockaddr_un &addr)
{
    addr = sockaddr_un{};
    addr.sun_family = AF_UNIX;
    // An equal size is refused too, since the terminating zero needs a byte: a 108-byte sun_path
    // takes at most 107 characters.
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int connect_to(const std::string &path)
{
    sockaddr_un addr;
    if (!address_of(path, addr))
        return -2;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -2;
    if (connect(fd, (sockaddr *)&addr, sizeof addr) != 0) {
        // close may overwrite errno, so it is saved first.
        int e = errno;
        close(fd);
        // No file, or a file without a listener, means nobody holds the name; pm_publish_window
        // deletes the file on the strength of this -1.
        return (e == ENOENT || e == ECONNREFUSED) ? -1 : -2;
    }
    return fd;
}

bool write_all(int fd, const void *data, size_t size)
{
    const char *p = (const char *)data;
    while (size) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

bool read_all(int fd, void *data, size_t size)
{
    char *p = (char *)data;
    while (size) {
        ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed before the full size arrived, which counts as failure.
        if (n <= 0)
            return false;
        p += n;
        size -= (size_t)n;
    }
    return true;
}

} // namespace pm_wire

static int deliver(const char *name, uint32_t kind, ULONG msg, ULONG mp1, ULONG mp2, ULONG *result)
{
    int fd = pm_wire::connect_to(pm_channel_path(name));
    if (fd == -1)
        return 1;
    if (fd < 0)
        return 2;
    pm_wire::Frame f{kind, msg, mp1, mp2};
    bool ok = pm_wire::write_all(fd, &f, sizeof f);
    if (ok && kind == pm_wire::kind_send) {
        uint32_t r = 0;
        ok = pm_wire::read_all(fd, &r, sizeof r);
        // The caller's result is left untouched unless the whole answer arrived.
        if (ok && result)
            *result = r;
    }
    close(fd);
    return ok ? 0 : 2;
}

int pm_channel_post(const char *name, ULONG msg, ULONG mp1, ULONG mp2)
{
    return deliver(name, pm_wire::kind_post, msg, mp1, mp2, nullptr);
}

int pm_channel_send(const char *name, ULONG msg, ULONG mp1, ULONG mp2, ULONG *result)
{
    return deliver(name, pm_wire::kind_send, msg, mp1, mp2, result);
}
