// Timers: WM_TIMER is posted to the window when its time comes, at most
// one pending per timer, as PM coalesces them.
#include "internal.h"
#include "pm_testing.h"
#include <QTimer>

namespace pm {

bool queue_holds(HWND hwnd, ULONG msg, MPARAM mp1);

namespace {

// The map owns its timers: they have no Qt parent, so an entry's timer must be deleted before the
// entry is erased.
std::map<std::pair<HWND, ULONG>, QTimer *> timers;

void fire(HWND hwnd, ULONG id)
{
    if (!queue_holds(hwnd, WM_TIMER, MPFROMSHORT(id)))
        WinPostMsg(hwnd, WM_TIMER, MPFROMSHORT(id), 0);
}

} // namespace

void timers_forget_window(HWND hwnd)
{
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->first.first == hwnd) {
            delete it->second;
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace pm

using namespace pm;

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG timeout_ms)
{
    if (!win(hwnd) || !on_gui_thread())
        return 0;
    // A new key yields a null pointer here. A timer already running is reused and restarted with
    // the new interval; connecting it again would double its ticks.
    QTimer *&t = timers[{hwnd, id}];
    if (!t) {
        t = new QTimer;
        QObject::connect(t, &QTimer::timeout, [hwnd, id] { fire(hwnd, id); });
    }
    // Zero is raised to 1 ms, since a zero QTimer fires on every pass of the event loop.
    t->start((int)std::max<ULONG>(timeout_ms, 1));
    // Zero is the failure result, so success with id 0 is reported as 1.
    return id ? id : 1;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id)
{
    auto it = timers.find({hwnd, id});
    if (it == timers.end())
        return FALSE;
    delete it->second;
    timers.erase(it);
    return TRUE;
}

void pm_test_fire_timers(HWND hwnd)
{
    for (auto &[key, t] : timers)
        if (hwnd == 0 || key.first == hwnd)
            fire(key.first, key.second);
}
