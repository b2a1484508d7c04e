// Every layer test runs on the Qt thread with a queue of its own; windows
// left over die with the queue.
#pragma once
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"
#include "platform/pm/resources.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

extern HAB test_hab;

class PmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hmq = WinCreateMsgQueue(test_hab, 0);
        ASSERT_NE(hmq, 0u);
        pm_test_clear_message_boxes();
        pm_test_stop_scripting_message_boxes();
    }
    void TearDown() override { WinDestroyMsgQueue(hmq); }
    HMQ hmq = 0;
};

// What a procedure saw.
struct Seen {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};
std::vector<Seen> &seen();
// Records every message; answers 0 (WinDefWindowProc for paint and close).
MRESULT recording_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
std::vector<Seen> seen_of(ULONG msg);
// A frame with a client of the recording class, not yet shown.
HWND make_frame(HWND *client, ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER);
std::string temp_dir();
