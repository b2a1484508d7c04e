// Where programs are found, and that the utility check names the file the
// runner starts: a probe, copied into a folder of its own beside stand-ins
// of the system's programs, runs in a directory that holds marked files of
// the same names in two letter cases; as root and as a plain user (a child
// with dropped ids when the test runs as root).
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uid_t plain_user_id = 65534;

void write_file(const std::string &path, const std::string &text, int mode)
{
    std::ofstream(path) << text;
    fs::permissions(path, static_cast<fs::perms>(mode));
}

// What the probe said and what it started.
struct Answer {
    int check = -9;
    std::string found;
    int status = -9;
    std::vector<std::string> started;
    bool operator==(const Answer &) const = default;
};

void PrintTo(const Answer &a, std::ostream *out)
{
    *out << "check " << a.check << ", found " << a.found << ", status " << a.status << ", started {";
    for (const auto &s : a.started)
        *out << ' ' << s;
    *out << " }";
}

// The answer when the runner finds `path` (empty: nothing) and starts it.
Answer finding(const std::string &path)
{
    if (path.empty())
        return {0, "-", -1, {}};
    return {1, path, 0, {path}};
}

// app/ holds the probe and the system's programs, bin/ is for PATH, and
// work/ is the current directory.
class Scene {
public:
    Scene()
    {
        fs::permissions(root_, static_cast<fs::perms>(0755));
        for (const char *sub : {"app", "bin", "work"})
            fs::create_directory(at(sub));
        // A link is enough: the probe's own folder is the one it is run from.
        std::error_code linked;
        fs::create_hard_link(LOOKUP_PROBE, at("app/lookup_probe"), linked);
        if (linked)
            fs::copy_file(LOOKUP_PROBE, at("app/lookup_probe"));
        fs::permissions(at("app/lookup_probe"), static_cast<fs::perms>(0755));
        write_file(log(), "", 0666);
    }
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    std::string at(const std::string &relative) const { return root_ + "/" + relative; }
    // A program that notes the path it was started by.
    void program(const std::string &relative)
    {
        write_file(at(relative), "#!/bin/sh\necho \"$0\" >> " + log() + "\n", 0755);
    }
    Answer ask(const std::string &form, const std::string &name, const std::optional<std::string> &path,
               bool plain_user) const
    {
        std::vector<std::string> args{at("app/lookup_probe"), form, name}, vars;
        if (path)
            vars.push_back("PATH=" + *path);
        std::vector<char *> argv, envp;
        for (auto &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto &v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string work = at("work");
        bool drop = plain_user && ::geteuid() == 0;

        int out[2];
        if (::pipe(out) != 0)
            return {};
        pid_t pid = ::fork();
        if (pid == 0) {
            if (drop && (::setgroups(0, nullptr) != 0 || ::setgid(plain_user_id) != 0 || ::setuid(plain_user_id) != 0))
                ::_exit(126);
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            if (::chdir(work.c_str()) != 0)
                ::_exit(126);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
            text.append(buf, size_t(n));
        ::close(out[0]);
        int st = 0;
        ::waitpid(pid, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "the probe did not run: " << st;

        Answer a;
        std::istringstream said(text);
        std::string word;
        said >> word >> a.check >> word >> a.found >> word >> a.status;
        std::ifstream started(log());
        for (std::string line; std::getline(started, line);)
            a.started.push_back(line);
        write_file(log(), "", 0666);
        return a;
    }

private:
    std::string log() const { return at("started"); }
    // Below /tmp whatever TMPDIR says: the plain user must reach it.
    TempDir dir_{"tovin-lookup-", "/tmp"};
    std::string root_ = dir_.path();
};

enum class kind { ours, outside, machine_tool };

struct Name {
    std::string name;
    const char *form; // the utility check's form: "exe" without extension, "file" with it
    kind of;
};

const std::vector<Name> names{
    {"yorbelt", "exe", kind::ours},       {"druvell", "exe", kind::ours},
    {"gastomir", "exe", kind::ours},      {"morventa", "exe", kind::ours},
    {"skelborn", "exe", kind::ours},      {"trambel", "exe", kind::ours},
    {"lindorat", "exe", kind::ours},      {"tovin", "exe", kind::ours},
    {"e", "exe", kind::outside},          {"quenotdy.exe", "file", kind::outside},
    {"lp", "exe", kind::machine_tool},    {"lpstat", "exe", kind::machine_tool},
    {"mount", "exe", kind::machine_tool}, {"umount", "exe", kind::machine_tool},
};

// Each name planted in the current directory: the installed program runs
// (the system's own beside the probe, the others along PATH); without one,
// and with PATH unset, only a plain user's outside program comes from the
// current directory. A machine tool beside the probe never runs either.
void planted_programs(bool plain_user)
{
    for (const Name &n : names) {
        for (bool installed : {true, false}) {
            SCOPED_TRACE(n.name + (installed ? ", installed" : ", not installed"));
            Scene scene;
            std::string upper = n.name;
            std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
            scene.program("work/" + n.name);
            scene.program("work/" + upper);
            if (n.of == kind::machine_tool)
                scene.program("app/" + n.name);
            std::string place = (n.of == kind::ours ? "app/" : "bin/") + n.name;
            if (installed)
                scene.program(place);
            std::string expected = installed                             ? scene.at(place)
                                   : n.of == kind::outside && plain_user ? "./" + n.name
                                                                         : "";
            auto path = installed ? std::optional(scene.at("bin")) : std::nullopt;
            EXPECT_EQ(scene.ask(n.form, n.name, path, plain_user), finding(expected));
        }
    }
}

// An empty PATH entry is never the current directory; a relative one
// counts for a plain user only.
void relative_path_entries(bool plain_user)
{
    Scene scene;
    fs::create_directory(scene.at("work/rel"));
    for (const char *program : {"work/lp", "work/rel/lp", "bin/lp"})
        scene.program(program);
    EXPECT_EQ(scene.ask("exe", "lp", "::rel:" + scene.at("bin"), plain_user),
              finding(plain_user ? "rel/lp" : scene.at("bin/lp")));
}

TEST(ProgramLookup, AsAPlainUser)
{
    planted_programs(true);
    relative_path_entries(true);
}

TEST(ProgramLookup, AsRoot)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    planted_programs(false);
    relative_path_entries(false);
}

} // namespace
