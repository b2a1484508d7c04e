/*
 * Both entry points walk one ordered list of candidate paths and stop at the first that works, one
 * by opening a stream, the other by replacing the content whole. On the way they store each
 * candidate except the fallback in user_file_path, so that variable does not tell which place was
 * used in the end.
 */
#include "desktop/user_file.h"

#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

#include <vector>

std::string user_file_path;

namespace {

// The places open_user_file tries, in order: the DPATH hit, the USER.DATA
// directory (write modes only), the fallback.
std::vector<std::string> user_file_places(const char *name, bool write, const char *fallback)
{
    std::vector<std::string> places;
    if (auto dpath = kernel_getenv("DPATH")) {
        std::string found;
        if (DosSearchPath(*dpath, name, found))
            places.push_back(found);
    }
    if (write) {
        if (auto user_data = kernel_getenv("USER.DATA")) {
            places.push_back(*user_data + "\\" + name);
        }
    }
    places.push_back(fallback);
    return places;
}

} // namespace

FILE *open_user_file(const char *name, const char *mode, const char *fallback)
{
    auto places = user_file_places(name, mode[0] == 'w', fallback);
    for (size_t i = 0; i < places.size(); ++i) {
        // The last entry is the fallback and is not recorded; when it is the sole entry,
        // user_file_path keeps its earlier value.
        if (i + 1 < places.size())
            user_file_path = places[i];
        if (FILE *f = kernel_fopen(places[i], mode))
            return f;
    }
    return nullptr;
}

bool write_user_file(const char *name, const char *fallback, std::string_view content)
{
    auto places = user_file_places(name, true, fallback);
    for (size_t i = 0; i < places.size(); ++i) {
        if (i + 1 < places.size())
            user_file_path = places[i];
        if (kernel_update_file_atomic(places[i], content))
            return true;
    }
    return false;
}
