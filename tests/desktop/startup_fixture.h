// TOVIN started in the test process on a scratch calendar, with the
// command runner, the sounds and the message boxes recorded.
#pragma once
#include "alarm_service.h"
#include "desktop_fixture.h"
#include "platform/kernel/command.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// Dispatches what is queued, a few rounds.
void settle();
// Runs `act` on the window in front once the messages queued so far have
// been dispatched: on a modal dialog that one of them opened, from inside
// its loop. `act` must end the dialog (or queue its end).
void when_dialog_runs(std::function<void(HWND dialog)> act);
// Runs `act` on the window in front once it bears `title`: for a dialog
// that a message still on its way (from another process) will open.
void when_window_shows(const std::string &title, std::function<void(HWND window)> act);
// Presses a push button of a dialog as the mouse would.
void press(HWND dialog, USHORT id);
std::string window_text(HWND hwnd);
// The frames of the open Remember notes, oldest first.
std::vector<HWND> note_windows();
// The lines of a list box of a window.
std::vector<std::string> list_lines(HWND window, USHORT id);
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
// True once a copy of TOVIN started as a child runs its message loop: it
// answers a message sent to the published main window and holds the
// running copy's semaphore (a safety limit, not a timing).
bool child_copy_is_up();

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
    // Posts the main window's menu command `id` and runs `act` on the
    // modal dialog that it opens (which `act` must end).
    void in_dialog(USHORT id, std::function<void(HWND dialog)> act);
    int count_beeps(uint32_t frequency, uint32_t duration) const;
    int count_alarms() const;
    bool saw_box(const std::string &caption, const std::string &text_start) const;
    // A stand-in for a program in a folder of stand-ins that is then all of
    // PATH, where the runner finds it as it finds an installed program.
    void provide_program(const std::string &name, const std::string &script = "#!/bin/sh\n");
    std::string stand_in(const std::string &name) const { return dir.file("stand-ins/" + name); }

    ScopedTz zone;
    TempDir dir;
    ScratchCalendar calendar{dir.path()};
    ScopedEnv env;
    std::vector<CommandLine> run_commands;
    std::vector<SoundEvent> sounds;
    std::string old_cwd;
    bool started = false;
};

// The flags that options and profile set, as a fresh process has them.
void reset_program_flags();
// A key of application "TOVIN" in the user profile; empty when absent.
std::string profile_text(const char *key);

// Directory of the help library the build makes.
std::string help_dir();
