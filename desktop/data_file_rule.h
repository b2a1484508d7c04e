// A daily view works on the calendar file named in its title, which may
// differ from the current one: around each of its store operations its
// file is made current and the current name is parked, then put back.
// One name can be parked, so at most two calendar files are in use.
#pragma once
#include <functional>
#include <string_view>

extern const char data_file_error_text[];
extern const char data_file_error_caption[];

// Shows the data-file error with the text given; the window program
// installs its message box.
void set_data_file_error(std::function<void(const char *text)> show);

// The data-file error for a calendar whose index an open or a walk found
// damaged: the message above, then a line that names the file and what
// was found. Shown only once the pair is closed again, so that nothing
// painted behind the box meets the pair still open.
void report_damaged_index(const char *data_file_name);

// The view's calendar file from its title: the text after the first
// apostrophe, less the title's last character. False when the title
// names none.
bool view_data_file_name(std::string_view title, std::string &name);

// 0 when the view's file is current (switched, or already so), 1 after
// the error message when it cannot be made so (a name is parked already,
// or the title names no file).
int enter_view_data_file(std::string_view view_title);

// Makes the parked name current again, if one is parked. 0.
int leave_view_data_file();
