// Start-up: the options, who and where the user is, one copy at a time.
#include "tests/client/client_fixture.h"

#include "client/client_state.h"
#include "client/startup.h"
#include "platform/kernel/semaphore.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// One row: the words after the program name, then the expected return code, both globals and the
// exact stderr text. The empty default of err makes a row without a message also check that
// nothing was printed.
struct OptionCase {
    std::vector<std::string> words;
    int rc;
    uint16_t tarvosk, useenv;
    std::string err = "";
};

// Letters take effect one by one until something ends the scan. "-tu" changes both globals, while
// "file" ends the options, so a later "-x" goes unreported and a later "-t" has no effect. With
// "-txy" the t has already cleared TARVOSK when x fails, and the message quotes the unread rest
// behind a dash, '-xy'.
TEST(Options, LettersWordsAndTheEnd)
{
    const std::string help = "Valid options are (use lower or upper case) :\n"
                             "  -t to use ONLY TCP/IP functions and no Tarvossa Protocols \n";
    std::vector<OptionCase> table = {
        {{}, 0, 1, 0},
        {{"-tu"}, 0, 0, 1},
        {{"/T"}, 0, 0, 0},
        {{"-t", "-u"}, 0, 0, 1},
        {{"-t", "file", "-x"}, 0, 0, 0},
        {{"file", "-t"}, 0, 1, 0},
        {{"-x"}, 1, 1, 0, "Unrecognized option: '-x'\n" + help},
        {{"-tx"}, 1, 0, 0, "Unrecognized option: '-x'\n" + help},
        {{"-txy"}, 1, 0, 0, "Unrecognized option: '-xy'\n" + help},
    };
    for (auto &c : table) {
        // The globals outlive a row, so both go back to their starting values; a "-t" row would
        // otherwise leave TARVOSK at 0 for the next one.
        TARVOSK = 1;
        USEENV = 0;
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), "tovinas");
        std::vector<char *> argv;
        for (auto &w : words)
            argv.push_back(w.data());
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_client_options(static_cast<int>(argv.size()), argv.data()), c.rc);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(TARVOSK, c.tarvosk);
        EXPECT_EQ(USEENV, c.useenv);
    }
}

class Identity : public ClientTest {
protected:
    void set(const char *name, const char *value)
    {
        // Keeps the value in force before this change, or nullopt for a variable that was not set.
        // A name set twice gets two entries.
        saved.emplace_back(name, std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    void TearDown() override
    {
        // Undone newest first: where HOSTNAME went from its original value to "alpha" and then to
        // 60 letters, the first step brings back "alpha" and a later one the original.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it)
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1) : unsetenv(it->first.c_str());
        ClientTest::TearDown();
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(Identity, HostNameTitleAndDirectory)
{
    set("HOSTNAME", "alpha");
    set("TOVIN.DIR", nullptr);
    set("TOVIN_DIR", nullptr);
    set("USER_DATA", "/data/ann");
    EXPECT_EQ(find_identity(), 0);
    EXPECT_EQ(clnt_host, "alpha");
    EXPECT_EQ(heading, "TOVINAS at alpha");
    EXPECT_EQ(directory, "/data/ann");
    EXPECT_TRUE(shown().empty());
    // The title holds 49 characters.
    set("HOSTNAME", std::string(60, 'h').c_str());
    find_identity();
    // "TOVINAS at " takes 11 of the 49 characters, which leaves 38 for the host name, while
    // clnt_host keeps all 60.
    EXPECT_EQ(heading, "TOVINAS at " + std::string(38, 'h'));
    EXPECT_EQ(clnt_host, std::string(60, 'h'));
    set("USER_DATA", nullptr);
    find_identity();
    EXPECT_EQ(directory, "c:\\userdata");
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: No environment variable \"TOVIN.DIR\" found\r\n"
                                                   "       Please make sure all calendar files are in c:\\userdata"}}));
}

TEST_F(Identity, TheUserIdAndTheLogonRule)
{
    set("USER", "bob");
    szYrUid = EMPTY_MARK;
    TARVOSK = 0;
    USEENV = 1;
    find_user_id();
    EXPECT_EQ(szYrUid, "bob");
    EXPECT_EQ(init, 1);
    szYrUid = EMPTY_MARK;
    TARVOSK = 0;
    USEENV = 0;
    find_user_id();
    EXPECT_EQ(szYrUid, EMPTY_MARK);
    EXPECT_EQ(init, 1);
}

TEST(Program, OneCopyAtATime)
{
    std::string run = scratch_dir();
    auto start = [&](std::vector<std::string> words) {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("HOSTNAME", "alpha", 1);
            setenv("TOVIN_DIR", run.c_str(), 1);
            // getpid() here equals the pid that fork returns to the parent, so the test can find a
            // copy's error file by that number.
            std::string err = run + "/err" + std::to_string(getpid());
            freopen(err.c_str(), "w", stderr);
            std::vector<char *> argv;
            words.insert(words.begin(), TOVINAS_PROGRAM);
            for (auto &w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            execv(TOVINAS_PROGRAM, argv.data());
            // Reached only when execv fails. Leaving at once keeps the child from running on
            // through the parent's test code.
            _exit(127);
        }
        return pid;
    };
    pid_t first = start({"-t"});
    // Wait until the first copy holds its semaphore.
    std::string own_run = std::getenv("XDG_RUNTIME_DIR");
    // The guard is made and polled under the same runtime directory as the copies, then the test's
    // own value is put back.
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
    PublicSemaphore guard("\\SEM\\REMCALSEM");
    // Gives up after 1000 waits of 10 ms, about 10 seconds.
    for (int i = 0; i < 1000 && !guard.held_elsewhere(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("XDG_RUNTIME_DIR", own_run.c_str(), 1);
    pid_t second = start({"-t"});
    int status = 0;
    waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(read_file(run + "/err" + std::to_string(second)), "A remote calendar program is already running. \n");
    kill(first, SIGTERM);
    waitpid(first, &status, 0);
    // An unknown option ends the program before anything is shown.
    pid_t wrong = start({"-q"});
    waitpid(wrong, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // rfind from position 0 is a prefix test, so the help text after the first line is not
    // compared.
    EXPECT_EQ(read_file(run + "/err" + std::to_string(wrong)).rfind("Unrecognized option: '-q'\n", 0), 0u);
}

} // namespace
