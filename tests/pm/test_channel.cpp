// Messages from other processes through the published window's channel.
#include "platform/pm/channel.h"
#include "pm_fixture.h"
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Publishes a window under a name and then reaches it from outside: through a spawned sender
// program, through pm_channel_post, or by putting a plain Unix socket on the channel's path. The
// spawning tests go through run_sender, which dispatches this thread's messages while it waits,
// because a sent message is answered on that same thread. The modal test hands its state to
// modal_proc through globals, which it sets before the dialog is made.
extern char **environ;

namespace {

class PmChannel : public PmTest {
protected:
    void TearDown() override
    {
        // Done while the queue still exists; PmTest::TearDown destroys it together with the
        // windows left over.
        pm_unpublish_window(name.c_str());
        PmTest::TearDown();
    }
    // The process id keeps two test runs at the same time off each other's channel.
    std::string name = "\\SHAREMEM\\TEST.WINDOW." + std::to_string(getpid());
};

// Runs tovin-post; the window thread keeps dispatching meanwhile, so that
// a sent message can be answered.
int run_sender(std::vector<std::string> args, std::string *out = nullptr, bool with_errors = false)
{
    // The strings live here and argv only points into them, so the vector must be complete before
    // the first pointer is taken.
    std::vector<std::string> all{TOVIN_POST};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (auto &a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return -1;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    if (with_errors)
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 2);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With the parent's write end gone, read() meets end of file instead of blocking when the
    // sender printed nothing.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return -1;
    }
    int status = 0;
    // WNOHANG makes waitpid return 0 while the sender runs, so the check never holds up the
    // dispatching.
    bool ended = pm_test_run_until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
    // At most 63 bytes are kept, so callers should compare only the beginning of a longer output.
    char buf[64] = {};
    ssize_t n = read(pipefd[0], buf, sizeof buf - 1);
    close(pipefd[0]);
    if (out && n > 0)
        *out = std::string(buf, (size_t)n);
    // -1 also stands for a sender that did not end in time or was killed by a signal.
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PmChannel, PostFromAnotherProcessArrivesWithItsWords)
{
    HWND client;
    make_frame(&client);
    ASSERT_TRUE(pm_publish_window(name.c_str(), client));
    seen().clear();
    EXPECT_EQ(run_sender({"--channel", name, "WM_USER+4", "12,25", "1992"}), 0);
    // The sender may exit before its posted message is dispatched here, hence the second wait.
    ASSERT_TRUE(pm_test_run_until([] { return !seen_of(WM_USER + 4).empty(); }));
    auto s = seen_of(WM_USER + 4)[0];
    EXPECT_EQ(s.hwnd, client);
    EXPECT_EQ(SHORT1FROMMP(s.mp1), 12);
    EXPECT_EQ(SHORT2FROMMP(s.mp1), 25);
    EXPECT_EQ(SHORT1FROMMP(s.mp2), 1992);
}

MRESULT answering_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER + 9)
        return mp1 + mp2;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmChannel, SendFromAnotherProcessGetsTheResult)
{
    WinRegisterClass(test_hab, "Answering", answering_proc, 0, 0);
    HWND w = WinCreateWindow(HWND_OBJECT, "Answering", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_TRUE(pm_publish_window(name.c_str(), w));
    std::string out;
    // 4105 is WM_USER + 9, which answering_proc answers with the sum: 0x10 + 2 = 18.
    EXPECT_EQ(run_sender({"--send", "--channel", name, "4105", "0x10", "2"}, &out), 0);
    EXPECT_EQ(out, "18\n");
}

TEST_F(PmChannel, NobodyListeningAndBadUsage)
{
    EXPECT_EQ(run_sender({"--channel", name, "WM_COMMAND", "661", "2"}), 1);
    // A word it cannot read is named before the usage line.
    std::string err;
    // Nobody listens on this name either, so 2 instead of 1 shows that the words are checked
    // first.
    EXPECT_EQ(run_sender({"--channel", name, "NOT_A_MESSAGE"}, &err, true), 2);
    EXPECT_EQ(err.rfind("tovin-post: 'NOT_A_MESSAGE' is no message", 0), 0u) << err;
    err.clear();
    // 70000 exceeds 65535 and so does not fit one 16-bit half of a parameter.
    EXPECT_EQ(run_sender({"--channel", name, "4100", "70000,1"}, &err, true), 2);
    EXPECT_EQ(err.rfind("tovin-post: '70000,1' is no parameter", 0), 0u) << err;
}

int bound_socket(const std::string &path, bool listening)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    // bind() fails on a path that already exists, even if no process uses it.
    unlink(path.c_str());
    if (bind(fd, (sockaddr *)&a, sizeof a) != 0)
        return -1;
    if (listening)
        listen(fd, 1);
    return fd;
}

TEST_F(PmChannel, OnlyTheFirstRunningCopyBinds)
{
    HWND client;
    make_frame(&client);
    // Another running copy listens there: this one does not take over.
    int live = bound_socket(pm_channel_path(name.c_str()), true);
    ASSERT_GE(live, 0);
    EXPECT_FALSE(pm_publish_window(name.c_str(), client));
    // Closing the socket leaves its file in place, which is the leftover the next call meets.
    close(live);
    // What a copy that ended left behind is taken over.
    EXPECT_TRUE(pm_publish_window(name.c_str(), client));
    // Now this process is the one listening, so a second publication is refused too.
    EXPECT_FALSE(pm_publish_window(name.c_str(), client));
    struct stat st;
    ASSERT_EQ(stat(pm_channel_path(name.c_str()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// While a modal dialog runs, messages from outside wait for its end.
std::string modal_channel;
HWND published_client;
int rounds;
bool arrived_during_dialog;

// The dialog keeps itself busy: WM_USER + 1 posts itself again until the 200th round, then ends
// the dialog with DID_OK. Each round looks whether the channel's message has come through.
MRESULT modal_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        pm_channel_post(modal_channel.c_str(), WM_USER + 20, 1, 2);
        WinPostMsg(hwnd, WM_USER + 1, 0, 0);
        return FALSE;
    case WM_USER + 1:
        if (!seen_of(WM_USER + 20).empty())
            arrived_during_dialog = true;
        // Give the channel many turns of the loop before ending.
        if (++rounds < 200)
            WinPostMsg(hwnd, WM_USER + 1, 0, 0);
        else
            WinDismissDlg(hwnd, DID_OK);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmChannel, MessagesFromOutsideWaitWhileAModalDialogRuns)
{
    HWND client;
    make_frame(&client);
    ASSERT_TRUE(pm_publish_window(name.c_str(), client));
    modal_channel = name;
    published_client = client;
    rounds = 0;
    arrived_during_dialog = false;
    seen().clear();
    static const DlgTemplate t{500, "Modal", 10, 10, 100, 50, FCF_TITLEBAR | FCF_DLGBORDER, 0, {}};
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, modal_proc, 0, 0, nullptr), DID_ERROR); // no template 0
    HWND d = WinCreateDlg(HWND_DESKTOP, client, modal_proc, &t, nullptr);
    ASSERT_NE(d, 0u);
    EXPECT_EQ(WinProcessDlg(d), DID_OK);
    WinDestroyWindow(d);
    EXPECT_FALSE(arrived_during_dialog);
    // The message was held back, not dropped: it arrives once the dialog has ended.
    EXPECT_TRUE(pm_test_run_until([] { return !seen_of(WM_USER + 20).empty(); }));
}

} // namespace
