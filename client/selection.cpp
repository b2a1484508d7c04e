/*
 * Keeps the chosen addresses in step with the nickname list, derives the hosts from them and sends
 * a request to each host in turn. A list click updates szCurrentName by comparing the new list
 * selection with the remembered one, so typed addresses survive. strip_names then fills szHosts
 * and total_conn, which must happen before run_request_loop walks them. The loop handles one
 * connection at a time and publishes its position in curr_req.
 */
#include "client/selection.h"

#include "client/client_state.h"
#include "client/connection.h"
#include "client/list_files.h"
#include "client/messages.h"
#include "client/reply_checks.h"
#include "client/tovinas.h"
#include "platform/kernel/files.h"
#include "platform/pm/pm.h"
#include "protocol/calfiles.h"

#include <cstdio>
#include <vector>

namespace {

// Compares without regard to case; the empty marker matches nothing.
bool same_name(const std::string &a, const std::string &b)
{
    return !is_empty_mark(a) && !is_empty_mark(b) && same_user(a, b);
}

bool among(const std::string &name, const Slots &names, int count)
{
    for (int i = 0; i < count && i < MAX_PERSONS; ++i)
        if (same_name(name, names[i]))
            return true;
    return false;
}

void set_field(HWND hwnd, int slot, const char *text)
{
    // While the flag is 1, address_field_event drops the notifications that this write causes.
    ignore_control = 1;
    WinSetDlgItemText(hwnd, SELECT_FIRST_FIELD + slot, text);
    ignore_control = 0;
}

} // namespace

// Applies only the difference between the old and new list selection. With {x, A, B} chosen, where
// x was typed, a change in the list from A, B to B, C first appends C and then removes A, which
// leaves {x, B, C}.
void read_nconn_dlg_input(HWND hwnd, int)
{
    Slots current;
    new_nconn_lbox_num = 0;
    SHORT item = LIT_FIRST;
    while (new_nconn_lbox_num < MAX_PERSONS) {
        // LM_QUERYSELECTION searches on from the item passed in, so feeding back the last result
        // steps through the selected entries until LIT_NONE.
        item = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, SELECT_LIST, LM_QUERYSELECTION, MPFROMSHORT(item), 0));
        if (item == LIT_NONE)
            break;
        char text[111];
        WinSendDlgItemMsg(hwnd, SELECT_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof text), MPFROMP(text));
        current[new_nconn_lbox_num++] = text;
    }

    // Newly selected names join the chosen addresses, unless the last
    // chosen one is the same.
    for (int i = 0; i < new_nconn_lbox_num; ++i) {
        const std::string &name = current[i];
        if (among(name, old_nconn_lbox, old_nconn_lbox_num))
            continue;
        if (num_names >= MAX_PERSONS)
            continue;
        if (num_names > 0 && same_user(szCurrentName[num_names - 1], name))
            continue;
        szCurrentName[num_names++] = bounded(name, NAME_SLOT_SIZE);
    }

    // Deselected names leave the chosen addresses, every copy of them.
    for (int j = 0; j < old_nconn_lbox_num && j < MAX_PERSONS; ++j) {
        const std::string &gone = old_nconn_lbox[j];
        if (is_empty_mark(gone) || among(gone, current, new_nconn_lbox_num))
            continue;
        // Stops at the first empty mark, so it relies on the used slots being packed; the shift
        // below keeps them that way.
        for (int i = 0; i < MAX_PERSONS && !is_empty_mark(szCurrentName[i]); ++i) {
            if (!same_user(szCurrentName[i], gone))
                continue;
            int last = i;
            while (last + 1 < MAX_PERSONS && !is_empty_mark(szCurrentName[last + 1])) {
                szCurrentName[last] = szCurrentName[last + 1];
                ++last;
            }
            szCurrentName[last] = EMPTY_MARK;
            --num_names;
            // The scan goes on at the next position: of two equal
            // neighbours, the second stays.
        }
    }

    // Blanks the unused fields and marks their slots, then rewrites the used ones, so that field i
    // shows slot i again.
    for (int i = num_names; i < MAX_PERSONS; ++i) {
        set_field(hwnd, i, "");
        szCurrentName[i] = EMPTY_MARK;
    }
    for (int i = 0; i < num_names; ++i)
        set_field(hwnd, i, szCurrentName[i].c_str());

    // Must come last, since both loops above still need the previous list selection.
    for (int i = 0; i < MAX_PERSONS; ++i)
        old_nconn_lbox[i] = i < new_nconn_lbox_num ? current[i] : std::string(EMPTY_MARK);
    old_nconn_lbox_num = new_nconn_lbox_num;
}

// Returns 1 with total_conn at 0 if the names file can't be opened, so a following request loop
// contacts nobody. The file is opened only as a test and nothing is read from it.
int strip_names()
{
    total_conn = 0;
    std::string path = names_cal_path();
    FILE *f = kernel_fopen(path, "r");
    if (!f) {
        display_error("Cannot open file " + path);
        return 1;
    }
    std::fclose(f);
    for (int i = 0; i < num_names && total_conn < MAX_PERSONS; ++i) {
        const std::string &address = szCurrentName[i];
        size_t at = address.find('@');
        // An address without '@' is reported and skipped: {ann@h1, bob, cy@h3} gives the hosts h1
        // and h3 and a total_conn of 2. An index into szHosts therefore need not match one into
        // szCurrentName.
        if (at == std::string::npos) {
            display_error("Error: In specifying name of " + address + " Use \"person@address\" format");
            continue;
        }
        szHosts[total_conn++] = bounded(address.substr(at + 1), HOST_SLOT_SIZE);
    }
    return 0;
}

// Stores pointers into the global strings, not copies, so those strings must not be reassigned
// while the request is in use.
void fill_caller(args &request)
{
    request.clnt_username = szYrUid.data();
    request.clnt_passwd = szYrUid.data();
    request.clnt_host_name = clnt_host.data();
}

void run_request_loop(HWND hwnd, const RunStatus &status, int request, args *request_args,
                      const std::function<void(res *)> &check)
{
    for (curr_req = 0; curr_req < total_conn; ++curr_req) {
        std::string host = szHosts[curr_req];
        WinSetDlgItemText(hwnd, status.label, "Status :");
        WinSetDlgItemText(hwnd, status.help_line, (status.connecting + host).c_str());
        // A host that can't be reached is passed over after the status line is reset, and the loop
        // goes on with the next one.
        if (!establish_connection(host)) {
            WinSetDlgItemText(hwnd, status.label, status.idle_label);
            WinSetDlgItemText(hwnd, status.help_line, "Place cursor on item for help.");
            continue;
        }
        WinSetDlgItemText(hwnd, status.help_line, ("Communicating with " + host + ". Please wait").c_str());
        res *reply = communicate(request, request_args);
        WinSetDlgItemText(hwnd, status.label, status.idle_label);
        WinSetDlgItemText(hwnd, status.help_line, "Place cursor on item for help.");
        // Runs before disconnect and while curr_req still points at this host, so the check can
        // tell whose reply it has.
        check(reply);
        disconnect();
    }
}

void check_auth(HWND hwnd)
{
    // Can live on the stack because run_request_loop finishes before this function returns. The
    // braces zero the members that aren't set below.
    args request{};
    fill_caller(request);
    request.request_sent_to_srv = CHECK_AUTH;
    request.arg_data.dtype = I_NT;
    request.arg_data.data_u.intdata = 0;
    // The idle label repeats the template's text for ACCESS_LABEL, so the panel looks as before
    // once a host is done.
    run_request_loop(hwnd, {ACCESS_LABEL, ACCESS_HELP_LINE, "Connecting with ", "Help Message:"}, CHECK_AUTH, &request,
                     [](res *reply) { check_check_auth_results(reply); });
}
