// Starts the window system once on the offscreen platform.
#include "pm_fixture.h"
#include "tests/support/temp_dir.h"
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

HAB test_hab = 0;

std::vector<Seen> &seen()
{
    static std::vector<Seen> list;
    return list;
}

MRESULT recording_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    seen().push_back({hwnd, msg, mp1, mp2});
    if (msg == WM_PAINT || msg == WM_CLOSE)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return 0;
}

std::vector<Seen> seen_of(ULONG msg)
{
    std::vector<Seen> out;
    for (auto &s : seen())
        if (s.msg == msg)
            out.push_back(s);
    return out;
}

HWND make_frame(HWND *client, ULONG fcf)
{
    WinRegisterClass(test_hab, "Recorder", recording_proc, 0, 46);
    return WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "Recorder", "Test", 0, 0, 1, client);
}

namespace {
const TempDir *run_root;
}

// Directories of this run, below one root that goes when the run ends.
std::string temp_dir() { return run_root->make_fresh_dir(); }

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Named objects and the profile of this run stay in a directory of its own.
    TempDir root;
    run_root = &root;
    std::string dir = temp_dir();
    setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    test_hab = WinInitialize(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
