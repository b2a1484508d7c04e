/*
 * Shows a stored note in a small frame window with three entry fields and deletes its record when
 * the user chooses Exit. create_note_window fills the fields, sizes and places the frame, and
 * leaves the date in the client's window words. exit_note later rebuilds the record from those
 * words and the first line. The fields belong to the frame, but the client's procedure handles
 * sizing and commands, so the code moves between the two windows.
 */
#include "desktop/note_window.h"

#include "desktop/entry_input.h"
#include "desktop/tovin.h"
#include "platform/kernel/localtime.h"
#include "platform/pm/resources.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr ULONG note_field_style = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;

const MenuTemplate note_menu = {
    {MENU_EXIT, "E~xit", MIS_SUBMENU, 0, {{CMD_EXIT, "E~xit\tF3"}, {CMD_RESUME, "~Resume"}}},
};

const DlgTemplate note_template{
    SMALL_DIALOG_FRAME,
    "Remember",
    0,
    0,
    110,
    60,
    FCF_TITLEBAR | FCF_SIZEBORDER | FCF_MENU,
    FS_SIZEBORDER,
    {
        {FID_CLIENT, NOTE_CLASS, 0, 0, 142, 142, ""},
        {NOTE_LINE1_FIELD, WC_ENTRYFIELD, 2, 22, 100, 8, "", note_field_style},
        {NOTE_LINE2_FIELD, WC_ENTRYFIELD, 2, 12, 100, 8, "", note_field_style},
        {NOTE_LINE3_FIELD, WC_ENTRYFIELD, 2, 2, 100, 8, "", note_field_style},
    },
    &note_menu,
};

constexpr int NOTE_LINE_LIMIT = 70;
constexpr USHORT note_fields[3] = {NOTE_LINE1_FIELD, NOTE_LINE2_FIELD, NOTE_LINE3_FIELD};

HWND frame_of(HWND client) { return WinQueryWindow(client, QW_OWNER); }

// The fields are the frame's; they lie over its client.
void lay_out_fields(HWND client, LONG width, LONG height)
{
    HWND frame = WinQueryWindow(client, QW_PARENT);
    SWP at{};
    WinQueryWindowPos(client, &at);
    LONG third = height / 3;
    for (int i = 0; i < 3; ++i) {
        // Window y grows upwards, so the last line is placed first. A height of 120 gives thirds
        // of 40: fields at 0, 40 and 80 above the client's lower edge, each 30 high.
        HWND field = WinWindowFromID(frame, note_fields[2 - i]);
        WinSetWindowPos(field, HWND_TOP, at.x, at.y + i * third, width, third - 10,
                        SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    }
}

// The template's size leaves a third of the client too short for a line
// once ten pixels go: the note opens tall enough for each field to show
// its line whole under the same layout.
void make_room_for_the_lines(HWND frame, HWND client)
{
    LONG line = 0;
    for (USHORT id : note_fields)
        line = std::max(line, pm_one_line_height(WinWindowFromID(frame, id)));
    // The reverse of lay_out_fields: a line of 16 needs 3 * 26 = 78, and 78 / 3 - 10 is 16 again.
    LONG needed = 3 * (line + 10);
    SWP inside{}, whole{};
    WinQueryWindowPos(client, &inside);
    if (inside.cy >= needed)
        return;
    WinQueryWindowPos(frame, &whole);
    // The frame grows by just what the client lacks, which leaves room for title, menu and
    // borders. With SWP_SIZE alone the zero position is ignored, and the resulting WM_SIZE lays
    // the fields out again.
    WinSetWindowPos(frame, 0, 0, 0, whole.cx, whole.cy + needed - inside.cy, SWP_SIZE);
}

void paint_white(HWND client)
{
    RECTL update{};
    HPS hps = WinBeginPaint(client, 0, &update);
    WinFillRect(hps, &update, CLR_WHITE);
    WinEndPaint(hps);
}

void exit_note(HWND client)
{
    HWND frame = frame_of(client);
    char line[160] = "";
    WinQueryDlgItemText(frame, NOTE_LINE1_FIELD, sizeof line, line);
    int hour = 0, minute = 0;
    // A first line that no longer starts with a time names no note.
    if (parse_time(line, hour, minute, true) == 0) {
        // The date was stored here by create_note_window: month from 1, day, and year counted from
        // 1900.
        int month = WinQueryWindowUShort(client, 0), day = WinQueryWindowUShort(client, 2),
            year_1900 = WinQueryWindowUShort(client, 4);
        // deleterecord takes no argument; the record to delete is described in the shared
        // `person`, cleared first so that nothing of an earlier record remains.
        person = calendar_record{};
        person.date = REMEMBER_KEY;
        // The time typed in the line is added to the date in seconds: 9:30 adds 32400 + 1800 =
        // 34200.
        person.time = sundry_dates_to_time_t(month, day, year_1900, 0, 0) + hour * 3600 + minute * 60;
        person.end_time = 0;
        person.TOVIN_leadtime = 0;
        person.TOVIN_alarm = 1;
        set_record_text(person.address1, line);
        deleterecord();
    }
    // The note closes whether or not a record was deleted. The client goes with its frame, so
    // neither handle may be used afterwards.
    WinDestroyWindow(frame);
    WinInvalidateRect(HWND_DESKTOP, nullptr, TRUE);
}

} // namespace

void register_note_window_resources() { pm_register_dialog(NOTE_WINDOW_TEMPLATE, &note_template); }

int16_t create_note_window(const char *line1, const char *line2, const char *line3, int32_t moment)
{
    HWND frame = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, NOTE_WINDOW_TEMPLATE, nullptr);
    // The result is 0 here as well as on success, so a caller cannot tell them apart.
    if (!frame)
        return 0;
    WinSendMsg(frame, WM_SETACCELTABLE, MPFROMLONG(WinLoadAccelTable(0, 0, MAIN_ACCEL_TABLE)), 0);
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    // exit_note finds the frame through this owner link.
    WinSetOwner(client, frame);
    const char *lines[3] = {line1, line2, line3};
    for (int i = 0; i < 3; ++i) {
        const char *text = lines[i] ? lines[i] : "";
        // A stored line may be longer than a typed one (the daily view
        // keeps list lines of up to 80 characters): the field holds it
        // whole, so that Exit finds the note by it.
        int limit = std::max<int>(NOTE_LINE_LIMIT, (int)strlen(text));
        // The limit comes before the text, which would otherwise be cut to the field's earlier
        // limit. A text of 80 characters gets 80, one of 12 gets 70.
        WinSendDlgItemMsg(frame, note_fields[i], EM_SETTEXTLIMIT, MPFROMSHORT(limit), 0);
        WinSetDlgItemText(frame, note_fields[i], text);
        // A note is read from its start.
        WinSendDlgItemMsg(frame, note_fields[i], EM_SETSEL, MPFROM2SHORT(0, 0), 0);
    }
    struct tm local {};
    // If the time cannot be converted, the window keeps the template's title.
    if (os2_localtime(moment, &local)) {
        // tm_mon counts from 0, while day_of_week and month_table count from 1, hence the added 1.
        int year = full_year_of(local.tm_year);
        char title[80];
        snprintf(title, sizeof title, "%s, %s %d , %d",
                 weekday_names[day_of_week(local.tm_mon + 1, local.tm_mday, year)], month_table[local.tm_mon + 1].name,
                 local.tm_mday, year);
        WinSetWindowText(frame, title);
    }
    // Has to come before the position is read, as it may change the height used for placing the
    // frame.
    make_room_for_the_lines(frame, client);
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    // The screen's origin is at the bottom left: on a screen 768 high, a note 200 high goes to y =
    // 568 to touch the top.
    WinSetWindowPos(frame, 0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy, 0, 0, SWP_MOVE);
    WinSetWindowUShort(client, 0, (USHORT)(local.tm_mon + 1));
    WinSetWindowUShort(client, 2, (USHORT)local.tm_mday);
    WinSetWindowUShort(client, 4, (USHORT)local.tm_year);
    WinShowWindow(frame, TRUE);
    return 0;
}

MRESULT POSTWNDPROC(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_SIZE:
        // The second parameter of WM_SIZE holds the new width and height.
        lay_out_fields(client, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        return 0;
    case WM_PAINT:
        paint_white(client);
        return 0;
    case WM_INITDLG:
        WinSendMsg(frame_of(client), WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE), 0);
        return 0;
    case WM_COMMAND:
        return note_command(client, msg, mp1, mp2);
    }
    return WinDefWindowProc(client, msg, mp1, mp2);
}

MRESULT note_command(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT source = SHORT1FROMMP(mp2);
    if (source == CMDSRC_OTHER)
        return 0;
    if ((source == CMDSRC_MENU || source == CMDSRC_ACCELERATOR) && SHORT1FROMMP(mp1) == CMD_EXIT) {
        // The window is gone when this returns, so the message must not go on to the default
        // procedure.
        exit_note(client);
        return 0;
    }
    return WinDefWindowProc(client, msg, mp1, mp2);
}
