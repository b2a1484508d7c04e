// One table of pair cases, run against every store edition: the
// desktop's (which MORVENTA links) and the tools' three opens (the
// creating one is also the request server's). Where the editions differ,
// the table says how.
#include "tests/store/store_fixture.h"
#include "tests/support/index_damage.h"

#include "platform/bolvante/journal_files.h"
#include "platform/kernel/files.h"
#include "store/pair.h"
#include "store/tools_edition.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The values index `editions` and the result and problem arrays of each case, so all of them must
// keep this order. EDITIONS is the count, and TOOLS_READ_ONLY has to stay last of the real ones
// because the append tests loop up to it to leave it out.
enum edition_id { DESKTOP, TOOLS_CREATING, TOOLS_LISTING, TOOLS_READ_ONLY, EDITIONS };

// One store edition behind plain function pointers, so a single loop can drive them all. The calls
// work on the edition's own global state: set_file comes first, then open, then append or
// read_index, then close. Going by the cases below, open gives 0 for a usable pair, 1 for one held
// elsewhere that can still be read, and 2 when nothing was opened.
struct Edition {
    const char *name;
    void (*set_file)(const char *);
    int16_t (*open)();
    bool (*close)();
    int16_t (*append)(const calendar_record &);
    bool (*read_index)(std::vector<std::string> &keys);
};

template <typename Index> bool keys_of(Index &ix, std::vector<std::string> &keys)
{
    walk_all(&ix, [&](index_entry &e) {
        keys.push_back(e.key);
        return true;
    });
    // A walk ended by an index error would otherwise pass for a shorter list of keys, so the error
    // state is read once the walk is over.
    return index_failed(&ix) == 0;
}

void tools_set_file(const char *f) { tools::TOVIN_set_data_file(f); }
bool tools_close() { return tools::closefiles(0); }
// The entry travels through the global `person`, which has to be filled before addrecord is called
// without arguments.
int16_t tools_append(const calendar_record &r)
{
    tools::person = r;
    return tools::addrecord();
}
bool tools_keys(std::vector<std::string> &k) { return keys_of(tools::nameindex, k); }
// Fixing the variant as a template argument yields a function without parameters, which fits the
// `open` pointer of Edition.
template <tools::open_variant variant> int16_t tools_open() { return tools::openfiles(variant); }

// Rows stand in edition_id order. The three tools rows share every function but the open.
const Edition editions[EDITIONS] = {
    {"desktop", [](const char *f) { ::TOVIN_set_data_file(f); }, [] { return ::openfiles1(); },
     [] {
         ::closefiles(0);
         // The desktop row reports true whatever happened, so the checks on `close` in the shared
         // loops tell something about the tools rows only.
         return true;
     },
     [](const calendar_record &r) {
         ::person = r;
         return ::addrecord1();
     },
     [](std::vector<std::string> &k) { return keys_of(::nameindex, k); }},
    {"tools, creating (and the server)", tools_set_file, tools_open<tools::open_variant::creating>, tools_close,
     tools_append, tools_keys},
    {"tools, listing", tools_set_file, tools_open<tools::open_variant::listing>, tools_close, tools_append, tools_keys},
    {"tools, read-only", tools_set_file, tools_open<tools::open_variant::read_only>, tools_close, tools_append,
     tools_keys},
};

// An entry that starts one hour after `date` and lasts one hour: 700000000 gives 700003600 to
// 700007200. The fields not set here are zero.
calendar_record entry_on(int32_t date, const char *text)
{
    calendar_record r{};
    r.date = date;
    r.time = date + 3600;
    r.end_time = date + 7200;
    set_record_text(r.address1, text);
    return r;
}

// A pair with the header and two entries, made through the store.
void make_pair(const std::string &dir)
{
    FILE *fp = nullptr;
    index_descriptor ix{};
    std::string data = dir + "/tovin.cal";
    // On success this leaves `fp` and `ix` open for the appends below, and pair_close ends both.
    // The pair already holds its header, so with the two entries a walk finds three keys.
    ASSERT_EQ(pair_create(data.c_str(), (dir + "/tovin.ind").c_str(), fp, ix, false), pair_problem::none);
    EXPECT_EQ(pair_append(fp, ix, entry_on(700000000, "First")), append_outcome::added);
    EXPECT_EQ(pair_append(fp, ix, entry_on(700086400, "Second")), append_outcome::added);
    EXPECT_TRUE(pair_close(fp, ix));
}

// A child process that holds the record file with writes denied until
// the object goes.
class Holder {
public:
    explicit Holder(const std::string &file)
    {
        // The child reports through `ready` once it has tried the file, and waits on `release`.
        // The constructor reads that report before it returns, so a test never opens the pair
        // ahead of the hold.
        int ready[2], release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        std::fflush(nullptr);
        pid_ = ::fork();
        // The child must drop its own copy of the write end of `release`; with that copy open its
        // read would never reach end of file, and the destructor would wait for it for ever.
        if (pid_ == 0) {
            ::close(release[1]);
            FILE *held = kernel_fopen_deny_write(file, "rb+", true);
            // A child that could not take the file still answers, with 'n', so the parent fails
            // the check instead of blocking.
            char c = held ? 'y' : 'n';
            (void)::write(ready[1], &c, 1);
            (void)::read(release[0], &c, 1);
            ::_exit(0);
        }
        char c = 0;
        EXPECT_EQ(::read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'y');
        // Only this end stays open in the parent; closing it is the signal to let go.
        release_ = release[1];
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(release[0]);
    }
    // Closing the pipe makes the child's read return at end of file, and the child exits with the
    // record file. Waiting for it means the hold is gone when the destructor returns, so the next
    // case starts free of it.
    ~Holder()
    {
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

// One state of the pair on disk and what each edition makes of it. `setup` runs in an empty
// directory, and `held` adds a Holder afterwards. Both arrays are indexed by edition_id, and an
// empty problem list `{}` gives every edition the zero value of pair_problem.
struct PairCase {
    const char *name;
    void (*setup)(const std::string &dir);
    bool held;
    int16_t result[EDITIONS];
    pair_problem problem[EDITIONS];
    // The pair's bytes stay as they were (for every edition but the one
    // that creates a new pair where the case lets it).
    bool unchanged;
};

void nothing(const std::string &) {}

const PairCase pair_cases[] = {
    {"no pair yet",
     nothing,
     false,
     {0, 0, 0, 2},
     {pair_problem::none, pair_problem::none, pair_problem::none, pair_problem::missing},
     false},
    {"a whole pair", make_pair, false, {0, 0, 0, 0}, {}, true},
    {"an index spelt TOVIN.IND",
     [](const std::string &dir) {
         make_pair(dir);
         // files_of compares names as well as bytes, so the case also demands that the index keeps
         // its capital spelling.
         fs::rename(dir + "/tovin.ind", dir + "/TOVIN.IND");
     },
     false,
     {0, 0, 0, 0},
     {},
     true},
    {"a record file without its index",
     [](const std::string &dir) {
         make_pair(dir);
         // No edition builds an index for a record file that lacks one: each gives 2 and leaves
         // the record file alone.
         fs::remove(dir + "/tovin.ind");
     },
     false,
     {2, 2, 2, 2},
     {pair_problem::no_index, pair_problem::no_index, pair_problem::no_index, pair_problem::no_index},
     true},
    {"a record file that is no calendar",
     [](const std::string &dir) {
         make_pair(dir);
         // The length is a whole number of records, so the size alone does not give the file away.
         // The desktop replaces it after a prompt and returns 0; the tools refuse it.
         write_bytes(dir + "/tovin.cal", std::string(CALENDAR_RECORD_SIZE * 3, 'x'));
     },
     false,
     {0, 2, 2, 2},
     {pair_problem::none, pair_problem::not_calendar, pair_problem::not_calendar, pair_problem::not_calendar},
     false},
    {"an index that is no index",
     [](const std::string &dir) {
         make_pair(dir);
         write_bytes(dir + "/tovin.ind", "not an index at all");
     },
     false,
     {2, 2, 2, 2},
     {pair_problem::damaged_index, pair_problem::damaged_index, pair_problem::damaged_index,
      pair_problem::damaged_index},
     true},
    {"a pair held by another program",
     make_pair,
     true,
     {1, 1, 1, 2},
     {pair_problem::held, pair_problem::held, pair_problem::held, pair_problem::held},
     true},
};

class Editions : public StoreTest {
protected:
    void SetUp() override
    {
        // The base comes first because it sets the working directory and the prompt handler that
        // the lines below build on.
        StoreTest::SetUp();
        // The wait for a held file is cut to 50 ms so that the held cases end quickly. It is a
        // process-wide setting, hence the reset in TearDown.
        kernel_set_deny_write_wait(std::chrono::milliseconds(50));
        // The fixture's default answer is cancel, which would keep the desktop from making a pair.
        answer = CREATE_PROMPT_OK;
    }
    void TearDown() override
    {
        // The base closes the desktop's files only, so the tools' own handles are closed here,
        // before it goes back to the old directory.
        tools::closefiles(0);
        kernel_set_deny_write_wait(KERNEL_DENY_WRITE_WAIT);
        StoreTest::TearDown();
    }

    // Maps each file name to its bytes, so comparing two snapshots shows a file that was added,
    // removed, renamed or altered, whatever order the directory lists them in.
    std::map<std::string, std::string> files_of(const std::string &dir)
    {
        std::map<std::string, std::string> out;
        for (auto &e : fs::directory_iterator(dir))
            out[e.path().filename()] = read_bytes(e.path());
        return out;
    }
};

TEST_F(Editions, EveryEditionOnEveryKindOfPair)
{
    for (const PairCase &c : pair_cases) {
        for (int e = 0; e < EDITIONS; ++e) {
            SCOPED_TRACE(std::string(c.name) + ", " + editions[e].name);
            TempDir d;
            c.setup(d.path());
            auto before = files_of(d.path());
            std::optional<Holder> holder;
            if (c.held)
                holder.emplace(d.file("tovin.cal"));
            prompts = 0;
            editions[e].set_file(d.file("tovin.cal").c_str());
            // No case expects cannot_create, so an open that sets no problem of its own is caught,
            // and nothing carries over from the previous edition.
            store_last_problem = pair_problem::cannot_create;
            int16_t result = editions[e].open();
            EXPECT_EQ(result, c.result[e]);
            EXPECT_EQ(store_last_problem, c.problem[e]);
            std::vector<std::string> keys;
            // Result 1 counts as readable too: a pair held by another program must still give its
            // keys.
            if (result != 2) {
                EXPECT_TRUE(editions[e].read_index(keys));
            }
            EXPECT_TRUE(editions[e].close());
            holder.reset();

            // Only the desktop asks, and only where it may create.
            bool creates = result == 0 && !c.unchanged;
            // For "no pair yet" the desktop returns 0 and prompts once, the creating and listing
            // tools return 0 without a prompt, and the read-only one returns 2, so its directory
            // is compared with the snapshot instead.
            EXPECT_EQ(prompts, e == DESKTOP && creates ? 1 : 0);
            if (c.unchanged || !creates) {
                EXPECT_EQ(files_of(d.path()), before);
            } else {
                // A new pair holding only the header record, and nothing
                // left of its making.
                EXPECT_EQ(keys, std::vector<std::string>{"00000000"});
                EXPECT_EQ(fs::file_size(d.file("tovin.cal")), CALENDAR_RECORD_SIZE);
                for (auto &f : fs::directory_iterator(d.path()))
                    EXPECT_EQ(f.path().filename().string().find(".new"), std::string::npos) << f.path();
            }
            if (c.unchanged && result != 2) {
                // The header and the two entries of make_pair.
                EXPECT_EQ(keys.size(), 3u);
            }
        }
    }
}

TEST_F(Editions, TheDesktopBacksUpWhatItReplacesButNeverWithAnEmptyPair)
{
    // A record file that is no calendar is backed up before it is replaced.
    std::string foreign(CALENDAR_RECORD_SIZE * 3, 'x');
    // The pair goes into the fixture's current directory, where the base has pointed the store at
    // "tovin.cal".
    make_pair(file("."));
    write_bytes(file("tovin.cal"), foreign);
    EXPECT_EQ(openfiles1(), 0);
    closefiles(0);
    EXPECT_EQ(read_bytes(file("tovinbk.cal")), foreign);

    // A pair that holds only its header never replaces that backup.
    write_bytes(file("tovin.cal"), std::string(CALENDAR_RECORD_SIZE, 'y'));
    EXPECT_EQ(openfiles1(), 0);
    closefiles(0);
    EXPECT_EQ(read_bytes(file("tovinbk.cal")), foreign);
}

TEST_F(Editions, AppendPutsTheEntryAtTheEndAndCloseCommitsIt)
{
    // The loop stops short of the read-only edition.
    for (int e = 0; e < TOOLS_READ_ONLY; ++e) {
        SCOPED_TRACE(editions[e].name);
        TempDir d;
        make_pair(d.path());
        editions[e].set_file(d.file("tovin.cal").c_str());
        ASSERT_EQ(editions[e].open(), 0);
        auto size = fs::file_size(d.file("tovin.cal"));
        EXPECT_EQ(editions[e].append(entry_on(700172800, "Third")), 1);
        EXPECT_TRUE(editions[e].close());
        EXPECT_EQ(fs::file_size(d.file("tovin.cal")), size + CALENDAR_RECORD_SIZE);
        // Opening again shows that the entry is in the files and not just in the state of the
        // edition that added it: header, two entries and "Third" make four keys.
        ASSERT_EQ(editions[e].open(), 0);
        std::vector<std::string> keys;
        EXPECT_TRUE(editions[e].read_index(keys));
        EXPECT_EQ(keys.size(), 4u);
        EXPECT_TRUE(editions[e].close());
    }
}

TEST_F(Editions, AFailedWriteTakesItsEntryOutAndCutsTheFileBack)
{
    for (int e = 0; e < TOOLS_READ_ONLY; ++e) {
        SCOPED_TRACE(editions[e].name);
        TempDir d;
        make_pair(d.path());
        // A long record file, so that the limit below stops its write and
        // not the index's.
        {
            pair_problem why;
            FILE *fp = pair_open_record(d.file("tovin.cal").c_str(), why);
            index_descriptor ix{};
            ASSERT_EQ(pair_open_index(fp, d.file("tovin.ind").c_str(), ix, false), pair_problem::none);
            // All 200 share the key of "First", which the index accepts as duplicates. With the
            // header and the two entries they make the 203 keys expected below.
            for (int i = 0; i < 200; ++i)
                pair_append(fp, ix, entry_on(700000000, "Filler"));
            EXPECT_TRUE(pair_close(fp, ix));
        }
        auto size = fs::file_size(d.file("tovin.cal"));
        // The file size limit and the ignored signal belong to the whole process, so they are set
        // in a child and end with it. Its exit code tells the steps apart: 10 for a failed open,
        // 20 for a failed close, otherwise the result of append, where 0 means nothing was added.
        int written = run_child([&] {
            // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail
            // with an error the store can handle.
            std::signal(SIGXFSZ, SIG_IGN);
            editions[e].set_file(d.file("tovin.cal").c_str());
            if (editions[e].open() != 0)
                return 10;
            // The record file may grow by 100 bytes at most, so a write can stop part way through
            // a record. The size check after the child shows that such a stump is cut off again.
            rlimit limit{static_cast<rlim_t>(size + 100), static_cast<rlim_t>(size + 100)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            int16_t added = editions[e].append(entry_on(700172800, "Too long"));
            return editions[e].close() ? added : 20;
        });
        EXPECT_EQ(written, 0);
        EXPECT_EQ(fs::file_size(d.file("tovin.cal")), size);
        editions[e].set_file(d.file("tovin.cal").c_str());
        ASSERT_EQ(editions[e].open(), 0);
        std::vector<std::string> keys;
        EXPECT_TRUE(editions[e].read_index(keys));
        EXPECT_EQ(keys.size(), 203u);
        // The new date must be gone from the index as well, or its key would point at a record
        // that was never written.
        EXPECT_EQ(std::count(keys.begin(), keys.end(), date_key(700172800)), 0);
        editions[e].close();
    }
}

// The creator killed between any two of its steps, or in its first
// moments while its temporary index is being made (with that index's
// journal beside it), leaves no pair or a whole one; the next program
// goes on from there and clears every temporary the killed one left.
TEST_F(Editions, CreationKilledAtEveryStep)
{
    struct Kill {
        const char *when;
        bool whole; // the pair is in place
        // Called in the child only, so the hook never reaches the test process, whose own open
        // must run to its end.
        std::function<void()> arm;
    };
    // Builds an `arm` that installs a hook which kills the process when the named step is reported
    // done. The names must match those the store reports; with a wrong one the child would end
    // normally and the status check would fail.
    auto after = [](const char *step) {
        return [step] {
            pair_set_creation_hook([step](const char *done) {
                if (std::strcmp(done, step) == 0)
                    ::raise(SIGKILL);
            });
        };
    };
    const Kill kills[] = {
        {"at the first write of the temporary index", false,
         [] { bolvante_set_index_write_hook([] { ::raise(SIGKILL); }); }},
        {"after the temporary record file", false, after("temporary record file")},
        {"after the temporary index", false, after("temporary index")},
        {"after the index in place", false, after("index in place")},
        {"after the record file in place", true, after("record file in place")},
    };
    // The read-only edition is left out because it never creates a pair.
    for (int e : {DESKTOP, TOOLS_CREATING, TOOLS_LISTING}) {
        for (const Kill &kill : kills) {
            SCOPED_TRACE(std::string(editions[e].name) + ", killed " + kill.when);
            TempDir d;
            std::string cal = d.file("tovin.cal");
            int status = run_child([&] {
                kill.arm();
                editions[e].set_file(cal.c_str());
                editions[e].open();
                return 0;
            });
            // run_child gives -1 for a child ended by a signal; 0 would mean the kill never came.
            EXPECT_EQ(status, -1);
            // The record file goes into place last, so its presence stands for a whole pair. An
            // index on its own, as after "index in place", still counts as no pair.
            EXPECT_EQ(fs::exists(cal), kill.whole);
            if (kill.whole) {
                EXPECT_EQ(read_bytes(cal).size(), CALENDAR_RECORD_SIZE);
                EXPECT_TRUE(fs::exists(d.file("tovin.ind")));
            }
            // The next open finds or makes a whole pair.
            editions[e].set_file(cal.c_str());
            ASSERT_EQ(editions[e].open(), 0);
            std::vector<std::string> keys;
            EXPECT_TRUE(editions[e].read_index(keys));
            EXPECT_EQ(keys, std::vector<std::string>{"00000000"});
            EXPECT_TRUE(editions[e].close());
            for (auto &f : fs::directory_iterator(d.path()))
                EXPECT_EQ(f.path().filename().string().find(".new"), std::string::npos) << f.path();
        }
    }
}

// The desktop's first open reads the whole index, unless it is known
// whole: a damaged page fails it (the start-up then shows its data-file
// message), never a shorter calendar; also a damage SQLite's own reading
// does not notice, and one made after a clean start had recorded the
// index whole (the damage changes what was recorded).
TEST_F(Editions, TheDesktopsFirstOpenFailsOnADamagedIndex)
{
    {
        FILE *fp = nullptr;
        index_descriptor ix{};
        ASSERT_EQ(pair_create(file("tovin.cal").c_str(), file("tovin.ind").c_str(), fp, ix, false), pair_problem::none);
        // Five entries on each of 100 days, to make the index several thousand bytes long.
        for (int i = 0; i < 500; ++i)
            pair_append(fp, ix, entry_on(700000000 + 86400 * (i % 100), "Entry"));
        EXPECT_TRUE(pair_close(fp, ix));
    }
    std::string index = read_bytes(file("tovin.ind"));
    ASSERT_GT(index.size(), 8192u);
    // Each call gets a fresh child, so openfiles always runs as the first open of a process. The
    // exit code joins both answers: 21 is result 2 with damaged_index, and 0 is a good open
    // without it.
    auto first_open = [] {
        return run_child([] {
            int16_t result = openfiles();
            return result * 10 + (store_last_problem == pair_problem::damaged_index ? 1 : 0);
        });
    };
    for (const index_damage &d : index_damages(index, 4096, 1024)) {
        ASSERT_FALSE(d.bytes.empty()) << d.name;
        for (bool clean_start_first : {false, true}) {
            SCOPED_TRACE(std::string(d.name) + (clean_start_first ? " after a clean start" : ""));
            // Every round starts from the good index, so damages do not add up.
            write_bytes(file("tovin.ind"), index);
            if (clean_start_first) {
                ASSERT_EQ(first_open(), 0);
                // The damaged bytes are written right after the clean start; without the wait they
                // could carry the same file time as the index just recorded as whole.
                wait_for_file_clock_past(file("tovin.ind"));
            }
            write_bytes(file("tovin.ind"), d.bytes);
            EXPECT_EQ(first_open(), 21);
            // A refused index is left exactly as found, neither repaired nor replaced.
            EXPECT_EQ(read_bytes(file("tovin.ind")), d.bytes);
        }
    }
    // The good bytes open again, so the refusals above came from the damage and not from anything
    // the failed opens left behind.
    write_bytes(file("tovin.ind"), index);
    EXPECT_EQ(first_open(), 0);
}

} // namespace
