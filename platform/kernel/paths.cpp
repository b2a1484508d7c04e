/*
 * Turns names written with drive letters, either separator and any case into native paths, and
 * derives the program's folders. Most lookups run through one chain: kernel_native_path swaps the
 * drive prefix using kernel_drive, kernel_resolve_path then matches it against the disk, and the
 * existence, comparison and search calls build on that result. The drive table and the program
 * folder override are shared by the process, each behind its own mutex; the rest is worked out
 * afresh on every call.
 */
#include "platform/kernel/paths.h"
#include "platform/kernel/env.h"
#include "platform/kernel/fsattach.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <climits>
#include <mutex>

namespace {

// Guards drive_table, whose index 0 is A and 25 is Z; an empty string there means no mapping.
std::mutex drive_mutex;
std::array<std::string, 26> drive_table;

std::string home_directory()
{
    auto home = kernel_getenv("HOME");
    return home && !home->empty() ? *home : std::string("/");
}

bool exists(const std::string &p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Finds `part` in `dir` without regard to case; empty when nothing matches.
std::string find_in_dir(const std::string &dir, const std::string &part)
{
    DIR *d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return {};
    std::string hit;
    // The first match in directory order wins, so among entries that differ only in case the
    // choice is up to the file system.
    while (struct dirent *e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
            hit = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return hit;
}

} // namespace

void kernel_set_drive(char letter, std::string_view directory)
{
    // The cast matters because toupper is undefined for a negative char. 'd' and 'D' both give 3;
    // anything outside 0 to 25 is ignored.
    int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i < 0 || i >= 26)
        return;
    std::lock_guard lock(drive_mutex);
    drive_table[i] = std::string(directory);
}

std::optional<std::string> kernel_drive(char letter)
{
    int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
    if (i < 0 || i >= 26)
        return std::nullopt;
    // C is answered before the table is read, so a mapping stored for it has no effect here.
    if (i == 'C' - 'A')
        return home_directory();
    {
        // The lock ends with this block, so the attached-drive lookup below runs without it.
        std::lock_guard lock(drive_mutex);
        if (!drive_table[i].empty())
            return drive_table[i];
    }
    // A network drive that some program of this user attached and mounted.
    return kernel_attached_directory(char('A' + i));
}

std::string kernel_native_path(std::string_view name)
{
    std::string out;
    std::string_view rest = name;
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        auto dir = kernel_drive(rest[0]);
        // /dev/null is not a directory: nothing below it opens or is created.
        out = dir ? *dir : std::string("/dev/null/") + rest[0];
        rest.remove_prefix(2);
        // A name without a separator after the colon is taken from the drive's directory: with D
        // on /srv/d, "D:notes\a.txt" becomes /srv/d/notes/a.txt.
        if (!rest.empty() && rest[0] != '\\' && rest[0] != '/')
            out += '/';
    }
    // Only the part after the drive prefix is converted; the mapped directory is used as it was
    // given.
    for (char c : rest)
        out += (c == '\\') ? '/' : c;
    return out;
}

std::string kernel_resolve_path(std::string_view name)
{
    std::string native = kernel_native_path(name);
    // An exact match skips the walk, so it wins over neighbours that differ only in case.
    if (native.empty() || exists(native))
        return native;

    // Walk the components, keeping exact matches and taking a
    // case-blind match where the exact one is missing.
    std::string built;
    size_t pos = 0;
    if (native[0] == '/') {
        built = "/";
        pos = 1;
    }
    // The bound is inclusive so that a trailing slash still ends the loop: for "a/" the last pass
    // starts at 2, finds an empty part and stops with "a/". Empty parts add nothing, so "a//b" is
    // rebuilt as "a/b".
    while (pos <= native.size()) {
        size_t slash = native.find('/', pos);
        std::string part = native.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        bool last = slash == std::string::npos;
        if (!part.empty()) {
            std::string candidate = built + part;
            // "." and ".." are kept as they stand and never searched for.
            if (part != "." && part != ".." && !exists(candidate)) {
                std::string hit = find_in_dir(built.empty() ? "." : built, part);
                if (hit.empty())
                    return native;
                candidate = built + hit;
            }
            built = candidate;
            if (!last)
                built += '/';
        }
        if (last)
            break;
        pos = slash + 1;
    }
    return built;
}

bool kernel_full_path(std::string_view name, std::string &full)
{
    if (name.empty())
        return false;
    std::string native = kernel_native_path(name);
    std::string joined;
    if (native[0] == '/') {
        joined = native;
    } else {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd))
            return false;
        joined = std::string(cwd) + "/" + native;
    }
    // Folding works on the text alone, without following symbolic links: "/a/./b/../c" gives
    // "/a/c". A ".." with nothing left to remove is dropped, so the result cannot climb above the
    // root.
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= joined.size()) {
        size_t slash = joined.find('/', pos);
        std::string part = joined.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    full.clear();
    for (auto &p : parts)
        full += "/" + p;
    // With every component folded away the name is the root itself.
    if (full.empty())
        full = "/";
    return true;
}

bool kernel_path_exists(std::string_view name) { return exists(kernel_resolve_path(name)); }

bool kernel_is_regular_file(std::string_view name)
{
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts as one.
    return ::stat(kernel_resolve_path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool kernel_same_file(std::string_view a, std::string_view b)
{
    std::string ra = kernel_resolve_path(a), rb = kernel_resolve_path(b);
    struct stat sa, sb;
    bool has_a = ::stat(ra.c_str(), &sa) == 0, has_b = ::stat(rb.c_str(), &sb) == 0;
    // When just one of the two exists they cannot be the same file, so the names are compared only
    // if both are missing.
    if (has_a || has_b)
        return has_a && has_b && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::string fa, fb;
    return kernel_full_path(ra, fa) && kernel_full_path(rb, fb) && fa == fb;
}

std::vector<std::string> kernel_split_path_list(std::string_view list)
{
    // One separator serves the whole list. Any ";" makes colons ordinary text, so "C:\A;D:\B"
    // splits into "C:\A" and "D:\B", while "/a:/b" splits at its colon.
    char sep = list.find(';') != std::string_view::npos ? ';' : ':';
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t next = list.find(sep, pos);
        std::string_view item = list.substr(pos, next == std::string_view::npos ? std::string_view::npos : next - pos);
        // Dropping empty items guarantees DosSearchPath a last character to look at in each
        // directory.
        if (!item.empty())
            out.emplace_back(item);
        if (next == std::string_view::npos)
            break;
        pos = next + 1;
    }
    return out;
}

bool DosSearchPath(std::string_view directories, std::string_view name, std::string &found)
{
    for (const auto &dir : kernel_split_path_list(directories)) {
        std::string candidate = dir;
        if (candidate.back() != '/' && candidate.back() != '\\')
            candidate += '\\';
        candidate += name;
        // The type check passes over a directory of the same name and lets the search go on.
        // `found` is written only on a hit.
        if (kernel_is_regular_file(candidate)) {
            found = kernel_resolve_path(candidate);
            return true;
        }
    }
    return false;
}

std::string kernel_state_dir()
{
    auto state = kernel_getenv("XDG_STATE_HOME");
    if (state && !state->empty() && (*state)[0] == '/')
        return *state + "/tovin";
    return home_directory() + "/.local/state/tovin";
}

void kernel_make_dirs(const std::string &path, unsigned mode)
{
    // Parents must come first, as mkdir makes one level at a time: "/a/b/c" is created as "/a",
    // "/a/b", "/a/b/c". Starting at 1 skips the root slash. At npos, substr yields the whole path
    // for the final step. Results are ignored, so existing levels keep their mode and a failure is
    // not reported.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), static_cast<mode_t>(mode));
        if (slash == std::string::npos)
            break;
    }
}

std::string kernel_runtime_dir()
{
    auto xdg = kernel_getenv("XDG_RUNTIME_DIR");
    std::string dir;
    if (xdg && !xdg->empty() && exists(*xdg)) {
        dir = *xdg;
    } else {
        dir = "/tmp/tovin-" + std::to_string(::getuid());
        ::mkdir(dir.c_str(), 0700);
        // Someone else's folder under that name must not hold our locks.
        struct stat st;
        // lstat rather than stat, so a symbolic link planted under the name fails the directory
        // test instead of being followed.
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
            dir = home_directory() + "/.tovin-run";
            ::mkdir(dir.c_str(), 0700);
        }
    }
    return dir;
}

namespace {
std::mutex program_dir_mutex;
std::string program_dir_override;
} // namespace

std::string kernel_program_dir()
{
    {
        std::lock_guard lock(program_dir_mutex);
        if (!program_dir_override.empty())
            return program_dir_override;
    }
    char self[PATH_MAX];
    // readlink does not terminate its text, so the returned length sets the string's end.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "";
    std::string path(self, static_cast<size_t>(n));
    size_t cut = path.rfind('/');
    // A program directly in the root has its only slash at 0, where the plain cut would give an
    // empty folder.
    return cut == 0 ? "/" : path.substr(0, cut);
}

void kernel_set_program_dir(std::string_view dir)
{
    std::lock_guard lock(program_dir_mutex);
    program_dir_override = dir;
}

std::string_view kernel_base_name(std::string_view name)
{
    // A colon in second place counts as a separator only when there is no slash: "C:a.txt" gives
    // "a.txt". A name ending in a separator gives an empty view.
    size_t cut = name.find_last_of("\\/");
    if (cut == std::string_view::npos && name.size() >= 2 && name[1] == ':')
        cut = 1;
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}
