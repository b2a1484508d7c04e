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

// BOOL is a plain 32-bit integer, so values other than 0 and 1 fit in it. Test a result for
// non-zero rather than comparing it with TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr uint32_t NULLHANDLE = 0;

// Parameter packing. Words are 16-bit halves of the low 32 bits.
constexpr MPARAM MPVOID = 0;
// The cast to USHORT drops everything above 16 bits, so a negative number is not sign-extended:
// LIT_END (-1) travels as 0x0000FFFF. The receiver has to cast SHORT1FROMMP back to SHORT to see
// -1 again.
constexpr MPARAM MPFROMSHORT(unsigned s) { return (MPARAM)(USHORT)s; }
// The high half is widened to ULONG before the shift, because a USHORT would be promoted to int
// and 0x8000 << 16 does not fit in a positive int. With lo = 2 and hi = 3 the result is
// 0x00030002.
constexpr MPARAM MPFROM2SHORT(unsigned lo, unsigned hi) { return (MPARAM)(((ULONG)(USHORT)hi << 16) | (USHORT)lo); }
// Going through ULONG zero-extends the value where MPARAM has 64 bits: -1 becomes 0xFFFFFFFF, not
// a word of all ones. LONGFROMMP turns it back into -1.
constexpr MPARAM MPFROMLONG(long l) { return (MPARAM)(ULONG)l; }
constexpr MPARAM MPFROMHWND(HWND h) { return (MPARAM)h; }
// This packing keeps the full width of the pointer, so only PVOIDFROMMP may unpack it; the other
// readers cut it to 32 or 16 bits. It is inline and not constexpr because turning a pointer into
// an integer is not a constant expression.
inline MPARAM MPFROMP(const void *p) { return (MPARAM)p; }
// The answer is unsigned. A signed value such as a coordinate or a list index needs a cast to
// SHORT, or -1 reads as 65535.
constexpr USHORT SHORT1FROMMP(MPARAM mp) { return (USHORT)(mp & 0xFFFF); }
constexpr USHORT SHORT2FROMMP(MPARAM mp) { return (USHORT)((mp >> 16) & 0xFFFF); }
// The value is first cut to its low 32 bits and then taken as signed, so it does not matter what
// stands in the upper half of a 64-bit parameter.
constexpr LONG LONGFROMMP(MPARAM mp) { return (LONG)(ULONG)mp; }
constexpr HWND HWNDFROMMP(MPARAM mp) { return (HWND)mp; }
inline void *PVOIDFROMMP(MPARAM mp) { return (void *)mp; }
// Signed 16-bit answers lose their sign here: LIT_NONE comes back as 0xFFFF. Compare
// (SHORT)SHORT1FROMMR(mr) with LIT_NONE, since the unsigned 65535 never equals -1.
constexpr MRESULT MRFROMSHORT(unsigned s) { return (MRESULT)(USHORT)s; }
constexpr MRESULT MRFROMLONG(long l) { return (MRESULT)(ULONG)l; }
constexpr USHORT SHORT1FROMMR(MRESULT mr) { return (USHORT)(mr & 0xFFFF); }

struct POINTL {
    LONG x, y;
};
// The order is left, bottom, right, top, and y grows upwards from the lower edge. A brace
// initializer must follow it: {0, 0, 640, 480} is 640 wide and 480 high, with yTop = 480.
struct RECTL {
    LONG xLeft, yBottom, xRight, yTop;
};
struct SIZEL {
    LONG cx, cy;
};

// post_to in queue.cpp fills this by position, so the order of the fields must not change. It
// stamps time in milliseconds cut to 32 bits, which wraps after about 49.7 days, and leaves ptl at
// 0, 0. An hwnd of 0 marks a message posted to the queue itself.
struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
};

// The height stands before the width and y before x, the reverse of the usual argument order, so a
// positional initializer is easy to get wrong. fl holds the SWP_* bits that say which of the other
// fields count.
struct SWP {
    ULONG fl;
    LONG cy, cx, y, x;
    HWND hwndInsertBehind;
    HWND hwnd;
};

// Special windows.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
// HWND_TOP and HWND_BOTTOM are places in the stacking order, given where a sibling to insert
// behind is expected. They share the number space of window handles, so no real window may have
// the handles 1 to 4.
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// Window messages.
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_ACTIVATE = 0x000d;
constexpr ULONG WM_SETFOCUS = 0x000f;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_CLOSE = 0x0029;
// WinGetMsg answers FALSE for this message, which ends the usual message loop, and it gets through
// whatever filter the caller gave.
constexpr ULONG WM_QUIT = 0x002a;
constexpr ULONG WM_ERASEBACKGROUND = 0x004f;
// The low word of mp1 is the control's id and the high word its notification code. The codes are
// numbered per class: 1 is BN_CLICKED, EN_SETFOCUS and LN_SELECT alike, so look at the id before
// the code.
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_VSCROLL = 0x0031;
constexpr ULONG WM_HSCROLL = 0x0032;
constexpr ULONG WM_INITMENU = 0x0033;
constexpr ULONG WM_DRAWITEM = 0x0036;
constexpr ULONG WM_MEASUREITEM = 0x0037;
constexpr ULONG WM_CONTROLPOINTER = 0x0038;
constexpr ULONG WM_INITDLG = 0x003b;
// queue.cpp sends this to each frame directly on the desktop when the session manager asks
// programs to save their data.
constexpr ULONG WM_SAVEAPPLICATION = 0x003e;
constexpr ULONG WM_FORMATFRAME = 0x0041;
constexpr ULONG WM_UPDATEFRAME = 0x0042;
constexpr ULONG WM_SETICON = 0x0044;
constexpr ULONG WM_SETACCELTABLE = 0x0047;
// The mouse messages run without a gap from 0x0070 to 0x0076, so a first/last filter of
// WM_MOUSEMOVE and WM_BUTTON2DBLCLK picks just these. WM_CHAR at 0x007a lies outside that range.
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
constexpr ULONG WM_CHAR = 0x007a;
// Messages private to a program or window class start here; lower numbers belong to the system and
// its controls.
constexpr ULONG WM_USER = 0x1000;

// Button messages and notifications.
constexpr ULONG BM_CLICK = 0x0120;
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;
constexpr ULONG BM_QUERYHILITE = 0x0122;
constexpr ULONG BM_SETHILITE = 0x0123;
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;
constexpr ULONG BM_SETDEFAULT = 0x0126;
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT BN_DBLCLICKED = 2;
constexpr USHORT BN_PAINT = 3;

// Entry field messages and notifications.
constexpr ULONG EM_QUERYCHANGED = 0x0140;
constexpr ULONG EM_QUERYSEL = 0x0141;
constexpr ULONG EM_SETSEL = 0x0142;
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
constexpr USHORT EN_SETFOCUS = 1;
constexpr USHORT EN_KILLFOCUS = 2;
constexpr USHORT EN_CHANGE = 4;

// List box messages, special indexes and notifications.
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;
constexpr ULONG LM_SELECTITEM = 0x0164;
constexpr ULONG LM_QUERYSELECTION = 0x0165;
constexpr ULONG LM_SETITEMTEXT = 0x0166;
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;
constexpr ULONG LM_SETITEMHEIGHT = 0x016b;
constexpr ULONG LM_QUERYTOPINDEX = 0x016c;
constexpr ULONG LM_DELETEALL = 0x016e;
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_SORTDESCENDING = -3;
// The negative indexes repeat, and the direction gives the meaning: -1 is LIT_END as a place to
// insert, LIT_FIRST as the start of a selection query and LIT_NONE as its answer.
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_FIRST = -1;
// This has the same value as LIT_SORTDESCENDING. As an answer -3 is an error, as an insert
// position it asks for sorting.
constexpr SHORT LIT_ERROR = -3;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;

// Multi-line edit messages.
constexpr ULONG MLM_SETTEXTLIMIT = 0x01b0;
constexpr ULONG MLM_INSERT = 0x01bb;
constexpr ULONG MLM_SETSEL = 0x01c1;
constexpr ULONG MLM_QUERYSEL = 0x01c2;
constexpr ULONG MLM_COPY = 0x01d6;
constexpr ULONG MLM_SETREADONLY = 0x01b6;
constexpr USHORT MLFQS_MINMAXSEL = 0;
constexpr USHORT MLFQS_MINSEL = 1;
constexpr USHORT MLFQS_MAXSEL = 2;

// Menu messages.
constexpr ULONG MM_INSERTITEM = 0x0180;
constexpr ULONG MM_DELETEITEM = 0x0181;
constexpr ULONG MM_QUERYITEM = 0x0182;
constexpr ULONG MM_SETITEMATTR = 0x0192;
constexpr ULONG MM_QUERYITEMTEXT = 0x018b;
constexpr ULONG MM_SETITEMTEXT = 0x018e;
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
constexpr ULONG MM_STARTMENUMODE = 0x0185;
constexpr ULONG MM_ENDMENUMODE = 0x0186;

// Command sources (low word of mp2 of WM_COMMAND).
constexpr USHORT CMDSRC_OTHER = 0;
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;

// System commands.
constexpr USHORT SC_SIZE = 0x8000;
constexpr USHORT SC_MOVE = 0x8001;
constexpr USHORT SC_MINIMIZE = 0x8002;
constexpr USHORT SC_MAXIMIZE = 0x8003;
constexpr USHORT SC_CLOSE = 0x8004;
constexpr USHORT SC_RESTORE = 0x8008;

// Frame control ids.
constexpr USHORT FID_SYSMENU = 0x8002;
// The FID_* and SC_* numbers overlap: 0x8004 is both FID_MINMAX and SC_CLOSE, 0x8008 both
// FID_CLIENT and SC_RESTORE. They never mix as long as FID_* is used as a child window id and SC_*
// as a system command.
constexpr USHORT FID_TITLEBAR = 0x8003;
constexpr USHORT FID_MINMAX = 0x8004;
constexpr USHORT FID_MENU = 0x8005;
constexpr USHORT FID_VERTSCROLL = 0x8006;
constexpr USHORT FID_HORZSCROLL = 0x8007;
constexpr USHORT FID_CLIENT = 0x8008;

// Dialog ids.
constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;
// As a USHORT this is 65535, so comparing it with -1 fails; compare with the constant.
constexpr USHORT DID_ERROR = 0xffff;

// Frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
// This is FCF_MINBUTTON | FCF_MAXBUTTON (0x10 + 0x20). A plain & test is already true with one of
// the two buttons; compare the masked value with 0x30 to ask for both.
constexpr ULONG FCF_MINMAX = 0x00000030;
constexpr ULONG FCF_VERTSCROLL = 0x00000040;
constexpr ULONG FCF_HORZSCROLL = 0x00000080;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
constexpr ULONG FCF_ICON = 0x00004000;
constexpr ULONG FCF_ACCELTABLE = 0x00008000;
// 0xCC3F is title bar, system menu, menu and size border (0x000F), both minmax buttons (0x0030),
// shell position and task list (0x0C00), icon and accelerator table (0xC000). Scroll bars are not
// in it.
constexpr ULONG FCF_STANDARD = 0x0000CC3F;

// Window styles (high half) shared by all classes.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_SYNCPAINT = 0x02000000;
// The shared styles end at this bit. The low 16 bits belong to the window class, so the same bit
// means different things for a frame, a button and an entry field.
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;
// Frame styles.
constexpr ULONG FS_DLGBORDER = 0x00000080;
// FS_* and FCF_* do not share values: 0x0100 is FS_BORDER as a frame style but FCF_DLGBORDER as a
// creation flag. A word of one kind has to be translated, not passed on as the other.
constexpr ULONG FS_BORDER = 0x00000100;
constexpr ULONG FS_SIZEBORDER = 0x00000200;
constexpr ULONG FS_NOMOVEWITHOWNER = 0x00000040;
// Class styles.
constexpr ULONG CS_SIZEREDRAW = 0x00000004;
constexpr ULONG CS_SYNCPAINT = 0x02000000;

// Button styles.
constexpr ULONG BS_PUSHBUTTON = 0;
constexpr ULONG BS_CHECKBOX = 1;
constexpr ULONG BS_AUTOCHECKBOX = 2;
constexpr ULONG BS_RADIOBUTTON = 3;
constexpr ULONG BS_AUTORADIOBUTTON = 4;
constexpr ULONG BS_USERBUTTON = 7;
// The button kinds are numbers, not bits, so mask with this before comparing. BS_RADIOBUTTON is 3,
// and 3 & BS_CHECKBOX is non-zero although a radio button is no check box.
constexpr ULONG BS_PRIMARYSTYLES = 0x000f;
constexpr ULONG BS_HELP = 0x0100;
constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;
constexpr ULONG BS_DEFAULT = 0x0400;
// Static styles.
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0002;
// The static kinds are numbers as well: SS_ICON (3) equals SS_TEXT | SS_GROUPBOX. Alignment is
// added with the DT_* bits from 0x0100 up, as in SS_TEXT | DT_CENTER = 0x0101.
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG SS_BITMAP = 0x0004;
constexpr ULONG SS_FGNDRECT = 0x0005;
constexpr ULONG SS_HALFTONERECT = 0x0006;
constexpr ULONG SS_BKGNDRECT = 0x0007;
constexpr ULONG SS_FGNDFRAME = 0x0008;
constexpr ULONG SS_HALFTONEFRAME = 0x0009;
constexpr ULONG SS_BKGNDFRAME = 0x000a;
// Text drawing flags (WinDrawText and static text alignment).
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_QUERYEXTENT = 0x0002;
constexpr ULONG DT_UNDERSCORE = 0x0010;
constexpr ULONG DT_STRIKEOUT = 0x0020;
constexpr ULONG DT_TEXTATTRS = 0x0040;
constexpr ULONG DT_EXTERNALLEADING = 0x0080;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
// DT_TOP and DT_LEFT are 0 and cannot be tested with &. They hold when neither of the other
// alignments of their direction is set.
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_HALFTONE = 0x1000;
constexpr ULONG DT_MNEMONIC = 0x2000;
constexpr ULONG DT_WORDBREAK = 0x4000;
constexpr ULONG DT_ERASERECT = 0x8000;
// Entry field styles.
constexpr ULONG ES_LEFT = 0;
constexpr ULONG ES_CENTER = 1;
constexpr ULONG ES_RIGHT = 2;
constexpr ULONG ES_AUTOSCROLL = 4;
constexpr ULONG ES_MARGIN = 8;
constexpr ULONG ES_AUTOTAB = 0x10;
constexpr ULONG ES_READONLY = 0x20;
constexpr ULONG ES_UNREADABLE = 0x80;
// List box styles.
constexpr ULONG LS_MULTIPLESEL = 1;
constexpr ULONG LS_OWNERDRAW = 2;
constexpr ULONG LS_NOADJUSTPOS = 4;
constexpr ULONG LS_HORZSCROLL = 8;
constexpr ULONG LS_EXTENDEDSEL = 0x10;
// Multi-line edit styles.
constexpr ULONG MLS_WORDWRAP = 1;
constexpr ULONG MLS_BORDER = 2;
constexpr ULONG MLS_VSCROLL = 4;
constexpr ULONG MLS_HSCROLL = 8;
constexpr ULONG MLS_READONLY = 0x10;
constexpr ULONG MLS_IGNORETAB = 0x20;

// Window position flags.
constexpr ULONG SWP_SIZE = 0x0001;
// Each bit makes some fields of a position call count. With SWP_MOVE | SWP_ZORDER (0x0006), x, y
// and the sibling to insert behind are used, and cx and cy are ignored.
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_NOADJUST = 0x0040;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// Frame update flags (WM_UPDATEFRAME).
constexpr ULONG FCF_UPDATE_ALL = 0xffffffff;

// WinQueryWindow relations.
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;
constexpr LONG QW_NEXTTOP = 6;
constexpr LONG QW_PREVTOP = 7;
constexpr LONG QW_FRAMEOWNER = 8;
// Window word indexes beyond the class's own bytes.
constexpr LONG QWL_USER = 0;

// System values.
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXFULLSCREEN = 26;
constexpr LONG SV_CYFULLSCREEN = 27;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CYMENU = 32;
constexpr LONG SV_CXSIZEBORDER = 4;
constexpr LONG SV_CYSIZEBORDER = 5;
constexpr LONG SV_CXDLGFRAME = 9;
constexpr LONG SV_CYDLGFRAME = 10;

// Key flags and virtual keys of WM_CHAR: mp1 low = KC_* flags, mp1
// byte 2 = repeat count, byte 3 = scan code; mp2 low = character, mp2
// high = virtual key.
constexpr USHORT KC_CHAR = 0x0001;
// The flags say which parts of mp2 to read, and must be tested first, because VK_F1 and the space
// character are both 0x20. Shift+F1 pressed once, without a scan code, is mp1 = 0x0001000A (repeat
// count 1, KC_SHIFT | KC_VIRTUALKEY) and mp2 = 0x00200000.
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
// A release arrives as a WM_CHAR too, so a handler that does not test this flag acts twice for one
// keystroke.
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;
constexpr USHORT VK_BUTTON1 = 0x01;
constexpr USHORT VK_BUTTON2 = 0x02;
constexpr USHORT VK_BREAK = 0x04;
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0a;
constexpr USHORT VK_ALT = 0x0b;
constexpr USHORT VK_ALTGRAF = 0x0c;
constexpr USHORT VK_PAUSE = 0x0d;
constexpr USHORT VK_CAPSLOCK = 0x0e;
constexpr USHORT VK_ESC = 0x0f;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_PRINTSCRN = 0x19;
constexpr USHORT VK_INSERT = 0x1a;
constexpr USHORT VK_DELETE = 0x1b;
constexpr USHORT VK_SCRLLOCK = 0x1c;
constexpr USHORT VK_NUMLOCK = 0x1d;
// This is the Enter key of the numeric keypad; the main one gives VK_NEWLINE. Code that waits for
// Enter has to accept both.
constexpr USHORT VK_ENTER = 0x1e;
constexpr USHORT VK_SYSRQ = 0x1f;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F6 = 0x25;
constexpr USHORT VK_F7 = 0x26;
constexpr USHORT VK_F8 = 0x27;
constexpr USHORT VK_F9 = 0x28;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_F11 = 0x2a;
// The function keys are consecutive, so Fn is VK_F1 + n - 1; for F12 that is 0x20 + 11 = 0x2b.
constexpr USHORT VK_F12 = 0x2b;

// Message box styles and answers.
constexpr ULONG MB_OK = 0x0000;
// A style word is built of fields: buttons in the lowest four bits, icon above them, then the
// default button. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0114.
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_ENTERCANCEL = 0x0008;
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
// The icons are numbers within their field: 0x30 contains the bits of both MB_ICONQUESTION and
// MB_ICONEXCLAMATION. Mask the field and compare, do not test single bits.
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_QUERY = MB_ICONQUESTION;
constexpr ULONG MB_WARNING = MB_ICONEXCLAMATION;
constexpr ULONG MB_INFORMATION = MB_ICONASTERISK;
constexpr ULONG MB_CRITICAL = MB_ICONHAND;
constexpr ULONG MB_ERROR = MB_CRITICAL;
constexpr ULONG MB_DEFBUTTON1 = 0x0000;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_HELP = 0x2000;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr USHORT MBID_OK = 1;
constexpr USHORT MBID_CANCEL = 2;
constexpr USHORT MBID_ABORT = 3;
constexpr USHORT MBID_RETRY = 4;
constexpr USHORT MBID_IGNORE = 5;
// Answers and button sets are numbered apart: 6 is MBID_YES as an answer but MB_CANCEL as a style.
// Only MBID_OK and MBID_CANCEL agree with DID_OK and DID_CANCEL.
constexpr USHORT MBID_YES = 6;
constexpr USHORT MBID_NO = 7;
constexpr USHORT MBID_HELP = 8;
constexpr USHORT MBID_ENTER = 9;
constexpr USHORT MBID_ERROR = 0xffff;

// Alarm kinds.
constexpr ULONG WA_WARNING = 0;
constexpr ULONG WA_NOTE = 1;
constexpr ULONG WA_ERROR = 2;

// Colour indexes (CLR_*) and system colours (SYSCLR_*).
constexpr LONG CLR_ERROR = -255;
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
// 0 is a real colour index, so a zero COLOR cannot stand for "none given"; CLR_DEFAULT or
// CLR_ERROR can.
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;
// The system colours lie from -62 to -27, clear of the CLR_* values, so one COLOR argument can
// carry either kind.
constexpr LONG SYSCLR_HELPHILITE = -62;
constexpr LONG SYSCLR_BUTTONMIDDLE = -59;
constexpr LONG SYSCLR_DIALOGBACKGROUND = -40;
constexpr LONG SYSCLR_WINDOWTEXT = -34;
constexpr LONG SYSCLR_WINDOW = -30;
constexpr LONG SYSCLR_BACKGROUND = -27;

// Pointers and bitmaps.
constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;
constexpr LONG SPTR_SIZE = 4;
// WinQuerySysPointer accepts the range SPTR_ARROW to SPTR_MOVE, and pointer.cpp uses 0 to mark a
// program's own pointer. Keep these ids consecutive and above 0.
constexpr LONG SPTR_MOVE = 5;
constexpr LONG SBMP_CHILDSYSMENU = 3;
constexpr LONG SBMP_SYSMENU = 17;
constexpr LONG SBMP_UPARROW = 33;
constexpr LONG SBMP_DNARROW = 34;
constexpr LONG SBMP_SBUPARROW = 35; // the scroll bar's arrows
constexpr LONG SBMP_SBDNARROW = 36;
constexpr ULONG DP_NORMAL = 0;
constexpr ULONG DP_HALFTONED = 1;
constexpr ULONG DP_INVERTED = 2;
constexpr ULONG DBM_NORMAL = 0;
// Inverting and halftoning are swapped against DP_*: 1 is DBM_INVERT but DP_HALFTONED, 2 is
// DBM_HALFTONE but DP_INVERTED. Flags for a bitmap must not be handed to the pointer call.
constexpr ULONG DBM_INVERT = 1;
constexpr ULONG DBM_HALFTONE = 2;
constexpr ULONG DBM_STRETCH = 4;
constexpr ULONG DBM_IMAGEATTRS = 8;

// Gpi.
constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
// Unlike GPI_ERROR this failure is non-zero, so a plain truth test takes it for success.
constexpr LONG GPI_ALTERROR = -1;
constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_ASSOC = 0x4000;
constexpr LONG OD_MEMORY = 8;

// The user profile.
constexpr HINI HINI_PROFILE = 0;
constexpr HINI HINI_USERPROFILE = 0xffffffff;

// Switch list.
constexpr ULONG SWL_INVISIBLE = 1;
constexpr ULONG SWL_GRAYED = 2;
constexpr ULONG SWL_VISIBLE = 4;
// The jump values reuse the numbers of the visibility values, 1 and 2, as they go into a different
// field of a switch list entry.
constexpr ULONG SWL_NOTJUMPABLE = 1;
constexpr ULONG SWL_JUMPABLE = 2;
