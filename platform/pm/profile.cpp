// The user profile: a per-user INI file of applications, keys and values
// (code page 437 bytes). Every call reads the file afresh, so two running
// copies see each other's writes; a write replaces the file through a
// temporary file and a rename.
#include "internal.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

// Empty means no override, so setting an empty path brings back the path worked out from the
// environment.
std::string profile_override;

using Section = std::vector<std::pair<std::string, std::string>>;
using Profile = std::vector<std::pair<std::string, Section>>;

// Undoes escape(). A backslash before anything but n or r yields that character itself, and a lone
// backslash at the end of the text is kept.
std::string unescape(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            char c = s[++i];
            out.push_back(c == 'n' ? '\n' : c == 'r' ? '\r' : c);
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Keys and application names also escape "=", "[" and "]", so that "a=b" is stored as "a\=b" and a
// key that begins with "[" cannot pass for a section header. Values leave these as they are,
// because the key ends at the first bare "=". Line breaks are escaped in both, which keeps each
// entry on one line.
std::string escape(const std::string &s, bool key)
{
    std::string out;
    for (char c : s) {
        if (c == '\\' || (key && (c == '=' || c == '[' || c == ']')))
            out.push_back('\\'), out.push_back(c);
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out.push_back(c);
    }
    return out;
}

// The first "=" not escaped ends the key.
size_t key_end(const std::string &line)
{
    for (size_t i = 0; i < line.size(); ++i) {
        // Steps over the escaped character as well: in "a\=b=1" the "=" at index 2 is skipped and
        // 4 is returned.
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '=')
            return i;
    }
    return std::string::npos;
}

Profile read_profile(const std::string &path)
{
    Profile p;
    std::string text, line;
    read_text_file(path, text);
    size_t pos = 0;
    Section *cur = nullptr;
    while (next_line(text, pos, line)) {
        // Tolerates files with CR LF line ends. A carriage return that belongs to a value is
        // stored as an escape and so is not lost here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            p.emplace_back(unescape(line.substr(1, line.size() - 2)), Section{});
            // Adding a section may move the others in memory, so the pointer is taken anew right
            // after each one is added.
            cur = &p.back().second;
            continue;
        }
        size_t eq = key_end(line);
        // Lines before the first header or without a "=" are not kept, so they vanish from the
        // file at the next write.
        if (!cur || eq == std::string::npos)
            continue;
        cur->emplace_back(unescape(line.substr(0, eq)), unescape(line.substr(eq + 1)));
    }
    return p;
}

bool make_dirs(const std::string &dir)
{
    if (dir.empty())
        return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    // Parents are made first. The recursion ends at a directory that exists, at a relative name
    // without a slash, or just below the root, where the slash is at 0.
    if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash)))
        return false;
    // Another process may make the directory between the stat and this call; EEXIST then counts as
    // success.
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool write_profile(const std::string &path, const Profile &p)
{
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !make_dirs(path.substr(0, slash)))
        return false;
    std::string text;
    for (auto &[app, sec] : p) {
        text += '[' + escape(app, true) + "]\n";
        for (auto &[k, v] : sec)
            text += escape(k, true) + '=' + escape(v, false) + '\n';
    }
    return kernel_write_file_atomic(path, text);
}

// Names compare byte for byte, case included. If an application has several sections of the same
// name they are searched in file order, and the first match wins.
bool lookup(PCSZ app, PCSZ key, std::string &value)
{
    Profile p = read_profile(pm_user_profile_path());
    for (auto &[a, sec] : p) {
        if (a != app)
            continue;
        for (auto &[k, v] : sec)
            if (k == key) {
                value = v;
                return true;
            }
    }
    return false;
}

bool user_profile(HINI hini) { return hini == HINI_USERPROFILE || hini == HINI_PROFILE; }

} // namespace

} // namespace pm

using namespace pm;

std::string pm_user_profile_path()
{
    if (!profile_override.empty())
        return profile_override;
    // A variable that is set but empty is treated as unset.
    if (auto x = kernel_getenv("XDG_CONFIG_HOME"); x && !x->empty())
        return *x + "/tovin/user.ini";
    auto home = kernel_getenv("HOME");
    return (home ? *home : std::string(".")) + "/.config/tovin/user.ini";
}

void pm_set_user_profile_path(const std::string &path) { profile_override = path; }

// The result counts the terminating zero: "abcdef" with max 5 stores "abcd" and returns 5. An
// empty value returns 1, whereas 0 means that there is no buffer, or neither a value nor a
// default.
ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ def, PSZ buffer, ULONG max)
{
    if (!buffer || max == 0)
        return 0;
    std::string v;
    if (!user_profile(hini) || !app || !key || !lookup(app, key, v)) {
        if (!def) {
            buffer[0] = 0;
            return 0;
        }
        v = def;
    }
    size_t n = std::min<size_t>(v.size(), max - 1);
    std::memcpy(buffer, v.data(), n);
    buffer[n] = 0;
    return (ULONG)n + 1;
}

// A null key removes the application and a null value removes the key. Otherwise the value is
// replaced in place or added at the end, which keeps the order of the file.
BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ value)
{
    if (!user_profile(hini) || !app || !*app)
        return FALSE;
    std::string path = pm_user_profile_path();
    // The directory has to exist before the lock file can be created in it.
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos)
        make_dirs(path.substr(0, slash));
    // Two running copies write the same file: one rewrite at a time.
    struct Lock {
        int fd;
        explicit Lock(const std::string &p) : fd(open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
        {
            if (fd >= 0)
                flock(fd, LOCK_EX);
        }
        ~Lock()
        {
            // Closing the descriptor releases the lock. This happens on every return below, after
            // the new file has been written.
            if (fd >= 0)
                close(fd);
        }
    } lock(path + ".lock");
    Profile p = read_profile(path);
    auto sec = std::find_if(p.begin(), p.end(), [&](auto &s) { return s.first == app; });
    if (!key) {
        // No key: the whole application goes.
        if (sec != p.end())
            p.erase(sec);
        return write_profile(path, p);
    }
    if (sec == p.end()) {
        // Deleting a key of an unknown application succeeds without touching the file.
        if (!value)
            return TRUE;
        p.emplace_back(app, Section{});
        sec = p.end() - 1;
    }
    auto &entries = sec->second;
    auto e = std::find_if(entries.begin(), entries.end(), [&](auto &kv) { return kv.first == key; });
    if (!value) {
        if (e != entries.end())
            entries.erase(e);
    } else if (e != entries.end()) {
        e->second = value;
    } else {
        entries.emplace_back(key, value);
    }
    return write_profile(path, p);
}

LONG PrfQueryProfileInt(HINI hini, PCSZ app, PCSZ key, LONG def)
{
    char buf[32];
    // 0 is a missing entry and 1 an empty one; both give the default. Text that does not begin
    // with a number gives 0, not the default.
    if (PrfQueryProfileString(hini, app, key, nullptr, buf, sizeof buf) <= 1)
        return def;
    return (LONG)std::strtol(buf, nullptr, 10);
}

BOOL WinWriteProfileString(HAB, PCSZ app, PCSZ key, PCSZ value)
{
    return PrfWriteProfileString(HINI_USERPROFILE, app, key, value);
}

ULONG WinQueryProfileString(HAB, PCSZ app, PCSZ key, PCSZ def, PSZ buffer, ULONG max)
{
    return PrfQueryProfileString(HINI_USERPROFILE, app, key, def, buffer, max);
}
