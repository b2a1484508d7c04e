// Dialogs from templates, the modal loop and message boxes.
#include "pm_fixture.h"
#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

namespace {

// Builds dialogs and frames from templates and checks their geometry, menus, focus, modal loops
// and message boxes. A modal call returns only when its dialog or box ends, so a test arranges the
// ending beforehand: the dialog procedure posts to itself from WM_INITDLG, or a helper window has
// a message waiting that is dispatched inside the loop. Results come back through file-level
// variables and the shared seen() list, which the tests reset before use. WinDlgBox finds its
// template by number, so pm_register_dialog has to come first.
class PmDialogs : public PmTest {};

// Item 2020 stands in the bar itself and carries MIS_HELP, so picking it sends WM_HELP instead of
// WM_COMMAND.
const MenuTemplate test_menu = {
    {600, "~File", MIS_SUBMENU, 0, {{602, "~Open..."}, {9999, "", MIS_SEPARATOR}, {651, "E~xit\tF3"}}},
    {2020, "F1=Help", MIS_HELP | MIS_BUTTONSEPARATOR},
};

// The client is a control of the class "Recorder", which must be registered before a frame is made
// from this template.
const DlgTemplate main_like{800,
                            "TOVIN",
                            110,
                            40,
                            142,
                            182,
                            FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX | FCF_SIZEBORDER,
                            0,
                            {{FID_CLIENT, "Recorder", 0, 0, 142, 142, ""}},
                            &test_menu};

// AS_ABOVE takes the width and height of the row before, so the order of rows matters: the second
// text becomes 300 by 8 units like the first. The closing true of the last row makes a control
// that stays hidden.
const DlgTemplate units{9,
                        "About",
                        77,
                        26,
                        320,
                        150,
                        FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                        0,
                        {
                            {9999, WC_STATIC, 6, 38, 300, 8, "release", DT_CENTER},
                            {9999, WC_STATIC, 6, 28, AS_ABOVE, AS_ABOVE, "copyright", DT_CENTER},
                            {1, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT},
                            {19003, WC_ENTRYFIELD, 60, 3, 40, 8, "", ES_MARGIN, true},
                        }};

std::vector<ULONG> order;

// Notes only the two creation messages. Apart from command 77 everything goes on to WinDefDlgProc,
// so dialogs with this procedure keep the default behaviour, such as ending on their Ok button.
MRESULT order_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE || msg == WM_INITDLG)
        order.push_back(msg);
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 77)
        return 0;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmDialogs, TemplatesAreInDialogUnitsWithYUpward)
{
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, order_proc, &units, nullptr);
    ASSERT_NE(d, 0u);
    QFontMetrics fm(QApplication::font());
    // Four units across are one average character, eight up one character height.
    EXPECT_EQ(pm_dialog_units_x(d, 4), fm.averageCharWidth());
    EXPECT_EQ(pm_dialog_units_y(d, 8), fm.height());
    SWP f, ok, rel, copy;
    WinQueryWindowPos(d, &f);
    WinQueryWindowPos(WinWindowFromID(d, 1), &ok);
    // Both texts have the id 9999, so WinWindowFromID could not tell them apart; walking the
    // children finds both.
    HENUM e = WinBeginEnumWindows(d);
    HWND h;
    std::vector<HWND> statics;
    while ((h = WinGetNextWindow(e)))
        if (WinQueryWindowUShort(h, QWS_ID) == 9999)
            statics.push_back(h);
    WinEndEnumWindows(e);
    ASSERT_EQ(statics.size(), 2u);
    WinQueryWindowPos(statics[1], &rel);
    WinQueryWindowPos(statics[0], &copy);
    EXPECT_EQ(f.x, pm_dialog_units_x(d, 77));
    EXPECT_EQ(f.y, pm_dialog_units_y(d, 26));
    // The width is the distance between the two converted edges, 77 and 77 + 320 = 397. Converting
    // 320 alone could differ by a pixel through rounding.
    EXPECT_EQ(f.cx, pm_dialog_units_x(d, 397) - pm_dialog_units_x(d, 77));
    EXPECT_EQ(ok.x, pm_dialog_units_x(d, 6));
    EXPECT_EQ(ok.y, pm_dialog_units_y(d, 3));
    EXPECT_GT(rel.y, copy.y);   // y 38 lies above y 28
    EXPECT_EQ(copy.cx, rel.cx); // "as the row above"
    EXPECT_EQ(copy.cy, rel.cy);
    // In Qt's terms the Ok button sits near the bottom edge.
    QWidget *frame_w = nullptr, *ok_w = nullptr;
    // Each window's widget carries its handle in the property pm_hwnd, which leads from the handle
    // to the Qt side.
    for (QWidget *w : QApplication::allWidgets()) {
        if (w->property("pm_hwnd").toUInt() == d)
            frame_w = w;
        if (w->property("pm_hwnd").toUInt() == WinWindowFromID(d, 1))
            ok_w = w;
    }
    ASSERT_TRUE(frame_w && ok_w);
    // Qt counts downward from the top and bottom() names the last row inside. In a frame 200 high,
    // a button at y 5 therefore ends at row 200 - 1 - 5 = 194.
    EXPECT_EQ(ok_w->geometry().bottom(), f.cy - 1 - ok.y);
    // Hidden rows are made but not shown.
    EXPECT_NE(WinWindowFromID(d, 19003), 0u);
    // The frame is shown first, since no child is visible in a hidden one; the visible Ok button
    // shows that only the marked row is held back.
    WinShowWindow(d, TRUE);
    EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(d, 19003)));
    EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(d, 1)));
}

TEST_F(PmDialogs, DialogProcedureSeesCreateThenInit)
{
    // The list grows with each dialog that uses order_proc, so entries of earlier tests must go
    // first.
    order.clear();
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, order_proc, &units, nullptr);
    ASSERT_NE(d, 0u);
    EXPECT_EQ(order, (std::vector<ULONG>{WM_CREATE, WM_INITDLG}));
}

TEST_F(PmDialogs, ADialogProcedureKeepsItsFrameControls)
{
    // The procedure's WM_CREATE reaches the frame through WinDefDlgProc a
    // second time; the frame controls of the template must survive it.
    const DlgTemplate sized{2, "Day", 10, 10, 200, 120, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER,
                            0, {}};
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, order_proc, &sized, nullptr);
    ASSERT_NE(d, 0u);
    EXPECT_NE(WinWindowFromID(d, FID_TITLEBAR), 0u);
    EXPECT_NE(WinWindowFromID(d, FID_MINMAX), 0u);
    EXPECT_NE(WinWindowFromID(d, FID_SYSMENU), 0u);
}

TEST_F(PmDialogs, AMenuBarTooWideForItsFrameWrapsOntoRows)
{
    // The frame template holds only the address of this menu, so the menu must live at least as
    // long as the template.
    static const MenuTemplate nine = {
        {600, "~File", MIS_SUBMENU, 0, {{602, "~Open..."}}}, {620, "~Search", MIS_SUBMENU, 0, {{624, "Find"}}},
        {630, "~Views", MIS_SUBMENU, 0, {{631, "~Daily"}}},  {800, "~Window", MIS_SUBMENU, 0, {{2101, "~Refresh"}}},
        {640, "~Options", MIS_SUBMENU, 0, {{641, "Con"}}},   {670, "~Alarm", MIS_SUBMENU, 0, {{671, "~Control"}}},
        {729, "~Month", MIS_SUBMENU, 0, {{730, "Prev"}}},    {650, "E~xit", MIS_SUBMENU, 0, {{651, "E~xit"}}},
        {2020, "F1=Help", MIS_HELP | MIS_BUTTONSEPARATOR},
    };
    static const DlgTemplate frame_t{800,
                                     "TOVIN",
                                     110,
                                     40,
                                     142,
                                     182,
                                     FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX | FCF_SIZEBORDER,
                                     0,
                                     {{FID_CLIENT, "Recorder", 0, 0, 142, 142, ""}},
                                     &nine};
    WinRegisterClass(test_hab, "Recorder", recording_proc, 0, 46);
    HWND frame = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &frame_t, nullptr);
    ASSERT_NE(frame, 0u);
    // Adds up the titles of all rows, so a title that was lost or hidden when the bar wrapped
    // shows as a count below nine.
    auto count = [](const std::vector<std::vector<std::string>> &rows) {
        size_t n = 0;
        for (auto &r : rows)
            n += r.size();
        return n;
    };
    SWP narrow_client, wide_client, menu;
    WinQueryWindowPos(WinWindowFromID(frame, FID_CLIENT), &narrow_client);
    auto rows = pm_test_menu_rows(frame);
    EXPECT_GT(rows.size(), 1u) << "142 dialog units hold no nine menus in a row";
    EXPECT_EQ(count(rows), 9u) << "every menu whole, none behind an extension button";
    EXPECT_EQ(rows.front().front(), "File");
    EXPECT_EQ(rows.back().back(), "F1=Help");
    WinQueryWindowPos(WinWindowFromID(frame, FID_MENU), &menu);
    // y runs upward, so y + cy is the client's top edge and menu.y the lower edge of the bar: they
    // touch without gap or overlap.
    EXPECT_EQ(narrow_client.y + narrow_client.cy, menu.y) << "the client ends below the last row";

    // At 1000 pixels the nine titles fit side by side, so the bar goes back to one row and becomes
    // lower.
    WinSetWindowPos(frame, 0, 0, 0, 1000, 400, SWP_SIZE);
    WinQueryWindowPos(WinWindowFromID(frame, FID_CLIENT), &wide_client);
    EXPECT_EQ(pm_test_menu_rows(frame).size(), 1u);
    EXPECT_EQ(count(pm_test_menu_rows(frame)), 9u);
    SWP wide_menu;
    WinQueryWindowPos(WinWindowFromID(frame, FID_MENU), &wide_menu);
    EXPECT_LT(wide_menu.cy, menu.cy);
    EXPECT_TRUE(pm_test_pick_menu(frame, 651)); // items of any row are picked as before

    // Back to the narrow frame; fewer items take fewer rows, and the client
    // grows by what they leave.
    WinSetWindowPos(frame, 0, 0, 0, narrow_client.cx + 8, 341, SWP_SIZE);
    size_t before = pm_test_menu_rows(frame).size();
    SWP two_rows;
    WinQueryWindowPos(WinWindowFromID(frame, FID_MENU), &two_rows);
    // Takes six of the nine titles away and leaves File, Exit and Help. The frame is not resized
    // here, so the bar and the client have to be laid out again by the deletion itself.
    for (USHORT id : {620, 630, 800, 640, 670, 729})
        WinSendMsg(WinWindowFromID(frame, FID_MENU), MM_DELETEITEM, MPFROM2SHORT(id, TRUE), 0);
    EXPECT_LT(pm_test_menu_rows(frame).size(), before);
    SWP fewer_client, fewer_menu;
    WinQueryWindowPos(WinWindowFromID(frame, FID_CLIENT), &fewer_client);
    WinQueryWindowPos(WinWindowFromID(frame, FID_MENU), &fewer_menu);
    EXPECT_LT(fewer_menu.cy, two_rows.cy);
    EXPECT_EQ(fewer_client.y + fewer_client.cy, fewer_menu.y);
    WinDestroyWindow(frame);
}

// Two fields with the same template rectangle, one with ES_MARGIN and one without, are compared;
// the second one shows where the rectangle lies.
TEST_F(PmDialogs, AnEntryFieldsMarginLiesAroundItsTemplateRectangle)
{
    static const DlgTemplate t{
        2,
        "Day",
        10,
        10,
        160,
        100,
        FCF_TITLEBAR | FCF_DLGBORDER,
        0,
        {{201, WC_ENTRYFIELD, 5, 40, 40, 8, "", ES_MARGIN}, {202, WC_ENTRYFIELD, 55, 40, 40, 8, "", 0}}};
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &t, nullptr);
    ASSERT_NE(d, 0u);
    SWP with, without;
    WinQueryWindowPos(WinWindowFromID(d, 201), &with);
    WinQueryWindowPos(WinWindowFromID(d, 202), &without);
    LONG line = QFontMetrics(QApplication::font()).height();
    // The rectangle reaches from 40 to 48 units, and eight units are the height of one line.
    EXPECT_EQ(without.cy, pm_dialog_units_y(d, 48) - pm_dialog_units_y(d, 40)); // one line, no margin
    // The frame and the margins come on top of one line of text, centred
    // on the rectangle the template gives.
    EXPECT_GE(with.cy, line + 6);
    // Compares the centres. A plain field at y 100 and 16 high has its centre at 108; one 24 high
    // must then start at 96.
    EXPECT_EQ(with.y + with.cy / 2, without.y + without.cy / 2);
    WinDestroyWindow(d);
}

TEST_F(PmDialogs, ALongTitleShowsItsBeginning)
{
    const DlgTemplate small{3, "Monthly View", 10, 10, 142, 162, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX, 0, {}};
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, order_proc, &small, nullptr);
    ASSERT_NE(d, 0u);
    // Shows that the shortening below comes from the length of the title and not from the bar as
    // such.
    EXPECT_EQ(pm_test_shown_title(d), "Monthly View"); // fits: shown whole
    std::string long_title = "December   2026 '/home/someone/a/rather/long/folder/for/calendars/tovin.cal'";
    WinSetWindowText(d, long_title.c_str());
    std::string shown = pm_test_shown_title(d);
    // rfind with position 0 matches only at the start, so this is a test for the prefix.
    EXPECT_EQ(shown.rfind("December   2026", 0), 0u) << shown;
    EXPECT_LT(shown.size(), long_title.size());
    EXPECT_EQ(shown.substr(shown.size() - 3), "..."); // the ellipsis
}

TEST_F(PmDialogs, ClientOfATemplateFrameGetsInitAndTheFramesCommands)
{
    WinRegisterClass(test_hab, "Recorder", recording_proc, 0, 46);
    seen().clear();
    int data = 5;
    // No dialog procedure is given, so the client gets WM_INITDLG in its place, with the address
    // of data in mp2.
    HWND frame = WinCreateDlg(HWND_OBJECT, HWND_OBJECT, nullptr, &main_like, &data);
    ASSERT_NE(frame, 0u);
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    ASSERT_NE(client, 0u);
    auto init = seen_of(WM_INITDLG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].hwnd, client);
    EXPECT_EQ(init[0].mp2, (MPARAM)&data);
    EXPECT_EQ(WinQueryWindow(client, QW_OWNER), frame);
    char title[16];
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof title, title);
    EXPECT_STREQ(title, "TOVIN");

    seen().clear();
    ASSERT_TRUE(pm_test_pick_menu(frame, 602));
    // Items 602 and 2020 can be picked; 600 only opens its submenu and must add no command to the
    // count below.
    EXPECT_FALSE(pm_test_pick_menu(frame, 600)); // a submenu title sends nothing
    ASSERT_TRUE(pm_test_pick_menu(frame, 2020));
    // Posted to the frame, yet expected at the client: a frame without a procedure of its own
    // passes such messages on.
    WinPostMsg(frame, WM_USER + 1, 0, 0);
    pm_test_dispatch_pending();
    auto cmds = seen_of(WM_COMMAND);
    // One command for three picks: 600 sent nothing and 2020 arrived as WM_HELP.
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].hwnd, client);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), 602);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp2), CMDSRC_MENU);
    auto help = seen_of(WM_HELP);
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(help[0].mp1), 2020);
    ASSERT_EQ(seen_of(WM_USER + 1).size(), 1u);
    EXPECT_EQ(seen_of(WM_USER + 1)[0].hwnd, client);
    // Menu mode asked of the frame goes to its menu bar, shown or not.
    EXPECT_TRUE(WinSendMsg(frame, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0));
    // The frame was made below HWND_OBJECT, where nothing is shown, so it moves to the desktop
    // before it can be made visible.
    WinSetParent(frame, HWND_DESKTOP, FALSE);
    WinShowWindow(frame, TRUE);
    EXPECT_TRUE(WinSendMsg(frame, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0));
    // Leaves menu mode again, so that it does not outlast the test.
    WinSendMsg(frame, MM_ENDMENUMODE, 0, 0);
}

TEST_F(PmDialogs, DefaultProcedureEndsOnButtonsButNotOnKeysOrMenus)
{
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, order_proc, &units, nullptr);
    WinShowWindow(d, TRUE);
    // The source in mp2 decides: commands from an accelerator or a menu leave the dialog up, while
    // the pushbutton's command further down ends it.
    WinSendMsg(d, WM_COMMAND, MPFROMSHORT(631), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    WinSendMsg(d, WM_COMMAND, MPFROMSHORT(632), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_TRUE(WinIsWindowVisible(d));
    ASSERT_TRUE(pm_test_click(WinWindowFromID(d, 1)));
    pm_test_dispatch_pending();
    // A dismissed dialog is hidden, not destroyed, so its handle can still be asked.
    EXPECT_FALSE(WinIsWindowVisible(d));
}

// A modal loop keeps dispatching: posted messages of other windows and of
// the dialog run while it is up.
HWND outside;
bool outside_ran_inside;
MRESULT loop_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        // The order counts: posted first, the message for the other window has been handled by the
        // time WM_USER + 12 looks for it.
        WinPostMsg(outside, WM_USER + 11, 0, 0);
        WinPostMsg(hwnd, WM_USER + 12, 0, 0);
        return FALSE;
    case WM_USER + 12:
        outside_ran_inside = !seen_of(WM_USER + 11).empty();
        // Any number will do, as long as the test expects the same one back from WinDlgBox.
        WinDismissDlg(hwnd, 33);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmDialogs, ModalLoopDispatchesAndReturnsTheResult)
{
    // The client of this frame records what it gets, which is how loop_proc can see that the
    // message was dispatched.
    make_frame(&outside);
    seen().clear();
    outside_ran_inside = false;
    pm_register_dialog(9, &units);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, outside, loop_proc, 0, 9, nullptr), 33u);
    EXPECT_TRUE(outside_ran_inside);
}

MRESULT quitting_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) {
        // Posted, not acted on at once, so that the quit is met by the modal loop and not during
        // creation.
        WinPostMsg(hwnd, WM_QUIT, 0, 0);
        return FALSE;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT dismissing_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) {
        // Acts like a click on Ok. Being posted, it arrives once the modal loop runs.
        WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(1), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return FALSE;
    }
    if (msg == WM_COMMAND) {
        // Ends with TRUE instead of leaving the command to the default procedure, so the result
        // shows that this branch was taken.
        WinDismissDlg(hwnd, TRUE);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmDialogs, TheFocusGoesBackWhereItWasWhenAModalDialogEnds)
{
    HWND client;
    HWND frame = make_frame(&client);
    WinSetParent(frame, HWND_DESKTOP, FALSE);
    WinShowWindow(frame, TRUE);
    HWND field =
        WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 50, 10, client, HWND_TOP, 5, nullptr, nullptr);
    // This is the state to be restored: the focus in a child of the client, and the frame active.
    WinSetFocus(HWND_DESKTOP, field);
    pm_register_dialog(9, &units);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, dismissing_proc, 0, 9, nullptr), (ULONG)TRUE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
    WinDestroyWindow(frame);
}

TEST_F(PmDialogs, QuitInsideAModalLoopEndsItAndStaysPending)
{
    pm_register_dialog(9, &units);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, quitting_proc, 0, 9, nullptr), (ULONG)DID_ERROR);
    // The quit is not used up by the inner loop, so an outer message loop would still see it and
    // end as well.
    EXPECT_TRUE(pm_test_quit_pending());
    // Without this the pending quit would reach whatever runs next on this thread.
    pm_test_clear_queue();
}

// A close posted to a dialog before a message box arrives inside the box's
// loop; the box is answered by a command posted after it.
HWND modeless;
bool closed_inside_box;
// Runs inside the box's loop, where the active window is the box; the posted MBID_CANCEL answers
// it as its button would.
MRESULT box_answerer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER + 13) {
        // The close was posted before this message, so the dialog must be hidden by now.
        closed_inside_box = !WinIsWindowVisible(modeless);
        WinPostMsg(WinQueryActiveWindow(HWND_DESKTOP), WM_COMMAND, MPFROMSHORT(MBID_CANCEL),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return 0;
    }
    return recording_proc(hwnd, msg, mp1, mp2);
}

TEST_F(PmDialogs, MessageBoxLoopDispatchesPostedMessages)
{
    WinRegisterClass(test_hab, "Answerer", box_answerer, 0, 0);
    HWND helper = WinCreateWindow(HWND_OBJECT, "Answerer", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    modeless = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &units, nullptr);
    WinShowWindow(modeless, TRUE);
    closed_inside_box = false;
    // Both messages are posted before the box opens, since WinMessageBox does not return until it
    // is answered.
    WinPostMsg(modeless, WM_CLOSE, 0, 0);
    WinPostMsg(helper, WM_USER + 13, 0, 0);
    ULONG r = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "The selected file does not exist.", "File list error!", 0,
                            MB_OKCANCEL | MB_ICONEXCLAMATION | MB_MOVEABLE);
    EXPECT_EQ(r, (ULONG)MBID_CANCEL);
    EXPECT_TRUE(closed_inside_box);
    ASSERT_EQ(pm_test_message_boxes().size(), 1u);
    EXPECT_EQ(pm_test_message_boxes()[0].caption, "File list error!");
}

// Looks at the windows while a box is up, then answers it.
struct WhileBoxIsUp {
    HWND owner = 0, other = 0, box = 0;
    // Each flag starts as the opposite of what the test expects, so an inspection that never ran
    // makes the test fail.
    bool owner_enabled = true, other_enabled = false, owner_button_clicked = true, box_transient = false;
};
WhileBoxIsUp box_seen;
MRESULT box_inspector(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER + 14) {
        box_seen.box = WinQueryActiveWindow(HWND_DESKTOP);
        box_seen.owner_enabled = WinIsWindowEnabled(box_seen.owner);
        box_seen.other_enabled = WinIsWindowEnabled(box_seen.other);
        // The click must have no effect, since the owner's window is disabled while the box is up.
        box_seen.owner_button_clicked = pm_test_click(WinWindowFromID(box_seen.owner, 1));
        // Asked before the answer is posted, while the box still exists.
        box_seen.box_transient = pm_test_in_front_of(box_seen.box, box_seen.owner);
        WinPostMsg(box_seen.box, WM_COMMAND, MPFROMSHORT(MBID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return 0;
    }
    return recording_proc(hwnd, msg, mp1, mp2);
}

TEST_F(PmDialogs, AMessageBoxHoldsItsOwnersWindowAndStaysInFrontOfIt)
{
    static const DlgTemplate with_button{2,
                                         "Daily View",
                                         10,
                                         10,
                                         200,
                                         100,
                                         FCF_TITLEBAR | FCF_DLGBORDER,
                                         0,
                                         {{1, WC_BUTTON, 6, 3, 32, 12, "~Add", BS_PUSHBUTTON}}};
    WinRegisterClass(test_hab, "Inspector", box_inspector, 0, 0);
    HWND helper = WinCreateWindow(HWND_OBJECT, "Inspector", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND view = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &with_button, nullptr);
    HWND other = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &with_button, nullptr);
    WinShowWindow(view, TRUE);
    WinShowWindow(other, TRUE);
    // Owned by a control of the view, and owned by the desktop while the
    // user is in the view: both hold the view.
    for (HWND owner : {WinWindowFromID(view, 1), (HWND)HWND_DESKTOP}) {
        // For the box owned by the desktop, this focus is what makes the view the window to hold.
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(view, 1));
        // Names only the first two handles; the other members go back to their defaults, so
        // nothing is carried over from the first round.
        box_seen = WhileBoxIsUp{view, other};
        WinPostMsg(helper, WM_USER + 14, 0, 0);
        // The box has Yes and No, but the inspector posts MBID_OK: the result is the posted
        // command, whatever buttons were asked for.
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "Discard changes?", "", 0, MB_YESNO | MB_WARNING), (ULONG)MBID_OK);
        EXPECT_NE(box_seen.box, view);
        EXPECT_FALSE(box_seen.owner_enabled);
        EXPECT_FALSE(box_seen.owner_button_clicked);
        EXPECT_TRUE(box_seen.other_enabled) << "the program's other windows stay usable";
        EXPECT_TRUE(box_seen.box_transient);
        EXPECT_TRUE(WinIsWindowEnabled(view)) << "answered, the view takes input again";
    }
    WinDestroyWindow(view);
    WinDestroyWindow(other);
    WinDestroyWindow(helper);
}

TEST_F(PmDialogs, ScriptedMessageBoxesAnswerInOrderThenWithTheDefault)
{
    pm_test_script_message_boxes({MBID_OK, MBID_CANCEL});
    // A scripted answer is returned as it stands; MBID_OK comes back although the style asks for
    // Cancel alone.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "one", "Error", 0, MB_CANCEL | MB_CRITICAL), (ULONG)MBID_OK);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "two", "", 0, MB_OKCANCEL), (ULONG)MBID_CANCEL);
    // The script is used up after two answers, so the default button decides: MB_DEFBUTTON2 of Yes
    // and No is No.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "three", "Warning", 0, MB_YESNO | MB_DEFBUTTON2 | MB_WARNING),
              (ULONG)MBID_NO);
    const auto &r = pm_test_message_boxes();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].text, "one");
    EXPECT_EQ(r[0].caption, "Error");
    EXPECT_EQ(r[0].style, MB_CANCEL | MB_CRITICAL);
    EXPECT_EQ(r[2].answer, (ULONG)MBID_NO);
}

} // namespace

#include <QMouseEvent>

namespace {

TEST_F(PmDialogs, SystemMenuIsEditedAndItsCloseEndsTheLoop)
{
    HWND client;
    HWND frame = make_frame(&client);
    HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_NE(sys, 0u);
    // Changes only this frame's system menu. MM_DELETEITEM names the item by its command, and
    // deleting it twice is allowed.
    WinSendMsg(sys, MM_DELETEITEM, MPFROM2SHORT(SC_RESTORE, TRUE), 0);
    WinSendMsg(sys, MM_DELETEITEM, MPFROM2SHORT(SC_RESTORE, TRUE), 0); // already gone: harmless
    WinSendMsg(sys, MM_DELETEITEM, MPFROM2SHORT(SC_SIZE, TRUE), 0);
    EXPECT_TRUE(WinSendMsg(sys, MM_SETITEMTEXT, MPFROMSHORT(SC_CLOSE), MPFROMP("~Cancel\tAlt+F4")));
    char text[32];
    // The text comes back as it was set, with the tilde and the tab still in it.
    WinSendMsg(sys, MM_QUERYITEMTEXT, MPFROM2SHORT(SC_CLOSE, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~Cancel\tAlt+F4");
    EXPECT_FALSE(pm_test_pick_menu(frame, SC_RESTORE));
    ASSERT_TRUE(pm_test_pick_menu(frame, SC_CLOSE));
    pm_test_dispatch_pending();
    EXPECT_TRUE(pm_test_quit_pending()); // the client's default close
    pm_test_clear_queue();
}

TEST_F(PmDialogs, SizingBorderResizesTheFrame)
{
    HWND client;
    HWND frame = make_frame(&client);
    WinSetWindowPos(frame, 0, 100, 100, 200, 150, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    QWidget *fw = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->property("pm_hwnd").toUInt() == frame)
            fw = w;
    ASSERT_TRUE(fw);
    // The frame is 200 wide and 150 high, so x 199 is its last column and y 75 half its height: a
    // point on the right border.
    QPointF edge(199, 75), global = fw->mapToGlobal(edge);
    QMouseEvent press(QEvent::MouseButtonPress, edge, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fw, &press);
    // A move names no button as its cause, but the left one stays in the set of buttons held down,
    // which makes it a drag.
    QMouseEvent move(QEvent::MouseMove, edge + QPointF(30, 0), global + QPointF(30, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(fw, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, edge + QPointF(30, 0), global + QPointF(30, 0), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(fw, &release);
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    // 200 + 30 = 230. Dragging the right border leaves x at 100.
    EXPECT_EQ(swp.cx, 230);
    EXPECT_EQ(swp.x, 100);
    SWP c;
    WinQueryWindowPos(client, &c);
    EXPECT_GT(c.cx, 200 - 20); // the client followed
}

} // namespace

namespace {

MRESULT refusing_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG) {
        // Comes before the modal loop has begun, so the result 7 has to be kept until WinDlgBox
        // can return it.
        WinDismissDlg(hwnd, 7); // e.g. its file could not be read
        return FALSE;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmDialogs, ADialogDismissedWhileInitialisedReturnsAtOnce)
{
    pm_register_dialog(9, &units);
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, refusing_proc, 0, 9, nullptr), 7u);
}

// A program with a main window and a panel run modally over it, as the
// remote client has them: a box in the panel's command leaves the user in
// the panel, in front of the main window, typing into the field he was in.
struct OverMain {
    HWND frame = 0, client = 0, panel = 0;
    // Set by in_panel before the panel opens; it may use over.panel, which panel_proc fills in
    // first.
    std::function<void()> inside; // runs in the panel's modal loop
};
OverMain over;

MRESULT panel_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG)
        WinPostMsg(hwnd, WM_USER + 20, 0, 0);
    if (msg == WM_USER + 20) {
        over.panel = hwnd;
        over.inside();
        // The panel closes after the action, and in_panel checks for this TRUE.
        WinDismissDlg(hwnd, TRUE);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// WM_USER + 21 answers the active box with OK. WM_USER + 22 first clicks the main window and then
// posts WM_USER + 21, so the answer comes a turn later and the click's effects have time to show.
MRESULT box_okayer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER + 21) {
        WinPostMsg(WinQueryActiveWindow(HWND_DESKTOP), WM_COMMAND, MPFROMSHORT(MBID_OK),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return 0;
    }
    if (msg == WM_USER + 22) {
        // The user clicks the main window while the box holds it.
        pm_test_press(WinWindowFromID(over.frame, FID_CLIENT));
        WinPostMsg(hwnd, WM_USER + 21, 0, 0);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A box shown and answered with OK by the user (after a click on the main
// window when `click_main`).
void answered_box(HWND owner, bool click_main = false)
{
    static HWND okayer = 0;
    // The variable outlives a test but the window does not: it dies with the queue in TearDown. A
    // handle that is no longer valid is therefore replaced.
    if (!WinIsWindow(test_hab, okayer)) {
        WinRegisterClass(test_hab, "Okayer", box_okayer, 0, 0);
        okayer = WinCreateWindow(HWND_OBJECT, "Okayer", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    }
    // Has to wait in the queue before the box opens, as it can only be dispatched by the box's own
    // loop.
    WinPostMsg(okayer, click_main ? WM_USER + 22 : WM_USER + 21, 0, 0);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, owner, "A userid bob already exists.", " TOVINAS ", 0,
                            MB_OK | MB_INFORMATION | MB_APPLMODAL),
              (ULONG)MBID_OK);
}

// Whether window a lies in front of window b on the screen.
bool in_front(HWND a, HWND b)
{
    // Walks the desktop's children from the top down; whichever of the two is met first lies in
    // front. Windows that are not direct children of the desktop are never met, and if neither is
    // found the answer is false.
    for (HWND h = WinQueryWindow(HWND_DESKTOP, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT)) {
        if (h == a)
            return true;
        if (h == b)
            return false;
    }
    return false;
}

// Two entry fields, so that a test can put the focus in the second, 12; falling back to the first
// field would then be noticed.
const DlgTemplate panel_tmpl{100,
                             "Create or change user's access",
                             20,
                             20,
                             184,
                             152,
                             FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                             0,
                             {
                                 {11, WC_ENTRYFIELD, 60, 120, 80, 8, "", ES_MARGIN | WS_TABSTOP},
                                 {12, WC_ENTRYFIELD, 60, 100, 80, 8, "", ES_MARGIN | WS_TABSTOP},
                                 {1, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
                             }};
// WS_VISIBLE shows the window as soon as it is loaded, without a separate WinShowWindow.
const DlgTemplate response_tmpl{9232,
                                "Response",
                                0,
                                0,
                                280,
                                198,
                                FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                                WS_VISIBLE,
                                {
                                    {9234, WC_MLE, 8, 28, 264, 142, "No result", MLS_READONLY | MLS_BORDER},
                                    {9235, WC_BUTTON, 60, 6, 60, 14, "Ok", BS_PUSHBUTTON | BS_DEFAULT},
                                }};

class PmBoxOverPanel : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        // Drops the handles and the action of the test before.
        over = OverMain{};
        over.frame = make_frame(&over.client);
        WinSetWindowPos(over.frame, HWND_TOP, 100, 100, 500, 300, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
        pm_register_dialog(100, &panel_tmpl);
        pm_register_dialog(9232, &response_tmpl);
    }
    void TearDown() override
    {
        // The frame goes before PmTest::TearDown destroys the queue.
        WinDestroyWindow(over.frame);
        PmTest::TearDown();
    }
    // Runs the action inside the panel and returns only after the panel has ended, so the action
    // may safely capture the caller's locals by reference.
    void in_panel(std::function<void()> act)
    {
        over.inside = std::move(act);
        EXPECT_EQ(WinDlgBox(HWND_DESKTOP, over.client, panel_proc, 0, 100, nullptr), (ULONG)TRUE);
    }
    static std::string text_of(HWND hwnd)
    {
        char buf[64] = "";
        WinQueryWindowText(hwnd, sizeof buf, buf);
        return buf;
    }
};

TEST_F(PmBoxOverPanel, ThePanelStaysInFrontAndTheFieldKeepsTheKeyboard)
{
    // The box's owner: the main window (as the client's boxes have it),
    // the panel itself (as the desktop's dialogs have it), the desktop.
    enum Owner { main_window, panel, desktop };
    struct Case {
        Owner owner;
        bool click_main; // on the main window, held by the box
        const char *what;
    } cases[] = {
        {main_window, false, "owned by the main window"},
        {main_window, true, "owned by the main window, which is clicked"},
        {panel, false, "owned by the panel"},
        {desktop, false, "owned by the desktop"},
    };
    for (const Case &c : cases) {
        in_panel([&] {
            // Each case opens a panel of its own, so the field must be looked up anew.
            HWND field = WinWindowFromID(over.panel, 12);
            WinSetFocus(HWND_DESKTOP, field);
            answered_box(c.owner == main_window ? over.client
                         : c.owner == panel     ? over.panel
                                                : HWND_DESKTOP,
                         c.click_main);
            EXPECT_TRUE(in_front(over.panel, over.frame)) << c.what;
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), over.panel) << c.what;
            EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field) << c.what;
            // The key is sent to no particular window; the call returns the one that received it,
            // and the text then shows that the letter went in.
            EXPECT_EQ(pm_test_type_key(0, 'b', 0), field) << c.what;
            EXPECT_EQ(text_of(field), "b") << c.what;
            // The box held the main window; once answered it must let go, although the panel is
            // still up.
            EXPECT_TRUE(WinIsWindowEnabled(over.frame)) << c.what;
        });
    }
}

TEST_F(PmBoxOverPanel, AResponseWindowOpenedBeforeABoxStaysInFrontOfTheMainWindow)
{
    HWND response = 0;
    in_panel([&] {
        // A request run: one server's reply in a window, the next one's in a box.
        response = WinLoadDlg(HWND_DESKTOP, over.panel, WinDefDlgProc, 0, 9232, nullptr);
        // Without SWP_SIZE the two zeros for the size are ignored: the window is moved and put on
        // top only.
        WinSetWindowPos(response, HWND_TOP, 170, 20, 0, 0, SWP_MOVE | SWP_ZORDER);
        EXPECT_TRUE(in_front(response, over.frame));
        answered_box(over.client);
        EXPECT_TRUE(in_front(response, over.frame));
        EXPECT_TRUE(in_front(over.panel, over.frame));
        EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), response) << "the window the user was in";
    });
    // The response window has no modal loop of its own and outlasts the panel that owns it, so it
    // is checked again and then destroyed here.
    EXPECT_TRUE(in_front(response, over.frame));
    WinDestroyWindow(response);
}

} // namespace
