// Caller validation: the host name in the request must resolve to the
// datagram's source address and back, and the user id must be listed in
// auth.cal with a letter that allows the request.
#include "server/server.h"

#include "platform/kernel/files.h"
#include "platform/tcpip/tcpip.h"
#include "protocol/calfiles.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// A null string in the request becomes an empty one, because a std::string must not be built from
// a null pointer.
const char *text_or_empty(const char *text) { return text ? text : ""; }

// Returns 0 so that check_client can log and refuse in one return statement. The reason goes in as
// an argument of "%s", so a percent sign in text the caller sent is not read as a format.
int16_t refuse(const std::string &reason)
{
    server_log("failed\n");
    server_log("%s", reason.c_str());
    return 0;
}

} // namespace

// Results: 0 refused, 1 allowed, and for CHECK_AUTH 2 for read access or 3 for read and write. A
// caller must not take every nonzero result as leave to write.
int16_t check_user_auth(const std::string &host_name, const args *request)
{
    std::string path = auth_cal_path();
    FILE *file = kernel_fopen(path, "r");
    if (!file) {
        server_log("Cannot open file %s. Trying current directory\n", shown(path).c_str());
        file = kernel_fopen("auth.cal", "r");
        if (!file) {
            server_log("failed\n");
            server_log("Cannot open file \"auth.cal\". Cannot verify authentication");
            return 0;
        }
    }
    // A buffer of our own: the stream then need not ask the file for its
    // block size first.
    char buffer[BUFSIZ];
    // Must come before the first read, and the buffer must outlive the stream, so the file is
    // closed in this same function.
    std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
    std::string caller = text_or_empty(request->clnt_username);
    auth_line line;
    // The search stops at the first match and leaves that entry in line, so a later entry for the
    // same user has no effect.
    bool found = false;
    // An id longer than a line's field matches nobody: it is never cut.
    while (!found && read_auth_line(file, line))
        found = line.userid.size() <= AUTH_USERID_MAX && same_user(line.userid, caller);
    std::fclose(file);

    std::string host = shown(host_name);
    if (!found) {
        if (!everyone_readable) {
            server_log("failed\n");
            server_log("\nNo user entry for %s found in authentication file auth.cal\n", shown(caller).c_str());
            server_log("Query from %s disallowed\n", host.c_str());
            return 0;
        }
        // With everyone_readable set, an unlisted caller gets a made-up read-only entry. Both
        // fields are overwritten, since line may still hold another user's entry from the search.
        line.userid = caller;
        line.access = AUTH_READ_ONLY;
    }
    std::string user = shown(line.userid);
    server_log("User %s at host %s ", user.c_str(), host.c_str());

    // Tested ahead of the switch, so an unknown letter refuses even a plain query, and below this
    // point "not write" means read only.
    if (line.access != AUTH_READ_ONLY && line.access != AUTH_READ_WRITE) {
        server_log("failed\n");
        std::string letter = shown(std::string(1, line.access));
        server_log("Unknown accesstype %s found in file %s,\nfor user %s\n", letter.c_str(), shown(path).c_str(),
                   user.c_str());
        return 0;
    }
    bool write = line.access == AUTH_READ_WRITE;
    switch (request->request_sent_to_srv) {
    case QUERY_IF_FREE_DATE:
    case QUERY_IF_FREE_DATE_TIME:
    case CHANGE_PASSWD:
        server_log("allowed\n");
        return 1;
    case QUERY_AND_SET:
    case QUERY_AND_UNSET:
        if (write) {
            server_log("allowed\n");
            return 1;
        }
        server_log("failed\n");
        server_log("User %s authorized read access only.  Request for write\n", user.c_str());
        return 0;
    // Asks which access the user has, so read access is an answer here and not a refusal.
    case CHECK_AUTH:
        if (!write)
            return 2;
        server_log("allowed\n");
        return 3;
    default:
        if (write) {
            server_log("allowed\n");
            return 1;
        }
        server_log("failed\n");
        server_log("Invalid request %d in check_user_auth\n", request->request_sent_to_srv);
        return 0;
    }
}

// Each check relies on the one before: the claimed name gives an address, the address must be the
// sender's, and the sender's address gives the name that is compared and then passed to
// check_user_auth.
int16_t check_client(const args *request)
{
    std::string claimed_host = text_or_empty(request->clnt_host_name);
    std::string user = shown(text_or_empty(request->clnt_username));
    host_entry claimed;
    if (!tcpip_gethostbyname(claimed_host, claimed))
        return refuse(
            text_printf("Cannot resolve client's hostname %s.  gethostbyname failed\n", shown(claimed_host).c_str()));

    // Zeroed first: without a transport or a full-sized address the family stays 0, which is not
    // AF_INET, and the request is refused below.
    sockaddr_in from{};
    const netbuf *caller = caller_transport ? svc_getrpccaller(caller_transport) : nullptr;
    if (caller && caller->buf && caller->len >= sizeof from)
        std::memcpy(&from, caller->buf, sizeof from);
    const sockaddr_in *source = &from;
    // Only the first address of the claimed host counts: if its name resolves to two addresses, a
    // request sent from the second is refused.
    if (source->sin_family != AF_INET || claimed.h_addr_list.front() != source->sin_addr.s_addr)
        return refuse(
            text_printf("IP address mismatch for user %s at host %s \n", user.c_str(), shown(claimed_host).c_str()));

    host_entry reverse;
    if (!tcpip_gethostbyaddr(source->sin_addr.s_addr, reverse))
        return refuse(
            text_printf("Cannot resolve client's hostname %s.  gethostbyaddr failed\n", shown(claimed_host).c_str()));

    if (strcasecmp(claimed.h_name.c_str(), reverse.h_name.c_str()) != 0)
        return refuse(text_printf("Host name mismatch %s and %s \n", shown(claimed.h_name).c_str(),
                                  shown(reverse.h_name).c_str()));

    int16_t result = check_user_auth(reverse.h_name, request);
    // check_user_auth has already logged its own reason; this adds the user and host to it.
    if (result == 0)
        return refuse(text_printf("Invalid userid %s from host %s\n", user.c_str(), shown(reverse.h_name).c_str()));
    if (request->request_sent_to_srv == CHECK_AUTH && (result == 2 || result == 3))
        return result;
    return 1;
}
