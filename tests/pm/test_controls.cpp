// List boxes and multi-line edits as their owners use them.
#include "pm_fixture.h"
#include <QImage>
#include <functional>

namespace {

// Drives list boxes, an entry field and a multi-line edit with window messages, and checks the
// answers, the notifications their owner receives and, for drawing, the pixels of a grabbed image.
// Lists made by make_list belong to a recording client, so their WM_CONTROL messages land in the
// shared seen() list, which a test clears before the step it watches. Lists that draw through
// their owner belong to a window of drawing_owner instead.
class PmControls : public PmTest {};

// The list gets the id 110, which comes back in the first half of its WM_CONTROL messages. The
// client is its parent and also its owner, so the recording procedure sees them.
HWND make_list(HWND *client, ULONG style)
{
    make_frame(client);
    return WinCreateWindow(*client, WC_LISTBOX, "", WS_VISIBLE | style, 0, 0, 200, 120, *client, HWND_TOP, 110, nullptr,
                           nullptr);
}

// The limit counts the terminating zero: 6 gives the five characters "14:30". It must not exceed
// the 256 bytes of the buffer.
std::string item(HWND list, int i, USHORT max = 256)
{
    char buf[256];
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, max), MPFROMP(buf));
    return buf;
}

TEST_F(PmControls, SortedInsertionFollowsTheBytesSoTimesSortInOrder)
{
    // A blank (0x20) sorts below the digit 1 (0x31), so " 9:05" comes before "14:30"; " 0:-5"
    // precedes " 9:05" because 0 is below 9.
    HWND client;
    HWND list = make_list(&client, 0);
    for (const char *line :
         {"14:30 - dentist           [1]", " 9:05 - bus           [2]", " 0:-5 - early           [3]"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(line));
    // LIT_END appends without comparing.
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("zz"));
    EXPECT_EQ(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0), 4u);
    EXPECT_EQ(item(list, 0), " 0:-5 - early           [3]");
    EXPECT_EQ(item(list, 1), " 9:05 - bus           [2]");
    EXPECT_EQ(item(list, 2), "14:30 - dentist           [1]");
    EXPECT_EQ(item(list, 3), "zz");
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
    // Nothing is dispatched between the selection and this look, so the notification must have
    // been sent, not posted.
    auto sel = seen_of(WM_CONTROL);
    ASSERT_EQ(sel.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(sel[0].mp1), 110);
    EXPECT_EQ(SHORT2FROMMP(sel[0].mp1), LN_SELECT);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
    // LIT_FIRST starts the walk, and passing an index asks for the next selected item after it:
    // here 1, then 3, then LIT_NONE.
    SHORT first = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
    SHORT next = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(first), 0);
    SHORT none = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(next), 0);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(next, 3);
    EXPECT_EQ(none, LIT_NONE);
    // LIT_NONE as the item clears the whole selection at once.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
    EXPECT_EQ((SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0), LIT_NONE);
    // Enter on the list is LN_ENTER.
    seen().clear();
    pm_test_key(list, 0, 0, VK_NEWLINE);
    // The key goes through the queue, so the list acts on it only when it is dispatched.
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
        // make_frame leaves the frame hidden. Shown and with the focus, the list is in the state
        // in which a user would work with it.
        WinShowWindow(WinQueryWindow(client, QW_PARENT), TRUE);
        WinSetFocus(HWND_DESKTOP, list);
        for (const char *t : {"a", "b", "c", "d"})
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
        WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
        if (style)
            WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
        WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(1), 0);
        // With several selections, items 1 and 3 were selected; deleting 1 moves the other up from
        // 3 to 2.
        SHORT first = (SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0);
        if (style)
            EXPECT_EQ(first, 2) << "the other selected item keeps its state";
        else
            EXPECT_EQ(first, LIT_NONE);
        pm_test_dispatch_pending();
        // A refill selects nothing by position either.
        WinSendMsg(list, LM_DELETEALL, 0, 0);
        for (const char *t : {"x", "y"})
            WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
        // Pending events run first, so that a selection made late by Qt would still be caught
        // below.
        pm_test_dispatch_pending();
        EXPECT_EQ((SHORT)WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0), LIT_NONE);
    }
}

// Gives each item a height of 20 pixels and fills it with red. It does nothing for the selected
// state, so an inverted colour in the image comes from the list itself.
MRESULT drawing_owner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_MEASUREITEM)
        return MRFROMSHORT(20);
    if (msg == WM_DRAWITEM) {
        auto *oi = (OWNERITEM *)PVOIDFROMMP(mp2);
        char text[64];
        WinSendMsg(oi->hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(oi->idItem, sizeof text), MPFROMP(text));
        // FALSE tells the list that the owner has not drawn the item; TRUE below says that it has.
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
    HWND owner =
        WinCreateWindow(HWND_DESKTOP, "DrawingOwner", "", WS_VISIBLE, 0, 0, 200, 100, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE | LS_OWNERDRAW, 0, 0, 200, 100, owner, HWND_TOP, 101,
                                nullptr, nullptr);
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("first"));
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("second"));
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    std::string path = temp_dir() + "/list.png";
    ASSERT_TRUE(pm_test_grab_png(owner, path));
    QImage img(QString::fromStdString(path));
    // Both points lie in the middle of their item: rows 0 to 19 belong to item 0, rows 20 to 39 to
    // item 1.
    EXPECT_EQ(img.pixelColor(100, 10), QColor(255, 0, 0));   // item 0, 20 px high
    EXPECT_EQ(img.pixelColor(100, 30), QColor(0, 255, 255)); // item 1, inverted red
}

// The rows of an image in which some pixel is of a colour.
int rows_with(const QImage &img, const std::function<bool(QColor)> &is)
{
    int rows = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (is(img.pixelColor(x, y))) {
                ++rows;
                // One matching pixel is enough; going on would count the same row again.
                break;
            }
    return rows;
}

TEST_F(PmControls, OneLineHeightShowsALineWhole)
{
    WinRegisterClass(test_hab, "DrawingOwner", drawing_owner, 0, 0);
    HWND owner =
        WinCreateWindow(HWND_DESKTOP, "DrawingOwner", "", WS_VISIBLE, 0, 0, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
    // A list whose lines are wider than it shows its horizontal scroll bar.
    HWND list = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE | LS_OWNERDRAW | LS_HORZSCROLL, 0, 0, 120, 100, owner,
                                HWND_TOP, 101, nullptr, nullptr);
    for (const char *line : {"a first line far wider than the list", "a second line far wider than the list"})
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    HWND field = WinCreateWindow(owner, WC_ENTRYFIELD, "Wg|", WS_VISIBLE | ES_MARGIN, 150, 0, 100, 100, owner, HWND_TOP,
                                 102, nullptr, nullptr);
    // Sets the list to the given height, grabs it and counts the rows with pure red, which is how
    // much of the items can be seen above the scroll bar.
    auto red_rows = [&](LONG cy) {
        WinSetWindowPos(list, 0, 0, 0, 120, cy, SWP_SIZE);
        std::string path = temp_dir() + "/list.png";
        EXPECT_TRUE(pm_test_grab_png(list, path));
        return rows_with(QImage(QString::fromStdString(path)), [](QColor c) { return c == QColor(255, 0, 0); });
    };
    auto text_rows = [&](LONG cy) {
        WinSetWindowPos(field, 0, 0, 0, 100, cy, SWP_SIZE);
        std::string path = temp_dir() + "/field.png";
        EXPECT_TRUE(pm_test_grab_png(field, path));
        QImage img(QString::fromStdString(path));
        // The text alone, inside the field's border.
        img = img.copy(6, 0, img.width() - 12, img.height());
        // Dark pixels count as text, so this relies on dark writing on a light field.
        return rows_with(img, [](QColor c) { return c.lightness() < 100; });
    };
    LONG list_line = pm_one_line_height(list), field_line = pm_one_line_height(field);
    // The height must leave room for the scroll bar as well as the item; one pixel less already
    // cuts into the 20 red rows.
    EXPECT_EQ(red_rows(list_line), 20); // the whole item, 20 pixels
    EXPECT_LT(red_rows(list_line - 1), 20);
    // 100 pixels are plenty for one line, so this count is the measure of an uncut text.
    int whole = text_rows(100);
    ASSERT_GT(whole, 0);
    EXPECT_EQ(text_rows(field_line), whole);
    // Guards the measurement itself: if half the height gave the same count, the check above would
    // prove nothing.
    EXPECT_LT(text_rows(field_line / 2), whole); // what a cut line looks like
    WinDestroyWindow(owner);
}

TEST_F(PmControls, MultiLineEditInsertsAtTheCursor)
{
    HWND client;
    make_frame(&client);
    // MLS_READONLY keeps the user from typing, yet MLM_INSERT from the program still works.
    HWND mle = WinCreateWindow(client, WC_MLE, "", WS_VISIBLE | MLS_READONLY | MLS_WORDWRAP | MLS_VSCROLL, 0, 0, 200,
                               100, client, HWND_TOP, 1, nullptr, nullptr);
    WinSendMsg(mle, MLM_INSERT, MPFROMP("line one\n"), 0);
    // No cursor is set in between, so this lands behind the first text. The byte 0xFB must come
    // back as the same single byte.
    WinSendMsg(mle, MLM_INSERT, MPFROMP("line \xFB"), 0);
    char buf[64];
    WinQueryWindowText(mle, sizeof buf, buf);
    EXPECT_STREQ(buf, "line one\nline \xFB");
    WinSendMsg(mle, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(4));
    // The selection runs from 0 to 4, and MLFQS_MAXSEL asks for its upper end.
    EXPECT_EQ(WinSendMsg(mle, MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL), 0), 4u);
}

} // namespace
