// Test seams that drive windows as a user would and look at what they show.
#include "internal.h"
#include "pm_testing.h"
#include <QAbstractButton>
#include <QApplication>

namespace pm {
bool key_input(Window *w, USHORT kc, USHORT ch, USHORT vk, const QKeyEvent *qt_event);
bool menu_pick_for_test(HWND frame, USHORT id);
} // namespace pm

using namespace pm;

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

void pm_test_key(HWND hwnd, USHORT kc, USHORT ch, USHORT vk)
{
    Window *w = win(hwnd);
    if (!w)
        return;
    if (ch)
        kc |= KC_CHAR;
    if (vk)
        kc |= KC_VIRTUALKEY;
    key_input(w, kc, ch, vk, nullptr);
}

bool pm_test_pick_menu(HWND frame, USHORT id) { return menu_pick_for_test(frame, id); }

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
