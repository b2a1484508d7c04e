#include "store/pair.h"

#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "store/date_key.h"
#include "store/file_pair.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

pair_problem store_last_problem = pair_problem::none;

namespace {

std::function<void(const char *)> creation_hook;

void step_done(const char *step)
{
    if (creation_hook)
        creation_hook(step);
}

mode_t default_file_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

std::string directory_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What a creator killed before its renames left behind: temporary files
// of this pair's names (NAME.newXXXXXX, the index's own temporary
// NAME.newXXXXXX.tmpXXXXXX, and the journal of either). Only called while
// the directory is held, when no other creator can be at work on them.
bool is_temporary_of(const std::string &name, const std::string &base)
{
    std::string prefix = base + ".new";
    if (name.size() < prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::string rest = name.substr(prefix.size() + 6);
    const std::string journal = "-journal";
    if (rest.size() >= journal.size() && rest.compare(rest.size() - journal.size(), journal.size(), journal) == 0)
        rest.resize(rest.size() - journal.size());
    return rest.empty() || (rest.size() == 10 && rest.compare(0, 4, ".tmp") == 0);
}

void remove_stale_temporaries(const std::string &directory, const std::string &data_base, const std::string &index_base)
{
    DIR *dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    while (dirent *e = ::readdir(dir)) {
        std::string name = e->d_name;
        if (is_temporary_of(name, data_base) || is_temporary_of(name, index_base))
            ::unlink((directory + "/" + name).c_str());
    }
    ::closedir(dir);
}

// A temporary file beside `target`, created exclusively; its name in
// `name`. -1 when none could be made.
int make_temporary(const std::string &target, std::string &name)
{
    name = target + ".newXXXXXX";
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::fchmod(fd, default_file_mode());
    return fd;
}

// The temporary record file: the header record, written and locked.
// Like every other write of the store it is not forced to the disk: what
// is renamed into place is whole for every later program, also after the
// creator was killed.
FILE *write_temporary_record_file(const std::string &target, std::string &name)
{
    int fd = make_temporary(target, name);
    if (fd < 0)
        return nullptr;
    FILE *fp = nullptr;
    if (kernel_lock_deny_write(fd))
        fp = ::fdopen(fd, "wb+");
    pair_use_exact_io(fp);
    if (!fp) {
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
    }
    calendar_record header;
    build_header_record(header);
    if (!write_record(fp, header) || std::fflush(fp) != 0) {
        std::fclose(fp);
        ::unlink(name.c_str());
        return nullptr;
    }
    return fp;
}

// The temporary index: the header record's entry, committed.
bool write_temporary_index(const std::string &target, std::string &name)
{
    int fd = make_temporary(target, name);
    if (fd < 0)
        return false;
    ::close(fd);
    index_descriptor ix{};
    index_entry entry{};
    make_date_key(HEADER_KEY, entry.key);
    entry.recptr = 0;
    bool ok = make_index(name.c_str(), &ix, 1, 0) == 1 && add_key(&entry, &ix) == 1;
    if (close_index_and_release(&ix) != 1)
        ok = false;
    if (!ok)
        ::unlink(name.c_str());
    return ok;
}

} // namespace

std::string pair_problem_line(const char *data_file_name, pair_problem problem)
{
    std::string name = data_file_name ? data_file_name : "";
    if (problem != pair_problem::none && kernel_base_name(name).empty())
        return "No calendar file was named\n";
    switch (problem) {
    case pair_problem::none:
        return {};
    case pair_problem::missing:
        return name + " was not found\n";
    case pair_problem::held:
        return name + " is held by another program\n";
    case pair_problem::no_access:
        return name + " cannot be opened for writing\n";
    case pair_problem::no_index:
        return "The index file of " + name + " is missing\n";
    case pair_problem::not_calendar:
        return name + " is not a calendar\n";
    case pair_problem::damaged_index:
        return "The index of " + name + " is damaged\n";
    case pair_problem::cannot_create:
        return name + " could not be created\n";
    }
    return {};
}

std::string pair_index_path(const char *index_file_name)
{
    return kernel_resolve_path(index_file_name ? index_file_name : "");
}

bool pair_index_exists(const char *index_file_name)
{
    return kernel_is_regular_file(index_file_name ? index_file_name : "");
}

void pair_use_exact_io(FILE *fp)
{
    if (fp)
        std::setvbuf(fp, nullptr, _IONBF, 0);
}

FILE *pair_open_record(const char *data_file_name, pair_problem &why)
{
    FILE *fp = TOVIN_fopen(data_file_name, "rb+", 1);
    if (fp) {
        pair_use_exact_io(fp);
        why = pair_problem::none;
        return fp;
    }
    why = errno == ENOENT ? pair_problem::missing : errno == EBUSY ? pair_problem::held : pair_problem::no_access;
    return nullptr;
}

pair_problem pair_open_index(FILE *fp, const char *index_file_name, index_descriptor &ix, bool read_only)
{
    // The usual open looks at the index's name once (open_index's own
    // look); only an index that does not open under its name as given is
    // looked for again, without regard to case, and told missing or
    // damaged.
    bool calendar = record_file_is_calendar(fp);
    std::string given = kernel_native_path(index_file_name ? index_file_name : "");
    if (calendar && open_index(given.c_str(), &ix, 1, read_only ? 1 : 0) == 1)
        return pair_problem::none;
    std::string found = pair_index_path(index_file_name);
    if (!kernel_is_regular_file(found))
        return pair_problem::no_index;
    if (!calendar)
        return pair_problem::not_calendar;
    if (found == given || open_index(found.c_str(), &ix, 1, read_only ? 1 : 0) != 1)
        return pair_problem::damaged_index;
    return pair_problem::none;
}

pair_problem pair_open_read_only(const char *data_file_name, const char *index_file_name, FILE *&fp,
                                 index_descriptor &ix)
{
    fp = kernel_fopen(data_file_name, "rb");
    if (!fp)
        return errno == ENOENT ? pair_problem::missing : pair_problem::no_access;
    pair_use_exact_io(fp);
    return pair_open_index(fp, index_file_name, ix, true);
}

pair_problem pair_create(const char *data_file_name, const char *index_file_name, FILE *&fp, index_descriptor &ix,
                         bool replace_existing)
{
    // A name without a file name in it ("" or "dir/") names no pair: an
    // index ".ind" made for it would be no calendar's.
    if (!data_file_name || kernel_base_name(data_file_name).empty())
        return pair_problem::missing;
    std::string data = kernel_resolve_path(data_file_name);
    std::string index = pair_index_path(index_file_name);
    std::string directory = directory_of(data);

    // One creator at a time in a directory.
    kernel_directory_lock creating(directory);
    if (!creating.held())
        return pair_problem::cannot_create;

    FILE *existing = nullptr;
    if (kernel_path_exists(data)) {
        pair_problem why;
        existing = pair_open_record(data.c_str(), why);
        if (!existing)
            return why == pair_problem::missing ? pair_problem::cannot_create : why;
        if (!replace_existing) {
            // Another program made it in the meantime: it is the pair.
            fp = existing;
            return pair_open_index(fp, index_file_name, ix, false);
        }
        // `existing` keeps every other writer out until it is replaced.
    }
    remove_stale_temporaries(directory, base_of(data), base_of(index));

    std::string record_tmp, index_tmp;
    FILE *fresh = write_temporary_record_file(data, record_tmp);
    bool ok = fresh != nullptr;
    if (ok)
        step_done("temporary record file");
    ok = ok && write_temporary_index(index, index_tmp);
    if (ok)
        step_done("temporary index");
    // The index goes first: an index without its record file is no pair,
    // and the next creator replaces it.
    ok = ok && ::rename(index_tmp.c_str(), index.c_str()) == 0;
    if (ok)
        step_done("index in place");
    if (ok && existing) {
        ok = ::rename(record_tmp.c_str(), data.c_str()) == 0;
    } else if (ok) {
        ok = ::renameat2(AT_FDCWD, record_tmp.c_str(), AT_FDCWD, data.c_str(), RENAME_NOREPLACE) == 0;
    }
    if (ok)
        step_done("record file in place");
    if (existing)
        std::fclose(existing);
    if (!ok) {
        if (fresh)
            std::fclose(fresh);
        ::unlink(record_tmp.c_str());
        if (!index_tmp.empty())
            ::unlink(index_tmp.c_str());
        return pair_problem::cannot_create;
    }
    fp = fresh;
    if (open_index(index.c_str(), &ix, 1, 0) != 1)
        return pair_problem::damaged_index;
    return pair_problem::none;
}

void pair_set_creation_hook(std::function<void(const char *step)> hook) { creation_hook = std::move(hook); }

append_outcome pair_append(FILE *fp, index_descriptor &ix, const calendar_record &rec)
{
    // The end is the file's size, and the record goes there in one call
    // that leaves the stream's position alone.
    struct stat st;
    if (!fp || std::fflush(fp) != 0 || ::fstat(fileno(fp), &st) != 0)
        return append_outcome::seek_failed;
    index_entry entry{};
    make_date_key(rec.date, entry.key);
    // A writer killed inside its record's write can leave part of it at
    // the end, which no entry names: the record goes to the next record
    // boundary after it, so that every record keeps its place.
    off_t end = st.st_size;
    constexpr off_t record = CALENDAR_RECORD_SIZE;
    off_t where = (end + record - 1) / record * record;
    if (where > INT32_MAX)
        return append_outcome::position_failed;
    entry.recptr = static_cast<int32_t>(where);
    if (add_key(&entry, &ix) != 1)
        return append_outcome::index_failed;
    unsigned char raw[CALENDAR_RECORD_SIZE];
    encode_record(rec, raw);
    if (::pwrite(fileno(fp), raw, sizeof raw, where) == static_cast<ssize_t>(sizeof raw))
        return append_outcome::added;
    // No entry may point past the end of the record file: take it out
    // again, and the bytes that did get written with it.
    delete_key(&entry, &ix);
    __fpurge(fp);
    std::clearerr(fp);
    if (::ftruncate(fileno(fp), end) == 0)
        std::fseek(fp, end, SEEK_SET);
    return append_outcome::write_failed;
}

bool pair_close(FILE *&fp, index_descriptor &ix)
{
    bool ok = true;
    if (fp) {
        ok = std::fflush(fp) == 0;
        ok = std::fclose(fp) == 0 && ok;
        fp = nullptr;
    }
    if (ix.handle)
        ok = close_index(&ix) == 1 && ok;
    return ok;
}

bool pair_index_failed(const index_descriptor &ix)
{
    if (index_failed(&ix) != 1)
        return false;
    store_last_problem = pair_problem::damaged_index;
    return true;
}

bool pair_holds_no_entries(const char *data_file_name)
{
    struct stat st;
    std::string path = kernel_resolve_path(data_file_name ? data_file_name : "");
    return ::stat(path.c_str(), &st) != 0 || st.st_size <= static_cast<off_t>(CALENDAR_RECORD_SIZE);
}
