/*
 * Carries the contents of a daily view to and from the clipboard, files, a printer and helper
 * programs. Export and print differ only in the prompt they show; both end in save_day_list, which
 * decides by the name given whether to print or to write a file. Notes and timed entries work by
 * running a command, and the timed entries come back through a work file that is read into the
 * view's list.
 */
#include "desktop/daily_transfer.h"

#include "desktop/day_transfer.h"
#include "desktop/find_prompt.h"
#include "desktop/settings.h"
#include "desktop/tovin.h"
#include "desktop/utility_check.h"
#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "store/calendar_arith.h"
#include "store/dates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char no_notes_text[] = "Notes facility is not Available. Please set the environment variable TOVIN.DIR in "
                             "your C:\\CONFIG.SYS file to tell TOVINwhere your calendar and notes files should be "
                             "stored.";
const char day_timer_file[] = "$tovin$.$$$";
constexpr int TIMER_LINE_MAX = 255;
constexpr int LIST_LINE_MAX = 299;

void failure_tone() { DosBeep(10000, 100); }

void set_pointer(LONG id) { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, id, FALSE)); }

std::string window_text(HWND window, int max)
{
    // The extra byte is for the closing null, which max leaves out. Cutting back to the text's
    // real length matters, as the unused zero bytes would otherwise be carried into the joined
    // text.
    std::string text(max + 1, '\0');
    WinQueryWindowText(window, max + 1, text.data());
    text.resize(strlen(text.c_str()));
    return text;
}

std::vector<std::string> list_lines(HWND view)
{
    HWND list = WinWindowFromID(view, ENTRY_LIST);
    std::vector<std::string> lines;
    int count = (int)WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        char text[LIST_LINE_MAX + 1] = "";
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
        lines.push_back(text);
    }
    return lines;
}

void say(HWND view, const std::string &text)
{
    WinMessageBox(HWND_DESKTOP, view, text.c_str(), "Warning", 0, MB_OK | MB_WARNING | MB_MOVEABLE);
}

} // namespace

void copy_fields(HWND view)
{
    std::vector<std::string> fields;
    for (USHORT id : COPY_FIELD_ORDER)
        fields.push_back(window_text(WinWindowFromID(view, id), 99));
    // The text is as long as the fields make it: nothing is cut.
    std::string text = copy_text(fields);
    if (!WinOpenClipbrd(0)) {
        DosBeep(10000, 10);
        return;
    }
    // Removes the earlier contents in all formats, so that no old data remains beside the new
    // text.
    WinEmptyClipbrd(0);
    WinSetClipbrdData(0, reinterpret_cast<uintptr_t>(text.c_str()), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(0);
}

void paste_fields(HWND view)
{
    if (!WinOpenClipbrd(0))
        return;
    uintptr_t data = WinQueryClipbrdData(0, CF_TEXT);
    // The text is copied while the clipboard is still open, because the data belongs to the
    // clipboard and must not be read after the close. With no text there, the plan is made from an
    // empty string.
    std::string text = data ? reinterpret_cast<const char *>(data) : "";
    WinCloseClipbrd(0);
    for (const auto &[id, value] : paste_plan(text))
        WinSetDlgItemText(view, id, value.c_str());
}

void save_day_list(const char *file_name, HWND view)
{
    std::string name = file_name ? file_name : "";
    std::string text = export_text(window_text(view, LIST_LINE_MAX), list_lines(view));
    std::string why;
    set_pointer(SPTR_WAIT);
    // The name decides, not the menu item used: a printer device typed at the export prompt is
    // printed on. On failure the reason comes back in why and goes into the message.
    bool written = kernel_is_printer_device(name) ? kernel_print_text(name, text, &why)
                                                  : kernel_write_file_atomic(name, text, &why);
    set_pointer(SPTR_ARROW);
    if (written)
        return;
    failure_tone();
    if (kernel_is_printer_device(name))
        say(view, "The list could not be printed on " + name + ": " + why + ".");
    else
        say(view, "The list could not be written to the file '" + name + "': " + why + ".");
}

namespace {

void prompt_and_save(HWND view, ULONG prompt)
{
    // A prompt that returns false ends the matter without writing.
    char answer[PROMPT_ANSWER_SIZE] = "";
    // The name keeps the case it was typed in: only a device name is
    // recognised without regard to case.
    if (find_prompt(view, prompt, answer))
        save_day_list(answer, view);
}

} // namespace

void export_day_list(HWND view) { prompt_and_save(view, EXPORT_PROMPT_TEMPLATE); }

void print_day_list(HWND view) { prompt_and_save(view, PRINTER_PROMPT_TEMPLATE); }

void open_day_notes(HWND view)
{
    auto notes_dir = kernel_getenv("TOVIN.DIR");
    if (!notes_dir) {
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, no_notes_text, "Help Creation Error", 0, MB_OK | MB_MOVEABLE);
        return;
    }
    // The view keeps its date in its window words: month at 0, day at 2 and the year less 1900 at
    // 4.
    CommandLine command = notes_command(editor_name, *notes_dir, WinQueryWindowUShort(view, 0),
                                        WinQueryWindowUShort(view, 2), WinQueryWindowUShort(view, 4));
    if (!need_utility_exe(command.stages[0][0].c_str()))
        return;
    kernel_system(command);
}

// Returns 0 when the list was read and 1 when the command failed or left no file. The lines are
// added to what the list already holds, since nothing is removed here.
int16_t list_timed_entries(HWND view, int month, int day, int year_1900)
{
    // An old list of another day must never show under this one.
    std::string output = kernel_resolve_path(day_timer_file);
    // unlink is a host call and needs the resolved path, while kernel_fopen below takes the plain
    // name. With the old file gone, a command that writes nothing leads to the failure branch.
    unlink(output.c_str());
    set_pointer(SPTR_WAIT);
    int status =
        kernel_system(day_timer_command(month, day, year_1900, day_of_week(month, day, full_year_of(year_1900))));
    FILE *file = status == 0 ? kernel_fopen(day_timer_file, "r") : nullptr;
    if (!file) {
        set_pointer(SPTR_ARROW);
        failure_tone();
        return 1;
    }
    HWND list = WinWindowFromID(view, ENTRY_LIST);
    std::string line;
    for (int c = fgetc(file);; c = fgetc(file)) {
        // The end of the file goes through the same branch as a line end, so a last line without a
        // newline is kept. "a\n\nb" gives the items "a", "" and "b", while "a\n" gives just "a".
        if (c == EOF || c == '\n') {
            if (c == '\n' || !line.empty()) {
                // Shortens the line to at most 255 characters; a shorter one is left alone, since
                // the size asked for is then its own.
                line.resize(std::min<size_t>(line.size(), TIMER_LINE_MAX));
                WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line.c_str()));
            }
            line.clear();
            if (c == EOF)
                break;
        } else {
            line += static_cast<char>(c);
        }
    }
    set_pointer(SPTR_ARROW);
    fclose(file);
    return 0;
}
