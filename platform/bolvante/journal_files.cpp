#include "platform/bolvante/journal_files.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr const char *k_layer_name = "bolvante";

// Gathered journal writes past this size go to the file at once; the unix
// layer writes no more than 128 KB in one call.
constexpr size_t k_gather_max = 64 * 1024;

sqlite3_vfs *unix_layer;
std::function<void()> index_write_hook;
sqlite3_vfs layer;

// A journal file of this process: the unix layer's file, open, and what
// has been written to it that is not yet in the file (one run of bytes
// from `start`).
struct journal {
    std::string path; // the unix layer keeps a pointer to it
    sqlite3_file *file = nullptr;
    dev_t dev = 0;
    ino_t ino = 0;
    bool in_use = false;
    // The index file has been written in this transaction: what is
    // written to the journal's start now is the commit clearing its header.
    bool index_written = false;
    sqlite3_int64 start = 0;
    std::string gathered;
};

// Every journal this process has open, in use or kept. Guarded by
// journals_mutex, as is the gathered text of each. Never destroyed:
// connections closed at exit still use it.
std::mutex journals_mutex;
std::vector<journal *> &journals = *new std::vector<journal *>;

// A journal read through a handle kept open, for the test of whether it
// is there at all (layer_access). Guarded by journals_mutex.
struct probe {
    std::string path;
    int fd = -1;
    dev_t dev = 0;
    ino_t ino = 0;
};
std::vector<probe> &probes = *new std::vector<probe>;

// What SQLite holds for a file of this layer. An index file's own unix
// file follows the struct in the same allocation; a journal's lives in
// its `journal`, which may outlive this.
struct layer_file {
    sqlite3_file base;
    sqlite3_file *inner;
    journal *j;              // a journal's
    std::string *journal_of; // an index file's: its journal's name
};

sqlite3_file *inner_of(sqlite3_file *f) { return reinterpret_cast<layer_file *>(f)->inner; }

// Closes a journal for good.
void release(journal *j)
{
    if (j->file) {
        if (j->file->pMethods)
            j->file->pMethods->xClose(j->file);
        std::free(j->file);
    }
    delete j;
}

// Writes what was gathered; called with journals_mutex held.
int flush_locked(journal *j)
{
    int rc = SQLITE_OK;
    for (size_t done = 0; rc == SQLITE_OK && done < j->gathered.size(); done += k_gather_max) {
        size_t n = std::min(k_gather_max, j->gathered.size() - done);
        rc = j->file->pMethods->xWrite(j->file, j->gathered.data() + done, static_cast<int>(n),
                                       j->start + static_cast<sqlite3_int64>(done));
    }
    // Bytes that did not reach the file are still owed to it: a later
    // flush writes them again rather than go on without them.
    if (rc == SQLITE_OK)
        j->gathered.clear();
    return rc;
}

int flush(journal *j)
{
    std::lock_guard<std::mutex> lock(journals_mutex);
    return flush_locked(j);
}

// The journal of an index file reaches its file before the index itself
// is changed.
int flush_journal_of(const std::string &name)
{
    std::lock_guard<std::mutex> lock(journals_mutex);
    for (journal *j : journals) {
        if (j->in_use && j->path == name) {
            j->index_written = true;
            return flush_locked(j);
        }
    }
    return SQLITE_OK;
}

// Journal methods.

int j_close(sqlite3_file *f)
{
    journal *j = reinterpret_cast<layer_file *>(f)->j;
    std::lock_guard<std::mutex> lock(journals_mutex);
    int rc = flush_locked(j);
    j->in_use = false;
    j->index_written = false;
    if (rc != SQLITE_OK) {
        journals.erase(std::find(journals.begin(), journals.end(), j));
        release(j);
    }
    return rc;
}

int j_read(sqlite3_file *f, void *buf, int n, sqlite3_int64 off)
{
    journal *j = reinterpret_cast<layer_file *>(f)->j;
    int rc = flush(j);
    return rc != SQLITE_OK ? rc : j->file->pMethods->xRead(j->file, buf, n, off);
}

int j_write(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    journal *j = reinterpret_cast<layer_file *>(f)->j;
    std::lock_guard<std::mutex> lock(journals_mutex);
    const char *bytes = static_cast<const char *>(buf);
    // The header cleared after the index was written is the commit: it
    // reaches the file now, not when the journal is let go.
    if (j->index_written && off == 0) {
        int rc = flush_locked(j);
        return rc != SQLITE_OK ? rc : j->file->pMethods->xWrite(j->file, buf, n, off);
    }
    auto size = static_cast<sqlite3_int64>(j->gathered.size());
    if (!j->gathered.empty() && off >= j->start && off + n <= j->start + size) {
        std::memcpy(j->gathered.data() + (off - j->start), bytes, static_cast<size_t>(n));
        return SQLITE_OK;
    }
    if (j->gathered.empty() || off != j->start + size) {
        int rc = flush_locked(j);
        if (rc != SQLITE_OK)
            return rc;
        j->start = off;
    }
    j->gathered.append(bytes, static_cast<size_t>(n));
    return j->gathered.size() >= k_gather_max ? flush_locked(j) : SQLITE_OK;
}

int j_truncate(sqlite3_file *f, sqlite3_int64 size)
{
    journal *j = reinterpret_cast<layer_file *>(f)->j;
    {
        std::lock_guard<std::mutex> lock(journals_mutex);
        // What would be cut off anyway need not be written first.
        int rc = size <= j->start ? (j->gathered.clear(), SQLITE_OK) : flush_locked(j);
        if (rc != SQLITE_OK)
            return rc;
    }
    return j->file->pMethods->xTruncate(j->file, size);
}

int j_sync(sqlite3_file *f, int flags)
{
    journal *j = reinterpret_cast<layer_file *>(f)->j;
    int rc = flush(j);
    return rc != SQLITE_OK ? rc : j->file->pMethods->xSync(j->file, flags);
}

int j_file_size(sqlite3_file *f, sqlite3_int64 *size)
{
    journal *j = reinterpret_cast<layer_file *>(f)->j;
    int rc = flush(j);
    return rc != SQLITE_OK ? rc : j->file->pMethods->xFileSize(j->file, size);
}

int j_lock(sqlite3_file *f, int level)
{
    sqlite3_file *in = reinterpret_cast<layer_file *>(f)->j->file;
    return in->pMethods->xLock(in, level);
}

int j_unlock(sqlite3_file *f, int level)
{
    sqlite3_file *in = reinterpret_cast<layer_file *>(f)->j->file;
    return in->pMethods->xUnlock(in, level);
}

int j_check_reserved(sqlite3_file *f, int *out)
{
    sqlite3_file *in = reinterpret_cast<layer_file *>(f)->j->file;
    return in->pMethods->xCheckReservedLock(in, out);
}

int j_file_control(sqlite3_file *f, int op, void *arg)
{
    journal *j = reinterpret_cast<layer_file *>(f)->j;
    int rc = flush(j);
    return rc != SQLITE_OK ? rc : j->file->pMethods->xFileControl(j->file, op, arg);
}

int j_sector_size(sqlite3_file *f)
{
    sqlite3_file *in = reinterpret_cast<layer_file *>(f)->j->file;
    return in->pMethods->xSectorSize(in);
}

int j_device(sqlite3_file *f)
{
    sqlite3_file *in = reinterpret_cast<layer_file *>(f)->j->file;
    return in->pMethods->xDeviceCharacteristics(in);
}

const sqlite3_io_methods journal_methods = {
    1,       j_close,  j_read,           j_write,        j_truncate,    j_sync,   j_file_size,
    j_lock,  j_unlock, j_check_reserved, j_file_control, j_sector_size, j_device, nullptr,
    nullptr, nullptr,  nullptr,          nullptr,        nullptr,
};

// Index file methods: the unix layer's, with the journal written out
// before anything changes the file.

// Closes the probe of a journal name; called with journals_mutex held.
void release_probe(const std::string &name)
{
    for (size_t i = probes.size(); i-- > 0;) {
        if (probes[i].path == name) {
            ::close(probes[i].fd);
            probes.erase(probes.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Closes the kept journals of a name, and its probe; called with
// journals_mutex held.
void release_kept(const std::string &name)
{
    for (size_t i = journals.size(); i-- > 0;) {
        journal *j = journals[i];
        if (!j->in_use && j->path == name) {
            journals.erase(journals.begin() + static_cast<std::ptrdiff_t>(i));
            release(j);
        }
    }
    release_probe(name);
}

int d_close(sqlite3_file *f)
{
    layer_file *lf = reinterpret_cast<layer_file *>(f);
    int rc = lf->inner->pMethods->xClose(lf->inner);
    {
        // Kept journals go when a connection to their index closes, so
        // that none outlives the connections.
        std::lock_guard<std::mutex> lock(journals_mutex);
        release_kept(*lf->journal_of);
    }
    delete lf->journal_of;
    lf->journal_of = nullptr;
    return rc;
}

int d_read(sqlite3_file *f, void *buf, int n, sqlite3_int64 off)
{
    return inner_of(f)->pMethods->xRead(inner_of(f), buf, n, off);
}

int d_write(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    int rc = flush_journal_of(*reinterpret_cast<layer_file *>(f)->journal_of);
    if (rc == SQLITE_OK)
        rc = inner_of(f)->pMethods->xWrite(inner_of(f), buf, n, off);
    if (index_write_hook)
        index_write_hook();
    return rc;
}

int d_truncate(sqlite3_file *f, sqlite3_int64 size)
{
    int rc = flush_journal_of(*reinterpret_cast<layer_file *>(f)->journal_of);
    return rc != SQLITE_OK ? rc : inner_of(f)->pMethods->xTruncate(inner_of(f), size);
}

int d_sync(sqlite3_file *f, int flags)
{
    int rc = flush_journal_of(*reinterpret_cast<layer_file *>(f)->journal_of);
    return rc != SQLITE_OK ? rc : inner_of(f)->pMethods->xSync(inner_of(f), flags);
}

int d_file_size(sqlite3_file *f, sqlite3_int64 *size) { return inner_of(f)->pMethods->xFileSize(inner_of(f), size); }

int d_lock(sqlite3_file *f, int level) { return inner_of(f)->pMethods->xLock(inner_of(f), level); }

int d_unlock(sqlite3_file *f, int level) { return inner_of(f)->pMethods->xUnlock(inner_of(f), level); }

int d_check_reserved(sqlite3_file *f, int *out) { return inner_of(f)->pMethods->xCheckReservedLock(inner_of(f), out); }

int d_file_control(sqlite3_file *f, int op, void *arg)
{
    // A size hint may grow the file.
    if (op == SQLITE_FCNTL_SIZE_HINT) {
        int rc = flush_journal_of(*reinterpret_cast<layer_file *>(f)->journal_of);
        if (rc != SQLITE_OK)
            return rc;
    }
    return inner_of(f)->pMethods->xFileControl(inner_of(f), op, arg);
}

int d_sector_size(sqlite3_file *f) { return inner_of(f)->pMethods->xSectorSize(inner_of(f)); }

int d_device(sqlite3_file *f) { return inner_of(f)->pMethods->xDeviceCharacteristics(inner_of(f)); }

int d_shm_map(sqlite3_file *f, int page, int size, int extend, void volatile **out)
{
    return inner_of(f)->pMethods->xShmMap(inner_of(f), page, size, extend, out);
}

int d_shm_lock(sqlite3_file *f, int offset, int n, int flags)
{
    return inner_of(f)->pMethods->xShmLock(inner_of(f), offset, n, flags);
}

void d_shm_barrier(sqlite3_file *f) { inner_of(f)->pMethods->xShmBarrier(inner_of(f)); }

int d_shm_unmap(sqlite3_file *f, int remove) { return inner_of(f)->pMethods->xShmUnmap(inner_of(f), remove); }

int d_fetch(sqlite3_file *f, sqlite3_int64 off, int n, void **out)
{
    return inner_of(f)->pMethods->xFetch(inner_of(f), off, n, out);
}

int d_unfetch(sqlite3_file *f, sqlite3_int64 off, void *p)
{
    return inner_of(f)->pMethods->xUnfetch(inner_of(f), off, p);
}

const sqlite3_io_methods index_methods = {
    3,          d_close,       d_read,           d_write,        d_truncate,    d_sync,   d_file_size,
    d_lock,     d_unlock,      d_check_reserved, d_file_control, d_sector_size, d_device, d_shm_map,
    d_shm_lock, d_shm_barrier, d_shm_unmap,      d_fetch,        d_unfetch,
};

bool same_file(const journal *j)
{
    struct stat st;
    return ::stat(j->path.c_str(), &st) == 0 && st.st_dev == j->dev && st.st_ino == j->ino;
}

// A kept journal of this name taken back, when the name still holds it.
// Kept journals whose name was deleted or replaced since (by a program
// that ended, or that rolled back the journal of a killed writer) are no
// longer the journal, and are closed on the way. One inherited through
// fork serves the child as well (a journal file holds no locks). Called
// with journals_mutex held.
journal *take_kept(const char *name)
{
    journal *found = nullptr;
    for (size_t i = journals.size(); i-- > 0;) {
        journal *j = journals[i];
        if (j->in_use || j->path != name)
            continue;
        if (!found && same_file(j)) {
            found = j;
            continue;
        }
        journals.erase(journals.begin() + static_cast<std::ptrdiff_t>(i));
        release(j);
    }
    if (found) {
        found->in_use = true;
        found->index_written = false;
    }
    return found;
}

int open_journal(const char *name, layer_file *lf, int flags, int *out_flags)
{
    std::lock_guard<std::mutex> lock(journals_mutex);
    journal *j = take_kept(name);
    if (!j) {
        j = new (std::nothrow) journal;
        if (!j)
            return SQLITE_NOMEM;
        j->path = name;
        j->file = static_cast<sqlite3_file *>(std::calloc(1, static_cast<size_t>(unix_layer->szOsFile)));
        struct stat st;
        int rc = j->file ? unix_layer->xOpen(unix_layer, j->path.c_str(), j->file, flags & ~SQLITE_OPEN_URI, out_flags)
                         : SQLITE_NOMEM;
        if (rc == SQLITE_OK && ::stat(j->path.c_str(), &st) != 0)
            rc = SQLITE_CANTOPEN;
        if (rc != SQLITE_OK) {
            release(j);
            return rc;
        }
        j->dev = st.st_dev;
        j->ino = st.st_ino;
        j->in_use = true;
        journals.push_back(j);
    } else if (out_flags) {
        *out_flags = flags;
    }
    lf->j = j;
    lf->inner = j->file;
    lf->base.pMethods = &journal_methods;
    return SQLITE_OK;
}

int layer_open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *out_flags)
{
    layer_file *lf = reinterpret_cast<layer_file *>(f);
    // A journal that may be written is the one kept; a read of a killed
    // writer's journal, and every other file, goes to the unix layer as
    // it is, in place.
    if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && (flags & SQLITE_OPEN_READWRITE) && name)
        return open_journal(name, lf, flags, out_flags);
    if (!(flags & SQLITE_OPEN_MAIN_DB) || !name)
        return unix_layer->xOpen(unix_layer, name, f, flags, out_flags);
    lf->base.pMethods = nullptr;
    lf->inner = reinterpret_cast<sqlite3_file *>(lf + 1);
    lf->j = nullptr;
    lf->journal_of = new (std::nothrow) std::string(std::string(name) + "-journal");
    if (!lf->journal_of)
        return SQLITE_NOMEM;
    int rc = unix_layer->xOpen(unix_layer, name, lf->inner, flags, out_flags);
    if (rc != SQLITE_OK) {
        if (lf->inner->pMethods)
            lf->inner->pMethods->xClose(lf->inner);
        delete lf->journal_of;
        return rc;
    }
    lf->base.pMethods = &index_methods;
    return SQLITE_OK;
}

bool is_journal_name(const char *name)
{
    constexpr std::string_view suffix = "-journal";
    std::string_view n(name);
    return n.size() > suffix.size() && n.substr(n.size() - suffix.size()) == suffix;
}

// The first byte of the journal that `st` describes, read through its
// probe (opened now when there is none for that file): 1 when it was
// read, 0 when the file is empty by now, -1 when it could not be read.
// Called with journals_mutex held.
int first_byte(const char *name, const struct stat &st, unsigned char &byte)
{
    probe *p = nullptr;
    for (probe &q : probes) {
        if (q.path == name)
            p = &q;
    }
    if (p && (p->dev != st.st_dev || p->ino != st.st_ino)) {
        release_probe(name);
        p = nullptr;
    }
    if (!p) {
        int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat opened;
        if (fd < 0)
            return -1;
        if (::fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
            ::close(fd);
            return -1;
        }
        probes.push_back(probe{name, fd, st.st_dev, st.st_ino});
        p = &probes.back();
    }
    ssize_t n = ::pread(p->fd, &byte, 1, 0);
    return n == 1 ? 1 : n == 0 ? 0 : -1;
}

// Whether a journal is there for a reader to look into. The unix layer
// says so for any journal that is not empty; a journal whose first byte
// is 0 has had its header cleared by the commit that ended with it, and
// SQLite takes it for no journal only after opening, reading and closing
// it again at every transaction. Its first byte is read here through a
// handle kept open instead. A journal that is in use in this process
// (its writes may not all be in the file yet) is left to SQLite's test.
int layer_access(sqlite3_vfs *, const char *name, int flags, int *out)
{
    if (flags != SQLITE_ACCESS_EXISTS || !name || !is_journal_name(name))
        return unix_layer->xAccess(unix_layer, name, flags, out);
    struct stat st;
    bool there = ::stat(name, &st) == 0;
    if (!there || !S_ISREG(st.st_mode) || st.st_size == 0) {
        // As the unix layer answers.
        *out = there && !S_ISREG(st.st_mode);
        return SQLITE_OK;
    }
    std::lock_guard<std::mutex> lock(journals_mutex);
    *out = 1;
    for (const journal *j : journals) {
        if (j->in_use && j->path == name)
            return SQLITE_OK;
    }
    unsigned char byte = 0;
    int got = first_byte(name, st, byte);
    if (got >= 0)
        *out = got == 1 && byte != 0;
    return SQLITE_OK;
}

int layer_delete(sqlite3_vfs *, const char *name, int sync_dir)
{
    {
        // A kept journal goes with its name.
        std::lock_guard<std::mutex> lock(journals_mutex);
        release_kept(name);
    }
    return unix_layer->xDelete(unix_layer, name, sync_dir);
}

bool register_layer()
{
    unix_layer = sqlite3_vfs_find("unix");
    if (!unix_layer || unix_layer->iVersion < 3)
        return false;
    layer = *unix_layer;
    layer.zName = k_layer_name;
    layer.pNext = nullptr;
    layer.szOsFile = static_cast<int>(sizeof(layer_file)) + unix_layer->szOsFile;
    layer.xOpen = layer_open;
    layer.xDelete = layer_delete;
    layer.xAccess = layer_access;
    return sqlite3_vfs_register(&layer, 0) == SQLITE_OK;
}

} // namespace

void bolvante_set_index_write_hook(std::function<void()> hook) { index_write_hook = std::move(hook); }

const char *bolvante_file_layer()
{
    static const bool registered = sqlite3_initialize() == SQLITE_OK && register_layer();
    return registered ? k_layer_name : nullptr;
}
