// Start-up to the first painted window, as whole processes on the
// offscreen platform, against a minimal Qt Widgets program, a window with
// a text (the baseline), on calendars of 1,000, 100,000 and 1,000,000
// entries written in random order:
//   on an index known whole (recorded so by an earlier start): at most 1.3
//   times the baseline at every size;
//   on one that must be checked first (nothing recorded): at most the
//   1,000-entry start plus the check alone;
//   the check alone (open the index, read it whole), in this process.
// Every figure is a ratio against the baseline's median in the same run.
// Each run is a fresh process of this program that reports the first
// paint of a top-level window through a pipe and ends. The calendars are
// built once and kept in the bench build folder.
#include "bench/common/bench_calendar.h"
#include "desktop/startup.h"
#include "platform/bolvante/bolvante.h"
#include "platform/pm/pm.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int report_fd = -1;

// Reports once the first paint of a window has been delivered, then ends
// the process at once.
class FirstPaint : public QObject {
protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow())
            QTimer::singleShot(0, [] {
                char done = 1;
                if (write(report_fd, &done, 1) != 1)
                    _exit(2);
                _exit(0);
            });
        return false;
    }
};

int run_minimal(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.installEventFilter(new FirstPaint);
    // The smallest program that shows something: a window with a text.
    QLabel window("TOVIN");
    window.resize(213, 360);
    window.show();
    return app.exec();
}

int run_tovin(int argc, char **argv)
{
    WinInitialize(0);
    qApp->installEventFilter(new FirstPaint);
    return tovin_main(argc, argv);
}

// The time from the start of a process to its report, in milliseconds;
// `state` is the child's state folder (empty: this process's).
double time_run(const std::vector<std::string> &args, const std::string &dir, const std::string &state = "")
{
    int fds[2];
    if (pipe(fds) != 0)
        exit(1);
    std::vector<char *> argv;
    std::vector<std::string> copy = args;
    copy.push_back(std::to_string(fds[1]));
    for (std::string &a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        if (!state.empty())
            setenv("XDG_STATE_HOME", state.c_str(), 1);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(fds[1]);
    char done = 0;
    ssize_t got = read(fds[0], &done, 1);
    auto end = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != 1) {
        fprintf(stderr, "%s did not paint a window\n", args[1].c_str());
        exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The days a calendar's entries fill: about a hundred a day (32 for the
// smallest), around March 1991, the month shown, and not before 1981.
int calendar_days(int total) { return std::max(31, total / 100); }

int first_day_offset(int total) { return std::min((calendar_days(total) - 31) / 2, 3700); }

// The calendar of `total` entries in the cache folder, built there the
// first time (under a temporary name, put in place when whole).
std::string cached_calendar(const fs::path &cache, int total)
{
    std::string name = "cal" + std::to_string(total);
    fs::path done = cache / (name + ".done");
    if (fs::exists(done))
        return (cache / (name + ".cal")).string();
    fs::create_directories(cache);
    fs::path work = cache / "building";
    fs::remove_all(work);
    fs::create_directories(work);
    int days = calendar_days(total), lead = first_day_offset(total);
    std::string built = write_bench_calendar(work.string(), total, [&] {
        for (int i : entry_order(total, true)) {
            int day = 1 + i % days - lead;
            person = calendar_record{};
            person.date = sundry_dates_to_time_t(3, static_cast<int16_t>(day), 91, 0, 0);
            person.time = sundry_dates_to_time_t(3, static_cast<int16_t>(day), 91, static_cast<int16_t>(8 + i % 10), 0);
            person.end_time = person.time + 3600;
            snprintf(person.address1, sizeof person.address1, "Meeting %d at %d", i, 8 + i % 10);
            person.TOVIN_alarm = 1;
            person.TOVIN_leadtime = 10;
            addrecord1();
        }
    });
    fs::rename(built, cache / (name + ".cal"));
    fs::rename(work / (name + ".ind"), cache / (name + ".ind"));
    fs::remove_all(work);
    FILE *marker = fopen(done.c_str(), "w");
    if (marker)
        fclose(marker);
    return (cache / (name + ".cal")).string();
}

// The check alone, as a start makes it: in a fresh process, the open of
// the index and its whole read. Reports its milliseconds through `fd`.
int run_check(const char *index, int fd)
{
    index_descriptor ix{};
    auto start = std::chrono::steady_clock::now();
    BOLVANTE_initialization();
    if (open_index(index, &ix, 1, 1) != 1 || check_index(&ix) != 1)
        return 1;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return write(fd, &ms, sizeof ms) == static_cast<ssize_t>(sizeof ms) ? 0 : 1;
}

double check_ms(const std::string &index)
{
    int fds[2];
    if (pipe(fds) != 0)
        exit(1);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        execl("/proc/self/exe", "bench_startup", "--check", index.c_str(), fd.c_str(), nullptr);
        _exit(127);
    }
    close(fds[1]);
    double ms = -1;
    ssize_t got = read(fds[0], &ms, sizeof ms);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != static_cast<ssize_t>(sizeof ms)) {
        fprintf(stderr, "%s does not check whole\n", index.c_str());
        exit(1);
    }
    return ms;
}

// True when a start with `state` takes the index as known whole.
bool known_whole_in(const std::string &state, const std::string &index)
{
    std::string saved = getenv("XDG_STATE_HOME") ? getenv("XDG_STATE_HOME") : "";
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    index_descriptor ix{};
    bool known = open_index(index.c_str(), &ix, 1, 1) == 1 && index_known_whole(&ix) == 1;
    close_index_and_release(&ix);
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
    return known;
}

struct size_run {
    int total;
    const char *label;
    std::string calendar;
    std::string index;
    std::vector<double> known_ms, checked_ms, check_ms;
};

} // namespace

int main(int argc, char **argv)
{
    // The children: argv = program, mode, [tovin's words...], report fd.
    if (argc == 4 && strcmp(argv[1], "--check") == 0)
        return run_check(argv[2], atoi(argv[3]));
    if (argc >= 3 && (strcmp(argv[1], "--minimal") == 0 || strcmp(argv[1], "--tovin") == 0)) {
        report_fd = atoi(argv[argc - 1]);
        argv[argc - 1] = nullptr;
        bool minimal = strcmp(argv[1], "--minimal") == 0;
        argv[1] = argv[0];
        return minimal ? run_minimal(argc - 2, argv + 1) : run_tovin(argc - 2, argv + 1);
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "EST5EDT", 1);
    tzset();
    fs::path dir = fs::temp_directory_path() / ("tovin-bench-startup-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("USER_DATA", dir.c_str(), 1);
    setenv("HELP", TOVIN_HELP_DIR, 1);
    // This process's own checks record into a folder no start reads.
    setenv("XDG_STATE_HOME", (dir / "bench-state").c_str(), 1);
    // A start with `known` finds its index recorded whole; one with
    // `unknown` (emptied before each run) must check it.
    std::string known = (dir / "known").string(), unknown = (dir / "unknown").string();

    std::vector<size_run> sizes;
    for (auto [total, label] : {std::pair{1000, "1,000"}, {100000, "100,000"}, {1000000, "1,000,000"}})
        sizes.push_back({total, label, cached_calendar(TOVIN_BENCH_CACHE, total), "", {}, {}, {}});

    const std::vector<std::string> minimal = {"bench_startup", "--minimal"};
    auto tovin = [](const size_run &s) {
        return std::vector<std::string>{"bench_startup", "--tovin", "-c" + s.calendar, "go", "3", "14", "1991"};
    };
    // One of each to warm the caches; the known start records its index.
    time_run(minimal, dir.string());
    for (size_run &s : sizes) {
        time_run(tovin(s), dir.string(), known);
        s.index = s.calendar.substr(0, s.calendar.size() - 4) + ".ind";
        if (!known_whole_in(known, s.index)) {
            fprintf(stderr, "a start did not record %s whole\n", s.index.c_str());
            return 1;
        }
        check_ms(s.index);
    }
    // Alternating runs.
    std::vector<double> minimal_ms;
    for (int i = 0; i < 15; ++i) {
        minimal_ms.push_back(time_run(minimal, dir.string()));
        for (size_run &s : sizes) {
            s.known_ms.push_back(time_run(tovin(s), dir.string(), known));
            fs::remove_all(unknown);
            s.checked_ms.push_back(time_run(tovin(s), dir.string(), unknown));
            s.check_ms.push_back(check_ms(s.index));
        }
    }
    double base = median(minimal_ms);
    printf("start-up to the first painted window, minimal Qt Widgets program = 1.00 (median %.1f ms)\n", base);
    bool over = false;
    auto line = [&](const std::string &what, double ratio, double target) {
        bool bad = target > 0 && ratio > target;
        over = over || bad;
        if (target > 0)
            printf("%-58s %5.2f   (target <= %.2f)%s\n", what.c_str(), ratio, target, bad ? "  OVER" : "");
        else
            printf("%-58s %5.2f\n", what.c_str(), ratio);
    };
    auto entries = [](const size_run &s) { return std::string(s.label) + " entries"; };
    double small_known = median(sizes[0].known_ms) / base;
    for (const size_run &s : sizes)
        line("TOVIN start, index known whole, " + entries(s), median(s.known_ms) / base, 1.3);
    for (const size_run &s : sizes)
        line("the check alone, " + entries(s), median(s.check_ms) / base, 0);
    for (const size_run &s : sizes)
        line("TOVIN start, index checked first, " + entries(s), median(s.checked_ms) / base,
             small_known + median(s.check_ms) / base);
    fs::remove_all(dir);
    return over ? 1 : 0;
}
