/*
 * Makes the calendar named in a view's title current for a store operation and afterwards restores
 * the previous one. A non-empty TOVIN_data_file_name_temp means that a name is parked:
 * enter_view_data_file refuses while it is set, and leave_view_data_file empties it, so a
 * successful enter needs its leave.
 */
#include "desktop/data_file_rule.h"

#include "platform/kernel/paths.h"
#include "store/calendob.h"
#include "store/pair.h"

#include <cstring>
#include <string>

const char data_file_error_text[] = "Data File Error. TOVIN can only support two data files at one time. Please use "
                                    "the File->Open dialog to reset the current file. ";
const char data_file_error_caption[] = "Data File Error";

namespace {

std::function<void(const char *)> &data_file_error()
{
    // Created on first use; while no function is installed, errors are not shown.
    static std::function<void(const char *)> show;
    return show;
}

void show_data_file_error(const char *text)
{
    if (data_file_error())
        data_file_error()(text);
}

int refuse()
{
    show_data_file_error(data_file_error_text);
    return 1;
}

} // namespace

void set_data_file_error(std::function<void(const char *text)> show) { data_file_error() = std::move(show); }

void report_damaged_index(const char *data_file_name)
{
    std::string found = pair_problem_line(data_file_name, pair_problem::damaged_index);
    // Drops the line's last character, so the line must not be empty.
    found.pop_back();
    show_data_file_error((std::string(data_file_error_text) + "\n" + found).c_str());
}

bool view_data_file_name(std::string_view title, std::string &name)
{
    title = title.substr(0, 299);
    if (title.size() <= 1)
        return false;
    // Drops the closing quote: a title ending in 'work.cal' gives work.cal.
    title.remove_suffix(1);
    size_t apostrophe = title.find('\'');
    if (apostrophe == std::string_view::npos)
        return false;
    name = title.substr(apostrophe + 1);
    return true;
}

int enter_view_data_file(std::string_view view_title)
{
    std::string name;
    // Refused before anything is switched, so the caller has nothing to leave.
    if (TOVIN_data_file_name_temp[0] != '\0' || !view_data_file_name(view_title, name))
        return refuse();
    // The same calendar is the same file: TOVIN.CAL beside tovin.cal is
    // another one, though a name of either case finds a lone tovin.cal.
    if (!kernel_same_file(name, TOVIN_data_file_name)) {
        memcpy(TOVIN_data_file_name_temp, TOVIN_data_file_name, sizeof TOVIN_data_file_name_temp);
        TOVIN_set_data_file(name.c_str());
    }
    return 0;
}

int leave_view_data_file()
{
    // Nothing is parked when the view's file was already current, and the call then changes
    // nothing.
    if (TOVIN_data_file_name_temp[0] != '\0') {
        TOVIN_set_data_file(TOVIN_data_file_name_temp);
        TOVIN_data_file_name_temp[0] = '\0';
    }
    return 0;
}
