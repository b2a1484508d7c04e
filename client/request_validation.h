// The request panels' checks of date and times, in the order the user
// sees their messages, and the wire texts they produce.
#pragma once
#include <optional>
#include <string>

struct RequestFields {
    std::string begin, end;       // "8:30a"; unused without times
    std::string month, day, year; // as typed
};

// Checks the fields; on the way writes datestring, begintime and endtime
// (also when a later step fails). The message of the first failure, or
// none when the request may go.
std::optional<std::string> validate_request_fields(const RequestFields &fields, bool with_times);

// scanf's "%Nd" on the start of a text (blanks skipped, at most `width`
// characters of the number, its sign included): false when no number.
bool scan_width(const std::string &text, int width, long &value);
