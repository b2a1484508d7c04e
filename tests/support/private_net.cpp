#include "tests/support/private_net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

// Opens without O_CREAT, so the path has to exist. The text goes out in a single write because the
// kernel takes an id map in one write only, and a short write counts as failure.
bool write_text(const char *path, const std::string &text)
{
    int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Reads errno as it stands at the call, so it belongs directly after the step that failed.
std::string failed(const char *what)
{
    return std::string(what) + " failed (" + std::strerror(errno) +
           "): the tests that need a port mapper of their own are skipped";
}

std::string loopback_up()
{
    int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return failed("a socket in the private network");
    ifreq req{};
    std::strncpy(req.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(s, SIOCGIFFLAGS, &req) == 0;
    // The new flags are added to those just read, so the interface keeps its others.
    req.ifr_flags = static_cast<short>(req.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ok && ::ioctl(s, SIOCSIFFLAGS, &req) == 0;
    ::close(s);
    return ok ? std::string() : failed("bringing up the private loopback");
}

// Set once the id maps are written; the rpcbind child reads it to decide on the preload.
bool in_user_namespace = false;

std::string enter()
{
    // Both ids are read before unshare: inside a new user namespace without a map they would read
    // as the overflow id.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    // Root makes the namespaces directly; a plain user (and root where a
    // container withholds that) through a user namespace of its own.
    bool with_user = uid != 0 || ::unshare(CLONE_NEWNET | CLONE_NEWNS) != 0;
    if (with_user && ::unshare(CLONE_NEWUSER | CLONE_NEWNET | CLONE_NEWNS) != 0)
        return failed("a network namespace (also inside a user namespace)");
    // The order matters: an unprivileged process may write gid_map only after setgroups is denied.
    // For uid 1000 the map reads "0 1000 1": id 0 inside is id 1000 outside, for a range of one.
    if (with_user) {
        // The user becomes root of the namespace, and nobody else exists.
        if (!write_text("/proc/self/setgroups", "deny") ||
            !write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return failed("mapping the user into its namespace");
        in_user_namespace = true;
    }
    // Nothing mounted here may reach the machine's mounts; a /run of our
    // own holds the port mapper's socket and lock, which the network
    // namespace alone would share with the machine's rpcbind.
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return failed("making the mounts private");
    if (::mount("tovin-test-run", "/run", "tmpfs", 0, "mode=0755") != 0)
        return failed("a private /run");
    ::mkdir("/run/rpcbind", 0755);
    return loopback_up();
}

// -1 stands for no child. stop_rpcbind tests for a positive value, since kill with -1 would signal
// every process it may reach.
pid_t rpcbind_pid = -1;

void stop_rpcbind()
{
    if (rpcbind_pid > 0) {
        ::kill(rpcbind_pid, SIGTERM);
        ::waitpid(rpcbind_pid, nullptr, 0);
        rpcbind_pid = -1;
    }
}

bool portmapper_listens()
{
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(111);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// The port mapper's program by its full path: a user's PATH often lacks
// the system folders it lies in.
std::string rpcbind_program()
{
    std::string folders = "/usr/sbin:/sbin";
    if (const char *path = std::getenv("PATH"))
        folders += std::string(":") + path;
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string candidate = folders.substr(start, end - start) + "/rpcbind";
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string start_rpcbind()
{
    std::string program = rpcbind_program();
    if (program.empty())
        return "rpcbind is not installed (scripts/setup installs it): the tests that need a port mapper are skipped";
    pid_t parent = ::getpid();
    rpcbind_pid = ::fork();
    if (rpcbind_pid < 0)
        return failed("starting rpcbind");
    if (rpcbind_pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            _exit(1);
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        // rpcbind drops to its own user, which a namespace holding only
        // our user lacks; there it keeps the ids it has.
        if (in_user_namespace)
            ::setenv("LD_PRELOAD", TOVIN_KEEP_IDS_LIBRARY, 1);
        ::execl(program.c_str(), "rpcbind", "-f", static_cast<char *>(nullptr));
        _exit(127);
    }
    std::atexit(stop_rpcbind);
    for (int i = 0; i < 200; ++i) {
        if (portmapper_listens())
            return {};
        int status;
        if (::waitpid(rpcbind_pid, &status, WNOHANG) == rpcbind_pid) {
            rpcbind_pid = -1;
            return "rpcbind did not start in the private network: the tests that need a port mapper are skipped";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop_rpcbind();
    return "rpcbind did not answer in the private network: the tests that need a port mapper are skipped";
}

} // namespace

const std::string &enter_private_network()
{
    // The static runs enter once and keeps its result, so a failure is not retried either.
    static const std::string why = enter();
    return why;
}

const std::string &private_rpcbind()
{
    static const std::string why = enter_private_network().empty() ? start_rpcbind() : enter_private_network();
    return why;
}
