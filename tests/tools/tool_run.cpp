/*
 * Starts a program with its three standard streams on pipes and returns its exit code and both
 * outputs. The argument and environment strings are built before the spawn, one poll loop then
 * feeds the input and collects the outputs, and the program is waited for after that loop. Two
 * small helpers read and write whole files as bytes.
 */
#include "tests/tools/tool_run.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char **environ;

namespace {

// Inherited variables that `env` names are left out before the new ones are appended, so none
// appears twice beside its inherited value. TZ is always replaced: with TZ=UTC inherited and no TZ
// in `set`, the child gets TZ=EST5EDT, even when `unset` names TZ. A name in both `unset` and
// `set` ends up set.
std::vector<std::string> child_environment(const ToolEnv &env)
{
    std::vector<std::string> vars;
    auto overridden = [&](const std::string &entry) {
        std::string name = entry.substr(0, entry.find('='));
        if (name == "TZ")
            return true;
        for (const auto &u : env.unset)
            if (u == name)
                return true;
        for (const auto &s : env.set)
            if (s.first == name)
                return true;
        return false;
    };
    for (char **e = environ; *e; ++e)
        if (!overridden(*e))
            vars.emplace_back(*e);
    bool tz_given = false;
    for (const auto &s : env.set)
        tz_given = tz_given || s.first == "TZ";
    if (!tz_given)
        vars.emplace_back("TZ=EST5EDT");
    for (const auto &s : env.set)
        vars.push_back(s.first + "=" + s.second);
    return vars;
}

} // namespace

ToolRun run_tool(const std::string &program, const std::vector<std::string> &args, const ToolEnv &env)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps the parent's pipe ends out of the child, which would otherwise hold its
    // own input open and never see its end. The dup2 copies on 0, 1 and 2 don't carry the flag.
    if (::pipe2(in, O_CLOEXEC) || ::pipe2(out, O_CLOEXEC) || ::pipe2(err, O_CLOEXEC))
        throw std::runtime_error("pipe");

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    if (!env.cwd.empty())
        posix_spawn_file_actions_addchdir_np(&fa, env.cwd.c_str());

    std::vector<std::string> argv_s{program};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char *> argv;
    // These pointers refer into `argv_s`, which must stay unchanged until the spawn.
    for (auto &a : argv_s)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s = child_environment(env);
    std::vector<char *> envp;
    for (auto &e : env_s)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // A program may end without reading all its input: the test then sees
    // a failed write, not a SIGPIPE. The program itself keeps the default.
    ::signal(SIGPIPE, SIG_IGN);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    // An ignored signal stays ignored across exec, hence the explicit reset.
    posix_spawnattr_setsigdefault(&attr, &pipe_signal);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    pid_t pid;
    // The error comes back as the return value, not in errno.
    int rc = posix_spawn(&pid, program.c_str(), &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        ::close(err[0]);
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
    }

    ToolRun result;
    size_t written = 0;
    int in_fd = in[1];
    // With no input the pipe is closed at once, so the program reads end of file.
    if (env.input.empty()) {
        ::close(in_fd);
        in_fd = -1;
    }
    bool out_open = true, err_open = true;
    char buf[65536];
    while (out_open || err_open) {
        struct pollfd fds[3];
        int n = 0;
        // Slots are packed anew each round: with `out` finished, `err` is slot 0 and the input
        // slot 1; -1 means not polled.
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_open)
            fds[out_i = n++] = {out[0], POLLIN, 0};
        if (err_open)
            fds[err_i = n++] = {err[0], POLLIN, 0};
        if (in_fd >= 0)
            fds[in_i = n++] = {in_fd, POLLOUT, 0};
        if (::poll(fds, n, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Any event counts, since a vanished reader shows as POLLERR and the failing write then
        // closes the pipe.
        if (in_i >= 0 && fds[in_i].revents) {
            ssize_t w = ::write(in_fd, env.input.data() + written, env.input.size() - written);
            if (w > 0)
                written += static_cast<size_t>(w);
            if (w < 0 || written == env.input.size()) {
                ::close(in_fd);
                in_fd = -1;
            }
        }
        auto drain = [&](int idx, int fd, std::string &to, bool &open) {
            // A hangup can come without POLLIN; the read then returns 0 and ends the stream.
            if (idx < 0 || !fds[idx].revents)
                return;
            ssize_t r = ::read(fd, buf, sizeof buf);
            if (r > 0)
                to.append(buf, static_cast<size_t>(r));
            else
                open = false;
        };
        drain(out_i, out[0], result.out, out_open);
        drain(err_i, err[0], result.err, err_open);
    }
    if (in_fd >= 0)
        ::close(in_fd);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Exit status 3 gives 3, death by a signal gives -1.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string read_file_bytes(const std::string &path)
{
    // A file that cannot be opened gives an empty string, like an empty file.
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void write_file_bytes(const std::string &path, const std::string &bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}
