// The checks a reply passes before the client believes it, and every
// message about a reply.
#pragma once
#include "platform/pm/pmtypes.h"
#include "protocol/calx.h"

#include <optional>
#include <string>

extern const char RPCerrorMessage[];

void check_date_results(res *recv_data, HWND hwnd);
void check_date_time_results(res *recv_data, HWND hwnd);
void check_set_results(res *recv_data, HWND hwnd);
void check_unset_results(res *recv_data);
void check_check_auth_results(res *recv_data);
// 1 when the reply names the host that was called, else 0 after a box.
int check_srv_auth(res *recv_data);

void process_found_string(const std::string &string, HWND hwnd, const std::string &hostname);
void process_error(int error, const std::string &srv_host);
void process_operation_error(const std::string &srv_host);

// The text of an O_PAQ reply: what arrived, up to its first NUL; none when
// the reply carries no bytes.
std::optional<std::string> reply_text(const res *reply);
// The reply's server name (empty when none came).
std::string reply_server(const res *reply);
