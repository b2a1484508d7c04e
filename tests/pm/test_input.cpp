// Keys, accelerators, command sources and controls' notifications.
#include "pm_fixture.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

namespace {

// The tests build windows, give them keys or clicks, let posted messages be dispatched with
// pm_test_dispatch_pending(), and then look in seen() for the messages that reached the recording
// procedures. Input comes either from pm_test_key and pm_test_click or from QKeyEvents sent to the
// widget behind a window. The record is shared by all windows, so a test clears it after building
// its windows and before the input whose messages it counts.
class PmInput : public PmTest {};

// Order matters: Alt+T stands here twice, first as 665 and later as 624, and the tests expect the
// earlier entry to win. Moving the 624 pair up would change the results.
const AccelTemplate table1 = {
    {AF_VIRTUALKEY, VK_F3, 651},
    {AF_CHAR | AF_ALT, 'r', 2101},
    {AF_CHAR | AF_ALT, 'R', 2101},
    {AF_CHAR | AF_CONTROL, 'F', 622},
    {AF_CHAR | AF_CONTROL, 'f', 622},
    {AF_CHAR | AF_ALT, 't', 665},
    {AF_CHAR | AF_ALT, 'T', 665},
    {AF_VIRTUALKEY | AF_SHIFT, VK_INSERT, 614},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, 613},
    {AF_CHAR | AF_ALT, 'T', 624},
    {AF_CHAR | AF_ALT, 't', 624},
};

// Finds the widget by comparing the "pm_hwnd" property of each widget in the application. A widget
// without that property reads as 0, so h must be a real, nonzero handle, or an unrelated widget
// could be returned.
QWidget *widget_of(HWND h)
{
    for (QWidget *w : QApplication::allWidgets())
        if (w->property("pm_hwnd").toUInt() == h)
            return w;
    return nullptr;
}

struct Case {
    USHORT kc, ch, vk;
    // A nonzero value also means that no WM_CHAR may arrive for the key.
    USHORT command; // 0: no command, the window gets WM_CHAR
};

TEST_F(PmInput, AcceleratorsTranslateByTheFirstMatchingEntry)
{
    pm_register_accel_table(1, &table1);
    HWND client;
    HWND frame = make_frame(&client);
    HACCEL a = WinLoadAccelTable(test_hab, 0, 1);
    ASSERT_NE(a, 0u);
    // The table is set on the frame while the keys go to its client, so the translation has to
    // work for a child of the window that holds the table.
    WinSendMsg(frame, WM_SETACCELTABLE, MPFROMLONG(a), 0);
    const Case cases[] = {
        {KC_ALT, 'T', 0, 665},  {KC_ALT, 't', 0, 665},   // never 624
        {0, 0, VK_F3, 651},     {KC_SHIFT, 0, VK_F3, 0}, // F3 with Shift is another key
        {KC_CTRL, 'f', 0, 622}, {KC_SHIFT, 0, VK_INSERT, 614}, {KC_CTRL, 0, VK_INSERT, 613}, {KC_ALT, 'u', 0, 0},
        {0, 'T', 0, 0},
    };
    for (const Case &c : cases) {
        seen().clear();
        pm_test_key(client, c.kc, c.ch, c.vk);
        pm_test_dispatch_pending();
        auto cmds = seen_of(WM_COMMAND);
        if (c.command) {
            // This must stop the test on failure, as cmds[0] is read next.
            ASSERT_EQ(cmds.size(), 1u) << c.ch << "/" << c.vk;
            EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), c.command);
            EXPECT_EQ(SHORT1FROMMP(cmds[0].mp2), CMDSRC_ACCELERATOR);
            EXPECT_TRUE(seen_of(WM_CHAR).empty());
        } else {
            EXPECT_TRUE(cmds.empty()) << c.ch << "/" << c.vk;
            ASSERT_EQ(seen_of(WM_CHAR).size(), 1u);
            // The low word of mp2 is the character, which is 0 for Shift+F3 and 'u' for Alt+U.
            EXPECT_EQ(SHORT1FROMMP(seen_of(WM_CHAR)[0].mp2), c.ch);
        }
    }
}

TEST_F(PmInput, KeysFromQtGoThroughTheSameTranslation)
{
    pm_register_accel_table(1, &table1);
    HWND client;
    HWND frame = make_frame(&client);
    WinSetAccelTable(test_hab, WinLoadAccelTable(test_hab, 0, 1), frame);
    QWidget *w = widget_of(client);
    ASSERT_TRUE(w);
    seen().clear();
    // Shift is down as well, yet the table's 'T' entry names only AF_ALT. The capital letter in
    // the event's text is enough to match it and give 665.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_T, Qt::AltModifier | Qt::ShiftModifier, "T");
    QApplication::sendEvent(w, &press);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    // F2 has no entry in the table, so it must come through as a WM_CHAR.
    QApplication::sendEvent(w, &f2);
    pm_test_dispatch_pending();
    auto cmds = seen_of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), 665);
    auto chars = seen_of(WM_CHAR);
    // Exactly one: the translated Alt+T must not leave a WM_CHAR beside its command.
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), VK_F2);
    EXPECT_TRUE(SHORT1FROMMP(chars[0].mp1) & KC_VIRTUALKEY);
}

TEST_F(PmInput, OneTableServesManyWindowsAndOutlivesThem)
{
    pm_register_accel_table(1, &table1);
    HACCEL a = WinLoadAccelTable(test_hab, 0, 1);
    HWND c1, c2;
    HWND f1 = make_frame(&c1), f2 = make_frame(&c2);
    WinSetAccelTable(test_hab, a, f1);
    WinSetAccelTable(test_hab, a, f2);
    // Both frames share the handle a. Destroying one must leave the table usable by the other, so
    // Alt+R in c2 still gives 2101.
    WinDestroyWindow(f1);
    seen().clear();
    pm_test_key(c2, KC_ALT, 'r', 0);
    pm_test_dispatch_pending();
    ASSERT_EQ(seen_of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(seen_of(WM_COMMAND)[0].mp1), 2101);
}

TEST_F(PmInput, PushButtonsSayTheyAreTheSource)
{
    HWND client;
    make_frame(&client);
    HWND ok = WinCreateWindow(client, WC_BUTTON, "~Ok", WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 60, 20, client, HWND_TOP,
                              2001, nullptr, nullptr);
    // BS_HELP turns the click into a WM_HELP, which is why two clicks leave only one WM_COMMAND
    // below.
    HWND help = WinCreateWindow(client, WC_BUTTON, "Help", WS_VISIBLE | BS_PUSHBUTTON | BS_HELP, 0, 30, 60, 20, client,
                                HWND_TOP, 0, nullptr, nullptr);
    seen().clear();
    ASSERT_TRUE(pm_test_click(ok));
    ASSERT_TRUE(pm_test_click(help));
    pm_test_dispatch_pending();
    auto cmds = seen_of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), 2001);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp2), CMDSRC_PUSHBUTTON);
    ASSERT_EQ(seen_of(WM_HELP).size(), 1u);
    WinEnableWindow(ok, FALSE);
    EXPECT_FALSE(pm_test_click(ok));
}

TEST_F(PmInput, CheckBoxesWaitForTheirOwnerToSetThem)
{
    HWND client;
    make_frame(&client);
    HWND box = WinCreateWindow(client, WC_BUTTON, "Colour", WS_VISIBLE | BS_CHECKBOX, 0, 0, 80, 20, client, HWND_TOP,
                               935, nullptr, nullptr);
    seen().clear();
    pm_test_click(box);
    EXPECT_EQ(WinSendMsg(box, BM_QUERYCHECK, 0, 0), 0u); // not toggled by itself
    auto ctl = seen_of(WM_CONTROL);
    ASSERT_EQ(ctl.size(), 1u);
    // mp1 packs the control's id in its low word and the notification code in its high word.
    EXPECT_EQ(SHORT1FROMMP(ctl[0].mp1), 935);
    EXPECT_EQ(SHORT2FROMMP(ctl[0].mp1), BN_CLICKED);
    WinSendMsg(box, BM_SETCHECK, MPFROMSHORT(1), 0);
    EXPECT_EQ(WinSendMsg(box, BM_QUERYCHECK, 0, 0), 1u);
}

TEST_F(PmInput, EntryFieldTellsEveryChangeAtOnceAndKeepsCodePage437)
{
    HWND client;
    make_frame(&client);
    HWND f = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE | ES_MARGIN, 0, 0, 200, 20, client, HWND_TOP, 201,
                             nullptr, nullptr);
    seen().clear();
    // Byte FB is the square root sign in code page 437, U+221A in the widget's text.
    WinSetWindowText(f, "9:00a \xFB");
    auto ch = seen_of(WM_CONTROL);
    // No pending messages are dispatched before this check, so a notification that was merely
    // posted would not be counted.
    ASSERT_EQ(ch.size(), 1u); // before WinSetWindowText returned
    EXPECT_EQ(SHORT2FROMMP(ch[0].mp1), EN_CHANGE);
    auto *edit = qobject_cast<QLineEdit *>(widget_of(f));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QString::fromUtf8("9:00a \u221a"));
    // What a user types outside code page 437 is kept as "?".
    edit->setText(QString::fromUtf8("caf\u00e9 \u20ac"));
    char buf[64];
    WinQueryWindowText(f, sizeof buf, buf);
    // The e with acute is byte 82 in code page 437. The euro sign has no place there and becomes
    // the question mark.
    EXPECT_STREQ(buf, "caf\x82 ?");
    // A field without a limit takes PM's 32 characters; the limit can grow.
    WinSetWindowText(f, std::string(40, 'x').c_str());
    // Of the 40 characters set, 32 are kept. After the limit is raised to 70 the same text fits
    // whole.
    EXPECT_EQ(WinQueryWindowTextLength(f), 32);
    WinSendMsg(f, EM_SETTEXTLIMIT, MPFROMSHORT(70), 0);
    WinSetWindowText(f, std::string(40, 'x').c_str());
    EXPECT_EQ(WinQueryWindowTextLength(f), 40);
}

TEST_F(PmInput, KeysAFieldDoesNotUseReachTheDialog)
{
    static const DlgTemplate t{2,
                               "Daily",
                               10,
                               10,
                               200,
                               100,
                               FCF_TITLEBAR | FCF_DLGBORDER,
                               0,
                               {{201, WC_ENTRYFIELD, 10, 10, 50, 8, "", ES_MARGIN}}};
    WinRegisterClass(test_hab, "Recorder", recording_proc, 0, 46);
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, recording_proc, &t, nullptr);
    HWND field = WinWindowFromID(d, 201);
    seen().clear();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(widget_of(field), &f2);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(widget_of(field), &a);
    pm_test_dispatch_pending();
    auto chars = seen_of(WM_CHAR);
    // The field takes "a" as text and passes on only F2. If it forwarded both keys, there would be
    // two messages here.
    ASSERT_EQ(chars.size(), 1u);
    EXPECT_EQ(chars[0].hwnd, d);
    EXPECT_EQ(SHORT2FROMMP(chars[0].mp2), VK_F2);
    char buf[8];
    WinQueryWindowText(field, sizeof buf, buf);
    EXPECT_STREQ(buf, "a");
}

} // namespace

namespace {

// Records commands and answers them itself, leaving everything else to WinDefDlgProc. Passing
// WM_COMMAND on would let the default procedure dismiss the dialog, which is still needed for the
// Escape key after Enter.
MRESULT enter_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_COMMAND)
        seen().push_back({hwnd, msg, mp1, mp2});
    return msg == WM_COMMAND ? 0 : WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(PmInput, TypingIntoAFieldThenEnterPressesTheDefaultButton)
{
    static const DlgTemplate t{6,
                               "Search",
                               10,
                               10,
                               200,
                               60,
                               FCF_TITLEBAR | FCF_DLGBORDER,
                               0,
                               {{99, WC_ENTRYFIELD, 10, 30, 150, 8, "", ES_MARGIN},
                                {1, WC_BUTTON, 10, 5, 40, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT},
                                {2, WC_BUTTON, 60, 5, 40, 12, "Cancel", BS_PUSHBUTTON}}};
    HWND d = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, enter_proc, &t, nullptr);
    HWND field = WinWindowFromID(d, 99);
    seen().clear();
    for (char c : std::string("Dentist 9"))
        pm_test_key(field, 0, (USHORT)c, 0);
    // Removes the "9", leaving "Dentist " with its trailing space.
    pm_test_key(field, 0, 0, VK_BACKSPACE);
    // The focus is in the field, but Enter must act as a click on the BS_DEFAULT button, whose id
    // 1 is DID_OK.
    pm_test_key(field, 0, 0, VK_NEWLINE);
    pm_test_dispatch_pending();
    char buf[32];
    WinQueryWindowText(field, sizeof buf, buf);
    EXPECT_STREQ(buf, "Dentist ");
    auto cmds = seen_of(WM_COMMAND);
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp1), DID_OK);
    EXPECT_EQ(SHORT1FROMMP(cmds[0].mp2), CMDSRC_PUSHBUTTON);
    // Drops the command from Enter, so that the count after Escape is for Escape alone.
    seen().clear();
    pm_test_key(field, 0, 0, VK_ESC);
    pm_test_dispatch_pending();
    ASSERT_EQ(seen_of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(SHORT1FROMMP(seen_of(WM_COMMAND)[0].mp1), DID_CANCEL);
}

} // namespace
