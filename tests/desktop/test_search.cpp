// Find, Find next and Find All through the main window's and the
// monthly view's commands: the search prompt, the days opened, and the
// find-results viewer over the real lindorat.
#include "desktop/daily_view.h"
#include "desktop/data_file_rule.h"
#include "desktop/find_prompt.h"
#include "desktop/find_walk.h"
#include "desktop/main_window.h"
#include "desktop/month_view.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "desktop/viewer.h"
#include "platform/kernel/files.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using Day = std::vector<int>;

class Search : public Tovin {
protected:
    void SetUp() override
    {
        Tovin::SetUp();
        // Sunday 3 February: the second entry matches.
        calendar.add_dated(1991, 2, 3, 9, 0, 10, 0, "Dentist appointment");
        calendar.add_dated(1991, 2, 3, 12, 0, 13, 0, "Lunch with Bob");
        calendar.add_dated(1991, 2, 10, 12, 0, 13, 0, "Team LUNCH");
        calendar.add_dated(1991, 2, 10, 15, 0, 16, 0, "lunch again, same day");
        calendar.add_dated(1991, 2, 17, 8, 0, 9, 0, "Nothing here", 10, 1, "", "bring lunch");
        calendar.add_dated(1991, 2, 24, 8, 0, 9, 0, "Budget");
        // Never found: a weekly item, a note and an icon record.
        calendar.add_weekly_seconds(2, 12 * 3600, "Lunch every Monday");
        calendar.add_raw(REMEMBER_KEY, 0, 0, "Lunch note", 0, 0);
        calendar.add_raw(200 + 400, 0, 0, "ICONICONICON lunch", 0, 3);
    }

    void menu(HWND frame, USHORT id)
    {
        ASSERT_TRUE(pm_test_pick_menu(frame, id)) << id;
        settle();
    }
    // Find from the main window with the text typed into the prompt.
    void find(const std::string &text)
    {
        post(client(), CMD_FIND);
        when_dialog_runs([text](HWND prompt) {
            WinSetDlgItemText(prompt, PROMPT_FIELD, text.c_str());
            press(prompt, DID_OK);
        });
        settle();
    }
    void find_next() { command(client(), CMD_FIND_NEXT); }
    // Find (621) and set search text (623) come from other programs and
    // keys; Find All from the menu.
    void post(HWND window, USHORT id) { WinPostMsg(window, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, 0)); }
    void command(HWND window, USHORT id)
    {
        WinPostMsg(window, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
        settle();
    }
    Day opened()
    {
        if (latest_daily_view == last_seen)
            return {};
        last_seen = latest_daily_view;
        return date_words(latest_daily_view);
    }
    HWND last_seen = 0;
};

TEST_F(Search, FindThenFindNextStepsFromDayToDay)
{
    ASSERT_EQ(start(), -1);
    find("lunch");
    EXPECT_EQ(opened(), (Day{2, 3, 91})); // in lower case, the day's second entry
    EXPECT_EQ(std::string(main_search_text), "lunch");
    find_next();
    EXPECT_EQ(opened(), (Day{2, 10, 91}));
    // The second match of that day is passed over; the third line counts.
    find_next();
    EXPECT_EQ(opened(), (Day{2, 17, 91}));
    sounds.clear();
    find_next();
    EXPECT_EQ(opened(), Day{});
    find_next();
    EXPECT_EQ(opened(), Day{});
    // No day opens; the first of the two began on the matching day it
    // had stopped on, which beeps; Find next's own short beep each time.
    EXPECT_EQ(count_beeps(10000, 100), 1);
    EXPECT_EQ(count_beeps(20000, 10), 2);
    // Find starts over.
    find("LUNCH WITH");
    EXPECT_EQ(opened(), (Day{2, 3, 91}));
}

TEST_F(Search, TheHeaderRecordsTextBeepsAndOpensNothing)
{
    ASSERT_EQ(start(), -1);
    calendar.add_dated(1991, 3, 1, 8, 0, 9, 0, "Bolvante course");
    sounds.clear();
    find("bolvante");
    EXPECT_EQ(opened(), Day{});
    EXPECT_EQ(count_beeps(10000, 100), 1);
}

TEST_F(Search, CancelEmptiesTheTextAndFindNextTakesAnyDay)
{
    ASSERT_EQ(start(), -1);
    find("team");
    EXPECT_EQ(opened(), (Day{2, 10, 91}));
    post(client(), CMD_FIND);
    when_dialog_runs([](HWND prompt) { press(prompt, DID_CANCEL); });
    settle();
    EXPECT_EQ(std::string(main_search_text), "");
    EXPECT_EQ(opened(), Day{});
    find_next();
    EXPECT_EQ(opened(), (Day{2, 17, 91}));
}

TEST_F(Search, FindNextGoesOnWhenTheLastHitsDayLostItsEntries)
{
    ASSERT_EQ(start(), -1);
    find("team");
    EXPECT_EQ(opened(), (Day{2, 10, 91}));
    for (const char *text : {"Team LUNCH", "lunch again, same day"}) {
        person = calendar_record{};
        person.date = sundry_dates_to_time_t(2, 10, 91, 0, 0);
        set_record_text(person.address1, text);
        deleterecord();
    }
    ASSERT_TRUE(stored_records(sundry_dates_to_time_t(2, 10, 91, 0, 0)).empty());
    strcpy(main_search_text, "lunch");
    find_next();
    EXPECT_EQ(opened(), (Day{2, 17, 91}));
}

// A damaged index is no calendar without the text: Find shows the
// data-file message and opens no day.
TEST_F(Search, FindOnADamagedIndexShowsTheDataFileMessage)
{
    calendar.fill_day(1991, 1, 20, 1000, "Entry");
    ASSERT_EQ(start(), -1);
    for (auto damage : {ScratchCalendar::damage::page_overwritten, ScratchCalendar::damage::cut_short}) {
        SCOPED_TRACE(static_cast<int>(damage));
        calendar.damage_index(damage);
        pm_test_clear_message_boxes();
        find("lunch");
        EXPECT_EQ(opened(), Day{});
        EXPECT_TRUE(saw_box("Data File Error",
                            std::string(data_file_error_text) + "\nThe index of " + calendar.path() + " is damaged"));
    }
}

TEST_F(Search, TheMonthlyViewKeepsItsOwnTextAndSharesTheLastHit)
{
    ASSERT_EQ(start(), -1);
    find("lunch");
    EXPECT_EQ(opened(), (Day{2, 3, 91}));
    // Set search text only prompts; the monthly view's text is its own.
    WinPostMsg(monthly_view, WM_COMMAND, MPFROMSHORT(CMD_SET_SEARCH_TEXT), MPFROM2SHORT(CMDSRC_MENU, 0));
    when_dialog_runs([](HWND prompt) {
        EXPECT_EQ(window_text(prompt), "Calendar Facility");
        WinSetDlgItemText(prompt, PROMPT_FIELD, "budget");
        press(prompt, DID_OK);
    });
    settle();
    EXPECT_EQ(opened(), Day{});
    EXPECT_EQ(std::string(month_search_text), "budget");
    EXPECT_EQ(std::string(main_search_text), "lunch");
    // Find next there goes on from the main window's hit.
    command(monthly_view, CMD_FIND_NEXT);
    EXPECT_EQ(opened(), (Day{2, 24, 91}));
}

TEST_F(Search, ThePromptKeepsItsFieldWithinTheAnswerAndWaitsForAText)
{
    ASSERT_EQ(start(), -1);
    std::string long_text(300, 'x');
    post(client(), CMD_SET_SEARCH_TEXT);
    when_dialog_runs([&](HWND prompt) {
        EXPECT_EQ(window_text(WinWindowFromID(prompt, PROMPT_LABEL)), "Search for:");
        // Ok with an empty field keeps the prompt open.
        WinSendMsg(prompt, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
        EXPECT_TRUE(WinIsWindowVisible(prompt));
        WinSetDlgItemText(prompt, PROMPT_FIELD, long_text.c_str());
        press(prompt, DID_OK);
    });
    settle();
    EXPECT_EQ(std::string(main_search_text), std::string(255, 'x'));
}

// The printer and export prompts that a daily view's Print and Export
// run: their labels, the printer's preset, and the system menu.
TEST_F(Search, ThePrinterAndExportPromptsShareTheDialog)
{
    ASSERT_EQ(start(), -1);
    struct Case {
        ULONG id;
        std::string label, preset;
    };
    for (const Case &c : std::vector<Case>{{PRINTER_PROMPT_TEMPLATE, "Printer:", "LPT1"},
                                           {EXPORT_PROMPT_TEMPLATE, "File Name", ""},
                                           {SEARCH_PROMPT_TEMPLATE, "Search for:", ""}}) {
        char answer[PROMPT_ANSWER_SIZE] = "old";
        std::vector<std::string> seen;
        when_dialog_runs([&](HWND prompt) {
            seen = {window_text(prompt), window_text(WinWindowFromID(prompt, PROMPT_LABEL)),
                    window_text(WinWindowFromID(prompt, PROMPT_FIELD))};
            char item[40] = "";
            HWND menu = WinWindowFromID(prompt, FID_SYSMENU);
            WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(SC_CLOSE, sizeof item), MPFROMP(item));
            seen.push_back(item);
            seen.push_back(
                WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(SC_SIZE, sizeof item), MPFROMP(item)) ? "Size" : "");
            WinSetDlgItemText(prompt, PROMPT_FIELD, "PRN");
            press(prompt, DID_OK);
        });
        EXPECT_TRUE(find_prompt(client(), c.id, answer));
        EXPECT_EQ(seen, (std::vector<std::string>{"Calendar Facility", c.label, c.preset, "~Cancel\tAlt+F4", ""}));
        EXPECT_STREQ(answer, "PRN");
        // Closing empties the answer.
        when_dialog_runs([](HWND prompt) { WinPostMsg(prompt, WM_CLOSE, 0, 0); });
        EXPECT_FALSE(find_prompt(client(), c.id, answer));
        EXPECT_STREQ(answer, "");
    }
}

TEST_F(Search, ADayOpenedByFindTakesAnAddWithoutAPrompt)
{
    ASSERT_EQ(start(), -1);
    pm_test_clear_message_boxes();
    find("budget");
    ASSERT_EQ(opened(), (Day{2, 24, 91}));
    HWND view = latest_daily_view;
    WinSetDlgItemText(view, BEGIN_FIELD, "2:00p");
    WinSetDlgItemText(view, END_FIELD, "3:00p");
    WinSetDlgItemText(view, LEAD_FIELD, "10");
    WinSetDlgItemText(view, LINE1_FIELD, "Budget follow-up");
    ASSERT_TRUE(pm_test_click(WinWindowFromID(view, ADD_BUTTON)));
    settle();
    EXPECT_TRUE(pm_test_message_boxes().empty());
    EXPECT_EQ(stored_records(sundry_dates_to_time_t(2, 24, 91, 0, 0)).size(), 2u);
    // Nothing holds the record file between operations.
    FILE *f = kernel_fopen_deny_write(calendar.path(), "rb+", true);
    EXPECT_NE(f, nullptr);
    if (f)
        fclose(f);
}

// Find All over the real lindorat, on the calendar shown.
TEST_F(Search, FindAllWritesTheResultsAndTheViewerShowsThem)
{
    kernel_set_command_hook({});
    env.set("PATH", std::string(TOVIN_TOOLS_DIR) + ":/usr/bin:/bin");
    ASSERT_EQ(start(), -1);
    std::string shown;
    ASSERT_TRUE(pm_test_pick_menu(main_frame, CMD_FIND_ALL));
    when_dialog_runs([&](HWND prompt) {
        WinSetDlgItemText(prompt, PROMPT_FIELD, "lunch");
        press(prompt, DID_OK);
        // The viewer follows once lindorat has run.
        when_dialog_runs([&](HWND viewer) {
            HWND text = WinWindowFromID(viewer, VIEWER_TEXT);
            shown.resize(WinQueryWindowTextLength(text) + 1);
            WinQueryWindowText(text, (LONG)shown.size(), shown.data());
            shown.pop_back();
            EXPECT_EQ(window_text(viewer), "Viewer");
            press(viewer, DID_OK);
        });
    });
    settle();
    std::string results = read_text(dir.file("tovin.fnd"));
    EXPECT_NE(results.find("Lunch with Bob"), std::string::npos) << results;
    EXPECT_NE(results.find("bring lunch"), std::string::npos) << results;
    EXPECT_EQ(results.find("Budget"), std::string::npos) << results;
    EXPECT_EQ(shown, results);
}

TEST_F(Search, AMissingResultsFileShowsAnEmptyViewer)
{
    ASSERT_EQ(start(), -1);
    std::string shown = "not run";
    when_dialog_runs([&](HWND viewer) {
        shown = window_text(WinWindowFromID(viewer, VIEWER_TEXT));
        press(viewer, DID_CANCEL);
    });
    view_text_file(client(), dir.file("absent.fnd").c_str());
    EXPECT_EQ(shown, "");
}

} // namespace
