// List boxes and multi-line edits as their owners use them.
#include "pm_fixture.h"
#include <QImage>

namespace {

// Drives list boxes and a multi-line edit with the messages their owners send, then reads the
// state back through queries, recorded notifications or the pixels of a grabbed picture. The lists
// mostly belong to a client of the recording class, so a WM_CONTROL they send to their owner ends
// up in the seen list. Tests clear that list just before the action they measure, because filling
// a list may leave entries of its own. Messages sent take effect at once, while keys and follow-up
// work of the toolkit need the pending events dispatched first.
class PmControls : public PmTest {};

// The client is both parent and owner, and 110 is the id that the notifications carry.
HWND make_list(HWND *client, ULONG style)
{
    make_frame(client);
    return WinCreateWindow(*client, WC_LISTBOX, "", WS_VISIBLE | style, 0, 0, 200, 120, *client, HWND_TOP, 110,
                           nullptr, nullptr);
}

// max counts the terminating null and must not exceed the 256 bytes of the buffer.
std::string item(HWND list, int i, USHORT max = 256)
{
    char buf[256];
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, max), MPFROMP(buf));
    return buf;
}

TEST_F(PmControls, SortedInsertionFollowsTheBytesSoTimesSortInOrder)
{
    HWND client;
    HWND list = make_list(&client, 0);
    // Inserted in reverse order. A space (0x20) sorts before '1' (0x31), so the padded hours come
    // first, and '0' before '9' settles those two.
    for (const char *line : {"14:30 - dentist           [1]", " 9:05 - bus           [2]", " 0:-5 - early           [3]"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(line));
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("zz"));
    EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0), 4u);
    EXPECT_EQ(item(list, 0), " 0:-5 - early           [3]");
    EXPECT_EQ(item(list, 1), " 9:05 - bus           [2]");
    EXPECT_EQ(item(list, 2), "14:30 - dentist           [1]");
    EXPECT_EQ(item(list, 3), "zz");
    // A limit of 6 leaves room for five characters and the null.
    EXPECT_EQ(item(list, 2, 6), "14:30"); // the caller's limit
    WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(0), 0);
    EXPECT_EQ(item(list, 0), " 9:05 - bus           [2]");
    WinSendMsg(list, LM_DELETEALL, 0, 0);
    EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0), 0u);
    // Deleting all of a list that is not there is harmless.
    EXPECT_EQ(WinSendDlgItemMsg(client, 4711, LM_DELETEALL, 0, 0), 0u);
}

TEST_F(PmControls, SelectingByProgramTellsTheOwnerAtOnce)
{
    HWND client;
    HWND list = make_list(&client, LS_MULTIPLESEL);
    for (const char *t : {"a", "b", "c", "d"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
    seen().clear();
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    // Read without dispatching anything: the notification must have been sent during the call, not
    // posted.
    auto sel = seen_of(WM_CONTROL);
    ASSERT_EQ(sel.size(), 1u);
    // The low half of mp1 is the control's id, the high half the notification code.
    EXPECT_EQ(SHORT1FROMMP(sel[0].mp1), 110);
    EXPECT_EQ(SHORT2FROMMP(sel[0].mp1), LN_SELECT);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
    // Each query continues after the index it is given: 1, then 3, then LIT_NONE. The cast
    // restores the sign of LIT_NONE, which the unsigned result hides.
    SHORT first = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
    SHORT next = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(first), 0);
    SHORT none = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(next), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(none, LIT_NONE);
    // LIT_NONE as the index clears the whole selection.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
    EXPECT_EQ((SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0), LIT_NONE);
    // Enter on the list is LN_ENTER.
    seen().clear();
    pm_test_key(list, 0, 0, VK_NEWLINE);
    pm_test_dispatch_pending();
    ASSERT_EQ(seen_of(WM_CONTROL).size(), 1u);
    EXPECT_EQ(SHORT2FROMMP(seen_of(WM_CONTROL)[0].mp1), LN_ENTER);
}

TEST_F(PmControls, DeletingTheSelectedItemLeavesNoSelection)
{
    // Single selection: Qt would select the neighbour that becomes current.
    for (ULONG style : {(ULONG)0, (ULONG)LS_MULTIPLESEL}) {
        HWND client;
        HWND list = make_list(&client, style);
        WinShowWindow(WinQueryWindow(client, QW_PARENT), TRUE);
        WinSetFocus(HWND_DESKTOP, list);
        for (const char *t : {"a", "b", "c", "d"})
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        if (style)
            WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
        WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(1), 0);
        SHORT first = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
        // Items 1 and 3 were selected; with item 1 gone, the old item 3 has moved up to index 2.
        if (style)
            EXPECT_EQ(first, 2) << "the other selected item keeps its state";
        else
            EXPECT_EQ(first, LIT_NONE);
        // Gives a selection change that the toolkit puts off the chance to happen before the
        // refill is checked.
        pm_test_dispatch_pending();
        // A refill selects nothing by position either.
        WinSendMsg(list, LM_DELETEALL, 0, 0);
        for (const char *t : {"x", "y"})
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
        pm_test_dispatch_pending();
        EXPECT_EQ((SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0), LIT_NONE);
    }
}

// Owner that paints its items plain red and never looks at the selection state, so the inverted
// colour has to come from the list itself.
MRESULT drawing_owner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_MEASUREITEM)
        return MRFROMSHORT(20);
    if (msg == WM_DRAWITEM) {
        auto *oi = (OWNERITEM *)PVOIDFROMMP(mp2);
        char text[64];
        WinSendMsg(oi->hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(oi->idItem, sizeof text), MPFROMP(text));
        // FALSE says that the owner drew nothing and leaves the item to the list.
        if (!*text)
            return FALSE;
        WinFillRect(oi->hps, &oi->rclItem, CLR_RED);
        return TRUE;
    }
    return recording_proc(hwnd, msg, mp1, mp2);
}

TEST_F(PmControls, OwnerDrawnItemsAreInvertedWhenSelected)
{
    WinRegisterClass(test_hab, "DrawingOwner", drawing_owner, 0, 0);
    // The list fills its owner completely, so pixels of the owner's picture are also positions in
    // the list.
    HWND owner = WinCreateWindow(HWND_DESKTOP, "DrawingOwner", "", WS_VISIBLE, 0, 0, 200, 100, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
    HWND list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE | LS_OWNERDRAW, 0, 0, 200, 100, owner,
                                HWND_TOP, 101, nullptr, nullptr);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("first"));
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("second"));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    std::string path = temp_dir() + "/list.png";
    ASSERT_TRUE(pm_test_grab_png(owner, path));
    QImage img(QString::fromStdString(path));
    // Picture rows count from the top: item 0 covers 0 to 19 and item 1 covers 20 to 39. Inverting
    // (255, 0, 0) gives (0, 255, 255).
    EXPECT_EQ(img.pixelColor(100, 10), QColor(255, 0, 0));   // item 0, 20 px high
    EXPECT_EQ(img.pixelColor(100, 30), QColor(0, 255, 255)); // item 1, inverted red
}

TEST_F(PmControls, MultiLineEditInsertsAtTheCursor)
{
    HWND client;
    make_frame(&client);
    HWND mle = WinCreateWindow(client, WC_MLE, "", WS_VISIBLE | MLS_READONLY | MLS_WORDWRAP | MLS_VSCROLL, 0, 0,
                               200, 100, client, HWND_TOP, 1, nullptr, nullptr);
    // MLS_READONLY stops only the user's typing; the program still inserts, and the second text
    // follows the first because the cursor moved behind it.
    WinSendMsg(mle, MLM_INSERT, MPFROMP("line one\n"), 0);
    WinSendMsg(mle, MLM_INSERT, MPFROMP("line \xFB"), 0);
    char buf[64];
    WinQueryWindowText(mle, sizeof buf, buf);
    // The byte above 0x7F must come back as the same single byte, not as a multi-byte sequence.
    EXPECT_STREQ(buf, "line one\nline \xFB");
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(4));
    // The selection runs from 0 to 4, and MLFQS_MAXSEL asks for its higher end.
    EXPECT_EQ(WinSendMsg(mle, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0), 4u);
}

} // namespace
