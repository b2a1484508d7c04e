// Shared by the store tests: temporary directories, a fixed TZ, child
// processes, and a fixture that points the store at a fresh directory.
#pragma once
#include "platform/kernel/command.h"
#include "platform/kernel/sound.h"
#include "store/calendob.h"
#include "store/index_walk.h"
#include "tests/support/local_time.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

inline void write_bytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs `body` in a child process: its return value, or -1 when the child
// did not end normally.
inline int run_child(const std::function<int()> &body)
{
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct stored_entry {
    std::string key;
    int32_t recptr;
    calendar_record rec;
};

// Points the store at "tovin.cal" in a fresh current directory, answers
// the create prompt with `answer` and counts the prompts, and records
// the beeps.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"TOVIN.DIR", "TOVIN_DIR", "DPATH"})
            ::unsetenv(name);
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd_ = cwd;
        ASSERT_EQ(::chdir(dir_.path().c_str()), 0);
        // What the programs record of the indexes they know whole stays
        // with each test.
        env_.set("XDG_STATE_HOME", dir_.file("state"));
        TOVIN_set_data_file("tovin.cal");
        // The close step of a write calls openfiles, whose first call
        // belongs to the tests of openfiles (each in a child process).
        CALENDOB_close_file_at_write = 0;
        std::memset(&person, 0, sizeof person);
        store_set_create_prompt([this](const char *text) {
            ++prompts;
            last_prompt = text;
            return answer;
        });
        kernel_set_sound_sink([this](const SoundEvent &e) { sounds.push_back(e); });
    }

    void TearDown() override
    {
        closefiles(0);
        store_set_create_prompt({});
        kernel_set_sound_sink({});
        kernel_set_command_hook({});
        ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    }

    std::string file(const std::string &name) const { return dir_.file(name); }
    std::string data_path() const { return TOVIN_data_file_name; }
    std::string index_path() const { return TOVIN_index_file_name; }

    // A new pair holding the header record only.
    void create_pair()
    {
        answer = CREATE_PROMPT_OK;
        ASSERT_EQ(openfiles1(), 0);
        closefiles(0);
        prompts = 0;
    }

    int16_t add(int32_t date, int32_t time, int32_t end_time, const char *text, int16_t alarm = 0)
    {
        std::memset(&person, 0, sizeof person);
        person.date = date;
        person.time = time;
        person.end_time = end_time;
        set_record_text(person.address1, text);
        set_record_text(person.address2, "line two");
        person.TOVIN_alarm = alarm;
        person.TOVIN_leadtime = 5;
        return addrecord();
    }

    // Sets `person` as the pattern of a delete or update.
    static void pattern(int32_t date, int32_t time, int32_t end_time, const char *text, int16_t alarm = 0)
    {
        std::memset(&person, 0, sizeof person);
        person.date = date;
        person.time = time;
        person.end_time = end_time;
        set_record_text(person.address1, text);
        person.TOVIN_alarm = alarm;
    }

    // Every entry of the pair with its record, in key order.
    std::vector<stored_entry> entries()
    {
        std::vector<stored_entry> out;
        int16_t status = openfiles1();
        EXPECT_LT(status, 2);
        if (status < 2) {
            record_reader reader(namefile);
            walk_all(&nameindex, [&](index_entry &e) {
                stored_entry s{e.key, e.recptr, {}};
                EXPECT_TRUE(reader.read(e.recptr, s.rec, false));
                out.push_back(s);
                return true;
            });
        }
        closefiles(status);
        return out;
    }

    create_prompt_answer answer = CREATE_PROMPT_CANCEL;
    int prompts = 0;
    std::string last_prompt;
    std::vector<SoundEvent> sounds;

private:
    ScopedTz tz_;
    TempDir dir_;
    ScopedEnv env_;
    std::string saved_cwd_;
};
