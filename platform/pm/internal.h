// Inner state of the window system layer, shared by its files.
#pragma once
#include "pm.h"
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QFont;

namespace pm {

struct Window;

struct ClassInfo {
    std::string name;
    PFNWP proc = nullptr;
    ULONG style = 0;
    ULONG words = 0;
    // Builds the Qt side of a window of a predefined class; 0 for classes
    // drawn by their own procedure.
    QWidget *(*make_widget)(Window &w, QWidget *parent) = nullptr;
    // Controls whose text lives in Qt (an entry field the user types in).
    void (*text_changed)(Window &w) = nullptr;
    std::string (*read_text)(Window &w) = nullptr;
};
void add_builtin_class(const char *name, PFNWP proc, QWidget *(*make)(Window &, QWidget *),
                       void (*text_changed)(Window &) = nullptr, std::string (*read_text)(Window &) = nullptr);

// A message sent from another thread, handled on the window's thread.
struct SentMessage {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
    MRESULT result = 0;
    bool done = false;
    std::mutex m;
    std::condition_variable cv;
    void finish(MRESULT r);
};

struct Queue {
    HMQ hmq = 0;
    std::thread::id thread;
    bool gui = false; // the thread that runs the Qt application
    std::mutex m;
    std::condition_variable cv;
    std::deque<QMSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::atomic<bool> wake_pending{false};
    QObject *waker = nullptr; // on the GUI thread: wakes the Qt event loop
    HACCEL accel = 0;
    bool destroyed = false;
    void wake();
};

// Per-class state of a control, owned by its window.
struct ControlData {
    virtual ~ControlData() = default;
};

struct Window {
    HWND hwnd = 0;
    USHORT id = 0;
    const ClassInfo *cls = nullptr;
    PFNWP proc = nullptr;
    ULONG style = 0;
    std::vector<BYTE> words;
    void *user_ptr = nullptr; // QWL_USER past the class's words
    HWND parent = 0, owner = 0;
    std::string text;                  // code page 437
    LONG x = 0, y = 0, cx = 0, cy = 0; // relative to the parent, y up
    std::shared_ptr<Queue> queue;
    QPointer<QWidget> widget;
    std::vector<HWND> children; // bottom of the z-order first
    std::unique_ptr<ControlData> control;
    bool destroyed = false;
    bool minimized = false;
    bool maximized = false; // stays set while a maximized window is minimized
    bool update_enabled = true;
    // The size and place that restore returns to, kept while the window is
    // maximized or minimized.
    LONG normal_x = 0, normal_y = 0, normal_cx = 0, normal_cy = 0;
    QPointer<QWidget> icon_widget; // a minimized frame's icon

    // Frames.
    ULONG fcf = 0;
    bool frame_built = false; // frame controls made by the first WM_CREATE
    HACCEL accel = 0;
    HPOINTER icon = 0;
    HWND help = 0;
    bool has_client = false;
    // A top-level window's window that had the focus last: it gets the
    // focus back when the window is made active again.
    HWND focus_save = 0;

    // Dialogs.
    bool dialog = false;
    bool dismissed = false;
    ULONG result = 0;
    QFont *font = nullptr; // the dialog font, when the template names one

    // Painting: what the window shows, kept between paints so that a
    // presentation space got outside a paint draws onto what is seen.
    QImage surface;
    QRegion invalid;
    bool painting = false;
    // A frame that only the frame procedure has painted is one colour,
    // `flat` over `flat_size`, and has no surface until something else
    // draws on it.
    QColor flat;
    QSize flat_size;
};

// The handle table. Lookups from other threads only read `queue`.
Window *win(HWND hwnd); // 0 for null, special or destroyed handles
std::shared_ptr<Queue> queue_of(HWND hwnd);
std::shared_ptr<Queue> current_queue();
bool on_gui_thread();
Window *new_window();
void forget_window(Window *w);
std::vector<Window *> windows_of_queue(const Queue *q);

// Calls the window's procedure on this thread. The window may be gone
// afterwards: callers look it up again by handle.
MRESULT call_proc(Window *w, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
int dispatch_depth();
void deliver_sent(Queue &q);
// Widgets of destroyed windows wait until no procedure runs.
void bury(QWidget *widget);
void flush_graveyard();
int modal_depth();
void modal_enter();
void modal_leave();
void on_modal_idle(void (*fn)());

// Geometry between the layer's coordinates and Qt's.
LONG parent_height(const Window &w);
LONG desktop_width();
LONG desktop_height();
void apply_geometry(Window &w);
void relayout_children(Window &w);
QWidget *parent_widget_for(HWND parent);
HWND hwnd_of_widget(const QWidget *widget);
Window *window_of_widget(const QWidget *widget);
void tag_widget(QWidget *widget, HWND hwnd);
// The widget of a window drawn by its procedure (clients, frames, user
// buttons): paint, mouse and size reach the procedure.
class PmWidget : public QWidget {
public:
    PmWidget(HWND hwnd, QWidget *parent);
    HWND hwnd;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void moveEvent(QMoveEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void closeEvent(QCloseEvent *) override;
};
void post_mouse(HWND hwnd, ULONG msg, QMouseEvent *e, QWidget *widget);
QRect to_qt_rect(const Window &w, const RECTL &r);
RECTL to_pm_rect(const Window &w, const QRect &r);
void update_widget_visibility(Window &w);
void raise_widget(QWidget *widget);
// Makes a top-level window the active one, its focus back where it was;
// without `raise` it keeps its place among the windows in front of it.
BOOL activate_window(HWND hwnd, bool raise);
// A window that must stay in front of another (a message box of its
// owner): the window system is told, and raising the other raises it too.
void keep_in_front_of(QWidget *window, QWidget *behind);
HWND top_level_window(HWND hwnd); // the window below the desktop holding hwnd
bool is_descendant(HWND hwnd, HWND ancestor);
Window *frame_of(Window *w); // the nearest frame at or above w
bool is_frame(const Window *w);

// The height of one item of a list box with its border and horizontal
// scroll bar; 0 for a window that is no list box.
int list_line_height(Window &w);

// Predefined classes.
const ClassInfo *find_class(const std::string &name);
void register_builtin_classes();
MRESULT frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void frame_create_controls(Window &frame, const MenuTemplate *menu);
void frame_format(Window &frame);
void frame_set_title(Window &frame);
void frame_update_icon(Window &frame);
// A minimized frame shows as its icon at the bottom of its parent; a
// double click on it (or Alt+F5) restores it.
void frame_show_icon(Window &frame, bool show);
void frame_state_changed(Window &frame);
HWND frame_client(Window &frame);

// Menus. A menu window with MENU_SYSTEM is a frame's system menu.
constexpr ULONG MENU_SYSTEM = 0x0100;
void frame_prepare(ULONG fcf, const MenuTemplate *menu);
void register_frame_classes();
QWidget *make_menu_bar(Window &w, QWidget *parent, const MenuTemplate &menu);
QWidget *make_system_menu(Window &w, QWidget *parent);
void menu_start_mode(Window &menu, bool show_submenu);
// The height a frame's menu bar takes at a width, its items in rows.
int menu_bar_height(Window &menu, LONG width);

// Input: keys become accelerator commands or WM_CHAR, posted to the queue.
void install_input_filter();
bool translate_accelerator(Window *focus, ULONG kc, USHORT ch, USHORT vk);
void post_command(HWND to, USHORT id, USHORT source, bool pointer);
// A control's notice to its owner (WM_CONTROL), sent at once.
void notify_owner(HWND control, USHORT code);
bool last_input_was_pointer();
// The pointer came over a control of a dialog: WM_CONTROLPOINTER (mp1 the
// control's id, mp2 the pointer) goes to its owner, as PM sends it.
void pointer_over_control(HWND control);

// Dialog font and units.
constexpr const char *system_font_name = "10.System Proportional";
bool font_from_name(const std::string &name, QFont &font);
const QFont &dialog_font(const Window *w);
int du_x(const Window *w, LONG units);
int du_y(const Window *w, LONG units);

// Painting.
void ensure_surface(Window &w);
void paint_widget(Window &w, QWidget *widget, const QRegion &exposed);
HPS new_window_ps(Window &w, bool paint);
void release_ps(HPS hps);

// Text at the Qt boundary (code page 437).
QString qs(std::string_view cp437);
std::string cp(const QString &text);
// A template or menu text: "~" mnemonics become Qt's "&".
QString mnemonic_text(std::string_view cp437);

// Resources registered by the program.
const DlgTemplate *find_dialog_template(ULONG id);
const MenuTemplate *find_menu_template(ULONG id);
const AccelTemplate *find_accel_template(ULONG id);
const HelpTableTemplate *find_help_table(ULONG id);
std::string find_image_resource(char kind, ULONG id); // 'p' pointer, 'b' bitmap
// An image file, in the format its suffix names; null when unreadable.
QImage load_image(const std::string &path);
// A text file read whole, and its lines one by one as std::getline gives
// them (without the "\n"). Plain reads: a C++ stream would build the
// library's locale at the first file a program reads.
bool read_text_file(const std::string &path, std::string &text);
bool next_line(const std::string &text, size_t &pos, std::string &line);
// The style the layer gives its application.
QStyle *new_layer_style();
QImage pointer_image(HPOINTER hptr);
QImage bitmap_image(HBITMAP hbm);

// Timers, help, the channel: cleanup when a window goes.
void timers_forget_window(HWND hwnd);
void help_forget_window(HWND hwnd);
bool help_route(Window *frame, USHORT id, USHORT source);

// Presentation spaces WinGetPS has handed out (a test seam counts them).
inline std::atomic<unsigned> presentation_spaces_taken{0};

// Message boxes seam.
bool message_box_scripted(HWND parent, HWND owner, const std::string &text, const std::string &caption, ULONG id,
                          ULONG style, ULONG *answer);

} // namespace pm
