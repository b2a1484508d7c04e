// Anchors, message queues and dispatch. Each thread that calls
// WinCreateMsgQueue gets a queue; windows belong to the queue of the thread
// that made them (the Qt thread). A message sent from another thread is
// handed to the window's thread and runs there while the sender waits.
#include "internal.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/sound.h"
#include "pm_testing.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QSessionManager>
#include <unistd.h>

namespace pm {

void free_dead_windows();
void set_focus_record(HWND hwnd);
void channel_after_modal();

namespace {

// Guards the map, next_hmq and the choice of the Qt thread. What is inside a queue has its own
// lock, Queue::m.
std::mutex queues_mutex;
// Shared ownership lets another thread finish a post or send with a queue that its owner has just
// removed from the map; the queue's destroyed flag then turns the message away.
std::map<std::thread::id, std::shared_ptr<Queue>> queues;
HMQ next_hmq = 1;
std::thread::id gui_thread;
bool gui_thread_known = false;

// Counts the window procedures now running on this thread. Widgets and dead windows are freed only
// at 0, when no procedure further up the stack can still be using them.
thread_local int depth = 0;
// A QPointer turns null if Qt deletes the widget first, so the later delete cannot hit it a second
// time.
std::vector<QPointer<QWidget>> graveyard;
int modal_level = 0;

// Receives the wake-up events on the Qt thread, where it runs the
// messages that other threads sent.
class Waker : public QObject {
public:
    explicit Waker(Queue *q) : q_(q) {}
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User) {
            // Cleared before the delivery, so that a message arriving meanwhile posts a new
            // wake-up. Cleared afterwards, it could swallow that one and leave its sender waiting.
            q_->wake_pending = false;
            deliver_sent(*q_);
            return true;
        }
        return QObject::event(e);
    }

private:
    Queue *q_;
};

void make_application()
{
    if (QApplication::instance())
        return;
    // QApplication keeps references to argc and argv for its whole life, hence the statics.
    static int argc = 1;
    static char name[64] = "tovin";
    static char *argv[] = {name, nullptr};
    char buf[64] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string s(buf, (size_t)n);
        // "/usr/bin/edit" gives "edit". Without a slash find_last_of answers npos, npos + 1 wraps
        // to 0 and the whole string stays.
        s = s.substr(s.find_last_of('/') + 1);
        snprintf(name, sizeof name, "%s", s.c_str());
    }
    new QApplication(argc, argv);
    QApplication::setStyle(new_layer_style());
    // PM's system font, whose cell makes the dialog units, titles and menus.
    QFont system = QApplication::font();
    if (font_from_name(system_font_name, system))
        QApplication::setFont(system);
}

} // namespace

// The result and done are set under the lock that WinSendMsg waits with, so the sender cannot miss
// the notification or read the result too early.
void SentMessage::finish(MRESULT r)
{
    std::lock_guard lock(m);
    result = r;
    done = true;
    cv.notify_all();
}

void Queue::wake()
{
    // Under the lock: the queue's owner may be taking the waker away.
    std::lock_guard lock(m);
    // exchange lets only the first of several calls post an event; the rest are covered by it
    // until the Waker clears the flag. Callers must have released the queue's lock, as wake takes
    // it itself.
    if (gui && waker && !wake_pending.exchange(true))
        QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
    cv.notify_all();
}

bool on_gui_thread() { return gui_thread_known && std::this_thread::get_id() == gui_thread; }

std::shared_ptr<Queue> current_queue()
{
    std::lock_guard lock(queues_mutex);
    auto it = queues.find(std::this_thread::get_id());
    return it == queues.end() ? nullptr : it->second;
}

int dispatch_depth() { return depth; }

MRESULT call_proc(Window *w, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // A handle that no longer names a live window ends here with 0, which is also how a message
    // that outlived its window disappears.
    if (!w || w->destroyed || !w->proc)
        return 0;
    ++depth;
    MRESULT r = w->proc(w->hwnd, msg, mp1, mp2);
    --depth;
    return r;
}

MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return call_proc(win(hwnd), msg, mp1, mp2); }

// Runs until the list is empty, including messages that come in on the way. The lock is let go
// before each call, because the window procedure may itself post or send to this queue.
void deliver_sent(Queue &q)
{
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lock(q.m);
            if (q.sent.empty())
                return;
            s = q.sent.front();
            q.sent.pop_front();
        }
        s->finish(send(s->hwnd, s->msg, s->mp1, s->mp2));
    }
}

// Deleting is put off because the widget's own event handler may still be on the stack. Taking it
// from its parent keeps the parent's end from deleting it earlier.
void bury(QWidget *widget)
{
    widget->setParent(nullptr);
    graveyard.emplace_back(widget);
}

void flush_graveyard()
{
    if (depth > 0)
        return;
    // The list is moved out first: a destructor may bury further widgets, which would otherwise
    // change the vector during the loop. Those wait for the next flush.
    auto dead = std::move(graveyard);
    graveyard.clear();
    for (auto &p : dead)
        delete p.data();
    free_dead_windows();
}

int modal_depth() { return modal_level; }
void modal_enter() { ++modal_level; }
void modal_leave()
{
    // Only the outermost leave reports: with two levels entered, the first leave goes from 2 to 1
    // silently and the second reaches 0.
    if (--modal_level == 0)
        channel_after_modal();
}

namespace {

bool take_posted(Queue &q, QMSG *out, bool remove)
{
    std::lock_guard lock(q.m);
    if (q.posted.empty())
        return false;
    *out = q.posted.front();
    if (remove)
        q.posted.pop_front();
    return true;
}

// Runs the Qt side once: input, painting, sent messages. Blocks when asked
// until something arrives.
void pump(Queue &q, bool wait)
{
    if (q.gui) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
        deliver_sent(q);
        return;
    }
    std::unique_lock lock(q.m);
    // The check is made under the lock, so a message that came just before is not slept through. A
    // wake-up without cause does no harm, since the caller looks at the queue again.
    if (wait && q.posted.empty() && q.sent.empty())
        q.cv.wait(lock);
    // deliver_sent takes the same lock, which is not recursive.
    lock.unlock();
    deliver_sent(q);
}

} // namespace

int bells_rung = 0;

void window_bell(const SoundEvent &event)
{
    if (!sound_is_audible(event))
        return;
    ++bells_rung;
    QApplication::beep();
}

} // namespace pm

using namespace pm;

void pm_test_use_window_bell() { kernel_set_sound_sink(window_bell); }
int pm_test_bells_rung() { return bells_rung; }

HAB WinInitialize(ULONG)
{
    static std::atomic<HAB> next_hab{1};
    std::lock_guard lock(queues_mutex);
    // The first thread to call becomes the Qt thread for good; calls from other threads only get a
    // handle. The lock is held during the whole set-up, so nothing called from here may reach
    // current_queue.
    if (!gui_thread_known) {
        gui_thread = std::this_thread::get_id();
        gui_thread_known = true;
    }
    if (std::this_thread::get_id() == gui_thread) {
        make_application();
        register_builtin_classes();
        install_input_filter();
        // Window programs ring the window system's bell for DosBeep and
        // WinAlarm.
        static bool once = false;
        // Later calls leave the sound sink alone, so one that a test has installed survives them.
        if (!once) {
            once = true;
            kernel_set_sound_sink(window_bell);
            // The session ends: every frame on the desktop may save itself.
            QObject::connect(qApp, &QGuiApplication::commitDataRequest, [](QSessionManager &) {
                for (Window *w : windows_of_queue(current_queue().get()))
                    if (w->parent == HWND_DESKTOP && is_frame(w))
                        send(w->hwnd, WM_SAVEAPPLICATION, 0, 0);
            });
        }
    }
    return next_hab++;
}

BOOL WinTerminate(HAB)
{
    if (on_gui_thread() && depth == 0)
        flush_graveyard();
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB, LONG)
{
    std::lock_guard lock(queues_mutex);
    auto &slot = queues[std::this_thread::get_id()];
    if (slot)
        return 0; // one queue per thread
    slot = std::make_shared<Queue>();
    slot->hmq = next_hmq++;
    slot->thread = std::this_thread::get_id();
    // Decided once, here: WinInitialize has to run before this on the Qt thread, or the queue gets
    // no waker.
    slot->gui = gui_thread_known && slot->thread == gui_thread;
    if (slot->gui)
        slot->waker = new Waker(slot.get());
    return slot->hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q || q->hmq != hmq)
        return FALSE;
    // The queue's windows go with it, top-level ones first.
    for (Window *w : windows_of_queue(q.get()))
        if (win(w->hwnd) && !win(w->parent))
            WinDestroyWindow(w->hwnd);
    for (Window *w : windows_of_queue(q.get()))
        WinDestroyWindow(w->hwnd);
    QObject *waker = nullptr;
    {
        std::lock_guard lock(q->m);
        // Set under the lock under which post_to and WinSendMsg test it, so nothing can be added
        // after the lists are emptied.
        q->destroyed = true;
        // Releases the threads that wait in WinSendMsg with an answer of 0; dropping the messages
        // alone would leave them waiting for ever.
        for (auto &s : q->sent)
            s->finish(0);
        q->sent.clear();
        q->posted.clear();
        waker = q->waker;
        q->waker = nullptr;
    }
    {
        std::lock_guard lock(queues_mutex);
        queues.erase(std::this_thread::get_id());
    }
    delete waker;
    if (depth == 0 && on_gui_thread())
        flush_graveyard();
    return TRUE;
}

BOOL WinCancelShutdown(HMQ hmq, BOOL)
{
    std::shared_ptr<Queue> q = current_queue();
    return q && q->hmq == hmq;
}

static bool matches(const QMSG &m, HWND filter, ULONG first, ULONG last)
{
    if (filter && m.hwnd != filter && !is_descendant(m.hwnd, filter))
        return false;
    if (first == 0 && last == 0)
        return true;
    return m.msg >= first && m.msg <= last;
}

static bool take_matching(Queue &q, QMSG *out, HWND filter, ULONG first, ULONG last, bool remove)
{
    std::lock_guard lock(q.m);
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        // WM_QUIT passes any filter so that a loop asking for one window or message still ends.
        // Messages that do not match keep their place and order.
        if (matches(*it, filter, first, last) || it->msg == WM_QUIT) {
            *out = *it;
            if (remove)
                q.posted.erase(it);
            return true;
        }
    }
    return false;
}

BOOL WinGetMsg(HAB, QMSG *qmsg, HWND filter, ULONG first, ULONG last)
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q || !qmsg)
        return FALSE;
    for (;;) {
        // A loop run from inside a window procedure has a depth above 0 and leaves the freeing to
        // the outermost loop.
        if (q->gui && depth == 0)
            flush_graveyard();
        deliver_sent(*q);
        if (take_matching(*q, qmsg, filter, first, last, true))
            return qmsg->msg != WM_QUIT;
        pump(*q, true);
    }
}

// Looks, lets Qt run once without blocking, and looks again. Unlike WinGetMsg it answers TRUE for
// WM_QUIT, so the caller has to check the message.
BOOL WinPeekMsg(HAB, QMSG *qmsg, HWND filter, ULONG first, ULONG last, ULONG options)
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q || !qmsg)
        return FALSE;
    deliver_sent(*q);
    if (take_matching(*q, qmsg, filter, first, last, options & PM_REMOVE))
        return TRUE;
    pump(*q, false);
    return take_matching(*q, qmsg, filter, first, last, options & PM_REMOVE) ? TRUE : FALSE;
}

MRESULT WinDispatchMsg(HAB, const QMSG *qmsg)
{
    if (!qmsg)
        return 0;
    // Messages that outlived their window are dropped.
    return send(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
}

static ULONG now_ms() { return (ULONG)kernel_milliseconds(); }

static BOOL post_to(const std::shared_ptr<Queue> &q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!q)
        return FALSE;
    {
        std::lock_guard lock(q->m);
        if (q->destroyed)
            return FALSE;
        q->posted.push_back(QMSG{hwnd, msg, mp1, mp2, now_ms(), {0, 0}});
    }
    q->wake();
    return TRUE;
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (hwnd == 0)
        return post_to(current_queue(), 0, msg, mp1, mp2);
    return post_to(queue_of(hwnd), hwnd, msg, mp1, mp2);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::shared_ptr<Queue> q;
    {
        // The map's lock ends with this block, so post_to does not take the queue's lock while
        // holding it.
        std::lock_guard lock(queues_mutex);
        for (auto &[t, qq] : queues)
            if (qq->hmq == hmq)
                q = qq;
    }
    return post_to(q, 0, msg, mp1, mp2);
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::shared_ptr<Queue> q = queue_of(hwnd);
    if (!q)
        return 0;
    // On the window's own thread the procedure is called directly, ahead of anything posted;
    // queueing it would make the thread wait for itself.
    if (q->thread == std::this_thread::get_id())
        return send(hwnd, msg, mp1, mp2);
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hwnd;
    s->msg = msg;
    s->mp1 = mp1;
    s->mp2 = mp2;
    {
        std::lock_guard lock(q->m);
        if (q->destroyed)
            return 0;
        q->sent.push_back(s);
    }
    q->wake();
    std::unique_lock lock(s->m);
    // This thread serves none of its own sent messages while it waits, so the receiving procedure
    // must not send one back to it.
    s->cv.wait(lock, [&] { return s->done; });
    return s->result;
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinSendMsg(WinWindowFromID(dialog, id), msg, mp1, mp2);
}

HAB WinQueryAnchorBlock(HWND hwnd) { return win(hwnd) ? 1 : 0; }

// Test helpers.

int pm_test_dispatch_pending()
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q)
        return 0;
    int n = 0;
    QMSG m;
    // The limit ends the run when handlers keep posting new messages. Each round first looks
    // without removing, so that WM_QUIT stays on the queue.
    for (int rounds = 0; rounds < 1000; ++rounds) {
        pump(*q, false);
        if (!take_posted(*q, &m, false))
            break;
        if (m.msg == WM_QUIT)
            break;
        take_posted(*q, &m, true);
        WinDispatchMsg(0, &m);
        ++n;
    }
    if (q->gui && depth == 0)
        flush_graveyard();
    return n;
}

bool pm_test_run_until(const std::function<bool()> &done, int limit_ms)
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q)
        return done();
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limit_ms)
            return false;
        QMSG m;
        pump(*q, false);
        // A WM_QUIT at the front is left there and holds back what is behind it; the loop then
        // only pumps and sleeps until done() holds or the time is up.
        if (take_posted(*q, &m, false) && m.msg != WM_QUIT) {
            take_posted(*q, &m, true);
            WinDispatchMsg(0, &m);
        } else {
            usleep(1000);
        }
    }
    return true;
}

bool pm_test_quit_pending()
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q)
        return false;
    std::lock_guard lock(q->m);
    for (auto &m : q->posted)
        if (m.msg == WM_QUIT)
            return true;
    return false;
}

void pm_test_clear_queue()
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q)
        return;
    std::lock_guard lock(q->m);
    // Sent messages stay, because their senders are waiting for an answer.
    q->posted.clear();
}

namespace pm {

// mp2 is not compared: a pending message that differs only there counts as held.
bool queue_holds(HWND hwnd, ULONG msg, MPARAM mp1)
{
    std::shared_ptr<Queue> q = queue_of(hwnd);
    if (!q)
        return false;
    std::lock_guard lock(q->m);
    for (auto &m : q->posted)
        if (m.hwnd == hwnd && m.msg == msg && m.mp1 == mp1)
            return true;
    return false;
}

void repost_quit(const QMSG &m)
{
    std::shared_ptr<Queue> q = current_queue();
    if (!q)
        return;
    {
        std::lock_guard lock(q->m);
        // At the front it is the next message the outer loop finds, ahead of those already
        // waiting; post_to would put it last.
        q->posted.push_front(m);
    }
    q->wake();
}

} // namespace pm
