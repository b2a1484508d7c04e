// Test seams that drive windows as a user would and look at what they show.
#include "internal.h"
#include "pm_testing.h"
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cctype>

namespace pm {
int qt_key_for(USHORT vk);
bool menu_pick_for_test(HWND frame, USHORT id);
std::vector<std::vector<std::string>> menu_rows_for_test(HWND frame);
} // namespace pm

using namespace pm;

unsigned pm_test_presentation_spaces() { return presentation_spaces_taken; }

bool pm_test_grab_png(HWND hwnd, const std::string &path)
{
    Window *w = win(hwnd);
    if (!w || !w->widget)
        return false;
    QApplication::processEvents();
    // A window that is not on the screen is still drawn as it would show.
    QPixmap pm = w->widget->grab();
    return pm.save(QString::fromStdString(path), "PNG");
}

// The key goes to the window's widget as a Qt key press, so that it takes
// the road a typed key takes (an entry field types it, accelerators come
// first).
static void send_key(QWidget *widget, USHORT kc, USHORT ch, USHORT vk)
{
    Qt::KeyboardModifiers mods;
    if (kc & KC_SHIFT)
        mods |= Qt::ShiftModifier;
    if (kc & KC_CTRL)
        mods |= Qt::ControlModifier;
    if (kc & KC_ALT)
        mods |= Qt::AltModifier;
    int key = vk ? qt_key_for(vk) : 0;
    QString text;
    if (!vk && ch) {
        if (std::isalpha(ch)) {
            key = Qt::Key_A + (std::toupper(ch) - 'A');
            if (std::isupper(ch))
                mods |= Qt::ShiftModifier;
        } else if (std::isdigit(ch)) {
            key = Qt::Key_0 + (ch - '0');
        } else if (ch == ' ') {
            key = Qt::Key_Space;
        }
        char c = (char)ch;
        text = qs(std::string_view(&c, 1));
        if (!key)
            key = text.at(0).unicode();
    } else if (vk == VK_SPACE) {
        text = " ";
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        text.clear(); // as the keyboard gives them
    if (!key)
        return;
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(widget, &press);
}

void pm_test_key(HWND hwnd, USHORT kc, USHORT ch, USHORT vk)
{
    if (Window *w = win(hwnd); w && w->widget)
        send_key(w->widget, kc, ch, vk);
}

HWND pm_test_type_key(USHORT kc, USHORT ch, USHORT vk)
{
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    Window *w = window_of_widget(focus);
    if (!w)
        return 0;
    HWND h = w->hwnd;
    send_key(focus, kc, ch, vk);
    return h;
}

void pm_test_press(HWND hwnd)
{
    Window *w = win(hwnd);
    if (!w || !w->widget)
        return;
    QPoint at = w->widget->rect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w->widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w->widget, &release);
}

bool pm_test_pick_menu(HWND frame, USHORT id) { return menu_pick_for_test(frame, id); }
std::vector<std::vector<std::string>> pm_test_menu_rows(HWND frame) { return menu_rows_for_test(frame); }

bool pm_test_click(HWND button)
{
    Window *w = win(button);
    if (!w || !w->widget || !w->widget->isEnabled())
        return false;
    if (auto *b = qobject_cast<QAbstractButton *>(w->widget.data())) {
        b->click();
        return true;
    }
    WinSendMsg(button, BM_CLICK, MPFROMSHORT(TRUE), 0);
    return true;
}

void pm_test_hover(HWND control) { pointer_over_control(control); }
