// The shape of a desktop program's start-up, through the layer: a frame
// loaded under the object window and moved to the desktop, views inside
// its client, icons and accelerators given by message, a modal box.
#include "pm_fixture.h"
#include <QImage>

namespace {

// Walks through one long start-up in the order a program would perform it, each step relying on
// the state left by the last. Templates and the accelerator table are registered under small
// numbers first, then loaded by those numbers. The main frame is built out of sight, moved to the
// desktop, placed and shown, after which a second frame is loaded into its client. A key press at
// the end shows that accelerators, frames and commands are connected.
class PmStartup : public PmTest {};

// The text after the tab is a label and binds no key; accel1 ties F3 to the same command, 651.
const MenuTemplate menu1 = {
    {600, "~File", MIS_SUBMENU, 0, {{602, "~Open..."}, {606, "~About"}}},
    {650, "E~xit", MIS_SUBMENU, 0, {{651, "E~xit\tF3"}, {652, "~Resume"}}},
    {2020, "F1=Help", MIS_HELP | MIS_BUTTONSEPARATOR},
};
// Carries WS_VISIBLE, yet the frame is not on the screen while its parent is the object window.
const DlgTemplate tmpl1{800,
                        "TOVIN",
                        110,
                        40,
                        142,
                        182,
                        FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX | FCF_SIZEBORDER | FCF_ICON,
                        WS_VISIBLE,
                        {{FID_CLIENT, "Recorder", 0, 0, 142, 142, ""}},
                        &menu1,
                        800};
// Has no visible style, so this view appears only when it is positioned with SWP_SHOW.
const DlgTemplate tmpl4{804,
                        "Weekly",
                        0,
                        0,
                        100,
                        100,
                        FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER,
                        0,
                        {{FID_CLIENT, "Recorder", 0, 0, 100, 80, ""}}};
const AccelTemplate accel1 = {{AF_VIRTUALKEY, VK_F3, 651}};

TEST_F(PmStartup, MainFrameFromTheObjectWindowToTheDesktop)
{
    pm_test_set_screen_size(1024, 768);
    WinRegisterClass(test_hab, "Recorder", recording_proc, 0, 46);
    pm_register_dialog(1, &tmpl1);
    pm_register_dialog(4, &tmpl4);
    pm_register_accel_table(1, &accel1);
    seen().clear();
    HWND frame = WinLoadDlg(HWND_OBJECT, HWND_OBJECT, nullptr, 0, 1, nullptr);
    ASSERT_NE(frame, 0u);
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    EXPECT_EQ(seen_of(WM_INITDLG).size(), 1u);
    EXPECT_FALSE(WinIsWindowVisible(frame)); // under the object window
    // Hidden explicitly before the move to the desktop, so the frame need not appear at the
    // template's position before it is placed.
    WinShowWindow(frame, FALSE);
    WinSetOwner(client, frame);
    WinSetFocus(HWND_DESKTOP, client);
    WinSetParent(frame, HWND_DESKTOP, TRUE);
    WinSetOwner(frame, HWND_DESKTOP);
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    // Positions name the lower left corner with y upward, so screen size minus frame size on both
    // axes puts the frame in the top right corner.
    LONG x = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx;
    LONG y = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy;
    // SWP_SIZE is absent, so the two zero sizes are ignored.
    WinSetWindowPos(frame, 0, x, y, 0, 0, SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    EXPECT_TRUE(WinIsWindowVisible(frame));
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.x + swp.cx, 1024); // the top right corner
    EXPECT_EQ(swp.y + swp.cy, 768);

    HWND weekly = WinLoadDlg(client, frame, nullptr, 0, 4, nullptr);
    ASSERT_NE(weekly, 0u);
    RECTL rc;
    // A window's own rectangle starts at 0, 0, so xRight and yTop serve directly as the width and
    // height that make the view fill the client.
    WinQueryWindowRect(client, &rc);
    WinSetWindowPos(weekly, HWND_TOP, 0, 0, rc.xRight, rc.yTop, SWP_SIZE | SWP_MOVE | SWP_ACTIVATE | SWP_SHOW);
    EXPECT_TRUE(WinIsWindowVisible(weekly));
    HACCEL a = WinLoadAccelTable(test_hab, 0, 1);
    // Both frames get the same table. The view needs it itself, because the key below is pressed
    // inside the view and not in the main client.
    EXPECT_TRUE(WinSendMsg(frame, WM_SETACCELTABLE, MPFROMLONG(a), 0));
    EXPECT_TRUE(WinSendMsg(weekly, WM_SETACCELTABLE, MPFROMLONG(a), 0));
    EXPECT_EQ(WinQueryAccelTable(test_hab, weekly), a);
    // Roaming: the view leaves the client for the desktop and comes back.
    EXPECT_TRUE(WinSetParent(weekly, HWND_DESKTOP, TRUE));
    EXPECT_TRUE(WinSetParent(weekly, client, TRUE));
    EXPECT_EQ(WinQueryWindow(weekly, QW_PARENT), client);

    // F3 in the view's client reaches the main command through its frame.
    seen().clear();
    // The key goes to the view's client, whose frame holds the table. The command comes back to
    // the client that had the key, and exactly once, although the outer frame has the same table.
    pm_test_key(WinWindowFromID(weekly, FID_CLIENT), 0, 0, VK_F3);
    pm_test_dispatch_pending();
    auto cmds = seen_of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].hwnd, WinWindowFromID(weekly, FID_CLIENT));
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), 651);

    std::string path = temp_dir() + "/main.png";
    EXPECT_TRUE(pm_test_grab_png(frame, path));
    EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull());
    EXPECT_TRUE(WinDestroyWindow(frame));
    // The view sits two levels down, inside the client of the destroyed frame, and must go along
    // with it.
    EXPECT_FALSE(WinIsWindow(test_hab, weekly)); // children go with it
    // The screen size is set for the whole process, so it is handed back for later tests.
    pm_test_set_screen_size(0, 0);
}

} // namespace
