// Dialog, menu and accelerator templates given as C++ tables beside a
// program's code. Positions and sizes are dialog units with y upward from
// the bottom edge of the parent; the loader converts them with the dialog
// font (x: a quarter of the average character width, y: an eighth of the
// character height).
#pragma once
#include "pmtypes.h"
#include <climits>
#include <vector>

// Classes of the predefined controls.
#define WC_FRAME ((PCSZ) "#1")
#define WC_BUTTON ((PCSZ) "#3")
#define WC_MENU ((PCSZ) "#4")
#define WC_STATIC ((PCSZ) "#5")
#define WC_ENTRYFIELD ((PCSZ) "#6")
#define WC_LISTBOX ((PCSZ) "#7")
#define WC_TITLEBAR ((PCSZ) "#9")
#define WC_MLE ((PCSZ) "#10")

// A size of AS_ABOVE takes the row above's; AUTO sizes a text control to
// its text.
constexpr LONG AS_ABOVE = INT32_MIN;
constexpr LONG AUTO = INT32_MIN + 1;

struct DlgItemTemplate {
    USHORT id;
    PCSZ cls;
    LONG x, y, cx, cy;
    PCSZ text;
    ULONG style = 0; // class style bits; WS_VISIBLE is implied unless
                     // `hidden` is set
    bool hidden = false;
};

// Menu item styles and attributes.
constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;
constexpr USHORT MIS_HELP = 0x0100;
constexpr USHORT MIS_BUTTONSEPARATOR = 0x0200;
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;

struct MenuItemTemplate {
    USHORT id;
    PCSZ text; // "~" marks the mnemonic, "\t" starts the key text
    USHORT style = MIS_TEXT;
    USHORT attr = 0;
    std::vector<MenuItemTemplate> submenu = {};
};
using MenuTemplate = std::vector<MenuItemTemplate>;

struct DlgTemplate {
    USHORT id; // the frame's window id
    PCSZ title;
    LONG x, y, cx, cy; // the frame, in dialog units
    ULONG fcf;         // FCF_* frame controls
    ULONG style;       // WS_VISIBLE, FS_* frame styles
    std::vector<DlgItemTemplate> items;
    const MenuTemplate *menu = nullptr; // with FCF_MENU
    USHORT icon = 0;                    // pointer resource, with FCF_ICON
    PCSZ font = nullptr;                // "points.face"; default the system's
};

// Accelerator entries, in table order: the first that matches wins.
constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SCANCODE = 0x0004;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;
constexpr USHORT AF_LONEKEY = 0x0040;
constexpr USHORT AF_SYSCOMMAND = 0x0100;
constexpr USHORT AF_HELP = 0x0200;
struct ACCEL {
    USHORT fs;
    USHORT key;
    USHORT cmd;
};
using AccelTemplate = std::vector<ACCEL>;

// Help tables: for a frame id, the subtable that maps the ids of its
// controls and menu items to panels, and the frame's own (extended) panel.
struct HELPSUBITEM {
    USHORT id;
    USHORT panel;
};
struct HELPTABLE {
    USHORT idAppWindow;
    std::vector<HELPSUBITEM> subtable;
    USHORT idExtPanel;
};
using HelpTableTemplate = std::vector<HELPTABLE>;
