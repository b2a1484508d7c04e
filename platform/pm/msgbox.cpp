// Message boxes: a small dialog of the layer's own with the caption, an
// icon, the text and the buttons of the style, run in the modal loop (so
// messages posted meanwhile are still dispatched). Tests script answers.
#include "internal.h"
#include "platform/kernel/sound.h"
#include "pm_testing.h"
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <cstdlib>
#include <deque>

namespace pm {

namespace {

// Holds the boxes asked for, scripted or not; the answer stays 0 for one that was not scripted.
std::vector<MessageBoxRecord> records;
std::deque<ULONG> script;
// Separate from script being empty: when the answers run out, a scripted box still does not open
// but takes its default button.
bool scripted = false;
bool environment_looked = false; // a test's own script comes first

struct ButtonSpec {
    USHORT id;
    const char *text;
};

std::vector<ButtonSpec> buttons_of(ULONG style)
{
    switch (style & 0x000f) {
    case MB_OKCANCEL:
        return {{MBID_OK, "~OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_RETRYCANCEL:
        return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
    case MB_YESNO:
        return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    case MB_YESNOCANCEL:
        return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
    case MB_CANCEL:
        return {{MBID_CANCEL, "Cancel"}};
    case MB_ENTER:
        return {{MBID_ENTER, "~Enter"}};
    case MB_ENTERCANCEL:
        return {{MBID_ENTER, "~Enter"}, {MBID_CANCEL, "Cancel"}};
    }
    return {{MBID_OK, "~OK"}};
}

size_t default_index(ULONG style, size_t count)
{
    // MB_DEFBUTTON3 is tested before MB_DEFBUTTON2. An index beyond the buttons falls back to the
    // first: MB_YESNO with MB_DEFBUTTON3 gives 2, which is not below 2, so 0.
    size_t i = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    return i < count ? i : 0;
}

const char *icon_name(ULONG style)
{
    switch (style & 0x00f0) {
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONEXCLAMATION:
        return "warning";
    case MB_ICONASTERISK:
        return "information";
    case MB_ICONHAND:
        return "critical";
    }
    return nullptr;
}

// The answer for Esc and for closing the box. Without a Cancel button, a single button answers for
// itself; with several, MBID_ERROR tells box_proc to keep the box open, so Yes/No has to be
// answered by a button.
USHORT escape_answer(ULONG style)
{
    auto b = buttons_of(style);
    for (auto &s : b)
        if (s.id == MBID_CANCEL)
            return MBID_CANCEL;
    return b.size() == 1 ? b[0].id : MBID_ERROR;
}

MRESULT box_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == DID_CANCEL && SHORT1FROMMP(mp2) == CMDSRC_OTHER) {
            // Esc: Cancel where the box has it.
            USHORT a = (USHORT)WinQueryWindowULong(hwnd, QWL_USER);
            if (a != MBID_ERROR)
                WinDismissDlg(hwnd, a);
            return 0;
        }
        // A button's id is the answer itself, and WinDismissDlg hands it to the WinProcessDlg call
        // in WinMessageBox.
        WinDismissDlg(hwnd, SHORT1FROMMP(mp1));
        return 0;
    case WM_CLOSE: {
        USHORT a = (USHORT)WinQueryWindowULong(hwnd, QWL_USER);
        if (a != MBID_ERROR)
            WinDismissDlg(hwnd, a);
        return 0;
    }
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

} // namespace

// A child program that a headless test starts cannot be answered by
// anyone: on the offscreen platform the test may give its boxes' answers
// in PM_TEST_MESSAGE_BOX_ANSWERS (MBID numbers, separated by commas).
void script_from_environment()
{
    if (environment_looked)
        return;
    // Set before the checks below, so the variable is looked at once per process even if it is
    // absent or the platform is another.
    environment_looked = true;
    const char *answers = std::getenv("PM_TEST_MESSAGE_BOX_ANSWERS");
    if (!answers || !qApp || QGuiApplication::platformName() != "offscreen")
        return;
    scripted = true;
    // "6,7" gives 6 and then 7. Reading stops at the first thing that is not a number, and the
    // answers before it are kept.
    for (const char *p = answers; *p;) {
        char *end = nullptr;
        unsigned long value = std::strtoul(p, &end, 10);
        if (end == p)
            break;
        script.push_back((ULONG)value);
        p = *end == ',' ? end + 1 : end;
    }
}

bool message_box_scripted(HWND parent, HWND owner, const std::string &text, const std::string &caption, ULONG id,
                          ULONG style, ULONG *answer)
{
    script_from_environment();
    records.push_back(MessageBoxRecord{parent, owner, text, caption, id, style, 0});
    if (!scripted)
        return false;
    if (!script.empty()) {
        *answer = script.front();
        script.pop_front();
    } else {
        auto b = buttons_of(style);
        *answer = b[default_index(style, b.size())].id;
    }
    records.back().answer = *answer;
    return true;
}

} // namespace pm

using namespace pm;

void pm_test_script_message_boxes(std::vector<ULONG> answers)
{
    // Keeps a later message box from adding the environment's answers behind the test's own.
    environment_looked = true;
    scripted = true;
    script.assign(answers.begin(), answers.end());
}

void pm_test_stop_scripting_message_boxes()
{
    scripted = false;
    script.clear();
}

const std::vector<MessageBoxRecord> &pm_test_message_boxes() { return records; }
void pm_test_clear_message_boxes() { records.clear(); }

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style)
{
    std::string t = text ? text : "", c = caption ? caption : "";
    ULONG answer = MBID_ERROR;
    if (message_box_scripted(parent, owner, t, c, id, style, &answer))
        return answer;
    if (!on_gui_thread())
        return MBID_ERROR;

    QFontMetrics fm(dialog_font(nullptr));
    const LONG margin = 10, icon = icon_name(style) ? 32 : 0, gap = icon ? 12 : 0;
    QRect tr = fm.boundingRect(QRect(0, 0, 320, 2000), Qt::TextWordWrap, qs(t));
    auto specs = buttons_of(style);
    LONG bh = fm.height() + 10, bw = 0;
    for (auto &s : specs)
        bw = std::max<LONG>(bw, fm.horizontalAdvance(mnemonic_text(s.text).remove('&')) + 24);
    LONG row = (LONG)specs.size() * (bw + 6) - 6;
    LONG th = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), b = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    LONG body_w = std::max<LONG>(icon + gap + tr.width(), row);
    LONG body_h = std::max<LONG>(icon, tr.height());
    LONG cx = body_w + 2 * margin + 2 * b, cy = body_h + bh + 3 * margin + th + 2 * b;

    // The box holds the top-level window of its owner (for a box of the
    // desktop, the window the user is in): that window takes no input
    // until the box is answered, and the box stays in front of it. The
    // program's other windows stay usable.
    HWND holder = top_level_window(win(owner) ? owner : WinQueryFocus(HWND_DESKTOP));
    bool hold = holder && WinIsWindowEnabled(holder) && WinIsWindowVisible(holder);
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);

    frame_prepare(FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr);
    HWND owner_w = win(owner) ? owner : HWND_DESKTOP;
    HWND box = WinCreateWindow(HWND_DESKTOP, WC_FRAME, c.c_str(), 0, (desktop_width() - cx) / 2,
                               (desktop_height() - cy) / 2, cx, cy, owner_w, HWND_TOP, id, nullptr, nullptr);
    Window *w = win(box);
    if (!w)
        return MBID_ERROR;
    w->dialog = true;
    w->proc = box_proc;
    WinSetWindowULong(box, QWL_USER, escape_answer(style));
    LONG top = cy - b - th - margin;
    if (const char *name = icon_name(style)) {
        HWND ic = WinCreateWindow(box, WC_STATIC, "", WS_VISIBLE | SS_TEXT, b + margin, top - icon, icon, icon, box,
                                  HWND_TOP, 0xfff0, nullptr, nullptr);
        if (Window *iw = win(ic); iw && iw->widget)
            if (auto *l = qobject_cast<QLabel *>(iw->widget.data()))
                l->setPixmap(
                    QPixmap::fromImage(load_image(std::string(":/pm/msgbox-") + name + ".png")).scaled(icon, icon));
    }
    WinCreateWindow(box, WC_STATIC, t.c_str(), WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                    b + margin + icon + gap, top - body_h, tr.width() + 2, body_h, box, HWND_TOP, 0xfff1, nullptr,
                    nullptr);
    LONG x = b + (cx - 2 * b - row) / 2;
    size_t def = default_index(style, specs.size());
    HWND def_button = 0;
    for (size_t i = 0; i < specs.size(); ++i) {
        HWND bt =
            WinCreateWindow(box, WC_BUTTON, specs[i].text, WS_VISIBLE | BS_PUSHBUTTON | (i == def ? BS_DEFAULT : 0), x,
                            b + margin, bw, bh, box, HWND_TOP, specs[i].id, nullptr, nullptr);
        if (i == def)
            def_button = bt;
        x += bw + 6;
    }
    frame_format(*w);
    if (hold) {
        WinEnableWindow(holder, FALSE);
        keep_in_front_of(w->widget, win(holder)->widget);
    }
    WinSetFocus(HWND_DESKTOP, def_button);
    answer = WinProcessDlg(box);
    WinDestroyWindow(box);
    if (hold && win(holder))
        WinEnableWindow(holder, TRUE);
    // The user goes on where he was: the window that was active comes back
    // with its focus, in its place, so that the owner does not come in
    // front of a dialog that runs over it (or of the windows it opened).
    HWND back = WinIsWindowVisible(active) && WinIsWindowEnabled(active) ? active : hold ? holder : 0;
    if (WinIsWindowVisible(back))
        activate_window(back, false);
    return answer;
}

BOOL WinAlarm(HWND, ULONG kind)
{
    SoundKind k = kind == WA_ERROR  ? SoundKind::alarm_error
                  : kind == WA_NOTE ? SoundKind::alarm_note
                                    : SoundKind::alarm_warning;
    kernel_sound(SoundEvent{k, 0, 0});
    return TRUE;
}
