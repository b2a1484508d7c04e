// Keyboard input and accelerator tables. A key first goes through the
// accelerator tables (the focus window's frame and up, then the queue's;
// the first matching entry wins), then through the system keys (F1 help,
// Alt+F4 close); what is left reaches the focus window as WM_CHAR, except
// keys that a Qt control uses itself (typing in an entry field).
#include "internal.h"
#include <QApplication>
#include <QKeyEvent>
#include <QWindow>
#include <map>

namespace pm {

void set_focus_record(HWND hwnd);
bool key_input(Window *w, USHORT kc, USHORT ch, USHORT vk, const QKeyEvent *qt_event);

namespace {

struct AccelTable {
    AccelTemplate entries;
};
std::map<HACCEL, AccelTable> tables;
// Starts at 1 because 0 stands for no table in a window or queue. Handles count up and an erased
// one is not given out again, so a stale handle finds nothing in match() instead of another table.
HACCEL next_accel = 1;
// True after a mouse press or release, false after a key that reached one of the layer's windows.
// Buttons read it through last_input_was_pointer() for the pointer flag of their messages.
bool pointer_input = false;

// Gives 0 for keys without a virtual key, letters and digits among them; decode() then leaves
// KC_VIRTUALKEY off and the key counts by its character alone. Return and the keypad's Enter stay
// apart as VK_NEWLINE and VK_ENTER.
USHORT vk_of(int key)
{
    switch (key) {
    case Qt::Key_Backspace:
        return VK_BACKSPACE;
    case Qt::Key_Tab:
        return VK_TAB;
    case Qt::Key_Backtab:
        return VK_BACKTAB;
    case Qt::Key_Return:
        return VK_NEWLINE;
    case Qt::Key_Enter:
        return VK_ENTER;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CTRL;
    case Qt::Key_Alt:
        return VK_ALT;
    case Qt::Key_AltGr:
        return VK_ALTGRAF;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPSLOCK;
    case Qt::Key_Escape:
        return VK_ESC;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PAGEUP;
    case Qt::Key_PageDown:
        return VK_PAGEDOWN;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Print:
        return VK_PRINTSCRN;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_ScrollLock:
        return VK_SCRLLOCK;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return (USHORT)(VK_F1 + (key - Qt::Key_F1));
    return 0;
}

// Inverts vk_of() by trying candidate keys, so the pairs are written down once. A key that vk_of()
// knows but this list lacks, such as VK_PAUSE, gives 0.
int qt_key_of_vk(USHORT vk)
{
    for (int k : {Qt::Key_Backspace, Qt::Key_Tab,      Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter,
                  Qt::Key_Shift,     Qt::Key_Control,  Qt::Key_Alt,     Qt::Key_Escape, Qt::Key_Space,
                  Qt::Key_PageUp,    Qt::Key_PageDown, Qt::Key_End,     Qt::Key_Home,   Qt::Key_Left,
                  Qt::Key_Up,        Qt::Key_Right,    Qt::Key_Down,    Qt::Key_Insert, Qt::Key_Delete})
        if (vk_of(k) == vk)
            return k;
    if (vk >= VK_F1 && vk <= VK_F12)
        return Qt::Key_F1 + (vk - VK_F1);
    return 0;
}

// The character a key stands for. With Ctrl or Alt held Qt gives a
// control character or nothing, so letters and digits come from the key.
USHORT char_of(const QKeyEvent *e)
{
    auto mods = e->modifiers();
    int key = e->key();
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return (USHORT)((mods & Qt::ShiftModifier) ? 'A' + (key - Qt::Key_A) : 'a' + (key - Qt::Key_A));
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return (USHORT)('0' + (key - Qt::Key_0));
    }
    QString t = e->text();
    if (t.size() == 1 && t.at(0).unicode() >= 0x20 && t.at(0).unicode() != 0x7f) {
        std::string c = cp(t);
        return (USHORT)(unsigned char)c[0];
    }
    if (key == Qt::Key_Space)
        return ' ';
    return 0;
}

// Plain A gives ch 'a', vk 0 and KC_CHAR; Space gives ch ' ', VK_SPACE and both KC_CHAR and
// KC_VIRTUALKEY; Shift+F1 gives VK_F1 with KC_SHIFT and KC_VIRTUALKEY.
void decode(const QKeyEvent *e, bool up, USHORT &kc, USHORT &ch, USHORT &vk)
{
    kc = 0;
    auto mods = e->modifiers();
    if (mods & Qt::ShiftModifier)
        kc |= KC_SHIFT;
    if (mods & Qt::ControlModifier)
        kc |= KC_CTRL;
    if (mods & Qt::AltModifier)
        kc |= KC_ALT;
    if (up)
        kc |= KC_KEYUP;
    if (e->isAutoRepeat())
        kc |= KC_PREVDOWN;
    vk = vk_of(e->key());
    ch = char_of(e);
    if (vk)
        kc |= KC_VIRTUALKEY;
    if (ch)
        kc |= KC_CHAR;
}

// Ctrl and Alt must agree in both directions, so an entry for plain 's' does not fire on Ctrl+S.
// Shift is compared only for virtual keys: an entry with AF_CONTROL, AF_CHAR and key 's' takes
// Ctrl+S, where char_of() gives 's', but not Ctrl+Shift+S, which gives 'S'. An entry with neither
// AF_VIRTUALKEY nor AF_CHAR matches nothing.
bool entry_matches(const ACCEL &a, USHORT kc, USHORT ch, USHORT vk)
{
    bool ctrl = kc & KC_CTRL, alt = kc & KC_ALT, shift = kc & KC_SHIFT;
    if (((a.fs & AF_CONTROL) != 0) != ctrl || ((a.fs & AF_ALT) != 0) != alt)
        return false;
    if (a.fs & AF_VIRTUALKEY)
        return (kc & KC_VIRTUALKEY) && vk == a.key && ((a.fs & AF_SHIFT) != 0) == shift;
    if (a.fs & AF_CHAR) // the case of the letter carries the shift state
        return (kc & KC_CHAR) && ch == a.key;
    return false;
}

// The result points into the table's entries and is good only while that table stays unchanged;
// callers use it at once.
const ACCEL *match(HACCEL h, USHORT kc, USHORT ch, USHORT vk)
{
    auto it = tables.find(h);
    if (it == tables.end())
        return nullptr;
    for (const ACCEL &a : it->second.entries)
        if (entry_matches(a, kc, ch, vk))
            return &a;
    return nullptr;
}

// AF_HELP is tested before AF_SYSCOMMAND, so an entry with both asks for help. The messages are
// posted, so the command runs after the key event is dealt with.
void deliver(Window *target, const ACCEL &a)
{
    bool pointer = false;
    if (a.fs & AF_HELP)
        WinPostMsg(target->hwnd, WM_HELP, MPFROMSHORT(a.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, pointer));
    else if (a.fs & AF_SYSCOMMAND)
        WinPostMsg(target->hwnd, WM_SYSCOMMAND, MPFROMSHORT(a.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, pointer));
    else
        post_command(target->hwnd, a.cmd, CMDSRC_ACCELERATOR, pointer);
}

// Walks to the root and keeps the last frame seen, so Alt+F4 inside a nested frame closes the
// outermost one.
Window *top_frame(Window *w)
{
    Window *top = nullptr;
    for (; w; w = win(w->parent))
        if (is_frame(w))
            top = w;
    return top;
}

// Keys the Qt control under the focus handles itself.
bool control_uses_key(Window *w, const QKeyEvent *e, USHORT kc, USHORT ch, USHORT vk)
{
    if (!w || !w->cls || w->cls->name.empty() || w->cls->name[0] != '#')
        return false;
    const std::string &c = w->cls->name;
    bool ctrl = kc & KC_CTRL, alt = kc & KC_ALT;
    if (c == "#6" || c == "#10") { // entry field, multi-line edit
        if (alt)
            return false;
        // A character without a virtual key is typing. Space has both, so it is let through by
        // name.
        if ((kc & KC_CHAR) && !ctrl && !(kc & KC_VIRTUALKEY && vk != VK_SPACE))
            return true;
        switch (vk) {
        case VK_BACKSPACE:
        case VK_DELETE:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
        case VK_SPACE:
            return true;
        // Only the multi-line edit moves vertically; from a single-line field these keys go on as
        // WM_CHAR. So does Enter below, which a read-only multi-line edit gives up as well.
        case VK_UP:
        case VK_DOWN:
        case VK_PAGEUP:
        case VK_PAGEDOWN:
            return c == "#10";
        case VK_NEWLINE:
        case VK_ENTER:
            return c == "#10" && !(w->style & MLS_READONLY);
        }
        if (ctrl && (ch == 'a' || ch == 'c' || ch == 'v' || ch == 'x' || ch == 'z'))
            return true;
        return false;
    }
    if (c == "#7") // list box
        return !alt && !ctrl &&
               (vk == VK_UP || vk == VK_DOWN || vk == VK_PAGEUP || vk == VK_PAGEDOWN || vk == VK_HOME || vk == VK_END ||
                vk == VK_SPACE);
    if (c == "#4") // the menu bar moves through its items itself
        return true;
    if (c == "#3") // buttons press on the space bar
        return !alt && !ctrl && vk == VK_SPACE;
    (void)e;
    return false;
}

// Installed on the application, it sees each event before the receiving object does; true from
// eventFilter() ends the event there, false lets Qt go on. Mouse, enter and focus events pass on
// to Qt, except clicks on a held window, while keys are decoded and handed to key_input().
class InputFilter : public QObject {
public:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // Without a window manager (VNC, offscreen) a click is what
            // brings a window to the front.
            if (auto *wd = qobject_cast<QWidget *>(obj)) {
                QWidget *top = wd->window();
                // A window held by a message box takes no click; its box
                // comes forward instead, and the window stays where it is
                // (behind a dialog that runs over it).
                if (top && !top->isEnabled()) {
                    for (QWidget *t : QApplication::topLevelWidgets())
                        if (t->isVisible() && t->windowHandle() && top->windowHandle() &&
                            t->windowHandle()->transientParent() == top->windowHandle()) {
                            raise_widget(t);
                            t->activateWindow();
                        }
                    return true;
                }
                if (top && win(hwnd_of_widget(top)) && !top->isActiveWindow()) {
                    raise_widget(top);
                    top->activateWindow();
                }
            }
            pointer_input = true;
            return false;
        case QEvent::MouseButtonRelease:
            pointer_input = true;
            return false;
        case QEvent::Enter:
            if (auto *wd = qobject_cast<QWidget *>(obj))
                pointer_over_control(hwnd_of_widget(wd));
            return false;
        case QEvent::FocusIn:
            if (auto *wd = qobject_cast<QWidget *>(obj))
                if (HWND h = hwnd_of_widget(wd); win(h))
                    note_focus(h);
            return false;
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
        }
        auto *wd = qobject_cast<QWidget *>(obj);
        if (!wd)
            return false;
        if (!wd->window()->isEnabled())
            return true; // held by a message box
        // Only widgets of windows take part; popup menus are Qt's own.
        Window *w = win(hwnd_of_widget(wd));
        if (!w)
            return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        USHORT kc, ch, vk;
        decode(ke, e->type() == QEvent::KeyRelease, kc, ch, vk);
        // Qt sends ShortcutOverride ahead of the key press. Accepting it makes Qt deliver the key
        // as an ordinary KeyPress instead of a shortcut, and that event does the posting; posting
        // here too would give the command twice.
        if (e->type() == QEvent::ShortcutOverride) {
            // Accelerators come before the menu bar's mnemonics.
            if (would_translate(w, kc, ch, vk)) {
                e->accept();
                return true;
            }
            return false;
        }
        pointer_input = false;
        return key_input(w, kc, ch, vk, ke);
    }

    static void note_focus(HWND h);
    // Asks the same tables in the same order as translate_accelerator() but delivers nothing. A
    // table added there must be added here too, or a menu mnemonic could take its key first.
    static bool would_translate(Window *w, USHORT kc, USHORT ch, USHORT vk)
    {
        for (Window *x = w; x; x = win(x->parent))
            if (x->accel && match(x->accel, kc, ch, vk))
                return true;
        auto q = current_queue();
        return q && q->accel && match(q->accel, kc, ch, vk);
    }
};

void InputFilter::note_focus(HWND h) { set_focus_record(h); }

} // namespace

bool last_input_was_pointer() { return pointer_input; }

// Tells a dialog that the pointer entered one of its controls; frames, the parts of a frame and
// windows whose owner is no dialog are left out. The message is sent, so the owner's procedure has
// run when this returns.
void pointer_over_control(HWND control)
{
    Window *w = win(control);
    if (!w || !w->cls || is_frame(w) || !w->owner)
        return;
    if (w->id == FID_TITLEBAR || w->id == FID_SYSMENU || w->id == FID_MENU || w->id == FID_MINMAX ||
        w->id == FID_CLIENT)
        return;
    Window *owner = win(w->owner);
    if (!owner || !owner->dialog)
        return;
    WinSendMsg(w->owner, WM_CONTROLPOINTER, MPFROMSHORT(w->id), MPFROMLONG(WinQueryPointer(HWND_DESKTOP)));
}

void post_command(HWND to, USHORT id, USHORT source, bool pointer)
{
    WinPostMsg(to, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(source, pointer ? TRUE : FALSE));
}

// Sends where post_command() posts: the owner has handled the notice when this returns and may
// have changed or destroyed the control, so a caller must look the window up again before using
// it.
void notify_owner(HWND control, USHORT code)
{
    if (Window *w = win(control))
        WinSendMsg(w->owner, WM_CONTROL, MPFROM2SHORT(w->id, code), MPFROMHWND(control));
}

// True means a message was posted and the key is used up. It goes to the window that holds the
// matching table, not to the focus window; a match in the queue's table goes to the focus window's
// frame, and without a frame the key stays untranslated. Key-ups are refused so that a command
// does not come again on release.
bool translate_accelerator(Window *focus, ULONG kc, USHORT ch, USHORT vk)
{
    if (kc & KC_KEYUP)
        return false;
    for (Window *x = focus; x; x = win(x->parent)) {
        if (x->accel) {
            if (const ACCEL *a = match(x->accel, (USHORT)kc, ch, vk)) {
                deliver(x, *a);
                return true;
            }
        }
    }
    auto q = current_queue();
    if (q && q->accel) {
        if (const ACCEL *a = match(q->accel, (USHORT)kc, ch, vk)) {
            if (Window *f = frame_of(focus)) {
                deliver(f, *a);
                return true;
            }
        }
    }
    return false;
}

// One key, from Qt or from a test.
bool key_input(Window *w, USHORT kc, USHORT ch, USHORT vk, const QKeyEvent *qt_event)
{
    // The result goes back to Qt through eventFilter(): true uses the key up, false leaves it to
    // the Qt control. With a null `qt_event` the control is not asked, and what the earlier steps
    // leave can become WM_CHAR.
    HWND h = w->hwnd;
    if (!(kc & KC_KEYUP)) {
        if (translate_accelerator(w, kc, ch, vk))
            return true;
        if (vk == VK_F1 && !(kc & (KC_ALT | KC_CTRL | KC_SHIFT))) {
            if (Window *f = frame_of(w))
                WinPostMsg(f->hwnd, WM_HELP, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return true;
        }
        if ((kc & KC_ALT) && (vk == VK_F5 || vk == VK_F9 || vk == VK_F10)) {
            // The system menu's keys act on the nearest frame they fit.
            USHORT sc = vk == VK_F5 ? SC_RESTORE : vk == VK_F9 ? SC_MINIMIZE : SC_MAXIMIZE;
            // Restore needs a minimized or maximized frame, the other two the matching button and
            // a frame not yet in that state. With Alt+F9 in an inner frame that has no minimize
            // button, the next frame outward is tried; if none fits, the key goes on below.
            for (Window *f = frame_of(w); f; f = frame_of(win(f->parent))) {
                bool fits = sc == SC_RESTORE    ? (f->minimized || f->maximized)
                            : sc == SC_MINIMIZE ? (f->fcf & FCF_MINBUTTON) && !f->minimized
                                                : (f->fcf & FCF_MAXBUTTON) && !f->maximized;
                if (fits) {
                    WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(sc), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
                    return true;
                }
            }
        }
        if (vk == VK_F4 && (kc & KC_ALT)) {
            if (Window *f = top_frame(w))
                WinPostMsg(f->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return true;
        }
    }
    // This comes before the key-up test because a Qt button clicks when Space is released, so the
    // release must reach it as well as the press.
    if (qt_event && control_uses_key(w, qt_event, kc, ch, vk))
        return false;
    // Key-ups of Qt controls are of no use to anyone.
    if ((kc & KC_KEYUP) && w->cls && !w->cls->name.empty() && w->cls->name[0] == '#' && w->cls->name != "#1")
        return true;
    WinPostMsg(h, WM_CHAR, MPFROM2SHORT(kc, 1), MPFROM2SHORT(ch, vk));
    return true;
}

// Calls after the first do nothing. The application object must exist already.
void install_input_filter()
{
    static InputFilter *filter = nullptr;
    if (!filter) {
        filter = new InputFilter;
        qApp->installEventFilter(filter);
    }
}

int qt_key_for(USHORT vk) { return qt_key_of_vk(vk); }

} // namespace pm

using namespace pm;

HACCEL WinCreateAccelTable(HAB, const AccelTemplate &entries)
{
    HACCEL h = next_accel++;
    tables[h].entries = entries;
    return h;
}

// Each successful call makes a table of its own, so loading one id twice gives two handles to
// destroy. 0 means the id has no template.
HACCEL WinLoadAccelTable(HAB hab, HMODULE, ULONG id)
{
    const AccelTemplate *t = find_accel_template(id);
    return t ? WinCreateAccelTable(hab, *t) : 0;
}

BOOL WinDestroyAccelTable(HACCEL haccel) { return tables.erase(haccel) ? TRUE : FALSE; }

// A handle of 0 takes the table away; another one must name an existing table. Without a frame the
// table becomes the current queue's, which translate_accelerator() asks last.
BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND frame)
{
    if (haccel && !tables.count(haccel))
        return FALSE;
    if (!frame) {
        auto q = current_queue();
        if (!q)
            return FALSE;
        q->accel = haccel;
        return TRUE;
    }
    Window *f = win(frame);
    if (!f)
        return FALSE;
    f->accel = haccel;
    return TRUE;
}

HACCEL WinQueryAccelTable(HAB, HWND frame)
{
    if (!frame) {
        auto q = current_queue();
        return q ? q->accel : 0;
    }
    Window *f = win(frame);
    return f ? f->accel : 0;
}
