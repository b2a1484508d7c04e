/*
 * Keeps the values that the panels and the connection code share as plain globals, with small
 * helpers to mark slots empty, cut texts and check the user id. reset_client_state puts the
 * selections, counters and flags back, but leaves the host name, directory, heading, year, help
 * colour and main window handle as they are.
 */
#include "client/client_state.h"

#include "protocol/calfiles.h"

Slots szCurrentName;
Slots szNewCurrentName;
Slots szHosts;
Slots old_nconn_lbox;
int16_t num_names = 0;
int16_t temp_num_names = 0;
int16_t total_conn = 0;
int16_t curr_req = 0;
int16_t old_nconn_lbox_num = 0;
int16_t new_nconn_lbox_num = 0;
int16_t ignore_control = 0;
int16_t select_names = 0;
int16_t help_on = 0;

std::string szYrUid = EMPTY_MARK;
std::string datestring = EMPTY_MARK;
std::string begintime = EMPTY_MARK;
std::string endtime = EMPTY_MARK;
std::string clnt_host;
std::string directory;
std::string heading;
std::string CurrentYear;

uint16_t TARVOSK = 1;
uint16_t USEENV = 0;
int16_t init = 0;
ULONG help_color = 0;

HWND Clhwnd = 0;
int16_t TOVIN_ix = 150, TOVIN_iy = 0;

const char *const szClientClass = " TOVINAS ";

void mybzero(Slots &buffer)
{
    for (auto &slot : buffer)
        slot = EMPTY_MARK;
}

bool is_empty_mark(std::string_view text) { return text == EMPTY_MARK; }

// The result has at most size - 1 characters: size 4 turns "hello" into "hel". Size 0 gives an
// empty text instead of wrapping round to a huge length.
std::string bounded(std::string_view text, size_t size) { return std::string(text.substr(0, size > 0 ? size - 1 : 0)); }

bool userid_fits(std::string_view userid) { return userid.size() <= AUTH_USERID_MAX; }

std::string userid_too_long_message(std::string_view userid)
{
    return "Error: The userid " + std::string(userid) + " is longer than " + std::to_string(AUTH_USERID_MAX) +
           " characters, which the calendar servers cannot tell apart";
}

void reset_client_state()
{
    mybzero(szCurrentName);
    mybzero(szNewCurrentName);
    // Emptied, not marked: is_empty_mark is false for these slots after a reset.
    for (auto &h : szHosts)
        h.clear();
    for (auto &o : old_nconn_lbox)
        o.clear();
    num_names = temp_num_names = total_conn = curr_req = 0;
    old_nconn_lbox_num = new_nconn_lbox_num = 0;
    ignore_control = select_names = help_on = 0;
    szYrUid = datestring = begintime = endtime = EMPTY_MARK;
    TARVOSK = 1;
    USEENV = 0;
    init = 0;
    TOVIN_ix = 150;
    TOVIN_iy = 0;
}
