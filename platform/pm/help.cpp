// The help manager. A help instance reads its help library (a text file
// of our own, found in the current directory, along HELP or in
// ../share/tovin beside the program) and, for a frame it is associated
// with, answers WM_HELP with a panel: the help table maps the frame's id
// to a subtable of control and menu ids, and to the frame's own panel for
// anything else. Without an instance WM_HELP reaches the window.
#include "internal.h"
#include "platform/kernel/env.h"
#include "platform/kernel/paths.h"
#include "pm_testing.h"
#include <cstdlib>

namespace pm {

namespace {

// Loads help panels from a text library into instances keyed by window handle, and shows them in a
// viewer window. WinCreateHelpInstance finds and parses the library, and WinAssociateHelpInstance
// ties frames to the instance. A help request then enters at help_route(), which climbs from the
// frame to an associated window, picks a panel number and passes it to show_panel(). The viewer is
// made at the first panel and reused. When a window goes, help_forget_window() must drop its
// handle from all instances.
struct Panel {
    std::string title, text;
};

struct Instance {
    std::string title;
    // Ordered by number, which help_route() relies on to fall back to the lowest panel.
    std::map<USHORT, Panel> panels;
    const HelpTableTemplate *table = nullptr;
    std::vector<HWND> frames;
    HWND viewer = 0, viewer_text = 0;
};

std::map<HWND, Instance> instances;
// The last panel shown, for the pm_test functions. Closing the viewer does not reset it.
USHORT shown_panel = 0;
std::string shown_title;

constexpr char magic[] = "TOVIN HELP 1";

std::string find_library(const std::string &name)
{
    // A name with a path separator is tried just as given; only bare names are searched for.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return kernel_is_regular_file(name) ? kernel_resolve_path(name) : "";
    if (kernel_is_regular_file(name))
        return kernel_resolve_path(name);
    if (auto help = kernel_getenv("HELP")) {
        for (const std::string &dir : kernel_split_path_list(*help)) {
            // An empty entry would turn into "/" plus the name and search the root directory.
            if (dir.empty())
                continue;
            std::string p = dir + "/" + name;
            if (kernel_is_regular_file(p))
                return kernel_resolve_path(p);
        }
    }
    // Where the build and the installation put it, beside the programs.
    std::string programs = kernel_program_dir();
    if (!programs.empty()) {
        std::string p = programs + "/../share/tovin/" + name;
        if (kernel_is_regular_file(p))
            return kernel_resolve_path(p);
    }
    return "";
}

// Fills the map as it goes, so panels read before a bad heading remain there although the result
// is false.
bool read_library(const std::string &path, std::map<USHORT, Panel> &panels)
{
    std::string text, line;
    size_t pos = 0;
    if (!read_text_file(path, text) || !next_line(text, pos, line))
        return false;
    // Files with CR LF line ends keep the "\r" here, and the comparison with the first line would
    // fail.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line != magic)
        return false;
    Panel *cur = nullptr;
    while (next_line(text, pos, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(":panel ", 0) == 0) {
            const char *number = line.c_str() + 7;
            char *after = nullptr;
            unsigned long id = std::strtoul(number, &after, 10);
            // 0 is refused because help_route() uses it for "no panel", and larger numbers would
            // not fit a USHORT. ":panel 12 Printing" gives number 12 and title "Printing".
            if (after == number || id == 0 || id > 0xffff)
                return false;
            std::string title = after;
            if (!title.empty() && title[0] == ' ')
                title.erase(0, 1);
            // A repeated number replaces the title but adds its text to the earlier panel's.
            cur = &panels[(USHORT)id];
            cur->title = title;
            continue;
        }
        // Lines before the first panel heading are skipped.
        if (cur)
            cur->text += line + "\n";
    }
    return true;
}

MRESULT instance_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(hwnd, msg, mp1, mp2); }

MRESULT viewer_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CLOSE) {
        // Closing the help window hides it; the program goes on.
        WinShowWindow(hwnd, FALSE);
        return 0;
    }
    if (msg == WM_SIZE) {
        MRESULT r = frame_proc(hwnd, msg, mp1, mp2);
        for (auto &[h, in] : instances)
            if (in.viewer == hwnd) {
                Window *w = win(hwnd);
                // The text keeps 6 units clear of the border and below the title bar. With b 4 and
                // th 20, a window of 421 by 300 gets a text of 401 by 260 at (10,10). The lower
                // limit of 1 keeps tiny windows from giving negative sizes.
                LONG th = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR),
                     b = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
                if (w)
                    WinSetWindowPos(in.viewer_text, 0, b + 6, b + 6, std::max<LONG>(w->cx - 2 * b - 12, 1),
                                    std::max<LONG>(w->cy - 2 * b - th - 12, 1), SWP_MOVE | SWP_SIZE);
            }
        return r;
    }
    return frame_proc(hwnd, msg, mp1, mp2);
}

void show_panel(Instance &in, USHORT id)
{
    auto it = in.panels.find(id);
    // An unknown number leaves the viewer and the recorded panel as they were.
    if (it == in.panels.end())
        return;
    shown_panel = id;
    shown_title = it->second.title;
    if (!win(in.viewer)) {
        // The frame flags are not among WinCreateWindow's arguments, so they are set just before
        // it.
        frame_prepare(FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER, nullptr);
        in.viewer = WinCreateWindow(HWND_DESKTOP, WC_FRAME, in.title.c_str(), 0, desktop_width() / 4,
                                    desktop_height() / 4, 420, 300, HWND_DESKTOP, HWND_TOP, 0, nullptr, nullptr);
        if (Window *v = win(in.viewer)) {
            v->proc = viewer_proc;
            in.viewer_text =
                WinCreateWindow(in.viewer, WC_MLE, "", WS_VISIBLE | MLS_READONLY | MLS_WORDWRAP | MLS_VSCROLL, 0, 0, 1,
                                1, in.viewer, HWND_TOP, 1, nullptr, nullptr);
            // Differs by one from the width at creation, so this is a real change of size, made
            // once viewer_proc and the text window are in place. The text starts as 1 by 1 and
            // gets its size from the WM_SIZE branch.
            WinSetWindowPos(in.viewer, 0, 0, 0, 421, 300, SWP_SIZE);
        }
    }
    std::string body = it->second.title + "\n\n" + it->second.text;
    WinSetWindowText(in.viewer_text, body.c_str());
    WinShowWindow(in.viewer, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, in.viewer);
}

} // namespace

void help_forget_window(HWND hwnd)
{
    for (auto &[h, in] : instances) {
        in.frames.erase(std::remove(in.frames.begin(), in.frames.end(), hwnd), in.frames.end());
        // Both handles are cleared together, so the next show_panel() builds a new viewer.
        if (in.viewer == hwnd)
            in.viewer = in.viewer_text = 0;
    }
}

bool help_route(Window *frame, USHORT id, USHORT)
{
    int hops = 0;
    // The owner is tried before the parent, and 32 steps at most keep a circular chain from
    // looping for ever.
    for (Window *f = frame; f && hops < 32; f = win(f->owner) ? win(f->owner) : win(f->parent), ++hops) {
        for (auto &[h, in] : instances) {
            if (std::find(in.frames.begin(), in.frames.end(), f->hwnd) == in.frames.end())
                continue;
            // The table is searched by the id of the frame where the request began, not of the
            // associated window found above it, so a dialog can have its own entry. That entry's
            // general panel applies unless its subtable lists the control or menu id.
            USHORT panel = 0;
            if (in.table)
                for (const HELPTABLE &t : *in.table)
                    if (t.idAppWindow == frame->id) {
                        panel = t.idExtPanel;
                        for (const HELPSUBITEM &s : t.subtable)
                            if (s.id == id)
                                panel = s.panel;
                    }
            // Without a match in the table, the panel with the lowest number is shown.
            if (!panel && !in.panels.empty())
                panel = in.panels.begin()->first;
            show_panel(in, panel);
            return true;
        }
        if (f->parent == HWND_DESKTOP && !win(f->owner))
            break;
    }
    return false;
}

void register_help_class() { add_builtin_class("#help", instance_proc, nullptr); }

} // namespace pm

using namespace pm;

HWND WinCreateHelpInstance(HAB, HELPINIT *init)
{
    if (!init || !init->pszHelpLibraryName)
        return 0;
    std::string name = init->pszHelpLibraryName;
    // "a.hlp b.hlp" gives "a.hlp"; without a space the whole name is kept.
    name = name.substr(0, name.find(' ')); // the first of a list of libraries
    std::string path = find_library(name);
    if (path.empty())
        return 0;
    HWND h = WinCreateWindow(HWND_OBJECT, "#help", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    if (!h)
        return 0;
    Instance &in = instances[h];
    in.title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "Help";
    init->ulReturnCode = 0;
    // A high word of all ones marks the low word as a resource id: 0xFFFF0064 asks for table 100.
    // Any other value leaves the instance without a table and is not an error.
    if ((init->phtHelpTable & 0xFFFF0000u) == 0xFFFF0000u) {
        in.table = find_help_table((ULONG)(init->phtHelpTable & 0xFFFF));
        if (!in.table)
            init->ulReturnCode = HMERR_NO_HELP_TABLE;
    }
    // The handle is returned even after an error, so the caller has to look at ulReturnCode. A
    // library error replaces a table error.
    if (!read_library(path, in.panels))
        init->ulReturnCode = HMERR_INVALID_LIBRARY;
    return h;
}

BOOL WinDestroyHelpInstance(HWND help)
{
    auto it = instances.find(help);
    if (it == instances.end())
        return FALSE;
    // The viewer's handle is saved and the entry erased first, so code that runs while the windows
    // are destroyed no longer finds the instance.
    HWND viewer = it->second.viewer;
    instances.erase(it);
    WinDestroyWindow(viewer);
    WinDestroyWindow(help);
    return TRUE;
}

BOOL WinAssociateHelpInstance(HWND help, HWND frame)
{
    if (!win(frame))
        return FALSE;
    if (!help) {
        help_forget_window(frame);
        return TRUE;
    }
    auto it = instances.find(help);
    if (it == instances.end())
        return FALSE;
    // Removing the frame everywhere first keeps it with one instance and listed once. An unknown
    // help handle returns earlier and leaves the old association in place.
    help_forget_window(frame);
    it->second.frames.push_back(frame);
    return TRUE;
}

HWND WinQueryHelpInstance(HWND hwnd)
{
    // Finds only windows associated directly; it does not climb to owners or parents as
    // help_route() does.
    for (auto &[h, in] : instances)
        if (std::find(in.frames.begin(), in.frames.end(), hwnd) != in.frames.end())
            return h;
    return 0;
}

USHORT pm_test_help_panel_shown() { return shown_panel; }
std::string pm_test_help_title_shown() { return shown_title; }

void pm_test_clear_help_shown()
{
    shown_panel = 0;
    shown_title.clear();
}
