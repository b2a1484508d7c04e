// From the Select Persons panel's choices to the servers to call, and the
// request loop that calls them one after the other.
#pragma once
#include "platform/pm/pmtypes.h"
#include "protocol/calx.h"

#include <functional>

void read_nconn_dlg_input(HWND hwnd, int from_where);
// Builds szHosts and total_conn: 0, or 1 when names.cal cannot be opened.
int strip_names();
void check_auth(HWND hwnd);

// The panels' status line during a run.
struct RunStatus {
    USHORT label; // "Status :" while a server is called
    USHORT help_line;
    const char *connecting; // "Connecting to " or "Connecting with "
    const char *idle_label; // "Help Message:" (or the Delete panel's)
};

// Sends `request` to every server of the selection in turn and hands each
// reply (or null) to `check`; a failure at one server never stops it.
void run_request_loop(HWND hwnd, const RunStatus &status, int request, args *request_args,
                      const std::function<void(res *)> &check);

// Fills the caller's part of a request: the own user id twice and the own
// host name.
void fill_caller(args &request);

void givehelp(int code, HWND hwnd);
