// Classes, window words, handles and geometry.
#include "pm_fixture.h"
#include <QWidget>
#include <functional>

namespace {

// Checks how windows are kept: their stored words, the life of their handles, size and position,
// the tree of parents and owners, and the stacking order. Most tests start from make_frame, which
// gives a frame and a client whose messages are recorded and can be read back with seen and
// seen_of. Positions are relative to the parent and count up from its lower left corner. Tests
// that depend on the desktop's size set one first and hand it back at the end.
class PmWindows : public PmTest {};

TEST_F(PmWindows, WindowWordsHoldUShortsAtTheirOffsets)
{
    HWND client;
    HWND frame = make_frame(&client);
    ASSERT_NE(frame, 0u);
    ASSERT_NE(client, 0u);
    // Offsets count bytes and a USHORT takes two. The three neighbours are written before any is
    // read, so an overlap between them would show.
    for (LONG off : {0, 2, 4})
        EXPECT_TRUE(WinSetWindowUShort(client, off, (USHORT)(100 + off)));
    EXPECT_EQ(WinQueryWindowUShort(client, 0), 100);
    EXPECT_EQ(WinQueryWindowUShort(client, 2), 102);
    EXPECT_EQ(WinQueryWindowUShort(client, 4), 104);
    // The class gave 46 bytes: the last ushort fits, one past does not.
    EXPECT_TRUE(WinSetWindowUShort(client, 44, 7));
    // Two bytes at offset 45 would end at 47, past the 46 the class reserved. A write there is
    // refused and a read beyond the end gives 0.
    EXPECT_FALSE(WinSetWindowUShort(client, 45, 7));
    EXPECT_EQ(WinQueryWindowUShort(client, 46), 0);
    // The window id is reached by a special index and is not part of the class's words, so the
    // writes above must leave it alone.
    EXPECT_EQ(WinQueryWindowUShort(client, QWS_ID), FID_CLIENT);
}

TEST_F(PmWindows, UserWordOfAFrameIsASlotOfItsOwn)
{
    HWND client;
    HWND frame = make_frame(&client);
    int data = 0;
    // The slot has to hold a full pointer, not just 32 bits, for the same address to come back.
    ASSERT_TRUE(WinSetWindowPtr(frame, QWL_USER, &data));
    EXPECT_EQ(WinQueryWindowPtr(frame, QWL_USER), &data);
    // In a class window it is the first of the class's words.
    WinSetWindowULong(client, QWL_USER, 0x00020001);
    // The low half lands at offset 0 and the high half at offset 2, so 0x00020001 reads back as 1
    // and then 2.
    EXPECT_EQ(WinQueryWindowUShort(client, 0), 1);
    EXPECT_EQ(WinQueryWindowUShort(client, 2), 2);
}

TEST_F(PmWindows, DestroyedAndNullHandlesTakeNoMessages)
{
    HWND client;
    HWND frame = make_frame(&client);
    // Left in the queue on purpose: the dispatch further down must drop it, since its window is
    // gone by then.
    WinPostMsg(client, WM_USER + 1, 0, 0); // waiting when the window goes
    ASSERT_TRUE(WinDestroyWindow(frame));
    EXPECT_FALSE(WinIsWindow(test_hab, client));
    // Forgets what the destruction itself sent, so anything recorded from here on went to a dead
    // or null handle.
    seen().clear();
    EXPECT_EQ(WinSendMsg(client, WM_USER + 2, 0, 0), 0u);
    EXPECT_FALSE(WinPostMsg(client, WM_USER + 3, 0, 0));
    EXPECT_EQ(WinSendMsg(0, WM_USER + 4, 0, 0), 0u);
    pm_test_dispatch_pending();
    EXPECT_TRUE(seen().empty());
    EXPECT_FALSE(WinDestroyWindow(HWND_DESKTOP));
    EXPECT_FALSE(WinDestroyWindow(client));
    EXPECT_EQ(WinWindowFromID(client, 1), 0u);
    // Filled beforehand, so the empty string afterwards proves that the call wrote a terminator
    // even for a dead window.
    char buf[8] = "x";
    EXPECT_EQ(WinQueryWindowText(client, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "");
}

// Each round destroys its frame before the next creates one, which is when a freed number could
// come back. A stale handle kept by a program would then name a stranger's window.
TEST_F(PmWindows, HandlesAreNeverGivenOutTwice)
{
    std::vector<HWND> used;
    for (int i = 0; i < 20; ++i) {
        HWND client;
        HWND frame = make_frame(&client);
        used.push_back(frame);
        used.push_back(client);
        WinDestroyWindow(frame);
    }
    // Sorting brings equal handles side by side, the only place where adjacent_find can see them.
    std::sort(used.begin(), used.end());
    EXPECT_EQ(std::adjacent_find(used.begin(), used.end()), used.end());
}

TEST_F(PmWindows, PositionsCountUpFromTheBottomOfTheParent)
{
    pm_test_set_screen_size(1024, 768);
    HWND client;
    HWND frame = make_frame(&client);
    WinSetWindowPos(frame, 0, 10, 0, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 0);
    EXPECT_EQ(swp.cx, 300);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), 1024);
    EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), 768);

    // A child at y 0 sits at its parent's bottom edge, and stays there when
    // the parent grows.
    HWND child =
        WinCreateWindow(client, "Recorder", "", WS_VISIBLE, 5, 0, 50, 20, client, HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(child, 0u);
    RECTL rc;
    WinQueryWindowRect(client, &rc);
    POINTL p{0, 0};
    // The child's own lower left corner expressed in its parent's coordinates: exactly the
    // position it was created at.
    WinMapWindowPoints(child, client, &p, 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 0);
    // Only the size changes, so the zero position is ignored. The frame grows by 60; a child held
    // to the top edge would move up by that much and the point 6, 1 would miss it.
    WinSetWindowPos(frame, 0, 0, 0, 300, 260, SWP_SIZE);
    POINTL inside{6, 1};
    EXPECT_EQ(WinWindowFromPoint(client, &inside, TRUE), child);
    WinShowWindow(child, FALSE);
    // With the child hidden the search falls through to the window behind it, the client itself.
    EXPECT_EQ(WinWindowFromPoint(client, &inside, TRUE), client); // hidden ones are skipped
    pm_test_set_screen_size(0, 0);
}

TEST_F(PmWindows, ClientIsFramedInsideItsFrameAndGetsItsSize)
{
    HWND client;
    HWND frame = make_frame(&client, FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX);
    // Cleared after creation, so the sizes examined below come from this resize.
    seen().clear();
    WinSetWindowPos(frame, 0, 0, 0, 400, 300, SWP_SIZE);
    SWP c, t;
    WinQueryWindowPos(client, &c);
    WinQueryWindowPos(WinWindowFromID(frame, FID_TITLEBAR), &t);
    EXPECT_GT(c.cx, 0);
    EXPECT_LT(c.cx, 400);
    EXPECT_EQ(c.y + c.cy, t.y); // the client ends where the title bar begins
    EXPECT_NE(WinWindowFromID(frame, FID_SYSMENU), 0u);
    EXPECT_NE(WinWindowFromID(frame, FID_MINMAX), 0u);
    auto sizes = seen_of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // The new size travels in the second parameter, width in the low half and height in the high
    // half. The last message counts, as the layout may send several, and it must agree with the
    // final position.
    EXPECT_EQ(SHORT1FROMMP(sizes.back().mp2), c.cx);
    EXPECT_EQ(SHORT2FROMMP(sizes.back().mp2), c.cy);
}

TEST_F(PmWindows, RestoreReturnsToTheNormalSizeAndPlace)
{
    pm_test_set_screen_size(1024, 768);
    HWND client;
    HWND frame = make_frame(&client, FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX);
    WinSetWindowPos(frame, 0, 110, 90, 300, 260, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    // Reduces a position to four numbers, so that a whole placement is compared at once and a
    // failure prints it in full.
    auto where = [](HWND h) {
        SWP s;
        WinQueryWindowPos(h, &s);
        return std::vector<LONG>{s.x, s.y, s.cx, s.cy};
    };
    const std::vector<LONG> normal{110, 90, 300, 260}, full{0, 0, 1024, 768};
    // Keys are sent to the client with Alt held, so they have to find their way from there to the
    // frame.
    auto frame_keys = [&](USHORT vk) {
        pm_test_key(client, KC_ALT, 0, vk);
        pm_test_dispatch_pending();
    };
    // Each way in, each way out.
    struct Way {
        const char *name;
        std::function<void()> maximize, restore;
    };
    // A maximize and a restore for each route to the same result, so the loop below checks them
    // alike. The lambdas hold references to locals and must not outlive this test.
    std::vector<Way> ways{
        {"buttons",
         [&] {
             pm_test_click_minmax(frame, SC_MAXIMIZE);
             pm_test_dispatch_pending();
         },
         [&] {
             // The same button serves both directions: clicked on a frame already at full size, it
             // restores it.
             pm_test_click_minmax(frame, SC_MAXIMIZE);
             pm_test_dispatch_pending();
         }},
        {"system menu",
         [&] {
             pm_test_pick_menu(frame, SC_MAXIMIZE);
             pm_test_dispatch_pending();
         },
         [&] {
             pm_test_pick_menu(frame, SC_RESTORE);
             pm_test_dispatch_pending();
         }},
        {"keys", [&] { frame_keys(VK_F10); }, [&] { frame_keys(VK_F5); }},
        {"calls", [&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE); },
         [&] { WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE); }},
    };
    for (auto &way : ways) {
        // Each round starts and ends at the normal placement, so a way that fails to restore also
        // upsets the next one. The name in the message tells which failed first.
        way.maximize();
        EXPECT_EQ(where(frame), full) << way.name;
        SWP s;
        WinQueryWindowPos(frame, &s);
        // The size alone could be a coincidence; the flag shows that the frame knows it is
        // maximized.
        EXPECT_TRUE(s.fl & SWP_MAXIMIZE) << way.name;
        way.restore();
        EXPECT_EQ(where(frame), normal) << way.name;
    }

    // Minimized: an icon in its place; restored to what it was before,
    // full size included.
    WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    pm_test_click_minmax(frame, SC_MINIMIZE);
    pm_test_dispatch_pending();
    // While minimized the frame counts as not visible, and an icon stands for it.
    EXPECT_FALSE(WinIsWindowVisible(frame));
    EXPECT_TRUE(pm_test_icon_shown(frame));
    // The first restore undoes just the minimizing and returns to full size; the second undoes the
    // maximizing. The normal placement therefore has to be remembered through both changes of
    // state.
    frame_keys(VK_F5);
    EXPECT_TRUE(WinIsWindowVisible(frame));
    EXPECT_FALSE(pm_test_icon_shown(frame));
    EXPECT_EQ(where(frame), full);
    frame_keys(VK_F5);
    EXPECT_EQ(where(frame), normal);
    // Minimized from the normal size this time, so a single restore is enough.
    frame_keys(VK_F9);
    EXPECT_TRUE(pm_test_icon_shown(frame));
    WinSetWindowPos(frame, 0, 0, 0, 0, 0, SWP_RESTORE);
    EXPECT_EQ(where(frame), normal);
    WinDestroyWindow(frame);
    pm_test_set_screen_size(0, 0);
}

TEST_F(PmWindows, AFrameInsideAClientMaximizesToItAndRestores)
{
    HWND client;
    HWND outer = make_frame(&client, FCF_TITLEBAR | FCF_SIZEBORDER);
    WinSetWindowPos(outer, 0, 0, 0, 400, 300, SWP_SIZE | SWP_SHOW);
    ULONG fcf = FCF_TITLEBAR | FCF_MINMAX | FCF_SIZEBORDER;
    HWND inner_client;
    // The parent is the outer frame's client, not the desktop. The class "Recorder" exists because
    // make_frame has been called.
    HWND inner = WinCreateStdWindow(client, WS_VISIBLE, &fcf, "Recorder", "Inner", 0, 0, 2, &inner_client);
    WinSetWindowPos(inner, 0, 10, 20, 100, 80, SWP_MOVE | SWP_SIZE);
    SWP c, s;
    WinQueryWindowPos(client, &c);
    WinSetWindowPos(inner, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
    WinQueryWindowPos(inner, &s);
    // Maximized means filling the parent's area. The position is 0, 0 because it is relative to
    // that client, so only the size is taken from c.
    EXPECT_EQ(std::vector<LONG>({s.x, s.y, s.cx, s.cy}), std::vector<LONG>({0, 0, c.cx, c.cy}));
    WinSetWindowPos(inner, 0, 0, 0, 0, 0, SWP_MINIMIZE);
    EXPECT_TRUE(pm_test_icon_shown(inner));
    // Minimized from full size, so two restores are needed to reach 10, 20 with size 100 by 80.
    WinSetWindowPos(inner, 0, 0, 0, 0, 0, SWP_RESTORE); // back to full size
    WinSetWindowPos(inner, 0, 0, 0, 0, 0, SWP_RESTORE);
    WinQueryWindowPos(inner, &s);
    EXPECT_EQ(std::vector<LONG>({s.x, s.y, s.cx, s.cy}), std::vector<LONG>({10, 20, 100, 80}));
    // The inner frame is a descendant and goes with the outer one.
    WinDestroyWindow(outer);
}

TEST_F(PmWindows, ParentAndOwnerChange)
{
    HWND client, other_client;
    HWND frame = make_frame(&client);
    HWND other = make_frame(&other_client);
    EXPECT_EQ(WinQueryWindow(client, QW_PARENT), frame);
    EXPECT_EQ(WinQueryWindow(client, QW_OWNER), frame);
    // From here the second frame lives inside the first, which sets up the refused move below.
    EXPECT_TRUE(WinSetParent(other, client, TRUE));
    EXPECT_EQ(WinQueryWindow(other, QW_PARENT), client);
    // The target is by now a descendant of the frame being moved, and accepting it would close the
    // parent chain into a loop.
    EXPECT_FALSE(WinSetParent(frame, other_client, TRUE)); // not into its own child
    EXPECT_TRUE(WinSetParent(other, HWND_DESKTOP, TRUE));
    // Parent and owner are independent: this window belongs to the desktop by parent and to the
    // client by owner.
    EXPECT_TRUE(WinSetOwner(other, client));
    EXPECT_EQ(WinQueryWindow(other, QW_OWNER), client);
    // Under the object window nothing is on the screen.
    WinSetParent(other, HWND_OBJECT, FALSE);
    // The show request alone is not enough; a window also needs a parent chain that reaches the
    // screen.
    WinShowWindow(other, TRUE);
    EXPECT_FALSE(WinIsWindowVisible(other));
}

TEST_F(PmWindows, AWindowMovedToTheDesktopStaysInFrontOfTheFrameThatOwnsIt)
{
    HWND client, owned_client, loose_client;
    HWND frame = make_frame(&client);
    HWND owned = make_frame(&owned_client);
    HWND loose = make_frame(&loose_client);
    for (HWND f : {frame, owned, loose})
        WinShowWindow(f, TRUE);
    // The tie is formed on the way out: the window first goes inside the client, is given its
    // owner there, and then returns to the desktop.
    ASSERT_TRUE(WinSetParent(owned, client, TRUE));
    ASSERT_TRUE(WinSetOwner(owned, frame));
    ASSERT_TRUE(WinSetParent(owned, HWND_DESKTOP, TRUE));
    EXPECT_TRUE(pm_test_in_front_of(owned, frame));
    // Owned by the desktop, or by a window inside a frame: no such tie.
    ASSERT_TRUE(WinSetParent(loose, client, TRUE));
    // Differs from the case above just in the owner, which is the client and not the frame.
    ASSERT_TRUE(WinSetOwner(loose, client));
    ASSERT_TRUE(WinSetParent(loose, HWND_DESKTOP, TRUE));
    EXPECT_FALSE(pm_test_in_front_of(loose, frame));
    // Back inside a window it is a child like any other.
    ASSERT_TRUE(WinSetParent(owned, client, TRUE));
    EXPECT_FALSE(pm_test_in_front_of(owned, frame));
    // The owned window is a child inside this frame again and goes with it; the loose one has the
    // desktop as parent and gets a call of its own.
    WinDestroyWindow(frame);
    WinDestroyWindow(loose);
}

TEST_F(PmWindows, TextsAreCutToTheCallersLimit)
{
    HWND client;
    HWND frame = make_frame(&client);
    WinSetWindowText(frame, "TOVIN:'C:\\TOVIN.CAL'");
    char buf[8];
    // Eight bytes hold seven characters and the terminator. Unlike the profile query, this result
    // does not count the terminator.
    EXPECT_EQ(WinQueryWindowText(frame, sizeof buf, buf), 7);
    EXPECT_STREQ(buf, "TOVIN:'");
    char title[64];
    // Text set on the frame must also reach its title bar, and in full: the cut above applies to
    // the caller's copy and not to what is stored.
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "TOVIN:'C:\\TOVIN.CAL'");
}

TEST_F(PmWindows, ChildrenEnumerateTopFirst)
{
    HWND client;
    make_frame(&client);
    HWND a = WinCreateWindow(client, "Recorder", "", 0, 0, 0, 1, 1, client, HWND_TOP, 1, nullptr, nullptr);
    HWND b = WinCreateWindow(client, "Recorder", "", 0, 0, 0, 1, 1, client, HWND_TOP, 2, nullptr, nullptr);
    HENUM e = WinBeginEnumWindows(client);
    // Both were created at HWND_TOP, so the later one lies above the earlier and is given first. A
    // null handle marks the end.
    EXPECT_EQ(WinGetNextWindow(e), b);
    EXPECT_EQ(WinGetNextWindow(e), a);
    EXPECT_EQ(WinGetNextWindow(e), 0u);
    WinEndEnumWindows(e);
}

TEST_F(PmWindows, TheDesktopsWindowsAnswerHowTheScreenStacksThem)
{
    HWND client;
    HWND frame = make_frame(&client);
    HWND a = WinCreateWindow(HWND_DESKTOP, "Recorder", "", WS_VISIBLE, 0, 0, 9, 9, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND b = WinCreateWindow(HWND_DESKTOP, "Recorder", "", WS_VISIBLE, 0, 0, 9, 9, 0, HWND_TOP, 2, nullptr, nullptr);
    HWND child = WinCreateWindow(a, "Recorder", "", WS_VISIBLE, 0, 0, 1, 1, 0, HWND_TOP, 3, nullptr, nullptr);
    // Walks from the topmost window to the next one behind until a null handle, giving the order
    // from front to back.
    auto front_first = [] {
        std::vector<HWND> order;
        for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
            order.push_back(h);
        return order;
    };
    // Compares positions in one fresh snapshot. A window missing from it counts as lying behind
    // all others.
    auto before = [&](HWND x, HWND y) {
        auto o = front_first();
        return std::find(o.begin(), o.end(), x) < std::find(o.begin(), o.end(), y);
    };
    // The latest in front; raising and activating bring a window forward.
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), b);
    EXPECT_EQ(WinQueryWindow(b, QW_NEXT), a);
    EXPECT_EQ(WinQueryWindow(a, QW_PREV), b);
    EXPECT_TRUE(before(a, frame));
    // Brings the older window in front without making it active, while the next call reaches the
    // same effect through activation.
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), a);
    WinSetActiveWindow(HWND_DESKTOP, b);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), b);
    WinSetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_BOTTOM), b);
    EXPECT_TRUE(before(frame, b));
    // Only the desktop's own windows are in it, and only while they live.
    auto o = front_first();
    EXPECT_EQ(std::find(o.begin(), o.end(), child), o.end());
    WinDestroyWindow(b);
    o = front_first();
    EXPECT_EQ(std::find(o.begin(), o.end(), b), o.end());
    // The child goes before its parent, so that its handle is still valid when its turn comes; b
    // is already gone and left out.
    for (HWND h : {child, a, frame})
        WinDestroyWindow(h);
}

TEST_F(PmWindows, TheDesktopEnumeratesItsTopLevelWindows)
{
    HWND client;
    HWND frame = make_frame(&client); // registers the recorder class
    HWND a = WinCreateWindow(HWND_DESKTOP, "Recorder", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND b = WinCreateWindow(HWND_DESKTOP, "Recorder", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 2, nullptr, nullptr);
    // Under the object window, so it must not appear among the desktop's windows, and neither must
    // the child of a.
    HWND hidden = WinCreateWindow(HWND_OBJECT, "Recorder", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 3, nullptr, nullptr);
    HWND child = WinCreateWindow(a, "Recorder", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 4, nullptr, nullptr);
    std::vector<HWND> seen;
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND h = WinGetNextWindow(e); h; h = WinGetNextWindow(e))
        seen.push_back(h);
    WinEndEnumWindows(e);
    EXPECT_NE(std::find(seen.begin(), seen.end(), a), seen.end());
    // Both searches run over the same vector, and the later window must come first. If b were
    // missing its search would give the end, and the comparison would fail as well.
    EXPECT_LT(std::find(seen.begin(), seen.end(), b), std::find(seen.begin(), seen.end(), a));
    EXPECT_EQ(std::find(seen.begin(), seen.end(), hidden), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), child), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), frame), seen.end());
    // The child precedes its parent here too. The one under the object window has no frame to take
    // it along, so it is destroyed by name.
    for (HWND h : {child, a, b, hidden, frame})
        WinDestroyWindow(h);
}

} // namespace
