/*
 * Builds the daily view from a dialog template, lays out its controls and routes its messages.
 * open_daily_view loads the dialog, during which WM_INITDLG runs initialise_view; it then stores
 * the date in the window words and the calendar's name in the title, sizes the view and sends
 * WM_REFILL to fill the list. Size and frame messages post WM_LAYOUT_VIEW, which brings them to
 * lay_out, while button and menu commands go to daily_command. The next view's corner, the font
 * and the last title bar position are shared by all views, so opening one view changes what
 * another will find there.
 */
#include "desktop/daily_view.h"

#include "desktop/data_file_rule.h"
#include "desktop/day_line.h"
#include "desktop/entry_input.h"
#include "desktop/month_layout.h"
#include "desktop/view_windows.h"
#include "platform/kernel/env.h"
#include "platform/kernel/sound.h"
#include "platform/pm/resources.h"
#include "store/calendar_arith.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

HWND latest_daily_view = 0;
// With one_day_mode off, each view opens 20 pixels left of and below the one before. A y under 10
// starts again from daily_view_location, which the initial 0 does for the first view.
int16_t daily_view_x = 400, daily_view_y = 0;
int16_t daily_view_location = 400;
bool one_day_mode = false;
bool daily_view_coloring = false;
char daily_view_font[200] = "";
char daily_view_env_font[40] = "";
// The title bar's x, y, width and height at the last layout, by which lay_out knows that there is
// nothing to move.
int16_t last_title_bar_position[4] = {0, 0, 0, 0};

namespace {

constexpr ULONG entry_style = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;
constexpr ULONG label_style = SS_TEXT | DT_LEFT | DT_VCENTER;

const MenuTemplate daily_view_menu = {
    {MENU_EDIT,
     "~Edit",
     MIS_SUBMENU,
     0,
     {{CMD_COPY, "~Copy\tCtrl+Ins"},
      {CMD_PASTE, "~Paste\tShift+Ins"},
      {CMD_DELETE_ALL_ENTRIES, "~Delete All Entries"}}},
    {MENU_EXPORT, "E~xport", MIS_SUBMENU, 0, {{CMD_EXPORT_ASCII, "~Ascii"}}},
    {MENU_ICONS, "~Icons", MIS_SUBMENU, 0, {{CMD_ART_GALLERY, "~Art Gallery"}}},
    {MENU_FILE, "~File", MIS_SUBMENU, 0, {{CMD_PRINT, "~Print..."}}},
    {MENU_RECURRING, "~Recurring", MIS_SUBMENU, 0, {{CMD_WEEKLY_ITEM, "~Weekly"}}},
    {MENU_DAILY_ALARM, "~Alarm", MIS_SUBMENU, 0, {{CMD_TOGGLE_ALARM, "~Toggle Alarm value\tAlt+T"}}},
};

// lay_out replaces nearly all of these positions, but it reads the labels', buttons' and fields'
// heights and several of their widths back from the controls, so those sizes still shape the view.
const DlgTemplate daily_view_template = {
    DAILY_VIEW_FRAME,
    "Daily View",
    210,
    140,
    160,
    160,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SIZEBORDER | FCF_MENU,
    FS_SIZEBORDER,
    {
        {BEGIN_LABEL, WC_STATIC, 5, 160, 40, 8, "Begin", label_style, true},
        {END_LABEL, WC_STATIC, 55, 160, 40, 8, "End", label_style, true},
        {LEAD_LABEL, WC_STATIC, 95, 160, 40, 8, "Lead", label_style, true},
        {BEGIN_FIELD, WC_ENTRYFIELD, 5, 140, 40, 8, "", entry_style},
        {END_FIELD, WC_ENTRYFIELD, 55, 140, 40, 8, "", entry_style},
        {LEAD_FIELD, WC_ENTRYFIELD, 95, 140, 40, 8, "", entry_style},
        {ENTRY_LABEL, WC_STATIC, 5, 130, 40, 10, "Entry:", label_style},
        {LINE1_FIELD, WC_ENTRYFIELD, 55, 130, 122, 8, "", entry_style},
        {LINE2_FIELD, WC_ENTRYFIELD, 5, 130, 122, 8, "", entry_style},
        {LINE3_FIELD, WC_ENTRYFIELD, 5, 130, 122, 8, "", entry_style},
        {ENTRY_LIST, WC_LISTBOX, 5, 20, 120, 100, "", LS_OWNERDRAW | LS_HORZSCROLL | WS_TABSTOP},
        {TIME_LIST, WC_LISTBOX, 5, 20, 120, 100, "", LS_OWNERDRAW | LS_MULTIPLESEL | LS_HORZSCROLL | WS_TABSTOP},
        {CANCEL_BUTTON, WC_BUTTON, 44, 5, 32, 12, "~Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {DELETE_BUTTON, WC_BUTTON, 85, 5, 32, 12, "~Delete", BS_PUSHBUTTON | WS_TABSTOP},
        {ADD_BUTTON, WC_BUTTON, 5, 5, 28, 12, "~Add", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {NOTES_BUTTON, WC_BUTTON, 120, 5, 32, 12, "~Notes", BS_PUSHBUTTON | WS_TABSTOP},
    },
    &daily_view_menu,
};

const char no_memory_text[] = "The Presentation Manager has insufficient memory space.  Please exit this application "
                              "and restart this  application. ";
const char time_warning_text[] =
    "This is an error in the time specification.Please ensure that the time is of the form 00:00a or 00:00p (where "
    "'a' denotes 'am' and  'p' denote 'pm') Select the begin and end times in the 'time list box' and the begin and "
    "end fields will be automatically filled in.";
const char unsaved_text[] = "The text entry fields contain text that has not been saved. Discard changes?";

HACCEL view_accelerators = 0;
HPOINTER view_icon = 0;
bool view_resources_loaded = false;

// Returns at most max characters of a list item. The buffer has one byte more for the terminating
// null, and the result is cut at that null: an item without text gives an empty string.
std::string item_text(HWND list, int index, int max)
{
    std::string buf(max + 1, '\0');
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, max + 1), MPFROMP(buf.data()));
    buf.resize(strlen(buf.c_str()));
    return buf;
}

void set_field(HWND view, USHORT id, const std::string &text) { WinSetDlgItemText(view, id, text.c_str()); }

// A list line that starts an entry (its second character is a digit of
// the begin hour), not a continuation or holiday line.

LONG max_baseline_extent(HWND window)
{
    // Gives 0 when the font cannot be queried. The presentation space is released on either path.
    HPS hps = WinGetPS(window);
    FONTMETRICS fm;
    LONG extent = GpiQueryFontMetrics(hps, sizeof fm, &fm) ? fm.lMaxBaselineExt : 0;
    WinReleasePS(hps);
    return extent;
}

SWP position_of(HWND window)
{
    // Zeroed first, so that a failed query reads as position and size 0. As usual in Presentation
    // Manager, y counts upwards from the parent's lower edge and names the window's own lower
    // edge.
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    return swp;
}

void place(HWND view, USHORT id, LONG x, LONG y)
{
    // SWP_MOVE alone makes the call ignore the two zero sizes, so the control keeps its size.
    WinSetWindowPos(WinWindowFromID(view, id), 0, x, y, 0, 0, SWP_MOVE);
}

void place_sized(HWND view, USHORT id, LONG x, LONG y, LONG cx, LONG cy)
{
    WinSetWindowPos(WinWindowFromID(view, id), 0, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

MRESULT initialise_view(HWND view)
{
    // Read again at each open. When the variable is not set, the buffer keeps what an earlier open
    // put there, possibly the default name filled in below.
    if (auto font = kernel_getenv("TOVIN.FONT"))
        snprintf(daily_view_env_font, sizeof daily_view_env_font, "%s", font->c_str());
    set_field(view, LEAD_FIELD, "10");
    // These stay hidden until the first lay_out has placed them and shows them again.
    for (USHORT id : {ENTRY_LIST, TIME_LIST, BEGIN_FIELD, END_FIELD, LINE1_FIELD, LINE2_FIELD, LINE3_FIELD, LEAD_FIELD})
        WinShowWindow(WinWindowFromID(view, id), FALSE);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(view, BEGIN_FIELD));
    WinSendMsg(view, WM_UPDATEFRAME, MPFROMLONG(FCF_TITLEBAR | FCF_MENU), 0);
    for (USHORT id : {LINE1_FIELD, LINE2_FIELD, LINE3_FIELD})
        WinSendDlgItemMsg(view, id, EM_SETTEXTLIMIT, MPFROMSHORT(70), 0);

    HWND times = WinWindowFromID(view, TIME_LIST);
    for (int i = 0; i < 48; ++i) {
        std::string item = time_list_item(i);
        WinSendMsg(times, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item.c_str()));
    }
    // The scroll position set here is what size_view protects by not making the view lower before
    // its final layout.
    WinSendMsg(times, LM_SETTOPINDEX, MPFROMSHORT(16), 0);
    WinShowWindow(view, TRUE);

    HWND entries = WinWindowFromID(view, ENTRY_LIST);
    std::string font;
    if (daily_view_font[0] == '\0') {
        if (daily_view_env_font[0] == '\0')
            snprintf(daily_view_env_font, sizeof daily_view_env_font, "%s", "10.System Monospaced");
        font = daily_view_env_font;
    } else {
        font = daily_view_font;
        // Only the part before the first hyphen names the font: "12.Courier-Bold" gives
        // "12.Courier". Without a hyphen, find returns npos and the whole setting is used.
        font = font.substr(0, font.find('-'));
    }
    // Only a font from the setting ends the initialisation here. If the environment's or the
    // default font is refused, the list keeps its present font and the row height is taken from
    // that.
    if (!WinSetPresParam(entries, PP_FONTNAMESIZE, (ULONG)font.size() + 1, font.c_str()) && daily_view_font[0])
        return TRUE; // the setting names a font that is not there
    // Has to follow the font change, because the row height is measured from the font the list now
    // has.
    WinSendMsg(entries, LM_SETITEMHEIGHT, MPFROMLONG(max_baseline_extent(entries)), 0);
    return FALSE;
}

MRESULT draw_item(HWND view, const OWNERITEM *item)
{
    // A change of selection alters the item's state but not its text. Nothing is painted and both
    // states are left as they came, which in Presentation Manager leaves the highlight to the list
    // box.
    if (item->fsState != item->fsStateOld)
        return TRUE;
    WinFillRect(item->hps, &item->rclItem, SYSCLR_WINDOW);
    std::string text = item_text(item->hwnd, item->idItem, 300);
    if (text.empty())
        return FALSE;
    // The overlap mark is the line's last character, so the colour depends on the end of the text
    // having been read whole, within the 300 characters asked for above.
    if (daily_view_coloring)
        GpiSetColor(item->hps, text.back() == OVERLAP_MARK ? CLR_RED : CLR_BLACK);
    FONTMETRICS fm{};
    GpiQueryFontMetrics(item->hps, sizeof fm, &fm);
    // Text is drawn from its baseline. Raising it by the descender keeps the tails of letters such
    // as g inside the item's rectangle.
    POINTL at{item->rclItem.xLeft, item->rclItem.yBottom + fm.lMaxDescender};
    GpiCharStringAt(item->hps, &at, (LONG)text.size(), text.c_str());
    return TRUE;
}

// The time list's selection gives Begin and End; a line of the entry list
// gives all the fields.
void copy_selection(HWND view, USHORT list_id)
{
    HWND list = WinWindowFromID(view, list_id);
    SHORT first = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
    if (first == LIT_NONE)
        return;
    if (list_id == TIME_LIST) {
        set_field(view, BEGIN_FIELD, without_overlap_mark(item_text(list, first, 20)));
        // The time list allows several selections; this looks for the next one after the first.
        // With items 18 and 20 selected, 18 gives Begin and 20 gives End, and further ones are
        // ignored. With a single selection End keeps its text.
        SHORT next = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(first), 0);
        if (next != LIT_NONE)
            set_field(view, END_FIELD, without_overlap_mark(item_text(list, next, 20)));
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(view, LINE1_FIELD));
        return;
    }
    std::string line = item_text(list, first, 100);
    set_field(view, BEGIN_FIELD, day_line_begin_text(line));
    set_field(view, END_FIELD, day_line_end_text(line));
    set_field(view, LEAD_FIELD, day_line_lead_text(line));
    // The mark is taken off before the text is cut out, so that a copied entry does not carry it
    // into the field and from there into a new record.
    set_field(view, LINE1_FIELD, day_line_text(without_overlap_mark(line)));
    // The entry's continuation lines, up to the line that starts the next
    // entry.
    int count = (int)WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0);
    bool in_entry = true;
    for (int k = 1; k <= 2; ++k) {
        std::string more = first + k < count ? item_text(list, first + k, 100) : "";
        if (day_line_starts_entry(more))
            in_entry = false;
        // Takes off the indent. For a blank or empty line find_first_not_of gives npos, and erase
        // then empties the string.
        more.erase(0, more.find_first_not_of(' '));
        set_field(view, k == 1 ? LINE2_FIELD : LINE3_FIELD, in_entry ? more : "");
    }
}

void lay_out(HWND view)
{
    SWP frame = position_of(view);
    // A minimised or tiny frame has no room for a layout: only the Add button is hidden, and the
    // controls keep their places until the frame grows again.
    if ((frame.cx < 100 && frame.cy < 100) || (frame.fl & SWP_MINIMIZE)) {
        WinShowWindow(WinWindowFromID(view, ADD_BUTTON), FALSE);
        return;
    }
    WinShowWindow(WinWindowFromID(view, ADD_BUTTON), TRUE);
    SWP title = position_of(WinWindowFromID(view, FID_TITLEBAR));
    // Since y counts from the bottom, a new frame height moves the title bar and a new width
    // stretches it. Equal numbers therefore mean an unchanged frame, and the second of two posted
    // layouts for one size change ends here.
    int16_t now[4] = {(int16_t)title.x, (int16_t)title.y, (int16_t)title.cx, (int16_t)title.cy};
    if (std::equal(now, now + 4, last_title_bar_position))
        return;
    std::copy(now, now + 4, last_title_bar_position);

    const USHORT moved[] = {ENTRY_LIST,  TIME_LIST,   NOTES_BUTTON, BEGIN_FIELD, END_FIELD, LINE1_FIELD,
                            LINE2_FIELD, LINE3_FIELD, LEAD_FIELD,   BEGIN_LABEL, END_LABEL, LEAD_LABEL};
    // From here to the end the controls are hidden and updating is off, so that no half-moved
    // state is painted. A return in between would leave the view blank.
    WinEnableWindowUpdate(view, FALSE);
    for (USHORT id : moved)
        WinShowWindow(WinWindowFromID(view, id), FALSE);

    LONG T = title.cy, M = position_of(WinWindowFromID(view, FID_MENU)).cy;
    // The system menu's x, its distance from the frame's left edge, serves as the margin
    // throughout the layout.
    LONG m = position_of(WinWindowFromID(view, FID_SYSMENU)).x;
    SWP label = position_of(WinWindowFromID(view, BEGIN_LABEL));
    LONG L = label.cy, Lw = label.cx;
    LONG E1 = position_of(WinWindowFromID(view, BEGIN_FIELD)).cy;
    LONG E3 = position_of(WinWindowFromID(view, LINE1_FIELD)).cy;
    SWP add = position_of(WinWindowFromID(view, ADD_BUTTON));
    LONG B = add.cy, Bw = add.cx;
    LONG third = frame.cx / 3;

    const USHORT buttons[] = {ADD_BUTTON, CANCEL_BUTTON, DELETE_BUTTON, NOTES_BUTTON};
    // The step is one button width, the margin and 10. With a margin of 4 and buttons 60 wide,
    // they stand at x 4, 78, 152 and 226.
    for (int i = 0; i < 4; ++i)
        place(view, buttons[i], m + i * (Bw + m + 10), m);
    // The upper limit of the client area, below title bar and menu. Each row subtracts its own
    // height too, because a position is a lower edge.
    LONG top = frame.cy - T - M - m;
    place(view, BEGIN_LABEL, m, top - L);
    place(view, END_LABEL, third + m, top - L);
    place(view, LEAD_LABEL, 2 * third + m, top - L);
    LONG row = top - L - E1;
    place(view, BEGIN_FIELD, m + 10, row);
    place(view, END_FIELD, third + m, row);
    place(view, LEAD_FIELD, 2 * third + m, row);
    place(view, ENTRY_LABEL, m, top - L - E1 - E3 - 10);
    // The text fields keep their own height: ten pixels less would leave
    // no room for a line of text in this toolkit's fields.
    for (int k = 0; k < 3; ++k)
        place_sized(view, (USHORT)(LINE1_FIELD + k), Lw + 20, top - L - E1 - (k + 1) * E3 - 10,
                    frame.cx - 4 * m - Lw - 10, E1);

    // The time list gets one of n columns and the entry list the rest. A usable width of 770 gives
    // n = 7, thus 110 and 660 pixels; 600 or less gives n = 4, so 600 splits into 150 and 450.
    LONG W = frame.cx - 2 * m;
    LONG n = W > 600 ? W / 110 : 4;
    LONG H = position_of(WinWindowFromID(view, LINE3_FIELD)).y - 2 * m - B - 10;
    place_sized(view, TIME_LIST, m, B + m + 10, W / n, H);
    place_sized(view, ENTRY_LIST, W / n + m, B + m + 10, (W / n) * (n - 1), H);

    WinEnableWindowUpdate(view, TRUE);
    for (USHORT id : moved)
        WinShowWindow(WinWindowFromID(view, id), TRUE);
}

// The smallest width at which the layout keeps every control whole and
// clear of its neighbours: the four buttons in their row, Begin, End and
// Lead each in its third, the text lines at least as wide as a time.
LONG smallest_view_width(HWND view)
{
    // The sums repeat lay_out's spacing and have to change together with it.
    LONG m = position_of(WinWindowFromID(view, FID_SYSMENU)).x;
    LONG Bw = position_of(WinWindowFromID(view, ADD_BUTTON)).cx;
    LONG buttons = m + 3 * (Bw + m + 10) + position_of(WinWindowFromID(view, NOTES_BUTTON)).cx + m;
    LONG field = position_of(WinWindowFromID(view, BEGIN_FIELD)).cx; // End and Lead are as wide
    LONG label = position_of(WinWindowFromID(view, BEGIN_LABEL)).cx;
    auto fits = [&](LONG cx) {
        LONG third = cx / 3;
        return cx >= buttons && third >= field + 10 && third >= label &&
               2 * third + m + std::max(field, label) <= cx - m && cx - 4 * m - label - 10 >= field;
    };
    // Counts up from the button row's width until every condition holds. With margin 4, fields 60,
    // labels 50 and buttons 30 wide, the row needs 170, but a third must be at least 70, so the
    // result is 210.
    LONG cx = buttons;
    while (!fits(cx))
        ++cx;
    return cx;
}

// The smallest height at which the lists, laid out under the rows above
// them at the view's present width, are one line high.
LONG smallest_view_height(HWND view)
{
    LONG line = std::max(pm_one_line_height(WinWindowFromID(view, TIME_LIST)),
                         pm_one_line_height(WinWindowFromID(view, ENTRY_LIST)));
    // Everything but the lists has a fixed height, so the present list height is exchanged for one
    // line: a view of 400 with a list of 250 and a line of 16 gives 166. This holds only after
    // lay_out has run at the final width.
    return position_of(view).cy - position_of(WinWindowFromID(view, TIME_LIST)).cy + line;
}

// The stored size, but never below the smallest one at which every
// control shows a line: the setting is only tested on its first
// character, so "3x" stands for 3 pixels. The view is laid out at its
// final width first (the menu rows depend on it), never lower than it was
// made, so that the time list keeps the hour it was scrolled to.
void size_view(HWND view, LONG x, LONG y, LONG cx, LONG cy)
{
    cx = std::max(cx, smallest_view_width(view));
    WinSetWindowPos(view, 0, x, y, cx, std::max(cy, position_of(view).cy), SWP_MOVE | SWP_SIZE);
    // Called directly, because the layout that WM_SIZE posts has not run yet and
    // smallest_view_height below measures the lists. The last size change is laid out by that
    // posted message.
    lay_out(view);
    WinSetWindowPos(view, 0, x, y, cx, std::max(cy, smallest_view_height(view)), SWP_SIZE);
    WinShowWindow(view, TRUE);
}

} // namespace

void register_daily_view_resources()
{
    // Has to happen before the first open_daily_view, whose WinLoadDlg asks for the template by
    // this number.
    pm_register_dialog(DAILY_VIEW_TEMPLATE, &daily_view_template);
    pm_register_string(UNSAVED_TEXT_STRING, unsaved_text);
    set_time_warning(
        [] { WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, time_warning_text, "Warning", 0, MB_OKCANCEL | MB_WARNING); });
    set_data_file_error([](const char *text) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, data_file_error_caption, 0, MB_OK | MB_MOVEABLE);
    });
}

void clamp_daily_view(HWND view)
{
    SWP v = position_of(view);
    LONG main_width = main_frame ? position_of(main_frame).cx : 0;
    LONG screen_cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG screen_cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The room left of the main window's width limits x. On a screen 1280 wide, with a view of 640
    // and a main window of 300, 340 is left, so a location of 400 becomes 340.
    daily_view_x = (int16_t)std::min<LONG>(daily_view_location, screen_cx - v.cx - main_width);
    daily_view_y = (int16_t)std::min<LONG>(daily_view_location, screen_cy - v.cy);
}

// The result is 0 even when no window could be made; the user learns of that from the tone and the
// message box.
int16_t open_daily_view(int16_t month, int16_t day, int16_t year_1900)
{
    LONG screen_width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    char width[51], length[51], location[51], half[16], fifth[16];
    // Defaults for settings that are missing: both width and length are half the screen's width
    // and the location is a fifth of it, so 1280 gives 640, 640 and 256.
    snprintf(half, sizeof half, "%ld", (long)(screen_width / 2));
    snprintf(fifth, sizeof fifth, "%ld", (long)(screen_width / 5));
    // Without this, a new view whose title bar matched the last one laid out would skip its first
    // layout, and its fields and lists would stay hidden.
    std::fill(last_title_bar_position, last_title_bar_position + 4, 0);
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_WIDTH", half, width, sizeof width);
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_LENGTH", half, length, sizeof length);
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "DAILY_VIEW_LOCATION", fifth, location, sizeof location);
    daily_view_location = (int16_t)atoi(location);

    if (one_day_mode && latest_daily_view)
        WinDestroyWindow(latest_daily_view);
    // Loaded under the object window, so nothing shows on the screen yet. initialise_view runs
    // inside this call, before the date and title are set, and must not depend on them.
    HWND view = WinLoadDlg(HWND_OBJECT, HWND_OBJECT, DAYWNDPROC, 0, DAILY_VIEW_TEMPLATE, nullptr);
    if (!view) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, no_memory_text, "", 0, MB_OKCANCEL);
        return 0;
    }
    latest_daily_view = view;
    if (HWND help = main_frame ? WinQueryHelpInstance(main_frame) : 0)
        WinAssociateHelpInstance(help, view);
    if (!view_resources_loaded) {
        // Set before loading, so a table or pointer that fails to load is not tried again; views
        // then open without it.
        view_resources_loaded = true;
        view_accelerators = WinLoadAccelTable(0, 0, MAIN_ACCEL_TABLE);
        view_icon = WinLoadPointer(HWND_DESKTOP, 0, DAILY_VIEW_POINTER);
    }
    if (view_accelerators)
        WinSetAccelTable(0, view_accelerators, view);
    if (view_icon)
        WinSendMsg(view, WM_SETICON, (MPARAM)view_icon, 0);

    view_day = day;
    WinSetWindowUShort(view, 0, (USHORT)month);
    WinSetWindowUShort(view, 2, (USHORT)day);
    WinSetWindowUShort(view, 4, (USHORT)year_1900);
    char title[400];
    int year = full_year_of(year_1900);
    int weekday = day_of_week(month, day, year);
    // view_data_file_name reads the calendar's name back from this title: the quoted name has to
    // stay last, and nothing before it may contain an apostrophe. A weekday or month out of range
    // falls back to the table's entry 0 or 1.
    snprintf(title, sizeof title, "%s, %s %d , %d '%s'", weekday_names[weekday >= 0 && weekday < 7 ? weekday : 0],
             month_table[month >= 1 && month <= 12 ? month : 1].name, day, year, TOVIN_data_file_name);
    WinSetWindowText(view, title);

    if (!one_day_mode) {
        daily_view_x -= 20;
        daily_view_y -= 20;
    }
    if (daily_view_y < 10) {
        daily_view_x = daily_view_y = daily_view_location;
        clamp_daily_view(view);
    }
    // Only now does the view move to the desktop, with its title, icon and font in place; FALSE
    // asks for no redraw yet.
    WinSetParent(view, HWND_DESKTOP, FALSE);
    WinSetOwner(view, HWND_DESKTOP);
    size_view(view, daily_view_x, daily_view_y, atoi(width), atoi(length));
    // Sent rather than posted, so the refill has been handled before this function returns, and
    // after the date and title are set.
    WinSendMsg(view, WM_REFILL, 0, 0);
    return 0;
}

MRESULT DAYWNDPROC(HWND view, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initialise_view(view);
    case WM_MEASUREITEM:
        return (MRESULT)(USHORT)max_baseline_extent(view);
    case WM_DRAWITEM:
        return draw_item(view, (const OWNERITEM *)PVOIDFROMMP(mp2));
    case WM_CONTROL: {
        USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
        if ((id == TIME_LIST || id == ENTRY_LIST) && (code == LN_SELECT || code == LN_ENTER)) {
            copy_selection(view, id);
            return 0;
        }
        break;
    }
    case WM_SIZE:
        DosBeep(22000, 10);
        // The layer formats the frame on a size change without a separate
        // format notice, so the view lays itself out from here as well.
        WinPostMsg(view, WM_LAYOUT_VIEW, 0, 0);
        break;
    case WM_FORMATFRAME:
        WinPostMsg(view, WM_LAYOUT_VIEW, 0, 0);
        break;
    case WM_CLOSE:
        // Closing from the system menu takes the same path as the Cancel button. Returning 0 keeps
        // the default procedure from acting on the close as well.
        daily_command(view, WM_COMMAND, MPFROMSHORT(CANCEL_BUTTON), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return 0;
    case WM_CHAR: {
        USHORT kc = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
        // Only presses of virtual keys are looked at; releases and ordinary characters go on to
        // the default procedure.
        if ((kc & KC_KEYUP) || !(kc & KC_VIRTUALKEY))
            break;
        if (vk == VK_F2) {
            WinSendMsg(view, WM_LAYOUT_VIEW, 0, 0);
            return 0;
        }
        // Taken here so that the default dialog procedure does not treat Escape as a cancel: the
        // keys only sound a tone and the view stays open.
        if (vk == VK_ESC || vk == VK_F3) {
            DosBeep(1000, 100);
            return 0;
        }
        break;
    }
    case WM_REFILL:
        return (MRESULT)(USHORT)refresh_day_list(view);
    case WM_LAYOUT_VIEW:
        lay_out(view);
        return 0;
    case WM_COMMAND:
        return daily_command(view, msg, mp1, mp2);
    }
    return WinDefDlgProc(view, msg, mp1, mp2);
}

void clear_day_fields(HWND view)
{
    // LIT_NONE clears all selections of the multiple-selection list. The Lead field is left out
    // below and keeps its value for the next entry.
    WinSendDlgItemMsg(view, TIME_LIST, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
    for (USHORT id : {BEGIN_FIELD, END_FIELD, LINE1_FIELD, LINE2_FIELD, LINE3_FIELD})
        set_field(view, id, "");
}
