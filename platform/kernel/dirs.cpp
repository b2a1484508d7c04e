/*
 * Tests and changes directories, lists drives and searches one directory by pattern. Directory
 * names given by a caller go through kernel_resolve_path before the system sees them. The current
 * directory belongs to the whole process, so changing it moves the base of later relative paths in
 * every thread.
 */
#include "platform/kernel/dirs.h"
#include "platform/kernel/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace {

char fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool glob(std::string_view p, std::string_view s)
{
    // Iterative with one backtrack point: linear enough for file names.
    size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || fold(p[pi]) == fold(s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            // The star matches nothing at first; each later mismatch lets it take one more
            // character and retries from there. With "*.c" on "a.b.c" the first "." fits, "c"
            // fails against "b", and the star grows to "a.b". Only the latest star has to be
            // remembered.
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

} // namespace

bool kernel_is_directory(std::string_view name)
{
    struct stat st;
    return !name.empty() && ::stat(kernel_resolve_path(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool kernel_change_dir(std::string_view name)
{
    if (name.empty())
        return false;
    return ::chdir(kernel_resolve_path(name).c_str()) == 0;
}

std::string kernel_current_dir()
{
    char cwd[PATH_MAX];
    return ::getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string();
}

std::string kernel_drive_letters()
{
    std::string letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (kernel_drive(letter))
            letters += letter;
    return letters;
}

bool kernel_name_matches(std::string_view pattern, std::string_view name)
{
    // Taken literally, "*.*" would demand a dot and miss a name such as "README".
    if (pattern == "*.*")
        pattern = "*";
    return glob(pattern, name);
}

std::vector<found_name> kernel_find_names(std::string_view directory, std::string_view pattern, bool directories)
{
    std::vector<found_name> found;
    std::string dir = directory.empty() ? std::string(".") : kernel_resolve_path(directory);
    DIR *d = ::opendir(dir.c_str());
    if (!d)
        return found;
    while (struct dirent *e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || (name[0] == '.' && name != ".."))
            continue;
        if (!kernel_name_matches(pattern, name))
            continue;
        struct stat st;
        // stat follows symbolic links, so a link to a directory counts as a directory, and a link
        // that leads nowhere is left out.
        if (::stat((dir + "/" + name).c_str(), &st) != 0)
            continue;
        bool is_dir = S_ISDIR(st.st_mode);
        if (is_dir != directories || (!is_dir && !S_ISREG(st.st_mode)))
            continue;
        found.push_back({name, is_dir});
    }
    ::closedir(d);
    std::sort(found.begin(), found.end(), [](const found_name &a, const found_name &b) { return a.name < b.name; });
    return found;
}
