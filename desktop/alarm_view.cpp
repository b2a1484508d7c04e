#include "desktop/alarm_view.h"

#include "desktop/tovin.h"
#include "platform/murgatis/murgatis.h"
#include "platform/pm/resources.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const DlgTemplate alarm_view_template{
    ALARM_VIEW_TEMPLATE,
    "Alarm view",
    77,
    26,
    220,
    80,
    FCF_TITLEBAR | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {ALARM_LIST, WC_LISTBOX, 6, 20, 208, 46, "", LS_HORZSCROLL | WS_TABSTOP},
        {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 50, 3, 32, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {RESCIND_BUTTON, WC_BUTTON, 94, 3, 40, 12, "~Rescind", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

// A line holds the hour and minute, the command text of up to 255
// characters, the blanks and the bracketed number.
constexpr int ALARM_LINE_MAX = 300;

// Entries carry no identity of their own, so two are taken as the same when both time and text
// agree.
struct service_entry {
    int32_t seconds;
    std::string command;
    bool operator==(const service_entry &) const = default;
};

std::vector<service_entry> service_entries()
{
    std::vector<service_entry> entries;
    int32_t seconds = 0;
    char text[256] = "";
    // findfirst restarts the enumeration and findnext continues it until 0 comes back, so the
    // index in the vector plus 1 is the service's position.
    for (int16_t ok = MURGDLL_findfirst(&seconds, text); ok; ok = MURGDLL_findnext(&seconds, text))
        entries.push_back({seconds, std::string(text, strnlen(text, sizeof text))});
    return entries;
}

// What the list showed, by enumeration position: the service may change
// between the fill and the rescind (it runs what is due), so the entry
// is found again before it goes.
std::vector<service_entry> &shown(HWND dialog)
{
    // Stands in when no pointer was stored in the window, so callers can use the reference without
    // a null check.
    static std::vector<service_entry> unowned;
    auto *entries = static_cast<std::vector<service_entry> *>(WinQueryWindowPtr(dialog, QWL_USER));
    return entries ? *entries : unowned;
}

void refill(HWND dialog)
{
    WinSendDlgItemMsg(dialog, ALARM_LIST, LM_DELETEALL, 0, 0);
    fill_alarm_list(dialog);
}

void rescind_selected(HWND dialog)
{
    SHORT selected = (SHORT)WinSendDlgItemMsg(dialog, ALARM_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
    if (selected == LIT_NONE) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    char line[ALARM_LINE_MAX + 1] = "";
    WinSendDlgItemMsg(dialog, ALARM_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(selected, sizeof line), MPFROMP(line));
    // The list is sorted, so the row index says nothing about the service's position; the number
    // in the line does. The last bracket is sought because the command text may contain brackets
    // too.
    const char *bracket = strrchr(line, '[');
    int number = 0;
    if (!bracket || sscanf(bracket, "[%d]", &number) != 1)
        return;
    const std::vector<service_entry> &was = shown(dialog);
    if (number < 1 || number > (int)was.size())
        return;
    const service_entry &wanted = was[number - 1];
    std::vector<service_entry> now = service_entries();
    int position = 0;
    // The old position is tried first, so that among identical entries the selected one is kept
    // when nothing has moved. If entry 3 was selected and entry 1 has since gone, the test fails
    // and the search finds it at index 1, giving position 2. An entry that has gone leaves 0, and
    // nothing is rescinded.
    if (number <= (int)now.size() && now[number - 1] == wanted) {
        position = number;
    } else {
        for (size_t i = 0; i < now.size() && !position; ++i)
            if (now[i] == wanted)
                position = (int)i + 1;
    }
    if (position)
        MURGDLL_rescind((int16_t)position);
    refill(dialog);
}

} // namespace

std::string alarm_view_line(int32_t seconds, const char *command, int position)
{
    // 34200 seconds give hour 9 and minute 30, shown as " 9:30". The blank that pads the hour
    // sorts before a digit, so sorting by text puts 9:30 ahead of 10:00.
    long hour = seconds / 3600, minute = (seconds % 3600) / 60;
    std::vector<char> line(strlen(command) + 64);
    snprintf(line.data(), line.size(), "%2ld:%02ld - %s           [%d]", hour, minute, command, position);
    return line.data();
}

void register_alarm_view() { pm_register_dialog(ALARM_VIEW_TEMPLATE, &alarm_view_template); }

ULONG open_alarm_view(HWND owner)
{
    // The dialog holds a pointer to this vector, which stays valid because WinDlgBox returns after
    // the dialog has ended.
    std::vector<service_entry> entries;
    return WinDlgBox(HWND_DESKTOP, owner, ALARMVIEWPROC, 0, ALARM_VIEW_TEMPLATE, &entries);
}

void fill_alarm_list(HWND dialog)
{
    std::vector<service_entry> &entries = shown(dialog);
    // The copy is replaced together with the list, since the bracketed numbers index it.
    entries = service_entries();
    HWND list = WinWindowFromID(dialog, ALARM_LIST);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string line = alarm_view_line(entries[i].seconds, entries[i].command.c_str(), (int)i + 1);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(line.c_str()));
    }
}

MRESULT ALARMVIEWPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // The pointer must be stored before the fill, which writes through it.
        WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(mp2));
        WinSetWindowText(dialog, "Alarm view");
        fill_alarm_list(dialog);
        return (MRESULT)FALSE;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case RESCIND_BUTTON:
            rescind_selected(dialog);
            return 0;
        case DID_OK:
            WinDismissDlg(dialog, TRUE);
            return 0;
        case DID_CANCEL:
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
            WinDismissDlg(dialog, FALSE);
            return 0;
        }
        break;
    case WM_CLOSE:
        WinDismissDlg(dialog, FALSE);
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
