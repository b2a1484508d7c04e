// Window classes and window words.
#include "internal.h"
#include <cstring>
#include <map>

namespace pm {

namespace {
std::mutex class_mutex;
std::map<std::string, std::unique_ptr<ClassInfo>> &classes()
{
    static std::map<std::string, std::unique_ptr<ClassInfo>> table;
    return table;
}
} // namespace

const ClassInfo *find_class(const std::string &name)
{
    std::lock_guard lock(class_mutex);
    auto it = classes().find(name);
    return it == classes().end() ? nullptr : it->second.get();
}

// Predefined classes are entered once, with the widget builder of their
// control family.
// The class of that name, made empty when it is new; under class_mutex.
static ClassInfo &class_slot(const char *name, PFNWP proc)
{
    auto &slot = classes()[name];
    if (!slot)
        slot = std::make_unique<ClassInfo>();
    slot->name = name;
    slot->proc = proc;
    return *slot;
}

void add_builtin_class(const char *name, PFNWP proc, QWidget *(*make)(Window &, QWidget *),
                       void (*text_changed)(Window &), std::string (*read_text)(Window &))
{
    std::lock_guard lock(class_mutex);
    ClassInfo *slot = &class_slot(name, proc);
    slot->make_widget = make;
    slot->text_changed = text_changed;
    slot->read_text = read_text;
}

void register_frame_classes();
void register_menu_class();
void register_button_class();
void register_static_class();
void register_entryfield_class();
void register_help_class();
void register_listbox_class();
void register_mle_class();

void register_builtin_classes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    register_frame_classes();
    register_menu_class();
    register_button_class();
    register_static_class();
    register_entryfield_class();
    register_help_class();
    register_listbox_class();
    register_mle_class();
}

} // namespace pm

using namespace pm;

BOOL WinRegisterClass(HAB, PCSZ name, PFNWP proc, ULONG class_style, ULONG window_words)
{
    if (!name || !*name || !proc || name[0] == '#')
        return FALSE;
    std::lock_guard lock(class_mutex);
    // Registering again replaces the procedure for windows made later, as
    // the platform allows.
    ClassInfo &slot = class_slot(name, proc);
    slot.style = class_style;
    slot.words = window_words;
    return TRUE;
}

static bool word_range(Window *w, LONG index, size_t size)
{
    return w && index >= 0 && (size_t)index + size <= w->words.size();
}

// QWL_USER of a frame (and so of a dialog) is a slot of its own beside the
// window words; in a window of a registered class it is the class's first
// word, when the class has room for it.
static bool user_slot(Window *w, LONG index, size_t size)
{
    return w && index == QWL_USER && (is_frame(w) || w->words.size() < size);
}

// Words of any width: the user slot where it applies, else the window's
// bytes at the offset.
template <class T> static BOOL set_word(HWND hwnd, LONG index, T value, bool user = true)
{
    Window *w = win(hwnd);
    if (user && user_slot(w, index, sizeof(T))) {
        std::memcpy(&w->user_ptr, &value, sizeof(T));
        return TRUE;
    }
    if (!word_range(w, index, sizeof(T)))
        return FALSE;
    std::memcpy(&w->words[index], &value, sizeof(T));
    return TRUE;
}

template <class T> static T query_word(HWND hwnd, LONG index, bool user = true)
{
    Window *w = win(hwnd);
    T v{};
    if (user && user_slot(w, index, sizeof(T)))
        std::memcpy(&v, &w->user_ptr, sizeof(T));
    else if (word_range(w, index, sizeof(T)))
        std::memcpy(&v, &w->words[index], sizeof(T));
    return v;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value) { return set_word(hwnd, index, value); }
ULONG WinQueryWindowULong(HWND hwnd, LONG index) { return query_word<ULONG>(hwnd, index); }
BOOL WinSetWindowPtr(HWND hwnd, LONG index, void *value) { return set_word(hwnd, index, value); }
void *WinQueryWindowPtr(HWND hwnd, LONG index) { return query_word<void *>(hwnd, index); }

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value)
{
    if (Window *w = win(hwnd); w && index == QWS_ID) {
        w->id = value;
        return TRUE;
    }
    return set_word(hwnd, index, value, false); // date words share offset 0 with QWL_USER
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
    if (Window *w = win(hwnd); w && index == QWS_ID)
        return w->id;
    return query_word<USHORT>(hwnd, index, false);
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc)
{
    Window *w = win(hwnd);
    if (!w || !proc)
        return nullptr;
    PFNWP old = w->proc;
    w->proc = proc;
    return old;
}

ULONG WinQueryClassName(HWND hwnd, LONG max, PSZ buffer)
{
    Window *w = win(hwnd);
    if (!w || !buffer || max <= 0)
        return 0;
    std::string n = w->cls ? w->cls->name : "";
    size_t len = std::min(n.size(), (size_t)max - 1);
    std::memcpy(buffer, n.data(), len);
    buffer[len] = 0;
    return (ULONG)len;
}
