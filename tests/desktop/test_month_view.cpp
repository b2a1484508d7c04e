// The monthly view, the Select Day dialog and the weekly view, driven
// through the window system layer on the offscreen platform.
#include "alarm_service.h"
#include "desktop/art_gallery.h"
#include "desktop/cell_painter.h"
#include "desktop/daily_view.h"
#include "desktop/find_prompt.h"
#include "desktop/month_cells.h"
#include "desktop/month_layout.h"
#include "desktop/month_select.h"
#include "desktop/month_view.h"
#include "desktop/select_day.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "desktop/week_view.h"
#include "desktop_fixture.h"
#include "platform/kernel/files.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"
#include "platform/pm/resources.h"
#include "store/calendob.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

// Store opens and presentation spaces the views ask for, counted by
// wrapping the two calls (by their linker names) at link time.

namespace {

// Store opens: each open of the pair opens the calendar's record file.
int store_opens = 0;
// The hook sees the name of a file being opened and compares it with TOVIN_data_file_name at that
// moment, so the count follows a test that points the calendar elsewhere. An attempt that fails
// counts too: PlainStyleAndNoStore expects 1 for a store that does not open.
void count_store_opens()
{
    kernel_set_file_open_hook([](std::string_view name) { store_opens += name == TOVIN_data_file_name; });
}

HAB hab = 0;
using Date = std::tuple<int, int, int>;
using Lines = std::vector<std::string>;

// The two clocks the kernel reads through the lambdas set in SetUp. They stand still until a test
// moves them. SetUp resets clock_seconds but not clock_ms, so tests may rely on differences in
// milliseconds and not on the absolute value.
int64_t clock_seconds = 0;
uint64_t clock_ms = 1000000;

// Alternates between the window system's queue and Qt's for several rounds, since handling an
// event in one can post work to the other. Checks on the result of a click or key belong after
// this call.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        pm_test_dispatch_pending();
        QApplication::processEvents();
    }
}

// Grabbing makes the window paint, and several tests call this for that effect alone and drop the
// image. The process id and the counter keep file names apart between parallel runs and between
// grabs. The fixed RGB32 format lets pixels be compared with opaque colours.
QImage grab(HWND hwnd)
{
    static int n = 0;
    std::string path = (std::filesystem::temp_directory_path() /
                        ("tovin-month-" + std::to_string(getpid()) + "-" + std::to_string(n++) + ".png"))
                           .string();
    EXPECT_TRUE(pm_test_grab_png(hwnd, path));
    QImage img(QString::fromStdString(path));
    std::filesystem::remove(path);
    return img.convertToFormat(QImage::Format_RGB32);
}

// Holds up to 299 characters and the terminating zero; the buffer starts empty, so a query that
// writes nothing yields an empty string.
std::string text_of(HWND hwnd)
{
    char text[300] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

// This run's folder: the window system's runtime files and the icon.
std::string run_root;

// One test pointer for the icon cells: a solid green square.
std::string icon_png()
{
    // The file is written on the first call and its path reused afterwards. run_root must be set
    // by then, or the picture would land in the root folder.
    static std::string path;
    if (path.empty()) {
        path = run_root + "/icon.png";
        QImage img(32, 32, QImage::Format_RGB32);
        img.fill(QColor(0, 128, 0));
        img.save(QString::fromStdString(path));
    }
    return path;
}

// Colours that the pixel checks compare exactly, which works because PNG loses nothing. Cyan is
// the bar of dated entries, pink the band of weekly items, brown the face of today's cell, red and
// dark red the drawing of a busy day and of today, and green the test icon.
const QColor white(255, 255, 255), cyan(0, 255, 255), pink(255, 0, 255), brown(128, 128, 0), dark_red(128, 0, 0),
    red(255, 0, 0), green(0, 128, 0);

// Fixture for both views. A test sets the date and flags, opens a view, acts through clicks, keys
// or messages, and then checks window texts, pixels, sounds, message boxes and the list of opened
// days. The views keep their state in globals, so SetUp and TearDown must put back whatever a test
// changes.
class Views : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The queue comes before the windows, and TearDown destroys it after them.
        hmq = WinCreateMsgQueue(hab, 0);
        // Monday, 4 March 1991, 10:00 local time is "today" unless a test moves the clock; the
        // expected weekdays and the brown cell depend on it.
        at(1991, 3, 4, 10, 0);
        kernel_set_clock([] { return clock_seconds; }, [] { return clock_ms; });
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the object
        // goes away.
        kernel_set_sound_sink([this](const SoundEvent &e) { sounds.push_back(e); });
        count_store_opens();
        pm_test_clear_message_boxes();
        pm_test_script_message_boxes({});
        // settled() takes a nonzero handle here for a newly opened view, so one left from an
        // earlier test would be noted as opened.
        latest_daily_view = 0;
        one_day_mode = false;
        monthly_paint = true;
        draw_entry_text = false;
        wide_screen = false;
        last_repeat_warning = 0;
        show_date(3, 1991);
    }
    // Runs after a failed assertion as well, so windows may be missing; handles of views that were
    // not opened are 0 here.
    void TearDown() override
    {
        WinDestroyWindow(monthly_view);
        WinDestroyWindow(weekly_view);
        WinDestroyWindow(select_day_dialog);
        for (HWND view : daily_views)
            WinDestroyWindow(view);
        // These globals outlive the fixture; without the reset the next test would start with
        // handles of destroyed windows.
        monthly_view = weekly_view = select_day_dialog = latest_daily_view = 0;
        // Drops messages still waiting, so that none of them reaches the next test.
        pm_test_clear_queue();
        WinDestroyMsgQueue(hmq);
        kernel_set_sound_sink({});
        kernel_set_file_open_hook({});
        release_clock();
        pm_test_stop_scripting_message_boxes();
    }

    // Sets the clock to a moment in the time zone held by the fixture's zone member. Nothing on
    // screen changes until the view looks at the clock again, for example on its timer.
    static void at(int year, int month, int day, int hour, int minute)
    {
        clock_seconds = local_moment(year, month, day, hour, minute);
    }
    // Changes the shared date alone and redraws nothing. Call it before opening a view, or follow
    // it with show_month() or refill() to bring an open view in line.
    static void show_date(int month, int year, int day = 1)
    {
        view_month = start_month = static_cast<int16_t>(month);
        view_year = static_cast<int16_t>(year);
        view_day = static_cast<int16_t>(day);
    }

    // Uses the month and year set by show_date(). A failed assertion in here leaves this helper
    // but not the calling test.
    void open_month()
    {
        monthly_view = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MONTHWNDPROC, 0, MONTHLY_VIEW_TEMPLATE, nullptr);
        ASSERT_NE(monthly_view, 0u);
        subclass_monthly_view(monthly_view);
        // The size is given in dialog units and converted for this window, so the cells keep their
        // proportions whatever the font's pixel size.
        WinSetWindowPos(monthly_view, 0, 0, 0, pm_dialog_units_x(monthly_view, 142),
                        pm_dialog_units_y(monthly_view, 162), SWP_MOVE | SWP_SIZE | SWP_SHOW);
        settle();
        grab(monthly_view); // the first paint only validates
        settle();
    }
    // Loads and shows the window but sends no WM_REFILL; tests that check the lists call refill()
    // or issue a command that refills.
    void open_week()
    {
        weekly_view = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, WEEKLY_VIEW_TEMPLATE, nullptr);
        ASSERT_NE(weekly_view, 0u);
        WinShowWindow(weekly_view, TRUE);
        settle();
    }

    // first_cell is the control id of day 1 and changes with the month, so it is read on each
    // call. March 1991 begins on a Friday: first_cell is 5 and day 12 is control 16.
    HWND cell(int day) { return WinWindowFromID(monthly_view, first_cell + day - 1); }
    HWND control(USHORT id) { return WinWindowFromID(monthly_view, id); }
    // Goes through settled() and not plain settle(), so that a daily view opened by the button
    // lands in opened.
    void press(USHORT id)
    {
        ASSERT_TRUE(pm_test_click(control(id)));
        settled();
    }
    void click_day(int day)
    {
        ASSERT_TRUE(pm_test_click(cell(day)));
        settled();
    }
    // Settles and notes the daily view an action opened, by the date in
    // its window words.
    void settled()
    {
        // A view is noted when its handle differs from the last one noted, so calling this again
        // without a new view adds nothing. The words at offsets 0, 2 and 4 hold month, day and
        // two-digit year: 5 March 1991 gives {3, 5, 91}. If one action opened two views, just the
        // later would be noted, so settle after each action.
        settle();
        if (latest_daily_view && (daily_views.empty() || daily_views.back() != latest_daily_view)) {
            daily_views.push_back(latest_daily_view);
            opened.emplace_back(WinQueryWindowUShort(latest_daily_view, 0), WinQueryWindowUShort(latest_daily_view, 2),
                                WinQueryWindowUShort(latest_daily_view, 4));
        }
    }
    // Counts the 10000 Hz, 10 ms beep of a repeated day and ignores other beeps. The count runs
    // from the start of the test, so expected values add up.
    int beeps() const
    {
        int n = 0;
        for (const SoundEvent &e : sounds)
            n += e.kind == SoundKind::beep && e.frequency == 10000 && e.duration == 10;
        return n;
    }
    // Counts error alarms since the start of the test; stepping beyond the permitted years sounds
    // one.
    int alarms() const
    {
        int n = 0;
        for (const SoundEvent &e : sounds)
            n += e.kind == SoundKind::alarm_error;
        return n;
    }
    std::string title() { return text_of(monthly_view); }
    std::string file() { return TOVIN_data_file_name; }

    // What a cell shows, after the view painted itself.
    QImage cell_image(int day)
    {
        // This grab is made for its painting, and its image is dropped. Tests of a single
        // repainted cell must grab the cell directly, since painting the whole view would refresh
        // the other cells too.
        grab(monthly_view);
        return grab(cell(day));
    }

    // Members are built in this order and destroyed in reverse. The calendar needs the folder's
    // path, and its files must be finished with before the folder goes.
    ScopedTz zone;
    TempDir dir;
    ScratchCalendar calendar{dir.path()};
    HMQ hmq = 0;
    std::vector<SoundEvent> sounds;
    // Dates of the daily views in the order they opened, as {month, day, two-digit year}.
    std::vector<Date> opened;
    // The fixture destroys these windows in TearDown, so a test need not close the views it opens.
    std::vector<HWND> daily_views;
};

TEST_F(Views, LaysOutTheMonthAndTitlesTheView)
{
    show_date(8, 1987); // 1 August 1987 is a Saturday
    open_month();
    EXPECT_EQ(title(), "August   1987 '" + file() + "'");
    EXPECT_EQ(first_cell, 6);
    // The first is in column 6 counting from Sunday as 0, so 31 days fill controls 6 to 36:
    // control 6 reads "1" and control 36 reads "31". The cells before and after stay hidden.
    for (int id = 0; id < MONTH_CELLS; ++id) {
        HWND c = control(id);
        bool shown = id >= 6 && id <= 36;
        EXPECT_EQ(WinIsWindowVisible(c) != 0, shown) << id;
        if (shown) {
            EXPECT_EQ(text_of(c), std::to_string(id - 5));
        }
    }
    show_month(monthly_view, 2, 1987); // Sunday the 1st, 28 days
    EXPECT_EQ(title(), "February   1987 '" + file() + "'");
    EXPECT_TRUE(WinIsWindowVisible(control(0)));
    // Day 1 is control 0 in this month, so day 28 is control 27 and control 28 is the first hidden
    // one.
    EXPECT_EQ(text_of(control(27)), "28");
    EXPECT_FALSE(WinIsWindowVisible(control(28)));
    EXPECT_EQ(text_of(control(WEEKDAY_HEADER)), "S    M    T    W    T    F    S");
}

TEST_F(Views, StepsMonthsAndYearsAcrossYearEnds)
{
    show_date(12, 1991);
    open_month();
    press(NEXT_MONTH_BUTTON);
    EXPECT_EQ(title(), "January   1992 '" + file() + "'");
    press(PREVIOUS_MONTH_BUTTON);
    EXPECT_EQ(title(), "December   1991 '" + file() + "'");
    press(NEXT_YEAR_BUTTON);
    EXPECT_EQ(title(), "December   1992 '" + file() + "'");
    press(PREVIOUS_YEAR_BUTTON);
    press(PREVIOUS_YEAR_BUTTON);
    EXPECT_EQ(title(), "December   1990 '" + file() + "'");
    // The key goes to a day cell and not to the view itself, which shows that paging works with
    // the focus on a day.
    pm_test_key(cell(1), 0, 0, VK_PAGEDOWN);
    settle();
    EXPECT_EQ(title(), "January   1991 '" + file() + "'");
    pm_test_key(cell(1), 0, 0, VK_PAGEUP);
    settle();
    EXPECT_EQ(title(), "December   1990 '" + file() + "'");
    EXPECT_EQ(alarms(), 0);

    // Nothing beyond the years the programs can file.
    show_date(12, 2037);
    // Jumps to the last permitted month, from which both a month and a year forward must be
    // refused.
    show_month(monthly_view, 12, 2037);
    press(NEXT_MONTH_BUTTON);
    press(NEXT_YEAR_BUTTON);
    EXPECT_EQ(title(), "December   2037 '" + file() + "'");
    EXPECT_EQ(alarms(), 2);
    show_date(1, 1980);
    show_month(monthly_view, 1, 1980);
    press(PREVIOUS_MONTH_BUTTON);
    press(PREVIOUS_YEAR_BUTTON);
    EXPECT_EQ(view_year, 1980);
    EXPECT_EQ(view_month, 1);
    // Two refusals at the upper end and two at the lower, with one alarm for each.
    EXPECT_EQ(alarms(), 4);
}

TEST_F(Views, OpensADayByClickAndWarnsOnARepeat)
{
    open_month();
    click_day(5);
    EXPECT_EQ(opened, (std::vector<Date>{{3, 5, 91}}));
    EXPECT_EQ(beeps(), 0);

    // The first repeat of a run beeps and arms the warning.
    click_day(5);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(beeps(), 1);
    EXPECT_TRUE(pm_test_message_boxes().empty());
    // The box comes on a repeat after 16 seconds, while the 15 seconds further down bring a beep
    // without a box. Together the two steps pin the waiting time from both sides; the clock is
    // faked, so nothing really waits.
    clock_ms += 16000;
    click_day(5);
    EXPECT_EQ(beeps(), 2);
    ASSERT_EQ(pm_test_message_boxes().size(), 1u);
    EXPECT_EQ(pm_test_message_boxes()[0].text, already_displayed_text);
    EXPECT_EQ(pm_test_message_boxes()[0].caption, "Warning");
    EXPECT_EQ(pm_test_message_boxes()[0].style, MB_OKCANCEL | MB_WARNING);
    clock_ms += 15000;
    click_day(5);
    EXPECT_EQ(beeps(), 3);
    EXPECT_EQ(pm_test_message_boxes().size(), 1u);

    // Another day, or a new layout, frees the guard.
    click_day(6);
    // Laying out the same month again is enough to forget the last opened day, so day 6 opens a
    // second time.
    show_month(monthly_view, view_month, view_year);
    click_day(6);
    EXPECT_EQ(opened, (std::vector<Date>{{3, 5, 91}, {3, 6, 91}, {3, 6, 91}}));
}

TEST_F(Views, DoubleClickOnTheSurfaceDropsTheNextCommand)
{
    open_month();
    // Sent straight to the view at a corner point, outside the day cells. The next click on day 7
    // is swallowed and the one after it opens the day, so the mark left by the double click is
    // used up once.
    WinSendMsg(monthly_view, WM_BUTTON1DBLCLK, MPFROM2SHORT(1, 1), 0);
    click_day(7);
    EXPECT_TRUE(opened.empty());
    click_day(7);
    EXPECT_EQ(opened, (std::vector<Date>{{3, 7, 91}}));
}

TEST_F(Views, SelectDayFieldOpensDaysOfTheShownMonthOnly)
{
    show_date(4, 1991);
    open_month();
    WinSetDlgItemText(monthly_view, SELECT_DAY_FIELD, "5");
    press(SELECT_DAY_BUTTON);
    EXPECT_EQ(opened, (std::vector<Date>{{4, 5, 91}}));
    // The field and the cells share one repeat guard: day 5 opened through the field counts as a
    // repeat when its cell is clicked.
    click_day(5); // already open: a beep, no second view
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(beeps(), 1);
    // April has 30 days, so 31 is just past the end; 0 is just before the start, and the last two
    // are no numbers. All four are ignored without a message box, unlike in the Select Day dialog.
    for (const char *text : {"31", "0", "x", ""}) {
        WinSetDlgItemText(monthly_view, SELECT_DAY_FIELD, text);
        press(SELECT_DAY_BUTTON);
    }
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(pm_test_message_boxes().empty());
    WinSetDlgItemText(monthly_view, SELECT_DAY_FIELD, "30");
    press(SELECT_DAY_BUTTON);
    EXPECT_EQ(opened.back(), (Date{4, 30, 91}));
}

TEST_F(Views, SelectDayDialog)
{
    select_day_dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, SELECTWNDPROC, 0, SELECT_DAY_TEMPLATE, nullptr);
    ASSERT_NE(select_day_dialog, 0u);
    // Fills all three fields on each call, so nothing typed for an earlier case carries over.
    auto ok = [&](const char *month, const char *day, const char *year) {
        WinSetDlgItemText(select_day_dialog, SELECT_MONTH_FIELD, month);
        WinSetDlgItemText(select_day_dialog, SELECT_DAY_OF_MONTH_FIELD, day);
        WinSetDlgItemText(select_day_dialog, SELECT_YEAR_FIELD, year);
        ASSERT_TRUE(pm_test_click(WinWindowFromID(select_day_dialog, DID_OK)));
        settled();
    };
    // 1992 is a leap year, so 29 February is accepted.
    ok("2", "29", "1992");
    EXPECT_EQ(opened, (std::vector<Date>{{2, 29, 92}}));
    // All three fields are wrong here, yet a single box about the month appears: checking stops at
    // the first bad field, in the order month, day, year.
    ok("13", "40", "1969");
    // The upper limit in the message follows the month entered, 30 for April.
    ok("4", "31", "1991");
    ok("1", "1", "2038");
    EXPECT_EQ(opened.size(), 1u);
    const auto &boxes = pm_test_message_boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, "Date Entry Error. The month field must be a number between 1 and 12");
    EXPECT_EQ(boxes[1].text, "Date Entry Error. The day field must be a number between 1 and 30");
    EXPECT_EQ(boxes[2].text, "Date Entry Error. The year field must be a number between 1980 and 2037");
    for (const auto &box : boxes) {
        EXPECT_EQ(box.caption, "Date Entry Error");
        EXPECT_EQ(box.style, MB_OK | MB_MOVEABLE);
    }
    // Cancel and Esc leave the dialog open; other commands go to the
    // main command handler.
    ASSERT_TRUE(pm_test_click(WinWindowFromID(select_day_dialog, DID_CANCEL)));
    pm_test_key(WinWindowFromID(select_day_dialog, SELECT_YEAR_FIELD), 0, 0, VK_ESC);
    settle();
    EXPECT_TRUE(WinIsWindowVisible(select_day_dialog));
    // The weekly view is opened and hidden again, so that its being visible below can come from
    // the command alone.
    open_week();
    WinShowWindow(weekly_view, FALSE);
    WinSendMsg(select_day_dialog, WM_COMMAND, MPFROMSHORT(632), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
    EXPECT_TRUE(WinIsWindowVisible(weekly_view)); // the main window's Weekly
}

TEST_F(Views, ClockLineFollowsTheTimer)
{
    at(1991, 1, 1, 0, 7);
    open_month();
    // The hour 0 is written as 12am, and 13:05 below as 1:05pm with a blank in place of the
    // leading digit, so the line keeps its width.
    EXPECT_EQ(text_of(control(CLOCK_LINE)), "Tue Jan 01 12:07am ");
    at(1991, 1, 1, 13, 5);
    // Fires the view's timers at once; moving the fake clock does not refresh the line by itself.
    pm_test_fire_timers(monthly_view);
    settle();
    EXPECT_EQ(text_of(control(CLOCK_LINE)), "Tue Jan 01  1:05pm ");
}

// Previous month and year show the scroll bar's up arrow (bitmap 35),
// next month and year its down arrow (36); the arrow is light on the
// inverted face.
TEST_F(Views, ArrowButtonsPointUpForPreviousAndDownForNext)
{
    open_month();
    struct Case {
        USHORT id;
        ULONG bitmap;
        bool up;
    } cases[] = {{PREVIOUS_MONTH_BUTTON, 35, true},
                 {PREVIOUS_YEAR_BUTTON, 35, true},
                 {NEXT_MONTH_BUTTON, 36, false},
                 {NEXT_YEAR_BUTTON, 36, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        grab(monthly_view);
        QImage face = grab(control(c.id));
        // Light pixels in each half, leaving out the middle row and column
        // of an odd size.
        int w = face.width(), h = face.height();
        int top = 0, bottom = 0, left = 0, right = 0;
        // With 15 rows, h / 2 is 7: rows 0 to 6 count as top, rows 8 to 14 as bottom, and row 7 as
        // neither. Columns work the same way, so both halves have equal area and the counts can be
        // compared.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (face.pixelColor(x, y).lightness() > 128) {
                    top += y < h / 2;
                    bottom += y >= h - h / 2;
                    left += x < w / 2;
                    right += x >= w - w / 2;
                }
        ASSERT_GT(top + bottom, 0);
        // An arrow pointing up is wider below, one pointing down wider
        // above; either is about as wide left as right.
        int vertical = c.up ? bottom - top : top - bottom;
        EXPECT_GT(vertical, std::abs(left - right)) << top << " " << bottom << " " << left << " " << right;
        HPS hps = WinGetPS(control(c.id));
        // The return value is the bitmap number that was drawn, which checks the choice of picture
        // apart from the pixels.
        EXPECT_EQ(draw_arrow_button(hps, 0, c.id), c.bitmap);
        WinReleasePS(hps);
    }
    HPS hps = WinGetPS(control(SELECT_DAY_BUTTON));
    // A button that is not one of the four arrows yields 0.
    EXPECT_EQ(draw_arrow_button(hps, 0, SELECT_DAY_BUTTON), 0u);
    WinReleasePS(hps);
}

TEST_F(Views, WideScreenWeekdayHeader)
{
    wide_screen = true;
    open_month();
    EXPECT_EQ(text_of(control(WEEKDAY_HEADER)), "Sun Mon Tue Wed Thu Fri   Sat");
}

// A right click on a day cell opens the Art Gallery for that day (shown
// with the program running, among the Art Gallery's tests); elsewhere it
// opens nothing and leaves the view's date words alone.
TEST_F(Views, RightClickOutsideTheDayCellsOpensNothing)
{
    open_month();
    // The position is relative to the monthly view, as the mouse message needs it; adding 2 lands
    // just inside the clock line.
    SWP swp{};
    WinQueryWindowPos(control(CLOCK_LINE), &swp);
    WinSendMsg(monthly_view, WM_BUTTON2DOWN, MPFROM2SHORT(swp.x + 2, swp.y + 2), 0);
    WinSendMsg(monthly_view, WM_BUTTON2DOWN, MPFROM2SHORT(1, 1), 0);
    settled();
    EXPECT_EQ(WinQueryWindowUShort(monthly_view, 2), 0);
}

TEST_F(Views, MenuCommands)
{
    open_month();
    // Sends the command as an accelerator key would, so no menu has to be opened.
    auto command = [&](USHORT id) {
        WinSendMsg(monthly_view, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
        settled();
    };
    // Opens today by the clock, the 4th, although the date shown by the view is set to the 1st.
    command(624);
    EXPECT_EQ(opened, (std::vector<Date>{{3, 4, 91}}));
    command(631); // nothing here
    EXPECT_EQ(opened.size(), 1u);

    // Answers are handed out in order: the first exit question is cancelled and no quit follows,
    // the second is confirmed.
    pm_test_script_message_boxes({MBID_CANCEL, MBID_OK});
    command(651);
    EXPECT_FALSE(pm_test_quit_pending());
    command(651);
    EXPECT_TRUE(pm_test_quit_pending());
    // Removes the pending quit message before the rest of the test dispatches anything.
    pm_test_clear_queue();
    ASSERT_EQ(pm_test_message_boxes().size(), 2u);
    EXPECT_EQ(pm_test_message_boxes()[0].text,
              "This function will exit TOVIN.To proceed, press 'Ok'. To cancel, press 'Cancel'. ");

    // Today's entries and the weekly items of its weekday (a Monday), not
    // the notes.
    calendar.add_dated(1991, 3, 4, 14, 30, 15, 0, "Dentist", 0, 1);
    calendar.add_dated(1991, 3, 5, 9, 0, 10, 0, "Tomorrow", 0, 1);
    // Weekdays count from Sunday as 1, so 2 is Monday, today's weekday, and 3 is Tuesday, which
    // must be left out.
    calendar.add_weekly_seconds(2, 8 * 3600, "weekly run", 0);
    calendar.add_weekly_seconds(3, 9 * 3600, "Tuesdays", 0);
    calendar.add_raw(REMEMBER_KEY, 700000000, 0, "Call mother", 0, 0);
    clear_alarm_service();
    command(661);
    // Times are seconds since midnight: 14:30 is 52200 and 8:00 is 28800. The dated entry comes
    // before the weekly one although it is later in the day, and the two kinds are worded
    // differently.
    EXPECT_EQ(alarm_service_entries(), (std::vector<std::pair<int32_t, std::string>>{
                                           {14 * 3600 + 30 * 60, "noctarby \"Dentist\""}, {8 * 3600, "weekly run"}}));
    clear_alarm_service();
    // Find, Find next and the search text are shown with the program
    // running, among the search tests.
}

// A window procedure is a plain function without access to the fixture, so it records into this
// global; a test clears it before use.
std::vector<ULONG> client_messages;
MRESULT recording_client(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == MM_STARTMENUMODE)
        client_messages.push_back(msg);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(Views, F10InTheMonthlyViewStartsTheMainMenu)
{
    WinRegisterClass(hab, "MonthTestClient", recording_client, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU;
    HWND client = 0;
    // The view finds the main window through the global main_frame, so the frame must exist before
    // the key is sent.
    main_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "MonthTestClient", "TOVIN", 0, 0, 1, &client);
    ASSERT_NE(main_frame, 0u);
    open_month();
    client_messages.clear();
    WinSendMsg(monthly_view, WM_CHAR, MPFROMSHORT(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_F10));
    settle();
    EXPECT_EQ(client_messages, std::vector<ULONG>{MM_STARTMENUMODE});
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
    // TearDown does not know this window, so the test destroys it and clears the global itself.
    WinDestroyWindow(main_frame);
    main_frame = 0;
}

using Painting = Views;

TEST_F(Painting, OneStoreOpenPerFullPaintAndOneCellOn4099)
{
    open_month();
    // Opening the view has already painted and counted opens, so the count restarts here.
    store_opens = 0;
    WinInvalidateRect(monthly_view, nullptr, TRUE);
    grab(monthly_view);
    EXPECT_EQ(store_opens, 1);

    calendar.add_dated(1991, 3, 12, 9, 0, 10, 0, "new");
    calendar.add_dated(1991, 3, 13, 9, 0, 10, 0, "new");
    // Reset after the entries are added, so that opens made while adding them are not counted.
    store_opens = 0;
    // This counter is not reset, so the test compares differences.
    unsigned spaces = pm_test_presentation_spaces();
    WinSendMsg(monthly_view, WM_REPAINT_CELL, MPFROMSHORT(first_cell + 12 - 1), 0);
    EXPECT_EQ(store_opens, 1);
    EXPECT_EQ(pm_test_presentation_spaces() - spaces, 1u);
    // Both cells are grabbed directly. Day 13 also has a new entry, and its staying white shows
    // that the message repainted day 12 alone; cell_image() would repaint both and hide that.
    QImage twelve = grab(cell(12)), thirteen = grab(cell(13));
    EXPECT_EQ(twelve.pixelColor(twelve.width() / 2, twelve.height() - 2), cyan);
    EXPECT_EQ(thirteen.pixelColor(thirteen.width() / 2, thirteen.height() - 2), white);
    // A cell id that is no day of the month draws nothing.
    spaces = pm_test_presentation_spaces();
    // With first_cell at 5, control 0 lies before the first of March, and 99 lies beyond the last
    // cell.
    WinSendMsg(monthly_view, WM_REPAINT_CELL, MPFROMSHORT(0), 0); // before Friday the 1st
    WinSendMsg(monthly_view, WM_REPAINT_CELL, MPFROMSHORT(99), 0);
    EXPECT_EQ(pm_test_presentation_spaces(), spaces);
}

TEST_F(Painting, CellFaces)
{
    for (int i = 0; i < 2; ++i)
        calendar.add_dated(1991, 3, 5, 9, 0, 10, 0, "some");
    for (int i = 0; i < 10; ++i)
        calendar.add_dated(1991, 3, 6, 9, 0, 10, 0, "ten");
    for (int i = 0; i < 60; ++i)
        calendar.add_dated(1991, 3, 7, 9, 0, 10, 0, "many");
    // Image 21 is the green square registered in main; number 40 has no image, so that cell must
    // fall back to a plain face.
    calendar.add_raw(icon_key(3, 8, 1991), 0, 0, "ICONICONICON", 0, 21);
    calendar.add_raw(icon_key(3, 11, 1991), 0, 0, "ICONICONICON", 0, 40); // no such image
    calendar.add_weekly_local(1991, 3, 13, 9, 0, 10, 0, "Wednesdays");
    open_month();

    QImage empty = cell_image(2);
    int cx = empty.width(), cy = empty.height();
    // The bar checks below look at rows up to 10 from the bottom, so the cell must be taller than
    // that with room to spare.
    ASSERT_GT(cy, 12);
    // Counts y from the bottom as the window system does, while QImage counts from the top: y = 1
    // on a 20-row image reads row 18. In this test the name hides the fixture's at().
    auto at = [](const QImage &img, int x, int y) { return img.pixelColor(x, img.height() - 1 - y); };
    EXPECT_EQ(at(empty, cx - 2, 1), white); // no bar
    EXPECT_EQ(at(empty, cx - 2, cy - 2), white);
    EXPECT_EQ(at(empty, 0, cy / 2), QColor(0, 0, 0)); // the outline on the left edge

    QImage some = cell_image(5);
    // The bar grows from the bottom with the number of entries. Two entries colour row 3 but not
    // row 4, ten colour row 9 but not row 10, and sixty fill the cell to the top.
    EXPECT_EQ(at(some, cx - 2, 1), cyan);
    EXPECT_EQ(at(some, cx - 2, 3), cyan);
    EXPECT_EQ(at(some, cx - 2, 4), white);
    EXPECT_EQ(at(some, 0, cy / 2), red); // a day with entries is drawn in red

    QImage ten = cell_image(6);
    EXPECT_EQ(at(ten, cx - 2, 9), cyan);
    EXPECT_EQ(at(ten, cx - 2, 10), white);

    QImage many = cell_image(7);
    EXPECT_EQ(at(many, cx - 2, cy - 2), cyan);

    QImage icon = cell_image(8);
    EXPECT_EQ(at(icon, 1, 1), green);
    EXPECT_EQ(at(icon, icon.width() - 1, icon.height() - 1), green); // no outline, no number

    QImage unknown_icon = cell_image(11);
    EXPECT_EQ(at(unknown_icon, cx - 2, cy - 2), white);
    EXPECT_EQ(at(unknown_icon, 0, cy / 2), QColor(0, 0, 0));

    // Rows of cells may differ by a pixel in height: each by its own.
    QImage weekly = cell_image(13);
    // The weekly band fills the top fifth. In a cell 20 rows high, 4 * 20 / 5 is 16: row 16 is
    // pink and row 15 still white.
    int wcy = weekly.height();
    EXPECT_EQ(at(weekly, cx - 2, wcy - 2), pink);
    EXPECT_EQ(at(weekly, cx - 2, 4 * wcy / 5), pink);
    EXPECT_EQ(at(weekly, cx - 2, 4 * wcy / 5 - 1), white);
    EXPECT_EQ(at(cell_image(20), cx - 2, cy - 2), pink); // every Wednesday

    // Today: brown with a dark red number, the bar drawn over it.
    QImage today = cell_image(4);
    EXPECT_EQ(at(today, cx - 2, cy - 2), brown);
    EXPECT_EQ(at(today, 0, cy / 2), dark_red);
    calendar.add_dated(1991, 3, 4, 9, 0, 10, 0, "today");
    // The entry is added after the view was painted, so the cell needs this message; the bar then
    // covers the bottom while brown remains above it.
    WinSendMsg(monthly_view, WM_REPAINT_CELL, MPFROMSHORT(first_cell + 4 - 1), 0);
    today = grab(cell(4));
    EXPECT_EQ(at(today, cx - 2, 1), cyan);
    EXPECT_EQ(at(today, cx - 2, cy - 2), brown);
    EXPECT_EQ(at(today, 0, cy / 2), dark_red);
}

TEST_F(Painting, PlainStyleAndNoStore)
{
    calendar.add_dated(1991, 3, 5, 9, 0, 10, 0, "some");
    calendar.add_raw(icon_key(3, 8, 1991), 0, 0, "ICONICONICON", 0, 21);
    // Without full painting neither the bar, the red drawing nor the icon appears, but today is
    // still marked.
    monthly_paint = false;
    open_month();
    auto at = [](const QImage &img, int x, int y) { return img.pixelColor(x, img.height() - 1 - y); };
    QImage some = cell_image(5);
    int cx = some.width(), cy = some.height();
    EXPECT_EQ(at(some, cx - 2, 1), white);
    EXPECT_EQ(at(some, 0, cy / 2), QColor(0, 0, 0));
    EXPECT_EQ(at(cell_image(8), 1, 1), white);
    QImage today = cell_image(4);
    EXPECT_EQ(at(today, cx - 2, cy - 2), brown);
    EXPECT_EQ(at(today, 0, cy / 2), dark_red);

    // Full painting on, but the store does not open: plain cells.
    monthly_paint = true;
    // The folder does not exist, so the store cannot be opened.
    TOVIN_set_data_file((dir.path() + "/missing/tovin.cal").c_str());
    store_opens = 0;
    WinInvalidateRect(monthly_view, nullptr, TRUE);
    some = cell_image(5);
    // One attempt serves the whole paint; the failure is not tried again for each cell.
    EXPECT_EQ(store_opens, 1);
    EXPECT_EQ(at(some, cx - 2, 1), white);
    EXPECT_EQ(at(cell_image(8), 1, 1), white);
}

class WeekView : public Views {
protected:
    // Reads a list box line by line. Lists 102 to 106 are Monday to Friday, and 107 holds Saturday
    // followed by Sunday. A filled list begins with the day's heading, so a day without entries
    // still gives one line.
    Lines list(USHORT id)
    {
        HWND client = WinWindowFromID(weekly_view, FID_CLIENT);
        Lines out;
        int n = static_cast<int>(WinSendDlgItemMsg(client, id, LM_QUERYITEMCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char text[300] = "";
            WinSendDlgItemMsg(client, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            out.push_back(text);
        }
        return out;
    }
    // The message is sent, not posted, so the lists are complete on return. The reply is 0 even
    // when the store cannot be read, so tests must look at the lists or message boxes to see a
    // failure.
    void refill() { EXPECT_EQ(WinSendMsg(weekly_view, WM_REFILL, 0, 0), 0u); }
};

TEST_F(WeekView, ListsTheWeekMondayFirst)
{
    calendar.add_dated(1991, 3, 5, 14, 0, 15, 0, "Dentist", 30, 1);
    calendar.add_dated(1991, 3, 5, 9, 30, 10, 30, "Meeting", 120, 0);
    calendar.add_dated(1991, 3, 9, 10, 0, 11, 0, "Market");
    calendar.add_dated(1991, 3, 9, 8, 0, 9, 0, "Run");
    calendar.add_dated(1991, 3, 10, 11, 0, 12, 0, "Late brunch");
    calendar.add_dated(1991, 3, 10, 8, 0, 9, 0, "Early walk");
    calendar.add_weekly_local(1991, 3, 4, 9, 0, 10, 0, "Weekly on Mondays");
    // The 6th is a Wednesday, so the week runs from Monday the 4th to Sunday the 10th.
    show_date(3, 1991, 6);
    open_week();
    refill();
    // The weekly item on Mondays is not listed; this view shows dated entries.
    EXPECT_EQ(list(102), Lines{"  Monday, March 4 , 1991"});
    EXPECT_EQ(list(103),
              (Lines{"  Tuesday, March 5 , 1991", " 2:00p-  3:00p-30 Dentist", " 9:30a-N10:30a-120Meeting"}));
    // The lines above are not sorted by time: on Tuesday 2:00p stands before 9:30a, as added.
    // After the dash comes a blank or an N, and the number before the text is padded to three
    // places, so "30 " and "120" keep the texts aligned.
    EXPECT_EQ(list(104), Lines{"  Wednesday, March 6 , 1991"});
    EXPECT_EQ(list(105), Lines{"  Thursday, March 7 , 1991"});
    EXPECT_EQ(list(106), Lines{"  Friday, March 8 , 1991"});
    EXPECT_EQ(list(107),
              (Lines{"  Saturday, March 9 , 1991", " 8:00a-  9:00a-10 Run", "10:00a- 11:00a-10 Market",
                     "  Sunday, March 10 , 1991", "11:00a- 12:00p-10 Late brunch", " 8:00a-  9:00a-10 Early walk"}));

    // A Sunday shows the week that begins the next day; a refill replaces
    // every day's lines.
    show_date(3, 1991, 10);
    refill();
    EXPECT_EQ(list(102), Lines{"  Monday, March 11 , 1991"});
    EXPECT_EQ(list(107), (Lines{"  Saturday, March 16 , 1991", "  Sunday, March 17 , 1991"}));
}

// A damaged index lists no day of the week, not those before the damage.
TEST_F(WeekView, ADamagedIndexEmptiesEveryListAndSaysSo)
{
    calendar.add_dated(1991, 3, 4, 9, 0, 10, 0, "Monday's");
    calendar.fill_day(1991, 3, 6, 1000, "Entry");
    show_date(3, 1991, 6);
    open_week();
    refill();
    // One heading and the 1000 entries of Wednesday, which shows that the lists were full before
    // the damage.
    ASSERT_EQ(list(104).size(), 1001u);
    for (auto damage : {ScratchCalendar::damage::page_overwritten, ScratchCalendar::damage::cut_short}) {
        SCOPED_TRACE(static_cast<int>(damage));
        calendar.damage_index(damage);
        // Clears the boxes of the previous round, so that exactly one box per refill can be
        // checked.
        pm_test_clear_message_boxes();
        refill();
        // Includes Monday, list 102, which has an entry of its own and comes before the large day;
        // the headings must be gone too.
        for (USHORT id = 102; id <= 107; ++id)
            EXPECT_TRUE(list(id).empty()) << id;
        ASSERT_EQ(pm_test_message_boxes().size(), 1u);
        EXPECT_EQ(pm_test_message_boxes()[0].caption, "Data File Error");
        EXPECT_NE(pm_test_message_boxes()[0].text.find("\nThe index of " + calendar.path() + " is damaged"),
                  std::string::npos);
    }
}

TEST_F(WeekView, WeekAcrossAMonthAndAYearEnd)
{
    calendar.add_dated(1998, 1, 1, 0, 30, 1, 0, "New year");
    // 30 December 1997 is a Tuesday, so the week starts on the 29th and its Thursday falls in the
    // new year.
    show_date(12, 1997, 30);
    open_week();
    refill();
    EXPECT_EQ(list(102), Lines{"  Monday, December 29 , 1997"});
    EXPECT_EQ(list(104), Lines{"  Wednesday, December 31 , 1997"});
    // Half past midnight reads 0:30a in these lists, whereas the clock line of the monthly view
    // writes 12 for that hour.
    EXPECT_EQ(list(105), (Lines{"  Thursday, January 1 , 1998", " 0:30a-  1:00a-10 New year"}));
    EXPECT_EQ(list(107), (Lines{"  Saturday, January 3 , 1998", "  Sunday, January 4 , 1998"}));
    // A day past the end of the shown month stands for its last day.
    show_date(4, 1991, 31);
    refill();
    // 31 April is taken as the 30th, a Tuesday, whose week begins on Monday the 29th.
    EXPECT_EQ(list(102), Lines{"  Monday, April 29 , 1991"});
}

TEST_F(WeekView, NoStoreEmptiesTheListsAndCommandsGoToTheMainHandler)
{
    open_week();
    refill();
    // The heading is there first, so the empty lists below are the effect of the missing store.
    EXPECT_EQ(list(102).size(), 1u);
    TOVIN_set_data_file((dir.path() + "/missing/tovin.cal").c_str());
    refill();
    for (USHORT id = 102; id <= 107; ++id)
        EXPECT_TRUE(list(id).empty()) << id;
    HWND client = WinWindowFromID(weekly_view, FID_CLIENT);
    int month = view_month;
    WinSendMsg(weekly_view, WM_COMMAND, MPFROMSHORT(731), MPFROM2SHORT(CMDSRC_MENU, 0));
    // The remainder handles the year end: March gives 4 and December gives 1.
    EXPECT_EQ(view_month, month % 12 + 1); // the main window's Next Month
    (void)client;
}

TEST_F(WeekView, ListsFillTheClientInTwoColumnsOfThree)
{
    open_week();
    HWND client = WinWindowFromID(weekly_view, FID_CLIENT);
    // Neither size divides evenly: 401 / 2 gives columns of 200 and 302 / 3 gives rows of 100,
    // with the spare pixels left over at the right and top. Positions count from the bottom, so
    // the first list of a column has the largest y.
    WinSetWindowPos(client, 0, 0, 0, 401, 302, SWP_SIZE);
    settle();
    struct Place {
        USHORT id;
        LONG x, y;
    } places[] = {{102, 0, 200}, {103, 0, 100}, {104, 0, 0}, {105, 200, 200}, {106, 200, 100}, {107, 200, 0}};
    for (const Place &p : places) {
        SWP swp{};
        WinQueryWindowPos(WinWindowFromID(client, p.id), &swp);
        EXPECT_EQ(swp.x, p.x) << p.id;
        EXPECT_EQ(swp.y, p.y) << p.id;
        EXPECT_EQ(swp.cx, 200) << p.id;
        EXPECT_EQ(swp.cy, 100) << p.id;
    }
}

TEST_F(WeekView, MonthlyCommand632RefillsAndShowsTheWeeklyView)
{
    calendar.add_dated(1991, 3, 5, 9, 0, 10, 0, "Tuesday");
    show_date(3, 1991, 5);
    open_week();
    WinShowWindow(weekly_view, FALSE);
    open_month();
    WinSendMsg(monthly_view, WM_COMMAND, MPFROMSHORT(632), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0));
    settle();
    EXPECT_TRUE(WinIsWindowVisible(weekly_view));
    // The test does not call refill() itself, so the heading and the entry show that the command
    // filled the lists before showing the view.
    EXPECT_EQ(list(103).size(), 2u);
}

// Pictures of both views with entries, for a look.
TEST_F(WeekView, SavesPicturesOfTheViews)
{
    int n = 0;
    for (int day : {4, 5, 5, 7, 12, 12, 12, 12, 12, 12, 12, 12, 21, 28}) {
        // Hours run from 8 to 16 and then start again: the tenth entry is back at 8:30. The
        // increment happens here, so the text below counts from 1.
        int hour = 8 + n++ % 9;
        calendar.add_dated(1991, 3, day, hour, 30, hour + 1, 0, "Entry " + std::to_string(n));
    }
    calendar.add_raw(icon_key(3, 15, 1991), 0, 0, "ICONICONICON", 0, 21);
    calendar.add_weekly_local(1991, 3, 13, 9, 0, 10, 0, "Wednesdays");
    show_date(3, 1991, 5);
    open_month();
    open_week();
    refill();
    WinSetWindowPos(weekly_view, 0, 0, 0, 640, 420, SWP_SIZE);
    settle();
    std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
    grab(monthly_view);
    // The pictures are not compared with anything; the test checks that they could be saved.
    EXPECT_TRUE(pm_test_grab_png(monthly_view, std::string(TOVIN_SCREENSHOT_DIR) + "/monthly-view.png"));
    EXPECT_TRUE(pm_test_grab_png(weekly_view, std::string(TOVIN_SCREENSHOT_DIR) + "/weekly-view.png"));
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the window system starts Qt, which reads it to choose its platform; no
    // display is needed then.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TempDir run_dir;
    // run_dir lives until main returns, so the folder and the icon in it last for the whole run.
    run_root = run_dir.path();
    setenv("XDG_RUNTIME_DIR", run_root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", run_root.c_str(), 1);
    hab = WinInitialize(0);
    register_month_view_resources();
    // The cells load their icons once in a run.
    pm_register_image('p', FIRST_CELL_ICON + 21, icon_png());
    register_select_day_resources();
    register_week_view_resources();
    register_daily_view_resources();
    register_art_gallery();
    register_find_prompts();
    // The class needs 46 bytes of window words and is registered before the tests load the weekly
    // view.
    WinRegisterClass(hab, "WeekProcedure", WEEKWNDPROC, 0, 46);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
