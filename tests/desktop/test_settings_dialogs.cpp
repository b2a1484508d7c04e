// The settings dialogs as a user meets them through the main window's
// commands: what each shows, what its clicks change at once and what it
// stores in the profile, and how the daily views then look.
#include "desktop/daily_view.h"
#include "desktop/main_window.h"
#include "desktop/month_cells.h"
#include "desktop/options.h"
#include "desktop/settings.h"
#include "desktop/settings_dialogs.h"
#include "desktop/tovin.h"
#include "desktop/view_links.h"
#include "platform/pm/pm_testing.h"
#include "startup_fixture.h"
#include "store/calendob.h"

#include <QFont>
#include <QFontMetrics>

#include <filesystem>
#include <regex>

namespace {

// Adds to the start-up fixture short ways to press a dialog's buttons, read its controls and
// prepare the profile. The tests read settings back from the profile and from the program's
// globals separately, because a click can change the running program without storing anything.
class SettingsDialogs : public Tovin {
protected:
    static void push(HWND dialog, USHORT id)
    {
        // Sent and not posted, so the dialog has handled the button by the time this returns and
        // the caller can check the result on the next line.
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
    static bool checked(HWND dialog, USHORT id)
    {
        return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0)) != 0;
    }
    static std::string field(HWND dialog, USHORT id) { return window_text(WinWindowFromID(dialog, id)); }
    static std::vector<std::string> lines(HWND dialog, USHORT id) { return list_lines(dialog, id); }
    // A null value removes the key, which is how a test asks for a profile without that setting.
    static void write_profile(const char *key, const char *value)
    {
        PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", key, value);
    }
    void save_picture(HWND dialog, const std::string &name)
    {
        std::filesystem::create_directories(TOVIN_SCREENSHOT_DIR);
        // Lets pending messages, painting among them, run out before the picture is taken.
        settle();
        EXPECT_TRUE(pm_test_grab_png(dialog, std::string(TOVIN_SCREENSHOT_DIR) + "/" + name));
    }
};

// -- The settings at start-up ------------------------------------------------

TEST_F(SettingsDialogs, MonthlyPaintComesFromTheProfileAndTheOptionsOverrideIt)
{
    // An option wins over the profile in both directions: -f turns painting off even with "1"
    // stored, and -f- turns it on even with "0" stored. Without an option the stored value
    // decides, and without a key the view is painted.
    struct Case {
        const char *paintday; // null: no key
        std::vector<std::string> options;
        bool painted;
    } cases[] = {
        {nullptr, {}, true},  {nullptr, {"-f"}, false}, {nullptr, {"-f-"}, true}, {"0", {}, false},
        {"0", {"-f"}, false}, {"0", {"-f-"}, true},     {"1", {"-f"}, false},
    };
    for (const Case &c : cases) {
        write_profile("PAINTDAY", c.paintday);
        ASSERT_EQ(start(c.options), -1);
        EXPECT_EQ(monthly_paint, c.painted)
            << (c.paintday ? c.paintday : "none") << " " << (c.options.empty() ? "" : c.options[0]);
        // Each case needs a stopped program and fresh flags, or the option of one round would
        // still count in the next.
        stop();
        reset_program_flags();
    }
}

// -- Preferences -------------------------------------------------------------

TEST_F(SettingsDialogs, PreferencesClicksActAtOnceAndEnterStoresThePaintingAndTheEditor)
{
    write_profile("EDITOR", "vi -R");
    // Set before the start and with no key in the profile, so the check box below shows that the
    // start leaves the flag alone.
    daily_view_coloring = true;
    ASSERT_EQ(start(), -1);
    in_dialog(CMD_CONFIGURATION, [&](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Preferences-Windows");
        EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), main_frame);
        EXPECT_EQ(field(dialog, EDITOR_FIELD), "vi -R");
        EXPECT_TRUE(checked(dialog, SAVE_EACH_ADDITION_CHECK));
        EXPECT_TRUE(checked(dialog, MONTHLY_PAINT_CHECK));
        EXPECT_FALSE(checked(dialog, ROAMING_WINDOWS_CHECK));
        EXPECT_FALSE(checked(dialog, ONE_DAY_CHECK));
        EXPECT_TRUE(checked(dialog, DAILY_VIEW_COLORING_CHECK));
        save_picture(dialog, "tovin-preferences.png");

        // Twice is as before; each click acts at once.
        pm_test_click(WinWindowFromID(dialog, MONTHLY_PAINT_CHECK));
        EXPECT_FALSE(monthly_paint);
        EXPECT_FALSE(checked(dialog, MONTHLY_PAINT_CHECK));
        pm_test_click(WinWindowFromID(dialog, MONTHLY_PAINT_CHECK));
        EXPECT_TRUE(monthly_paint);
        // The third click leaves painting off, so that Enter has a changed value to store:
        // PAINTDAY must read "0" below.
        pm_test_click(WinWindowFromID(dialog, MONTHLY_PAINT_CHECK));
        pm_test_click(WinWindowFromID(dialog, ONE_DAY_CHECK));
        EXPECT_TRUE(one_day_mode);
        pm_test_click(WinWindowFromID(dialog, SAVE_EACH_ADDITION_CHECK));
        EXPECT_EQ(CALENDOB_close_file_at_write, 0);
        pm_test_click(WinWindowFromID(dialog, DAILY_VIEW_COLORING_CHECK));
        EXPECT_FALSE(daily_view_coloring);
        // A long editor command is taken whole.
        WinSetDlgItemText(dialog, EDITOR_FIELD, ("emacs " + std::string(80, 'x')).c_str());
        // Enter is what writes to the profile; the clicks before it changed only the running
        // program.
        pm_test_click(WinWindowFromID(dialog, PREFERENCES_ENTER_BUTTON));
    });
    EXPECT_EQ(profile_text("PAINTDAY"), "0");
    EXPECT_EQ(profile_text("DAILYVIEWCOLORING"), "0");
    EXPECT_EQ(profile_text("EDITOR"), "emacs " + std::string(80, 'x'));
    EXPECT_EQ(std::string(editor_name), "emacs " + std::string(80, 'x'));
    // Only those two flags and the editor are kept.
    EXPECT_TRUE(one_day_mode);
    // Searches the raw file, so a one-day setting stored under any key containing ONE would be
    // found, not just one expected name.
    std::string profile = read_text(dir.file("user.ini"));
    EXPECT_EQ(profile.find("ONE"), std::string::npos) << profile;
}

TEST_F(SettingsDialogs, PreferencesCancelLeavesTheViewsRoamingButStoresNothing)
{
    ASSERT_EQ(start(), -1);
    // Kept for the end of the test, where the monthly view must have this same parent again.
    HWND client_window = client();
    EXPECT_EQ(WinQueryWindow(monthly_view, QW_PARENT), client_window);
    // The monthly view's own command opens the same dialog.
    WinPostMsg(monthly_view, WM_COMMAND, MPFROMSHORT(CMD_CONFIGURATION), MPFROM2SHORT(CMDSRC_MENU, 0));
    // The command above is only queued, so this handler is in place before settle lets the dialog
    // open.
    when_dialog_runs([&](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Preferences-Windows");
        pm_test_click(WinWindowFromID(dialog, ROAMING_WINDOWS_CHECK));
        EXPECT_TRUE(roaming_windows);
        // Roaming moves the views from the client window to the desktop during the click itself,
        // while the dialog is still open.
        EXPECT_EQ(WinQueryWindow(monthly_view, QW_PARENT), HWND_DESKTOP);
        EXPECT_EQ(WinQueryWindow(weekly_view, QW_PARENT), HWND_DESKTOP);
        pm_test_click(WinWindowFromID(dialog, MONTHLY_PAINT_CHECK));
        pm_test_click(WinWindowFromID(dialog, PREFERENCES_CANCEL_BUTTON));
    });
    settle();
    // Cancel does not take back the clicks: both flags keep their new values for this run, and
    // only the profile stays without them.
    EXPECT_TRUE(roaming_windows);
    EXPECT_FALSE(monthly_paint);
    EXPECT_EQ(profile_text("PAINTDAY"), "");
    EXPECT_EQ(profile_text("EDITOR"), "");

    // Unchecked again, the views come home.
    in_dialog(CMD_CONFIGURATION, [&](HWND dialog) {
        EXPECT_TRUE(checked(dialog, ROAMING_WINDOWS_CHECK));
        // The way back needs no Enter either; the click returns the views to the client and Cancel
        // merely closes the dialog.
        pm_test_click(WinWindowFromID(dialog, ROAMING_WINDOWS_CHECK));
        push(dialog, PREFERENCES_CANCEL_BUTTON);
    });
    EXPECT_FALSE(roaming_windows);
    EXPECT_EQ(WinQueryWindow(monthly_view, QW_PARENT), client_window);
}

TEST_F(SettingsDialogs, EscClosesPreferencesAsCancelDoes)
{
    ASSERT_EQ(start(), -1);
    // Esc typed where the user is: in the editor field, on a check box.
    for (USHORT in : {EDITOR_FIELD, MONTHLY_PAINT_CHECK}) {
        HWND shown = 0;
        // The state is read afresh in each round, because the click of the first round is still in
        // force in the second: painting goes from on to off, then from off to on.
        bool closed = false, painted = monthly_paint;
        in_dialog(CMD_CONFIGURATION, [&](HWND dialog) {
            shown = dialog;
            pm_test_click(WinWindowFromID(dialog, MONTHLY_PAINT_CHECK));
            WinSetDlgItemText(dialog, EDITOR_FIELD, "vi");
            pm_test_key(WinWindowFromID(dialog, in), 0, 0, VK_ESC);
            // Waits up to two seconds for Esc to take effect, since the key may not be handled at
            // once.
            closed = pm_test_run_until([&] { return !WinIsWindowVisible(dialog); }, 2000);
            // If Esc did nothing, Cancel ends the dialog, so the test goes on to report the
            // failure instead of staying inside the dialog.
            if (!closed)
                push(dialog, PREFERENCES_CANCEL_BUTTON);
        });
        EXPECT_TRUE(closed) << in;
        // The window must be destroyed and not merely hidden, which the visibility test above
        // could not tell apart.
        EXPECT_FALSE(WinIsWindow(0, shown)) << in;
        // As after Cancel: the click acted for the run, nothing is stored.
        EXPECT_EQ(monthly_paint, !painted) << in;
        EXPECT_EQ(profile_text("PAINTDAY"), "") << in;
        EXPECT_EQ(profile_text("EDITOR"), "") << in;
    }
}

// -- Daily View Configuration ------------------------------------------------

TEST_F(SettingsDialogs, DailyViewConfigurationShowsTheDefaultsOfTheScreen)
{
    ASSERT_EQ(start(), -1);
    // The first set of defaults, 400, 325 and 425, belongs to a wide screen, so the test makes
    // sure of that before it reads the fields.
    ASSERT_TRUE(wide_screen);
    in_dialog(CMD_DAILY_VIEW_CONFIGURATION, [&](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Daily View Configuration");
        EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), main_frame);
        EXPECT_EQ(field(dialog, LOCATION_FIELD), "400");
        EXPECT_EQ(field(dialog, WIDTH_FIELD), "325");
        EXPECT_EQ(field(dialog, LENGTH_FIELD), "425");
        save_picture(dialog, "tovin-daily-view-configuration.png");
        push(dialog, DID_CANCEL);
    });
    // A screen narrower than 1024 pixels.
    stop();
    pm_test_set_screen_size(800, 600);
    wide_screen = false; // as a fresh process begins
    ASSERT_EQ(start(), -1);
    ASSERT_FALSE(wide_screen);
    in_dialog(CMD_DAILY_VIEW_CONFIGURATION, [&](HWND dialog) {
        EXPECT_EQ(field(dialog, LOCATION_FIELD), "135");
        EXPECT_EQ(field(dialog, WIDTH_FIELD), "275");
        EXPECT_EQ(field(dialog, LENGTH_FIELD), "350");
        push(dialog, DID_CANCEL);
    });
    // The defaults were shown in the dialog twice but never written; a cancelled dialog leaves the
    // profile without the key.
    EXPECT_EQ(profile_text("DAILY_VIEW_WIDTH"), "");
    // Stored values come back as stored.
    write_profile("DAILY_VIEW_WIDTH", "512x");
    // The value was written while the program was running, so the dialog must read the profile
    // each time it opens.
    in_dialog(CMD_DAILY_VIEW_CONFIGURATION, [&](HWND dialog) {
        // The field shows the stored text itself. Had it been turned into a number and back, the x
        // would be lost.
        EXPECT_EQ(field(dialog, WIDTH_FIELD), "512x");
        push(dialog, DID_CANCEL);
    });
}

TEST_F(SettingsDialogs, DailyViewConfigurationRefusesWhatDoesNotBeginWithADigit)
{
    ASSERT_EQ(start(), -1);
    struct Case {
        // Each field in turn is first left empty and then given a first character that is no
        // digit, while the other two stay valid. The leading space in " 425" is not skipped, so it
        // is refused too.
        const char *location, *width, *length;
    } refused[] = {
        {"", "325", "425"},   {"400", "", "425"},     {"400", "325", ""},
        {"x1", "325", "425"}, {"400", "w325", "425"}, {"400", "325", " 425"},
    };
    in_dialog(CMD_DAILY_VIEW_CONFIGURATION, [&](HWND dialog) {
        for (const Case &c : refused) {
            // Counted anew in every round, so that each refusal must add exactly one alarm and
            // none can stand in for another.
            int alarms = count_alarms();
            WinSetDlgItemText(dialog, LOCATION_FIELD, c.location);
            WinSetDlgItemText(dialog, WIDTH_FIELD, c.width);
            WinSetDlgItemText(dialog, LENGTH_FIELD, c.length);
            push(dialog, DID_OK);
            EXPECT_EQ(count_alarms(), alarms + 1) << c.location << "/" << c.width << "/" << c.length;
            EXPECT_TRUE(WinIsWindowVisible(dialog));
        }
        // None of the six attempts may have stored anything, not even the fields that were valid.
        EXPECT_EQ(profile_text("DAILY_VIEW_WIDTH"), "");
        // Only the first character is tested; the texts are kept as typed.
        WinSetDlgItemText(dialog, LOCATION_FIELD, "300");
        WinSetDlgItemText(dialog, WIDTH_FIELD, "3x0");
        WinSetDlgItemText(dialog, LENGTH_FIELD, "380");
        push(dialog, DID_OK);
    });
    EXPECT_EQ(profile_text("DAILY_VIEW_LOCATION"), "300");
    EXPECT_EQ(profile_text("DAILY_VIEW_WIDTH"), "3x0");
    EXPECT_EQ(profile_text("DAILY_VIEW_LENGTH"), "380");
    // The one location number serves as both coordinates.
    EXPECT_EQ(daily_view_x, 300);
    EXPECT_EQ(daily_view_y, 300);

    // The next daily view opens there (one step down and left of it, as
    // every new view), at the stored size; the width taken as 3 pixels is
    // below the smallest at which the view shows its controls, so it opens
    // that wide instead, and the setting stays as typed.
    WinPostMsg(client(), WM_COMMAND, MPFROMSHORT(624), MPFROM2SHORT(CMDSRC_MENU, 0));
    settle();
    ASSERT_NE(latest_daily_view, 0u);
    SWP at{};
    WinQueryWindowPos(latest_daily_view, &at);
    // 300 less the step of 20 that every new view takes gives 280, on both axes.
    EXPECT_EQ(at.x, 280);
    EXPECT_EQ(at.y, 280);
    // The text "3x0" counts as 3, so a width above 100 shows that the smallest width was used. The
    // height of 380 is taken as it stands.
    EXPECT_GT(at.cx, 100);
    EXPECT_EQ(at.cy, 380);
    EXPECT_EQ(profile_text("DAILY_VIEW_WIDTH"), "3x0");
}

// -- Fonts ---------------------------------------------------------------------

TEST_F(SettingsDialogs, FontLinesAreBuiltFromTheFacesMetrics)
{
    // Makes the real help available, so that the Help button showing no panel further down is the
    // button's own doing and not due to missing help files.
    env.set("HELP", help_dir());
    FONTMETRICS courier{};
    snprintf(courier.szFacename, sizeof courier.szFacename, "Courier");
    // Nominal point sizes are in tenths of a point, so 100 becomes the "10." at the head of the
    // line.
    courier.sNominalPointSize = 100;
    courier.lAveCharWidth = 9;
    courier.lMaxBaselineExt = 16;
    char line[200];
    font_line(courier, line, sizeof line);
    EXPECT_STREQ(line, "10.Courier-(9 X 16 )");

    ASSERT_EQ(start(), -1);
    in_dialog(CMD_SELECT_FONTS, [&](HWND dialog) {
        EXPECT_EQ(window_text(dialog), "Available Fonts");
        EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), main_frame);
        std::vector<std::string> shown = lines(dialog, FONT_LIST);
        ASSERT_FALSE(shown.empty());
        // The groups are point size, face, average width and height. The face ends at the first
        // hyphen, so a face name that contained one would not match.
        std::regex form(R"(^(\d+)\.([^-]+)-\((\d+) X (\d+) \)$)");
        for (const std::string &l : shown) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, form)) << l;
            // The width and height are the face's own at that size.
            QFont font(QString::fromStdString(m[2].str()), std::stoi(m[1].str()));
            QFontMetrics metrics(font);
            EXPECT_EQ(std::stoi(m[3].str()), metrics.averageCharWidth()) << l;
            EXPECT_EQ(std::stoi(m[4].str()), metrics.height()) << l;
        }
        // The first line is preselected.
        EXPECT_EQ(
            (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dialog, FONT_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 0);
        save_picture(dialog, "tovin-fonts.png");
        // Help does nothing here.
        pm_test_click(WinWindowFromID(dialog, FONT_HELP_BUTTON));
        settle();
        EXPECT_TRUE(WinIsWindowVisible(dialog));
        // The dialog staying open is not enough; no help panel may have come up either.
        EXPECT_EQ(pm_test_help_panel_shown(), 0);
        push(dialog, DID_CANCEL);
    });
    EXPECT_EQ(profile_text("FONT"), "");
}

TEST_F(SettingsDialogs, SelectStoresTheWholeLineAndTheNextDailyViewUsesItsFace)
{
    ASSERT_EQ(start(), -1);
    std::string chosen;
    in_dialog(CMD_SELECT_FONTS, [&](HWND dialog) {
        std::vector<std::string> shown = lines(dialog, FONT_LIST);
        // A 14-point line, so the face and size show in the view.
        size_t pick = 0;
        // rfind with position 0 can match only at the start of the line, so this looks for lines
        // beginning with "14." and not for those that contain it elsewhere.
        while (pick < shown.size() && shown[pick].rfind("14.", 0) != 0)
            ++pick;
        ASSERT_LT(pick, shown.size());
        chosen = shown[pick];
        WinSendDlgItemMsg(dialog, FONT_LIST, LM_SELECTITEM, MPFROMSHORT(pick), MPFROMSHORT(TRUE));
        push(dialog, DID_OK);
    });
    EXPECT_EQ(profile_text("FONT"), chosen);
    EXPECT_EQ(std::string(daily_view_font), chosen);
    // The position of the chosen line, counted from 0. It must be above 0, or the later check of
    // the preselected line could not tell it from the default first line.
    SHORT kept = font_selection;
    EXPECT_GT(kept, 0);

    // The view is opened after the choice, as the test is about the next daily view and not one
    // already on the screen.
    WinPostMsg(client(), WM_COMMAND, MPFROMSHORT(624), MPFROM2SHORT(CMDSRC_MENU, 0));
    settle();
    ASSERT_NE(latest_daily_view, 0u);
    // The metrics come from the entry list's own presentation space, so they tell the font really
    // used there and not just the setting.
    HPS hps = WinGetPS(WinWindowFromID(latest_daily_view, ENTRY_LIST));
    FONTMETRICS used{};
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof used, &used));
    WinReleasePS(hps);
    // Cuts the face out of the line: 3 skips "14.", and the hyphen ends it. In "14.Courier-(9 X 16
    // )" the hyphen is at 10, so 7 characters are taken, giving "Courier".
    std::string face = chosen.substr(3, chosen.find('-') - 3);
    EXPECT_EQ(std::string(used.szFacename), face);
    // 14 points in tenths.
    EXPECT_EQ(used.sNominalPointSize, 140);

    // The chosen line comes preselected; Select without a line keeps the
    // setting, writes it again and preselects nothing the next time.
    in_dialog(CMD_SELECT_FONTS, [&](HWND dialog) {
        EXPECT_EQ(
            (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dialog, FONT_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)),
            kept);
        // Takes the selection away, so Select is pressed with no line chosen.
        WinSendDlgItemMsg(dialog, FONT_LIST, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), 0);
        push(dialog, DID_OK);
    });
    EXPECT_EQ(profile_text("FONT"), chosen);
    // The position is overwritten although the font itself is kept, which is why the next dialog
    // opens with nothing preselected.
    EXPECT_EQ(font_selection, LIT_NONE);
    std::string first;
    in_dialog(CMD_SELECT_FONTS, [&](HWND dialog) {
        first = lines(dialog, FONT_LIST).at(0);
        EXPECT_EQ(
            (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(dialog, FONT_LIST, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)),
            LIT_NONE);
        // Enter on a line selects it as Select does.
        WinSendDlgItemMsg(dialog, FONT_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
        // The key goes to the list and not to the Select button, so it is the list that has to
        // pass the choice on. The first line then replaces the 14-point one in the profile.
        pm_test_key(WinWindowFromID(dialog, FONT_LIST), 0, 0, VK_ENTER);
    });
    EXPECT_EQ(profile_text("FONT"), first);
}

} // namespace
