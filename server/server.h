// The calendar request server: state set at start-up, the per-request
// frame and the request bodies.
#pragma once
#include "platform/bolvante/bolvante.h"
#include "protocol/calfiles.h"
#include "protocol/calx.h"
#include "store/index_walk.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

// Field sizes of the start-up state (with their NUL).
constexpr size_t OWNER_USERID_SIZE = 10;
constexpr size_t SERVER_HOST_NAME_SIZE = 100;
constexpr size_t CALENDAR_DIRECTORY_MAX = 340;
// The reply text and its NUL.
constexpr size_t SEND_BUFFER_SIZE = 8192;
// auth.cal paths of the request longer than this are cut.
constexpr size_t FILE_FRESH_PATH_MAX = 349;

extern std::string owner_userid;
extern std::string server_host_name;
extern std::string calendar_directory;
extern int16_t everyone_readable;
extern int16_t use_lan_requester;

extern char *send_buffer;
extern SVCXPRT *caller_transport;
extern char *cal_file_buffer;
extern char *ind_file_buffer;
// The length of the datagram being served (SIZE_MAX when not known): a
// request is decoded from these bytes only.
extern size_t arrived_bytes;

// The calendar pair of the request being served, made by cal_prog_4 for
// each request and handed down to the bodies.
struct request_pair {
    // openfiles: 0 read and write, 1 read only, 2 failed (the bodies then
    // leave the store alone).
    int16_t open_result = 2;
    // A body closed the pair itself (a booking or cancellation commits
    // before its reply goes out): the frame does not close it again.
    bool closed = false;
};

// calendar_directory + "\auth.cal".
std::string auth_cal_path();

// Start-up: everything before the service loop. Returns the exit code of
// a failed start, or 0 with the transport registered.
int server_start(int argc, char **argv);
// The whole program.
int server_main(int argc, char **argv);

// Opens the pair of the current directory for a request. An index that
// is not known whole is read whole first: a damaged one is marked failed
// (pair_index_failed), and no body runs on it.
int16_t open_calendar();

// The routine registered for the calendar program.
void cal_prog_4(svc_req *request, SVCXPRT *transport);
void cal_dispatch(svc_req *request, SVCXPRT *transport, request_pair &pair);

// Caller validation: 0 refused, 1 allowed, 2 or 3 for CHECK_AUTH.
int16_t check_client(const args *request);
int16_t check_user_auth(const std::string &host_name, const args *request);

// Bodies.
int16_t list_day_entries(const char *date);
int16_t check_time_slot(request_pair &pair, const cal_structtype *request);
void relist_day(request_pair &pair, const char *date);
int16_t add_entry(request_pair &pair, const cal_structtype *request);
int16_t delete_entry(request_pair &pair, const cal_structtype *request);
int16_t read_calendar_files(const request_pair &pair, const file_structtype *request, res *reply);

// The request log on standard output. Texts that came from outside go
// through shown(), which escapes control characters; log_listing() keeps
// the listing's own line breaks and tabs. A request's log is gathered and
// goes out whole, in one write, at server_log_flush.
void server_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string shown(std::string_view text);
std::string text_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_listing(const char *text);
void server_log_flush();

// Appends to send_buffer when the text fits with its NUL.
bool send_buffer_append(std::string_view text);
void send_buffer_set(std::string_view text);

// A date of a request: "%d/%d/%d" as month, day and the wire year.
struct asked_date {
    int16_t month = 0;
    int16_t day = 0;
    int16_t year = 0; // as the wire gave it
    int full_year = 0;
    int32_t midnight = -1;
};
// False when the text holds fewer than three numbers, a number outside
// 16 bits, or a date that has no local-time value.
bool parse_asked_date(const char *text, asked_date &date);
// The value of `date` at the "%d:%d" time in `text`; false as above.
bool parse_asked_time(const char *text, const asked_date &date, int32_t &value);

// Date, begin and end of a slot request, each logged under its label
// once read; the status of the first field that does not parse, else
// NO_ERROR.
int16_t parse_slot(const cal_structtype *request, const char *begin_label, const char *end_label, asked_date &date,
                   int32_t &begin, int32_t &end);

// The key texts of a day's entries and of its weekday's weekly items.
std::string day_key_of(const asked_date &date);
std::string weekday_key_of(const asked_date &date);

// Collision of an entry (its record read through `records` into person)
// with the slot [T, U): 1 when it collides or its record cannot be read,
// else 0.
int16_t times_overlap(record_reader &records, const index_entry &entry, int32_t begin, int32_t end);
int16_t daytimes_overlap(record_reader &records, const index_entry &entry, int32_t begin, int32_t end);
int32_t minutes_of_day(int32_t value);
// The rule itself, on values already read.
bool slot_collides(int32_t start, int32_t finish, int32_t begin, int32_t end);
