// The calendar file dialog and the import dialog over a fixture tree, as
// the main window's Open and Import commands run them.
#include "desktop/daily_view.h"
#include "desktop/dlgdir.h"
#include "desktop/file_dialog.h"
#include "desktop/main_window.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/kernel/dirs.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "store/pair_check.h"

#include <filesystem>
#include <fstream>

namespace {

using Lines = std::vector<std::string>;

// The listed directories without the drive lines.
Lines directory_lines(HWND dialog)
{
    // Directory lines stand in square brackets and drive lines in braces, so the first character
    // tells them apart: "{C}" is dropped, while "[..]" and "[Work]" are kept in list order.
    // front() needs a line that is not empty.
    Lines out;
    for (const std::string &l : list_lines(dialog, DIRECTORY_LIST))
        if (l.front() == '[')
            out.push_back(l);
    return out;
}

// Adds a tree of calendars and the steps of a user to the Tovin fixture. A test starts the
// program, hands open_dialog() a function that works the dialog, and afterwards checks the file
// name globals and the current directory that the dialog left behind.
class FileDialogs : public Tovin {
protected:
    // dir: tovin.cal (the calendar in use), fake.cal (no calendar),
    // lonely.cal (a header but no index), notes.txt; Work: its own
    // tovin.cal pair and "my work.cal"; Empty.
    void SetUp() override
    {
        Tovin::SetUp();
        work = dir.make_dir("Work");
        empty = dir.make_dir("Empty");
        {
            // The block ends both objects before a test starts; only their files in Work are
            // needed from then on. The blank in "my work.cal" matters to the tests that pass the
            // name on as one argument.
            ScratchCalendar other(work, "tovin.cal");
            ScratchCalendar mine(work, "my work.cal");
            mine.add_dated(1991, 1, 16, 9, 0, 10, 0, "Work meeting");
        }
        // The name matches *.CAL, so the dialog lists this file; only its content makes it
        // refusable.
        write_text(dir.file("fake.cal"), "my own notes, not a calendar\n");
        // Only the record file is copied. It is as good as the original, so a refusal can come
        // only from the index that is missing beside it.
        std::filesystem::copy_file(calendar.path(), dir.file("lonely.cal"));
        write_text(dir.file("notes.txt"), "notes\n");
        // The calendar in use is named by its full path here. A test that wants relative names
        // must overwrite both name buffers before start().
        TOVIN_set_data_file(calendar.path().c_str());
    }

    // The function runs while the dialog is up, so lines after this call see what the dialog left
    // behind. Functions that only look around must push Cancel themselves at the end.
    void open_dialog(std::function<void(HWND)> act) { in_dialog(CMD_OPEN, std::move(act)); }
    static void type(HWND dialog, const std::string &text) { WinSetDlgItemText(dialog, FILE_NAME_FIELD, text.c_str()); }
    static void push(HWND dialog, USHORT id)
    {
        // Sent, not posted: the dialog has handled the button when this returns, so the next line
        // of a test can check the lists and the name field at once.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    static std::string name_field(HWND dialog) { return window_text(WinWindowFromID(dialog, FILE_NAME_FIELD)); }
    // Finds the line's position by its text and selects it by that number. The position counts all
    // lines of the list, so "[Work]" comes after the drive lines too. A missing line fails the
    // test but returns only from this helper; the caller goes on.
    static void select_line(HWND dialog, USHORT list, const std::string &line)
    {
        Lines l = list_lines(dialog, list);
        auto at = std::find(l.begin(), l.end(), line);
        ASSERT_NE(at, l.end()) << line;
        WinSendDlgItemMsg(dialog, list, LM_SELECTITEM, MPFROMSHORT(at - l.begin()), MPFROMSHORT(TRUE));
    }
    // An entry added now goes to the calendar in use.
    std::vector<calendar_record> add_and_read_back()
    {
        // The entry runs from 8:00 to 9:00, and the records are asked for by midnight of the same
        // day. One record back means that the writer and the reader used the same pair of files.
        // Two of the callers then switch to another calendar and expect this day to be empty
        // there.
        calendar.add_dated(1991, 1, 17, 8, 0, 9, 0, "After the dialog");
        return stored_records(local_moment(1991, 1, 17, 0, 0));
    }

    std::string work, empty;
};

// One dialog is walked step by step, and each step starts in the directory where the one before it
// ended, so the steps cannot be reordered or dropped singly.
TEST_F(FileDialogs, OpensOnTheCurrentDirectoryAndWalksDownAndUp)
{
    ASSERT_EQ(start(), -1);
    open_dialog([&](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Load a calendar to display");
        HWND sysmenu = WinWindowFromID(dialog, FID_SYSMENU);
        char text[40] = "";
        WinSendMsg(sysmenu, MM_QUERYITEMTEXT, MPFROM2SHORT(SC_CLOSE, sizeof text), MPFROMP(text));
        EXPECT_STREQ(text, "~Cancel\tAlt+F4");
        // The query returns the length of the item's text, so 0 means that the menu has no such
        // item.
        for (USHORT gone : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE})
            EXPECT_EQ(WinSendMsg(sysmenu, MM_QUERYITEMTEXT, MPFROM2SHORT(gone, sizeof text), MPFROMP(text)), 0u);

        // Drives first, then the directories, and the *.CAL files.
        Lines dirs = list_lines(dialog, DIRECTORY_LIST);
        // Must stop here on an empty list, since dirs[0] on the next line needs an element.
        ASSERT_FALSE(dirs.empty());
        EXPECT_EQ(dirs[0].front(), '{');
        EXPECT_NE(std::find(dirs.begin(), dirs.end(), "{C}"), dirs.end());
        EXPECT_EQ(directory_lines(dialog), (Lines{"[..]", "[Empty]", "[Work]"}));
        // The listing goes by name alone: the two files that Open would refuse are in it, and
        // notes.txt is not.
        EXPECT_EQ(list_lines(dialog, FILE_LIST), (Lines{"fake.cal", "lonely.cal", "tovin.cal"}));
        EXPECT_EQ(name_field(dialog), dir.path() + "/*.CAL");
        EXPECT_EQ(WinSendDlgItemMsg(dialog, FILE_NAME_FIELD, EM_QUERYSEL, 0, 0),
                  MPFROM2SHORT(0, dir.path().size() + 6));
        EXPECT_EQ(std::string(dir_prefix), dir.path() + "/");
        std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
        pm_test_grab_png(dialog, std::string(TOVIN_SCREENSHOT_DIR) + "/tovin-file-dialog.png");

        // A directory line gives its bare name; Open enters it.
        select_line(dialog, DIRECTORY_LIST, "[Work]");
        EXPECT_EQ(name_field(dialog), "Work");
        push(dialog, DID_OK);
        // Open on a directory only lists it and does not end the dialog, so the steps below still
        // have a window to work on.
        EXPECT_TRUE(WinIsWindowVisible(dialog));
        EXPECT_EQ(kernel_current_dir(), work);
        EXPECT_EQ(list_lines(dialog, FILE_LIST), (Lines{"my work.cal", "tovin.cal"}));
        EXPECT_EQ(name_field(dialog), work + "/*.CAL");

        // .. goes up again; a pattern lists its files and stays shown.
        type(dialog, "..");
        push(dialog, DID_OK);
        EXPECT_EQ(kernel_current_dir(), dir.path());
        type(dialog, "*.TXT");
        push(dialog, DID_OK);
        EXPECT_EQ(list_lines(dialog, FILE_LIST), (Lines{"notes.txt"}));
        EXPECT_EQ(name_field(dialog), dir.path() + "/*.TXT");
        type(dialog, "work\\*.cal"); // either separator, any case
        push(dialog, DID_OK);
        // The typed "work" reached the directory Work, and the field shows the directory's own
        // spelling with the pattern in capitals.
        EXPECT_EQ(kernel_current_dir(), work);
        EXPECT_EQ(name_field(dialog), work + "/*.CAL");

        // A drive line gives the letter and a colon; C: is the home directory.
        select_line(dialog, DIRECTORY_LIST, "{C}");
        EXPECT_EQ(name_field(dialog), "C:");
        // Changed only now, long after the start, so "C:" must look HOME up when the text is
        // taken. Empty differs from the directory shown before, which makes the move visible.
        env.set("HOME", empty);
        push(dialog, DID_OK);
        EXPECT_EQ(kernel_current_dir(), empty);
        EXPECT_TRUE(list_lines(dialog, FILE_LIST).empty());

        // A drive that is not there: the message, and the lists stay.
        type(dialog, "Q:");
        push(dialog, DID_OK);
        EXPECT_TRUE(saw_box("File list error!", "Invalid drive!!"));
        EXPECT_EQ(kernel_current_dir(), empty);
        // The refused text stays in the field and is not replaced by the path of the directory
        // that is still listed.
        EXPECT_EQ(name_field(dialog), "Q:");
        type(dialog, dir.path() + "/nowhere/*.CAL");
        push(dialog, DID_OK);
        EXPECT_TRUE(saw_box("File list error!", "Change Directory Request Failed. Access denied."));
        EXPECT_EQ(kernel_current_dir(), empty);
        push(dialog, DID_CANCEL);
    });
    // Cancel still refreshes the main window; the directory stays moved.
    EXPECT_EQ(kernel_current_dir(), empty);
    // Walking about changes the process's directory but not the calendar in use, which the title
    // still names by its full path.
    EXPECT_EQ(window_text(main_frame), "TOVIN:'" + calendar.path() + "'");
}

TEST_F(FileDialogs, AfterAFileListErrorTheNameFieldStillTakesTheKeys)
{
    ASSERT_EQ(start(), -1);
    // The boxes show and hold the dialog until they are answered, as for the user.
    pm_test_stop_scripting_message_boxes();
    open_dialog([&](HWND dialog) {
        HWND field = WinWindowFromID(dialog, FILE_NAME_FIELD);
        for (const std::string &typed : {std::string("Q:"), dir.path() + "/nowhere/*.CAL"}) {
            type(dialog, typed);
            // push() sends the command without a click, so it does not move the focus. The field
            // gets it first, as it would have it from a user who has just typed there.
            WinSetFocus(HWND_DESKTOP, field);
            // The answer has to be arranged before the push, which returns only after the box has
            // been answered.
            when_window_shows("File list error!", [](HWND box) {
                WinPostMsg(box, WM_COMMAND, MPFROMSHORT(MBID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
            });
            push(dialog, DID_OK);
            EXPECT_TRUE(saw_box("File list error!", "")) << typed;
            EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dialog) << typed;
            HWND typed_into = pm_test_type_key(0, 'x', 0);
            if (typed_into != field) {
                // Leaves the loop instead of asserting: an assertion would return from the
                // function before the Cancel below, and the dialog would stay up.
                ADD_FAILURE() << "the key went to " << typed_into << ", not to the name field, after " << typed;
                break;
            }
            // The key is added at the end, so "Q:" becomes "Q:x". Had the text been selected
            // again, the key would have replaced it.
            EXPECT_EQ(name_field(dialog), typed + "x");
            pm_test_type_key(0, 0, VK_TAB);
            EXPECT_TRUE(pm_test_run_until([&] { return WinQueryFocus(HWND_DESKTOP) != field; }, 2000))
                << "Tab goes on to the next control";
            // Without this the box of the first text would satisfy the check for the second.
            pm_test_clear_message_boxes();
        }
        push(dialog, DID_CANCEL);
    });
}

// What each kind of text names, first rule that applies: the result, the
// directory the process is then in and the name field.
TEST_F(FileDialogs, TheTextNamesADirectoryAPatternADriveOrAFile)
{
    ASSERT_EQ(start(), -1);
    env.set("HOME", empty);
    char buffer[FILE_DIALOG_NAME_SIZE] = "*.CAL";
    // The dialog is loaded but not run, so the test can call fill_dir_lists() on it directly. It
    // gets the address of buffer and is destroyed before buffer goes out of scope.
    HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DLGDIRPROC, 0, CALENDAR_FILE_TEMPLATE, buffer);
    ASSERT_NE(dialog, 0u);
    // Result 1 means that the text was used up as a directory, pattern or drive; 0 means that it
    // is left as a file name, with directory and field as they were. In "Work\t*.*" the part
    // before the separator becomes the new directory and the rest the pattern, shown as T*.*. An
    // empty text gives 1 too, but the field is not written.
    struct Case {
        std::string from, text;
        int result;
        std::string now_in, field;
    } cases[] = {
        {dir.path(), ".", 1, dir.path(), dir.path() + "/*.CAL"},
        {work, "..", 1, dir.path(), dir.path() + "/*.CAL"},
        {dir.path(), "Work/.", 1, work, work + "/*.CAL"},
        {dir.path(), "WORK", 1, work, work + "/*.CAL"},
        {dir.path(), work + "/", 1, work, work + "/*.CAL"},
        {dir.path(), "*.txt", 1, dir.path(), dir.path() + "/*.TXT"},
        {dir.path(), "Work\\t*.*", 1, work, work + "/T*.*"},
        {dir.path(), "C:", 1, empty, empty + "/*.CAL"},
        {dir.path(), "C:.", 1, empty, empty + "/*.CAL"},
        {dir.path(), "/", 1, "/", "/*.CAL"},
        {dir.path(), "tovin.cal", 0, dir.path(), "unchanged"},
        {dir.path(), "nothere.cal", 0, dir.path(), "unchanged"},
        {dir.path(), "", 1, dir.path(), "unchanged"},
    };
    for (const Case &c : cases) {
        // The call may move the process to another directory, so each row sets its own starting
        // point and does not depend on the row before.
        ASSERT_TRUE(kernel_change_dir(c.from));
        // A marker: if it is still there afterwards, the call has not written the field.
        WinSetDlgItemText(dialog, FILE_NAME_FIELD, "unchanged");
        EXPECT_EQ(fill_dir_lists(dialog, DIRECTORY_LIST, FILE_LIST, FILE_NAME_FIELD, c.text.c_str(), "*.cal"), c.result)
            << c.text;
        EXPECT_EQ(kernel_current_dir(), c.now_in) << c.text;
        EXPECT_EQ(name_field(dialog), c.field) << c.text;
    }
    WinDestroyWindow(dialog);
}

TEST_F(FileDialogs, OpenChoosesACalendarAndItsIndexTogether)
{
    ASSERT_EQ(start(), -1);
    open_dialog([&](HWND dialog) {
        type(dialog, "Work");
        push(dialog, DID_OK);
        // A bare name is taken in the listed directory.
        select_line(dialog, FILE_LIST, "my work.cal");
        EXPECT_EQ(name_field(dialog), "my work.cal");
        push(dialog, DID_OK);
    });
    EXPECT_EQ(std::string(TOVIN_data_file_name), work + "/my work.cal");
    // The index name follows from the chosen one: same directory, same stem, .ind for .cal.
    EXPECT_EQ(std::string(TOVIN_index_file_name), work + "/my work.ind");
    EXPECT_EQ(window_text(main_frame), "TOVIN:'" + work + "/my work.cal'");
    EXPECT_NE(window_text(monthly_view).find("'" + work + "/my work.cal'"), std::string::npos);
    // The chosen calendar's entries show, and new ones go there.
    WinPostMsg(client(), WM_USER + 4, MPFROM2SHORT(1, 16), 1991);
    settle();
    ASSERT_NE(latest_daily_view, 0u);
    Lines shown = list_lines(latest_daily_view, ENTRY_LIST);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Work meeting"), std::string::npos);
    EXPECT_EQ(add_and_read_back().size(), 1u);
    // Back on the first calendar the day is empty, so the entry was written to the chosen one
    // alone.
    TOVIN_set_data_file(calendar.path().c_str());
    EXPECT_TRUE(stored_records(local_moment(1991, 1, 17, 0, 0)).empty());
}

// The program began on the relative name "tovin.cal"; Work holds a
// calendar of that name too. After Cancel the calendar in use is still
// the first one, record file and index alike.
TEST_F(FileDialogs, WalkingAwayNeverPairsTheOldFileWithAnotherIndex)
{
    // Replaces the full path from SetUp, and must come before start(), which turns the names into
    // full paths. Left relative, they would name the pair in Work once the dialog has moved there.
    snprintf(TOVIN_data_file_name, sizeof TOVIN_data_file_name, "tovin.cal");
    snprintf(TOVIN_index_file_name, sizeof TOVIN_index_file_name, "tovin.ind");
    ASSERT_EQ(start(), -1);
    EXPECT_EQ(std::string(TOVIN_data_file_name), calendar.path());
    open_dialog([&](HWND dialog) {
        type(dialog, "Work");
        push(dialog, DID_OK);
        push(dialog, DID_CANCEL);
    });
    EXPECT_EQ(kernel_current_dir(), work);
    EXPECT_EQ(std::string(TOVIN_data_file_name), calendar.path());
    EXPECT_EQ(std::string(TOVIN_index_file_name), dir.file("tovin.ind"));
    EXPECT_EQ(add_and_read_back().size(), 1u);
    // The other tovin.cal must not have received the entry.
    TOVIN_set_data_file((work + "/tovin.cal").c_str());
    EXPECT_TRUE(stored_records(local_moment(1991, 1, 17, 0, 0)).empty());
}

TEST_F(FileDialogs, OpenRefusesAMissingNameAndFilesThatAreNoCalendar)
{
    ASSERT_EQ(start(), -1);
    // The three names fail at different points: no such file, a file with the wrong content, and a
    // proper record file without its index.
    struct Case {
        const char *typed, *message;
    } cases[] = {
        {"nothere.cal", "The selected file does not exist."},
        {"fake.cal", "The selected file is not a TOVIN calendar"},
        {"lonely.cal", "The selected file is not a TOVIN calendar"},
    };
    for (const Case &c : cases) {
        // Two rows expect the same message, so a box left from the row before would hide a missing
        // one.
        pm_test_clear_message_boxes();
        open_dialog([&](HWND dialog) {
            type(dialog, c.typed);
            push(dialog, DID_OK);
        });
        EXPECT_TRUE(saw_box("File list error!", c.message)) << c.typed;
        EXPECT_EQ(std::string(TOVIN_data_file_name), calendar.path()) << c.typed;
    }
    // The user's file is left as it was, and no store open asks to create.
    EXPECT_EQ(read_text(dir.file("fake.cal")), "my own notes, not a calendar\n");
    EXPECT_EQ(add_and_read_back().size(), 1u);
    EXPECT_FALSE(saw_box("", "The TOVIN database files will be created."));

    // A name too long for the store is refused inside the dialog.
    pm_test_clear_message_boxes();
    open_dialog([&](HWND dialog) {
        // 250 letters and ".cal" make 254 characters, before any directory is put in front.
        type(dialog, std::string(250, 'n') + ".cal");
        push(dialog, DID_OK);
        EXPECT_TRUE(saw_box("File list error!", "The file name is too long."));
        EXPECT_TRUE(WinIsWindowVisible(dialog));
        push(dialog, DID_CANCEL);
    });
    EXPECT_EQ(std::string(TOVIN_data_file_name), calendar.path());
}

TEST_F(FileDialogs, StartRunsASecondTovinOnItsOwnWithTheNameAsOneWord)
{
    ASSERT_EQ(start(), -1);
    open_dialog([&](HWND dialog) {
        type(dialog, "Work");
        push(dialog, DID_OK);
        type(dialog, "my work.cal");
        push(dialog, FILE_START_BUTTON);
    });
    // The checks below read element 0, so the test must stop if nothing was started.
    ASSERT_EQ(run_commands.size(), 1u);
    EXPECT_TRUE(run_commands[0].detached);
    // "-c" and the whole path are one word of the command; the blank in the name does not split
    // it.
    EXPECT_EQ(run_commands[0].stages, (std::vector<std::vector<std::string>>{{"tovin", "-c" + work + "/my work.cal"}}));
    EXPECT_EQ(std::string(TOVIN_data_file_name), calendar.path());

    // A missing name, or a file that is no calendar: the message, no start.
    for (const char *typed : {"nothere.cal", "../fake.cal"}) {
        // The current directory is still Work from the first dialog, so "../fake.cal" reaches the
        // file beside tovin.cal.
        pm_test_clear_message_boxes();
        open_dialog([&](HWND dialog) {
            type(dialog, typed);
            push(dialog, FILE_START_BUTTON);
        });
        // The two names are refused for different reasons; only the beginning that both messages
        // share is checked.
        EXPECT_TRUE(saw_box("File list error!", "The selected file ")) << typed;
    }
    EXPECT_EQ(run_commands.size(), 1u);
}

// -- Import --------------------------------------------------------------------

class ImportDialog : public FileDialogs {
protected:
    void import(const std::string &input, const std::string &output)
    {
        // Posted, so that the dialog opens only within settle(), when the steps below are already
        // registered. A sent command would run the modal dialog before that.
        WinPostMsg(client(), WM_COMMAND, MPFROMSHORT(CMD_IMPORT), MPFROM2SHORT(CMDSRC_MENU, 0));
        when_dialog_runs([&](HWND dialog) {
            EXPECT_EQ(window_text(dialog), "Import");
            WinSetDlgItemText(dialog, IMPORT_INPUT_FIELD, input.c_str());
            WinSetDlgItemText(dialog, IMPORT_OUTPUT_FIELD, output.c_str());
            push(dialog, DID_OK);
            // Still visible after Ok means that the input was refused. The dialog must then be
            // cancelled, or its loop would keep settle() from returning.
            if (WinIsWindowVisible(dialog)) {
                refused = true;
                push(dialog, DID_CANCEL);
            }
        });
        settle();
    }
    // import() only ever sets this, so a test that imports more than once clears it in between.
    bool refused = false;
};

TEST_F(ImportDialog, RunsMorventaWithEachNameAsOneArgument)
{
    ASSERT_EQ(start(), -1);
    import("my events.eve", "new & odd.cal");
    EXPECT_FALSE(refused);
    ASSERT_EQ(run_commands.size(), 1u);
    // The blanks and the "&" stay inside their words, because the command is kept as a list of
    // words and not as one line.
    EXPECT_EQ(run_commands[0].stages,
              (std::vector<std::vector<std::string>>{{"morventa", "-cnew & odd.cal", "my events.eve"}}));
    EXPECT_FALSE(run_commands[0].detached);
    EXPECT_TRUE(run_commands[0].no_input);
    // A name that looks like an option stays a name.
    import("-x.eve", "a.cal");
    // "./-x.eve" names the same file but no longer begins with a hyphen, so it cannot be read as
    // an option.
    EXPECT_EQ(run_commands.back().stages[0], (std::vector<std::string>{"morventa", "-ca.cal", "./-x.eve"}));
    // An empty field: the alarm, and the dialog stays.
    for (auto [input, output] : std::vector<std::pair<std::string, std::string>>{{"", "a.cal"}, {"x.eve", ""}}) {
        // The alarms add up over the test, so each round compares with the count before it.
        int alarms = count_alarms();
        refused = false;
        import(input, output);
        EXPECT_TRUE(refused);
        EXPECT_EQ(count_alarms(), alarms + 1);
    }
    EXPECT_EQ(run_commands.size(), 2u);
}

TEST_F(ImportDialog, TheImportedEntriesShowInADailyViewOpenedAfterIt)
{
    // Puts the built program's own directory first in PATH, so that morventa is looked for there
    // before anywhere else.
    std::string bin = std::filesystem::path(TOVIN_PROGRAM).parent_path().string();
    env.set("PATH", bin + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    // Records each command, then decides: no value lets the runner really start morventa, while 0
    // reports success for any other program without running it.
    kernel_set_command_hook([this](const CommandLine &c) -> std::optional<int> {
        run_commands.push_back(c);
        if (c.stages[0][0] == "morventa")
            return std::nullopt;
        return 0;
    });
    // Both entries fall on 14 March 1991, the day that the function below opens.
    write_text(dir.file("in.eve"), "QUELM EXPORT\n91073A09301030Review\n91073A14001500Planning\n");
    ASSERT_EQ(start(), -1);
    import("in.eve", calendar.path());
    // Opens the day anew on each call, so the lines come from the calendar in use at that moment.
    // The view is known only after settle() has let the message through.
    auto day = [&] {
        WinPostMsg(client(), WM_USER + 4, MPFROM2SHORT(3, 14), 1991);
        settle();
        return list_lines(latest_daily_view, ENTRY_LIST);
    };
    Lines shown = day();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find("Review"), std::string::npos);
    EXPECT_NE(shown[1].find("Planning"), std::string::npos);

    // Into a new output file: MORVENTA, without a terminal, asks on the
    // display whether to create it.
    env.set("PM_TEST_MESSAGE_BOX_ANSWERS", std::to_string(MBID_OK));
    import("in.eve", "fresh.cal");
    // Stops unless both record file and index were made; Open would refuse the name otherwise.
    ASSERT_TRUE(is_calendar_pair(dir.file("fresh.cal").c_str()));
    open_dialog([&](HWND dialog) {
        type(dialog, "fresh.cal");
        push(dialog, DID_OK);
    });
    ASSERT_EQ(std::string(TOVIN_data_file_name), dir.file("fresh.cal"));
    EXPECT_EQ(day().size(), 2u);

    // Refused there, nothing is made.
    env.set("PM_TEST_MESSAGE_BOX_ANSWERS", std::to_string(MBID_CANCEL));
    import("in.eve", "refused.cal");
    EXPECT_FALSE(file_exists(dir.file("refused.cal")));
}

} // namespace
