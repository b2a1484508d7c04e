// Index files over SQLite. One table holds the entries, ordered by key
// text and, within a key, by a sequence number that grows with each add,
// so duplicates come back in the order they were added. The sequence
// number travels in the entry's idxptr, which is how delete_key knows
// which duplicate it was given.
//
// The store opens and closes the index around every single operation, so
// opening must cost little. A closed index keeps its connection parked
// (no lock, no transaction held); the next open of the same file takes it
// back and needs neither schema parsing nor statement preparation, and
// finds its page cache still valid unless another process wrote the file.
//
// Integrity: the rollback journal keeps the file whole when the process
// is killed at any moment (the next opener rolls an interrupted
// transaction back). Every commit clears the journal's header (a journal
// whose header is cleared is no journal to a reader), so the index file
// alone is the whole index and can be copied as a plain file; the file
// itself stays between commits, which spares every add creating and
// removing it, and emptying it too (cutting a file back and growing it
// again costs the file system several times the small write that clears
// the header), and goes when the connection is closed for good
// (journal_files.h: it also stays open, and a commit writes it in one
// call). Writes are not forced to the disk, as the record file's are not
// either: a killed program loses nothing it committed.
#include "platform/bolvante/bolvante.h"
#include "platform/bolvante/journal_files.h"
#include "platform/bolvante/whole_record.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// "BOLV": marks a database as one of our index files.
constexpr int32_t k_application_id = 0x424F4C56;
constexpr int k_format_version = 1;

// Another process may hold the file for the moment of its own commit.
constexpr int k_busy_timeout_ms = 10000;

// A walk reads ever larger batches so it costs little more than stepping.
constexpr int k_first_batch = 8;
constexpr int k_max_batch = 1024;
// find_key reads its key's entries only, and all of a day's at once (a
// read that stops at the key's end costs nothing for rows it never has).
constexpr int k_key_batch = 64;

// No place among the keys read ahead.
constexpr uint32_t k_no_key = UINT32_MAX;

// Connections kept for reopening; a program uses one or two files.
constexpr size_t k_parked_max = 4;

// Small pages keep the index of a small calendar small (it is copied
// whole, even into one datagram) and cost a walk or a lookup little.
const char *const k_schema = "PRAGMA page_size = 1024;"
                             "CREATE TABLE entries("
                             " key TEXT NOT NULL,"
                             " seq INTEGER NOT NULL,"
                             " recptr INTEGER NOT NULL,"
                             " PRIMARY KEY (key, seq)) WITHOUT ROWID;";

// Key order: the key's bytes, then the sequence number.
bool before(std::string_view a_key, int64_t a_seq, std::string_view b_key, int64_t b_seq)
{
    int c = a_key.compare(b_key);
    return c < 0 || (c == 0 && a_seq < b_seq);
}

// An entry read ahead. The sequence number and the record offset are
// those an index_entry carries (32 bits each).
struct row {
    uint32_t key_no; // its key among the keys of the entries read
    int32_t seq;
    int32_t recptr;
};

// Where a key lies in the text of the keys read.
struct key_span {
    uint32_t at;
    uint32_t size;
};

// Entries read ahead, in key order. Their keys are kept in one text, once
// for a run of entries under one key (a day's entries share it), so that
// a whole index read at once takes little room and few allocations: the
// entries of a large calendar are read and handed out from memory, and
// each byte of theirs costs time both ways.
struct read_rows {
    std::vector<row> rows;
    std::vector<key_span> spans;
    std::string keys;

    std::string_view key(const row &r) const
    {
        const key_span &k = spans[r.key_no];
        return std::string_view(keys).substr(k.at, k.size);
    }
    // `same_key`: the key is the last entry's.
    void add(std::string_view key, int64_t seq, int64_t recptr, bool same_key)
    {
        if (!same_key) {
            spans.push_back(key_span{static_cast<uint32_t>(keys.size()), static_cast<uint32_t>(key.size())});
            keys.append(key);
        }
        rows.push_back(
            row{static_cast<uint32_t>(spans.size() - 1), static_cast<int32_t>(seq), static_cast<int32_t>(recptr)});
    }
    void clear()
    {
        rows.clear();
        spans.clear();
        keys.clear();
        // What a whole walk read goes; a batch's room stays for the next.
        if (rows.capacity() > static_cast<size_t>(k_max_batch)) {
            std::vector<row>().swap(rows);
            std::vector<key_span>().swap(spans);
            std::string().swap(keys);
        }
    }
};

} // namespace

struct bolvante_index {
    // The connection, kept while parked.
    sqlite3 *db = nullptr;
    pid_t owner = 0; // a connection is never used across fork
    std::string path;
    // The file itself, for its state when the connection is parked
    // without looking its name up again.
    int fd = -1;
    bool writable = false;
    bool keeps_journal = false; // the journal mode was set for a first write
    dev_t dev = 0;
    ino_t ino = 0;
    // The file as it looked when this connection last let go of it: while
    // it still looks so, nobody else has written it since.
    off_t size = 0;
    struct timespec mtime {};
    struct timespec ctime {};
    // The file is known whole as `whole` describes it: checked, made, or
    // recorded so by a program of ours (whole_record.h).
    bool known_whole = false;
    index_identity whole;
    sqlite3_stmt *seek_key = nullptr; // entries of the position's key above it
    sqlite3_stmt *seek = nullptr;     // entries above a position, a batch at a time
    sqlite3_stmt *every = nullptr;    // every entry, for a whole walk
    sqlite3_stmt *last_seq = nullptr; // a key's highest sequence number
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *remove = nullptr;
    sqlite3_stmt *begin = nullptr;
    sqlite3_stmt *begin_read = nullptr;
    sqlite3_stmt *commit = nullptr;

    // One open's state.
    bool read_only = false;
    bool duplicate = true;
    bool in_transaction = false;
    bool wrote = false;  // a write began in this open
    bool failed = false; // a database error met in this open
    // The last entry returned (or the position first_key/find_key set):
    // the next entry is the first one above (pos_key, pos_seq).
    std::string pos_key;
    int64_t pos_seq = 0;
    // Which of the keys read ahead pos_key is, when it is one of them: a
    // run of entries under one key sets it once.
    uint32_t pos_key_no = k_no_key;
    // Entries read ahead of the position, in order.
    read_rows ahead;
    size_t ahead_next = 0;
    // `ahead` holds every entry above the position as the index held them
    // when they were read (read_all_keys): none is read again.
    bool ahead_to_end = false;
    int batch = k_first_batch;
    // `ahead` holds every entry of the position's key that is left.
    bool key_complete = false;
    // What read_all_keys's taking of entries (take_entry) has met: the
    // sequence number of the last entry taken, and whether one came out
    // of key order.
    int64_t taken_seq = 0;
    bool out_of_order = false;
};

namespace {

std::mutex parked_mutex;
std::vector<bolvante_index *> parked; // the most recently closed last

bool exec(sqlite3 *db, const char *sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

sqlite3_stmt *prepare(sqlite3 *db, sqlite3_stmt *&slot, const char *sql)
{
    if (!slot && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK)
        slot = nullptr;
    return slot;
}

// Closes a connection. With `remove_journal` the cleared journal that
// commits leave goes too, when the name still holds this connection's
// file (a journal beside another file under the name is that file's).
void destroy(bolvante_index *ix, bool remove_journal = true)
{
    struct stat st;
    if (remove_journal && ix->keeps_journal && ::stat(ix->path.c_str(), &st) == 0 && st.st_dev == ix->dev &&
        st.st_ino == ix->ino)
        exec(ix->db, "PRAGMA journal_mode = DELETE");
    sqlite3_finalize(ix->seek_key);
    sqlite3_finalize(ix->seek);
    sqlite3_finalize(ix->every);
    sqlite3_finalize(ix->last_seq);
    sqlite3_finalize(ix->insert);
    sqlite3_finalize(ix->remove);
    sqlite3_finalize(ix->begin);
    sqlite3_finalize(ix->begin_read);
    sqlite3_finalize(ix->commit);
    sqlite3_close_v2(ix->db);
    if (ix->fd >= 0)
        ::close(ix->fd);
    delete ix;
}

bool same_state(const bolvante_index *ix, const struct stat &st)
{
    return ix->size == st.st_size && ix->mtime.tv_sec == st.st_mtim.tv_sec && ix->mtime.tv_nsec == st.st_mtim.tv_nsec &&
           ix->ctime.tv_sec == st.st_ctim.tv_sec && ix->ctime.tv_nsec == st.st_ctim.tv_nsec;
}

void note_state(bolvante_index *ix, const struct stat &st)
{
    ix->dev = st.st_dev;
    ix->ino = st.st_ino;
    ix->size = st.st_size;
    ix->mtime = st.st_mtim;
    ix->ctime = st.st_ctim;
}

// Whether the record knows the file as `st` shows it whole.
void learn_wholeness(bolvante_index *ix, const struct stat &st)
{
    index_identity id;
    ix->known_whole = ix->fd >= 0 && index_identity_of(ix->fd, st, id) && whole_record_holds(id);
    if (ix->known_whole)
        ix->whole = id;
}

// After this open's commit, the file as `st` shows it: an index known
// whole stays so, and is recorded so, when that commit was the only
// change since (each commit raises SQLite's change counter by one).
void note_commit(bolvante_index *ix, const struct stat &st)
{
    index_identity id;
    if (!ix->known_whole || !index_identity_of(ix->fd, st, id)) {
        ix->known_whole = false;
        return;
    }
    if (id == ix->whole)
        return;
    ix->known_whole =
        id.dev == ix->whole.dev && id.ino == ix->whole.ino && id.change_counter == ix->whole.change_counter + 1;
    if (ix->known_whole) {
        whole_record_note(id);
        ix->whole = id;
    }
}

// Records a file this library has just made as whole.
void note_made(const std::string &name)
{
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    index_identity id;
    if (fd >= 0 && ::fstat(fd, &st) == 0 && index_identity_of(fd, st, id))
        whole_record_note(id);
    if (fd >= 0)
        ::close(fd);
}

// The whole file mapped for one read of all of it, its pages then read
// where they lie instead of each copied into the page cache (a cache too
// small for the file would read some twice). Until unmap_file.
void map_file(bolvante_index *ix, sqlite3_int64 size)
{
    exec(ix->db, ("PRAGMA mmap_size = " + std::to_string(size)).c_str());
}

void unmap_file(bolvante_index *ix) { exec(ix->db, "PRAGMA mmap_size = 0"); }

// The size of the connection's file, 0 when it cannot be looked at.
sqlite3_int64 file_size(const bolvante_index *ix)
{
    struct stat file;
    return ix->fd >= 0 && ::fstat(ix->fd, &file) == 0 ? file.st_size : 0;
}

// The cheap check that the file is one of ours: its application id, from
// the database header. Anything else (not SQLite, damaged, another
// program's database, an empty file) is not an index.
bool is_index(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &st, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == k_application_id;
    sqlite3_finalize(st);
    return ok;
}

sqlite3 *try_open(const char *name, int flags)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(name, &db, flags | SQLITE_OPEN_NOMUTEX, bolvante_file_layer()) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, k_busy_timeout_ms);
    exec(db, "PRAGMA synchronous = OFF");
    return db;
}

// A parked connection to the file `st` describes, taken out of the park;
// connections to a file that has since been replaced under their name are
// closed on the way.
bolvante_index *unpark(const std::string &path, const struct stat &st, bool need_writable)
{
    std::lock_guard<std::mutex> lock(parked_mutex);
    bolvante_index *found = nullptr;
    pid_t self = ::getpid();
    for (size_t i = parked.size(); i-- > 0;) {
        bolvante_index *ix = parked[i];
        if (ix->owner != self) {
            // Inherited through fork: the parent's to use, not ours.
            parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A connection is kept for the name it was opened under: its
        // journal is named after it.
        bool same_file = ix->dev == st.st_dev && ix->ino == st.st_ino && ix->path == path;
        if (!found && same_file && (ix->writable || !need_writable)) {
            found = ix;
            parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (!same_file && ix->path == path) {
            destroy(ix, false);
            parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return found;
}

void drop_ahead(bolvante_index *ix)
{
    ix->ahead.clear();
    ix->pos_key_no = k_no_key;
    ix->ahead_next = 0;
    ix->ahead_to_end = false;
    ix->batch = k_first_batch;
    ix->key_complete = false;
}

// `written`: how the file looks after this open's commit, null when the
// open wrote nothing or the file could not be looked at.
void park(bolvante_index *ix, const struct stat *written)
{
    // Connections kept for reuse are closed when the program ends.
    static const bool closes_at_exit = (std::atexit(release_kept_indexes), true);
    (void)closes_at_exit;
    // The file may have been replaced under its name meanwhile: the next
    // open finds that out from the name (unpark), this one only notes how
    // this connection's file looks now. An open that wrote nothing leaves
    // it as its open found it (a change by anyone else since only costs
    // the next open the check of an index that changed).
    if (ix->wrote && (!written || written->st_dev != ix->dev || written->st_ino != ix->ino)) {
        destroy(ix, false);
        return;
    }
    if (ix->wrote)
        note_state(ix, *written);
    drop_ahead(ix);
    ix->pos_key.clear();
    std::lock_guard<std::mutex> lock(parked_mutex);
    parked.push_back(ix);
    if (parked.size() > k_parked_max) {
        destroy(parked.front());
        parked.erase(parked.begin());
    }
}

void forget_parked(const std::string &path)
{
    std::lock_guard<std::mutex> lock(parked_mutex);
    for (size_t i = parked.size(); i-- > 0;) {
        if (parked[i]->path == path) {
            destroy(parked[i], false);
            parked.erase(parked.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Reads the rows of `sql`, bound to the position and `limit`, into
// `ahead`: with `keyed` each row begins with its key, else all are of the
// position's key. False on a database error (a damaged file): the walk
// then ends.
bool read_ahead(bolvante_index *ix, sqlite3_stmt *&slot, const char *sql, int limit, bool keyed)
{
    ix->ahead.clear();
    ix->pos_key_no = k_no_key;
    ix->ahead_next = 0;
    ix->ahead_to_end = false;
    ix->key_complete = false;
    sqlite3_stmt *st = prepare(ix->db, slot, sql);
    if (!st)
        return false;
    sqlite3_bind_text(st, 1, ix->pos_key.data(), static_cast<int>(ix->pos_key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, ix->pos_seq);
    sqlite3_bind_int(st, 3, limit);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!keyed) {
            ix->ahead.add(ix->pos_key, sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1),
                          !ix->ahead.rows.empty());
            continue;
        }
        const char *k = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        size_t n = static_cast<size_t>(sqlite3_column_bytes(st, 0));
        std::string_view key(k ? k : "", k ? n : 0);
        bool same_key = !ix->ahead.rows.empty() && ix->ahead.key(ix->ahead.rows.back()) == key;
        ix->ahead.add(key, sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2), same_key);
    }
    // Resetting ends the statement's read: a reader holds no lock between
    // two calls (unless its open holds its reads), so it never keeps a
    // writer from committing.
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        ix->ahead.clear();
        ix->failed = true;
        return false;
    }
    return true;
}

// The next batch of entries above the position.
bool fill_ahead(bolvante_index *ix)
{
    int limit = ix->batch;
    if (ix->batch < k_max_batch)
        ix->batch *= 2;
    return read_ahead(ix, ix->seek,
                      "SELECT key, seq, recptr FROM entries"
                      " WHERE (key, seq) > (?1, ?2) ORDER BY key, seq LIMIT ?3",
                      limit, true);
}

// The same within the position's own key: no entry of a later key.
bool fill_key_ahead(bolvante_index *ix)
{
    if (!read_ahead(ix, ix->seek_key,
                    "SELECT seq, recptr FROM entries WHERE key = ?1 AND seq > ?2 ORDER BY seq LIMIT ?3", k_key_batch,
                    false))
        return false;
    ix->key_complete = ix->ahead.rows.size() < static_cast<size_t>(k_key_batch);
    return true;
}

void copy_out(std::string_view key, const row &r, index_entry *entry)
{
    size_t n = std::min(key.size(), sizeof entry->key - 1);
    // A walk copies a key out for every entry, and keys are mostly of 8
    // to 16 bytes (a date key has 8): two moves of 8 bytes cover those,
    // where a copy of any length takes longer to start than to do.
    if (n >= 8 && n <= 16) {
        std::memcpy(entry->key, key.data(), 8);
        std::memcpy(entry->key + n - 8, key.data() + n - 8, 8);
    } else {
        std::memcpy(entry->key, key.data(), n);
    }
    entry->key[n] = '\0';
    entry->recptr = r.recptr;
    entry->idxptr = r.seq;
}

// Hands out the next entry read ahead, reading a batch when none is left.
bool take_next(bolvante_index *ix, index_entry *entry)
{
    if (ix->ahead_next >= ix->ahead.rows.size() && (ix->ahead_to_end || !fill_ahead(ix)))
        return false;
    if (ix->ahead_next >= ix->ahead.rows.size())
        return false;
    const row &r = ix->ahead.rows[ix->ahead_next++];
    std::string_view key = ix->ahead.key(r);
    copy_out(key, r, entry);
    if (r.key_no != ix->pos_key_no) {
        ix->pos_key.assign(key);
        ix->pos_key_no = r.key_no;
    }
    ix->pos_seq = r.seq;
    return true;
}

// The journal kept between commits, its header cleared by each, set
// (outside a transaction) once in a connection's life, by the first open
// that may write: a reader never pays for it.
void keep_journal(bolvante_index *ix)
{
    if (!ix->keeps_journal && !ix->read_only && !ix->in_transaction)
        ix->keeps_journal = exec(ix->db, "PRAGMA journal_mode = PERSIST");
}

// Runs a statement the connection keeps prepared: every add begins and
// commits a transaction, and parsing those each time costs more than
// running them.
bool run_kept(bolvante_index *ix, sqlite3_stmt *&slot, const char *sql)
{
    sqlite3_stmt *st = prepare(ix->db, slot, sql);
    if (!st)
        return false;
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

bool begin_write(bolvante_index *ix)
{
    if (ix->read_only)
        return false;
    keep_journal(ix);
    if (!ix->in_transaction)
        ix->in_transaction = run_kept(ix, ix->begin, "BEGIN IMMEDIATE");
    ix->wrote = ix->wrote || ix->in_transaction;
    return ix->in_transaction;
}

void bind_key(sqlite3_stmt *st, int slot, const index_entry *entry)
{
    size_t n = strnlen(entry->key, sizeof entry->key);
    sqlite3_bind_text(st, slot, entry->key, static_cast<int>(n), SQLITE_STATIC);
}

// Runs a one-row change; true when exactly one row changed.
bool change_one(bolvante_index *ix, sqlite3_stmt *st)
{
    int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE)
        ix->failed = true;
    sqlite3_reset(st);
    return rc == SQLITE_DONE && sqlite3_changes(ix->db) == 1;
}

mode_t default_file_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// a.compare(b). Most entries have the key of the one before, and keys are
// mostly of 8 to 16 bytes: two words tell those equal, where a compare
// of any length takes longer to start than to do.
int key_order(std::string_view a, std::string_view b)
{
    size_t n = a.size();
    if (n == b.size() && n >= 8 && n <= 16) {
        uint64_t a1, a2, b1, b2;
        std::memcpy(&a1, a.data(), 8);
        std::memcpy(&b1, b.data(), 8);
        std::memcpy(&a2, a.data() + n - 8, 8);
        std::memcpy(&b2, b.data() + n - 8, 8);
        if (a1 == b1 && a2 == b2)
            return 0;
    }
    return a.compare(b);
}

// The function read_all_keys's statement calls for each entry it meets,
// in the order it meets them: the entry joins those read ahead. The
// entries of a sound index come strictly in key order; a page met twice
// or in a wrong place breaks it, and ends the statement.
void take_entry(sqlite3_context *ctx, int, sqlite3_value **v)
{
    auto *ix = static_cast<bolvante_index *>(sqlite3_user_data(ctx));
    // The key's bytes as they lie: as text they would be copied to be
    // given a terminating NUL.
    const char *k = static_cast<const char *>(sqlite3_value_blob(v[0]));
    std::string_view key(k ? k : "", k ? static_cast<size_t>(sqlite3_value_bytes(v[0])) : 0);
    int64_t seq = sqlite3_value_int64(v[1]);
    const std::vector<row> &rows = ix->ahead.rows;
    int order = rows.empty() ? -1 : key_order(ix->ahead.key(rows.back()), key);
    if (order > 0 || (order == 0 && ix->taken_seq >= seq)) {
        ix->out_of_order = true;
        sqlite3_result_error(ctx, "entries out of key order", -1);
        return;
    }
    ix->taken_seq = seq;
    ix->ahead.add(key, seq, sqlite3_value_int64(v[2]), order == 0);
    sqlite3_result_int(ctx, 0);
}

} // namespace

void release_kept_indexes()
{
    std::lock_guard<std::mutex> lock(parked_mutex);
    for (bolvante_index *ix : parked)
        destroy(ix);
    parked.clear();
}

int16_t BOLVANTE_initialization() { return sqlite3_initialize() == SQLITE_OK ? 1 : 0; }

int16_t open_index(const char *name, index_descriptor *ixd, int16_t duplicate, int16_t read_only)
{
    if (!ixd)
        return 0;
    if (ixd->handle)
        close_index(ixd);
    struct stat st;
    if (!name || sqlite3_initialize() != SQLITE_OK || ::stat(name, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    std::string path(name);
    bolvante_index *ix = unpark(path, st, read_only == 0);
    if (ix && !same_state(ix, st)) {
        if (!is_index(ix->db)) {
            destroy(ix, false);
            return 0;
        }
        note_state(ix, st);
        learn_wholeness(ix, st);
    }
    if (!ix) {
        // A reader opens for writing when it may, so that it can roll back
        // a transaction that a killed writer left behind; it never writes.
        sqlite3 *db = try_open(name, SQLITE_OPEN_READWRITE);
        bool writable = db != nullptr;
        if (!db && read_only)
            db = try_open(name, SQLITE_OPEN_READONLY);
        if (!db)
            return 0;
        if (!is_index(db)) {
            sqlite3_close_v2(db);
            return 0;
        }
        ix = new bolvante_index;
        ix->db = db;
        ix->owner = ::getpid();
        ix->path = std::move(path);
        ix->fd = ::open(name, O_RDONLY | O_CLOEXEC);
        ix->writable = writable;
        note_state(ix, st);
        struct stat opened;
        if (ix->fd >= 0 && ::fstat(ix->fd, &opened) == 0)
            learn_wholeness(ix, opened);
    }
    ix->read_only = read_only != 0;
    ix->duplicate = duplicate != 0;
    ix->in_transaction = false;
    ix->wrote = false;
    ix->failed = false;
    ix->pos_key.clear();
    ix->pos_seq = 0;
    drop_ahead(ix);
    ixd->handle = ix;
    return 1;
}

int16_t make_index(const char *name, index_descriptor *ixd, int16_t duplicate, int16_t read_only)
{
    if (!ixd || !name)
        return 0;
    if (ixd->handle)
        close_index(ixd);
    if (sqlite3_initialize() != SQLITE_OK)
        return 0;
    forget_parked(name);
    // Built beside the target and renamed into place, so no reader ever
    // sees a half-made index.
    std::string tmp = std::string(name) + ".tmpXXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return 0;
    ::fchmod(fd, default_file_mode());
    ::close(fd);
    bool ok = false;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, bolvante_file_layer()) ==
        SQLITE_OK) {
        std::string pragmas = "PRAGMA application_id = " + std::to_string(k_application_id) +
                              "; PRAGMA user_version = " + std::to_string(k_format_version) + ";";
        ok = exec(db, k_schema) && exec(db, pragmas.c_str());
    }
    if (sqlite3_close(db) != SQLITE_OK)
        ok = false;
    // Made here, so known whole; a rename keeps what its identity holds.
    if (ok)
        note_made(tmp);
    // A journal left by a writer killed on the old file must not be
    // replayed onto the new one.
    std::string journal = std::string(name) + "-journal";
    if (ok && ::unlink(journal.c_str()) != 0 && errno != ENOENT)
        ok = false;
    if (ok && ::rename(tmp.c_str(), name) != 0)
        ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return 0;
    }
    return open_index(name, ixd, duplicate, read_only);
}

namespace {

int16_t close_with(index_descriptor *ixd, bool keep)
{
    if (!ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    ixd->handle = nullptr;
    bool ok = true;
    if (ix->in_transaction && !run_kept(ix, ix->commit, "COMMIT")) {
        exec(ix->db, "ROLLBACK");
        ok = false;
    }
    ix->in_transaction = false;
    struct stat written;
    bool looked = false;
    if (ix->wrote) {
        looked = ix->fd >= 0 && ::fstat(ix->fd, &written) == 0;
        if (ok && looked)
            note_commit(ix, written);
        else
            ix->known_whole = false;
    }
    if (keep && sqlite3_get_autocommit(ix->db))
        park(ix, looked ? &written : nullptr);
    else
        destroy(ix);
    return ok ? 1 : 0;
}

} // namespace

int16_t close_index(index_descriptor *ixd) { return close_with(ixd, true); }

int16_t close_index_and_release(index_descriptor *ixd) { return close_with(ixd, false); }

int16_t index_failed(const index_descriptor *ixd) { return ixd && ixd->handle && ixd->handle->failed ? 1 : 0; }

int16_t index_known_whole(const index_descriptor *ixd)
{
    return ixd && ixd->handle && ixd->handle->known_whole ? 1 : 0;
}

int16_t check_index(index_descriptor *ixd)
{
    if (!ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    // SQLite's check reads the tree and then every row again (for the
    // columns that may not be null): from the mapped file, not twice
    // through a page cache too small for it.
    map_file(ix, file_size(ix));
    sqlite3_stmt *st = nullptr;
    bool ok = sqlite3_prepare_v2(ix->db, "PRAGMA quick_check", -1, &st, nullptr) == SQLITE_OK &&
              sqlite3_step(st) == SQLITE_ROW &&
              std::strcmp(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "ok") == 0;
    // Looked at while the check's read still holds the file, so no commit
    // lies between what was checked and what is recorded (changes of this
    // open not yet committed would).
    struct stat file;
    index_identity id;
    bool identified =
        ok && !ix->wrote && ix->fd >= 0 && ::fstat(ix->fd, &file) == 0 && index_identity_of(ix->fd, file, id);
    ok = ok && sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    unmap_file(ix);
    if (!ok) {
        ix->failed = true;
        ix->known_whole = false;
        return 0;
    }
    if (identified) {
        whole_record_note(id);
        ix->known_whole = true;
        ix->whole = id;
    }
    return 1;
}

int16_t read_all_keys(index_descriptor *ixd)
{
    if (!ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    drop_ahead(ix);
    ix->pos_key.clear();
    ix->pos_seq = 0;
    // One statement from the first entry to the last: one read of the
    // index, where a walk in batches seeks its place again for each. The
    // table's own tree is the only one there is, so a scan of it goes in
    // key order; each entry is taken where the statement meets it, in one
    // step for the whole scan (stepping a row out at a time costs a third
    // of such a read).
    sqlite3_stmt *st = nullptr;
    if (ix->every || sqlite3_create_function_v2(ix->db, "bolvante_take", 3, SQLITE_UTF8 | SQLITE_DIRECTONLY, ix,
                                                take_entry, nullptr, nullptr, nullptr) == SQLITE_OK)
        st = prepare(ix->db, ix->every, "SELECT 1 FROM entries WHERE bolvante_take(key, seq, recptr)");
    sqlite3_int64 size = file_size(ix);
    // Room for the entries the file can hold, taken only as it is used.
    ix->ahead.rows.reserve(static_cast<size_t>(size) / 16);
    map_file(ix, size);
    ix->out_of_order = false;
    int rc = st ? sqlite3_step(st) : SQLITE_ERROR;
    if (st)
        sqlite3_reset(st);
    unmap_file(ix);
    if (rc != SQLITE_DONE || ix->out_of_order) {
        drop_ahead(ix);
        ix->failed = true;
        return 0;
    }
    ix->ahead_to_end = true;
    return 1;
}

int16_t hold_reads(index_descriptor *ixd)
{
    if (!ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    keep_journal(ix);
    // A request holds its reads: kept prepared as the writers' BEGIN is.
    if (!ix->in_transaction)
        ix->in_transaction = run_kept(ix, ix->begin_read, "BEGIN");
    return ix->in_transaction ? 1 : 0;
}

int16_t first_key(index_descriptor *ixd)
{
    if (!ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    // Entries that read_all_keys just read are not read again.
    if (!ix->ahead_to_end || ix->ahead_next != 0)
        drop_ahead(ix);
    // Sequence numbers start at 1, so ("", 0) lies before every entry.
    ix->pos_key.clear();
    ix->pos_key_no = k_no_key;
    ix->pos_seq = 0;
    return 1;
}

int16_t next_key(index_entry *entry, index_descriptor *ixd)
{
    if (!entry || !ixd || !ixd->handle)
        return 0;
    return take_next(ixd->handle, entry) ? 1 : 0;
}

int16_t find_key(index_entry *entry, index_descriptor *ixd)
{
    if (!entry || !ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    drop_ahead(ix);
    ix->pos_key.assign(entry->key, strnlen(entry->key, sizeof entry->key));
    ix->pos_seq = 0;
    if (!fill_key_ahead(ix) || ix->ahead.rows.empty())
        return 0;
    return take_next(ix, entry) ? 1 : 0;
}

int16_t next_duplicate(index_entry *entry, index_descriptor *ixd)
{
    if (!entry || !ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    const std::vector<row> &rows = ix->ahead.rows;
    if (ix->ahead_next >= rows.size() && (ix->key_complete || ix->ahead_to_end || !fill_key_ahead(ix)))
        return 0;
    if (ix->ahead_next >= rows.size() || ix->ahead.key(rows[ix->ahead_next]) != ix->pos_key)
        return 0;
    return take_next(ix, entry) ? 1 : 0;
}

int16_t add_key(index_entry *entry, index_descriptor *ixd)
{
    if (!entry || !ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    if (!begin_write(ix))
        return 0;
    // Two plain statements: an insert that reads its own table, or returns
    // what it made, would build a temporary table at every add.
    sqlite3_stmt *last =
        prepare(ix->db, ix->last_seq, "SELECT seq FROM entries WHERE key = ?1 ORDER BY seq DESC LIMIT 1");
    sqlite3_stmt *st = prepare(ix->db, ix->insert, "INSERT INTO entries(key, seq, recptr) VALUES (?1, ?2, ?3)");
    if (!last || !st)
        return 0;
    bind_key(last, 1, entry);
    int rc = sqlite3_step(last);
    int64_t seq = rc == SQLITE_ROW ? sqlite3_column_int64(last, 0) + 1 : 1;
    sqlite3_reset(last);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        ix->failed = true;
        return 0;
    }
    if (seq > 1 && !ix->duplicate)
        return 0;
    bind_key(st, 1, entry);
    sqlite3_bind_int64(st, 2, seq);
    sqlite3_bind_int64(st, 3, entry->recptr);
    if (!change_one(ix, st))
        return 0;
    entry->idxptr = static_cast<int32_t>(seq);
    // The new entry may fall among those read ahead, or after them.
    if (ix->ahead_next < ix->ahead.rows.size())
        drop_ahead(ix);
    ix->ahead_to_end = false;
    ix->key_complete = false;
    return 1;
}

int16_t delete_key(index_entry *entry, index_descriptor *ixd)
{
    if (!entry || !ixd || !ixd->handle)
        return 0;
    bolvante_index *ix = ixd->handle;
    if (!begin_write(ix))
        return 0;
    sqlite3_stmt *st = prepare(ix->db, ix->remove, "DELETE FROM entries WHERE key = ?1 AND seq = ?2");
    if (!st)
        return 0;
    bind_key(st, 1, entry);
    sqlite3_bind_int64(st, 2, entry->idxptr);
    if (!change_one(ix, st))
        return 0;
    // The entry deleted is normally the one just returned, which lies
    // below those read ahead; a caller may pass another, though.
    // Those not yet handed out are in key order (a whole walk's may be
    // many).
    std::string_view key(entry->key, strnlen(entry->key, sizeof entry->key));
    std::vector<row> &rows = ix->ahead.rows;
    auto it = std::lower_bound(rows.begin() + static_cast<std::ptrdiff_t>(ix->ahead_next), rows.end(), 0,
                               [&](const row &r, int) { return before(ix->ahead.key(r), r.seq, key, entry->idxptr); });
    if (it != rows.end() && it->seq == entry->idxptr && ix->ahead.key(*it) == key)
        rows.erase(it);
    return 1;
}
