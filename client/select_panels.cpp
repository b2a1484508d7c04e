/*
 * Lets the user choose persons, enter a userid and ask for access permissions, through three
 * dialog procedures and their templates. The choice lives in shared state: szCurrentName holds the
 * addresses and num_names counts them, with the used slots packed at the front. Select Persons
 * edits that state directly while it is open, keeps a snapshot for Cancel, and on Ok rebuilds it
 * from the entry fields and derives the host list. The permissions panel opens Select Persons as a
 * nested dialog and then sends its request to the derived hosts. The templates have to be
 * registered before a panel is opened by its id.
 */
#include "client/select_panels.h"

#include "client/client_state.h"
#include "client/list_files.h"
#include "client/messages.h"
#include "client/panel_common.h"
#include "client/selection.h"
#include "client/tovinas.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"
#include "platform/pm/resources.h"

#include <deque>
#include <string>

namespace {

// Holds 20 labels. A larger MAX_PERSONS would leave null pointers at the end, which
// make_select_template would pass on as label texts.
const char *const field_numbers[MAX_PERSONS] = {"1.",  "2.",  "3.",  "4.",  "5.",  "6.",  "7.",  "8.",  "9.",  "10.",
                                                "11.", "12.", "13.", "14.", "15.", "16.", "17.", "18.", "19.", "20."};

DlgTemplate make_select_template()
{
    std::vector<DlgItemTemplate> items = {
        {1004, WC_STATIC, 6, 187, 279, 9, "Click on item in list to select a person OR enter userid@machine",
         DT_CENTER},
        {1017, WC_STATIC, 6, 178, 279, 9, "directly into boxes.  Press OK when done", DT_CENTER},
        {SELECT_LIST, WC_LISTBOX, 6, 42, 100, 132, "", LS_MULTIPLESEL | LS_HORZSCROLL},
    };
    // Lays the fields out in two columns, left to right and then down; y shrinks because dialog
    // coordinates start at the bottom. Field 0 sits in the row at y 164 and field 19 in the row at
    // y 47 (164 - 9 * 13). The ids run on without gaps from SELECT_FIRST_FIELD, and other code
    // relies on this to turn a slot number into a field id.
    for (int i = 0; i < MAX_PERSONS; ++i) {
        LONG row = i / 2, column = i % 2;
        LONG x = 110 + column * 90, y = 164 - row * 13;
        items.push_back({static_cast<USHORT>(1040 + i), WC_STATIC, x, y, 12, 9, field_numbers[i], DT_CENTER});
        items.push_back({static_cast<USHORT>(SELECT_FIRST_FIELD + i), WC_ENTRYFIELD, x + 14, y, 72, 9, "",
                         ES_MARGIN | ES_AUTOSCROLL});
    }
    items.push_back({1015, WC_STATIC, 4, 36, 283, 1, "", SS_FGNDRECT});
    items.push_back({SELECT_OK, WC_BUTTON, 30, 18, 50, 14, "~Ok", BS_PUSHBUTTON | BS_DEFAULT});
    items.push_back({SELECT_CANCEL, WC_BUTTON, 120, 18, 50, 14, "~Cancel", BS_PUSHBUTTON});
    items.push_back({SELECT_HELP, WC_BUTTON, 210, 18, 50, 14, "~Help", BS_PUSHBUTTON});
    items.push_back({1021, WC_STATIC, 6, 4, 56, 9, "Help message"});
    items.push_back({SELECT_HELP_LINE, WC_STATIC, 64, 4, 221, 9, "Place cursor over item for help"});
    return DlgTemplate{DLG_SELECT,       "Select Persons For Calendar Queries",      30,         20,   291,
                       199 + TITLE_ROOM, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, WS_VISIBLE, items};
}

const DlgTemplate logon_tmpl{DLG_LOGON,
                             "Logon Panel",
                             60,
                             60,
                             202,
                             71 + TITLE_ROOM,
                             FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                             WS_VISIBLE,
                             {
                                 {9018, WC_STATIC, 6, 56, 190, 9, "Type your userid  and press Enter", DT_CENTER},
                                 {9019, WC_STATIC, 6, 36, 52, 9, "Your Userid"},
                                 {LOGON_FIELD, WC_ENTRYFIELD, 62, 36, 130, 9, "", ES_MARGIN | ES_AUTOSCROLL},
                                 {LOGON_OK, WC_BUTTON, 40, 8, 50, 14, "~Ok", BS_PUSHBUTTON | BS_DEFAULT},
                                 {LOGON_CANCEL, WC_BUTTON, 112, 8, 50, 14, "~Cancel", BS_PUSHBUTTON},
                             }};

const DlgTemplate access_tmpl{
    DLG_ACCESS,
    "View access permissions",
    40,
    40,
    246,
    96 + TITLE_ROOM,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    WS_VISIBLE,
    {
        {7037, WC_STATIC, 6, 84, 234, 9, "You have selected the following persons", DT_CENTER},
        {ACCESS_PERSONS, WC_MLE, 6, 56, 234, 26, "", MLS_READONLY | MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP},
        {ACCESS_CHANGE, WC_BUTTON, 6, 36, 76, 14, "~Change Selections", BS_PUSHBUTTON},
        {ACCESS_VIEW, WC_BUTTON, 88, 36, 46, 14, "~View", BS_PUSHBUTTON | BS_DEFAULT},
        {ACCESS_CANCEL, WC_BUTTON, 140, 36, 46, 14, "~Cancel", BS_PUSHBUTTON},
        {ACCESS_HELP, WC_BUTTON, 192, 36, 46, 14, "~Help", BS_PUSHBUTTON},
        {7026, WC_STATIC, 4, 30, 238, 1, "", SS_FGNDRECT},
        {ACCESS_LABEL, WC_STATIC, 6, 12, 58, 9, "Help Message:"},
        {7036, WC_STATIC, 66, 8, 176, 16, "", SS_FGNDFRAME},
        {ACCESS_HELP_LINE, WC_STATIC, 69, 11, 170, 9, "Place cursor over item for help"},
    }};

// Owns the template that is built at run time. It is registered by address, and a deque doesn't
// move its elements when push_back adds another.
std::deque<DlgTemplate> made;

bool is_address_field(USHORT id) { return id >= SELECT_FIRST_FIELD && id < SELECT_FIRST_FIELD + MAX_PERSONS; }

// Rebuilds the selection from what the fields show, not from the edits tracked so far, so an
// address still being typed is included. Empty fields are skipped and the gaps close: with only
// fields 1 and 3 filled, their texts land in slots 0 and 1.
void select_ok(HWND hwnd)
{
    mybzero(szCurrentName);
    num_names = 0;
    for (int i = 0; i < MAX_PERSONS; ++i) {
        std::string text = item_text(hwnd, static_cast<USHORT>(SELECT_FIRST_FIELD + i), 111);
        if (!text.empty())
            szCurrentName[num_names++] = text;
    }
    // Has to follow the loop, because it derives szHosts and total_conn from szCurrentName and
    // num_names.
    strip_names();
    // Releases the one-panel flag; if it stayed set, WM_INITDLG would refuse the next Select
    // Persons panel.
    select_names = 0;
    WinDismissDlg(hwnd, 1);
}

// Puts back the count and addresses saved at WM_INITDLG, which undoes list clicks and field edits
// alike. The host list isn't touched, since only Ok derives it anew.
void select_cancel(HWND hwnd)
{
    num_names = temp_num_names;
    szCurrentName = szNewCurrentName;
    select_names = 0;
    WinDismissDlg(hwnd, 1);
}

// The user edits a field: its address leaves the selection while the
// field has the focus, and comes back (changed or not) when it loses it.
void address_field_event(HWND hwnd, USHORT id, USHORT code)
{
    // ignore_control is set while the program itself writes a field; without this test such writes
    // could be taken for user edits and change the selection. An empty field has no address to
    // remove or add.
    if (ignore_control != 0 || item_empty(hwnd, id))
        return;
    std::string text = item_text(hwnd, id, 111);
    if (code == EN_SETFOCUS) {
        for (int i = 0; i < num_names; ++i) {
            if (szCurrentName[i] != text)
                continue;
            // Closes the gap so that the used slots stay packed: removing a from {a, b, c} gives
            // {b, c, mark} and a count of 2. Only the first exact match goes, so a duplicate in
            // another field keeps its slot.
            int last = i;
            while (last + 1 < num_names && !is_empty_mark(szCurrentName[last + 1])) {
                szCurrentName[last] = szCurrentName[last + 1];
                ++last;
            }
            szCurrentName[last] = EMPTY_MARK;
            --num_names;
            break;
        }
    } else if (code == EN_KILLFOCUS && num_names < MAX_PERSONS) {
        // The address returns at the end, not in its old slot: changing a to x in {a, b, c} gives
        // {b, c, x}. The order matches the fields again once Ok or a list click brings the two
        // together.
        szCurrentName[num_names++] = text;
    }
}

const char *select_hover(USHORT id)
{
    if (id == SELECT_LIST)
        return "Click to select a nickname. Click again to deselect.";
    if (is_address_field(id))
        return "Enter or change a person's address directly into these boxes.";
    if (id == SELECT_OK)
        return "Finish selecting persons for queries/appointments";
    if (id == SELECT_CANCEL)
        return "Cancel and quit out of this template";
    if (id == SELECT_HELP)
        return "Press Help for more help";
    return "Place cursor over item for help";
}

const char *access_hover(USHORT id)
{
    switch (id) {
    case ACCESS_PERSONS:
        return "Name(s) currently selected for setting appointment";
    case ACCESS_CHANGE:
        return "Select or change selected nicknames.";
    case ACCESS_VIEW:
        return "Click OK or Press Enter when done";
    case ACCESS_CANCEL:
        return "Cancel and quit out of this template";
    case ACCESS_HELP:
        return "Press Help for additional Help";
    }
    return "Place cursor over item for help";
}

} // namespace

void register_select_templates()
{
    // The template must be in the deque before its address is taken. The other two are constants
    // and can be registered directly.
    made.push_back(make_select_template());
    pm_register_dialog(DLG_SELECT, &made.back());
    pm_register_dialog(DLG_LOGON, &logon_tmpl);
    pm_register_dialog(DLG_ACCESS, &access_tmpl);
}

// Runs Select Persons. Every way out of an opened panel goes through select_ok or select_cancel,
// which clear select_names; a new exit has to do the same.
MRESULT NConnDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        panel_place(hwnd);
        panel_keep_windata(hwnd, mp2);
        // Comes before the snapshot on purpose of order: a refused second panel must not overwrite
        // the first one's saved selection or clear its flag.
        if (select_names != 0) {
            DosBeep(500, 50);
            display_error("A \"Select Persons\" panel is already open");
            WinDismissDlg(hwnd, 1);
            return 0;
        }
        select_names = 1;
        FillNamesListBox(hwnd);
        // Saves the selection for select_cancel before any control event can change it.
        temp_num_names = num_names;
        szNewCurrentName = szCurrentName;
        for (int i = 0; i < MAX_PERSONS; ++i)
            WinSendDlgItemMsg(hwnd, SELECT_FIRST_FIELD + i, EM_SETTEXTLIMIT, MPFROMSHORT(109), 0);
        WinSetDlgItemText(hwnd, SELECT_HELP_LINE, "Specify all necessary information and press Enter");
        WinEnableControl(hwnd, SELECT_OK, FALSE);
        ignore_control = 0;
        panel_help_color(hwnd, SELECT_HELP_LINE);
        for (int i = 0; i < num_names; ++i) {
            // Raised around the writes so that address_field_event skips the events they cause;
            // the addresses are already in the selection.
            ignore_control = 1;
            WinSetDlgItemText(hwnd, SELECT_FIRST_FIELD + i, szCurrentName[i].c_str());
            WinSendDlgItemMsg(hwnd, SELECT_FIRST_FIELD + i, EM_SETSEL, MPFROM2SHORT(0, 109), 0);
            ignore_control = 0;
        }
        // Filling the fields is a control event too: Ok follows the slots.
        WinEnableControl(hwnd, SELECT_OK, num_names != 0);
        return 0;
    case WM_CONTROL: {
        USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
        // Choosing an entry with Enter or a double click acts like Ok, but needs at least one
        // address; otherwise it just beeps and the panel stays open.
        if (id == SELECT_LIST && code == LN_ENTER) {
            if (num_names == 0)
                DosBeep(500, 500);
            else
                select_ok(hwnd);
            return 0;
        }
        // A list click compares the new list selection with the previous one, while a field event
        // moves a single address. Both can change num_names, so the Ok button is set again
        // afterwards.
        if (id == SELECT_LIST && code == LN_SELECT)
            read_nconn_dlg_input(hwnd, 0);
        else if (is_address_field(id))
            address_field_event(hwnd, id, code);
        WinEnableControl(hwnd, SELECT_OK, num_names != 0);
        return 0;
    }
    case WM_CONTROLPOINTER:
        panel_hover(hwnd, SHORT1FROMMP(mp1), SELECT_HELP_LINE, select_hover(SHORT1FROMMP(mp1)));
        // Leaves the switch instead of returning, so WinDefDlgProc still handles the pointer
        // message.
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case SELECT_OK:
        case DID_OK:
            select_ok(hwnd);
            break;
        case SELECT_CANCEL:
        case DID_CANCEL:
            select_cancel(hwnd);
            break;
        case SELECT_HELP:
            givehelp(SELECT_HELP, hwnd);
            break;
        }
        return 0;
    // Closing the window counts as Cancel. The default handling would skip restoring the selection
    // and clearing select_names.
    case WM_CLOSE:
        select_cancel(hwnd);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Asks for the userid and dismisses with 1 when one was stored, or 0 on Cancel or close, so the
// caller can tell them apart. szYrUid changes only after the checks have passed.
MRESULT ManYrUidDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        panel_place(hwnd);
        WinSendDlgItemMsg(hwnd, LOGON_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(110), 0);
        if (!is_empty_mark(szYrUid))
            WinSetDlgItemText(hwnd, LOGON_FIELD, szYrUid.c_str());
        WinEnableControl(hwnd, LOGON_OK, !item_empty(hwnd, LOGON_FIELD));
        return 0;
    case WM_CONTROL:
        WinEnableControl(hwnd, LOGON_OK, !item_empty(hwnd, LOGON_FIELD));
        return 0;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case LOGON_OK:
        case DID_OK: {
            std::string typed = item_text(hwnd, LOGON_FIELD, 111);
            // The Ok button is disabled while the field is empty, but DID_OK can also come from
            // the keyboard, so the text is checked again here. A rejected entry leaves the panel
            // open for correction.
            if (typed.empty()) {
                display_error("Please enter a userid before you press enter Use the \"Cancel\" button to exit "
                              "without entering any data");
                return 0;
            }
            if (!userid_fits(typed)) {
                display_error(userid_too_long_message(typed));
                return 0;
            }
            szYrUid = typed;
            WinDismissDlg(hwnd, 1);
            return 0;
        }
        case LOGON_CANCEL:
        case DID_CANCEL:
            WinDismissDlg(hwnd, 0);
            return 0;
        }
        return 0;
    case WM_CLOSE:
        WinDismissDlg(hwnd, 0);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Shows the selected persons and requests their permissions. View leaves the panel open, so the
// user can change the selection and ask again.
MRESULT ActQauthDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        panel_place(hwnd);
        panel_keep_windata(hwnd, mp2);
        panel_fill_persons(hwnd, ACCESS_PERSONS);
        select_names = 0;
        panel_help_color(hwnd, ACCESS_HELP_LINE);
        return 0;
    case WM_CONTROL:
        WinEnableControl(hwnd, ACCESS_VIEW, num_names != 0);
        return 0;
    case WM_CONTROLPOINTER:
        panel_hover(hwnd, SHORT1FROMMP(mp1), ACCESS_HELP_LINE, access_hover(SHORT1FROMMP(mp1)));
        break;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case ACCESS_VIEW:
        case DID_OK:
            TOVIN_ix = 150;
            TOVIN_iy = 0;
            // Works through the hosts that strip_names last derived, and returns when the last one
            // is done.
            check_auth(hwnd);
            break;
        case ACCESS_CHANGE: {
            _WINDATA own;
            // WinDlgBox returns only after the nested panel is dismissed, so own can live on the
            // stack. The button and the list of persons are refreshed afterwards because the
            // selection may have changed.
            WinDlgBox(HWND_DESKTOP, hwnd, NConnDlgProc, 0, DLG_SELECT, &own);
            WinEnableControl(hwnd, ACCESS_VIEW, num_names != 0);
            panel_fill_persons(hwnd, ACCESS_PERSONS);
            break;
        }
        case ACCESS_CANCEL:
        case DID_CANCEL:
            WinDismissDlg(hwnd, 1);
            break;
        case ACCESS_HELP:
            givehelp(ACCESS_HELP, hwnd);
            break;
        }
        return 0;
    case WM_CLOSE:
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
