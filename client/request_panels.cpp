/*
 * Runs the four dialogs that set, delete and query appointments from one shared body of code
 * driven by RequestPanel records. Each exported dialog procedure passes its record to panel_proc,
 * which fills the controls at the start and keeps the run button in step with the fields. On a run
 * the fields are collected and validated, then an args request is built and given to
 * run_request_loop together with the reply check that fits it. Zero ids in a record switch off its
 * times or memo lines throughout. register_request_templates must run before any of the dialogs is
 * opened.
 */
#include "client/request_panels.h"

#include "client/client_state.h"
#include "client/messages.h"
#include "client/panel_common.h"
#include "client/reply_checks.h"
#include "client/request_validation.h"
#include "client/select_panels.h"
#include "client/selection.h"
#include "client/tovinas.h"
#include "platform/pm/pm.h"
#include "platform/pm/resources.h"

#include <cstdio>
#include <deque>

namespace {

constexpr int FIRST_YEAR = 1991;
constexpr int LAST_YEAR = 2037; // the last year the 32-bit local times hold

// Describes one dialog: its control ids, words, size and request code. The records below are
// filled by position, so a field added or moved here must be added or moved in all four.
struct RequestPanel {
    USHORT dialog;
    const char *title;
    LONG cx, cy;
    USHORT month, day, year, month_list, day_list, year_list;
    USHORT begin, begin_list, end, end_list; // 0: the panel has no times
    USHORT memo1, memo2, memo3;              // 0: no memo lines
    USHORT change, run;
    const char *run_text;
    USHORT cancel, help, label, help_line, persons;
    const char *heading;
    int request;
    const char *idle_label;
    bool restart_cascade;
    const char *persons_hover;

    // begin stands for all four time ids, as memo1 does for all three memo ids, so a record must
    // set a whole group or leave it all at 0.
    bool has_times() const { return begin != 0; }
    bool has_memo() const { return memo1 != 0; }
};

const RequestPanel set_panel{DLG_SET,       "Set Appointments",
                             246,           208,
                             SET_MONTH,     SET_DAY,
                             SET_YEAR,      SET_MONTH_LIST,
                             SET_DAY_LIST,  SET_YEAR_LIST,
                             SET_BEGIN,     SET_BEGIN_LIST,
                             SET_END,       SET_END_LIST,
                             SET_MEMO1,     SET_MEMO2,
                             SET_MEMO3,     SET_CHANGE,
                             SET_RUN,       "~Set",
                             SET_CANCEL,    SET_HELP,
                             SET_LABEL,     SET_HELP_LINE,
                             SET_PERSONS,   "Set the date and time for the appointment",
                             QUERY_AND_SET, "Help Message:",
                             false,         "Names currently selected for setting appointment"};
const RequestPanel delete_panel{DLG_DELETE,
                                "Delete Appointments",
                                246,
                                175,
                                345,
                                346,
                                347,
                                349,
                                350,
                                351,
                                352,
                                353,
                                354,
                                355,
                                0,
                                0,
                                0,
                                360,
                                362,
                                "~Delete",
                                363,
                                DELETE_HELP,
                                3035,
                                365,
                                366,
                                "Set the date and time for the appointment",
                                QUERY_AND_UNSET,
                                "Help Message :",
                                false,
                                "Name(s) currently selected for setting appointment"};
const RequestPanel time_panel{DLG_QUERY_TIME,
                              "Check if particular time is free",
                              246,
                              176,
                              375,
                              376,
                              377,
                              379,
                              380,
                              381,
                              382,
                              383,
                              384,
                              385,
                              0,
                              0,
                              0,
                              386,
                              388,
                              "~View",
                              389,
                              QUERY_TIME_HELP,
                              4035,
                              391,
                              392,
                              "Set the date and time for the appointment",
                              QUERY_IF_FREE_DATE_TIME,
                              "Help Message:",
                              false,
                              "Name(s) currently selected for setting appointment"};
// The four time ids are 0, so the persons list takes the place of the time columns and the request
// carries just a date. It is also the one record that restarts the window cascade on each run.
const RequestPanel date_panel{DLG_QUERY_DATE,
                              "Check if particular day is free",
                              246,
                              123,
                              401,
                              402,
                              403,
                              405,
                              406,
                              407,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              412,
                              414,
                              "~View",
                              415,
                              QUERY_DATE_HELP,
                              5035,
                              417,
                              418,
                              "Set the date desired",
                              QUERY_IF_FREE_DATE,
                              "Help Message:",
                              true,
                              "Name(s) currently selected for setting appointment"};

// The templates, laid out from the top of each panel down.
std::deque<DlgTemplate> templates;

// Builds the items from the top down. PM measures y from the bottom, so top is the lower edge of
// the current row and each step subtracts. For set_panel, cy 208 gives the heading at 198, the
// entry fields at 175, the lists at 129, the memo lines at 107, 96 and 85, the buttons at 61 and
// the persons list at 25, clear of the help line, which ends at 13.
DlgTemplate make_template(const RequestPanel &p)
{
    std::vector<DlgItemTemplate> items;
    LONG top = p.cy - 10;
    bool times = p.has_times();
    items.push_back({9001, WC_STATIC, 6, top, 234, 9, p.heading, DT_CENTER});
    top -= 11;
    items.push_back({9002, WC_STATIC, 8, top, 36, 8, "Month", DT_CENTER});
    items.push_back({9003, WC_STATIC, 50, top, 36, 8, "Day", DT_CENTER});
    items.push_back({9004, WC_STATIC, 92, top, 44, 8, "Year", DT_CENTER});
    if (times) {
        items.push_back({9005, WC_STATIC, 146, top, 44, 8, "Begin time", DT_CENTER});
        items.push_back({9006, WC_STATIC, 194, top, 44, 8, "End Time", DT_CENTER});
    } else {
        items.push_back({9005, WC_STATIC, 150, top, 90, 8, "You have selected the", DT_CENTER});
        items.push_back({9006, WC_STATIC, 150, top - 9, 90, 8, "following persons", DT_CENTER});
    }
    top -= 12;
    items.push_back({p.month, WC_ENTRYFIELD, 10, top, 30, 9, "", ES_MARGIN});
    items.push_back({p.day, WC_ENTRYFIELD, 52, top, 30, 9, "", ES_MARGIN});
    items.push_back({p.year, WC_ENTRYFIELD, 94, top, 40, 9, "", ES_MARGIN});
    if (times) {
        items.push_back({p.begin, WC_ENTRYFIELD, 148, top, 40, 9, "", ES_MARGIN});
        items.push_back({p.end, WC_ENTRYFIELD, 196, top, 40, 9, "", ES_MARGIN});
    }
    top -= 46;
    items.push_back({p.month_list, WC_LISTBOX, 8, top, 36, 44, ""});
    items.push_back({p.day_list, WC_LISTBOX, 50, top, 36, 44, ""});
    items.push_back({p.year_list, WC_LISTBOX, 92, top, 44, 44, ""});
    if (times) {
        items.push_back({p.begin_list, WC_LISTBOX, 146, top, 44, 44, ""});
        items.push_back({p.end_list, WC_LISTBOX, 194, top, 44, 44, ""});
    } else {
        items.push_back(
            {p.persons, WC_MLE, 150, top, 90, 35, "", MLS_READONLY | MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP});
    }
    if (p.has_memo()) {
        top -= 11;
        items.push_back({1034, WC_STATIC, 8, top, 40, 8, "Event"});
        for (USHORT memo : {p.memo1, p.memo2, p.memo3}) {
            top -= 11;
            items.push_back({memo, WC_ENTRYFIELD, 10, top, 226, 9, "", ES_MARGIN | ES_AUTOSCROLL});
        }
    }
    top -= 6;
    items.push_back({9007, WC_STATIC, 4, top, 238, 1, "", SS_FGNDRECT});
    top -= 18;
    items.push_back({p.change, WC_BUTTON, 6, top, 76, 14, "~Change Selections", BS_PUSHBUTTON});
    items.push_back({p.run, WC_BUTTON, 88, top, 46, 14, p.run_text, BS_PUSHBUTTON | BS_DEFAULT});
    items.push_back({p.cancel, WC_BUTTON, 140, top, 46, 14, "~Cancel", BS_PUSHBUTTON});
    items.push_back({p.help, WC_BUTTON, 192, top, 46, 14, "~Help", BS_PUSHBUTTON});
    if (times) {
        // In panels with times the columns beside the date lists are taken, so the persons go
        // under the buttons, and cy must allow for these 36 extra units.
        top -= 11;
        items.push_back({9008, WC_STATIC, 6, top, 234, 8, "You have selected the following persons", DT_CENTER});
        top -= 25;
        items.push_back(
            {p.persons, WC_MLE, 6, top, 234, 23, "", MLS_READONLY | MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP});
    }
    items.push_back({p.label, WC_STATIC, 6, 4, 60, 9, "Help Message:"});
    items.push_back({p.help_line, WC_STATIC, 68, 4, 172, 9, "Place cursor over item for help"});
    return DlgTemplate{p.dialog,   p.title, 20, 20, p.cx, p.cy + TITLE_ROOM, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                       WS_VISIBLE, items};
}

// Returns a text for any id, so panel_hover always has something to show, and a control not named
// here brings back the standing hint.
const char *hover_text(const RequestPanel &p, USHORT id)
{
    if (id == p.month)
        return "Enter the month of appointment";
    if (id == p.day)
        return "Enter the day of appointment";
    if (id == p.year)
        return "Enter the year of appointment";
    if (id == p.month_list)
        return "Click to select month of appointment";
    if (id == p.day_list)
        return "Click to select day of appointment";
    if (id == p.year_list)
        return "Click to select year of appointment";
    // The guard keeps the zero ids of a panel without times from matching an id of 0; the memo
    // test below does the same.
    if (p.has_times()) {
        if (id == p.begin)
            return "Enter the begin time of appointment";
        if (id == p.begin_list)
            return "Click to select begin time  of appointment";
        if (id == p.end)
            return "Enter the end time of appointment";
        if (id == p.end_list)
            return "Click to select end time of appointment";
    }
    if (p.has_memo() && (id == p.memo1 || id == p.memo2 || id == p.memo3))
        return "Enter memo or agenda for appointment";
    if (id == p.change)
        return "Select or change selected nicknames.";
    if (id == p.run)
        return "Click OK or Press Enter when done";
    if (id == p.cancel)
        return "Cancel and quit out of this template";
    if (id == p.help)
        return "Press Help for additional Help";
    if (id == p.persons)
        return p.persons_hover;
    return "Place cursor over item for help";
}

// Appends at the end, so a row's number equals its place in the order of the calls. The rows
// preset by open_panel and SetTime depend on that.
void insert(HWND hwnd, USHORT list, const char *text)
{
    WinSendDlgItemMsg(hwnd, list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text));
}

// Fills 48 half-hour rows, where row = hour * 2 + minute / 30: row 17 is " 8:30a" and row 20 is
// "10:00a". Hours from 13 on lose 12, noon stays "12:00p" and midnight is written " 0:00a".
void fill_time_list(HWND hwnd, USHORT list)
{
    for (int hour = 0; hour < 24; ++hour)
        for (int minute : {0, 30}) {
            char text[16];
            if (hour < 12)
                std::snprintf(text, sizeof text, "%2d:%02da", hour, minute);
            else
                std::snprintf(text, sizeof text, "%2d:%02dp", hour == 12 ? 12 : hour - 12, minute);
            insert(hwnd, list, text);
        }
}

void fill_number_list(HWND hwnd, USHORT list, int first, int last, const char *format)
{
    for (int n = first; n <= last; ++n) {
        char text[16];
        std::snprintf(text, sizeof text, format, n);
        insert(hwnd, list, text);
    }
}

// Tests only that something is there: a person selected, every date and time field filled and,
// where there are memo lines, at least one of the three. Whether the values make sense is left to
// validate_request_fields.
void apply_run_rule(const RequestPanel &p, HWND hwnd)
{
    bool ready = num_names != 0 && !item_empty(hwnd, p.month) && !item_empty(hwnd, p.day) && !item_empty(hwnd, p.year);
    if (p.has_times())
        ready = ready && !item_empty(hwnd, p.begin) && !item_empty(hwnd, p.end);
    if (p.has_memo())
        ready = ready && (!item_empty(hwnd, p.memo1) || !item_empty(hwnd, p.memo2) || !item_empty(hwnd, p.memo3));
    WinEnableControl(hwnd, p.run, ready);
}

// Prepares the controls in an order that matters: each list is filled before a row is selected in
// it, which is why SetTime comes after the month and day lists.
void open_panel(const RequestPanel &p, HWND hwnd, MPARAM mp2)
{
    panel_place(hwnd);
    panel_keep_windata(hwnd, mp2);
    WinSendDlgItemMsg(hwnd, p.month, EM_SETTEXTLIMIT, MPFROMSHORT(2), 0);
    WinSendDlgItemMsg(hwnd, p.day, EM_SETTEXTLIMIT, MPFROMSHORT(2), 0);
    WinSendDlgItemMsg(hwnd, p.year, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
    if (p.has_times()) {
        // Six characters are just enough for a full list entry such as "12:30p".
        WinSendDlgItemMsg(hwnd, p.begin, EM_SETTEXTLIMIT, MPFROMSHORT(6), 0);
        WinSendDlgItemMsg(hwnd, p.end, EM_SETTEXTLIMIT, MPFROMSHORT(6), 0);
    }
    // The limit of 81 goes with the 82 passed to item_text in run(), which is 81 characters and
    // the closing NUL.
    if (p.has_memo())
        for (USHORT memo : {p.memo1, p.memo2, p.memo3})
            WinSendDlgItemMsg(hwnd, memo, EM_SETTEXTLIMIT, MPFROMSHORT(81), 0);
    panel_fill_persons(hwnd, p.persons);
    WinEnableControl(hwnd, p.run, FALSE);
    select_names = 0;
    if (p.has_times()) {
        fill_time_list(hwnd, p.begin_list);
        fill_time_list(hwnd, p.end_list);
        // Rows 20 and 17 stand for 10:00a and 8:30a. control_event copies a row's text into its
        // entry field when the list reports LN_SELECT.
        WinSendDlgItemMsg(hwnd, p.end_list, LM_SELECTITEM, MPFROMSHORT(20), MPFROMSHORT(TRUE));
        WinSendDlgItemMsg(hwnd, p.begin_list, LM_SELECTITEM, MPFROMSHORT(17), MPFROMSHORT(TRUE));
    }
    fill_number_list(hwnd, p.month_list, 1, 12, "%2d");
    fill_number_list(hwnd, p.day_list, 1, 31, "%2d");
    fill_number_list(hwnd, p.year_list, FIRST_YEAR, LAST_YEAR, "%4d");
    WinSetDlgItemText(hwnd, p.year, CurrentYear.c_str());
    panel_help_color(hwnd, p.help_line);
    SetTime(hwnd, p.month, p.day, p.month_list, p.day_list);
}

void control_event(const RequestPanel &p, HWND hwnd, USHORT id, USHORT code)
{
    // Runs for every notification, so that typing into a field can switch the run button just as a
    // list pick can.
    apply_run_rule(p, hwnd);
    if (code != LN_SELECT)
        return;
    // Finds the entry field that belongs to the list. 0 means that the event came from some other
    // control. The time lists are tested only when the panel has them, since their ids are
    // otherwise 0.
    USHORT field = id == p.month_list                      ? p.month
                   : id == p.day_list                      ? p.day
                   : id == p.year_list                     ? p.year
                   : (p.has_times() && id == p.begin_list) ? p.begin
                   : (p.has_times() && id == p.end_list)   ? p.end
                                                           : 0;
    if (!field)
        return;
    // The cast to SHORT matters: the half taken from the result is unsigned and LIT_NONE is
    // negative, so without the cast an empty selection would pass for a row.
    SHORT item = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (item == LIT_NONE)
        return;
    char text[101];
    WinSendDlgItemMsg(hwnd, id, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    WinSetDlgItemText(hwnd, field, text);
}

void run(const RequestPanel &p, HWND hwnd)
{
    // display_message adds 20 to both values before it places a window, so the first reply window
    // of this run opens at (170, 20).
    if (p.restart_cascade) {
        TOVIN_ix = 150;
        TOVIN_iy = 0;
    }
    RequestFields fields;
    if (p.has_times()) {
        fields.begin = item_text(hwnd, p.begin, 100);
        fields.end = item_text(hwnd, p.end, 100);
    }
    fields.month = item_text(hwnd, p.month, 100);
    fields.day = item_text(hwnd, p.day, 100);
    fields.year = item_text(hwnd, p.year, 100);
    // A rejected field ends the run before anything is sent; the panel stays open with its text
    // for another try.
    if (auto error = validate_request_fields(fields, p.has_times())) {
        display_error(*error);
        return;
    }
    // Panels without memo lines send these words, so the three address pointers below always point
    // at a string.
    std::string memo1 = "dummy", memo2 = "dummy", memo3 = "dummy";
    if (p.has_memo()) {
        memo1 = item_text(hwnd, p.memo1, 82);
        memo2 = item_text(hwnd, p.memo2, 82);
        memo3 = item_text(hwnd, p.memo3, 82);
    }
    // The request is built from these shared strings, read after the validation, and not from
    // fields. It holds plain char pointers, so they are aimed at local copies, which live until
    // run_request_loop has returned.
    std::string date = datestring, begin = begintime, end = endtime;

    args request{};
    fill_caller(request);
    request.request_sent_to_srv = p.request;
    // dtype says which union member is in use, so tag and member are set together: a string for
    // the day query, the structure for the other three requests.
    if (p.request == QUERY_IF_FREE_DATE) {
        request.arg_data.dtype = S_TRING;
        request.arg_data.data_u.stringdata = date.data();
    } else {
        request.arg_data.dtype = CAL_S_TRUCT;
        cal_structtype &slot = request.arg_data.data_u.cal_structdata;
        slot.date_str = date.data();
        slot.time_str = begin.data();
        slot.end_time_str = end.data();
        slot.address1 = memo1.data();
        slot.address2 = memo2.data();
        slot.address3 = memo3.data();
        slot.TOVIN_alarm = 0;
        slot.TOVIN_leadtime = 0;
    }
    // p.request is both the code sent and the key that picks the check, so the check chosen
    // expects the same code echoed. The one for QUERY_AND_UNSET takes no window, because it speaks
    // only through message boxes.
    run_request_loop(hwnd, {p.label, p.help_line, "Connecting to ", p.idle_label}, p.request, &request,
                     [&](res *reply) {
                         switch (p.request) {
                         case QUERY_AND_SET:
                             return check_set_results(reply, hwnd);
                         case QUERY_AND_UNSET:
                             return check_unset_results(reply);
                         case QUERY_IF_FREE_DATE_TIME:
                             return check_date_time_results(reply, hwnd);
                         default:
                             return check_date_results(reply, hwnd);
                         }
                     });
}

MRESULT panel_proc(const RequestPanel &p, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        open_panel(p, hwnd, mp2);
        return 0;
    case WM_CONTROL:
        control_event(p, hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        return 0;
    case WM_CONTROLPOINTER:
        panel_hover(hwnd, SHORT1FROMMP(mp1), p.help_line, hover_text(p, SHORT1FROMMP(mp1)));
        // Leaves the switch instead of returning, so the default procedure still sees the pointer
        // message.
        break;
    case WM_COMMAND: {
        USHORT id = SHORT1FROMMP(mp1);
        if (id == p.run || id == DID_OK) {
            // Enter reaches here also while the run button is disabled.
            if (WinIsWindowEnabled(WinWindowFromID(hwnd, p.run)))
                run(p, hwnd);
        } else if (id == p.change) {
            // A separate block for the nested dialog, so this panel's own sPrevID is left alone.
            // The dialog is modal, so the block outlives it.
            _WINDATA own;
            WinDlgBox(HWND_DESKTOP, hwnd, NConnDlgProc, 0, DLG_SELECT, &own);
            apply_run_rule(p, hwnd);
            panel_fill_persons(hwnd, p.persons);
        } else if (id == p.help) {
            givehelp(p.help, hwnd);
        } else if (id == p.cancel || id == DID_CANCEL) {
            // The nonzero result makes command() in the main window ask for a repaint; WM_CLOSE
            // below gives the same result.
            WinDismissDlg(hwnd, 1);
        }
        return 0;
    }
    case WM_CLOSE:
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

} // namespace

void register_request_templates()
{
    for (const RequestPanel *p : {&set_panel, &delete_panel, &time_panel, &date_panel}) {
        // A deque keeps the addresses of its elements when more are added at the end, so the
        // pointers already registered stay good.
        templates.push_back(make_template(*p));
        pm_register_dialog(p->dialog, &templates.back());
    }
}

// WinDlgBox takes a bare procedure with no room for a record, so each of the four panels has a
// thin wrapper that binds its own.
MRESULT ActSetApptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return panel_proc(set_panel, hwnd, msg, mp1, mp2);
}
MRESULT ActCanApptDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return panel_proc(delete_panel, hwnd, msg, mp1, mp2);
}
MRESULT ActQtimeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return panel_proc(time_panel, hwnd, msg, mp1, mp2);
}
MRESULT ActQdateDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return panel_proc(date_panel, hwnd, msg, mp1, mp2);
}
