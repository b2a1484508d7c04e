#include "protocol/identity.h"

#include "platform/kernel/env.h"
#include "platform/lanreq/lanreq.h"
#include "platform/tcpip/tcpip.h"

#include <vector>

int getmyhostname(std::string &name)
{
    if (auto value = kernel_getenv("HOSTNAME")) {
        name = *value;
        return 0;
    }
    return h_ostname(name) == 0 ? 0 : -1;
}

int h_ostname(std::string &h_name)
{
    uint32_t own = tcpip_gethostid();
    host_entry entry;
    if (own == 0 || !tcpip_gethostbyaddr(own, entry))
        return 1;
    h_name = entry.h_name;
    return 0;
}

int userinfo(std::string &user_id)
{
    // Ask for the size first, then fetch into a buffer of that size.
    uint16_t needed = 0;
    uint16_t rc = NetWkstaGetInfo(nullptr, 1, nullptr, 0, &needed);
    if (rc != NERR_BufTooSmall || needed == 0)
        return 1;
    // A buffer of pointers' alignment, as the structure sits at its start.
    std::vector<wksta_info_1> buffer(needed / sizeof(wksta_info_1) + 1);
    rc = NetWkstaGetInfo(nullptr, 1, reinterpret_cast<char *>(buffer.data()), needed, &needed);
    if (rc != NERR_Success)
        return 1;
    user_id = buffer.front().wki1_username;
    return 0;
}

int userinfoenv(std::string &user_id)
{
    auto value = kernel_getenv("USER");
    if (!value)
        return 1;
    user_id = *value;
    return 0;
}
