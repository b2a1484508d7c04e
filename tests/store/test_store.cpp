// The store operations of the desktop edition over real file pairs.
#include "store_fixture.h"

#include "platform/kernel/files.h"
#include "store/dates.h"

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Midnight at five hours behind UTC. The tests add seconds to it for begin and end times, so day1
// + 7200 is two in the morning; the key of this day is 27801750.
const int32_t day1 = 662706000; // 1 January 1991, EST
const int32_t day2 = day1 + 86400;

std::string header_bytes()
{
    calendar_record header;
    build_header_record(header);
    unsigned char raw[CALENDAR_RECORD_SIZE];
    encode_record(header, raw);
    return std::string(reinterpret_cast<char *>(raw), CALENDAR_RECORD_SIZE);
}

// A pair whose record file no longer carries the header text, as when
// another program's file lies under the calendar's name.
class ForeignFileTest : public StoreTest {
protected:
    // The record file's and the index file's bytes after the change.
    std::pair<std::string, std::string> spoil_header()
    {
        create_pair();
        EXPECT_EQ(add(day1, day1, day1, "keep me"), 1);
        std::string data = read_bytes(data_path());
        // Offset 12 is where address1 starts. Five letters replace five, so the records keep their
        // offsets and the index still fits the file; only the test of the header text can fail.
        data.replace(12, 5, "OTHER");
        write_bytes(data_path(), data);
        return {data, read_bytes(index_path())};
    }
};

} // namespace

TEST_F(StoreTest, SetDataFileQualifiesTheNameAndDerivesTheIndex)
{
    TOVIN_set_data_file("work.cal");
    std::string cwd = fs::current_path().string();
    EXPECT_EQ(data_path(), cwd + "/work.cal");
    EXPECT_EQ(index_path(), cwd + "/work.ind");
    TOVIN_set_data_file("sub.d/../x/plan");
    EXPECT_EQ(data_path(), cwd + "/x/plan");
    EXPECT_EQ(index_path(), cwd + "/x/plan.ind");
    // A name that does not fit is refused: every open then fails.
    TOVIN_set_data_file(("/" + std::string(300, 'n')).c_str());
    EXPECT_EQ(data_path(), "");
    EXPECT_EQ(openfiles1(), 2);
    EXPECT_EQ(prompts, 0);
}

TEST_F(StoreTest, NewPairHoldsOnlyTheHeader)
{
    answer = CREATE_PROMPT_OK;
    // openfiles1 answers 0 for a pair open for reading and writing, 1 for one open for reading
    // only and 2 for no pair. closefiles is passed the same number in these tests.
    ASSERT_EQ(openfiles1(), 0);
    closefiles(0);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(last_prompt, TOVIN_create_prompt_text);
    EXPECT_EQ(read_bytes(data_path()), header_bytes());
    auto all = entries();
    ASSERT_EQ(all.size(), 1u);
    // The header's date 0 gives the lowest key, so its entry stays in front of the dated ones, and
    // the tests below count it as entry 0.
    EXPECT_EQ(all[0].key, "00000000");
    EXPECT_EQ(all[0].recptr, 0);
    // No backups of files that did not exist.
    EXPECT_FALSE(fs::exists(file("tovinbk.cal")));
    EXPECT_FALSE(fs::exists(file("tovinbk.ind")));
}

TEST_F(StoreTest, NoPromptAnswerMeansCancel)
{
    // An empty function takes the prompt away. With nobody to ask, the missing pair must not be
    // created.
    store_set_create_prompt({});
    EXPECT_EQ(openfiles1(), 2);
    closefiles(2);
    EXPECT_FALSE(fs::exists(data_path()));
    EXPECT_FALSE(fs::exists(index_path()));
}

TEST_F(StoreTest, AddPutsTheRecordAtTheOldEndOfTheFile)
{
    create_pair();
    for (int i = 0; i < 3; ++i) {
        // The size before the call is the offset the new record must get: 259, 518 and 777. Since
        // all three share the key of day1, the newest is the last entry only because equal keys
        // keep the order of adding.
        auto size = fs::file_size(data_path());
        ASSERT_EQ(add(day1, day1 + 3600 * i, day1 + 3600 * (i + 1), "meeting"), 1);
        auto all = entries();
        ASSERT_EQ(all.size(), static_cast<size_t>(i + 2));
        EXPECT_EQ(all.back().recptr, static_cast<int32_t>(size));
        EXPECT_EQ(all.back().recptr % 259, 0);
        EXPECT_EQ(all.back().key, date_key(day1));
        EXPECT_EQ(all.back().rec.time, day1 + 3600 * i);
    }
    EXPECT_EQ(fs::file_size(data_path()), 4u * 259u);
    EXPECT_TRUE(sounds.empty());
}

TEST_F(StoreTest, MissingIndexGivesTwoWithoutPrompt)
{
    create_pair();
    ASSERT_EQ(add(day1, day1, day1, "x"), 1);
    std::string before = read_bytes(data_path());
    // With the record file still there, a missing index is not treated as a missing pair: the user
    // is not asked, and no empty index is made, which would hide the records.
    fs::remove(index_path());
    EXPECT_EQ(openfiles1(), 2);
    closefiles(2);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(read_bytes(data_path()), before);
    EXPECT_FALSE(fs::exists(index_path()));
    EXPECT_EQ(add(day1, day1, day1, "y"), 0);
    EXPECT_EQ(read_bytes(data_path()), before);
}

TEST_F(StoreTest, DamagedIndexGivesTwoWithoutPrompt)
{
    create_pair();
    ASSERT_EQ(add(day1, day1, day1, "x"), 1);
    std::string data_before = read_bytes(data_path());
    // An empty file, a readable text and 4096 bytes of one value all fail as an index. The
    // comparison at the end of each round shows that none of the calls repaired or extended it.
    for (const std::string &junk :
         {std::string(), std::string("TOVIN Bolvante Version 1.00"), std::string(4096, '\xA5')}) {
        write_bytes(index_path(), junk);
        EXPECT_EQ(openfiles1(), 2);
        closefiles(2);
        // The record file itself is good here, so its stream must not stay behind when the index
        // turns out bad.
        EXPECT_EQ(namefile, nullptr);
        EXPECT_EQ(nameindex.handle, nullptr);
        // Readers and writers do nothing on a failed open.
        pattern(day1, 0, 0, TOVIN_any_text);
        deleterecord();
        updaterecord();
        EXPECT_EQ(add(day1, day1, day1, "y"), 0);
        EXPECT_EQ(read_bytes(index_path()), junk);
    }
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(read_bytes(data_path()), data_before);
}

TEST_F(ForeignFileTest, WrongHeaderCancelLeavesBothFilesAlone)
{
    auto [data, index] = spoil_header();

    answer = CREATE_PROMPT_CANCEL;
    EXPECT_EQ(openfiles1(), 2);
    closefiles(2);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(read_bytes(data_path()), data);
    EXPECT_EQ(read_bytes(index_path()), index);
    EXPECT_FALSE(fs::exists(file("tovinbk.cal")));
}

TEST_F(ForeignFileTest, WrongHeaderOkBacksUpAndCreates)
{
    auto [data, index] = spoil_header();

    std::vector<std::string> commands;
    // The hook sees each command before it runs; an empty result lets it run, a number stands in
    // for its exit code.
    kernel_set_command_hook([&](const CommandLine &c) -> std::optional<int> {
        commands.push_back(c.text());
        return std::nullopt; // and run it
    });
    answer = CREATE_PROMPT_OK;
    EXPECT_EQ(openfiles1(), 0);
    closefiles(0);
    EXPECT_EQ(commands, (std::vector<std::string>{"copy " + data_path() + " tovinbk.cal",
                                                  "copy " + index_path() + " tovinbk.ind"}));
    // Backups with the old bytes show that the copies were made before the pair was truncated.
    EXPECT_EQ(read_bytes(file("tovinbk.cal")), data);
    EXPECT_EQ(read_bytes(file("tovinbk.ind")), index);
    EXPECT_EQ(read_bytes(data_path()), header_bytes());
    auto all = entries();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].key, "00000000");
}

TEST_F(ForeignFileTest, FailedBackupTruncatesNothing)
{
    auto [data, index] = spoil_header();

    for (int failing = 0; failing < 2; ++failing) {
        int seen = 0;
        kernel_set_command_hook([&](const CommandLine &) -> std::optional<int> {
            // Round 0 fails the first copy. In round 1 the first copy runs, as 0 is not 1, and the
            // second gets exit code 1. Neither round may change the pair, so the second needs no
            // new spoil_header.
            return seen++ == failing ? std::optional<int>(1) : std::nullopt;
        });
        answer = CREATE_PROMPT_OK;
        EXPECT_EQ(openfiles1(), 2) << failing;
        closefiles(2);
        EXPECT_EQ(read_bytes(data_path()), data);
        EXPECT_EQ(read_bytes(index_path()), index);
    }
}

TEST_F(StoreTest, DeleteAndUpdateMatchOneEntryPerCall)
{
    struct Case {
        const char *what;
        // Zero in both times matches whatever times a record has, so zero times with any text
        // takes breakfast, the first entry of the day.
        int32_t time, end_time;
        const char *text;
        // Added under day1 in this order: 3600 breakfast, 7200 lunch, 10800 tea, 7200 LUNCH. A
        // search for lunch at 7200 takes out the first lunch only, so 3600, 10800 and 7200 remain;
        // a list of four means that nothing matched.
        std::vector<int32_t> left; // begin times left under day1, in order
    } cases[] = {
        {"exact times and text", day1 + 7200, day1 + 9000, "Lunch", {day1 + 3600, day1 + 10800, day1 + 7200}},
        {"text without regard to case", day1 + 7200, day1 + 9000, "lUNCH", {day1 + 3600, day1 + 10800, day1 + 7200}},
        {"zero times", 0, 0, "lunch", {day1 + 3600, day1 + 10800, day1 + 7200}},
        {"zero times, any text", 0, 0, TOVIN_any_text, {day1 + 7200, day1 + 10800, day1 + 7200}},
        {"exact times, any text", day1 + 10800, day1 + 12600, TOVIN_any_text, {day1 + 3600, day1 + 7200, day1 + 7200}},
        {"times differ", day1 + 7200, day1 + 9001, "lunch", {day1 + 3600, day1 + 7200, day1 + 10800, day1 + 7200}},
        {"text differs", 0, 0, "Lunch!", {day1 + 3600, day1 + 7200, day1 + 10800, day1 + 7200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(data_path());
        fs::remove(index_path());
        create_pair();
        ASSERT_EQ(add(day1, day1 + 3600, day1 + 5400, "breakfast"), 1);
        ASSERT_EQ(add(day1, day1 + 7200, day1 + 9000, "lunch"), 1);
        ASSERT_EQ(add(day2, day1 + 7200, day1 + 9000, "lunch"), 1);
        ASSERT_EQ(add(day1, day1 + 10800, day1 + 12600, "tea"), 1);
        ASSERT_EQ(add(day1, day1 + 7200, day1 + 9000, "LUNCH"), 1);
        std::string data_before = read_bytes(data_path());

        // Update first: only the alarm bytes of the first match change.
        pattern(day1, c.time, c.end_time, c.text, 1);
        updaterecord();
        std::string data_after = read_bytes(data_path());
        ASSERT_EQ(data_after.size(), data_before.size());
        size_t changed = 0;
        for (size_t i = 0; i < data_before.size(); ++i) {
            if (data_before[i] != data_after[i]) {
                ++changed;
                // The alarm is the 16-bit number at offset 255 of a record. Going from 0 to 1
                // changes its low byte alone, so one differing byte is expected in the whole file.
                EXPECT_EQ(i % 259, 255u);
            }
        }
        EXPECT_EQ(changed, c.left.size() == 4 ? 0u : 1u);
        EXPECT_EQ(entries().size(), 6u);

        pattern(day1, c.time, c.end_time, c.text);
        deleterecord();
        std::vector<int32_t> left;
        int day2_entries = 0;
        for (const auto &e : entries()) {
            if (e.key == date_key(day1))
                left.push_back(e.rec.time);
            if (e.key == date_key(day2))
                ++day2_entries;
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(day2_entries, 1);
        // Records are never removed from the record file.
        EXPECT_EQ(read_bytes(data_path()).size(), data_before.size());
    }
}

TEST_F(StoreTest, RepeatedDeleteEmptiesAKeyThenDoesNothing)
{
    create_pair();
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(add(day1, day1 + i, day1 + i, "x"), 1);
    ASSERT_EQ(add(day2, day2, day2, "other day"), 1);
    // Inside the body left is 2, 1 and 0, so the entries fall to 4, 3 and 2. The two that stay are
    // the header and day2.
    for (size_t left = 3; left-- > 0;) {
        pattern(day1, 0, 0, TOVIN_any_text);
        deleterecord();
        EXPECT_EQ(entries().size(), 2u + left);
    }
    pattern(day1, 0, 0, TOVIN_any_text);
    deleterecord();
    // Neither call may go on to the next key once day1 is used up, or day2's record would be lost
    // or altered.
    updaterecord();
    auto all = entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].key, date_key(day2));
    EXPECT_EQ(all[1].rec.TOVIN_alarm, 0);
}

TEST_F(StoreTest, RecordSurvivesCreationInsideAdd)
{
    create_pair();
    ASSERT_EQ(add(day1, day1, day1, "old"), 1);
    fs::remove(data_path());
    fs::remove(index_path());
    answer = CREATE_PROMPT_OK;
    ASSERT_EQ(add(day2, day2 + 60, day2 + 120, "after the pair vanished", 1), 1);
    EXPECT_EQ(prompts, 1);
    auto all = entries();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].key, "00000000");
    EXPECT_EQ(all[0].recptr, 0);
    EXPECT_EQ(all[1].key, date_key(day2));
    EXPECT_EQ(all[1].recptr, 259);
    EXPECT_EQ(record_text(all[1].rec.address1), "after the pair vanished");
    EXPECT_EQ(all[1].rec.TOVIN_alarm, 1);
    // person holds the record to be added while the pair is created within the same call. Making
    // the header, whose date is 0, must not overwrite it.
    EXPECT_EQ(person.date, day2);
}

TEST_F(StoreTest, FailedWriteTakesTheEntryOut)
{
    create_pair();
    // A record file larger than the index and its journal, so that a
    // limit on file size stops the record's write and nothing else.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(add(day1, day1 + i, day1 + i, "fits"), 1);
    auto size = fs::file_size(data_path());
    // The limit set below applies to every file the child writes. 201 records take 52059 bytes,
    // and with the index under a quarter of that, its own writes stay possible.
    ASSERT_GT(size, 4 * fs::file_size(index_path()));
    int code = run_child([&] {
        // By default SIGXFSZ ends the process; when it is ignored, the write fails with an error
        // that the code can handle. Signal and limit are set in a child so that the test program
        // keeps its own.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            static_cast<rlim_t>(size), static_cast<rlim_t>(size)
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        int16_t added = add(day2, day2, day2, "does not fit");
        // A failed write is silent; a failed index add would have beeped.
        return added + (sounds.empty() ? 0 : 10);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fs::file_size(data_path()), size);
    auto all = entries();
    ASSERT_EQ(all.size(), 201u);
    EXPECT_EQ(all.back().key, date_key(day1));
    // And the pair takes the next record where that one would have gone.
    ASSERT_EQ(add(day2, day2, day2, "fits now"), 1);
    EXPECT_EQ(entries().back().recptr, static_cast<int32_t>(size));
}

TEST_F(StoreTest, ReadOnlyOpenWhileAnotherProgramHoldsTheFile)
{
    create_pair();
    ASSERT_EQ(add(day1, day1, day1, "held"), 1);
    std::string data = read_bytes(data_path());
    std::string index = read_bytes(index_path());

    // One pipe in each direction: the child reports that it holds the pair, and the parent says
    // when to let go. Without the first message the parent could open the files before the child
    // does.
    int to_child[2], to_parent[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(to_parent), 0);
    // Output still buffered at the fork would exist in both processes and could be written twice.
    std::fflush(nullptr);
    pid_t holder = ::fork();
    // The child leaves by _exit, so neither the fixture's clean-up nor the rest of the test runs
    // in it.
    if (holder == 0) {
        char c = openfiles1() == 0 ? 'y' : 'n';
        (void)::write(to_parent[1], &c, 1);
        (void)::read(to_child[0], &c, 1);
        closefiles(0);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(to_parent[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');

    FILE *second = TOVIN_fopen(data_path().c_str(), "rb+", 1);
    EXPECT_EQ(second, nullptr);
    if (second)
        std::fclose(second);
    FILE *reader = kernel_fopen(data_path(), "rb");
    EXPECT_NE(reader, nullptr);
    if (reader)
        std::fclose(reader);

    // A held pair is in use: no prompt (Ok would be ready), nothing
    // truncated, and the pair opens for reading.
    answer = CREATE_PROMPT_OK;
    EXPECT_EQ(openfiles1(), 1);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(store_last_problem, pair_problem::held);
    EXPECT_NE(namefile, nullptr);
    EXPECT_NE(nameindex.handle, nullptr);
    closefiles(1);
    EXPECT_EQ(read_bytes(data_path()), data);
    EXPECT_EQ(read_bytes(index_path()), index);
    EXPECT_EQ(entries().size(), 2u); // a reader still sees the day

    // Writers do nothing on a read-only pair.
    EXPECT_EQ(add(day2, day2, day2, "refused"), 0);
    pattern(day1, 0, 0, TOVIN_any_text, 1);
    updaterecord();
    deleterecord();
    EXPECT_EQ(read_bytes(data_path()), data);

    (void)::write(to_child[1], &c, 1);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_EQ(openfiles1(), 0);
    closefiles(0);
}

TEST_F(StoreTest, OpenfilesTestsOnlyOnItsFirstCall)
{
    // openfiles remembers within a process that it was called, so each part runs in its own child
    // to get a first call again. The return value names the step that failed, 0 for none.
    int code = run_child([&] {
        answer = CREATE_PROMPT_CANCEL;
        if (openfiles() != 2 || TOVIN_readonly_status != 2 || prompts != 1)
            return 1;
        if (namefile || nameindex.handle)
            return 2;
        answer = CREATE_PROMPT_OK;
        // The second call returns 0 and neither asks nor creates.
        if (openfiles() != 0 || prompts != 1 || fs::exists(data_path()))
            return 3;
        return 0;
    });
    EXPECT_EQ(code, 0);

    create_pair();
    code = run_child([&] {
        if (openfiles() != 0 || TOVIN_readonly_status != 0 || namefile || nameindex.handle)
            return 1;
        // Save after each Addition: the write closes the pair at once.
        CALENDOB_close_file_at_write = 1;
        if (openfiles1() != 0)
            return 2;
        std::memset(&person, 0, sizeof person);
        person.date = day1;
        if (addrecord1() != 1 || namefile || nameindex.handle)
            return 3;
        closefiles(0);
        return prompts == 0 ? 0 : 4;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(StoreTest, RecordFileFoundInTovinDir)
{
    TempDir elsewhere;
    std::string cwd = fs::current_path().string();
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    TOVIN_set_data_file("mine.cal");
    create_pair();
    ASSERT_EQ(add(day1, day1, day1, "in TOVIN.DIR"), 1);
    ASSERT_EQ(::chdir(cwd.c_str()), 0);

    // Bare names are copied in directly, since TOVIN_set_data_file would qualify them with the
    // current directory. After the open both names hold the full path where the pair was found.
    std::strcpy(TOVIN_data_file_name, "mine.cal");
    std::strcpy(TOVIN_index_file_name, "mine.ind");
    ::setenv("TOVIN_DIR", elsewhere.path().c_str(), 1);
    EXPECT_EQ(openfiles1(), 0);
    closefiles(0);
    EXPECT_EQ(data_path(), elsewhere.file("mine.cal"));
    EXPECT_EQ(index_path(), elsewhere.file("mine.ind"));
    EXPECT_EQ(entries().size(), 2u);
    ::unsetenv("TOVIN_DIR");
}

TEST_F(StoreTest, RecordFileFoundAlongDpath)
{
    TempDir a, b;
    std::string cwd = fs::current_path().string();
    ASSERT_EQ(::chdir(b.path().c_str()), 0);
    TOVIN_set_data_file("found.cal");
    create_pair();
    ASSERT_EQ(add(day1, day1, day1, "along DPATH"), 1);
    ASSERT_EQ(::chdir(cwd.c_str()), 0);

    // The name differs in case from found.cal. The search goes through the directories in DPATH,
    // split at semicolons, and passes over the empty first one; the index is then the one beside
    // the record file found.
    std::strcpy(TOVIN_data_file_name, "FOUND.CAL");
    std::strcpy(TOVIN_index_file_name, "FOUND.ind");
    ::setenv("DPATH", (a.path() + ";" + b.path()).c_str(), 1);
    EXPECT_EQ(openfiles1(), 0);
    closefiles(0);
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(data_path(), b.file("found.cal"));
    EXPECT_EQ(index_path(), b.file("found.ind"));
    EXPECT_EQ(entries().size(), 2u);
    ::unsetenv("DPATH");
}

TEST_F(StoreTest, EveryYearFrom1980To2037KeysAndFinds)
{
    create_pair();
    std::vector<int32_t> days;
    for (int year = 1980; year <= 2037; ++year) {
        for (int16_t month : {1, 12}) {
            int16_t mday = month == 1 ? 1 : 31;
            // The year is passed as years since 1900, so 2037 is 137. It is the last whole year
            // whose seconds fit a signed 32-bit number.
            int32_t midnight = sundry_dates_to_time_t(month, mday, static_cast<int16_t>(year - 1900), 0, 0);
            ASSERT_NE(midnight, -1) << year;
            days.push_back(midnight);
            ASSERT_EQ(add(midnight, midnight + 3600, midnight + 7200, "new year's day"), 1);
        }
    }
    ASSERT_EQ(openfiles1(), 0);
    std::string previous;
    for (int32_t day : days) {
        std::string key = date_key(day);
        // Eight hex digits of fixed width compare as text just like the numbers, as long as those
        // are not negative. The strict comparison also refuses two days with one key.
        EXPECT_GT(key, previous); // text order is date order
        previous = key;
        int found = walk_key(&nameindex, key.c_str(), [&](index_entry &e) {
            calendar_record rec;
            EXPECT_TRUE(read_record_at(namefile, e.recptr, rec, true));
            EXPECT_EQ(rec.date, day);
            return true;
        });
        EXPECT_EQ(found, 1) << key;
    }
    closefiles(0);
}

TEST_F(StoreTest, KilledWriterLeavesAConsistentPair)
{
    create_pair();
    // With this flag the pair is closed at the write of each record, so a finished add is in the
    // files and not in a buffer of the killed process.
    CALENDOB_close_file_at_write = 1;
    size_t before = 1;
    for (int round = 0; round < 12; ++round) {
        std::fflush(nullptr);
        pid_t writer = ::fork();
        if (writer == 0) {
            kernel_set_sound_sink([](const SoundEvent &) {});
            for (int i = 0;; ++i)
                add(day1 + 86400 * (i % 50), day1 + i, day1 + i, "written until killed");
        }
        // Kill it at a different moment each round.
        ::usleep(2000 + 1500 * round);
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);

        auto size = static_cast<int32_t>(fs::file_size(data_path()));
        auto all = entries();
        // The number of entries may only grow from round to round: a kill must not undo an add
        // finished earlier.
        ASSERT_GE(all.size(), before);
        before = all.size();
        for (const auto &e : all) {
            // An entry must name a record that is completely in the file. Bytes at the end that no
            // entry names are allowed.
            ASSERT_LE(e.recptr + 259, size) << "round " << round;
            ASSERT_EQ(e.recptr % 259, 0);
            ASSERT_EQ(date_key(e.rec.date), e.key);
        }
    }
    EXPECT_GT(before, 1u);
    CALENDOB_close_file_at_write = 0;
    EXPECT_EQ(add(day2, day2, day2, "after the kills"), 1);
}

// What a writer killed inside its record's write leaves: part of a record
// at the end of the file, named by no entry.
TEST_F(StoreTest, AnAddAfterATornRecordKeepsRecordsInPlace)
{
    create_pair();
    ASSERT_EQ(add(day1, day1, day1, "before the tear"), 1);
    {
        std::FILE *fp = std::fopen(data_path().c_str(), "ab");
        ASSERT_NE(fp, nullptr);
        // Header and one record take 518 bytes, and 170 more make 688, which is no multiple of
        // 259.
        std::string torn(170, 'T');
        ASSERT_EQ(std::fwrite(torn.data(), 1, torn.size(), fp), torn.size());
        std::fclose(fp);
    }
    ASSERT_EQ(add(day2, day2, day2, "after the tear"), 1);
    auto all = entries();
    ASSERT_EQ(all.size(), 3u);
    // The new record starts at 777, the next multiple of 259 after 688, and the slot at 518 stays
    // without an entry. Written at 688, the record would break the rule that entries point to
    // multiples of the record size.
    EXPECT_EQ(all.back().recptr, 3 * 259);
    EXPECT_STREQ(all.back().rec.address1, "after the tear");
    EXPECT_EQ(fs::file_size(data_path()), 4u * 259);
}
