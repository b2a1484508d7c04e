/*
 * Turns a command, given as text or words, into running processes without a shell.
 * kernel_parse_command splits text into stages, flags and an output file. kernel_system offers the
 * command to the hook first, does a lone "copy" itself, turns output to a printer device into one
 * more stage, and passes the rest to run_stages, which finds the programs, joins them with pipes
 * and waits for them unless the command is detached. kernel_find_program is the one lookup behind
 * all of this, and kernel_print_text uses it to feed a text straight to "lp". The hook, behind
 * hook_mutex, is shared state.
 */
#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

extern char **environ;

namespace {

std::mutex hook_mutex;
int run_stages(const CommandLine &command);
CommandHook command_hook;

bool is_executable_file(const std::string &p)
{
    struct stat st;
    // Directories can pass the X_OK test as well, hence the check for a regular file.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string strip_suffix(std::string_view name)
{
    std::string s(name);
    // Removes one ending at most, in any case: "edit.EXE" gives "edit", "a.cmd.exe" gives "a.cmd".
    // A name that is nothing but an ending stays whole.
    for (const char *suffix : {".exe", ".cmd", ".com", ".bat"}) {
        size_t n = std::strlen(suffix);
        if (s.size() > n && ::strcasecmp(s.c_str() + s.size() - n, suffix) == 0)
            return s.substr(0, s.size() - n);
    }
    return s;
}

// The first of the names, in their order, that the folder holds as an
// executable file spelt exactly; else the first that it holds spelt in
// another case.
std::optional<std::string> find_in_dir(const std::string &dir, const std::vector<std::string> &names)
{
    for (const auto &name : names)
        if (is_executable_file(dir + "/" + name))
            return dir + "/" + name;
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return std::nullopt;
    std::optional<std::string> hit;
    // The place in the names of the best hit so far; the inner loop looks only below it, so a
    // later folder entry can only improve the choice. For x, x.exe, x.cmd the entry X.CMD sets it
    // to 2, X.EXE then lowers it to 1, and another x.CMD is passed over.
    size_t rank = names.size();
    while (struct dirent *e = ::readdir(d)) {
        for (size_t i = 0; i < rank; ++i) {
            if (::strcasecmp(e->d_name, names[i].c_str()) == 0 && is_executable_file(dir + "/" + e->d_name)) {
                hit = dir + "/" + e->d_name;
                rank = i;
                break;
            }
        }
    }
    ::closedir(d);
    return hit;
}

bool named_in(const std::string &base, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (::strcasecmp(base.c_str(), name) == 0)
            return true;
    return false;
}

// The machine's own tools: only PATH names them, never a folder of ours.
bool machine_tool(const std::string &base) { return named_in(base, {"mount", "umount", "lp", "lpstat"}); }

// The outside programs that the desktop's utility checks name: the only
// ones still looked for in the current directory, where users have kept
// them beside their calendars.
bool outside_program(const std::string &base)
{
    return named_in(base, {"calendar", "kavrino", "tessam", "wimsel", "quenotdy", "e"});
}

// Splits words on blanks; "..." keeps blanks and \" stands for a quote.
// Returns the words with a flag telling which were quoted (an operator in
// quotes is a plain word).
std::vector<std::pair<std::string, bool>> split_words(std::string_view text)
{
    std::vector<std::pair<std::string, bool>> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        if (i >= text.size())
            break;
        std::string word;
        bool quoted = false;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
            if (text[i] == '"') {
                quoted = true;
                ++i;
                while (i < text.size() && text[i] != '"') {
                    // Inside quotes a backslash is dropped only before a quote; elsewhere it
                    // stays, as in a path with backslashes.
                    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"')
                        ++i;
                    word += text[i++];
                }
                if (i < text.size())
                    ++i;
            } else if (text[i] == '|' || text[i] == '>') {
                // An operator ends the word being read and becomes a word itself on the next
                // round, so "a|b" without the quotes gives three words.
                if (!word.empty())
                    break;
                word = text[i++];
                break;
            } else {
                word += text[i++];
            }
        }
        words.emplace_back(word, quoted);
    }
    return words;
}

int run_copy(const std::vector<std::string> &argv)
{
    if (argv.size() != 3)
        return 1;
    return kernel_copy_file(argv[1], argv[2]) ? 0 : 1;
}

} // namespace

std::string CommandLine::text() const
{
    std::string out;
    if (detached)
        out = "start ";
    for (size_t s = 0; s < stages.size(); ++s) {
        if (s)
            out += " | ";
        for (size_t a = 0; a < stages[s].size(); ++a) {
            if (a)
                out += ' ';
            const std::string &w = stages[s][a];
            // Quoted so that split_words reads them back as one word; an empty word would
            // otherwise vanish.
            if (w.empty() || w.find_first_of(" \t") != std::string::npos)
                out += '"' + w + '"';
            else
                out += w;
        }
    }
    if (!output_file.empty())
        out += " > " + output_file;
    return out;
}

// The words are taken as they stand: a "|" among them is an argument, not a pipe.
CommandLine kernel_command(std::vector<std::string> argv)
{
    CommandLine c;
    c.stages.push_back(std::move(argv));
    return c;
}

CommandLine kernel_parse_command(std::string_view text)
{
    CommandLine c;
    auto words = split_words(text);
    size_t i = 0;
    if (i < words.size() && !words[i].second) {
        if (::strcasecmp(words[i].first.c_str(), "start") == 0) {
            c.detached = true;
            ++i;
            // Options ("/c") and one quoted title, in either order.
            bool have_title = false;
            // The line start "My notes" /w edit a.txt gives the title My notes, drops /w and
            // leaves edit a.txt as the stage. A second quoted word ends the loop and becomes the
            // program's name.
            while (i < words.size()) {
                if (words[i].second && !have_title) {
                    c.title = words[i].first;
                    have_title = true;
                } else if (!words[i].second && words[i].first.size() > 1 && words[i].first[0] == '/') {
                } else {
                    break;
                }
                ++i;
            }
        } else if (::strcasecmp(words[i].first.c_str(), "detach") == 0) {
            c.detached = true;
            ++i;
        }
    }
    // The line a x | b > out gives the stages {a, x} and {b} and the output file out. The line a |
    // | b keeps an empty stage between the two, which run_stages refuses.
    std::vector<std::string> stage;
    for (; i < words.size(); ++i) {
        auto &[w, quoted] = words[i];
        if (!quoted && w == "|") {
            c.stages.push_back(std::move(stage));
            stage.clear();
        } else if (!quoted && w == ">") {
            if (i + 1 < words.size())
                c.output_file = words[++i].first;
        } else {
            stage.push_back(w);
        }
    }
    // Leaves at least one stage, empty for an empty text; kernel_system answers that with -1
    // unless the hook took it.
    if (!stage.empty() || c.stages.empty())
        c.stages.push_back(std::move(stage));
    return c;
}

std::optional<std::string> kernel_find_program(std::string_view name)
{
    if (name.empty())
        return std::nullopt;
    std::string base = strip_suffix(name);
    // A name with a folder or a drive letter is looked up at that place alone, first without its
    // ending and then as given.
    if (base.find_first_of("/\\") != std::string::npos || (base.size() > 1 && base[1] == ':')) {
        std::string p = kernel_resolve_path(base);
        if (is_executable_file(p))
            return p;
        p = kernel_resolve_path(std::string(name));
        if (is_executable_file(p))
            return p;
        return std::nullopt;
    }
    // A name stands for itself or for itself with either ending, so that a
    // check that asks for "x.exe" and a run of "x" find the same file.
    std::vector<std::string> names{base, base + ".exe", base + ".cmd"};
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.emplace_back(name);

    // A process running as root takes nothing from where it happens to be:
    // not the current directory, nor a relative PATH entry.
    bool root = ::geteuid() == 0;
    bool tool = machine_tool(base);
    std::vector<std::string> dirs;
    // The system's own programs are installed together and find each
    // other there first.
    if (std::string own = kernel_program_dir(); !tool && !own.empty())
        dirs.push_back(own);
    if (auto path = kernel_getenv("PATH"))
        for (auto &d : kernel_split_path_list(*path))
            if ((!root || d[0] == '/') && std::find(dirs.begin(), dirs.end(), d) == dirs.end())
                dirs.push_back(d);
    // Last in the list, so that a program on PATH wins over one lying in the current directory.
    if (!tool && !root && outside_program(base))
        dirs.push_back(".");
    // The folder counts before the form of the name: x.cmd in the first folder wins over x in the
    // second.
    for (const auto &d : dirs)
        if (auto hit = find_in_dir(d, names))
            return hit;
    return std::nullopt;
}

namespace {

// The print command for a device: `lp -d NAME` when the print system has
// a queue of that name, else `lp` for the default queue. Empty when there
// is no `lp`.
std::vector<std::string> printer_stage(std::string_view device, std::string *error)
{
    if (!kernel_find_program("lp")) {
        std::string why = "printing is not set up: there is no 'lp' command (install the CUPS client)";
        if (error)
            *error = why;
        else
            std::fprintf(stderr, "%s\n", why.c_str());
        return {};
    }
    std::string queue(device);
    for (auto &c : queue)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (auto lpstat = kernel_find_program("lpstat")) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char *argv[] = {"lpstat", "-p", queue.c_str(), nullptr};
        pid_t pid;
        // Stays at 1 when lpstat cannot be started; as a wait status that is no normal exit, so
        // the default queue is used.
        int st = 1;
        if (posix_spawn(&pid, lpstat->c_str(), &fa, nullptr, const_cast<char **>(argv), environ) == 0)
            while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
        posix_spawn_file_actions_destroy(&fa);
        if (WIFEXITED(st) && WEXITSTATUS(st) == 0)
            return {"lp", "-d", queue};
    }
    return {"lp"};
}

} // namespace

// Length is checked before the characters, as the view need not end in a null. LPT1 to LPT9 count
// in upper or lower case; LPT0 and LPT1 with a colon do not.
bool kernel_is_printer_device(std::string_view name)
{
    if (name.size() == 3 && ::strncasecmp(name.data(), "PRN", 3) == 0)
        return true;
    return name.size() == 4 && ::strncasecmp(name.data(), "LPT", 3) == 0 && name[3] >= '1' && name[3] <= '9';
}

bool kernel_print_text(std::string_view device, std::string_view text, std::string *error)
{
    auto stage = printer_stage(device, error);
    if (stage.empty())
        return false;
    auto lp = kernel_find_program(stage[0]);
    int in[2];
    // Both ends close on exec; the copy that adddup2 puts on the child's standard input does not.
    // If lp inherited the writing end, it would hold its own input open and never see the end of
    // it.
    if (!lp || ::pipe2(in, O_CLOEXEC) != 0) {
        if (error)
            *error = "the print command could not be started";
        return false;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
    std::vector<char *> argv;
    for (auto &a : stage)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    int rc = posix_spawn(&pid, lp->c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    if (rc != 0) {
        ::close(in[1]);
        if (error)
            *error = "the print command could not be started";
        return false;
    }
    // A print command that quits early must not kill this program.
    struct sigaction ignore {
    }, old{};
    // Set only after the spawn, because a child inherits ignored signals across exec. It holds for
    // the whole process until the old action is put back.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    bool written = true;
    for (size_t done = 0; done < text.size();) {
        ssize_t n = ::write(in[1], text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            break;
        }
        done += size_t(n);
    }
    ::close(in[1]);
    ::sigaction(SIGPIPE, &old, nullptr);
    // The writing end is closed by now, which is what tells lp that the text is complete; waiting
    // before that could block both sides for good.
    int st = 0;
    while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    if (written && WIFEXITED(st) && WEXITSTATUS(st) == 0)
        return true;
    if (error)
        *error = "the print command 'lp' failed";
    return false;
}

void kernel_set_command_hook(CommandHook hook)
{
    std::lock_guard lock(hook_mutex);
    command_hook = std::move(hook);
}

int kernel_system(const CommandLine &command)
{
    {
        CommandHook hook;
        {
            // Copied under the lock and called outside it, so a hook may set another hook or run a
            // command itself without deadlock.
            std::lock_guard lock(hook_mutex);
            hook = command_hook;
        }
        if (hook)
            if (auto answered = hook(command))
                return *answered;
    }
    if (command.stages.empty() || command.stages[0].empty())
        return -1;
    // Known only as the sole stage; within a pipeline "copy" is looked up as a program like the
    // others.
    if (command.stages.size() == 1 && ::strcasecmp(command.stages[0][0].c_str(), "copy") == 0)
        return run_copy(command.stages[0]);

    // Output to a printer device becomes a last stage that prints.
    CommandLine routed;
    // Points at the caller's command or at the routed copy, which is declared outside the branch
    // so that it lives until run_stages returns.
    const CommandLine *run = &command;
    if (kernel_is_printer_device(command.output_file)) {
        routed = command;
        // Otherwise run_stages would open a file by the device's name.
        routed.output_file.clear();
        auto stage = printer_stage(command.output_file, nullptr);
        if (stage.empty())
            return -1;
        routed.stages.push_back(std::move(stage));
        run = &routed;
    }
    return run_stages(*run);
}

namespace {

int run_stages(const CommandLine &command)
{
    // Looked up before anything is started or opened: an unknown program in any stage leaves the
    // output file untruncated and no half-started pipeline.
    std::vector<std::string> programs;
    for (const auto &stage : command.stages) {
        if (stage.empty())
            return -1;
        auto p = kernel_find_program(stage[0]);
        if (!p)
            return -1;
        programs.push_back(*p);
    }

    int out_fd = -1;
    if (!command.output_file.empty()) {
        std::string path = kernel_resolve_path(command.output_file);
        out_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out_fd < 0)
            return -1;
    }

    std::vector<pid_t> pids;
    int prev_read = -1;
    bool failed = false;
    for (size_t s = 0; s < command.stages.size(); ++s) {
        bool last = s + 1 == command.stages.size();
        int pipefd[2] = {-1, -1};
        if (!last && ::pipe2(pipefd, O_CLOEXEC) != 0) {
            failed = true;
            break;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (prev_read >= 0)
            posix_spawn_file_actions_adddup2(&fa, prev_read, STDIN_FILENO);
        else if (command.detached || command.no_input)
            posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (!last)
            posix_spawn_file_actions_adddup2(&fa, pipefd[1], STDOUT_FILENO);
        else if (out_fd >= 0)
            posix_spawn_file_actions_adddup2(&fa, out_fd, STDOUT_FILENO);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A session of its own keeps a detached program clear of the signals that the terminal
        // sends.
        if (command.detached)
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
        std::vector<char *> argv;
        for (const auto &a : command.stages[s])
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        pid_t pid;
        int rc = posix_spawn(&pid, programs[s].c_str(), &fa, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        posix_spawnattr_destroy(&attr);
        // The parent must let go of its ends: a writing end left open would keep the next stage
        // waiting for the end of its input, and a reading end would keep a writer from learning
        // that its reader is gone.
        if (prev_read >= 0)
            ::close(prev_read);
        if (!last)
            ::close(pipefd[1]);
        prev_read = last ? -1 : pipefd[0];
        // Stages already started are not killed; the pipe closed below lets them run out, and they
        // are still reaped.
        if (rc != 0) {
            failed = true;
            break;
        }
        pids.push_back(pid);
    }
    if (prev_read >= 0)
        ::close(prev_read);
    if (out_fd >= 0)
        ::close(out_fd);

    if (command.detached) {
        // Reap in the background so detached programs leave no zombies.
        for (pid_t pid : pids) {
            std::thread([pid] {
                int st;
                ::waitpid(pid, &st, 0);
            }).detach();
        }
        // The programs' own exit codes are not known here: 0 says that they were started.
        return failed ? -1 : 0;
    }
    // The line fails with the first of its programs that failed: a print
    // whose writer failed is no print, whatever the printer stage says.
    int status = 0;
    // All are waited for even after one failed, so that none is left a zombie. Exit codes 0, 3 and
    // 1 give 3; a program ended by a signal counts as -1.
    for (pid_t pid : pids) {
        int st = 0;
        while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
        }
        int own = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        if (status == 0)
            status = own;
    }
    return failed ? -1 : status;
}

} // namespace
