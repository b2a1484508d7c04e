// The start-up tests run on the offscreen platform with named objects and
// a profile of their own. Started with --tovin-child the executable runs
// the desktop program itself with every message box answered at once,
// lists the boxes it showed on standard output and ends with the
// program's exit code.
#include "desktop/startup.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int run_child(int argc, char **argv)
{
    // A start-up that went wrong must not leave the test waiting.
    alarm(60);
    // The boxes' answers, "2,1" for Cancel then Ok; then the defaults.
    std::vector<ULONG> answers;
    const char *list = getenv("TOVIN_CHILD_ANSWERS");
    std::stringstream in(list ? list : "");
    for (std::string item; std::getline(in, item, ',');)
        answers.push_back(static_cast<ULONG>(atoi(item.c_str())));
    pm_test_script_message_boxes(answers);
    argv[1] = argv[0];
    int code = tovin_main(argc - 1, argv + 1);
    for (const MessageBoxRecord &box : pm_test_message_boxes())
        printf("box|%s|%s|%u\n", box.caption.c_str(), box.text.c_str(), box.style);
    fflush(stdout);
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc > 1 && strcmp(argv[1], "--tovin-child") == 0)
        return run_child(argc, argv);
    TempDir run_root;
    setenv("XDG_RUNTIME_DIR", run_root.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", run_root.path().c_str(), 1);
    setenv("XDG_STATE_HOME", run_root.path().c_str(), 1);
    WinInitialize(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
