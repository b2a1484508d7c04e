// The window system layer: Presentation Manager style calls over Qt 6
// Widgets. Texts passed in and out are code page 437 bytes; the layer
// converts at the Qt boundary.
//
// Windows live on the thread that runs the Qt application (the thread that
// called WinInitialize first). Other threads get an anchor and a queue of
// their own and may post or send to those windows; a sent message runs on
// the window's thread while the sender waits. Handles are never reused: a
// message to a null or destroyed window does nothing and answers 0.
#pragma once
#include "pmtypes.h"
#include "templates.h"
#include <string>

// Anchor and queue (queue.cpp).
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG size);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinCancelShutdown(HMQ hmq, BOOL cancel_always);
BOOL WinGetMsg(HAB hab, QMSG *qmsg, HWND filter, ULONG first, ULONG last);
constexpr ULONG PM_NOREMOVE = 0;
constexpr ULONG PM_REMOVE = 1;
BOOL WinPeekMsg(HAB hab, QMSG *qmsg, HWND filter, ULONG first, ULONG last, ULONG options);
MRESULT WinDispatchMsg(HAB hab, const QMSG *qmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
HAB WinQueryAnchorBlock(HWND hwnd);

// Classes and window words (class.cpp).
BOOL WinRegisterClass(HAB hab, PCSZ name, PFNWP proc, ULONG class_style, ULONG window_words);
// QWS_ID reads the window's id.
constexpr LONG QWS_ID = -1;
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
// QWL_USER beyond the class's words holds a pointer-sized value.
BOOL WinSetWindowPtr(HWND hwnd, LONG index, void *value);
void *WinQueryWindowPtr(HWND hwnd, LONG index);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Windows (window.cpp).
HWND WinCreateWindow(HWND parent, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                     HWND behind, ULONG id, void *ctl_data, void *pres_params);
HWND WinCreateStdWindow(HWND parent, ULONG frame_style, ULONG *fcf, PCSZ client_class, PCSZ title, ULONG client_style,
                        HMODULE hmod, ULONG resource_id, HWND *client);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG relation);
BOOL WinSetParent(HWND hwnd, HWND parent, BOOL redraw);
BOOL WinSetOwner(HWND hwnd, HWND owner);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinEnableControl(HWND dialog, ULONG id, BOOL enable);
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, SWP *swp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL *rect);
// The least height at which a control shows one line whole: a line of its
// font with its border, for a list one item with its border and, when it
// has one, its horizontal scroll bar. Layouts that size controls use it.
LONG pm_one_line_height(HWND control);
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL *points, LONG count);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
HWND WinQueryActiveWindow(HWND desktop);
BOOL WinSetActiveWindow(HWND desktop, HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG max, PSZ buffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG max, PSZ buffer);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable);
HWND WinWindowFromPoint(HWND parent, const POINTL *point, BOOL children);
// Child enumeration in z-order (top first).
using HENUM = uint32_t;
HENUM WinBeginEnumWindows(HWND parent);
HWND WinGetNextWindow(HENUM henum);
BOOL WinEndEnumWindows(HENUM henum);
LONG WinQuerySysValue(HWND desktop, LONG index);
// The desktop's colour of a system colour index.
LONG WinQuerySysColor(HWND desktop, LONG index, LONG reserved);
ULONG WinQueryClassName(HWND hwnd, LONG max, PSZ buffer);

// The paint notice of a user-drawn button (WM_CONTROL, BN_PAINT): mp2
// points at this record; the owner draws into hps in the given state.
struct USERBUTTON {
    HWND hwnd;
    HPS hps;
    ULONG fsState;
    ULONG fsStateOld;
};
constexpr ULONG BDS_HILITED = 0x0100;
constexpr ULONG BDS_DISABLED = 0x0200;
constexpr ULONG BDS_DEFAULT = 0x0400;

// An owner-drawn list item (WM_DRAWITEM, mp2). hps draws on the item only:
// rclItem is the item's rectangle in it. The owner draws the item plain and
// answers TRUE; the list then shows the selection by inverting the item.
// Answering FALSE leaves the drawing to the list.
struct OWNERITEM {
    HWND hwnd;
    HPS hps;
    ULONG fsState;
    ULONG fsAttribute;
    ULONG fsStateOld;
    ULONG fsAttributeOld;
    RECTL rclItem;
    LONG idItem;
    ULONG hItem;
};

// Dialogs from templates (dialog.cpp, defdlg.cpp).
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, ULONG id, void *create_params);
HWND WinCreateDlg(HWND parent, HWND owner, PFNWP proc, const DlgTemplate *tmpl, void *create_params);
ULONG WinProcessDlg(HWND dialog);
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE hmod, ULONG id, void *create_params);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Pixels of a distance in dialog units of a window's dialog font.
LONG pm_dialog_units_x(HWND dialog, LONG units);
LONG pm_dialog_units_y(HWND dialog, LONG units);

// Presentation parameters (presparam.cpp): a font "points.face" (FALSE
// when the face is not there) or a colour as 0xRRGGBB.
constexpr ULONG PP_FOREGROUNDCOLOR = 1;
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_FONTNAMESIZE = 15;
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void *value);

// Menus and accelerators (menu.cpp, accel.cpp).
HACCEL WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG id);
HACCEL WinCreateAccelTable(HAB hab, const AccelTemplate &entries);
BOOL WinDestroyAccelTable(HACCEL haccel);
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND frame); // frame 0: the queue's
HACCEL WinQueryAccelTable(HAB hab, HWND frame);
HWND WinLoadMenu(HWND frame, HMODULE hmod, ULONG id);

// Message boxes (msgbox.cpp).
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ caption, ULONG id, ULONG style);

// Sounds: the error alarm goes through the kernel's sound layer, as DosBeep.
BOOL WinAlarm(HWND desktop, ULONG kind);

// Painting and Gpi (painting.cpp, gpi.cpp).
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL *update);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);
BOOL WinInvalidateRect(HWND hwnd, const RECTL *rect, BOOL children);
BOOL WinValidateRect(HWND hwnd, const RECTL *rect, BOOL children);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinFillRect(HPS hps, const RECTL *rect, LONG color);
LONG WinDrawText(HPS hps, LONG count, PCSZ text, RECTL *rect, LONG fore, LONG back, ULONG flags);
BOOL WinDrawBitmap(HPS hps, HBITMAP hbm, const RECTL *src, const POINTL *dst, LONG fore, LONG back, ULONG flags);
BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG flags);
struct DEVOPENSTRUC {
    PCSZ pszLogAddress;
    PCSZ pszDriverName;
};
HDC DevOpenDC(HAB hab, LONG type, PCSZ token, LONG count, const DEVOPENSTRUC *data, HDC compat);
BOOL DevCloseDC(HDC hdc);
HPS GpiCreatePS(HAB hab, HDC hdc, const SIZEL *size, ULONG options);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiSetColor(HPS hps, LONG color);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG color);
BOOL GpiMove(HPS hps, const POINTL *point);
LONG GpiLine(HPS hps, const POINTL *point);
LONG GpiBox(HPS hps, LONG control, const POINTL *corner, LONG hround, LONG vround);
LONG GpiCharStringAt(HPS hps, const POINTL *point, LONG count, PCSZ text);
LONG GpiCharString(HPS hps, LONG count, PCSZ text);
struct FONTMETRICS {
    char szFacename[32];
    LONG lAveCharWidth;
    LONG lMaxBaselineExt;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lEmHeight;
    LONG lExternalLeading;
    SHORT sNominalPointSize; // decipoints
    USHORT fsDefn;           // FM_DEFN_OUTLINE for scalable faces
};
constexpr USHORT FM_DEFN_OUTLINE = 0x0001;
BOOL GpiQueryFontMetrics(HPS hps, LONG size, FONTMETRICS *metrics);
// The fonts of the system: with *count 0 the answer is how many there are;
// otherwise up to *count records are filled (and *count set to how many),
// and the answer is how many were left out. Each face comes in a few
// fixed sizes, so every record names a size ("10.DejaVu Sans Mono").
constexpr ULONG QF_PUBLIC = 1;
constexpr ULONG QF_PRIVATE = 2;
LONG GpiQueryFonts(HPS hps, ULONG options, PCSZ face, LONG *count, LONG size, FONTMETRICS *metrics);
HBITMAP GpiLoadBitmap(HPS hps, HMODULE hmod, ULONG id, LONG cx, LONG cy);
BOOL GpiDeleteBitmap(HBITMAP hbm);
HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm);
HBITMAP WinGetSysBitmap(HWND desktop, ULONG id);

// Pointers (pointer.cpp).
HPOINTER WinLoadPointer(HWND desktop, HMODULE hmod, ULONG id);
BOOL WinDestroyPointer(HPOINTER hptr);
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
BOOL WinSetPointer(HWND desktop, HPOINTER hptr);
HPOINTER WinQueryPointer(HWND desktop);

// The clipboard (clipboard.cpp), text only: data is the address of a
// NUL-terminated code page 437 text, copied when it is set; a queried text
// stays valid until WinCloseClipbrd.
constexpr ULONG CF_TEXT = 1;
constexpr ULONG CFI_POINTER = 0x0400;
constexpr ULONG CFI_SELECTOR = 0x0200;
BOOL WinOpenClipbrd(HAB hab);
BOOL WinEmptyClipbrd(HAB hab);
BOOL WinSetClipbrdData(HAB hab, uintptr_t data, ULONG format, ULONG format_info);
uintptr_t WinQueryClipbrdData(HAB hab, ULONG format);
BOOL WinCloseClipbrd(HAB hab);

// Strings from the program's resources.
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG max, PSZ buffer);

// Timers (timer.cpp). WM_TIMER is posted, at most one pending per timer.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG timeout_ms);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);

// Switch list (switchlist.cpp).
struct SWCNTRL {
    HWND hwnd;
    HWND hwndIcon;
    uint32_t hprog;
    uint32_t idProcess;
    uint32_t idSession;
    ULONG uchVisibility;
    ULONG fbJump;
    char szSwtitle[96];
    ULONG bProgType;
};
HSWITCH WinAddSwitchEntry(const SWCNTRL *entry);
ULONG WinRemoveSwitchEntry(HSWITCH hswitch);
ULONG WinQuerySwitchEntry(HSWITCH hswitch, SWCNTRL *entry);

// The help manager (help.cpp). The help library is a text file of our
// own: its first line is "TOVIN HELP 1", and each panel begins with a line
// ":panel <id> <title>" followed by its text.
struct HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;
    PCSZ pszTutorialName;
    uintptr_t phtHelpTable; // 0xFFFF0000 | resource id: a table of the resources
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PCSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PCSZ pszHelpLibraryName;
};
constexpr ULONG HMERR_NO_HELP_TABLE = 0x1002;
constexpr ULONG HMERR_LOAD_DLL = 0x1006;
constexpr ULONG HMERR_INVALID_LIBRARY = 0x1010;
HWND WinCreateHelpInstance(HAB hab, HELPINIT *init);
BOOL WinDestroyHelpInstance(HWND help);
BOOL WinAssociateHelpInstance(HWND help, HWND frame);
HWND WinQueryHelpInstance(HWND hwnd);

// The user profile (profile.cpp): a per-user INI file of code page 437
// bytes, $XDG_CONFIG_HOME/tovin/user.ini (else ~/.config/tovin/user.ini).
// The query answers the length copied including the NUL; the buffer is
// always terminated within `max`.
ULONG PrfQueryProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ def, PSZ buffer, ULONG max);
BOOL PrfWriteProfileString(HINI hini, PCSZ app, PCSZ key, PCSZ value); // value 0 deletes
LONG PrfQueryProfileInt(HINI hini, PCSZ app, PCSZ key, LONG def);
BOOL WinWriteProfileString(HAB hab, PCSZ app, PCSZ key, PCSZ value);
ULONG WinQueryProfileString(HAB hab, PCSZ app, PCSZ key, PCSZ def, PSZ buffer, ULONG max);
// Where the user profile lives; a test points it at a file of its own.
std::string pm_user_profile_path();
void pm_set_user_profile_path(const std::string &path);
