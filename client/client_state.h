// The state of TOVINAS that lives for the whole run: who and where the
// user is, the chosen persons and the servers to call, and the flags the
// panels share.
#pragma once
#include "platform/pm/pmtypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// An empty selection slot and a field never set hold this marker.
constexpr const char *EMPTY_MARK = "@#$&";

constexpr int MAX_PERSONS = 20;
// Slot sizes with their NUL: a text longer than the slot is cut.
constexpr size_t NAME_SLOT_SIZE = 112;
constexpr size_t HOST_SLOT_SIZE = 102;
constexpr size_t CLIENT_HOST_SIZE = 100;
constexpr size_t DIRECTORY_SIZE = 350;
constexpr size_t HEADING_SIZE = 50;

// The panels' sizes are those of their contents; the title bar comes on
// top (dialog units).
constexpr LONG TITLE_ROOM = 12;

using Slots = std::array<std::string, MAX_PERSONS>;

extern Slots szCurrentName;    // the chosen addresses
extern Slots szNewCurrentName; // their copy for Cancel of Select Persons
extern Slots szHosts;          // the servers to call
extern Slots old_nconn_lbox;   // the remembered nickname-list selection
extern int16_t num_names;
extern int16_t temp_num_names;
extern int16_t total_conn;
extern int16_t curr_req;
extern int16_t old_nconn_lbox_num;
extern int16_t new_nconn_lbox_num;
extern int16_t ignore_control;
extern int16_t select_names;
extern int16_t help_on;

extern std::string szYrUid;    // the own calendar user id
extern std::string datestring; // the last date, begin and end a panel sent
extern std::string begintime;
extern std::string endtime;
extern std::string clnt_host; // the own host name
extern std::string directory; // the calendar directory
extern std::string heading;   // the frame title
extern std::string CurrentYear;

extern uint16_t TARVOSK; // 1: ask the LAN requester for the user id
extern uint16_t USEENV;  // 1 after option u
extern int16_t init;     // 1: the user id is still to be asked
extern ULONG help_color;

extern HWND Clhwnd;                // the main client window
extern int16_t TOVIN_ix, TOVIN_iy; // where the next response window goes

// The window class, also every message box's title.
extern const char *const szClientClass;

// Per-panel hover state, passed by the opener as creation parameter.
struct _WINDATA {
    USHORT sPrevID = 0;
};

// Every slot "@#$&".
void mybzero(Slots &buffer);
bool is_empty_mark(std::string_view text);

// A text cut to what a slot of `size` bytes (with its NUL) holds.
std::string bounded(std::string_view text, size_t size);

// The own user id must fit the server's auth.cal field: a longer one
// would be cut there and could match another user's line.
bool userid_fits(std::string_view userid);
std::string userid_too_long_message(std::string_view userid);

// Back to the state at start (for tests and a fresh start).
void reset_client_state();
