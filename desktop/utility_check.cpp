/*
 * Decides whether a program or file can be opened and tells the user when a required one cannot.
 * The need_ functions cut the first word off a command and pass it to the exists_ functions, which
 * share one search: PATH, the name as given, then kernel_find_program. A hit counts if it also
 * opens in the asked mode; otherwise the search goes on to the next step.
 */
#include "desktop/utility_check.h"

#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/pm/pm.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

std::string first_word(const char *command)
{
    std::string text = command ? command : "";
    size_t begin = text.find_first_not_of(' ');
    // For "  wimsel.cmd /x" begin is 2 and the next blank is at 12, so 10 characters are taken.
    // With no later blank, npos - begin exceeds what is left and substr stops at the end.
    return begin == std::string::npos ? "" : text.substr(begin, text.find(' ', begin) - begin);
}

bool opens(const std::string &path, const char *mode)
{
    FILE *file = kernel_fopen(path, mode);
    if (!file)
        return false;
    fclose(file);
    return true;
}

// Along PATH, then in the current directory; a program the runner would
// start counts as found, so the check and the run agree.
int16_t exists(const std::string &file, const char *mode)
{
    if (file.empty())
        return 0;
    std::string found;
    if (auto path = kernel_getenv("PATH"); path && DosSearchPath(*path, file, found) && opens(found, mode))
        return 1;
    if (opens(file, mode))
        return 1;
    if (auto program = kernel_find_program(file); program && opens(*program, mode))
        return 1;
    return 0;
}

int16_t missing(const std::string &shown)
{
    std::string message = "The utility program '" + shown +
                          "' cannot be found. This program is required for the proper execution of this "
                          "program. Please place '" +
                          shown + "' in a subdirectory referenced by the PATH environment variable.";
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message.c_str(), "", 0, MB_CANCEL);
    return 0;
}

} // namespace

int16_t exists_exe(const char *name, const char *mode)
{
    return exists(std::string(name ? name : "") + ".exe", mode);
}

int16_t exists_file(const char *name, const char *mode) { return exists(name ? name : "", mode); }

int16_t need_utility_exe(const char *command)
{
    std::string name = first_word(command);
    // The bare word is tested first because exists_exe would turn an empty one into ".exe" and
    // search for that.
    if (!name.empty() && exists_exe(name.c_str(), "r"))
        return 1;
    return missing(name + ".EXE");
}

int16_t need_utility(const char *command)
{
    std::string name = first_word(command);
    if (!name.empty() && exists_file(name.c_str(), "r"))
        return 1;
    return missing(name);
}
