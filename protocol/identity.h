// Who and where the calendar client and server are: the own host name and
// the logged-on user's id.
#pragma once
#include <string>

// The own host name: the value of HOSTNAME when it is set (the resolver is
// then not asked), else h_ostname's. 0 when a name is known, -1 otherwise.
int getmyhostname(std::string &name);

// The official name of the own address by reverse look-up: 0, or 1 when
// the host has no address or the address has no entry.
int h_ostname(std::string &h_name);

// The LAN requester's logged-on user id: 0, or 1 when none is known
// (`user_id` then keeps its value).
int userinfo(std::string &user_id);

// The value of USER: 0, or 1 when USER is not set (`user_id` unchanged).
int userinfoenv(std::string &user_id);
