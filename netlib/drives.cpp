// Network drives: NFS exports found through the mount protocol and
// attached to drive letters through the file-system attach layer.
#include "netlib/internal.h"
#include "netlib/mount.h"
#include "netlib/roskel.h"
#include "platform/kernel/env.h"
#include "platform/kernel/fsattach.h"
#include "platform/tcpip/echo.h"
#include "platform/tcpip/rpc_clients.h"
#include "platform/tcpip/tcpip.h"

#include <rpc/pmap_clnt.h>
#include <rpc/pmap_prot.h>
#include <rpc/rpc.h>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int REACHABILITY_DATA_BYTES = 256;
// The total wait for one mount call; the shorter times given when a client is created are the
// intervals for resending.
constexpr timeval CALL_TIMEOUT{25, 0};

// The part of a name after its last "\", else after its last "/";
// nullptr when it holds neither.
const char *last_component(const char *name)
{
    // A backslash wins wherever it stands: "a\b/c" gives "b/c", "/export/home" gives "home". A
    // name ending in its separator gives an empty string, not nullptr, so callers test for both.
    const char *cut = std::strrchr(name, '\\');
    if (!cut)
        cut = std::strrchr(name, '/');
    return cut ? cut + 1 : nullptr;
}

bool first_address(const char *host, sockaddr_in &address)
{
    host_entry entry;
    if (!host || !tcpip_gethostbyname(host, entry))
        return false;
    address = sockaddr_in{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = entry.h_addr_list.front();
    return true;
}

int32_t env_id(const char *name)
{
    auto value = kernel_getenv(name);
    // A variable that is not set gives the same -2 as one that holds no valid number.
    return value ? parse_unix_id(value->c_str()) : -2;
}

bool valid_drive(const char *drive)
{
    // The tests run left to right and stop at the first failure, so a short text is not read past
    // its terminator. "X:" passes, "X" and "X:\" do not.
    return drive && std::isalpha(static_cast<unsigned char>(drive[0])) && drive[1] == ':' && drive[2] == '\0';
}

// Writes the lowest byte first, whatever the machine's own order: 1000 becomes E8 03 00 00 and -2
// becomes FE FF FF FF. Going byte by byte also allows the unaligned offsets that build_attach_data
// uses.
void put_int32(unsigned char *at, int32_t value)
{
    auto v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}

} // namespace

// Accepts an optional minus sign followed by digits only; blanks, a plus sign or trailing letters
// give -2. A caller cannot tell that from the text "-2" itself.
int32_t parse_unix_id(const char *text)
{
    if (!text || !*text)
        return -2;
    const char *digits = text[0] == '-' ? text + 1 : text;
    if (!*digits)
        return -2;
    for (const char *c = digits; *c; ++c)
        if (!std::isdigit(static_cast<unsigned char>(*c)))
            return -2;
    // strtoll sets errno only on overflow and does not clear it, so an old ERANGE would be taken
    // for a new one. 3000000000 fits a long long and is caught by the range test instead.
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        return -2;
    return int32_t(value);
}

// A negative result means not reachable, and a host without an address counts as that too.
int host_reachable(const char *host)
{
    sockaddr_in address;
    if (!first_address(host, address))
        return -1;
    return tcpip_echo(address.sin_addr.s_addr, REACHABILITY_DATA_BYTES);
}

int mountd_registered(const char *host)
{
    sockaddr_in address;
    if (!first_address(host, address))
        return 0;
    address.sin_port = htons(PMAPPORT);
    // The list is null when the port mapper does not answer, and the host then counts as not
    // registered.
    pmaplist *list = pmap_getmaps(&address);
    int found = 0;
    for (pmaplist *p = list; p; p = p->pml_next)
        if (p->pml_map.pm_prog == MOUNTPROG && p->pml_map.pm_vers == MOUNTVERS)
            found = 1;
    // Frees the whole chain that pmap_getmaps allocated, not just its first entry.
    if (list)
        xdr_free(reinterpret_cast<xdrproc_t>(xdr_pmaplist), reinterpret_cast<char *>(&list));
    return found;
}

// Gives 0 with the full export path in `out`, which must hold EXPORT_PATH_SIZE bytes. Otherwise
// `out` is empty and the result is -2 for an unreachable host, -3 without a registered mount
// service, -1 when the address, client or call failed, and -4 when no export matches.
int find_export(const char *host, const char *name, char *out)
{
    out[0] = '\0';
    if (host_reachable(host) < 0)
        return -2;
    if (!mountd_registered(host))
        return -3;
    sockaddr_in address;
    if (!first_address(host, address))
        return -1;
    int sock = RPC_ANYSOCK;
    CLIENT *client = tcpip_clntudp_create(&address, MOUNTPROG, MOUNTVERS, timeval{5, 0}, &sock);
    if (!client)
        return -1;
    exports list = nullptr;
    enum clnt_stat st =
        clnt_call(client, MOUNTPROC_EXPORT, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)),
                  nullptr, reinterpret_cast<xdrproc_t>(xdr_exports), reinterpret_cast<char *>(&list), CALL_TIMEOUT);
    int result = -1;
    if (st == RPC_SUCCESS) {
        result = -4;
        for (exportnode *node = list; node; node = node->ex_next) {
            const char *component = node->ex_dir ? last_component(node->ex_dir) : nullptr;
            // An export of "/" or one ending in a separator names nothing.
            if (!component || !*component || !name || !*name)
                continue;
            // Case is ignored and the first match wins: "HOME" finds "/export/home".
            if (strcasecmp(component, name) == 0) {
                // The decoder bounds a path to the protocol's MNTPATHLEN.
                std::strncpy(out, node->ex_dir, EXPORT_PATH_SIZE - 1);
                out[EXPORT_PATH_SIZE - 1] = '\0';
                result = 0;
                break;
            }
        }
        // The nodes are freed here, so the path has to be copied out before, and the client must
        // still exist.
        clnt_freeres(client, reinterpret_cast<xdrproc_t>(xdr_exports), reinterpret_cast<char *>(&list));
    }
    clnt_destroy(client); // closes the socket it made
    return result;
}

// Fills the 266-byte block for the attach call and gives the length in use, or 0 when a text is
// too long or the stack code is neither 3 nor 5. The host starts at 0 and the path at 128; the
// clearing at the start supplies their terminators.
size_t build_attach_data(int stack_code, const char *host, const char *path, int32_t uid, int32_t gid,
                         unsigned char *data)
{
    std::memset(data, 0, 266);
    size_t host_length = std::strlen(host), path_length = std::strlen(path);
    // The longest path fills bytes 128 to 254 and leaves byte 255 as its terminator.
    if (path_length > 127)
        return 0;
    std::memcpy(data + 128, path, path_length);
    if (stack_code == 3) {
        // Here the ids follow the host name, so they move with its length: for a 4-character host,
        // 0xFF is at 5, uid at 6 to 9 and gid at 10 to 13. With the limit of 117, gid ends at 126,
        // just before the path.
        if (host_length > 117)
            return 0;
        std::memcpy(data, host, host_length);
        data[host_length + 1] = 0xFF;
        put_int32(data + host_length + 2, uid);
        put_int32(data + host_length + 6, gid);
        data[256] = 0; // flags: bits 0 to 2 clear
        return 258;
    }
    if (stack_code == 5) {
        // Here the ids have fixed places behind the path, which leaves the host more room: at 125
        // characters the 0xFF lands on byte 126.
        if (host_length > 125)
            return 0;
        std::memcpy(data, host, host_length);
        data[host_length + 1] = 0xFF;
        put_int32(data + 256, uid);
        put_int32(data + 260, gid);
        data[264] = 0; // flags: bits 0 to 3 clear
        return 266;
    }
    return 0;
}

// Each refusal before the attach gives 1; after that the result is the code from DosFSAttach. The
// host is probed before the path and drive are checked, so a bad drive name is refused only after
// the network has been tried.
int attach_nfs_drive(const char *host, const char *path, const char *drive)
{
    int32_t uid = env_id("UNIX.UID"), gid = env_id("UNIX.GID");
    int stack = wait_for_tcpip(5, true);
    if (stack == 2)
        return 1;
    if (!host || host_reachable(host) < 0 || !mountd_registered(host))
        return 1;
    if (stack != 3 && stack != 5)
        return 1;
    if (!path || !valid_drive(drive))
        return 1;
    unsigned char data[266];
    size_t length = build_attach_data(stack, host, path, uid, gid, data);
    if (length == 0)
        return 1;
    return DosFSAttach(drive, "nfs", data, length, FS_ATTACH);
}

// Gives 0 on success, 1 for a null argument, 2 for an unknown host and 3 when no client or
// credential could be made; otherwise the RPC status.
int unmount_export(const char *host, const char *path)
{
    if (!host || !path)
        return 1;
    sockaddr_in address;
    if (!first_address(host, address))
        return 2;
    int sock = RPC_ANYSOCK;
    CLIENT *client = tcpip_clntudp_create(&address, MOUNTPROG, MOUNTVERS, timeval{10, 0}, &sock);
    if (!client)
        return 3;
    AUTH *credential = authunix_create_default();
    if (!credential) {
        clnt_destroy(client);
        return 3;
    }
    // The client comes with a credential of its own, which would leak if it were overwritten
    // without being destroyed first.
    auth_destroy(client->cl_auth);
    client->cl_auth = credential;
    char *directory = const_cast<char *>(path);
    enum clnt_stat st = clnt_call(
        client, MOUNTPROC_UMNT, reinterpret_cast<xdrproc_t>(xdr_dirpath), reinterpret_cast<char *>(&directory),
        reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr, CALL_TIMEOUT);
    auth_destroy(client->cl_auth);
    // Clears the pointer so that the client no longer refers to the freed credential.
    client->cl_auth = nullptr;
    clnt_destroy(client); // closes the socket it made
    return st == RPC_SUCCESS ? 0 : int(st);
}

int detach_nfs_drive(const char *drive)
{
    fs_attachment attached;
    int rc = DosQFSAttach(drive ? drive : "", attached);
    if (rc == FS_ERROR_INVALID_DRIVE)
        return 0;
    if (rc != 0)
        return rc; // nothing valid was reported: act on nothing
    // A drive of another file system is left attached, and the result is still 0.
    if (strcasecmp(attached.fsd.c_str(), "nfs") != 0)
        return 0;
    // The report is split at its first colon: "srv:/export/home" gives "srv" and "/export/home".
    // If either half is empty, nothing is detached.
    size_t colon = attached.report.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == attached.report.size())
        return 0;
    std::string host = attached.report.substr(0, colon), path = attached.report.substr(colon + 1);
    // The result is ignored on purpose of the order here: the drive is detached even when the
    // server does not answer.
    unmount_export(host.c_str(), path.c_str());
    unsigned char nothing[512] = {};
    return DosFSAttach(drive, "nfs", nothing, sizeof nothing, FS_DETACH);
}

extern "C" {

__attribute__((visibility("default"))) int16_t VNDUSERESOURCE(const char *host, const char *resource, const char *drive)
{
    if (resource && host) {
        const char *component = last_component(resource);
        char found[EXPORT_PATH_SIZE];
        // "/export/home" and "\\srv\home" are both looked up as "home", and the export's full path
        // is attached. Without a match the resource is used as the path just as it was given.
        if (component && *component && find_export(host, component, found) == 0)
            return int16_t(attach_nfs_drive(host, found, drive));
    }
    return int16_t(attach_nfs_drive(host, resource, drive));
}

__attribute__((visibility("default"))) int16_t VNDDROPRESOURCE(const char *drive)
{
    return int16_t(detach_nfs_drive(drive));
}

} // extern "C"
