// Remember notes: the note's title, place and fields, Exit deleting
// exactly its record, long and edited notes, and notes coming back at
// the next start.
#include "desktop/daily_view.h"
#include "desktop/note_window.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"
#include "store/dates.h"

#include <cstring>
#include <filesystem>

namespace {

using Lines = std::vector<std::string>;

// Fixture that looks at a note from two sides: as an open window, through notes() and lines(), and
// as a record under REMEMBER_KEY, through stored_notes(). That lets a test tell a note that merely
// closed from one whose record is gone too.
class Notes : public Tovin {
protected:
    static std::vector<HWND> notes() { return note_windows(); }
    static Lines lines(HWND note)
    {
        return {window_text(WinWindowFromID(note, NOTE_LINE1_FIELD)),
                window_text(WinWindowFromID(note, NOTE_LINE2_FIELD)),
                window_text(WinWindowFromID(note, NOTE_LINE3_FIELD))};
    }
    // Sends F3 to the first entry field and not to the frame, so the key has to dismiss the note
    // from inside a field.
    static void exit_by_f3(HWND note)
    {
        pm_test_key(WinWindowFromID(note, NOTE_LINE1_FIELD), 0, 0, VK_F3);
        settle();
    }
    // Joins time and text with one space. A text that itself starts with a space, such as "
    // 2:30p-", therefore shows two spaces after the number in the expected strings.
    static std::vector<std::string> stored_notes()
    {
        std::vector<std::string> out;
        for (const calendar_record &r : stored_records(REMEMBER_KEY))
            out.push_back(std::to_string(r.time) + " " + r.address1);
        return out;
    }
    // The year goes in counted from 1900, so 1991 becomes 91, while the month stays 1 to 12. Tests
    // add seconds of the day to the result: 52200 is 14 * 3600 + 30 * 60, or 2:30p.
    static int32_t midnight(int month, int day, int year)
    {
        return sundry_dates_to_time_t(month, day, year - 1900, 0, 0);
    }
    void TearDown() override
    {
        // Closes notes a test left open before the base class tears down. notes() returns its
        // vector by value, so destroying windows does not disturb the loop.
        for (HWND note : notes())
            WinDestroyWindow(note);
        Tovin::TearDown();
    }
};

TEST_F(Notes, TitlePlaceAndFields)
{
    ASSERT_EQ(start(), -1);
    create_note_window(" 2:30p- 3:00p-0  Call mother", "                  about Sunday", "", midnight(3, 14, 1991));
    settle();
    ASSERT_EQ(notes().size(), 1u);
    HWND note = notes()[0];
    EXPECT_EQ(window_text(note), "Thursday, March 14 , 1991");
    EXPECT_TRUE(WinIsWindowVisible(note));
    EXPECT_EQ(lines(note), (Lines{" 2:30p- 3:00p-0  Call mother", "                  about Sunday", ""}));
    SWP at{};
    WinQueryWindowPos(note, &at);
    // Presentation Manager measures y upward from the bottom, so at.y is the lower edge and at.y +
    // at.cy the upper one.
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y + at.cy, 1024); // the screen's top
    // The client holds the date; the three fields stand over it in thirds,
    // each tall enough at the opening size for a whole line of its font.
    HWND client = WinWindowFromID(note, FID_CLIENT);
    EXPECT_EQ(date_words(client), (std::vector<int>{3, 14, 91}));
    SWP opened{};
    WinQueryWindowPos(client, &opened);
    for (USHORT id : {NOTE_LINE1_FIELD, NOTE_LINE2_FIELD, NOTE_LINE3_FIELD}) {
        HWND field = WinWindowFromID(note, id);
        SWP at_open{};
        WinQueryWindowPos(field, &at_open);
        HPS hps = WinGetPS(field);
        FONTMETRICS font{};
        ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof font, &font));
        WinReleasePS(hps);
        EXPECT_GE(at_open.cy, font.lMaxBaselineExt) << id;
        EXPECT_GE(at_open.cy, pm_one_line_height(field)) << id; // the line with the field's border
        EXPECT_EQ(at_open.cy, opened.cy / 3 - 10) << id;
    }
    WinSetWindowPos(client, 0, 0, 0, 200, 60, SWP_SIZE);
    settle();
    SWP client_at{}, line1{}, line3{};
    WinQueryWindowPos(client, &client_at);
    WinQueryWindowPos(WinWindowFromID(note, NOTE_LINE1_FIELD), &line1);
    WinQueryWindowPos(WinWindowFromID(note, NOTE_LINE3_FIELD), &line3);
    // Fields and client are both children of the frame, so their positions share its origin and
    // the client's own offset must be taken off.
    EXPECT_EQ(line3.y - client_at.y, 0);
    EXPECT_EQ(line1.y - client_at.y, 40);
    EXPECT_EQ(line1.cy, 10);
    EXPECT_EQ(line1.cx, 200);
    // The note outlives the views.
    open_daily_view(3, 14, 91);
    settle();
    WinDestroyWindow(latest_daily_view);
    settle();
    EXPECT_TRUE(WinIsWindow(0, note));
}

TEST_F(Notes, ExitRemovesExactlyItsRecord)
{
    int32_t day = midnight(3, 14, 1991);
    // The next two records differ from this one in just the day or just the text, and the last is
    // an exact copy.
    calendar.add_raw(REMEMBER_KEY, day + 52200, 0, " 2:30p- 3:00p-0  Call mother", 0, 1);
    calendar.add_raw(REMEMBER_KEY, day + 52200 + 86400, 0, " 2:30p- 3:00p-0  Call mother", 0, 1);
    calendar.add_raw(REMEMBER_KEY, day + 52200, 0, " 2:30p- 3:00p-0  Call father", 0, 1);
    calendar.add_raw(REMEMBER_KEY, day + 52200, 0, " 2:30p- 3:00p-0  Call mother", 0, 1);
    ASSERT_EQ(start(), -1);
    std::vector<HWND> open = notes();
    ASSERT_EQ(open.size(), 4u);
    // The second record's date on the second window shows that notes open in record order, which
    // the indexes below depend on.
    EXPECT_EQ(window_text(open[1]), "Friday, March 15 , 1991");
    // The menu's Exit and F3 both dismiss; two equal notes lose one record
    // per Exit.
    ASSERT_TRUE(pm_test_pick_menu(open[3], CMD_EXIT));
    settle();
    EXPECT_FALSE(WinIsWindow(0, open[3]));
    const std::string mother = std::to_string(day + 52200) + "  2:30p- 3:00p-0  Call mother";
    const std::string next_day = std::to_string(day + 52200 + 86400) + "  2:30p- 3:00p-0  Call mother";
    const std::string father = std::to_string(day + 52200) + "  2:30p- 3:00p-0  Call father";
    // The dismissed note was the last one, yet the record that went is the first match: the
    // surviving copy still sits after father.
    EXPECT_EQ(stored_notes(), (Lines{next_day, father, mother}));
    exit_by_f3(open[0]);
    EXPECT_FALSE(WinIsWindow(0, open[0]));
    EXPECT_EQ(stored_notes(), (Lines{next_day, father}));
    EXPECT_EQ(notes().size(), 2u);
}

TEST_F(Notes, ALongStoredNoteIsDismissedAndAnEditedOneStays)
{
    int32_t day = midnight(3, 14, 1991);
    std::string long_line = " 9:00a- 9:30a-10 " + std::string(63, 'L'); // 80 characters
    calendar.add_raw(REMEMBER_KEY, day + 9 * 3600, 0, long_line, 0, 1);
    calendar.add_raw(REMEMBER_KEY, day + 10 * 3600, 0, "10:00a-10:30a-0  Water the plants", 0, 1);
    ASSERT_EQ(start(), -1);
    std::vector<HWND> open = notes();
    ASSERT_EQ(open.size(), 2u);
    // All 80 characters must come back in the field, since Exit finds the record by the field's
    // text and a cut line would match nothing.
    EXPECT_EQ(lines(open[0])[0], long_line);
    exit_by_f3(open[0]);
    // Changing the text breaks the match with the stored record, so Exit closes the window and
    // leaves the plants record in place.
    WinSetDlgItemText(open[1], NOTE_LINE1_FIELD, "10:00a-10:30a-0  Water the roses");
    exit_by_f3(open[1]);
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(stored_notes(), (Lines{std::to_string(day + 10 * 3600) + " 10:00a-10:30a-0  Water the plants"}));
    // A first line without a time deletes nothing either.
    stop();
    ASSERT_EQ(start(), -1);
    ASSERT_EQ(notes().size(), 1u);
    WinSetDlgItemText(notes()[0], NOTE_LINE1_FIELD, "plants");
    pm_test_clear_message_boxes();
    exit_by_f3(notes()[0]);
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(stored_records(REMEMBER_KEY).size(), 1u);
}

TEST_F(Notes, TheDailyViewsRememberMakesANoteThatComesBack)
{
    calendar.add_dated(1991, 3, 14, 9, 0, 10, 0, "Dentist", 15, 1, "bring the card");
    ASSERT_EQ(start(), -1);
    open_daily_view(3, 14, 91);
    settle();
    HWND view = latest_daily_view;
    WinSendDlgItemMsg(view, ENTRY_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    WinSendMsg(view, WM_COMMAND, MPFROMSHORT(REMEMBER_COMMAND), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    settle();
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(window_text(notes()[0]), "Thursday, March 14 , 1991");
    // The first line carries begin, end and the lead time 15; the description goes on the second
    // line, indented with spaces.
    EXPECT_EQ(lines(notes()[0]), (Lines{" 9:00a- 10:00a-15 Dentist", "                  bring the card", ""}));
    stop();
    ASSERT_EQ(start(), -1);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(lines(notes()[0])[0], " 9:00a- 10:00a-15 Dentist");
    // A note made by the view and reopened from the store must still match its record, so that
    // Exit leaves none behind.
    exit_by_f3(notes()[0]);
    EXPECT_TRUE(stored_records(REMEMBER_KEY).empty());
}

TEST_F(Notes, SavesAPicture)
{
    ASSERT_EQ(start(), -1);
    create_note_window(" 2:30p- 3:00p-0  Call mother", "                  about Sunday", "", midnight(3, 14, 1991));
    settle();
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    // Checks that a picture could be written, not what it shows.
    EXPECT_TRUE(pm_test_grab_png(notes()[0], std::string(TOVIN_SCREENSHOT_DIR) + "/remember-note.png"));
}

} // namespace
