/*
 * Takes a reply from the calendar server through a fixed chain of tests and turns the outcome into
 * one or more messages. The five check functions for results each name the request they expect and
 * what a success shows, and leave the tests to check_text_reply for text replies or
 * check_int_reply for integer ones. A failed test ends the chain, so later steps may rely on what
 * earlier ones proved, first of all that the reply is not null. curr_req and server_machine_name
 * must still describe the host that was called when a check runs.
 */
#include "client/reply_checks.h"

#include "client/client_state.h"
#include "client/connection.h"
#include "client/messages.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <strings.h>

const char RPCerrorMessage[] =
    "The remote machine is not responding at this time. Some possible causes for the error are:\n"
    "1) The remote machine is not running TCP/IP\n"
    "2) The remote machine is not running the calendar server\n"
    "3) The remote machine is not running PORTMAP\n";

namespace {

// Looks the host up by curr_req when the message is built; an index outside 0 to MAX_PERSONS - 1
// gives an empty name instead of reading past szHosts.
std::string called_host() { return curr_req >= 0 && curr_req < MAX_PERSONS ? szHosts[curr_req] : std::string(); }

// Host names are compared without regard to case, so ALPHA matches alpha. The sizes are compared
// first, because strncasecmp bounded by a.size() would otherwise accept a name that merely begins
// with a.
bool same_name(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// Set and time query, status TIME_NOT_FREE: what is booked that day.
void show_appointments(const res *reply, HWND hwnd)
{
    auto text = reply_text(reply);
    if (!text) {
        display_error("Error: Null string obtained from server");
        return;
    }
    display_message("Appointments for specified day are:\r\n" + *text, hwnd);
}

void show_text(const res *reply, HWND hwnd)
{
    process_found_string(reply_text(reply).value_or(""), hwnd, reply_server(reply));
}

} // namespace

std::optional<std::string> reply_text(const res *reply)
{
    if (!reply || reply->res_data.dtype != O_PAQ)
        return std::nullopt;
    const auto &bytes = reply->res_data.data_u.opaqdata;
    if (!bytes.opaqdata_val)
        return std::nullopt;
    // The bytes need not end in a NUL, so the length received bounds the scan. Five bytes holding
    // a, b, NUL, c, d give "ab".
    size_t length = strnlen(bytes.opaqdata_val, bytes.opaqdata_len);
    return std::string(bytes.opaqdata_val, length);
}

std::string reply_server(const res *reply) { return reply && reply->srv_host_name ? reply->srv_host_name : ""; }

int check_srv_auth(res *recv_data)
{
    std::string server = reply_server(recv_data);
    if (same_name(server_machine_name, server))
        return 1;
    // This box is followed by a second one from the calling check, which reports the 0 in its own
    // words.
    display_error("Response received from illegal server " + server);
    return 0;
}

void process_found_string(const std::string &string, HWND hwnd, const std::string &hostname)
{
    // A leading tab marks a text that is shown as it stands; any other text, an empty one
    // included, gets the host line above it.
    if (!string.empty() && string[0] == '\t')
        display_message(string, hwnd);
    else
        display_message("Entries for host:'" + hostname + "'\r\n" + string, hwnd);
}

void process_error(int error, const std::string &srv_host)
{
    const char *format;
    switch (error) {
    case INVALID_DATE_FOR_ADD:
        format = "Error : The date sent to remote server %s was invalid";
        break;
    case INVALID_ENDTIME_FOR_ADD:
        format = "Error : The end-time sent to remote server %s was invalid";
        break;
    case INVALID_REQUEST:
        format = "Error : The request for operation sent to remote server %s was invalid";
        break;
    case INVALID_DATUM:
        format = "Error : The data to remote server %s was invalid";
        break;
    case MEMO_TOO_LONG:
        format = "Error : The memo for adding entry to remote server %s was too long";
        break;
    case INVALID_TIME_FOR_ADD:
        format = "Error : The time sent to remote server %s was invalid";
        break;
    case DATE_NOT_FREE:
        format = "The specified date is not free on server %s";
        break;
    case TIME_NOT_FREE:
        format = "The specified time of date is not free on server %s";
        break;
    case INVALID_AUTH:
        format = "Error : The server %s does not consider you authorized to access the remote calendar";
        break;
    case TRY_LATER:
        format = "The remote calendar server %s is busy at the moment.  Try later.";
        break;
    case NO_ENTRY_MATCH:
        format = "There were no entries corresponding to specified date or time on server %s";
        break;
    case FILE_NOT_FOUND:
        format = "Error : Authentication file or calendar files on server %s  are missing.  Please try later";
        break;
    default:
        format = "Error: Unknown error message received from calendar server %s\n";
        break;
    }
    // The name came from the network: no fixed buffer, whatever its length.
    std::string message(format);
    // Each format above holds exactly one %s, and a new one must too: without it find returns npos
    // and replace throws std::out_of_range. Plain replacement also means that percent signs in the
    // host name have no effect.
    message.replace(message.find("%s"), 2, srv_host);
    display_error(message);
}

void process_operation_error(const std::string &srv_host)
{
    display_error("Error: An invalid operation was performed on server " + srv_host);
}

namespace {

// The three checks of a text reply differ only in the request echoed, the
// words of the type message and what a busy slot or a success shows.
void check_text_reply(res *recv_data, requestype expected, const char *types_error,
                      const std::function<void()> &time_not_free, const std::function<void()> &success)
{
    if (!recv_data)
        return display_error(RPCerrorMessage);
    if (!check_srv_auth(recv_data))
        return display_error("Error: Response received from illegal server\n");
    if (recv_data->request_got_from_srv != expected)
        return process_operation_error(reply_server(recv_data));
    // The type is tested before the status because the time_not_free step reads the text of a
    // reply that carries an error.
    if (recv_data->res_data.dtype != O_PAQ)
        return display_error(types_error);
    if (recv_data->error != NO_ERROR) {
        // A busy slot gets two messages: the status box first and then, once it is dismissed,
        // whatever time_not_free shows.
        process_error(recv_data->error, reply_server(recv_data));
        if (recv_data->error == TIME_NOT_FREE)
            time_not_free();
        return;
    }
    success();
}

// Cancel and access: the status is tested before the echo, and a reply of
// the wrong type is only noted on standard output.
void check_int_reply(res *recv_data, requestype expected, const std::function<void(int)> &success)
{
    if (!recv_data)
        return display_error(RPCerrorMessage);
    if (!check_srv_auth(recv_data))
        return display_error("Error: Response received from illegal server");
    // A reply that has both an error status and a wrong echo is reported by its status here,
    // whereas check_text_reply would report the echo.
    if (recv_data->error != NO_ERROR)
        return process_error(recv_data->error, reply_server(recv_data));
    if (recv_data->request_got_from_srv != expected)
        return process_operation_error(reply_server(recv_data));
    if (recv_data->res_data.dtype != I_NT) {
        std::fputs("Error: Argument-Result types do not match", stdout);
        std::fflush(stdout);
        return;
    }
    success(recv_data->res_data.data_u.intdata);
}

} // namespace

void check_date_results(res *recv_data, HWND hwnd)
{
    check_text_reply(
        recv_data, QUERY_IF_FREE_DATE, "Error: Argument-Result types do not match", [&] { show_text(recv_data, hwnd); },
        [&] { show_text(recv_data, hwnd); });
}

void check_date_time_results(res *recv_data, HWND hwnd)
{
    check_text_reply(
        recv_data, QUERY_IF_FREE_DATE_TIME, "Error: Argument-Return types do not match",
        [&] { show_appointments(recv_data, hwnd); }, [&] { show_text(recv_data, hwnd); });
}

void check_set_results(res *recv_data, HWND hwnd)
{
    // A taken slot lists that day's appointments. A success needs just one line, and display_error
    // serves for good news as well as bad.
    check_text_reply(
        recv_data, QUERY_AND_SET, "Error: Argument-Result types do not match",
        [&] { show_appointments(recv_data, hwnd); },
        [] { display_error("Entry added successfully to remote calendar on " + called_host()); });
}

void check_unset_results(res *recv_data)
{
    // The integer is ignored: passing the tests is what counts as deleted.
    check_int_reply(recv_data, QUERY_AND_UNSET,
                    [](int) { display_error("Entry deleted successfully from remote Calendar on " + called_host()); });
}

void check_check_auth_results(res *recv_data)
{
    check_int_reply(recv_data, CHECK_AUTH, [](int access) {
        if (access == 2)
            display_error("You have READ access on " + called_host());
        else if (access == 3)
            display_error("You have WRITE access on " + called_host());
        else // the server sends no other value; say what came rather than nothing
            display_error("Unknown access permission received from " + called_host());
    });
}
