// The calendar file dialog. Paths follow the kernel's rules: "\" and "/"
// both separate, "X:" names a drive's directory, names are found without
// regard to case; the lists show the native current directory.
#include "desktop/file_dialog.h"

#include "desktop/dlgdir.h"
#include "platform/kernel/command.h"
#include "platform/kernel/dirs.h"
#include "platform/kernel/paths.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"
#include "store/file_pair.h"
#include "store/pair_check.h"

#include <cctype>
#include <cstring>
#include <string>

// The directory that the lists show, ending in "/". fill_lists sets it and read_name puts it
// before bare names, so it has to follow each change of the listed directory.
char dir_prefix[FILE_DIALOG_NAME_SIZE] = "";

namespace {

// One less than the buffer size, which leaves room for the terminator.
constexpr size_t FIELD_LIMIT = FILE_DIALOG_NAME_SIZE - 1;
constexpr size_t WORK_LIMIT = 255;
// Longer patterns are cut to this many characters; "*.CAL" uses five.
constexpr size_t PATTERN_LIMIT = 13;

const char missing_text[] = "The selected file does not exist. Please ensure that you have typed the name correctly.";
const char too_long_text[] = "The file name is too long. Please choose a file with a shorter name.";

// A little taller than the top line needs, so the title bar of this
// layer's dialog font leaves it in view.
const DlgTemplate file_dialog_template{
    FILE_DIALOG_FRAME,
    "",
    77,
    26,
    220,
    161,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Open", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 50, 3, 32, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
        {FILE_START_BUTTON, WC_BUTTON, 90, 3, 32, 12, "Start", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {0xffff, WC_STATIC, 12, 137, 161, 8, "Select or type file name to open.", SS_TEXT},
        {FILE_NAME_LABEL, WC_STATIC, 12, 116, 71, 8, "File name...", SS_TEXT},
        {0xffff, WC_STATIC, 31, 100, 58, 8, "Directories", SS_TEXT},
        {FILES_LABEL, WC_STATIC, 147, 100, 31, 8, "Files", SS_TEXT},
        {FILE_NAME_FIELD, WC_ENTRYFIELD, 96, 116, 103, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {DIRECTORY_LIST, WC_LISTBOX, 12, 28, 87, 67, "", WS_TABSTOP},
        {FILE_LIST, WC_LISTBOX, 118, 28, 87, 66, "", WS_TABSTOP},
    },
};

// The caller's buffer while the dialog runs.
char *file_name = nullptr;

bool is_separator(char c) { return c == '\\' || c == '/'; }

size_t last_separator(const std::string &text) { return text.find_last_of("\\/"); }

// The caller's buffer must hold FILE_DIALOG_NAME_SIZE bytes, since up to FIELD_LIMIT characters
// and a terminator are written. Longer text is cut, and without a buffer nothing happens.
void set_buffer(const std::string &text)
{
    if (!file_name)
        return;
    size_t n = std::min(text.size(), FIELD_LIMIT);
    std::memcpy(file_name, text.data(), n);
    file_name[n] = '\0';
}

void empty_buffer() { set_buffer(""); }

void add_line(HWND list, const std::string &line)
{
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
}

// Step 4: a drive named by the text becomes current. Its current
// directory is the one the process is in when that lies on the drive,
// else the drive's own directory.
bool select_drive(char letter)
{
    auto drive = kernel_drive(letter);
    if (!drive)
        return false;
    // Both sides of the comparison below end in "/", so that a root "/mnt/c" does not match a
    // current directory "/mnt/cd".
    std::string here = kernel_current_dir(), root = kernel_resolve_path(*drive);
    if (!root.empty() && root.back() != '/')
        root += '/';
    // Returning without a change keeps the user's present subdirectory on that drive.
    if ((here + "/").compare(0, root.size(), root) == 0)
        return true;
    return kernel_change_dir(*drive);
}

// Step 5: the directory part of the text becomes current.
bool change_directory(std::string &work)
{
    if (kernel_is_directory(work)) {
        if (!kernel_change_dir(work))
            return false;
        work += "/*.*";
        return true;
    }
    size_t at = last_separator(work);
    // A bare pattern such as "*.TXT" applies to the directory that is already current.
    if (at == std::string::npos)
        return true;
    return kernel_change_dir(work.substr(0, at)) || kernel_change_dir(work.substr(0, at + 1));
}

// Lists the process's current directory, so select_drive and change_directory must have run first.
// Only the pattern is taken from work; its directory part is ignored here.
void fill_lists(HWND dialog, USHORT directory_list, USHORT file_list, USHORT name_field, const std::string &work)
{
    HWND directories = WinWindowFromID(dialog, directory_list);
    HWND files = WinWindowFromID(dialog, file_list);
    // Painting is held off until both lists are full and is switched on again at the end, so an
    // early return added in between would leave them frozen.
    WinEnableWindowUpdate(directories, FALSE);
    WinEnableWindowUpdate(files, FALSE);
    WinSendMsg(directories, LM_DELETEALL, 0, 0);
    WinSendMsg(files, LM_DELETEALL, 0, 0);

    // Braces mark drives and brackets mark directories; take_line relies on these to tell the
    // lines apart.
    for (char letter : kernel_drive_letters())
        add_line(directories, std::string("{") + letter + "}");
    std::string here = kernel_current_dir();
    for (const found_name &entry : kernel_find_names(".", "*", true))
        if (!(entry.name == ".." && here == "/"))
            add_line(directories, "[" + entry.name + "]");

    // The colon counts as a cut too, so "D:*.TXT" gives the pattern "*.TXT".
    size_t cut = work.find_last_of("\\/:");
    // Upper-cased as the text is; the search ignores case anyway.
    std::string pattern = cut == std::string::npos ? work : work.substr(cut + 1);
    for (char &c : pattern)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const found_name &entry : kernel_find_names(".", pattern, false))
        add_line(files, entry.name);

    std::string prefix = here;
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    snprintf(dir_prefix, sizeof dir_prefix, "%s", prefix.c_str());
    HWND field = WinWindowFromID(dialog, name_field);
    WinSetWindowText(field, (std::string(dir_prefix) + pattern).substr(0, FIELD_LIMIT).c_str());
    WinSetFocus(HWND_DESKTOP, field);
    // The whole text is selected, so the first typed character replaces it.
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, FIELD_LIMIT), 0);
    WinEnableWindowUpdate(directories, TRUE);
    WinEnableWindowUpdate(files, TRUE);
}

// The field's text as a name: a bare name is taken in the listed
// directory. False (with the dialog's message) when it does not fit.
bool read_name(HWND dialog, std::string &name)
{
    char text[FILE_DIALOG_NAME_SIZE];
    WinQueryDlgItemText(dialog, FILE_NAME_FIELD, sizeof text, text);
    name = text;
    // With "/home/u/" listed, "WORK.CAL" becomes "/home/u/WORK.CAL", and a chosen ".." becomes
    // "/home/u/..", which fill_dir_lists still recognises by its ending. Text with a separator, a
    // drive colon or a wildcard stays as typed.
    if (!name.empty() && name.find_first_of("\\/:?*") == std::string::npos)
        name = dir_prefix + name;
    if (name.size() > FIELD_LIMIT) {
        file_list_error(dialog, too_long_text);
        return false;
    }
    // Stored here already, so a successful Open only has to dismiss the dialog.
    set_buffer(name);
    return true;
}

// A name the store can keep: its full form and its index name fit.
bool fits_the_store(const std::string &name)
{
    // The store keeps full names, so a short relative name can still be too long. The name itself
    // is measured when no full form can be made, and the strict comparisons leave room for the
    // terminator.
    std::string full;
    if (!kernel_full_path(name, full))
        full = name;
    return full.size() < TOVIN_FILE_NAME_SIZE && index_name_for(full).size() < TOVIN_FILE_NAME_SIZE;
}

MRESULT initialise(HWND dialog, MPARAM mp2)
{
    // WinDlgBox hands its last argument to WM_INITDLG as mp2; here that is the caller's buffer.
    file_name = static_cast<char *>(PVOIDFROMMP(mp2));
    WinSetWindowText(dialog, "Load a calendar to display");
    HWND menu = WinWindowFromID(dialog, FID_SYSMENU);
    for (USHORT item : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(item, TRUE), 0);
    WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(SC_CLOSE), MPFROMP("~Cancel\tAlt+F4"));
    WinSendDlgItemMsg(dialog, FILE_NAME_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(FIELD_LIMIT), 0);
    // A buffer that names a plain file gives 0, and the dialog ends at once with that name
    // accepted. To see the lists, the caller passes a directory or a pattern.
    if (fill_dir_lists(dialog, DIRECTORY_LIST, FILE_LIST, FILE_NAME_FIELD, file_name ? file_name : "",
                       CALENDAR_FILE_PATTERN) == 0)
        WinDismissDlg(dialog, 1);
    // TRUE tells Presentation Manager that the focus has been set here, so it does not move it to
    // the first control.
    return TRUE;
}

// A drive line {D} becomes D:, a directory line [CAL] the bare name CAL.
void take_line(HWND dialog, USHORT list_id)
{
    HWND list = WinWindowFromID(dialog, list_id);
    // The list box sends LN_SELECT without saying which line, so the selection is queried; it may
    // be none.
    SHORT index = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
    if (index == LIT_NONE)
        return;
    char line[FILE_DIALOG_NAME_SIZE] = "";
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof line), MPFROMP(line));
    std::string text = line;
    // The length test asks for at least one character between the brackets. File lines match
    // neither form and pass unchanged.
    if (text.size() >= 3 && text.front() == '{' && text.back() == '}')
        text = text.substr(1, text.size() - 2) + ":";
    else if (text.size() >= 3 && text.front() == '[' && text.back() == ']')
        text = text.substr(1, text.size() - 2);
    // The buffer is filled first because the field then shows the buffer's text, cut to its limit.
    set_buffer(text);
    WinSetDlgItemText(dialog, FILE_NAME_FIELD, file_name ? file_name : text.c_str());
}

MRESULT open_command(HWND dialog)
{
    std::string name;
    if (!read_name(dialog, name) || name.empty())
        return TRUE;
    // Nonzero means the text was a directory or pattern and the lists were refilled, or an error
    // was shown; either way the dialog stays open. Zero means a file name, which is accepted
    // without asking whether the file exists.
    if (fill_dir_lists(dialog, DIRECTORY_LIST, FILE_LIST, FILE_NAME_FIELD, name.c_str(), CALENDAR_FILE_PATTERN))
        return TRUE;
    if (!fits_the_store(name)) {
        file_list_error(dialog, too_long_text);
        return TRUE;
    }
    WinDismissDlg(dialog, 1);
    return TRUE;
}

// A second TOVIN on the named file, on its own; the file name is one
// argument, glued to its option letter.
MRESULT start_command(HWND dialog)
{
    // Posted before any check, so the early returns below also end in a closed dialog, an emptied
    // buffer and a result of 0.
    WinPostMsg(dialog, WM_CLOSE, 0, 0);
    std::string name;
    if (!read_name(dialog, name))
        return TRUE;
    if (!kernel_path_exists(name)) {
        file_list_error(dialog, missing_text);
        return TRUE;
    }
    if (!fits_the_store(name)) {
        file_list_error(dialog, too_long_text);
        return TRUE;
    }
    // The second copy would offer to create a calendar over the file.
    if (pair_problem problem = calendar_pair_problem(name.c_str()); problem != pair_problem::none) {
        file_list_error(dialog, not_a_calendar_text(name.c_str(), problem).c_str());
        return TRUE;
    }
    CommandLine command = kernel_command({"tovin", "-c" + name});
    command.detached = true;
    kernel_system(command);
    // This dialog's caller must not load the file as well, so it gets an empty name and 0.
    empty_buffer();
    WinDismissDlg(dialog, 0);
    return TRUE;
}

} // namespace

void file_list_error(HWND owner, const char *text)
{
    WinMessageBox(HWND_DESKTOP, owner, text, "File list error!", 0, MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
}

// Returns 0 only for text that is neither empty, a directory, a drive nor a pattern, which callers
// take as a file name. Every other case gives 1, errors included, after their message.
int fill_dir_lists(HWND dialog, USHORT directory_list, USHORT file_list, USHORT name_field, const char *text,
                   const char *pattern)
{
    // Empty text counts as handled, but the lists are left as they are.
    if (!text || !*text)
        return 1;
    std::string work(text, strnlen(text, WORK_LIMIT));
    std::string pat(pattern ? pattern : "", pattern ? strnlen(pattern, PATTERN_LIMIT) : 0);
    for (char &c : pat)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    size_t n = work.size();
    if (work == "." ||
        (n >= 2 && work[n - 1] == '.' && (work[n - 2] == '.' || is_separator(work[n - 2]) || work[n - 2] == ':')))
        work += "/" + pat;
    else if (work.find_first_of("?*") != std::string::npos)
        ;
    else if (n == 2 && work[1] == ':')
        work += "/" + pat;
    else if (kernel_is_directory(work))
        work += (is_separator(work.back()) ? "" : "/") + pat;
    else
        return 0;

    // The drive comes before the directory, because text such as "D:*.TXT" has no separator and
    // change_directory would leave the current directory alone.
    if (work.size() >= 2 && work[1] == ':' && std::isalpha(static_cast<unsigned char>(work[0])) &&
        !select_drive(work[0])) {
        file_list_error(dialog, "Invalid drive!!");
        return 1;
    }
    if (!change_directory(work)) {
        file_list_error(dialog, "Change Directory Request Failed. Access denied.");
        return 1;
    }
    fill_lists(dialog, directory_list, file_list, name_field, work);
    return 1;
}

MRESULT DLGDIRPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        return initialise(dialog, mp2);
    case WM_CONTROL: {
        USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
        if (id == DIRECTORY_LIST || id == FILE_LIST) {
            // A single click only copies the line into the field. A double click or Enter then
            // acts as Open on the field's text, so it relies on the earlier selection having
            // filled it.
            if (code == LN_SELECT)
                take_line(dialog, id);
            else if (code == LN_ENTER)
                return open_command(dialog);
        }
        break;
    }
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            return open_command(dialog);
        case DID_CANCEL:
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
            empty_buffer();
            WinDismissDlg(dialog, 0);
            return TRUE;
        case FILE_START_BUTTON:
            return start_command(dialog);
        }
        break;
    case WM_CLOSE:
        // Emptying the buffer keeps a half-chosen name from reaching the caller.
        empty_buffer();
        WinDismissDlg(dialog, 0);
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

ULONG run_file_dialog(HWND owner, char *buffer)
{
    ULONG result = WinDlgBox(HWND_DESKTOP, owner, DLGDIRPROC, 0, CALENDAR_FILE_TEMPLATE, buffer);
    // The buffer belongs to the caller and may be gone after the return, so the pointer is
    // dropped; set_buffer then does nothing.
    file_name = nullptr;
    // Any other result, including the error value of WinDlgBox, counts as no file chosen.
    return result == 1 ? 1 : 0;
}

// Has to run before run_file_dialog, which names the template only by its identifier.
void register_file_dialog() { pm_register_dialog(CALENDAR_FILE_TEMPLATE, &file_dialog_template); }
