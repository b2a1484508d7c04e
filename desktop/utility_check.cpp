#include "desktop/utility_check.h"

#include "platform/kernel/command.h"
#include "platform/pm/pm.h"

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

// Found exactly when the runner would start a program of that name, so
// the check and the run mean the same file; `mode` asks nothing more.
int16_t exists(const std::string &file, const char *mode) { return !file.empty() && kernel_find_program(file) ? 1 : 0; }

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

int16_t exists_exe(const char *name, const char *mode) { return exists(std::string(name ? name : "") + ".exe", mode); }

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
