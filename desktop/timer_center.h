// The Timer Control Center: TOVIN's editor of the timed-execution
// service's administration schedule "VESPROT.ADM" (template 1100).
#pragma once
#include "desktop/tovin.h"
#include "platform/pm/pm.h"

#include <array>
#include <string>
#include <string_view>

// Commands that no control sends: load, save, append, clear.
constexpr USHORT SCHEDULE_LOAD = 1022, SCHEDULE_SAVE = 1023, SCHEDULE_APPEND = 1024, SCHEDULE_CLEAR = 1025;

// A schedule line's eight fields in line order: hour, minute, week of the
// month, weekday, month, day, year, command.
using timer_fields = std::array<std::string, 8>;

// The line "Program" (or, with `remind`, "Remind") builds: each field and
// one blank; Remind writes REMINDER and the command text in quotes.
std::string build_timer_line(const timer_fields &fields, bool remind);

// A line picked apart at blanks and tabs: the first seven words, then the
// rest of the line from the eighth word on. A line of fewer words gives
// the words it has and empty fields after them.
timer_fields split_timer_line(std::string_view line);

// Where the dialog reads and writes the administration file: the file
// found along DPATH, else "C:\VESPROT.ADM" when it exists; for a file that
// does not exist yet, the USER.DATA directory when that is set, else
// "C:\VESPROT.ADM". Appending to a file that does not exist yet goes to
// the DPATH file or "C:\VESPROT.ADM", never to the USER.DATA directory.
struct timer_file_place {
    std::string path;
    bool exists = false;
};
timer_file_place find_timer_file(bool append);

void register_timer_center();
MRESULT POLLINGWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
void fill_timer_pick_lists(HWND dialog);
void apply_timer_mode(HWND dialog, int mode);

// Runs the dialog modally on the desktop, owned by `owner`.
void open_timer_control_center(HWND owner);
