// The Art Gallery as a user reaches it: the right click on a day cell of
// the monthly view and the Art Gallery command of a daily view; the
// icon records and timed entries it writes, read back through the store.
#include "desktop/art_gallery.h"
#include "desktop/daily_view.h"
#include "desktop/icons.h"
#include "desktop/month_layout.h"
#include "desktop/month_view.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "store/date_key.h"
#include "store/dates.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Helpers to open the gallery from a day cell and work its controls. What the dialog writes is
// checked through stored_records, under the icon key for the picture and under midnight of the day
// for the timed entry.
class ArtGallery : public Tovin {
protected:
    // Cell ids follow the days without a gap: day 1 is first_cell and day 14 is first_cell + 13.
    HWND cell(int day) { return WinWindowFromID(monthly_view, first_cell + day - 1); }
    // A right click on the day's cell with `script` run in the dialog.
    void right_click(int day, std::function<void(HWND)> script)
    {
        SWP swp{};
        WinQueryWindowPos(cell(day), &swp);
        when_dialog_runs(std::move(script));
        // The click goes to the monthly view, not to the cell, so the point is in the view's
        // coordinates: the cell's position there plus 2, just inside its corner. The script is
        // queued beforehand, since the dialog may run within this call.
        WinSendMsg(monthly_view, WM_BUTTON2DOWN, MPFROM2SHORT(swp.x + 2, swp.y + 2), 0);
        settle();
    }
    static void select(HWND dialog, int icon)
    {
        WinSendDlgItemMsg(dialog, ART_ICON_LIST, LM_SELECTITEM, MPFROMSHORT(icon), MPFROMSHORT(TRUE));
    }
    static void send(HWND dialog, USHORT id)
    {
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    static std::string field(HWND dialog, USHORT id) { return window_text(WinWindowFromID(dialog, id)); }
    static int32_t midnight(int month, int day, int year)
    {
        // The store counts years from 1900, while the helpers take them in full: 1992 is passed on
        // as 92.
        return sundry_dates_to_time_t(month, day, year - 1900, 0, 0);
    }
    static int32_t at(int month, int day, int year, int hour, int minute)
    {
        return sundry_dates_to_time_t(month, day, year - 1900, hour, minute);
    }
};

TEST_F(ArtGallery, TheIconKeyCountsTheStoredYears)
{
    struct Case {
        int month, day, year_1900, key;
    };
    // January 1 of 1985, 1989 and 1990 all give 200; from 1990 on the days are counted through.
    // 1992 therefore begins at 200 + 365 + 365 = 930, and March 14, its 74th day, gets 930 + 73 =
    // 1003. From 1990 to 2026 there are 36 years with 9 leap days, 36 * 365 + 9 = 13149.
    for (const Case &c : std::vector<Case>{{1, 1, 85, 200},
                                           {12, 31, 85, 564},
                                           {1, 1, 89, 200},
                                           {1, 1, 90, 200},
                                           {1, 1, 91, 565},
                                           {12, 31, 91, 929},
                                           {3, 14, 92, 1003},
                                           {2, 29, 92, 989},
                                           {3, 1, 92, 990},
                                           {1, 1, 126, 200 + 13149}}) {
        EXPECT_EQ(icon_key(c.month, c.day, full_year_of(c.year_1900)), c.key)
            << c.month << "/" << c.day << "/" << c.year_1900;
    }
    // A last day beyond the month's end runs on into the next month.
    EXPECT_EQ(icon_key(1, 32, full_year_of(91)), icon_key(2, 1, full_year_of(91)));
}

TEST_F(ArtGallery, TheDayFieldsGiveTheRun)
{
    struct Case {
        const char *first, *last;
        int run_first, count;
    };
    // The clicked day, 9, stands in for a first day that is no number, so "x" to "16" is 9 to 16,
    // 8 days. A last day that is empty or before the first gives a single day, and one past the
    // month's end is not cut: 30 to 33 is 4 days.
    for (const Case &c : std::vector<Case>{{"14", "16", 14, 3},
                                           {"14", "14", 14, 1},
                                           {"14", "3", 14, 1},
                                           {"14", "", 14, 1},
                                           {"x", "16", 9, 8},
                                           {"", "", 9, 1},
                                           {"30", "33", 30, 4}}) {
        gallery_run run = gallery_day_range(9, c.first, c.last);
        EXPECT_EQ(run.first, c.run_first) << c.first << "-" << c.last;
        EXPECT_EQ(run.count, c.count) << c.first << "-" << c.last;
    }
}

TEST_F(ArtGallery, AThreeDayRunFromTheMonthlyView)
{
    ASSERT_EQ(start({"go", "3", "1", "1992"}), -1);
    // The cells and the keys below belong to March, so the test stops here if another month is
    // shown.
    ASSERT_EQ(view_month, 3);
    HWND before = cell(14);
    QImage plain = QImage();
    std::string plain_png = dir.file("cell-before.png"), icon_png = dir.file("cell-after.png");
    // Taken before any icon exists, for comparison with the same cell afterwards.
    ASSERT_TRUE(pm_test_grab_png(before, plain_png));
    right_click(14, [&](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Art Gallery");
        EXPECT_EQ(field(dialog, ART_FIRST_DAY_FIELD), "14");
        EXPECT_EQ(field(dialog, ART_LAST_DAY_FIELD), "");
        EXPECT_EQ(field(dialog, ART_BEGIN_FIELD), "8:00a");
        EXPECT_EQ(field(dialog, ART_END_FIELD), "6:00p");
        EXPECT_EQ(field(dialog, ART_TEXT_FIELD), "Sample Icon Text");
        EXPECT_EQ(WinSendDlgItemMsg(dialog, ART_ICON_LIST, LM_QUERYITEMCOUNT, 0, 0), (MRESULT)26);
        WinSetDlgItemText(dialog, ART_LAST_DAY_FIELD, "16");
        select(dialog, 6);
        // Selecting an icon replaces the sample text with the icon's own, which then becomes the
        // text of the timed entries.
        EXPECT_EQ(field(dialog, ART_TEXT_FIELD), "ICON - Bell - Holiday");
        send(dialog, ART_ADD_BUTTON);
        EXPECT_TRUE(WinIsWindowVisible(dialog)); // Add leaves it open
        send(dialog, ART_CANCEL_BUTTON);
    });
    // A box about the help is tolerated, because it does not come from adding the icons.
    EXPECT_TRUE(pm_test_message_boxes().empty() || pm_test_message_boxes()[0].caption == "Help Creation Error");
    // March 14 has icon key 1003, so the run to the 16th fills 1003 to 1005. Each day gets two
    // records, an icon under this key and a timed entry under its midnight.
    for (int i = 0; i < 3; ++i) {
        auto icons = stored_records(200 + 803 + i);
        ASSERT_EQ(icons.size(), 1u) << i;
        EXPECT_EQ(record_text(icons[0].address1), "ICONICONICON");
        // In an icon record the alarm field holds the position of the icon in the list, here 6,
        // and the text is the same fixed marker whatever the icon.
        EXPECT_EQ(icons[0].TOVIN_alarm, 6);
        EXPECT_EQ(icons[0].date, 200 + 803 + i);
        EXPECT_EQ(icons[0].time, 0);
        EXPECT_EQ(icons[0].end_time, 0);
        EXPECT_EQ(icons[0].TOVIN_leadtime, 0);
        auto entries = stored_records(midnight(3, 14 + i, 1992));
        ASSERT_EQ(entries.size(), 1u) << i;
        // The \xFF in front marks the entry as made by the gallery's Add. Its times come from the
        // fields as they opened, 8:00a and 6:00p.
        EXPECT_EQ(record_text(entries[0].address1), "\xFFICON - Bell - Holiday");
        EXPECT_EQ(record_text(entries[0].address2), "");
        EXPECT_EQ(entries[0].time, at(3, 14 + i, 1992, 8, 0));
        EXPECT_EQ(entries[0].end_time, at(3, 14 + i, 1992, 18, 0));
        EXPECT_EQ(entries[0].TOVIN_alarm, 1);
        EXPECT_EQ(entries[0].TOVIN_leadtime, 0);
    }
    // Key 1006 is March 17, the day after the run.
    EXPECT_TRUE(stored_records(200 + 806).empty());
    // The monthly view paints the bell in place of the day's number.
    settle();
    ASSERT_TRUE(pm_test_grab_png(cell(14), icon_png));
    EXPECT_NE(QImage(QString::fromStdString(plain_png)), QImage(QString::fromStdString(icon_png)));
    char text[20] = "";
    WinQueryWindowText(cell(14), sizeof text, text);
    // The cell now shows a picture, yet its text must still yield the day, or a later click could
    // not tell which day it is on.
    EXPECT_EQ(day_of_cell_text(text), 14);
}

TEST_F(ArtGallery, NothingIsWrittenWithoutAnIconOrWithABadTime)
{
    ASSERT_EQ(start({"go", "3", "1", "1992"}), -1);
    pm_test_clear_message_boxes();
    right_click(14, [&](HWND dialog) {
        sounds.clear();
        send(dialog, ART_ADD_BUTTON);
        // Without a selected icon Add only sounds the alarm and shows no box.
        EXPECT_EQ(count_alarms(), 1);
        EXPECT_TRUE(pm_test_message_boxes().empty());
        select(dialog, 2);
        WinSetDlgItemText(dialog, ART_BEGIN_FIELD, "8.00");
        send(dialog, ART_ADD_BUTTON);
        EXPECT_TRUE(saw_box("Warning", "This is an error in the time specification."));
        pm_test_clear_message_boxes();
        // Begin is put right before End is spoiled, so the second box can only be about End.
        WinSetDlgItemText(dialog, ART_BEGIN_FIELD, "8:00a");
        WinSetDlgItemText(dialog, ART_END_FIELD, "six");
        send(dialog, ART_ADD_BUTTON);
        EXPECT_TRUE(saw_box("Warning", "This is an error in the time specification."));
        // A run longer than a month is refused.
        WinSetDlgItemText(dialog, ART_END_FIELD, "6:00p");
        WinSetDlgItemText(dialog, ART_FIRST_DAY_FIELD, "1");
        // Days 1 to 40 would be a run of 40; it is refused as a whole and not shortened.
        WinSetDlgItemText(dialog, ART_LAST_DAY_FIELD, "40");
        sounds.clear();
        send(dialog, ART_ADD_BUTTON);
        EXPECT_EQ(count_alarms(), 1);
        send(dialog, ART_CANCEL_BUTTON);
    });
    // Both kinds of record are looked for on every day of March, so a write to a wrong day or a
    // half-done Add would show too.
    for (int day = 1; day <= 31; ++day) {
        EXPECT_TRUE(stored_records(icon_key(3, day, full_year_of(92))).empty()) << day;
        EXPECT_TRUE(stored_records(midnight(3, day, 1992)).empty()) << day;
    }
}

TEST_F(ArtGallery, AddTwiceDeleteOnceAndARunIntoTheNextMonth)
{
    ASSERT_EQ(start({"go", "1", "1", "1991"}), -1);
    right_click(30, [&](HWND dialog) {
        select(dialog, 11);
        std::string long_text(120, 'x');
        WinSetDlgItemText(dialog, ART_TEXT_FIELD, long_text.c_str());
        // January has 31 days, so 30 to 33 covers January 30 and 31 and February 1 and 2.
        WinSetDlgItemText(dialog, ART_LAST_DAY_FIELD, "33");
        send(dialog, ART_ADD_BUTTON);
        WinSetDlgItemText(dialog, ART_LAST_DAY_FIELD, "");
        // With the last day emptied only January 30 is added again, which leaves two icons there.
        send(dialog, ART_ADD_BUTTON);
        WinSetDlgItemText(dialog, ART_FIRST_DAY_FIELD, "31");
        WinSetDlgItemText(dialog, ART_LAST_DAY_FIELD, "32");
        // Takes the icons of January 31 and February 1. January 30 keeps its two and February 2
        // its one.
        send(dialog, ART_DELETE_BUTTON);
        send(dialog, ART_CANCEL_BUTTON);
    });
    EXPECT_EQ(stored_records(icon_key(1, 30, 1991)).size(), 2u);
    EXPECT_EQ(stored_records(icon_key(1, 31, 1991)).size(), 0u);
    EXPECT_EQ(stored_records(icon_key(2, 1, 1991)).size(), 0u);
    EXPECT_EQ(stored_records(icon_key(2, 2, 1991)).size(), 1u);
    EXPECT_EQ(stored_records(icon_key(2, 3, 1991)).size(), 0u);
    // The timed entries stay, and the text fits the line with its mark.
    auto entries = stored_records(midnight(2, 2, 1991));
    ASSERT_EQ(entries.size(), 1u);
    // Of the 120 characters 79 remain, so that the text with its mark in front is 80 long.
    EXPECT_EQ(record_text(entries[0].address1), "\xFF" + std::string(79, 'x'));
    // Both Adds left a timed entry here: a second one on the same day does not replace the first.
    EXPECT_EQ(stored_records(midnight(1, 30, 1991)).size(), 2u);
}

TEST_F(ArtGallery, TheKeyOfTheFirstOfJanuary1985)
{
    ASSERT_EQ(start({"go", "1", "1", "1985"}), -1);
    right_click(1, [&](HWND dialog) {
        // Icon 0 is a real choice and must not be taken for "nothing selected".
        select(dialog, 0);
        send(dialog, ART_ADD_BUTTON);
        send(dialog, ART_CANCEL_BUTTON);
    });
    auto icons = stored_records(200);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].TOVIN_alarm, 0);
    EXPECT_EQ(stored_records(midnight(1, 1, 1985)).size(), 1u);
}

// From a daily view of the file parked while another is current, the
// writes go to the view's file and the view shows the new entry.
TEST_F(ArtGallery, FromADailyViewItWritesTheViewsFile)
{
    ASSERT_EQ(start(), -1);
    open_daily_view(1, 20, 91);
    HWND view = latest_daily_view;
    ASSERT_NE(view, 0u);
    std::string first = calendar.path();
    std::string second = dir.file("second.cal");
    TOVIN_set_data_file(second.c_str());
    // The second file does not exist yet. The prompt is answered here so that opening it creates
    // the file without asking.
    store_set_create_prompt([](const char *) { return CREATE_PROMPT_OK; });
    ASSERT_EQ(openfiles1(), 0);
    closefiles(0);
    // The pick is queued and opens the dialog only when dispatched, so the script may be set up
    // after it; settle then runs both.
    ASSERT_TRUE(pm_test_pick_menu(view, CMD_ART_GALLERY));
    when_dialog_runs([&](HWND dialog) {
        EXPECT_EQ(field(dialog, ART_FIRST_DAY_FIELD), "20");
        select(dialog, 4);
        send(dialog, ART_ADD_BUTTON);
        send(dialog, ART_CANCEL_BUTTON);
    });
    settle();
    // The gallery switches to the view's file for its writes and has to switch back, or later work
    // would land in the wrong calendar.
    EXPECT_EQ(std::string(TOVIN_data_file_name), second);
    // Checked while the second file is current: nothing was written there. The same key is then
    // read from the first file.
    EXPECT_TRUE(stored_records(icon_key(1, 20, 1991)).empty());
    TOVIN_set_data_file(first.c_str());
    EXPECT_EQ(stored_records(icon_key(1, 20, 1991)).size(), 1u);
    EXPECT_EQ(stored_records(midnight(1, 20, 1991)).size(), 1u);
    char line[301] = "";
    WinSendDlgItemMsg(view, ENTRY_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof line), MPFROMP(line));
    EXPECT_NE(std::string(line).find("ICON - Ship - Vacation"), std::string::npos) << line;
}

// Pictures of the dialog and of a month with icons.
TEST_F(ArtGallery, SavesPicturesOfTheGalleryAndAMonthWithIcons)
{
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    calendar.add_dated(1991, 1, 15, 9, 0, 10, 0, "Dentist", 15, 1);
    ASSERT_EQ(start(), -1);
    std::string gallery_png = std::string(TOVIN_SCREENSHOT_DIR) + "/tovin-art-gallery.png";
    // A picture left from an earlier run would satisfy the check below even if no new one were
    // saved.
    std::filesystem::remove(gallery_png);
    right_click(8, [&](HWND dialog) {
        select(dialog, 0);
        send(dialog, ART_ADD_BUTTON);
        WinSetDlgItemText(dialog, ART_FIRST_DAY_FIELD, "21");
        WinSetDlgItemText(dialog, ART_LAST_DAY_FIELD, "25");
        select(dialog, 4);
        send(dialog, ART_ADD_BUTTON);
        WinSetDlgItemText(dialog, ART_FIRST_DAY_FIELD, "31");
        WinSetDlgItemText(dialog, ART_LAST_DAY_FIELD, "");
        select(dialog, 11);
        send(dialog, ART_ADD_BUTTON);
        select(dialog, 1);
        settle();
        EXPECT_TRUE(pm_test_grab_png(dialog, gallery_png));
        send(dialog, ART_CANCEL_BUTTON);
    });
    QImage shot(QString::fromStdString(gallery_png));
    ASSERT_FALSE(shot.isNull());
    // The month repaints its cells from queued messages, so they are dispatched before the main
    // window is grabbed.
    settle();
    EXPECT_TRUE(pm_test_grab_png(main_frame, std::string(TOVIN_SCREENSHOT_DIR) + "/tovin-month-icons.png"));
}

} // namespace
