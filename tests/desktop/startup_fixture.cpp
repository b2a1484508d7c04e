/*
 * Runs the desktop program inside the test process, or as a child process, and drives it through
 * window messages. Tovin's SetUp brings the clock, directories, profile and global state to known
 * values, start calls the program's start-up, and settle dispatches what is queued. Because a
 * modal dialog keeps its caller waiting, code meant for it travels in a posted message to a helper
 * window, and the dialog's own loop delivers it. TearDown stops the program before it takes the
 * hooks away. Child processes write their output to files, which the test reads back by way of
 * Child.
 */
#include "startup_fixture.h"

#include "desktop/daily_view.h"
#include "desktop/entry_input.h"
#include "desktop/find_walk.h"
#include "desktop/holiday_list.h"
#include "desktop/main_window.h"
#include "desktop/month_cells.h"
#include "desktop/month_view.h"
#include "desktop/note_window.h"
#include "desktop/options.h"
#include "desktop/settings.h"
#include "desktop/startup.h"
#include "desktop/view_links.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/semaphore.h"
#include "platform/murgatis/murgatis.h"
#include "platform/pm/channel.h"
#include "platform/pm/pm_testing.h"
#include "store/calendob.h"

#include <QApplication>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

// Alternates the two queues, since handling one may fill the other. Five rounds is a fixed amount,
// not a wait until both are empty.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        pm_test_dispatch_pending();
        QApplication::processEvents();
    }
}

namespace {

// Serves one call: mp1 carries a heap-allocated function that this procedure owns and deletes. The
// window active at delivery is handed over, which is the dialog when its loop dispatches the
// message.
MRESULT dialog_runner_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_USER)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    auto *act = static_cast<std::function<void(HWND)> *>(PVOIDFROMMP(mp1));
    (*act)(WinQueryActiveWindow(HWND_DESKTOP));
    delete act;
    WinDestroyWindow(hwnd);
    return 0;
}

// Looks again at every round of dispatching until the window is there
// (a safety limit, not a timing).
struct awaited_window {
    std::string title;
    std::function<void(HWND)> act;
    // With the 500 microsecond sleep in each round, this allows at least about 10 seconds.
    int rounds_left = 20000;
};

MRESULT window_waiter_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg != WM_USER)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    auto *awaited = static_cast<awaited_window *>(PVOIDFROMMP(mp1));
    HWND front = WinQueryActiveWindow(HWND_DESKTOP);
    // The count drops only while the title differs. At zero control falls through with rounds_left
    // at 0, so the test below skips act and the waiter goes away quietly.
    if (window_text(front) != awaited->title && --awaited->rounds_left > 0) {
        usleep(500);
        // Posting again instead of looping here lets other messages be dispatched in between,
        // without which the awaited window could not come up.
        WinPostMsg(hwnd, WM_USER, mp1, 0);
        return 0;
    }
    if (awaited->rounds_left > 0)
        awaited->act(front);
    delete awaited;
    WinDestroyWindow(hwnd);
    return 0;
}

} // namespace

void when_window_shows(const std::string &title, std::function<void(HWND window)> act)
{
    static bool registered = false;
    if (!registered)
        registered = WinRegisterClass(0, "WindowWaiter", window_waiter_proc, 0, 0);
    HWND waiter = WinCreateWindow(HWND_OBJECT, "WindowWaiter", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    // The heap object belongs to the message from here on, because it must outlive this call;
    // window_waiter_proc deletes it.
    WinPostMsg(waiter, WM_USER, MPFROMP(new awaited_window{title, std::move(act)}), 0);
}

// Call this after posting the command that opens the dialog. Posted earlier, the runner's message
// would be handled first and act would get whatever window was active before.
void when_dialog_runs(std::function<void(HWND dialog)> act)
{
    static bool registered = false;
    if (!registered)
        registered = WinRegisterClass(0, "DialogRunner", dialog_runner_proc, 0, 0);
    HWND runner = WinCreateWindow(HWND_OBJECT, "DialogRunner", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    WinPostMsg(runner, WM_USER, MPFROMP(new std::function<void(HWND)>(std::move(act))), 0);
}

std::vector<HWND> note_windows()
{
    std::vector<HWND> found;
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND w = WinGetNextWindow(e); w; w = WinGetNextWindow(e)) {
        char cls[40] = "";
        // The class is asked of the client window, not of the enumerated frame. A failed query
        // leaves the empty string, which matches no note.
        WinQueryClassName(WinWindowFromID(w, FID_CLIENT), sizeof cls, cls);
        if (strcmp(cls, NOTE_CLASS) == 0)
            found.insert(found.begin(), w);
    }
    WinEndEnumWindows(e);
    return found;
}

void press(HWND dialog, USHORT id)
{
    // Posted, not sent, so this returns before the dialog has acted on the button.
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

std::string window_text(HWND hwnd)
{
    char text[400] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

std::vector<std::string> list_lines(HWND window, USHORT id)
{
    HWND list = WinWindowFromID(window, id);
    std::vector<std::string> out;
    LONG n = (LONG)WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0);
    for (LONG i = 0; i < n; ++i) {
        char text[300] = "";
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        out.push_back(text);
    }
    return out;
}

std::vector<int> date_words(HWND hwnd)
{
    // Reads three 16-bit window words, at byte offsets 0, 2 and 4.
    return {WinQueryWindowUShort(hwnd, 0), WinQueryWindowUShort(hwnd, 2), WinQueryWindowUShort(hwnd, 4)};
}

Child::Child(Child &&other) noexcept
    : pid(other.pid), out_path(std::move(other.out_path)), err_path(std::move(other.err_path))
{
    // The moved-from object must give up the process, or its destructor would kill the child that
    // the new owner still uses.
    other.pid = -1;
}

// A child the test did not wait for (it failed on the way) is stopped.
Child::~Child()
{
    // The check matters for -1, which marks a failed fork, a moved-from object or a finished wait:
    // kill with -1 would signal every process the user may signal.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

int Child::wait()
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    // Once reaped, the number may be reused by another process, so it is forgotten. A second wait
    // then returns -1, as does a child ended by a signal.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Child::out() const { return read_text(out_path); }
std::string Child::err() const { return read_text(err_path); }

Child spawn(const std::vector<std::string> &argv, const std::string &dir,
            const std::vector<std::pair<std::string, std::string>> &env)
{
    static int runs = 0;
    Child child;
    // The running number keeps the output of several children in one directory apart: child0.out,
    // then child1.out.
    std::string base = dir + "/child" + std::to_string(runs++);
    child.out_path = base + ".out";
    child.err_path = base + ".err";
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    // Everything the child needs is made before the fork.
    std::vector<std::string> assignments;
    // putenv keeps the pointer it is given instead of copying, so these strings have to stay in
    // place until execv.
    for (const auto &[name, value] : env)
        assignments.push_back(name + "=" + value);
    child.pid = fork();
    if (child.pid == 0) {
        int out = open(child.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(child.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        // Done after the output files are open, so a relative dir still names them correctly. A
        // relative program path, though, is resolved from the new directory, as execv does not
        // search PATH.
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        for (std::string &a : assignments)
            putenv(a.data());
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

bool child_copy_is_up()
{
    for (int i = 0; i < 200; ++i) {
        ULONG result = 0;
        // Up means both that the main window's channel answers and that the running semaphore is
        // held. The 200 tries with 50 ms sleeps allow at least 10 seconds.
        if (pm_channel_send(MAIN_WINDOW_CHANNEL, WM_NULL, 0, 0, &result) == 0 &&
            PublicSemaphore(RUNNING_SEMAPHORE).held_elsewhere())
            return true;
        usleep(50000);
    }
    return false;
}

std::string help_dir() { return TOVIN_HELP_DIR; }

// The tests share one process, so a setting changed by one would otherwise carry over into the
// next start-up.
void reset_program_flags()
{
    twelve_hour_times = true;
    draw_entry_text = false;
    monthly_paint = true;
    daily_view_coloring = false;
    one_day_mode = false;
    roaming_windows = false;
    no_monthly_view = false;
    minimize_main_window = false;
    CALENDOB_close_file_at_write = 1;
    daily_view_font[0] = '\0';
    snprintf(editor_name, sizeof editor_name, "e");
}

std::string profile_text(const char *key)
{
    char text[100];
    // A missing key gives the empty default; the buffer holds 99 characters and the terminator.
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", key, "", text, sizeof text);
    return text;
}

void Tovin::SetUp()
{
    // Tuesday, 15 January 1991, 10:00.
    hold_clock(local_moment(1991, 1, 15, 10, 0));
    old_cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    env.set("USER.DATA", dir.path());
    env.unset("USER_DATA");
    env.unset("HELP");
    // The help library that lies beside the programs of the build is found
    // only where a test asks for it.
    kernel_set_program_dir(dir.file("programs"));
    pm_set_user_profile_path(dir.file("user.ini"));
    reset_program_flags();
    pm_test_clear_help_shown();
    latest_daily_view = 0;
    // The searches' state of a fresh process.
    last_hit = index_entry{};
    main_search_text[0] = month_search_text[0] = '\0';
    // A start-up without a holiday file keeps the list it finds.
    std::memset(holiday_list, 0, sizeof holiday_list);
    pm_test_clear_message_boxes();
    pm_test_script_message_boxes({});
    pm_test_set_screen_size(1280, 1024);
    // Commands are recorded and answered with status 0. The hook holds a pointer to this fixture,
    // so TearDown has to remove it before the object goes.
    kernel_set_command_hook([this](const CommandLine &c) -> std::optional<int> {
        run_commands.push_back(c);
        return 0;
    });
    startup_midnight_hooks = {};
    startup_midnight_hooks.keep_running = [] { return false; };
}

void Tovin::TearDown()
{
    // Shutting down comes first, while the hooks and the scripted message boxes are still in place
    // for whatever the program does on its way out.
    stop();
    kernel_set_command_hook({});
    kernel_set_program_dir("");
    kernel_set_sound_sink({});
    pm_test_stop_scripting_message_boxes();
    pm_test_set_screen_size(0, 0);
    release_clock();
    // The scratch directory belongs to the fixture and must not be the current one when it is
    // removed.
    std::filesystem::current_path(old_cwd);
}

void Tovin::provide_program(const std::string &name, const std::string &script)
{
    // PATH is replaced, not extended, so the programs installed on the machine are not found by
    // it.
    env.set("PATH", dir.make_dir("stand-ins"));
    write_text(stand_in(name), script);
    // A newly written file has no execute permission, without which the script could not be run.
    std::filesystem::permissions(stand_in(name), std::filesystem::perms::owner_all);
}

int Tovin::start(const std::vector<std::string> &words)
{
    std::vector<std::string> args = {"tovin"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int code = start_tovin(static_cast<int>(args.size()), argv.data());
    // A negative code means the program is up and has to be stopped later; zero or more is an exit
    // code, with nothing left to dispatch or shut down.
    started = code < 0;
    kernel_set_sound_sink([this](const SoundEvent &e) { sounds.push_back(e); });
    if (started)
        settle();
    return code;
}

void Tovin::stop()
{
    if (!started)
        return;
    // Cleared first, so a further call, such as the one in TearDown after a test stopped the
    // program itself, does nothing.
    started = false;
    pm_test_clear_queue();
    shut_down_tovin();
}

HWND Tovin::client() const { return WinWindowFromID(main_frame, FID_CLIENT); }

namespace {
Tovin *recording = nullptr;
PFNWP client_proc = nullptr;

MRESULT recording_client(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Recorded before the message is passed on, so a command is listed even while its handler is
    // still inside a dialog. A menu command is stored as its id and CMDSRC_MENU.
    if (msg == WM_COMMAND && recording)
        recording->commands.emplace_back(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
    return client_proc(hwnd, msg, mp1, mp2);
}
} // namespace

void Tovin::in_dialog(USHORT id, std::function<void(HWND dialog)> act)
{
    // The command is queued ahead of the runner, so the dialog's loop is already running when act
    // is called. act must see that a modal dialog ends, because settle cannot return before it
    // does.
    WinPostMsg(client(), WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, 0));
    bool ran = false;
    when_dialog_runs([&](HWND dialog) {
        ran = true;
        act(dialog);
    });
    settle();
    EXPECT_TRUE(ran) << "no dialog for command " << id;
}

void Tovin::record_commands()
{
    recording = this;
    // Call this once per started program: a second call would get recording_client back as the
    // previous procedure, and it would then call itself without end.
    client_proc = WinSubclassWindow(client(), recording_client);
}

int Tovin::count_beeps(uint32_t frequency, uint32_t duration) const
{
    int n = 0;
    for (const SoundEvent &e : sounds)
        n += e.kind == SoundKind::beep && e.frequency == frequency && e.duration == duration;
    return n;
}

int Tovin::count_alarms() const
{
    int n = 0;
    for (const SoundEvent &e : sounds)
        n += e.kind == SoundKind::alarm_error;
    return n;
}

bool Tovin::saw_box(const std::string &caption, const std::string &text_start) const
{
    // The caption must match in full, the text only at its beginning: "Error" finds a box that
    // says "Error: no file".
    for (const MessageBoxRecord &box : pm_test_message_boxes())
        if (box.caption == caption && box.text.rfind(text_start, 0) == 0)
            return true;
    return false;
}
