#include "desktop/utility_check.h"

#include "platform/kernel/command.h"
#include "platform/pm/pm.h"

#include <string>

namespace {

int16_t need_program(const char *command, const char *suffix)
{
    std::string text = command ? command : "";
    size_t begin = text.find_first_not_of(' ');
    std::string name = begin == std::string::npos ? "" : text.substr(begin, text.find(' ', begin) - begin);
    if (!name.empty() && kernel_find_program(name))
        return 1;
    std::string file = name + suffix;
    std::string message = "The utility program '" + file +
                          "' cannot be found. This program is required for the proper execution of this "
                          "program. Please place '" +
                          file + "' in a subdirectory referenced by the PATH environment variable.";
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, message.c_str(), "", 0, MB_CANCEL);
    return 0;
}

} // namespace

int16_t need_utility_exe(const char *command) { return need_program(command, ".EXE"); }

int16_t need_utility(const char *command) { return need_program(command, ""); }
