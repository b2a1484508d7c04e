/*
 * Builds the surroundings the wire tests rely on: a port mapper, a host name and fixed name
 * tables. The steps run in order and the first failure is returned as a text, with an empty string
 * for success. unshare has to come before sethostname, which would otherwise change the shared
 * name. The outcome is kept in a static, so later calls repeat it without mounting again.
 */
#include "tests/netlib/workstation.h"
#include "tests/support/private_net.h"
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

std::string etc_dir;

void remove_etc()
{
    std::error_code ec;
    std::filesystem::remove_all(etc_dir, ec);
}

std::string enter()
{
    if (const std::string &why = private_rpcbind(); !why.empty())
        return why;
    if (unshare(CLONE_NEWUTS) != 0)
        return std::string("a host name of its own failed (") + std::strerror(errno) + ")";
    const char name[] = "kestrel.example.org";
    if (sethostname(name, sizeof name - 1) != 0)
        return std::string("setting the host name failed (") + std::strerror(errno) + ")";
    etc_dir = make_temp_dir("roskel-workstation.");
    if (etc_dir.empty())
        return "no temporary folder";
    std::atexit(remove_etc);
    const std::pair<const char *, const char *> files[] = {
        {"hosts", "127.0.0.1 localhost\n127.0.1.1 kestrel.example.org kestrel\n127.0.0.2 srv\n"
                  "127.0.0.3 dbhost\n192.0.2.9 deadhost\n"},
        {"resolv.conf", "nameserver 127.0.0.1\noptions attempts:1 timeout:1\n"},
        {"nsswitch.conf", "hosts: files dns\n"},
    };
    for (auto [file, text] : files) {
        std::string ours = etc_dir + "/" + file, theirs = std::string("/etc/") + file;
        std::ofstream(ours) << text;
        if (access(theirs.c_str(), F_OK) != 0)
            continue;
        if (mount(ours.c_str(), theirs.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return "a private " + theirs + " failed (" + std::strerror(errno) + ")";
    }
    return {};
}

} // namespace

const std::string &enter_workstation()
{
    static const std::string why = enter();
    return why;
}

// Appending keeps the same file, which is the one mounted over /etc/hosts, so the new line is
// visible there too.
void add_host(const std::string &line) { std::ofstream(etc_dir + "/hosts", std::ios::app) << line << "\n"; }
