// The reminder schedule of the timed-execution service: one line per
// reminder of today, each running "REMINDER" with the entry's first line.
#pragma once
#include <ctime>
#include <optional>
#include <string>

// An entry's text as a schedule line may carry it: at most 80
// characters, with double quotes, "%" (a line break in the syntax) and
// control characters blanked, so it can never become schedule syntax.
std::string reminder_text(const char *address1);

// "hour minute * * month day year REMINDER "text"" for the reminder
// moment; the year as the schedule syntax reads it (less 1900 before
// 2000, the full year from 2000 on).
std::string reminder_dated_line(const struct tm &moment, const char *address1);

// "hour minute * * * * *  REMINDER "text"": every day at that time.
std::string reminder_weekly_line(int hour, int minute, const char *address1);

// Today's lines with the calendar file pair open: the entries under
// today's key (every one of them, whatever its alarm), then the weekly
// items of today's weekday whose alarm is on. Refreshes `today`. None
// when the index met a database error: what the walk gave is not today.
std::optional<std::string> reminder_lines();

// Builds today's lines and replaces "VESPROT.RMD" with them; a short beep
// when the file cannot be written. False, with the file left alone, when
// the index is damaged.
bool write_reminder_lines();

// Opens the calendar file pair and writes the reminder file from it;
// leaves the file alone when the pair does not open, and when its index
// is damaged, which the data-file message then reports.
void write_reminder_file();
