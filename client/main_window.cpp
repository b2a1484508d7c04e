/*
 * Paints a centred title and turns a menu choice into a modal panel, a help call or a request to
 * close. NewCalWndProc receives the window's messages and hands WM_COMMAND to command(), which
 * looks the id up in the panels table first and then in a short switch. While init is nonzero, a
 * choice other than Exit must first get through the logon dialog. register_client_resources has to
 * run before the dialogs are opened, because they are found by the ids registered there.
 */
#include "client/main_window.h"

#include "client/client_state.h"
#include "client/list_panels.h"
#include "client/messages.h"
#include "client/panel_common.h"
#include "client/request_panels.h"
#include "client/select_panels.h"
#include "client/selection.h"
#include "client/tovinas.h"
#include "platform/pm/pm.h"
#include "platform/pm/resources.h"

const char szText[] = "Remote Calendar system of TOVIN";

namespace {

const MenuTemplate main_menu = {
    {MI_ACCESS,
     "~Access",
     MIS_SUBMENU,
     0,
     {
         {MI_EDIT_LIST, "~Edit list of Calendars..."},
         {MI_SELECT_PERSONS, "~Select Persons' Calendars ..."},
         {MI_VIEW,
          "~View",
          MIS_SUBMENU,
          0,
          {
              {MI_QUERY_DATE, "Query ~date..."},
              {MI_QUERY_TIME, "Query ~time..."},
              {MI_CHECK_AUTH, "C~heck authorization..."},
          }},
         {MI_SET_CANCEL,
          "Set/~Cancel Appointments",
          MIS_SUBMENU,
          0,
          {
              {MI_SET_APPT, "~Set appointment..."},
              {MI_CANCEL_APPT, "~Cancel appointment..."},
          }},
     }},
    {MI_AUTHORIZE,
     "~Authorize",
     MIS_SUBMENU,
     0,
     {
         {MI_CHANGE_ACCESS, "~Create or change user's access..."},
     }},
    {MI_EXIT_MENU,
     "E~xit",
     MIS_SUBMENU,
     0,
     {
         {MI_EXIT, "E~xit"},
         {MI_RESUME, "~Resume"},
     }},
    {MI_ABOUT_MENU,
     "A~bout",
     MIS_SUBMENU,
     0,
     {
         {MI_ABOUT, "About the authors"},
     }},
    {MI_HELP, "~Help", MIS_TEXT | MIS_BUTTONSEPARATOR},
};

const DlgTemplate about_tmpl{DLG_ABOUT,
                             "About",
                             60,
                             50,
                             197,
                             101 + TITLE_ROOM,
                             FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
                             WS_VISIBLE,
                             {
                                 {9161, WC_STATIC, 4, 84, 189, 9, "TOVINAS", DT_CENTER},
                                 {9162, WC_STATIC, 4, 72, 189, 9, "The remote calendar client of TOVIN", DT_CENTER},
                                 {9163, WC_STATIC, 4, 60, 189, 9, "Queries, books and cancels appointments", DT_CENTER},
                                 {9164, WC_STATIC, 4, 48, 189, 9, "in other people's calendars", DT_CENTER},
                                 {9165, WC_STATIC, 4, 36, 189, 9, "TOVIN for Linux", DT_CENTER},
                                 {ABOUT_OK, WC_BUTTON, 74, 8, 48, 14, "Ok", BS_PUSHBUTTON | BS_DEFAULT},
                             }};

// One row ties a menu id to the dialog it opens and the procedure that runs it. A new panel needs
// a row here, a menu item and a template registered under the same dialog id.
struct PanelOf {
    USHORT command;
    USHORT dialog;
    PFNWP proc;
};

const PanelOf panels[] = {
    {MI_EDIT_LIST, DLG_NAMES, NameDlgProc},           {MI_SELECT_PERSONS, DLG_SELECT, NConnDlgProc},
    {MI_QUERY_DATE, DLG_QUERY_DATE, ActQdateDlgProc}, {MI_QUERY_TIME, DLG_QUERY_TIME, ActQtimeDlgProc},
    {MI_CHECK_AUTH, DLG_ACCESS, ActQauthDlgProc},     {MI_SET_APPT, DLG_SET, ActSetApptDlgProc},
    {MI_CANCEL_APPT, DLG_DELETE, ActCanApptDlgProc},  {MI_CHANGE_ACCESS, DLG_AUTH, AuthDlgProc},
};

// Carries out one menu choice. An id in neither the table nor the switch, such as MI_RESUME,
// changes nothing beyond the logon step.
void command(HWND hwnd, USHORT id)
{
    if (init != 0 && id != MI_EXIT) {
        // A zero result from the logon dialog drops the chosen command and leaves init at 1, so
        // the next choice asks again. Any other result clears init, and the command first chosen
        // goes on below without being picked a second time.
        if (WinDlgBox(HWND_DESKTOP, hwnd, ManYrUidDlgProc, 0, DLG_LOGON, nullptr) == 0) {
            init = 1;
            return;
        }
        WinInvalidateRect(hwnd, nullptr, FALSE);
        init = 0;
    }
    // One block on this stack serves whichever dialog opens. WinDlgBox returns only after the
    // dialog is dismissed, so the pointer stays valid for as long as the dialog needs it.
    _WINDATA windata;
    for (const PanelOf &panel : panels) {
        if (panel.command != id)
            continue;
        if (WinDlgBox(HWND_DESKTOP, hwnd, panel.proc, 0, panel.dialog, &windata) != 0)
            WinInvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    switch (id) {
    case MI_EXIT:
        // Posted rather than carried out here, so this command returns before the window starts to
        // close.
        WinPostMsg(hwnd, WM_CLOSE, 0, 0);
        break;
    case MI_ABOUT:
        WinDlgBox(HWND_DESKTOP, hwnd, AboutDlgProc, 0, DLG_ABOUT, &windata);
        break;
    case MI_HELP:
        givehelp(MI_HELP, hwnd);
        break;
    }
}

} // namespace

void register_client_resources()
{
    pm_register_menu(ID_MAIN_RESOURCES, &main_menu);
    pm_register_dialog(DLG_ABOUT, &about_tmpl);
    register_message_templates();
    register_list_templates();
    register_select_templates();
    register_request_templates();
}

MRESULT NewCalWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // Stored on every message, ahead of the switch, so that display_error has an owner window for
    // its box.
    Clhwnd = hwnd;
    switch (msg) {
    case WM_CREATE:
        return 0;
    case WM_PAINT: {
        RECTL rect;
        HPS hps = WinBeginPaint(hwnd, 0, nullptr);
        WinQueryWindowRect(hwnd, &rect);
        WinDrawText(hps, -1, szText, &rect, CLR_NEUTRAL, CLR_BACKGROUND, DT_CENTER | DT_VCENTER | DT_ERASERECT);
        WinEndPaint(hps);
        return 0;
    }
    case WM_DESTROY:
        return 0;
    case WM_COMMAND:
        command(hwnd, SHORT1FROMMP(mp1));
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        panel_place(hwnd);
        return 0;
    case WM_COMMAND:
        // Any command ends the box, so Escape, which arrives as DID_CANCEL, works like the Ok
        // button.
        WinDismissDlg(hwnd, TRUE);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
