#include "platform/bolvante/bolvante.h"
#include "platform/bolvante/journal_files.h"
#include "tests/support/index_damage.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

using entry_list = std::vector<std::pair<std::string, int32_t>>;

index_entry make_entry(const std::string &key, int32_t recptr = 0)
{
    index_entry e{};
    std::snprintf(e.key, sizeof e.key, "%s", key.c_str());
    e.recptr = recptr;
    return e;
}

entry_list walk(index_descriptor *ixd)
{
    entry_list out;
    first_key(ixd);
    index_entry e{};
    while (next_key(&e, ixd) == 1)
        out.emplace_back(e.key, e.recptr);
    return out;
}

entry_list walk_file(const std::string &name)
{
    index_descriptor ixd{};
    if (open_index(name.c_str(), &ixd, 1, 1) != 1)
        return {{"<not open>", -1}};
    entry_list out = walk(&ixd);
    close_index(&ixd);
    return out;
}

// An index holding `entries`, added in the order given.
void build(const std::string &name, const entry_list &entries)
{
    index_descriptor ixd{};
    BOLVANTE_initialization();
    ASSERT_EQ(make_index(name.c_str(), &ixd, 1, 0), 1);
    for (const auto &[key, recptr] : entries) {
        index_entry e = make_entry(key, recptr);
        ASSERT_EQ(add_key(&e, &ixd), 1);
    }
    ASSERT_EQ(close_index(&ixd), 1);
}

// Enough entries to cross several read-ahead batches: 3000, three under
// each of 1000 keys, added out of key order.
void build_many(const std::string &name)
{
    entry_list added;
    for (int i = 0; i < 3000; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "%08X", (i * 7919) % 1000);
        added.emplace_back(key, i);
    }
    build(name, added);
}

int run_child(const std::function<int()> &body)
{
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Index, KeyOrderWithDuplicatesInTheOrderAdded)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"0000000B", 1}, {"00000003", 2}, {"0000000B", 3}, {"00000000", 4}, {"00000003", 5}, {"0000000B", 6}});
    EXPECT_EQ(
        walk_file(name),
        (entry_list{
            {"00000000", 4}, {"00000003", 2}, {"00000003", 5}, {"0000000B", 1}, {"0000000B", 3}, {"0000000B", 6}}));
}

TEST(Index, FindIsExactAndNextContinuesAfterIt)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000001", 10}, {"00000002", 20}, {"00000002", 21}, {"00000004", 40}});
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 1), 1);

    index_entry e = make_entry("00000002");
    ASSERT_EQ(find_key(&e, &ixd), 1);
    EXPECT_EQ(e.recptr, 20);
    ASSERT_EQ(next_key(&e, &ixd), 1);
    EXPECT_STREQ(e.key, "00000002");
    EXPECT_EQ(e.recptr, 21);
    ASSERT_EQ(next_key(&e, &ixd), 1);
    EXPECT_EQ(e.recptr, 40);
    EXPECT_NE(next_key(&e, &ixd), 1);

    // A key between two others, and a prefix of one, are not found.
    e = make_entry("00000003");
    EXPECT_NE(find_key(&e, &ixd), 1);
    e = make_entry("0000000");
    EXPECT_NE(find_key(&e, &ixd), 1);
    e = make_entry("00000009");
    EXPECT_NE(find_key(&e, &ixd), 1);
    close_index(&ixd);
}

TEST(Index, NextDuplicateStaysWithinItsKey)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    // More entries of one key than one read of a key brings in.
    entry_list added{{"00000001", 1}};
    for (int i = 0; i < 150; ++i)
        added.emplace_back("00000002", 100 + i);
    added.emplace_back("00000003", 3);
    build(name, added);
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);

    index_entry e = make_entry("00000002");
    ASSERT_EQ(find_key(&e, &ixd), 1);
    std::vector<int32_t> seen{e.recptr};
    while (next_duplicate(&e, &ixd) == 1) {
        EXPECT_STREQ(e.key, "00000002");
        seen.push_back(e.recptr);
        // The one given may go, and the walk goes on after it.
        if (e.recptr % 3 == 1) {
            ASSERT_EQ(delete_key(&e, &ixd), 1);
        }
        // An entry added to the key after its last was read is met too.
        if (e.recptr == 249) {
            index_entry more = make_entry("00000002", 250);
            ASSERT_EQ(add_key(&more, &ixd), 1);
        }
    }
    ASSERT_EQ(seen.size(), 151u);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i], static_cast<int32_t>(100 + i));
    // The key's end is where next_key goes on.
    ASSERT_EQ(next_key(&e, &ixd), 1);
    EXPECT_STREQ(e.key, "00000003");

    // A key not there has no duplicates; next_key continues above it.
    e = make_entry("00000000");
    EXPECT_EQ(find_key(&e, &ixd), 0);
    EXPECT_EQ(next_duplicate(&e, &ixd), 0);
    ASSERT_EQ(next_key(&e, &ixd), 1);
    EXPECT_STREQ(e.key, "00000001");
    EXPECT_EQ(next_duplicate(&e, &ixd), 0);
    // Every third entry of the key after its first went, and one came.
    EXPECT_EQ(walk(&ixd).size(), 153u - 50u);
    EXPECT_EQ(close_index(&ixd), 1);
}

TEST(Index, WalkThatDeletesVisitsEveryEntryOnce)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build_many(name);

    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    first_key(&ixd);
    index_entry e{};
    int visited = 0, deleted = 0;
    std::string last;
    while (next_key(&e, &ixd) == 1) {
        ++visited;
        EXPECT_LE(last, e.key);
        last = e.key;
        // Delete every other entry, then the rest in a second pass.
        if (visited % 2 == 0) {
            ASSERT_EQ(delete_key(&e, &ixd), 1);
            ++deleted;
        }
    }
    EXPECT_EQ(visited, 3000);
    EXPECT_EQ(walk(&ixd).size(), 1500u);
    first_key(&ixd);
    while (next_key(&e, &ixd) == 1)
        ASSERT_EQ(delete_key(&e, &ixd), 1);
    EXPECT_TRUE(walk(&ixd).empty());
    EXPECT_EQ(close_index(&ixd), 1);
    EXPECT_TRUE(walk_file(name).empty());
}

// A walk handed what read_all_keys read goes as a walk that reads as it
// goes: it skips what it deleted, ahead of it too, and sees what it added
// after its last entry; a second walk reads the index again.
TEST(Index, WalkAfterAWholeReadFollowsItsOwnChanges)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build_many(name);
    std::vector<index_entry> all;
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    first_key(&ixd);
    for (index_entry e{}; next_key(&e, &ixd) == 1;)
        all.push_back(e);
    ASSERT_EQ(all.size(), 3000u);

    ASSERT_EQ(read_all_keys(&ixd), 1);
    first_key(&ixd);
    index_entry e{};
    entry_list seen;
    while (next_key(&e, &ixd) == 1) {
        seen.emplace_back(e.key, e.recptr);
        if (seen.size() == 500) {
            index_entry later = all[600];
            ASSERT_EQ(delete_key(&later, &ixd), 1);
        }
        // Added once the last entry read is handed out.
        if (e.recptr == all.back().recptr && e.idxptr == all.back().idxptr) {
            index_entry last = make_entry("FFFFFFFF", 77);
            ASSERT_EQ(add_key(&last, &ixd), 1);
        }
        if (seen.size() % 3 == 0) {
            ASSERT_EQ(delete_key(&e, &ixd), 1);
        }
    }
    entry_list want;
    for (size_t i = 0; i < all.size(); ++i)
        if (i != 600)
            want.emplace_back(all[i].key, all[i].recptr);
    want.emplace_back("FFFFFFFF", 77);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(walk(&ixd).size(), want.size() - want.size() / 3);
    EXPECT_EQ(close_index(&ixd), 1);

    // A page of entries overwritten, or met twice (the first page of
    // entries copied over the last: every page still reads well, but the
    // entries no longer come in key order): no whole read, and a failure
    // said.
    std::string bytes;
    {
        std::ifstream in(name, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 8192u);
    constexpr size_t page = 1024;
    std::vector<size_t> leaves; // pages that hold entries
    for (size_t at = page; at + page <= bytes.size(); at += page)
        if (bytes[at] == '\x0A')
            leaves.push_back(at);
    ASSERT_GT(leaves.size(), 2u);
    for (const char *damage : {"page overwritten", "page met twice"}) {
        SCOPED_TRACE(damage);
        std::string broken = bytes;
        if (std::string(damage) == "page overwritten")
            std::fill(broken.begin() + 4096, broken.begin() + 5120, '\xA5');
        else
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(leaves.front()), page,
                        broken.begin() + static_cast<std::ptrdiff_t>(leaves.back()));
        std::ofstream(name, std::ios::binary | std::ios::trunc) << broken;
        ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 1), 1);
        EXPECT_EQ(read_all_keys(&ixd), 0);
        EXPECT_EQ(index_failed(&ixd), 1);
        close_index(&ixd);
    }
}

TEST(Index, DeleteRemovesExactlyTheEntryGiven)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000005", 1}, {"00000005", 2}, {"00000005", 3}, {"00000006", 4}});
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    index_entry e = make_entry("00000005");
    ASSERT_EQ(find_key(&e, &ixd), 1);
    ASSERT_EQ(next_key(&e, &ixd), 1);
    EXPECT_EQ(e.recptr, 2);
    index_entry middle = e;
    EXPECT_EQ(delete_key(&middle, &ixd), 1);
    // Already gone: nothing else is taken in its place.
    EXPECT_EQ(delete_key(&middle, &ixd), 0);
    // The walk goes on after the deleted entry.
    ASSERT_EQ(next_key(&e, &ixd), 1);
    EXPECT_EQ(e.recptr, 3);
    // A new duplicate comes after the others of its key.
    index_entry added = make_entry("00000005", 9);
    ASSERT_EQ(add_key(&added, &ixd), 1);
    index_entry copy = added;
    EXPECT_EQ(delete_key(&copy, &ixd), 1); // add_key names the new entry
    ASSERT_EQ(add_key(&added, &ixd), 1);
    EXPECT_EQ(walk(&ixd), (entry_list{{"00000005", 1}, {"00000005", 3}, {"00000005", 9}, {"00000006", 4}}));
    close_index(&ixd);
}

TEST(Index, DuplicatesRefusedWhenNotAllowed)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    index_descriptor ixd{};
    ASSERT_EQ(make_index(name.c_str(), &ixd, 0, 0), 1);
    index_entry e = make_entry("00000001", 1);
    EXPECT_EQ(add_key(&e, &ixd), 1);
    EXPECT_EQ(add_key(&e, &ixd), 0);
    close_index(&ixd);
}

TEST(Index, ReadOnlyOpenChangesNothing)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000001", 1}});
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 1), 1);
    index_entry e = make_entry("00000002", 2);
    EXPECT_EQ(add_key(&e, &ixd), 0);
    e = make_entry("00000001");
    ASSERT_EQ(find_key(&e, &ixd), 1);
    EXPECT_EQ(delete_key(&e, &ixd), 0);
    close_index(&ixd);
    EXPECT_EQ(walk_file(name), (entry_list{{"00000001", 1}}));
}

TEST(Index, ChangesReachTheFileAtCloseOnly)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000001", 1}});
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    index_entry e = make_entry("00000002", 2);
    ASSERT_EQ(add_key(&e, &ixd), 1);
    // Another process sees the file as it was before this open.
    EXPECT_EQ(run_child([&] { return walk_file(name).size() == 1 ? 0 : 1; }), 0);
    EXPECT_EQ(close_index(&ixd), 1);
    EXPECT_EQ(run_child([&] { return walk_file(name).size() == 2 ? 0 : 1; }), 0);
}

TEST(Index, KilledWriterLeavesTheIndexAsItWas)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000001", 1}});
    int code = run_child([&] {
        index_descriptor ixd{};
        if (open_index(name.c_str(), &ixd, 1, 0) != 1)
            return 1;
        for (int i = 0; i < 5000; ++i) {
            index_entry e = make_entry("00000002", i);
            add_key(&e, &ixd);
        }
        first_key(&ixd);
        index_entry e{};
        next_key(&e, &ixd);
        delete_key(&e, &ixd);
        ::kill(::getpid(), SIGKILL);
        return 2;
    });
    EXPECT_EQ(code, -1);
    EXPECT_EQ(walk_file(name), (entry_list{{"00000001", 1}}));
    // And it takes changes again.
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    index_entry e = make_entry("00000003", 3);
    EXPECT_EQ(add_key(&e, &ixd), 1);
    EXPECT_EQ(close_index(&ixd), 1);
    EXPECT_EQ(walk_file(name).size(), 2u);
}

TEST(Index, ReopenSeesWhatOtherProcessesWrote)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000001", 1}});
    EXPECT_EQ(walk_file(name).size(), 1u); // leaves this process's connection parked
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(run_child([&] {
                      index_descriptor ixd{};
                      if (open_index(name.c_str(), &ixd, 1, 0) != 1)
                          return 1;
                      index_entry e = make_entry("00000002", round);
                      add_key(&e, &ixd);
                      return close_index(&ixd) == 1 ? 0 : 1;
                  }),
                  0);
        EXPECT_EQ(walk_file(name).size(), 2u + round);
    }
    // A new index put in place under the same name is the one opened.
    std::string other = dir.file("other.ind");
    build(other, {{"0000000A", 7}});
    fs::rename(other, name);
    EXPECT_EQ(walk_file(name), (entry_list{{"0000000A", 7}}));
}

TEST(Index, MakeReplacesAnExistingIndex)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000001", 1}, {"00000002", 2}});
    build(name, {{"00000003", 3}});
    EXPECT_EQ(walk_file(name), (entry_list{{"00000003", 3}}));
    // A file that is not an index is replaced as well.
    std::ofstream(dir.file("junk.ind")) << "not an index at all";
    build(dir.file("junk.ind"), {});
    EXPECT_TRUE(walk_file(dir.file("junk.ind")).empty());
}

TEST(Index, FilesThatAreNotIndexesDoNotOpen)
{
    TempDir dir;
    std::string good = dir.file("good.ind");
    build(good, {{"00000001", 1}});

    std::ofstream(dir.file("text.ind")) << "TOVIN Bolvante Version 1.00\r\n";
    std::ofstream(dir.file("empty.ind"));
    {
        std::ofstream junk(dir.file("junk.ind"), std::ios::binary);
        for (int i = 0; i < 8192; ++i)
            junk.put(static_cast<char>(i * 37));
    }
    {
        sqlite3 *db = nullptr;
        sqlite3_open(dir.file("other.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE entries(key TEXT, seq INTEGER, recptr INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // A real index cut short: its header survives, its pages do not.
    fs::copy_file(good, dir.file("cut.ind"));
    fs::resize_file(dir.file("cut.ind"), 100);

    fs::create_directory(dir.file("dir.ind"));
    for (const char *bad : {"missing.ind", "text.ind", "empty.ind", "junk.ind", "other.db", "dir.ind"}) {
        index_descriptor ixd{};
        EXPECT_EQ(open_index(dir.file(bad).c_str(), &ixd, 1, 0), 0) << bad;
        EXPECT_EQ(open_index(dir.file(bad).c_str(), &ixd, 1, 1), 0) << bad;
        EXPECT_EQ(ixd.handle, nullptr);
    }
    // The cut file may pass the cheap check; then no call crashes and the
    // walk simply ends.
    index_descriptor ixd{};
    if (open_index(dir.file("cut.ind").c_str(), &ixd, 1, 0) == 1) {
        index_entry e = make_entry("00000001");
        find_key(&e, &ixd);
        EXPECT_TRUE(walk(&ixd).empty());
        close_index(&ixd);
    }
    // Calls on a descriptor that is not open fail quietly.
    index_descriptor closed{};
    index_entry e = make_entry("00000001");
    EXPECT_EQ(first_key(&closed), 0);
    EXPECT_EQ(next_key(&e, &closed), 0);
    EXPECT_EQ(find_key(&e, &closed), 0);
    EXPECT_EQ(add_key(&e, &closed), 0);
    EXPECT_EQ(delete_key(&e, &closed), 0);
    EXPECT_EQ(close_index(&closed), 0);
}

TEST(Index, AFileOverwrittenInPlaceAfterAReadDoesNotOpen)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    build(name, {{"00000001", 1}});
    // Read, and the connection is kept for the next open; then another
    // program writes something else into the same file.
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    index_entry e = make_entry("00000001");
    ASSERT_EQ(find_key(&e, &ixd), 1);
    ASSERT_EQ(close_index(&ixd), 1);
    struct stat st {};
    ::stat(name.c_str(), &st);
    ino_t before = st.st_ino;
    std::ofstream(name, std::ios::trunc) << "TOVIN Bolvante Version 1.00\r\n";
    ::stat(name.c_str(), &st);
    ASSERT_EQ(st.st_ino, before);
    EXPECT_EQ(open_index(name.c_str(), &ixd, 1, 0), 0);
    EXPECT_EQ(open_index(name.c_str(), &ixd, 1, 1), 0);
}

TEST(Index, LongKeysAreKeptWhole)
{
    TempDir dir;
    std::string name = dir.file("t.ind");
    std::string long_key(99, 'K');
    build(name, {{long_key, 1}});
    EXPECT_EQ(walk_file(name), (entry_list{{long_key, 1}}));
}

// The journal stays between commits, its header cleared by each: the
// index file alone, copied while its connection is parked, is the whole
// index, and so is a copy with the journal beside it (nothing is rolled
// back); a connection closed for good takes the journal with it.
TEST(Index, EveryCommitLeavesTheFileWholeAndTheJournalCleared)
{
    TempDir dir;
    std::string name = dir.file("j.ind"), journal = name + "-journal";
    build(name, {{"00000001", 0}});
    for (int i = 2; i <= 4; ++i) {
        index_descriptor ixd{};
        ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
        index_entry e = make_entry("0000000" + std::to_string(i), i * 259);
        ASSERT_EQ(add_key(&e, &ixd), 1);
        ASSERT_EQ(close_index(&ixd), 1);
        if (fs::exists(journal) && fs::file_size(journal) > 0) {
            EXPECT_EQ(std::ifstream(journal, std::ios::binary).get(), 0);
        }
    }
    entry_list all = {{"00000001", 0}, {"00000002", 518}, {"00000003", 777}, {"00000004", 1036}};
    std::string copy = dir.file("copy.ind"), with_journal = dir.file("with.ind");
    fs::copy_file(name, copy);
    fs::copy_file(name, with_journal);
    if (fs::exists(journal))
        fs::copy_file(journal, with_journal + "-journal");
    EXPECT_EQ(walk_file(copy), all);
    EXPECT_EQ(walk_file(with_journal), all);

    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    index_entry e = make_entry("00000005", 5);
    ASSERT_EQ(add_key(&e, &ixd), 1);
    ASSERT_EQ(close_index_and_release(&ixd), 1);
    EXPECT_FALSE(fs::exists(journal));
}

// A writer killed after its changes began to overwrite pages of the index
// file (more changed pages than its cache holds) leaves the journal that
// puts them back, also for a reader that has looked into the journal
// while it was cleared.
TEST(Index, WriterKilledWhileItsChangesReachTheFileLeavesTheIndexAsItWas)
{
    TempDir dir;
    std::string name = dir.file("t.ind"), journal = name + "-journal";
    entry_list all;
    char key[100];
    for (int i = 0; i < 25000; ++i) {
        std::snprintf(key, sizeof key, "K%098d", i);
        all.emplace_back(key, i);
    }
    build(name, all);
    ASSERT_EQ(walk_file(name).size(), all.size());
    auto written = fs::last_write_time(name);
    int code = run_child([&] {
        index_descriptor ixd{};
        if (open_index(name.c_str(), &ixd, 1, 0) != 1)
            return 1;
        first_key(&ixd);
        index_entry e{};
        for (int i = 0; next_key(&e, &ixd) == 1; ++i) {
            if (delete_key(&e, &ixd) != 1)
                return 2;
            if (i % 100 == 0 && fs::last_write_time(name) != written)
                ::kill(::getpid(), SIGKILL);
        }
        return 3;
    });
    ASSERT_EQ(code, -1);
    EXPECT_GT(fs::file_size(journal), 0u);
    EXPECT_EQ(walk_file(name), all);
}

// A commit killed after any of its writes to the index file leaves the
// index as it was before that open: the journal reached its file first.
TEST(Index, CommitKilledAfterEachIndexWriteLeavesTheIndexAsItWas)
{
    for (int kill_after = 1; kill_after <= 2; ++kill_after) {
        SCOPED_TRACE(kill_after);
        TempDir dir;
        std::string name = dir.file("t.ind");
        build(name, {{"00000001", 1}});
        int code = run_child([&] {
            index_descriptor ixd{};
            if (open_index(name.c_str(), &ixd, 1, 0) != 1)
                return 1;
            index_entry e = make_entry("00000002", 2);
            if (add_key(&e, &ixd) != 1)
                return 2;
            int writes = 0;
            bolvante_set_index_write_hook([&] {
                if (++writes == kill_after)
                    ::kill(::getpid(), SIGKILL);
            });
            close_index(&ixd);
            return 3;
        });
        ASSERT_EQ(code, -1);
        EXPECT_EQ(walk_file(name), (entry_list{{"00000001", 1}}));
    }
}

// Another program that closes its connection for good takes the journal
// away; the next commit here goes through a journal under its name again
// (which a kill in the middle of it would leave for the next opener).
TEST(Index, AJournalTakenAwayByAnotherProgramIsMadeAgain)
{
    TempDir dir;
    std::string name = dir.file("t.ind"), journal = name + "-journal";
    build(name, {{"00000001", 1}});
    auto add_one = [&](int i) {
        index_descriptor ixd{};
        if (open_index(name.c_str(), &ixd, 1, 0) != 1)
            return false;
        index_entry e = make_entry("0000000" + std::to_string(i), i);
        return add_key(&e, &ixd) == 1 && close_index(&ixd) == 1;
    };
    ASSERT_TRUE(add_one(2));
    ASSERT_TRUE(fs::exists(journal));
    EXPECT_EQ(run_child([&] {
                  index_descriptor ixd{};
                  if (open_index(name.c_str(), &ixd, 1, 0) != 1)
                      return 1;
                  index_entry e = make_entry("00000003", 3);
                  return add_key(&e, &ixd) == 1 && close_index_and_release(&ixd) == 1 ? 0 : 1;
              }),
              0);
    ASSERT_FALSE(fs::exists(journal));
    ASSERT_TRUE(add_one(4));
    EXPECT_TRUE(fs::exists(journal));
    EXPECT_EQ(walk_file(name).size(), 4u);
}

// Reads held for an open see one state of the index; what the same open
// then adds joins it and is committed at close.
TEST(Index, HeldReadsAndLaterChangesAreOneOpen)
{
    TempDir dir;
    std::string name = dir.file("h.ind");
    build(name, {{"00000001", 10}, {"00000002", 20}});
    index_descriptor ixd{};
    ASSERT_EQ(open_index(name.c_str(), &ixd, 1, 0), 1);
    ASSERT_EQ(hold_reads(&ixd), 1);
    index_entry e = make_entry("00000002");
    ASSERT_EQ(find_key(&e, &ixd), 1);
    EXPECT_EQ(e.recptr, 20);
    e = make_entry("00000001");
    ASSERT_EQ(find_key(&e, &ixd), 1);
    index_entry added = make_entry("00000003", 30);
    ASSERT_EQ(add_key(&added, &ixd), 1);
    EXPECT_EQ(walk(&ixd), (entry_list{{"00000001", 10}, {"00000002", 20}, {"00000003", 30}}));
    ASSERT_EQ(close_index(&ixd), 1);
    EXPECT_EQ(walk_file(name), (entry_list{{"00000001", 10}, {"00000002", 20}, {"00000003", 30}}));
    index_descriptor closed{};
    EXPECT_EQ(hold_reads(&closed), 0);
}

namespace {

std::string read_all(const std::string &name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes over a file in place, as a program that is no index writer would.
void write_in_place(const std::string &name, const std::string &bytes)
{
    wait_for_file_clock_past(name);
    std::ofstream(name, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc) << bytes;
}

// In a process of its own (no connection kept from this one): 1 when the
// index opens known whole, 0 when it does not, 255 when it does not open.
int known_in_a_new_process(const std::string &name)
{
    return run_child([&] {
        index_descriptor ixd{};
        if (open_index(name.c_str(), &ixd, 1, 1) != 1)
            return 255;
        int known = index_known_whole(&ixd);
        close_index(&ixd);
        return known;
    });
}

int check_in_a_new_process(const std::string &name)
{
    return run_child([&] {
        index_descriptor ixd{};
        if (open_index(name.c_str(), &ixd, 1, 1) != 1)
            return 255;
        int sound = check_index(&ixd);
        close_index(&ixd);
        return sound;
    });
}

int commit_in_a_new_process(const std::string &name, const char *key)
{
    return run_child([&] {
        index_descriptor ixd{};
        index_entry e = make_entry(key, 9);
        return open_index(name.c_str(), &ixd, 1, 0) == 1 && add_key(&e, &ixd) == 1 && close_index(&ixd) == 1 ? 0 : 1;
    });
}

} // namespace

// An index this user's programs knew whole and that has not changed since
// opens known whole, in any later process; any change by someone else
// makes it one to check again.
TEST(Index, AnIndexIsKnownWholeUntilSomethingElseChangesIt)
{
    const struct {
        const char *what;
        std::function<void(const std::string &index, const std::string &state)> step;
        int known;
    } cases[] = {
        {"made here", [](const std::string &, const std::string &) {}, 1},
        {"committed to while known whole",
         [](const std::string &ix, const std::string &) { ASSERT_EQ(commit_in_a_new_process(ix, "00000999"), 0); }, 1},
        {"checked after a copy over it",
         [](const std::string &ix, const std::string &) {
             std::string copy = read_all(ix);
             ASSERT_EQ(commit_in_a_new_process(ix, "00000999"), 0);
             write_in_place(ix, copy);
             ASSERT_EQ(known_in_a_new_process(ix), 0);
             ASSERT_EQ(check_in_a_new_process(ix), 1);
         },
         1},
        {"copied over with an older copy of itself",
         [](const std::string &ix, const std::string &) {
             std::string copy = read_all(ix);
             ASSERT_EQ(commit_in_a_new_process(ix, "00000999"), 0);
             write_in_place(ix, copy);
         },
         0},
        {"changed by another SQLite program",
         [](const std::string &ix, const std::string &) {
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(ix.c_str(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "INSERT INTO entries VALUES ('00000999', 1, 5)", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         0},
        {"a page overwritten in place",
         [](const std::string &ix, const std::string &) {
             std::string bytes = read_all(ix);
             std::fill(bytes.begin() + 4096, bytes.begin() + 5120, '\xA5');
             write_in_place(ix, bytes);
         },
         0},
        {"cut short", [](const std::string &ix, const std::string &) { fs::resize_file(ix, fs::file_size(ix) / 2); },
         0},
        {"renamed over by another file",
         [](const std::string &ix, const std::string &) {
             std::string copy = ix + ".copy";
             fs::copy_file(ix, copy);
             fs::rename(copy, ix);
         },
         0},
        {"a record of another boot",
         [](const std::string &, const std::string &state) {
             std::string record = state + "/tovin/whole-indexes";
             std::string bytes = read_all(record);
             ASSERT_GT(bytes.size(), 20u);
             bytes[10] = bytes[10] == '0' ? '1' : '0';
             std::ofstream(record, std::ios::binary | std::ios::trunc) << bytes;
         },
         0},
        {"no record", [](const std::string &, const std::string &state) { fs::remove_all(state); }, 0},
        {"checked and found damaged",
         [](const std::string &ix, const std::string &) {
             write_in_place(ix, point_interior_at_sibling_leaf(read_all(ix)));
             ASSERT_EQ(check_in_a_new_process(ix), 0);
         },
         0},
    };
    ScopedEnv env;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string state = dir.file("state");
        env.set("XDG_STATE_HOME", state);
        std::string name = dir.file("t.ind");
        build_many(name);
        c.step(name, state);
        EXPECT_EQ(known_in_a_new_process(name) == 1, c.known == 1);
    }
}

// The record names each file once and stays small however many indexes
// pass through it; an entry written over by garbage is no match.
TEST(Index, TheRecordIsBoundedAndItsDamagedEntriesMatchNothing)
{
    TempDir dir;
    ScopedEnv env;
    env.set("XDG_STATE_HOME", dir.file("state"));
    std::string record = dir.file("state") + "/tovin/whole-indexes";
    for (int i = 0; i < 100; ++i)
        build(dir.file("i" + std::to_string(i) + ".ind"), {{"00000001", i}});
    std::string bytes = read_all(record);
    EXPECT_LE(bytes.size(), 4096u);
    // The latest ones are there; the earliest made room for them.
    EXPECT_EQ(known_in_a_new_process(dir.file("i99.ind")), 1);
    EXPECT_EQ(known_in_a_new_process(dir.file("i0.ind")), 0);
    // Another commit to the same file takes its own entry again.
    std::string name = dir.file("i99.ind");
    ASSERT_EQ(commit_in_a_new_process(name, "00000002"), 0);
    ASSERT_EQ(commit_in_a_new_process(name, "00000003"), 0);
    EXPECT_EQ(known_in_a_new_process(name), 1);
    EXPECT_EQ(known_in_a_new_process(dir.file("i98.ind")), 1);
    // Every entry past the header overwritten: nothing matches, and a
    // check records the index again.
    bytes = read_all(record);
    std::fill(bytes.begin() + 64, bytes.end(), '\x5A');
    std::ofstream(record, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_EQ(known_in_a_new_process(name), 0);
    EXPECT_EQ(check_in_a_new_process(name), 1);
    EXPECT_EQ(known_in_a_new_process(name), 1);
}
