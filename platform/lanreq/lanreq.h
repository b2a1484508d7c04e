// The LAN requester's workstation query, as far as the calendar programs
// use it: who is logged on. On Linux the logged-on user is the login name
// of the session, else the account name of the real user id.
#pragma once
#include <cstdint>

// Result codes of NetWkstaGetInfo.
constexpr uint16_t NERR_Success = 0;
constexpr uint16_t ERROR_INVALID_LEVEL = 124;
constexpr uint16_t NERR_BufTooSmall = 2123;
constexpr uint16_t NERR_WkstaNotStarted = 2138;

// Level 1 of the workstation information. The texts lie in the caller's
// buffer behind the structure.
struct wksta_info_1 {
    char *wki1_computername;
    char *wki1_username; // the logged-on user's id
    char *wki1_langroup;
    char *wki1_logon_domain;
};

// NetWkstaGetInfo for the local workstation (`server` null or empty):
// fills `buffer` with a wksta_info_1 and its texts. `total_avail` gets the
// size needed; a buffer that is too small (an empty one included) answers
// NERR_BufTooSmall and holds nothing. Only level 1 is known; a remote
// server or no known user answers NERR_WkstaNotStarted.
uint16_t NetWkstaGetInfo(const char *server, int16_t level, char *buffer, uint16_t buflen, uint16_t *total_avail);
