// Posting, sending, and sending from another thread.
#include "pm_fixture.h"
#include <atomic>
#include <thread>

namespace {

// Checks the order and the thread in which messages are handled. Posted messages wait in the queue
// until a loop fetches them, while a sent one returns only with its answer, even from another
// thread. The windows belong to the test's main thread, which therefore has to run its messages
// while a sender waits. Closing and timers are checked by what they leave in the queue.
class PmQueue : public PmTest {};

std::thread::id proc_thread;
std::atomic<int> handled{0};

// The answer depends on mp1, so a right result shows that the parameter went over and the return
// value came back: 2 gives 42.
MRESULT thread_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER + 1) {
        proc_thread = std::this_thread::get_id();
        ++handled;
        return 40 + mp1;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmQueue, SendFromAnotherThreadRunsOnTheWindowsThreadAndWaits)
{
    WinRegisterClass(test_hab, "ThreadTarget", thread_proc, 0, 0);
    HWND w = WinCreateWindow(HWND_OBJECT, "ThreadTarget", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(w, 0u);
    handled = 0;
    std::atomic<bool> done{false};
    std::atomic<MRESULT> answer{0};
    // Starts at -1, which no count of handled messages can be.
    std::atomic<int> handled_when_answered{-1};
    std::thread sender([&] {
        // A thread needs an anchor block and a message queue of its own before it can send.
        HAB hab = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(hab, 0);
        WinCancelShutdown(q, TRUE);
        answer = WinSendMsg(w, WM_USER + 1, 2, 0);
        // Read straight after the send returns: 1 means that the handling was over by then.
        handled_when_answered = handled.load();
        WinDestroyMsgQueue(q);
        WinTerminate(hab);
        done = true;
    });
    // Joining first would hang, because the sender waits for this thread to handle its message.
    ASSERT_TRUE(pm_test_run_until([&] { return done.load(); }));
    sender.join();
    EXPECT_EQ(answer.load(), 42u);
    EXPECT_EQ(handled_when_answered.load(), 1); // it waited for the handling
    EXPECT_EQ(proc_thread, std::this_thread::get_id());
}

TEST_F(PmQueue, SendToAWindowThatGoesReleasesTheSender)
{
    WinRegisterClass(test_hab, "ThreadTarget", thread_proc, 0, 0);
    HWND w = WinCreateWindow(HWND_OBJECT, "ThreadTarget", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    WinDestroyWindow(w);
    std::atomic<bool> done{false};
    std::thread sender([&] {
        HAB hab = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(hab, 0);
        // A handled message would answer 40, so 0 shows that no procedure ran.
        EXPECT_EQ(WinSendMsg(w, WM_USER + 1, 0, 0), 0u);
        WinDestroyMsgQueue(q);
        done = true;
    });
    // No messages are run here, so the send must return without this thread's help.
    sender.join();
    EXPECT_TRUE(done);
}

TEST_F(PmQueue, PostedMessagesArriveInOrderAndQuitEndsTheLoop)
{
    HWND client;
    make_frame(&client);
    seen().clear();
    WinPostMsg(client, WM_USER + 5, 1, 0);
    WinPostMsg(client, WM_USER + 6, 2, 0);
    WinPostMsg(0, WM_USER + 7, 0, 0); // to this thread's queue, for no window
    WinPostMsg(client, WM_QUIT, 0, 0);
    QMSG m;
    std::vector<ULONG> got;
    // WM_QUIT makes WinGetMsg return FALSE, so it ends the loop without entering got, yet m still
    // holds it.
    while (WinGetMsg(test_hab, &m, 0, 0, 0)) {
        got.push_back(m.msg);
        WinDispatchMsg(test_hab, &m);
    }
    EXPECT_EQ(m.msg, WM_QUIT);
    EXPECT_EQ(got, (std::vector<ULONG>{WM_USER + 5, WM_USER + 6, WM_USER + 7}));
    ASSERT_EQ(seen_of(WM_USER + 5).size(), 1u);
    EXPECT_EQ(seen_of(WM_USER + 7).size(), 0u);
}

TEST_F(PmQueue, CloseOfAPlainWindowPostsQuit)
{
    HWND client;
    HWND frame = make_frame(&client);
    WinSendMsg(frame, WM_CLOSE, 0, 0); // the frame passes it to the client
    EXPECT_TRUE(pm_test_quit_pending());
    // A WM_QUIT left behind would end the next loop that reads this queue.
    pm_test_clear_queue();
}

TEST_F(PmQueue, TimerMessagesDoNotPileUp)
{
    HWND client;
    make_frame(&client);
    // A minute is too long for the timer to go off by itself during the test; pm_test_fire_timers
    // does it instead.
    ASSERT_EQ(WinStartTimer(test_hab, client, 3, 60000), 3u);
    seen().clear();
    pm_test_fire_timers(client);
    // The first WM_TIMER has not been fetched yet, so this second firing must not add another.
    pm_test_fire_timers(client);
    pm_test_dispatch_pending();
    auto t = seen_of(WM_TIMER);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(t[0].mp1), 3);
    EXPECT_TRUE(WinStopTimer(test_hab, client, 3));
    seen().clear();
    pm_test_fire_timers(client);
    pm_test_dispatch_pending();
    EXPECT_TRUE(seen_of(WM_TIMER).empty());
}

} // namespace
