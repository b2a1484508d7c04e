// Whether the TCP/IP stack runs, and of which kind.
#include "netlib/internal.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The kernel's IPv4 stack stands for the running stack; an older stack
// beside it cannot exist on Linux.
bool stack_runs()
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool older_stack_runs() { return false; }

const char *library_name(const char *variable, const char *fallback)
{
    const char *name = std::getenv(variable);
    return name && *name ? name : fallback;
}

// The socket and RPC libraries by name; they stay loaded.
bool libraries_load()
{
    void *sockets = dlopen(library_name("ROSKEL_TEST_SOCKET_LIBRARY", "libc.so.6"), RTLD_LAZY);
    void *rpc = dlopen(library_name("ROSKEL_TEST_RPC_LIBRARY", "libtirpc.so.3"), RTLD_LAZY);
    return sockets && rpc;
}

} // namespace

int classify_stack_version(const char *text)
{
    if (!text)
        return 6;
    if (std::strncmp(text, "2.", 2) == 0)
        return 5;
    if (std::strncmp(text, "1.2", 3) == 0)
        return 3;
    if (const char *blank = std::strrchr(text, ' '); blank && std::strncmp(blank, " 2.2", 4) == 0)
        return 3;
    return 6;
}

std::string stack_version_text()
{
    if (const char *text = std::getenv("ROSKEL_TEST_STACK_VERSION"))
        return text;
    utsname u{};
    uname(&u);
    return std::string("2.0 Linux ") + u.release;
}

int tcpip_available()
{
    // Once a socket could be made, the kernel's stack runs for the rest of
    // the process: later calls need not make one again.
    static std::atomic<bool> ran{false};
    if (!ran.load(std::memory_order_relaxed) && stack_runs())
        ran.store(true, std::memory_order_relaxed);
    return ran.load(std::memory_order_relaxed) && !older_stack_runs() && libraries_load() ? 1 : 0;
}

int wait_for_tcpip(unsigned wait, bool quiet)
{
    if (wait == 0)
        wait = 1;
    if (!quiet)
        std::fprintf(stderr, "Waiting for VOKTA - max wait=%u seconds\n", wait);
    unsigned tries = 0;
    while (!stack_runs()) {
        if (++tries >= wait)
            return 2;
        sleep(1);
    }
    if (older_stack_runs())
        return 4;
    for (unsigned left = wait; left > 0; --left) {
        int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            close(fd);
            return classify_stack_version(stack_version_text().c_str());
        }
        if (!quiet)
            std::fprintf(stderr, "Waiting for VOKTA - max wait=%u seconds\n", left - 1);
        sleep(1);
    }
    return 4;
}
