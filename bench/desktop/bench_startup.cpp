// Start-up to the first painted window, as whole processes on the
// offscreen platform: TOVIN on a calendar of 1,000 entries (at most 1.3
// times as long) against a minimal Qt Widgets program, a window with a
// text (the baseline).
// Each run is a fresh process of this program that reports the first
// paint of a top-level window through a pipe and ends.
#include "bench/common/bench_calendar.h"
#include "desktop/startup.h"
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

// The time from the start of a process to its report, in milliseconds.
double time_run(const std::vector<std::string> &args, const std::string &dir)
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

void add_entry(int day, int hour)
{
    person = calendar_record{};
    person.date = sundry_dates_to_time_t(3, day, 91, 0, 0);
    person.time = sundry_dates_to_time_t(3, day, 91, hour, 0);
    person.end_time = person.time + 3600;
    snprintf(person.address1, sizeof person.address1, "Meeting %d at %d", day, hour);
    person.TOVIN_alarm = 1;
    person.TOVIN_leadtime = 10;
    addrecord1();
}

} // namespace

int main(int argc, char **argv)
{
    // The children: argv = program, mode, [tovin's words...], report fd.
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
    std::string calendar = write_bench_calendar(dir.string(), 1000, [] {
        for (int i = 0; i < 1000; ++i)
            add_entry(1 + i % 31, 8 + i % 10);
    });

    // Alternating runs, after one of each to warm the caches.
    const std::vector<std::string> minimal = {"bench_startup", "--minimal"};
    const std::vector<std::string> tovin = {"bench_startup", "--tovin", "-c" + calendar, "go", "3", "14", "1991"};
    time_run(minimal, dir.string());
    time_run(tovin, dir.string());
    std::vector<double> minimal_ms, tovin_ms;
    for (int i = 0; i < 21; ++i) {
        minimal_ms.push_back(time_run(minimal, dir.string()));
        tovin_ms.push_back(time_run(tovin, dir.string()));
    }
    double ratio = median(tovin_ms) / median(minimal_ms);
    printf("start-up to the first painted window, minimal Qt Widgets program = 1.00 (medians: %.1f ms, TOVIN %.1f ms)\n",
           median(minimal_ms), median(tovin_ms));
    constexpr double target = 1.3;
    printf("%-44s %.2f   (target <= %.2f)%s\n", "start-up to the first painted TOVIN window", ratio, target,
           ratio > target ? "  OVER" : "");
    fs::remove_all(dir);
    return ratio > target ? 1 : 0;
}
