/*
 * Reads and edits two text files in the calendar directory, names.cal and auth.cal. Adding scans
 * the file for the same user first and then appends a line; deleting reads the file, gathers the
 * lines to keep and replaces the file as a whole. In either case the reading handle is closed
 * before the file is written. Errors are shown to the user here, so callers need not report them
 * again.
 */
#include "client/list_files.h"

#include "client/client_state.h"
#include "client/messages.h"
#include "client/tovinas.h"
#include "platform/kernel/files.h"
#include "platform/pm/pm.h"
#include "protocol/calfiles.h"

#include <cstdio>

namespace {

// Closes the file on every way out of a function. Code that closes f by hand must set it to null
// afterwards, or the destructor would close it a second time. Copying is barred for the same
// reason.
struct File {
    FILE *f;
    explicit File(FILE *file) : f(file) {}
    ~File()
    {
        if (f)
            std::fclose(f);
    }
    File(const File &) = delete;
    File &operator=(const File &) = delete;
};

// Returns the file open for reading. A null result and failed == true go together, and the user
// has then been told. An empty first_line creates an empty file.
FILE *open_or_create(const std::string &path, const char *create_error, const char *reopen_error,
                     const std::string &first_line, bool &failed)
{
    failed = false;
    if (FILE *f = kernel_fopen(path, "r"))
        return f;
    // Created exclusively: a file that appeared meanwhile is kept.
    FILE *made = kernel_fopen(path, "wx");
    if (!made) {
        if (FILE *f = kernel_fopen(path, "r"))
            return f;
        display_error(create_error);
        failed = true;
        return nullptr;
    }
    if (!first_line.empty())
        write_names_line(made, first_line);
    std::fclose(made);
    FILE *f = kernel_fopen(path, "r");
    if (!f) {
        display_error(reopen_error);
        failed = true;
    }
    return f;
}

bool append_line(const std::string &path, const std::string &line)
{
    File f(kernel_fopen(path, "a"));
    if (!f.f)
        return false;
    // The flush brings a write error to light while it can still be returned; the result of the
    // fclose in the destructor is not looked at.
    return std::fputs(line.c_str(), f.f) >= 0 && std::fflush(f.f) == 0;
}

} // namespace

std::string names_cal_path() { return directory + "\\names.cal"; }
std::string auth_cal_path() { return directory + "\\auth.cal"; }

// A result of 0 does not mean that a line was added: a duplicate and a failed append also give 0,
// after a message.
int add_userid(const std::string &userid, const char *accesstype)
{
    std::string path = auth_cal_path();
    bool failed;
    File f(open_or_create(path, "Error: Cannot create new authorization file",
                          "Cannot open newly created authorization file", "", failed));
    if (failed)
        return 1;
    auth_line line;
    while (read_auth_line(f.f, line)) {
        if (same_user(line.userid, userid)) {
            display_error("A userid " + userid + " already exists. Use the Change option to change it");
            return 0;
        }
    }
    std::fclose(f.f);
    f.f = nullptr;
    char letter = accesstype ? accesstype[0] : '\0';
    // The first character of accesstype is all that is stored, after the userid and one blank.
    if (!append_line(path, userid + " " + letter + "\n"))
        display_error("Error: Cannot add to the authorization file " + path);
    return 0;
}

void delete_userid(const std::string &userid)
{
    std::string path = auth_cal_path();
    File f(kernel_fopen(path, "r"));
    if (!f.f) {
        display_error("Error: No authorization file found. There are no userids to delete");
        return;
    }
    std::string kept;
    auth_line line;
    // Drops every line whose userid is exactly equal, without the same_user comparison of
    // add_userid. A line without an access letter is kept with a blank in its place. If nothing
    // matches, the same entries are written back without a message.
    while (read_auth_line(f.f, line))
        if (line.userid != userid)
            kept += line.userid + " " + (line.access ? line.access : ' ') + "\n";
    std::fclose(f.f);
    f.f = nullptr;
    // Through a temporary file beside it and a rename: the server never
    // finds the file missing or half written.
    if (!kernel_write_file_atomic(path, kept))
        display_error("Error: Cannot rewrite the authorization file " + path);
}

int add_name(const std::string &userid)
{
    std::string path = names_cal_path();
    bool failed;
    // A newly created names.cal starts with the user's own address, which the scan below then
    // reads like any other entry.
    File f(open_or_create(path, "Error: Cannot create new names file", "Cannot open newly created names file",
                          own_address(szYrUid, clnt_host), failed));
    if (failed)
        return 1;
    for (const std::string &token : read_names_cal(f.f)) {
        if (same_user(token, userid)) {
            display_error("A name " + userid + " already exists. First \"Delete\" then \"Add\" to change.");
            return 0;
        }
    }
    std::fclose(f.f);
    f.f = nullptr;
    if (!append_line(path, userid + "\n"))
        display_error("Error: Cannot add to the names file " + path);
    return 0;
}

void delete_name(const std::string &userid)
{
    std::string path = names_cal_path();
    File f(kernel_fopen(path, "r"));
    if (!f.f) {
        display_error("Error: No names file found. There are no names to delete");
        return;
    }
    std::string kept;
    // Whatever the layout was before, the rewritten file has one address per line.
    for (const std::string &token : read_names_cal(f.f))
        if (token != userid)
            kept += token + "\n";
    std::fclose(f.f);
    f.f = nullptr;
    if (!kernel_write_file_atomic(path, kept))
        display_error("Error: Cannot rewrite the names file " + path);
}

int FillNamesListBox(HWND hwnd)
{
    // Cleared before the file is opened, so a failure leaves an empty list and not the old names.
    WinSendDlgItemMsg(hwnd, SELECT_LIST, LM_DELETEALL, 0, 0);
    std::string path = names_cal_path();
    File f(kernel_fopen(path, "r"));
    if (!f.f) {
        display_error("Cannot open file " + path);
        return 1;
    }
    for (const std::string &token : read_names_cal(f.f)) {
        std::string item = bounded(token, NAME_SLOT_SIZE);
        WinSendDlgItemMsg(hwnd, SELECT_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(item.c_str()));
    }
    // The list has been rebuilt, so the remembered selection is dropped; when the file cannot be
    // opened it is kept.
    for (auto &name : old_nconn_lbox)
        name = EMPTY_MARK;
    return 0;
}
