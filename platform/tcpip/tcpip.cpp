#include "platform/tcpip/tcpip.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Calls one of the reentrant resolver functions with a scratch buffer that
// grows while the resolver asks for more room.
template <typename Lookup> bool resolve(Lookup lookup, host_entry &entry)
{
    std::vector<char> scratch(2048);
    for (;;) {
        hostent result{};
        hostent *found = nullptr;
        int herr = 0;
        int rc = lookup(&result, scratch.data(), scratch.size(), &found, &herr);
        if (rc == ERANGE && scratch.size() < (1u << 20)) {
            scratch.resize(scratch.size() * 2);
            continue;
        }
        if (rc != 0 || !found || found->h_addrtype != AF_INET || found->h_length != 4)
            return false;
        entry.h_name = found->h_name ? found->h_name : "";
        entry.h_addr_list.clear();
        for (char **a = found->h_addr_list; a && *a; ++a) {
            uint32_t address;
            std::memcpy(&address, *a, 4);
            entry.h_addr_list.push_back(address);
        }
        return true;
    }
}

} // namespace

bool tcpip_gethostbyname(std::string_view name, host_entry &entry)
{
    std::string text(name);
    if (text.empty() || text.find('\0') != std::string::npos)
        return false;
    bool ok = resolve([&](hostent *r, char *b, size_t n, hostent **f,
                          int *e) { return gethostbyname2_r(text.c_str(), AF_INET, r, b, n, f, e); },
                      entry);
    return ok && !entry.h_addr_list.empty();
}

bool tcpip_gethostbyaddr(uint32_t address, host_entry &entry)
{
    return resolve([&](hostent *r, char *b, size_t n, hostent **f,
                       int *e) { return gethostbyaddr_r(&address, 4, AF_INET, r, b, n, f, e); },
                   entry);
}

uint32_t tcpip_gethostid()
{
    char name[256] = {};
    host_entry own;
    if (gethostname(name, sizeof name - 1) == 0 && tcpip_gethostbyname(name, own))
        return own.h_addr_list.front();

    uint32_t found = 0;
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    for (ifaddrs *i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        found = reinterpret_cast<sockaddr_in *>(i->ifa_addr)->sin_addr.s_addr;
        break;
    }
    freeifaddrs(list);
    return found;
}

uint32_t tcpip_inet_addr(std::string_view text)
{
    std::string copy(text);
    in_addr address{};
    if (inet_aton(copy.c_str(), &address) == 0)
        return INADDR_NONE;
    return address.s_addr;
}

std::string tcpip_inet_ntoa(uint32_t address)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = address;
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}
