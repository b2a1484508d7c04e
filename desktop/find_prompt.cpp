/*
 * Runs one small modal prompt in three guises: search text, printer and export file name differ
 * only in template id, captions and starting text. find_prompt hands the caller's buffer to
 * WinDlgBox, FINDPROC keeps its address in the window's user word at WM_INITDLG, and Ok writes the
 * typed text there, while Cancel and close empty it. The dialog's result only tells Ok from the
 * rest. The templates have to be registered before a prompt is opened.
 */
#include "desktop/find_prompt.h"

#include "desktop/tovin.h"
#include "platform/pm/resources.h"

namespace {

constexpr ULONG frame_flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
constexpr ULONG field_style = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;

DlgTemplate prompt_template(USHORT id, PCSZ title, PCSZ label, PCSZ text)
{
    return {id,
            title,
            77,
            26,
            220,
            80,
            frame_flags,
            FS_DLGBORDER,
            {
                {PROMPT_LABEL, WC_STATIC, 6, 28, 46, 8, label, SS_TEXT | DT_LEFT | DT_VCENTER},
                {PROMPT_FIELD, WC_ENTRYFIELD, 57, 28, 160, 8, text, field_style},
                {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
                {DID_CANCEL, WC_BUTTON, 50, 3, 32, 12, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
            }};
}

const DlgTemplate search_template = prompt_template(SEARCH_PROMPT_TEMPLATE, "Search for", "Search for:", "");
const DlgTemplate printer_template = prompt_template(PRINTER_PROMPT_TEMPLATE, "Printer", "Printer:", "LPT1");
const DlgTemplate export_template = prompt_template(EXPORT_PROMPT_TEMPLATE, "Export", "File Name", "");

// Null until WM_INITDLG has stored the buffer, which is why the callers test it.
char *answer_of(HWND dialog) { return static_cast<char *>(WinQueryWindowPtr(dialog, QWL_USER)); }

void empty_answer(HWND dialog)
{
    if (char *answer = answer_of(dialog))
        answer[0] = '\0';
}

void trim_system_menu(HWND dialog)
{
    HWND menu = WinWindowFromID(dialog, FID_SYSMENU);
    for (USHORT item : {SC_RESTORE, SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
        WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(item, TRUE), 0);
    WinSendMsg(menu, MM_SETITEMTEXT, MPFROMSHORT(SC_CLOSE), MPFROMP("~Cancel\tAlt+F4"));
}

} // namespace

void register_find_prompts()
{
    pm_register_dialog(SEARCH_PROMPT_TEMPLATE, &search_template);
    pm_register_dialog(PRINTER_PROMPT_TEMPLATE, &printer_template);
    pm_register_dialog(EXPORT_PROMPT_TEMPLATE, &export_template);
}

bool find_prompt(HWND owner, ULONG template_id, char (&answer)[PROMPT_ANSWER_SIZE])
{
    // WinDlgBox returns DID_ERROR when it cannot create the dialog; comparing with TRUE instead of
    // testing for nonzero makes that count as no answer.
    return WinDlgBox(HWND_DESKTOP, owner, FINDPROC, 0, template_id, answer) == TRUE;
}

MRESULT FINDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        WinSetWindowPtr(dialog, QWL_USER, PVOIDFROMMP(mp2));
        WinSetWindowText(dialog, "Calendar Facility");
        trim_system_menu(dialog);
        // The answer buffers are 256 bytes.
        WinSendDlgItemMsg(dialog, PROMPT_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(PROMPT_ANSWER_SIZE - 1), 0);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, PROMPT_FIELD));
        // TRUE tells PM that the focus has been set here; with FALSE it would give the focus to
        // its own default control.
        return (MRESULT)TRUE;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            if (char *answer = answer_of(dialog)) {
                WinQueryDlgItemText(dialog, PROMPT_FIELD, PROMPT_ANSWER_SIZE, answer);
                // An empty field keeps the dialog open. Only the first byte is tested, so a single
                // blank counts as an answer.
                if (answer[0])
                    WinDismissDlg(dialog, TRUE);
            }
            return (MRESULT)TRUE;
        case DID_CANCEL:
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
            empty_answer(dialog);
            WinDismissDlg(dialog, FALSE);
            return (MRESULT)TRUE;
        }
        // Other commands stop here, because WinDefDlgProc would dismiss the dialog on them.
        return (MRESULT)FALSE;
    case WM_CLOSE:
        empty_answer(dialog);
        WinDismissDlg(dialog, FALSE);
        return (MRESULT)TRUE;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
