// What the daily view's clipboard, export, notes and day-timer commands
// make of a view's texts, apart from the windows: the clipboard text and
// how a pasted text fills the fields, the export file, and the command
// lines of the notes editor and of GASTOMIR.
#pragma once
#include "platform/kernel/command.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The six fields in Copy's order: Begin, End, lines 1-3, Lead.
constexpr uint16_t COPY_FIELD_ORDER[6] = {201, 202, 203, 204, 205, 206};

// Copy's text: each field followed by a line feed.
std::string copy_text(const std::vector<std::string> &fields);

// The fields a pasted text fills, in order: (field id, text). Copy's own
// form (a digit first or second, or six lines that each end in a line
// feed) fills the six fields up to the first one that has no line end;
// any other text fills the three text lines, line by line, each ended by
// a carriage return (with the line feed after it) or by a line feed.
std::vector<std::pair<uint16_t, std::string>> paste_plan(std::string_view text);

// The export file: the view's title, then the list lines, each (cut at
// 299 characters) on a line of its own.
std::string export_text(std::string_view title, const std::vector<std::string> &lines);

// The day's notes file in the notes directory: MMDDYY with the year less
// 1900 (three digits from 2000 on), as a native path.
std::string notes_file(std::string_view notes_dir, int month, int day, int year_1900);

// The editor started on the day's notes file in a session of its own,
// titled "Notes for MM/DD/YY". The editor setting may carry options of
// its own; the file is always one argument.
CommandLine notes_command(std::string_view editor, std::string_view notes_dir, int month, int day, int year_1900);

// GASTOMIR for a day: gastomir -mM -dD -yY -wW (weekday 0 = Sunday).
CommandLine day_timer_command(int month, int day, int year_1900, int weekday);
