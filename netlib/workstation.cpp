// The workstation's name, the server enumeration and the use information.
#include "netlib/roskel.h"
#include "platform/tcpip/tcpip.h"

#include <cstring>
#include <unistd.h>

// The module's description, as the platform showed it for the library.
[[gnu::used]] static const char module_description[] = "Vendor Client RPC IPC Module";

extern "C" {

// The short name comes from the host name through the resolver: the
// host's address alone (gethostid) is no address on Linux.
__attribute__((visibility("default"))) int16_t VNDWKSTAGETINFO(char *name, char *second_name)
{
    char own[256] = {};
    if (gethostname(own, sizeof own - 1) != 0)
        return 1;
    host_entry entry;
    if (!tcpip_gethostbyname(own, entry) || entry.h_name.empty())
        return 1;
    std::string short_name = entry.h_name.substr(0, entry.h_name.find('.'));
    if (short_name.empty() || short_name.size() > ROSKEL_WKSTA_NAME_SIZE - 1)
        return 1;
    for (char *buffer : {name, second_name})
        if (buffer)
            std::memcpy(buffer, short_name.c_str(), short_name.size() + 1);
    return 0;
}

__attribute__((visibility("default"))) int16_t VNDENUMSERVERS(char *buffer, int16_t *count, uint16_t size)
{
    if (buffer)
        std::memset(buffer, 0, size);
    if (count)
        *count = 0;
    return 0;
}

__attribute__((visibility("default"))) int16_t VNDUSEINFO(void) { return 1; }

} // extern "C"
