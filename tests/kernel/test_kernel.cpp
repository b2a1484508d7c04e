#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/semaphore.h"
#include "platform/kernel/sound.h"
#include "tests/support/local_time.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

void write(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

std::string read(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

TEST(Environment, DottedNamesFallBackToUnderscore)
{
    ::unsetenv("TOVIN.DIR");
    ::setenv("TOVIN_DIR", "/x/y", 1);
    EXPECT_EQ(kernel_getenv("TOVIN.DIR").value_or(""), "/x/y");
    ::setenv("TOVIN.DIR", "/dotted", 1);
    // With both spellings set, the dotted one wins; the underscore form is only a fallback.
    EXPECT_EQ(kernel_getenv("TOVIN.DIR").value_or(""), "/dotted");
    ::unsetenv("TOVIN.DIR");
    ::unsetenv("TOVIN_DIR");
    std::string v;
    // A result of 1 means that neither spelling is set.
    EXPECT_EQ(DosScanEnv("TOVIN.DIR", v), 1);
    // Names without a dot are never rewritten.
    ::unsetenv("NODOT_X");
    EXPECT_FALSE(kernel_getenv("NODOT_X"));
}

TEST(Paths, NativeSpellingAndDrives)
{
    ::setenv("HOME", "/home/someone", 1);
    // Drive C leads to the directory in HOME, and the drive letter's case does not matter.
    EXPECT_EQ(kernel_native_path("c:\\userdata"), "/home/someone/userdata");
    EXPECT_EQ(kernel_native_path("C:\\VESPROT.RMD"), "/home/someone/VESPROT.RMD");
    // Without a backslash after the colon the name is still taken from the top of the drive,
    // giving /home/someone/notes.
    EXPECT_EQ(kernel_native_path("C:notes"), "/home/someone/notes");
    EXPECT_EQ(kernel_native_path("a\\b/c.cal"), "a/b/c.cal");
    // An unmapped drive can neither be opened nor created.
    std::string q = kernel_native_path("Q:\\x.cal");
    // /dev/null is not a directory, so nothing can exist or be made below it. Opening such a path
    // fails even for writing, and no stray file named after the drive appears.
    EXPECT_EQ(q.rfind("/dev/null/", 0), 0u);
    EXPECT_EQ(kernel_fopen(q, "w"), nullptr);
    kernel_set_drive('Q', "/mnt/q");
    EXPECT_EQ(kernel_native_path("q:\\x.cal"), "/mnt/q/x.cal");
    // The drive map is shared by the whole process, so the letter is removed again for later
    // tests.
    kernel_set_drive('Q', "");
}

TEST(Paths, FullNameWithoutExistence)
{
    std::string full;
    // The name is worked out from its text alone: "." is dropped and ".." cancels b, although none
    // of these directories need exist.
    ASSERT_TRUE(kernel_full_path("/a/./b/../c.cal", full));
    EXPECT_EQ(full, "/a/c.cal");
    TempDir d;
    std::string old = fs::current_path();
    fs::current_path(d.path());
    ASSERT_TRUE(kernel_full_path("sub\\missing.cal", full));
    // The expected value is made canonical because the current directory is reported with symbolic
    // links resolved.
    EXPECT_EQ(full, fs::canonical(d.path()).string() + "/sub/missing.cal");
    fs::current_path(old);
    EXPECT_FALSE(kernel_full_path("", full));
}

TEST(Paths, CaseBlindLookup)
{
    TempDir d;
    fs::create_directory(d.file("Cal"));
    write(d.file("Cal/VESPROT.ADM"), "x");
    // Each part is matched on its own: "cal" finds Cal and "vesprot.adm" finds VESPROT.ADM.
    EXPECT_EQ(kernel_resolve_path(d.path() + "\\cal\\vesprot.adm"), d.file("Cal/VESPROT.ADM"));
    EXPECT_TRUE(kernel_path_exists(d.path() + "/CAL/Vesprot.Adm"));
    // A new file keeps the case it was given.
    EXPECT_EQ(kernel_resolve_path(d.file("Cal/New.Txt")), d.file("Cal/New.Txt"));
    EXPECT_FALSE(kernel_path_exists(d.file("nothing")));
}

TEST(Paths, SameFileMeansTheSameInode)
{
    TempDir d;
    write(d.file("tovin.cal"), "x");
    // Alone, a name of another case finds it; beside a file of that case
    // it is another file.
    EXPECT_TRUE(kernel_same_file(d.file("TOVIN.CAL"), d.file("tovin.cal")));
    write(d.file("TOVIN.CAL"), "y");
    EXPECT_FALSE(kernel_same_file(d.file("TOVIN.CAL"), d.file("tovin.cal")));
    ASSERT_EQ(::link(d.file("tovin.cal").c_str(), d.file("alias").c_str()), 0);
    EXPECT_TRUE(kernel_same_file(d.file("alias"), d.file("tovin.cal")));
    // Names of no file are the same when they lead to the same place.
    EXPECT_TRUE(kernel_same_file(d.file("new.cal"), d.path() + "/./sub/../new.cal"));
    EXPECT_FALSE(kernel_same_file(d.file("new.cal"), d.file("NEW.CAL")));
    EXPECT_FALSE(kernel_same_file(d.file("new.cal"), d.file("tovin.cal")));
}

TEST(Paths, SearchPathAndLists)
{
    // With a semicolon in the list, only semicolons separate and empty entries are dropped.
    // Without one, a colon separates, as in "/a:/b". That is how the colons of drive letters
    // survive in "c:\\x;d:\\y".
    EXPECT_EQ(kernel_split_path_list("a;b;;c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(kernel_split_path_list("/a:/b"), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(kernel_split_path_list("c:\\x;d:\\y"), (std::vector<std::string>{"c:\\x", "d:\\y"}));
    TempDir d;
    fs::create_directory(d.file("one"));
    fs::create_directory(d.file("two"));
    write(d.file("two/holiday.lst"), "x");
    std::string found;
    // The first directory lacks the file, so the search moves on to the second and returns the
    // name as spelled on disk.
    ASSERT_TRUE(DosSearchPath(d.file("one") + ";" + d.file("two"), "HOLIDAY.LST", found));
    EXPECT_EQ(found, d.file("two/holiday.lst"));
    EXPECT_FALSE(DosSearchPath(d.file("one"), "holiday.lst", found));
    EXPECT_EQ(kernel_base_name("c:\\a\\b.cal"), "b.cal");
    EXPECT_EQ(kernel_base_name("/x/y"), "y");
}

TEST(Files, DenyWriteLocksAcrossOpensAndProcesses)
{
    // Every refused open waits this long before giving up, so a short wait keeps the test quick.
    kernel_set_deny_write_wait(std::chrono::milliseconds(20));
    TempDir d;
    std::string f = d.file("tovin.cal");
    write(f, "0123456789");
    EXPECT_EQ(kernel_fopen_deny_write(d.file("missing.cal"), "rb+", true), nullptr);
    FILE *first = kernel_fopen_deny_write(f, "rb+", true);
    ASSERT_NE(first, nullptr);
    // A second deny-write open fails in the same process...
    EXPECT_EQ(kernel_fopen_deny_write(f, "rb+", true), nullptr);
    // ...and the truncating open leaves the file alone.
    EXPECT_EQ(kernel_fopen_truncate_locked(f), nullptr);
    // The refused truncating open must not have emptied the file on its way to the lock.
    EXPECT_EQ(read(f), "0123456789");
    // Plain reading still works.
    FILE *reader = kernel_fopen(f, "rb");
    ASSERT_NE(reader, nullptr);
    std::fclose(reader);
    // Another process is refused too.
    pid_t pid = ::fork();
    // The child reports through its exit status and leaves by _exit, which skips the exit handlers
    // and buffered output it inherited from the test program.
    if (pid == 0) {
        FILE *g = kernel_fopen_deny_write(f, "rb+", true);
        FILE *t = kernel_fopen_truncate_locked(f);
        ::_exit(g == nullptr && t == nullptr ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    std::fclose(first);
    // Closing the first handle gave up its lock, so the same call now succeeds and cuts the file
    // to zero bytes.
    FILE *trunc = kernel_fopen_truncate_locked(f);
    ASSERT_NE(trunc, nullptr);
    std::fclose(trunc);
    EXPECT_EQ(fs::file_size(f), 0u);
    // The wait is a process-wide setting and goes back to its default for the tests that follow.
    kernel_set_deny_write_wait(KERNEL_DENY_WRITE_WAIT);
}

TEST(Files, OpenHookSeesEveryOpenTried)
{
    TempDir d;
    std::string f = d.file("seen.cal");
    write(f, "x");
    std::vector<std::string> seen;
    kernel_set_file_open_hook([&](std::string_view name) { seen.emplace_back(name); });
    FILE *a = kernel_fopen_deny_write(f, "rb+", true);
    EXPECT_EQ(kernel_fopen_deny_write(d.file("missing.cal"), "rb+", true), nullptr);
    FILE *b = kernel_fopen(f, "rb");
    // Removed before the last open, so that open must not show up in the list. The hook also
    // refers to a local vector and must not outlive it.
    kernel_set_file_open_hook({});
    FILE *c = kernel_fopen(f, "rb");
    // The missing file is listed too: the hook is told of attempts, not just of successes.
    EXPECT_EQ(seen, (std::vector<std::string>{f, d.file("missing.cal"), f}));
    for (FILE *file : {a, b, c})
        if (file)
            std::fclose(file);
}

// A holder that lets go within the wait is waited for; one that keeps the
// file is not, and the reason is told.
TEST(Files, DenyWriteWaitsAShortBoundedTime)
{
    kernel_set_deny_write_wait(KERNEL_DENY_WRITE_WAIT);
    TempDir d;
    std::string f = d.file("tovin.cal");
    write(f, "0123456789");
    for (bool lets_go : {true, false}) {
        SCOPED_TRACE(lets_go ? "holder lets go" : "holder keeps it");
        // The holder sends one byte once it has tried the open. Waiting for it makes sure the file
        // is held before the clock starts, and 'y' tells that the lock was obtained.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t holder = ::fork();
        if (holder == 0) {
            // The holder never closes the file itself; the lock goes when the process ends, after
            // 50 ms in the first round or 1 s in the second. The default wait has to lie between
            // the two.
            FILE *held = kernel_fopen_deny_write(f, "rb+", true);
            char c = held ? 'y' : 'n';
            (void)::write(ready[1], &c, 1);
            ::usleep(lets_go ? 50000 : 1000000);
            ::_exit(0);
        }
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');
        auto start = std::chrono::steady_clock::now();
        // Cleared so that the value checked below can only come from this open.
        errno = 0;
        FILE *second = kernel_fopen_deny_write(f, "rb+", true);
        auto waited = std::chrono::steady_clock::now() - start;
        if (lets_go) {
            EXPECT_NE(second, nullptr);
        } else {
            EXPECT_EQ(second, nullptr);
            EXPECT_EQ(errno, EBUSY);
            // The refusal may come only after the full wait has been used up.
            EXPECT_GE(waited, KERNEL_DENY_WRITE_WAIT);
            EXPECT_TRUE(kernel_write_denied(f));
        }
        // The holder is then killed and reaped, so the file is free when the next round, or the
        // check after the loop, begins.
        if (second)
            std::fclose(second);
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // A missing file is told apart from a held one.
    errno = 0;
    EXPECT_EQ(kernel_fopen_deny_write(d.file("missing.cal"), "rb+", true), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(kernel_write_denied(f));
}

TEST(Files, CopyAndAtomicWrite)
{
    TempDir d;
    write(d.file("a"), "alpha");
    EXPECT_TRUE(kernel_copy_file(d.file("a"), d.file("b")));
    EXPECT_EQ(read(d.file("b")), "alpha");
    EXPECT_TRUE(kernel_copy_file(d.file("a"), d.file("a")));
    EXPECT_EQ(read(d.file("a")), "alpha");
    write(d.file("c"), "keep");
    EXPECT_FALSE(kernel_copy_file(d.file("missing"), d.file("c")));
    EXPECT_EQ(read(d.file("c")), "keep");
    EXPECT_TRUE(kernel_write_file_atomic(d.file("c"), "new"));
    EXPECT_EQ(read(d.file("c")), "new");
    EXPECT_FALSE(kernel_write_file_atomic(d.file("nodir/c"), "x"));

    // A new copy never replaces a file there, of any case.
    EXPECT_TRUE(kernel_copy_file_new(d.file("a"), d.file("fresh")));
    EXPECT_EQ(read(d.file("fresh")), "alpha");
    for (const char *there : {"c", "C"}) {
        EXPECT_FALSE(kernel_copy_file_new(d.file("a"), d.file(there))) << there;
        EXPECT_EQ(read(d.file("c")), "new") << there;
    }
    EXPECT_FALSE(kernel_copy_file_new(d.file("missing"), d.file("none")));
    EXPECT_FALSE(fs::exists(d.file("none")));
}

// A file that holds the bytes already keeps its inode; anything that a
// replacement would change (content, length, mode, a link in its place)
// is replaced as before.
TEST(Files, UpdateLeavesWhatHoldsTheContent)
{
    TempDir d;
    auto inode = [](const std::string &path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0);
        return st.st_ino;
    };
    std::string f = d.file("r");
    ASSERT_TRUE(kernel_write_file_atomic(f, "line\n"));
    ino_t first = inode(f);
    EXPECT_TRUE(kernel_update_file_atomic(f, "line\n"));
    EXPECT_EQ(inode(f), first);
    EXPECT_EQ(read(f), "line\n");

    struct Case {
        const char *held;
        const char *wanted;
        mode_t mode;
    };
    const Case cases[] = {{"line\n", "Line\n", 0},
                          {"line\n", "line\nmore\n", 0},
                          {"line\nmore\n", "line\n", 0},
                          {"", "x", 0},
                          {"x", "", 0},
                          {"same", "same", 0604}};
    for (const Case &c : cases) {
        ASSERT_TRUE(kernel_write_file_atomic(f, c.held));
        if (c.mode)
            ::chmod(f.c_str(), c.mode);
        ino_t before = inode(f);
        EXPECT_TRUE(kernel_update_file_atomic(f, c.wanted));
        EXPECT_EQ(read(f), c.wanted);
        EXPECT_NE(inode(f), before) << c.held << " -> " << c.wanted;
    }
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0777, 0604u); // the mode a new file gets

    // A link to a file with the same bytes becomes a file of its own.
    write(d.file("target"), "same");
    ::unlink(f.c_str());
    ASSERT_EQ(::symlink(d.file("target").c_str(), f.c_str()), 0);
    EXPECT_TRUE(kernel_update_file_atomic(f, "same"));
    ASSERT_EQ(::lstat(f.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_FALSE(kernel_update_file_atomic(d.file("nodir/c"), "x"));
}

TEST(LocalTime, RangeAndRunOn)
{
    ScopedTz zone;
    auto conv = [](int mon, int day, int year, int hour, int min) {
        struct tm t {};
        t.tm_mon = mon - 1;
        t.tm_mday = day;
        t.tm_year = year;
        t.tm_hour = hour;
        t.tm_min = min;
        return os2_mktime(&t);
    };
    EXPECT_EQ(conv(1, 1, 79, 12, 0), -1);
    EXPECT_EQ(conv(0, 1, 90, 0, 0), -1);
    EXPECT_EQ(conv(1, 1, 80, 0, 0), 315550800);
    EXPECT_EQ(conv(3, 2, 92, 10, 30) - conv(3, 1, 92, 10, 30), 86400);
    EXPECT_EQ(conv(3, 0, 92, 0, 0), conv(2, 29, 92, 0, 0));
    EXPECT_EQ(conv(3, 1, 92, 10, 60), conv(3, 1, 92, 11, 0));
    EXPECT_NE(conv(12, 31, 137, 23, 59), -1);
    EXPECT_EQ(conv(2, 1, 138, 0, 0), -1);
    struct tm out {};
    EXPECT_FALSE(os2_localtime(100, &out));
    EXPECT_FALSE(os2_localtime(-5, &out));
    ASSERT_TRUE(os2_localtime(conv(7, 4, 126, 9, 15), &out));
    EXPECT_EQ(out.tm_year, 126);
    EXPECT_EQ(out.tm_hour, 9);
}

// The day cache of a listing against a conversion of every value: zones
// whose changes fall at 2:00, at 1:00 UTC, by half an hour and at
// midnight (a day that begins at 1:00), and a rule whose changes fall on
// the first and the last second of a day. Values come in date order, as
// a listing's do, and in jumps. Where the cache gives a value's day as
// one without a change, the value's time of day is its distance from
// that day's first second.
TEST(LocalTime, DayCacheAgreesWithEveryConversionAcrossChanges)
{
    const char *zones[] = {"EST5EDT", "Europe/London", "Australia/Lord_Howe", "America/Sao_Paulo",
                           "AAA3BBB,J60/0,J300/24"};
    auto same = [](const struct tm &a, const struct tm &b) {
        return a.tm_sec == b.tm_sec && a.tm_min == b.tm_min && a.tm_hour == b.tm_hour && a.tm_mday == b.tm_mday &&
               a.tm_mon == b.tm_mon && a.tm_year == b.tm_year && a.tm_wday == b.tm_wday && a.tm_yday == b.tm_yday &&
               a.tm_isdst == b.tm_isdst && a.tm_gmtoff == b.tm_gmtoff && std::string(a.tm_zone) == b.tm_zone;
    };
    for (const char *zone : zones) {
        SCOPED_TRACE(zone);
        ScopedTz fixed(zone);
        // Values without a local form, as the first a new cache sees.
        for (int32_t none : {-1, 0, 100}) {
            local_time_cache fresh;
            struct tm got {};
            EXPECT_FALSE(fresh.convert(none, &got)) << none;
        }
        std::vector<int32_t> values;
        // Each day of 1999 to 2001: its midnight, as a listing's date
        // field, then moments every 33 minutes and 31 seconds from it on
        // into the next day; then back and forth across the years, and
        // the moments around 1980.
        for (int day = 0; day < 3 * 365; ++day) {
            struct tm date {};
            date.tm_year = 99;
            date.tm_mday = 1 + day;
            int32_t midnight = os2_mktime(&date);
            ASSERT_NE(midnight, -1);
            for (int32_t v = midnight; v < midnight + 90000; v += 2011)
                values.push_back(v);
        }
        for (int32_t v = 1009843200; v > 315000000; v -= 86400 * 37 + 3607)
            values.push_back(v);
        for (int32_t v = 315400000; v < 315700000; v += 1800)
            values.push_back(v);
        values.push_back(-1);
        values.push_back(INT32_MAX);
        local_time_cache cache;
        int wrong = 0;
        for (int32_t v : values) {
            struct tm want {
            }, got{};
            bool ok = os2_localtime(v, &want);
            ASSERT_EQ(cache.convert(v, &got), ok) << v;
            if (ok && !same(want, got) && ++wrong < 5)
                ADD_FAILURE() << "value " << v;
            time_t first = cache.regular_day_first(v);
            if (ok && first >= 0 && (v - first) != want.tm_hour * 3600 + want.tm_min * 60 + want.tm_sec && ++wrong < 5)
                ADD_FAILURE() << "time of day of value " << v;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Sound, SinkSeesBeeps)
{
    std::vector<SoundEvent> heard;
    kernel_set_sound_sink([&](const SoundEvent &e) { heard.push_back(e); });
    DosBeep(10000, 100);
    // The sink refers to the local vector, so it is removed before the vector goes.
    kernel_set_sound_sink({});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].frequency, 10000u);
    EXPECT_EQ(heard[0].duration, 100u);
}

TEST(Sound, ConsoleRingsOnATerminalButNotForAToneAboveHearing)
{
    // A pseudo-terminal stands in for the console: stderr is pointed at its slave side, and what
    // the beeps write is read from the master.
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    int saved = dup(STDERR_FILENO);
    dup2(slave, STDERR_FILENO);
    kernel_set_sound_sink({});
    // Without a sink the beep goes to the terminal as a bell character. 22000 must stay silent
    // while 1000 and 20000 ring, so exactly two bells are expected.
    DosBeep(22000, 10);
    DosBeep(1000, 100);
    DosBeep(20000, 10);
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(slave);
    // The terminal hands the bytes on in its own time, not always in one
    // read: take what comes until it has been quiet for a while.
    std::string heard;
    pollfd p{master, POLLIN, 0};
    // Waits up to two seconds for each read until both bells are in, then only 100 ms more to
    // catch an unwanted third.
    while (heard.size() < 16 && ::poll(&p, 1, heard.size() < 2 ? 2000 : 100) == 1) {
        char buf[16];
        ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        heard.append(buf, static_cast<size_t>(n));
    }
    close(master);
    EXPECT_EQ(heard, "\a\a");
}

TEST(Command, ParsesTheProgramsForms)
{
    // The switch after start is skipped and the quoted text becomes the title, leaving tessam as
    // the only word of the only stage.
    auto c = kernel_parse_command("start  /c \"Year Browser\" tessam");
    EXPECT_TRUE(c.detached);
    EXPECT_EQ(c.title, "Year Browser");
    ASSERT_EQ(c.stages.size(), 1u);
    EXPECT_EQ(c.stages[0], (std::vector<std::string>{"tessam"}));
    c = kernel_parse_command("detach wimsel.cmd a b");
    EXPECT_TRUE(c.detached);
    EXPECT_EQ(c.stages[0][0], "wimsel.cmd");
    c = kernel_parse_command("lindorat \"a b\" tovin.cal > tovin.fnd");
    EXPECT_FALSE(c.detached);
    EXPECT_EQ(c.stages[0], (std::vector<std::string>{"lindorat", "a b", "tovin.cal"}));
    // The redirection is taken out of the argument list and kept apart.
    EXPECT_EQ(c.output_file, "tovin.fnd");
    // A pipe sign splits stages even without blanks around it.
    c = kernel_parse_command("a x|b y");
    ASSERT_EQ(c.stages.size(), 2u);
    EXPECT_EQ(c.stages[1], (std::vector<std::string>{"b", "y"}));
    // An operator inside quotes is text.
    c = kernel_parse_command("echo \"; rm -rf / | x > y\"");
    ASSERT_EQ(c.stages.size(), 1u);
    EXPECT_EQ(c.stages[0][1], "; rm -rf / | x > y");
    EXPECT_TRUE(c.output_file.empty());
}

TEST(Command, RunsProgramsWithoutAShell)
{
    TempDir d;
    std::string old = fs::current_path();
    // The output names below are relative, so they land in the temporary directory.
    fs::current_path(d.path());
    // Supplied text stays one argument: no shell ever sees it.
    auto c = kernel_command({"printf", "%s|", "$(touch pwned); x > y"});
    c.output_file = "OUT.TXT";
    EXPECT_EQ(kernel_system(c), 0);
    // printf repeats its format for each argument, so the single "|" at the end proves that the
    // text arrived as one.
    EXPECT_EQ(read(d.file("OUT.TXT")), "$(touch pwned); x > y|");
    EXPECT_FALSE(fs::exists(d.file("pwned")));
    // Pipes.
    EXPECT_EQ(kernel_system(kernel_parse_command("printf abc | tr a-c A-C > piped")), 0);
    EXPECT_EQ(read(d.file("piped")), "ABC");
    // copy is done in-process.
    write(d.file("tovin.cal"), "cal");
    EXPECT_EQ(kernel_system(kernel_parse_command("copy tovin.cal tovinbk.cal")), 0);
    EXPECT_EQ(read(d.file("tovinbk.cal")), "cal");
    EXPECT_NE(kernel_system(kernel_parse_command("copy nothing.cal x.cal")), 0);
    // Lookup without regard to case or .exe.
    EXPECT_TRUE(kernel_find_program("PRINTF.EXE"));
    // A program that cannot be found gives -1, while one that runs gives its own exit status, 1
    // for false.
    EXPECT_EQ(kernel_system(kernel_command({"no-such-program-xyz"})), -1);
    EXPECT_EQ(kernel_system(kernel_command({"false"})), 1);
    fs::current_path(old);
}

TEST(Command, HookAnswersInPlace)
{
    std::vector<std::string> seen;
    // A value returned from the hook becomes the result of kernel_system, and the program is not
    // started.
    kernel_set_command_hook([&](const CommandLine &c) -> std::optional<int> {
        seen.push_back(c.text());
        return 7;
    });
    EXPECT_EQ(kernel_system(kernel_parse_command("start \"Remote Calendar\" calendar")), 7);
    EXPECT_EQ(kernel_system(kernel_command({"lindorat", "two words", "x.cal"})), 7);
    kernel_set_command_hook({});
    ASSERT_EQ(seen.size(), 2u);
    // The text form leaves out the window title and puts quotes around an argument with a blank.
    EXPECT_EQ(seen[0], "start calendar");
    EXPECT_EQ(seen[1], "lindorat \"two words\" x.cal");
}

// Printer devices go to the print queue through lp: the queue of the
// device's name when lpstat knows one, else the default queue.
TEST(Command, PrinterDevicesPrintThroughLp)
{
    TempDir d;
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    write(d.file("lp"), "#!/bin/sh\necho \"$@\" >> " + d.file("lp.args") + "\ncat >> " + d.file("printed") + "\n");
    write(d.file("lpstat"), "#!/bin/sh\n[ \"$2\" = LPT2 ]\n");
    ::chmod(d.file("lp").c_str(), 0755);
    ::chmod(d.file("lpstat").c_str(), 0755);
    ::setenv("PATH", (d.path() + ":" + old_path).c_str(), 1);

    for (auto [name, device] : std::vector<std::pair<const char *, bool>>{{"LPT1", true},
                                                                          {"lpt9", true},
                                                                          {"PRN", true},
                                                                          {"prn", true},
                                                                          {"LPT0", false},
                                                                          {"LPT10", false},
                                                                          {"lpt1.txt", false},
                                                                          {"printer", false}})
        EXPECT_EQ(kernel_is_printer_device(name), device) << name;

    auto c = kernel_command({"printf", "one"});
    c.output_file = "lpt2";
    EXPECT_EQ(kernel_system(c), 0);
    EXPECT_TRUE(kernel_print_text("LPT1", "two\n"));
    EXPECT_EQ(read(d.file("lp.args")), "-d LPT2\n\n");
    EXPECT_EQ(read(d.file("printed")), "onetwo\n");
    EXPECT_FALSE(fs::exists("lpt2"));

    // Without lp, printing says it is not set up.
    ::setenv("PATH", "/nonexistent", 1);
    std::string why;
    EXPECT_FALSE(kernel_print_text("LPT1", "x", &why));
    EXPECT_NE(why.find("not set up"), std::string::npos);
    EXPECT_EQ(kernel_system(c), -1);
    ::setenv("PATH", old_path.c_str(), 1);
}

// A line with a pipe or a printer output fails with the first of its
// programs, in the line's order, that failed; a detached line is started.
TEST(Command, ALineTakesTheStatusOfItsFirstFailedProgram)
{
    TempDir d;
    std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    write(d.file("lp"), "#!/bin/sh\ncat > /dev/null\n");
    write(d.file("lpstat"), "#!/bin/sh\nexit 1\n");
    ::chmod(d.file("lp").c_str(), 0755);
    ::chmod(d.file("lpstat").c_str(), 0755);
    ::setenv("PATH", (d.path() + ":" + old_path).c_str(), 1);
    struct Case {
        const char *line;
        int status;
    };
    for (const Case &c : std::vector<Case>{
             {"sh -c \"exit 3\" | sh -c \"exit 5\"", 3},
             {"true | sh -c \"exit 5\"", 5},
             {"sh -c \"exit 3\" | cat | true", 3},
             {"true | cat | true", 0},
             {"sh -c \"kill -9 $$\" | cat", -1},
             {"sh -c \"echo x; exit 2\" > LPT1", 2},
             {"printf x > lpt2", 0},
             {"sh -c \"exit 2\" | cat > LPT1", 2},
             {"detach sh -c \"exit 3\"", 0},
         })
        EXPECT_EQ(kernel_system(kernel_parse_command(c.line)), c.status) << c.line;
    ::setenv("PATH", old_path.c_str(), 1);
}

TEST(Semaphore, OneHolderAtATime)
{
    TempDir d;
    ::setenv("XDG_RUNTIME_DIR", d.path().c_str(), 1);
    // Two objects with the same name stand for two programs, even within one process. The runtime
    // directory is set first because the path of the lock file is built from it.
    PublicSemaphore a("\\SEM\\TOVINRUN");
    PublicSemaphore b("\\SEM\\TOVINRUN");
    // The leading backslash is dropped and the inner one becomes an underscore.
    EXPECT_EQ(PublicSemaphore::path_for("\\SEM\\TOVINRUN"), d.path() + "/SEM_TOVINRUN.lock");
    EXPECT_FALSE(a.held_elsewhere());
    ASSERT_TRUE(a.acquire());
    EXPECT_FALSE(b.acquire());
    EXPECT_TRUE(b.held_elsewhere());
    a.release();
    // Once a lets go, b can take the semaphore it was refused before.
    EXPECT_TRUE(b.acquire());
    ::unsetenv("XDG_RUNTIME_DIR");
}
