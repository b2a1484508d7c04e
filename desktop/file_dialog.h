// The calendar file dialog ("Load a calendar to display", template 20):
// walks the drives and directories, picks a record file for Open, or
// starts a second TOVIN on one.
#pragma once
#include "platform/pm/pm.h"

#include <cstddef>

// The size of the caller's file-name buffer.
constexpr size_t FILE_DIALOG_NAME_SIZE = 260;

// The directory the lists show, with a trailing separator; a bare name
// typed into the field is taken relative to it.
extern char dir_prefix[FILE_DIALOG_NAME_SIZE];

void register_file_dialog();

// Fills the directory and file lists from the text (a directory, a
// drive, a pattern or a file name): 0 when it names a plain file (nothing
// changes, the caller takes the name), otherwise 1 (the lists show the
// text's directory, or an error was reported). The process's current
// directory follows the lists and stays where they were left.
int fill_dir_lists(HWND dialog, USHORT directory_list, USHORT file_list, USHORT name_field, const char *text,
                   const char *pattern);

// Dialog procedure; the creation parameter is the caller's buffer of
// FILE_DIALOG_NAME_SIZE bytes. Result 1 when Open chose a file (its full
// name is in the buffer), 0 otherwise.
MRESULT DLGDIRPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Runs the dialog modally on the buffer, which holds the first pattern.
ULONG run_file_dialog(HWND owner, char *file_name);

// The box of the file dialog's messages (caption "File list error!").
void file_list_error(HWND owner, const char *text);
