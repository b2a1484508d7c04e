// The switch list: the program's entries in the desktop's list of running
// programs. On Linux the title becomes the application's display name,
// which task bars show beside the window's own title.
#include "internal.h"
#include <QGuiApplication>
#include <cstring>

namespace {
std::map<HSWITCH, SWCNTRL> entries;
HSWITCH next_switch = 1;
} // namespace

using namespace pm;

HSWITCH WinAddSwitchEntry(const SWCNTRL *entry)
{
    if (!entry || (entry->hwnd && !win(entry->hwnd)))
        return 0;
    HSWITCH h = next_switch++;
    entries[h] = *entry;
    entries[h].szSwtitle[sizeof entry->szSwtitle - 1] = 0;
    if (entry->uchVisibility != SWL_INVISIBLE)
        QGuiApplication::setApplicationDisplayName(qs(entries[h].szSwtitle));
    return h;
}

ULONG WinRemoveSwitchEntry(HSWITCH hswitch) { return entries.erase(hswitch) ? 0 : 1; }

ULONG WinQuerySwitchEntry(HSWITCH hswitch, SWCNTRL *entry)
{
    auto it = entries.find(hswitch);
    if (it == entries.end() || !entry)
        return 1;
    *entry = it->second;
    return 0;
}
