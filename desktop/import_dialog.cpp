/*
 * Asks for an input and an output name and runs the external command morventa on them.
 * IMPORTWNDPROC limits both fields at WM_INITDLG, and Ok goes to run_import, which reads the
 * names, builds the argument list and runs the command before it dismisses the dialog. The
 * template has to be registered before the dialog is opened.
 */
#include "desktop/import_dialog.h"

#include "desktop/tovin.h"
#include "platform/kernel/command.h"
#include "platform/pm/resources.h"

#include <string>

namespace {

// Counts bytes without the NUL: the fields take no more than this and the buffers hold one more,
// so a typed name is not cut.
constexpr LONG NAME_LIMIT = 143;

const DlgTemplate import_template{
    SMALL_DIALOG_FRAME,
    "Import",
    77,
    26,
    220,
    80,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
    FS_DLGBORDER,
    {
        {IMPORT_INPUT_LABEL, WC_STATIC, 6, 38, 46, 8, "Input File", SS_TEXT},
        {IMPORT_OUTPUT_LABEL, WC_STATIC, 6, 28, AS_ABOVE, AS_ABOVE, "Output File", SS_TEXT},
        {IMPORT_INPUT_FIELD, WC_ENTRYFIELD, 57, 38, 160, 8, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {IMPORT_OUTPUT_FIELD, WC_ENTRYFIELD, 57, 28, AS_ABOVE, AS_ABOVE, "", ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {DID_OK, WC_BUTTON, 6, 3, 32, 12, "Ok", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {DID_CANCEL, WC_BUTTON, 50, 3, AS_ABOVE, AS_ABOVE, "Cancel", BS_PUSHBUTTON | WS_TABSTOP},
    },
};

// MORVENTA reads a word beginning with "-", or with "/" and no other
// "/", as options: such an input name is spelt so that it reads as a name.
std::string input_argument(const std::string &name)
{
    // "-a.txt" becomes "./-a.txt", the same file in the current directory.
    if (name[0] == '-')
        return "./" + name;
    // "/a.txt" becomes "/./a.txt", the same path but now with a second "/". "/home/a.txt" already
    // has one and is left alone.
    if (name[0] == '/' && name.find('/', 1) == std::string::npos)
        return "/." + name;
    return name;
}

// "morventa -c<output> <input>": each name is one argument, so a blank,
// a quote or an "&" in it stays part of the name.
MRESULT run_import(HWND dialog)
{
    char input[NAME_LIMIT + 1], output[NAME_LIMIT + 1];
    WinQueryDlgItemText(dialog, IMPORT_INPUT_FIELD, sizeof input, input);
    WinQueryDlgItemText(dialog, IMPORT_OUTPUT_FIELD, sizeof output, output);
    // Both names are needed; a missing one sounds the alarm and keeps the dialog open with what
    // was typed.
    if (!input[0] || !output[0]) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return 0;
    }
    // The output name is joined to "-c" in one argument, so only the input name needs respelling.
    CommandLine command = kernel_command({"morventa", std::string("-c") + output, input_argument(input)});
    command.no_input = true;
    kernel_system(command);
    WinDismissDlg(dialog, TRUE);
    return TRUE;
}

} // namespace

MRESULT IMPORTWNDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_INITDLG:
        WinSendDlgItemMsg(dialog, IMPORT_INPUT_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(NAME_LIMIT), 0);
        WinSendDlgItemMsg(dialog, IMPORT_OUTPUT_FIELD, EM_SETTEXTLIMIT, MPFROMSHORT(NAME_LIMIT), 0);
        return FALSE;
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
            return run_import(dialog);
        case DID_CANCEL:
            WinPostMsg(dialog, WM_CLOSE, 0, 0);
            WinDismissDlg(dialog, TRUE);
            return TRUE;
        }
        return 0;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}

void open_import_dialog(HWND owner) { WinDlgBox(HWND_DESKTOP, owner, IMPORTWNDPROC, 0, IMPORT_TEMPLATE, nullptr); }

void register_import_dialog() { pm_register_dialog(IMPORT_TEMPLATE, &import_template); }
