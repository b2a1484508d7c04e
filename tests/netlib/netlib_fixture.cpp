/*
 * Loads the library under test and resolves its entry points once, and runs the peer programs as
 * child processes. A peer counts as started when the port mapper lists it, and its pid is kept
 * until it has been signalled and reaped. Problems are reported as test failures, so a caller may
 * go on with null entry points.
 */
#include "tests/netlib/netlib_fixture.h"

#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

template <typename F> void bind_symbol(void *handle, const char *name, F &f)
{
    f = reinterpret_cast<F>(dlsym(handle, name));
    if (!f)
        ADD_FAILURE() << "libroskel.so lacks " << name;
}

} // namespace

const Roskel &roskel()
{
    static Roskel r = [] {
        Roskel l;
        // RTLD_NOW makes an unresolved function symbol fail here and not at the first call.
        l.handle = dlopen(ROSKEL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            ADD_FAILURE() << "cannot load " << ROSKEL_LIBRARY << ": " << dlerror();
            return l;
        }
        bind_symbol(l.handle, "VNDENUMSERVERS", l.enum_servers);
        bind_symbol(l.handle, "VNDWKSTAGETINFO", l.wksta_get_info);
        bind_symbol(l.handle, "VNDMAILSLOTREAD", l.mailslot_read);
        bind_symbol(l.handle, "VNDMAILSLOTWRITE", l.mailslot_write);
        bind_symbol(l.handle, "VNDUSERESOURCE", l.use_resource);
        bind_symbol(l.handle, "VNDMAILSLOTCREATE", l.mailslot_create);
        bind_symbol(l.handle, "VNDQUERYDBSRVR", l.query_db_server);
        bind_symbol(l.handle, "VNDDROPRESOURCE", l.drop_resource);
        bind_symbol(l.handle, "VNDMAILSLOTDELETE", l.mailslot_delete);
        bind_symbol(l.handle, "VNDUSEINFO", l.use_info);
        return l;
    }();
    return r;
}

std::string read_file(const std::string &path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::trunc);
    out << text;
}

void Peer::start(const std::vector<std::string> &argv, unsigned long program, unsigned long version, int protocol)
{
    // Ends an earlier child first, or its pid would be overwritten and never reaped.
    stop();
    std::vector<char *> args;
    for (auto &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ), 0) << argv[0];
    // Kept before the wait below, so that stop() also ends a peer that never registers.
    pid_ = pid;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // 200 tries 25 ms apart give about 5 seconds, plus the time of the lookups.
    for (int i = 0; i < 200; ++i) {
        if (pmap_getport(&local, program, version, protocol) != 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    FAIL() << argv[0] << " did not register";
}

void Peer::stop()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    int status;
    // Blocks until the child has exited, so its SIGTERM handler has finished by then.
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

int open_descriptors()
{
    int n = 0;
    if (DIR *d = opendir("/proc/self/fd")) {
        // Counts ".", ".." and the directory's own descriptor too: 0, 1 and 2 open give 6, so
        // compare two results.
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}
