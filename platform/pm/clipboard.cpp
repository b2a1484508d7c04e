// The clipboard, text only. The layer copies what a program sets, and
// what it gives back stays valid until the clipboard is closed. Text from
// other programs arrives in code page 437 ("?" for what it lacks).
#include "internal.h"
#include <QClipboard>
#include <QGuiApplication>

namespace {
bool open_now = false;
std::string handed_out;
} // namespace

using namespace pm;

BOOL WinOpenClipbrd(HAB)
{
    if (open_now || !on_gui_thread())
        return FALSE;
    open_now = true;
    return TRUE;
}

BOOL WinEmptyClipbrd(HAB)
{
    if (!open_now)
        return FALSE;
    QGuiApplication::clipboard()->clear();
    return TRUE;
}

BOOL WinSetClipbrdData(HAB, uintptr_t data, ULONG format, ULONG)
{
    if (!open_now || format != CF_TEXT || !data)
        return FALSE;
    QGuiApplication::clipboard()->setText(qs((const char *)data));
    return TRUE;
}

uintptr_t WinQueryClipbrdData(HAB, ULONG format)
{
    if (!open_now || format != CF_TEXT)
        return 0;
    QString t = QGuiApplication::clipboard()->text();
    if (t.isNull())
        return 0;
    handed_out = cp(t);
    return (uintptr_t)handed_out.c_str();
}

BOOL WinCloseClipbrd(HAB)
{
    if (!open_now)
        return FALSE;
    open_now = false;
    handed_out.clear();
    return TRUE;
}
