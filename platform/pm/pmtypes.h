// Types, message numbers and style words of the window system layer.
// Message parameters are pointer-sized so that a window can be handed a
// pointer (creation data, owner-draw records); only their low 32 bits
// travel between processes.
#pragma once
#include <cstdint>

using BOOL = uint32_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using ULONG = uint32_t;
using LONG = int32_t;
using BYTE = uint8_t;
using CHAR = char;
using PSZ = char *;
using PCSZ = const char *;

using HWND = uint32_t;
using HAB = uint32_t;
using HMQ = uint32_t;
using HPS = uint32_t;
using HDC = uint32_t;
using HACCEL = uint32_t;
using HPOINTER = uint32_t;
using HBITMAP = uint32_t;
using HSWITCH = uint32_t;
using HINI = uint32_t;
using HMODULE = uint32_t;
using COLOR = LONG;

using MPARAM = uintptr_t;
using MRESULT = uintptr_t;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr uint32_t NULLHANDLE = 0;

// Parameter packing. Words are 16-bit halves of the low 32 bits.
constexpr MPARAM MPVOID = 0;
constexpr MPARAM MPFROMSHORT(unsigned s) { return (MPARAM)(USHORT)s; }
constexpr MPARAM MPFROM2SHORT(unsigned lo, unsigned hi)
{
    return (MPARAM)(((ULONG)(USHORT)hi << 16) | (USHORT)lo);
}
constexpr MPARAM MPFROMLONG(long l) { return (MPARAM)(ULONG)l; }
constexpr MPARAM MPFROMHWND(HWND h) { return (MPARAM)h; }
inline MPARAM MPFROMP(const void *p) { return (MPARAM)p; }
constexpr USHORT SHORT1FROMMP(MPARAM mp) { return (USHORT)(mp & 0xFFFF); }
constexpr USHORT SHORT2FROMMP(MPARAM mp) { return (USHORT)((mp >> 16) & 0xFFFF); }
constexpr LONG LONGFROMMP(MPARAM mp) { return (LONG)(ULONG)mp; }
constexpr HWND HWNDFROMMP(MPARAM mp) { return (HWND)mp; }
inline void *PVOIDFROMMP(MPARAM mp) { return (void *)mp; }
constexpr MRESULT MRFROMSHORT(unsigned s) { return (MRESULT)(USHORT)s; }
constexpr MRESULT MRFROMLONG(long l) { return (MRESULT)(ULONG)l; }
constexpr USHORT SHORT1FROMMR(MRESULT mr) { return (USHORT)(mr & 0xFFFF); }

struct POINTL { LONG x, y; };
struct RECTL { LONG xLeft, yBottom, xRight, yTop; };
struct SIZEL { LONG cx, cy; };

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
};

struct SWP {
    ULONG fl;
    LONG cy, cx, y, x;
    HWND hwndInsertBehind;
    HWND hwnd;
};

// Special windows.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// Window messages.
enum : ULONG {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_ENABLE = 0x0004,
    WM_SHOW = 0x0005,
    WM_MOVE = 0x0006,
    WM_SIZE = 0x0007,
    WM_ACTIVATE = 0x000d,
    WM_SETFOCUS = 0x000f,
    WM_COMMAND = 0x0020,
    WM_SYSCOMMAND = 0x0021,
    WM_HELP = 0x0022,
    WM_PAINT = 0x0023,
    WM_TIMER = 0x0024,
    WM_CLOSE = 0x0029,
    WM_QUIT = 0x002a,
    WM_ERASEBACKGROUND = 0x004f,
    WM_CONTROL = 0x0030,
    WM_VSCROLL = 0x0031,
    WM_HSCROLL = 0x0032,
    WM_INITMENU = 0x0033,
    WM_DRAWITEM = 0x0036,
    WM_MEASUREITEM = 0x0037,
    WM_CONTROLPOINTER = 0x0038,
    WM_INITDLG = 0x003b,
    WM_SAVEAPPLICATION = 0x003e,
    WM_FORMATFRAME = 0x0041,
    WM_UPDATEFRAME = 0x0042,
    WM_SETICON = 0x0044,
    WM_SETACCELTABLE = 0x0047,
    WM_MOUSEMOVE = 0x0070,
    WM_BUTTON1DOWN = 0x0071,
    WM_BUTTON1UP = 0x0072,
    WM_BUTTON1DBLCLK = 0x0073,
    WM_BUTTON2DOWN = 0x0074,
    WM_BUTTON2UP = 0x0075,
    WM_BUTTON2DBLCLK = 0x0076,
    WM_CHAR = 0x007a,
    WM_USER = 0x1000,
};

// Button messages and notifications.
enum : ULONG {
    BM_CLICK = 0x0120,
    BM_QUERYCHECKINDEX = 0x0121,
    BM_QUERYHILITE = 0x0122,
    BM_SETHILITE = 0x0123,
    BM_QUERYCHECK = 0x0124,
    BM_SETCHECK = 0x0125,
    BM_SETDEFAULT = 0x0126,
};
enum : USHORT { BN_CLICKED = 1, BN_DBLCLICKED = 2, BN_PAINT = 3 };

// Entry field messages and notifications.
enum : ULONG {
    EM_QUERYCHANGED = 0x0140,
    EM_QUERYSEL = 0x0141,
    EM_SETSEL = 0x0142,
    EM_SETTEXTLIMIT = 0x0143,
};
enum : USHORT { EN_SETFOCUS = 1, EN_KILLFOCUS = 2, EN_CHANGE = 4 };

// List box messages, special indexes and notifications.
enum : ULONG {
    LM_QUERYITEMCOUNT = 0x0160,
    LM_INSERTITEM = 0x0161,
    LM_SETTOPINDEX = 0x0162,
    LM_DELETEITEM = 0x0163,
    LM_SELECTITEM = 0x0164,
    LM_QUERYSELECTION = 0x0165,
    LM_SETITEMTEXT = 0x0166,
    LM_QUERYITEMTEXTLENGTH = 0x0167,
    LM_QUERYITEMTEXT = 0x0168,
    LM_SETITEMHEIGHT = 0x016b,
    LM_QUERYTOPINDEX = 0x016c,
    LM_DELETEALL = 0x016e,
};
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_SORTDESCENDING = -3;
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_ERROR = -3;
enum : USHORT { LN_SELECT = 1, LN_SETFOCUS = 2, LN_KILLFOCUS = 3, LN_SCROLL = 4, LN_ENTER = 5 };

// Multi-line edit messages.
enum : ULONG {
    MLM_SETTEXTLIMIT = 0x01b0,
    MLM_INSERT = 0x01bb,
    MLM_SETSEL = 0x01c1,
    MLM_QUERYSEL = 0x01c2,
    MLM_COPY = 0x01d6,
    MLM_SETREADONLY = 0x01b6,
};
enum : USHORT { MLFQS_MINMAXSEL = 0, MLFQS_MINSEL = 1, MLFQS_MAXSEL = 2 };

// Menu messages.
enum : ULONG {
    MM_INSERTITEM = 0x0180,
    MM_DELETEITEM = 0x0181,
    MM_QUERYITEM = 0x0182,
    MM_SETITEMATTR = 0x0192,
    MM_QUERYITEMTEXT = 0x018b,
    MM_SETITEMTEXT = 0x018e,
    MM_QUERYITEMCOUNT = 0x0184,
    MM_STARTMENUMODE = 0x0185,
    MM_ENDMENUMODE = 0x0186,
};

// Command sources (low word of mp2 of WM_COMMAND).
enum : USHORT {
    CMDSRC_OTHER = 0,
    CMDSRC_PUSHBUTTON = 1,
    CMDSRC_MENU = 2,
    CMDSRC_ACCELERATOR = 3,
};

// System commands.
enum : USHORT {
    SC_SIZE = 0x8000,
    SC_MOVE = 0x8001,
    SC_MINIMIZE = 0x8002,
    SC_MAXIMIZE = 0x8003,
    SC_CLOSE = 0x8004,
    SC_RESTORE = 0x8008,
};

// Frame control ids.
enum : USHORT {
    FID_SYSMENU = 0x8002,
    FID_TITLEBAR = 0x8003,
    FID_MINMAX = 0x8004,
    FID_MENU = 0x8005,
    FID_VERTSCROLL = 0x8006,
    FID_HORZSCROLL = 0x8007,
    FID_CLIENT = 0x8008,
};

// Dialog ids.
enum : USHORT { DID_OK = 1, DID_CANCEL = 2, DID_ERROR = 0xffff };

// Frame creation flags.
enum : ULONG {
    FCF_TITLEBAR = 0x00000001,
    FCF_SYSMENU = 0x00000002,
    FCF_MENU = 0x00000004,
    FCF_SIZEBORDER = 0x00000008,
    FCF_MINBUTTON = 0x00000010,
    FCF_MAXBUTTON = 0x00000020,
    FCF_MINMAX = 0x00000030,
    FCF_VERTSCROLL = 0x00000040,
    FCF_HORZSCROLL = 0x00000080,
    FCF_DLGBORDER = 0x00000100,
    FCF_BORDER = 0x00000200,
    FCF_SHELLPOSITION = 0x00000400,
    FCF_TASKLIST = 0x00000800,
    FCF_NOBYTEALIGN = 0x00001000,
    FCF_ICON = 0x00004000,
    FCF_ACCELTABLE = 0x00008000,
    FCF_STANDARD = 0x0000CC3F,
};

// Window styles (high half) shared by all classes.
enum : ULONG {
    WS_VISIBLE = 0x80000000,
    WS_DISABLED = 0x40000000,
    WS_CLIPCHILDREN = 0x20000000,
    WS_CLIPSIBLINGS = 0x10000000,
    WS_SYNCPAINT = 0x02000000,
    WS_GROUP = 0x00010000,
    WS_TABSTOP = 0x00020000,
};
// Frame styles.
enum : ULONG { FS_DLGBORDER = 0x00000080, FS_BORDER = 0x00000100, FS_SIZEBORDER = 0x00000200, FS_NOMOVEWITHOWNER = 0x00000040 };
// Class styles.
enum : ULONG { CS_SIZEREDRAW = 0x00000004, CS_SYNCPAINT = 0x02000000 };

// Button styles.
enum : ULONG {
    BS_PUSHBUTTON = 0,
    BS_CHECKBOX = 1,
    BS_AUTOCHECKBOX = 2,
    BS_RADIOBUTTON = 3,
    BS_AUTORADIOBUTTON = 4,
    BS_USERBUTTON = 7,
    BS_PRIMARYSTYLES = 0x000f,
    BS_HELP = 0x0100,
    BS_NOPOINTERFOCUS = 0x0800,
    BS_DEFAULT = 0x0400,
};
// Static styles.
enum : ULONG {
    SS_TEXT = 0x0001,
    SS_GROUPBOX = 0x0002,
    SS_ICON = 0x0003,
    SS_BITMAP = 0x0004,
    SS_FGNDRECT = 0x0005,
    SS_HALFTONERECT = 0x0006,
    SS_BKGNDRECT = 0x0007,
    SS_FGNDFRAME = 0x0008,
    SS_HALFTONEFRAME = 0x0009,
    SS_BKGNDFRAME = 0x000a,
};
// Text drawing flags (WinDrawText and static text alignment).
enum : ULONG {
    DT_LEFT = 0x0000,
    DT_QUERYEXTENT = 0x0002,
    DT_UNDERSCORE = 0x0010,
    DT_STRIKEOUT = 0x0020,
    DT_TEXTATTRS = 0x0040,
    DT_EXTERNALLEADING = 0x0080,
    DT_CENTER = 0x0100,
    DT_RIGHT = 0x0200,
    DT_TOP = 0x0000,
    DT_VCENTER = 0x0400,
    DT_BOTTOM = 0x0800,
    DT_HALFTONE = 0x1000,
    DT_MNEMONIC = 0x2000,
    DT_WORDBREAK = 0x4000,
    DT_ERASERECT = 0x8000,
};
// Entry field styles.
enum : ULONG {
    ES_LEFT = 0, ES_CENTER = 1, ES_RIGHT = 2, ES_AUTOSCROLL = 4, ES_MARGIN = 8,
    ES_AUTOTAB = 0x10, ES_READONLY = 0x20, ES_UNREADABLE = 0x80,
};
// List box styles.
enum : ULONG { LS_MULTIPLESEL = 1, LS_OWNERDRAW = 2, LS_NOADJUSTPOS = 4, LS_HORZSCROLL = 8, LS_EXTENDEDSEL = 0x10 };
// Multi-line edit styles.
enum : ULONG {
    MLS_WORDWRAP = 1, MLS_BORDER = 2, MLS_VSCROLL = 4, MLS_HSCROLL = 8,
    MLS_READONLY = 0x10, MLS_IGNORETAB = 0x20,
};

// Window position flags.
enum : ULONG {
    SWP_SIZE = 0x0001,
    SWP_MOVE = 0x0002,
    SWP_ZORDER = 0x0004,
    SWP_SHOW = 0x0008,
    SWP_HIDE = 0x0010,
    SWP_NOREDRAW = 0x0020,
    SWP_NOADJUST = 0x0040,
    SWP_ACTIVATE = 0x0080,
    SWP_DEACTIVATE = 0x0100,
    SWP_MINIMIZE = 0x0400,
    SWP_MAXIMIZE = 0x0800,
    SWP_RESTORE = 0x1000,
};

// Frame update flags (WM_UPDATEFRAME).
enum : ULONG { FCF_UPDATE_ALL = 0xffffffff };

// WinQueryWindow relations.
enum : LONG {
    QW_NEXT = 0, QW_PREV = 1, QW_TOP = 2, QW_BOTTOM = 3,
    QW_OWNER = 4, QW_PARENT = 5, QW_NEXTTOP = 6, QW_PREVTOP = 7, QW_FRAMEOWNER = 8,
};
// Window word indexes beyond the class's own bytes.
constexpr LONG QWL_USER = 0;

// System values.
enum : LONG {
    SV_CXSCREEN = 20,
    SV_CYSCREEN = 21,
    SV_CXFULLSCREEN = 26,
    SV_CYFULLSCREEN = 27,
    SV_CYTITLEBAR = 30,
    SV_CYMENU = 32,
    SV_CXSIZEBORDER = 4,
    SV_CYSIZEBORDER = 5,
    SV_CXDLGFRAME = 9,
    SV_CYDLGFRAME = 10,
};

// Key flags and virtual keys of WM_CHAR: mp1 low = KC_* flags, mp1
// byte 2 = repeat count, byte 3 = scan code; mp2 low = character, mp2
// high = virtual key.
enum : USHORT {
    KC_CHAR = 0x0001,
    KC_VIRTUALKEY = 0x0002,
    KC_SCANCODE = 0x0004,
    KC_SHIFT = 0x0008,
    KC_CTRL = 0x0010,
    KC_ALT = 0x0020,
    KC_KEYUP = 0x0040,
    KC_PREVDOWN = 0x0080,
};
enum : USHORT {
    VK_BUTTON1 = 0x01, VK_BUTTON2 = 0x02, VK_BREAK = 0x04, VK_BACKSPACE = 0x05,
    VK_TAB = 0x06, VK_BACKTAB = 0x07, VK_NEWLINE = 0x08, VK_SHIFT = 0x09,
    VK_CTRL = 0x0a, VK_ALT = 0x0b, VK_ALTGRAF = 0x0c, VK_PAUSE = 0x0d,
    VK_CAPSLOCK = 0x0e, VK_ESC = 0x0f, VK_SPACE = 0x10, VK_PAGEUP = 0x11,
    VK_PAGEDOWN = 0x12, VK_END = 0x13, VK_HOME = 0x14, VK_LEFT = 0x15,
    VK_UP = 0x16, VK_RIGHT = 0x17, VK_DOWN = 0x18, VK_PRINTSCRN = 0x19,
    VK_INSERT = 0x1a, VK_DELETE = 0x1b, VK_SCRLLOCK = 0x1c, VK_NUMLOCK = 0x1d,
    VK_ENTER = 0x1e, VK_SYSRQ = 0x1f, VK_F1 = 0x20, VK_F2 = 0x21, VK_F3 = 0x22,
    VK_F4 = 0x23, VK_F5 = 0x24, VK_F6 = 0x25, VK_F7 = 0x26, VK_F8 = 0x27,
    VK_F9 = 0x28, VK_F10 = 0x29, VK_F11 = 0x2a, VK_F12 = 0x2b,
};

// Message box styles and answers.
enum : ULONG {
    MB_OK = 0x0000,
    MB_OKCANCEL = 0x0001,
    MB_RETRYCANCEL = 0x0002,
    MB_ABORTRETRYIGNORE = 0x0003,
    MB_YESNO = 0x0004,
    MB_YESNOCANCEL = 0x0005,
    MB_CANCEL = 0x0006,
    MB_ENTER = 0x0007,
    MB_ENTERCANCEL = 0x0008,
    MB_NOICON = 0x0000,
    MB_ICONQUESTION = 0x0010,
    MB_ICONEXCLAMATION = 0x0020,
    MB_ICONASTERISK = 0x0030,
    MB_ICONHAND = 0x0040,
    MB_QUERY = MB_ICONQUESTION,
    MB_WARNING = MB_ICONEXCLAMATION,
    MB_INFORMATION = MB_ICONASTERISK,
    MB_CRITICAL = MB_ICONHAND,
    MB_ERROR = MB_CRITICAL,
    MB_DEFBUTTON1 = 0x0000,
    MB_DEFBUTTON2 = 0x0100,
    MB_DEFBUTTON3 = 0x0200,
    MB_APPLMODAL = 0x0000,
    MB_SYSTEMMODAL = 0x1000,
    MB_HELP = 0x2000,
    MB_MOVEABLE = 0x4000,
};
enum : USHORT {
    MBID_OK = 1, MBID_CANCEL = 2, MBID_ABORT = 3, MBID_RETRY = 4, MBID_IGNORE = 5,
    MBID_YES = 6, MBID_NO = 7, MBID_HELP = 8, MBID_ENTER = 9, MBID_ERROR = 0xffff,
};

// Alarm kinds.
enum : ULONG { WA_WARNING = 0, WA_NOTE = 1, WA_ERROR = 2 };

// Colour indexes (CLR_*) and system colours (SYSCLR_*).
enum : LONG {
    CLR_ERROR = -255,
    CLR_DEFAULT = -3,
    CLR_WHITE = -2,
    CLR_BLACK = -1,
    CLR_BACKGROUND = 0,
    CLR_BLUE = 1,
    CLR_RED = 2,
    CLR_PINK = 3,
    CLR_GREEN = 4,
    CLR_CYAN = 5,
    CLR_YELLOW = 6,
    CLR_NEUTRAL = 7,
    CLR_DARKGRAY = 8,
    CLR_DARKBLUE = 9,
    CLR_DARKRED = 10,
    CLR_DARKPINK = 11,
    CLR_DARKGREEN = 12,
    CLR_DARKCYAN = 13,
    CLR_BROWN = 14,
    CLR_PALEGRAY = 15,
};
enum : LONG {
    SYSCLR_HELPHILITE = -62,
    SYSCLR_BUTTONMIDDLE = -59,
    SYSCLR_DIALOGBACKGROUND = -40,
    SYSCLR_WINDOWTEXT = -34,
    SYSCLR_WINDOW = -30,
    SYSCLR_BACKGROUND = -27,
};

// Pointers and bitmaps.
enum : LONG { SPTR_ARROW = 1, SPTR_TEXT = 2, SPTR_WAIT = 3, SPTR_SIZE = 4, SPTR_MOVE = 5 };
enum : LONG { SBMP_CHILDSYSMENU = 3, SBMP_SYSMENU = 17, SBMP_UPARROW = 33, SBMP_DNARROW = 34, SBMP_RTARROW = 35, SBMP_LFARROW = 36 };
enum : ULONG { DP_NORMAL = 0, DP_HALFTONED = 1, DP_INVERTED = 2 };
enum : ULONG { DBM_NORMAL = 0, DBM_INVERT = 1, DBM_HALFTONE = 2, DBM_STRETCH = 4, DBM_IMAGEATTRS = 8 };

// Gpi.
constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
enum : LONG { DRO_FILL = 1, DRO_OUTLINE = 2, DRO_OUTLINEFILL = 3 };
enum : ULONG { PU_PELS = 0x0008, GPIT_MICRO = 0x1000, GPIA_ASSOC = 0x4000 };
constexpr LONG OD_MEMORY = 8;

// The user profile.
constexpr HINI HINI_PROFILE = 0;
constexpr HINI HINI_USERPROFILE = 0xffffffff;

// Switch list.
enum : ULONG { SWL_INVISIBLE = 1, SWL_GRAYED = 2, SWL_VISIBLE = 4 };
enum : ULONG { SWL_NOTJUMPABLE = 1, SWL_JUMPABLE = 2 };
