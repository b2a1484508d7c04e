// TOVIN started in the test process on a scratch calendar, with the
// command runner, the sounds and the message boxes recorded.
#pragma once
#include "desktop_fixture.h"
#include "platform/kernel/command.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/types.h>
#include <vector>

// Dispatches what is queued, a few rounds.
void settle();
// Queues `script` to run on the active window once the queue is
// dispatched: post it after the command that opens a modal dialog, and it
// runs inside the dialog's loop (the script ends the dialog). Scripts run
// in the order they were queued.
#include <functional>
void in_dialog(std::function<void(HWND dialog)> script);
// Presses a push button of a dialog as the mouse would.
void press(HWND dialog, USHORT id);
std::string window_text(HWND hwnd);
// The window's words 0, 2 and 4: a daily view's month, day and year
// less 1900.
std::vector<int> date_words(HWND hwnd);

// A program run as a child process in `dir` with extra variables; its
// standard output and standard error go to files in `dir`.
struct Child {
    Child() = default;
    Child(Child &&other) noexcept;
    ~Child();
    pid_t pid = -1;
    std::string out_path, err_path;
    // The exit code, -1 when it did not end normally.
    int wait();
    std::string out() const;
    std::string err() const;
};
Child spawn(const std::vector<std::string> &argv, const std::string &dir,
            const std::vector<std::pair<std::string, std::string>> &env = {});

class Tovin : public ::testing::Test {
public:
    // The main window's commands as the client receives them: id and
    // source, once record_commands ran.
    std::vector<std::pair<USHORT, USHORT>> commands;

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs start-up with the option and date words; the result of
    // start_tovin (-1 when the program is up).
    int start(const std::vector<std::string> &words = {});
    void stop();
    HWND client() const;
    void record_commands();
    int count_beeps(uint32_t frequency, uint32_t duration) const;
    int count_alarms() const;
    bool saw_box(const std::string &caption, const std::string &text_start) const;

    ScratchDir dir;
    ScratchCalendar calendar{dir.path()};
    ScopedEnv env;
    std::vector<CommandLine> run_commands;
    std::vector<SoundEvent> sounds;
    std::string old_cwd;
    bool started = false;
};

// The flags that options and profile set, as a fresh process has them.
void reset_program_flags();
// Takes every entry out of the alarm heap service.
void clear_alarm_service();
// The service's entries in its enumeration's order.
std::vector<std::pair<int32_t, std::string>> alarm_service_entries();
// A key of application "TOVIN" in the user profile; empty when absent.
std::string profile_text(const char *key);

// Directory of the help library the build makes.
std::string help_dir();
