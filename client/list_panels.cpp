/*
 * Runs two dialogs, one that edits the access list auth.cal and one that edits the address list
 * names.cal. Each dialog procedure fills its list on WM_INITDLG, copies a selected entry into the
 * entry fields, and hands button presses to auth_command or names_command. Those check the fields,
 * call the add and delete functions of the file layer, then clear the fields and read the list
 * again from the file, so the list shows what was really stored. The templates must be registered
 * through register_list_templates.
 */
#include "client/list_panels.h"

#include "client/client_state.h"
#include "client/list_files.h"
#include "client/messages.h"
#include "client/panel_common.h"
#include "client/selection.h"
#include "client/tovinas.h"
#include "platform/kernel/files.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"
#include "platform/pm/resources.h"
#include "protocol/calfiles.h"

#include <cstdio>
#include <string>

namespace {

// Positions are in dialog units counted from the bottom left, as PM does, so a larger y is higher
// up: the list at y 66 with height 74 ends at 140, where its heading begins. The height is 152 for
// the contents plus 12 for the title bar, 164 in all. The tilde marks the mnemonic letter; Cancel
// takes n because Change already has C.
const DlgTemplate auth_tmpl{DLG_AUTH,
                            "Create or change user's access",
                            53,
                            38,
                            184,
                            152 + TITLE_ROOM,
                            FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                            WS_VISIBLE,
                            {
                                {AUTH_LIST, WC_LISTBOX, 3, 66, 127, 74, "", LS_HORZSCROLL},
                                {AUTH_ADD, WC_BUTTON, 138, 132, 40, 14, "~Add", BS_PUSHBUTTON},
                                {AUTH_DELETE, WC_BUTTON, 138, 112, 40, 14, "~Delete", BS_PUSHBUTTON},
                                {AUTH_CHANGE, WC_BUTTON, 138, 92, 40, 14, "~Change", BS_PUSHBUTTON},
                                {AUTH_CANCEL, WC_BUTTON, 138, 32, 40, 14, "Ca~ncel", BS_PUSHBUTTON},
                                {AUTH_USERID, WC_ENTRYFIELD, 46, 51, 73, 8, "", ES_MARGIN | ES_AUTOSCROLL},
                                {9876, WC_STATIC, 4, 49, 34, 10, "Userid :"},
                                {126, WC_STATIC, 4, 36, 120, 9, "Select Access Permissions"},
                                {130, WC_STATIC, 12, 140, 109, 10, "Userid / Access Permission"},
                                {AUTH_READ_ONLY_BUTTON, WC_BUTTON, 3, 25, 58, 10, "Read-Only", BS_AUTORADIOBUTTON},
                                {AUTH_READ_WRITE_BUTTON, WC_BUTTON, 66, 25, 57, 10, "Read_Write", BS_AUTORADIOBUTTON},
                                {131, WC_STATIC, 4, 15, 65, 9, "Help Message:"},
                                {AUTH_HELP_LINE, WC_STATIC, 3, 2, 177, 11, "Place cursor over item for help"},
                                {AUTH_HELP, WC_BUTTON, 137, 12, 40, 14, "~Help", BS_PUSHBUTTON},
                            }};

const DlgTemplate names_tmpl{DLG_NAMES,
                             "Edit List of Persons' Calendars",
                             34,
                             36,
                             192,
                             156 + TITLE_ROOM,
                             FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                             WS_VISIBLE,
                             {
                                 {NAMES_LIST, WC_LISTBOX, 11, 70, 113, 81, "", LS_HORZSCROLL},
                                 {NAMES_ADD, WC_BUTTON, 138, 135, 40, 14, "~Add", BS_PUSHBUTTON},
                                 {NAMES_DELETE, WC_BUTTON, 139, 115, 40, 14, "~Delete", BS_PUSHBUTTON},
                                 {NAMES_CANCEL, WC_BUTTON, 139, 96, 40, 14, "~Cancel", BS_PUSHBUTTON},
                                 {NAMES_HELP, WC_BUTTON, 140, 76, 40, 14, "~Help", BS_PUSHBUTTON},
                                 {6010, WC_STATIC, 3, 15, 60, 10, "Help Message:"},
                                 {NAMES_USERID, WC_ENTRYFIELD, 46, 52, 62, 9, "", ES_MARGIN | ES_AUTOSCROLL},
                                 {6017, WC_STATIC, 3, 51, 34, 9, "Userid:"},
                                 {6003, WC_STATIC, 3, 33, 40, 10, "Machine :"},
                                 {NAMES_MACHINE, WC_ENTRYFIELD, 46, 34, 136, 9, "", ES_MARGIN | ES_AUTOSCROLL},
                                 {NAMES_HELP_LINE, WC_STATIC, 2, 1, 186, 12, "Place cursor over item for help"},
                             }};

// Gives "anna/READ-ONLY" for a read-only user "anna". AuthDlgProc cuts at the slash to get the
// userid back, so the separator must be changed in both places. An entry with another access
// value, or none, is shown as the bare userid.
std::string shown_form(const auth_line &line)
{
    switch (line.access) {
    case AUTH_READ_ONLY:
        return line.userid + "/READ-ONLY";
    case AUTH_READ_WRITE:
        return line.userid + "/READ-WRITE";
    }
    return line.userid;
}

// The list of auth.cal; after a change the owner's own line is left out
// (it stays in the file).
void fill_auth_list(HWND hwnd, bool with_owner)
{
    WinSendDlgItemMsg(hwnd, AUTH_LIST, LM_DELETEALL, 0, 0);
    // A missing file is no error here: the list stays empty and no message appears, unlike in
    // FillNamesListBox.
    FILE *f = kernel_fopen(auth_cal_path(), "r");
    if (!f)
        return;
    auth_line line;
    while (read_auth_line(f, line)) {
        if (!with_owner && line.userid == szYrUid)
            continue;
        // The text has to stay alive until the send returns, since only its pointer goes into the
        // message; hence the named string.
        std::string item = shown_form(line);
        WinSendDlgItemMsg(hwnd, AUTH_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(item.c_str()));
    }
    std::fclose(f);
}

void fill_names_list(HWND hwnd)
{
    WinSendDlgItemMsg(hwnd, NAMES_LIST, LM_DELETEALL, 0, 0);
    FILE *f = kernel_fopen(names_cal_path(), "r");
    if (!f)
        return;
    for (const std::string &token : read_names_cal(f)) {
        std::string item = bounded(token, NAME_SLOT_SIZE);
        WinSendDlgItemMsg(hwnd, NAMES_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(item.c_str()));
    }
    std::fclose(f);
}

// An empty result means that nothing is selected.
std::string selected_item(HWND hwnd, USHORT list)
{
    // The cast matters: PM defines LIT_NONE as -1, but the macro yields an unsigned 65535, which
    // would never compare equal to it.
    SHORT item = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (item == LIT_NONE)
        return {};
    // 112 is also NAME_SLOT_SIZE, so an address that fill_names_list cut to 111 characters comes
    // back whole with its NUL.
    char text[112];
    WinSendDlgItemMsg(hwnd, list, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
    return text;
}

// The access letter chosen, or 0 after telling the user.
char chosen_access(HWND hwnd)
{
    if (WinSendDlgItemMsg(hwnd, AUTH_READ_ONLY_BUTTON, BM_QUERYCHECK, 0, 0))
        return AUTH_READ_ONLY;
    if (WinSendDlgItemMsg(hwnd, AUTH_READ_WRITE_BUTTON, BM_QUERYCHECK, 0, 0))
        return AUTH_READ_WRITE;
    display_error("Unknown access permission type found. Try again");
    return 0;
}

// Sets both buttons, so exactly one is checked afterwards whatever the state was before.
void choose_access(HWND hwnd, bool read_only)
{
    WinSendDlgItemMsg(hwnd, AUTH_READ_ONLY_BUTTON, BM_SETCHECK, MPFROMSHORT(read_only), 0);
    WinSendDlgItemMsg(hwnd, AUTH_READ_WRITE_BUTTON, BM_SETCHECK, MPFROMSHORT(!read_only), 0);
}

// Gives null for a control without a help line; the caller hands that on to panel_hover as it is.
const char *auth_hover(USHORT id)
{
    switch (id) {
    case AUTH_LIST:
        return "Click to select a userid from list";
    case AUTH_ADD:
        return "Add the name in box below to list";
    case AUTH_DELETE:
        return "Delete the name in box below from list";
    case AUTH_CHANGE:
        return "Change the name in box below from list";
    case AUTH_CANCEL:
        return "Exit from this panel";
    case AUTH_USERID:
        return "Enter userid in this box";
    case AUTH_READ_ONLY_BUTTON:
        return "Click to give read-only access";
    case AUTH_READ_WRITE_BUTTON:
        return "Click to give read-write access";
    case AUTH_HELP:
        return "Press for more help";
    }
    return nullptr;
}

const char *names_hover(USHORT id)
{
    switch (id) {
    case NAMES_LIST:
        return "Click to select a name from list";
    case NAMES_ADD:
        return "Add the name in box below to list";
    case NAMES_DELETE:
        return "Delete the name in box below from list";
    case NAMES_CANCEL:
        return "Exit from this panel";
    case NAMES_HELP:
        return "Press for more help";
    case NAMES_USERID:
        return "Enter name in this box";
    }
    return nullptr;
}

// The panel's access choice ("ro" or "rw"), kept for the run as the
// original kept it in a global.
char accesstype[5] = "ro";

// Handles the buttons in order of need: help and leaving first, then the checks, and the files
// last. A press that fails a check returns before anything is deleted, so a refused Change leaves
// the old line in place.
void auth_command(HWND hwnd, USHORT id)
{
    if (id == AUTH_HELP)
        return givehelp(AUTH_HELP, hwnd);
    // PM sends DID_OK for Enter and DID_CANCEL for Esc, so Enter closes the panel and does not add
    // the userid.
    if (id == AUTH_CANCEL || id == DID_CANCEL || id == DID_OK) {
        WinDismissDlg(hwnd, 1);
        return;
    }
    if (id != AUTH_ADD && id != AUTH_DELETE && id != AUTH_CHANGE)
        return;
    // One more than the 110 characters that WM_INITDLG allows in the field, for the NUL.
    std::string userid = item_text(hwnd, AUTH_USERID, 111);
    if (userid.empty()) {
        DosBeep(500, 50);
        return;
    }
    // Delete skips this test, so an overlong userid that is already in the file can still be
    // removed.
    if (id != AUTH_DELETE && !userid_fits(userid)) {
        // The server would never match a longer id: refused, never cut.
        display_error(userid_too_long_message(userid));
        return;
    }
    char letter = 0;
    // Delete needs no access choice; the short circuit keeps chosen_access from complaining about
    // one.
    if (id != AUTH_DELETE && !(letter = chosen_access(hwnd)))
        return;
    char access[2] = {letter, '\0'};
    if (id == AUTH_ADD) {
        add_userid(userid, access);
    } else if (id == AUTH_DELETE) {
        delete_userid(userid);
    } else {
        // Change is a delete followed by an add, in this order because add_userid refuses a userid
        // that is still listed. A userid that was not in the file is simply added.
        delete_userid(userid);
        add_userid(userid, access);
    }
    WinSetDlgItemText(hwnd, AUTH_USERID, "");
    fill_auth_list(hwnd, false);
}

void names_command(HWND hwnd, USHORT id)
{
    if (id == NAMES_HELP)
        return givehelp(NAMES_HELP, hwnd);
    if (id == NAMES_CANCEL || id == DID_CANCEL || id == DID_OK) {
        WinDismissDlg(hwnd, 1);
        return;
    }
    if (id != NAMES_ADD && id != NAMES_DELETE)
        return;
    // Both parts are required for Delete too, because delete_name compares the whole address.
    if (item_empty(hwnd, NAMES_USERID) || item_empty(hwnd, NAMES_MACHINE)) {
        DosBeep(500, 50);
        return;
    }
    // At most 15 characters, the "@" and 93 more make 109, which fits a name slot of 112 bytes
    // with its NUL.
    std::string address = item_text(hwnd, NAMES_USERID, 16) + "@" + item_text(hwnd, NAMES_MACHINE, 94);
    if (id == NAMES_ADD)
        add_name(address);
    else
        delete_name(address);
    WinSetDlgItemText(hwnd, NAMES_USERID, "");
    WinSetDlgItemText(hwnd, NAMES_MACHINE, "");
    fill_names_list(hwnd);
}

} // namespace

// Passing addresses is fine here, as both templates exist for the whole run.
void register_list_templates()
{
    pm_register_dialog(DLG_AUTH, &auth_tmpl);
    pm_register_dialog(DLG_NAMES, &names_tmpl);
}

// Messages handled completely return 0, the others go on to WinDefDlgProc. WM_COMMAND must not get
// there: PM's default handling of it dismisses the dialog, so any button would close the panel.
MRESULT AuthDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        panel_place(hwnd);
        panel_keep_windata(hwnd, mp2);
        WinSendDlgItemMsg(hwnd, AUTH_USERID, EM_SETTEXTLIMIT, MPFROMSHORT(110), 0);
        // The owner's own line is shown when the panel opens; the refill in auth_command leaves it
        // out.
        fill_auth_list(hwnd, true);
        choose_access(hwnd, true);
        std::snprintf(accesstype, sizeof accesstype, "ro");
        panel_help_color(hwnd, AUTH_HELP_LINE);
        // In PM a 0 from WM_INITDLG means that the procedure has not moved the focus itself.
        return 0;
    case WM_CONTROL: {
        // For WM_CONTROL the low half of mp1 is the control's id and the high half the
        // notification code.
        USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
        if (id == AUTH_READ_ONLY_BUTTON && code == BN_CLICKED) {
            choose_access(hwnd, true);
            std::snprintf(accesstype, sizeof accesstype, "ro");
        } else if (id == AUTH_READ_WRITE_BUTTON && code == BN_CLICKED) {
            choose_access(hwnd, false);
            std::snprintf(accesstype, sizeof accesstype, "rw");
        } else if (id == AUTH_LIST && code == LN_SELECT) {
            // From "anna/READ-WRITE" the field gets "anna"; without a slash, find gives npos and
            // the whole text is taken. The radio buttons are not touched, so a following Change
            // stores the access checked there, not the one shown in the list.
            std::string item = selected_item(hwnd, AUTH_LIST);
            if (!item.empty())
                WinSetDlgItemText(hwnd, AUTH_USERID, item.substr(0, item.find('/')).c_str());
        }
        return 0;
    }
    case WM_CONTROLPOINTER:
        panel_hover(hwnd, SHORT1FROMMP(mp1), AUTH_HELP_LINE, auth_hover(SHORT1FROMMP(mp1)));
        // Leaves the switch instead of returning, so that the default handling still supplies the
        // mouse pointer.
        break;
    case WM_COMMAND:
        auth_command(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Built like AuthDlgProc, but an address is split over two entry fields here and put together
// again in names_command.
MRESULT NameDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        panel_place(hwnd);
        panel_keep_windata(hwnd, mp2);
        // These limits go with the sizes 16 and 94 in names_command, each one larger for the NUL;
        // change them in pairs.
        WinSendDlgItemMsg(hwnd, NAMES_USERID, EM_SETTEXTLIMIT, MPFROMSHORT(15), 0);
        WinSendDlgItemMsg(hwnd, NAMES_MACHINE, EM_SETTEXTLIMIT, MPFROMSHORT(93), 0);
        fill_names_list(hwnd);
        panel_help_color(hwnd, NAMES_HELP_LINE);
        return 0;
    case WM_CONTROL:
        if (SHORT1FROMMP(mp1) == NAMES_LIST && SHORT2FROMMP(mp1) == LN_SELECT) {
            std::string item = selected_item(hwnd, NAMES_LIST);
            if (item.empty())
                return 0;
            // Split at the first "@": "anna@host1" puts "host1" into the machine field and "anna"
            // into the userid field. An entry without "@" brings a message and leaves both fields
            // as they were.
            size_t at = item.find('@');
            if (at == std::string::npos) {
                display_error("Error: In name specification.  Use userid@machine format");
                return 0;
            }
            WinSetDlgItemText(hwnd, NAMES_MACHINE, item.substr(at + 1).c_str());
            WinSetDlgItemText(hwnd, NAMES_USERID, item.substr(0, at).c_str());
        }
        return 0;
    case WM_CONTROLPOINTER:
        panel_hover(hwnd, SHORT1FROMMP(mp1), NAMES_HELP_LINE, names_hover(SHORT1FROMMP(mp1)));
        break;
    case WM_COMMAND:
        names_command(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE:
        WinDismissDlg(hwnd, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
