/*
 * Answers the workstation query from the host name and login name, packing a structure and its
 * four texts into the caller's buffer.
 */
#include "platform/lanreq/lanreq.h"

#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The session's login name, else the account of the real user id.
std::string logged_on_user()
{
    char name[256];
    if (getlogin_r(name, sizeof name) == 0 && name[0] != '\0')
        return name;
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0')
        return found->pw_name;
    return {};
}

std::string computer_name()
{
    // The zeroed buffer and the length one short keep the name terminated even if it is cut.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

uint16_t NetWkstaGetInfo(const char *server, int16_t level, char *buffer, uint16_t buflen, uint16_t *total_avail)
{
    if (level != 1)
        return ERROR_INVALID_LEVEL;
    if (server && server[0] != '\0')
        return NERR_WkstaNotStarted;
    std::string user = logged_on_user();
    if (user.empty())
        return NERR_WkstaNotStarted;
    std::string computer = computer_name();
    const std::string empty;
    const std::string *texts[] = {&computer, &user, &empty, &empty};

    size_t needed = sizeof(wksta_info_1);
    // Each text counts its NUL. With 8-byte pointers, "HOST" and "ann" need 32 + 5 + 4 + 1 + 1 =
    // 43 bytes.
    for (const std::string *t : texts)
        needed += t->size() + 1;
    if (needed > UINT16_MAX)
        return NERR_WkstaNotStarted;
    // Set before the buffer is checked, so a caller can ask with no buffer and come back with
    // enough room.
    if (total_avail)
        *total_avail = static_cast<uint16_t>(needed);
    if (!buffer || buflen < needed)
        return NERR_BufTooSmall;

    auto *info = reinterpret_cast<wksta_info_1 *>(buffer);
    char *place = buffer + sizeof(wksta_info_1);
    // The order must match `texts`, since the loop pairs them by index; the last two fields point
    // to empty strings, not null.
    char **fields[] = {&info->wki1_computername, &info->wki1_username, &info->wki1_langroup, &info->wki1_logon_domain};
    for (size_t i = 0; i < 4; ++i) {
        std::memcpy(place, texts[i]->c_str(), texts[i]->size() + 1);
        *fields[i] = place;
        place += texts[i]->size() + 1;
    }
    return NERR_Success;
}
