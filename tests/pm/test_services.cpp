// Profile, help, code page 437, switch list and sounds.
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "platform/pm/cp437.h"
#include "pm_fixture.h"
#include <filesystem>
#include <fstream>

namespace {

// Exercises the layer's services away from windows and drawing: stored settings, help libraries,
// text conversion, the switch list, sounds, fonts and the clipboard. The fixture points the user
// profile at a file in the test's own directory, so settings never touch the real one. Several
// tests change state that belongs to the whole process, such as the HELP variable, the program
// directory or the sound sink, and put it back at their end. The help tests share one table and
// follow one path: register the table, fill a HELPINIT, create the instance, then read both the
// handle and ulReturnCode.
class PmServices : public PmTest {
protected:
    void SetUp() override
    {
        PmTest::SetUp();
        // The profile directory is not made here, so the first write has to cope with a missing
        // parent directory.
        pm_set_user_profile_path(temp_dir() + "/profile/user.ini");
    }
    void TearDown() override
    {
        // An empty path returns to the default location; it is reset before the base class tears
        // down, the reverse of SetUp.
        pm_set_user_profile_path("");
        PmTest::TearDown();
    }
};

TEST_F(PmServices, ProfileKeepsKeysPerApplication)
{
    char buf[100];
    // The returned length counts the terminator: the default "Yes" gives 4.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "Monthly_View", "Yes", buf, sizeof buf), 4u);
    EXPECT_STREQ(buf, "Yes");
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_X", "120"));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "MonthlyView", "No"));
    // The same key under another application must not disturb the first. The value holds an equals
    // sign and a line break, which the file format has to carry through unharmed.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "KUMTE", "TOVIN_X", "odd=value\nsecond line"));
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_X", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "120");
    PrfQueryProfileString(HINI_USERPROFILE, "KUMTE", "TOVIN_X", "", buf, sizeof buf);
    EXPECT_STREQ(buf, "odd=value\nsecond line");
    // "Monthly_View" and "MonthlyView" are two keys.
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "Monthly_View", "Yes", buf, sizeof buf);
    EXPECT_STREQ(buf, "Yes");
    // The caller's limit cuts and terminates.
    char small[3];
    // Three bytes hold "12" and the terminator, and the result is again the count with the
    // terminator, 3.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_X", "", small, sizeof small), 3u);
    EXPECT_STREQ(small, "12");
    // Writing a null value deletes the key, so the next query falls back to its default.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_X", nullptr));
    PrfQueryProfileString(HINI_USERPROFILE, "TOVIN", "TOVIN_X", "gone", buf, sizeof buf);
    EXPECT_STREQ(buf, "gone");
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "TOVIN", "TOVIN_Y", -5), -5);
}

TEST_F(PmServices, ProfileLivesInTheUsersConfigDirectory)
{
    // Undoes the path given in SetUp so that the default is computed. XDG_CONFIG_HOME must be set
    // when this runs, as a string is built straight from getenv.
    pm_set_user_profile_path("");
    EXPECT_EQ(pm_user_profile_path(), std::string(getenv("XDG_CONFIG_HOME")) + "/tovin/user.ini");
}

// For the frame with id 800: control 201 leads to panel 1201 and control 2020 to panel 1020. The
// closing 1000 is the frame's own panel, used when the focus window has no entry.
const HelpTableTemplate help_table = {
    {800, {{201, 1201}, {2020, 1020}}, 1000},
};

// The stream is a temporary, so the file is flushed and closed by the end of that statement and
// can be read as soon as the path is returned.
std::string write_file(const std::string &name, const std::string &text)
{
    std::string path = temp_dir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// HELPINIT holds just a pointer to the library name, so the text is kept in a static string. The
// next call replaces that text; use one record before asking for another. The low half of the
// table value, 1501, is the id the tests register the table under.
HELPINIT help_init(const std::string &library)
{
    static std::string lib;
    lib = library;
    return HELPINIT{sizeof(HELPINIT), 0, nullptr, 0xFFFF0000u | 1501, 0, 0, 0, 0, "Tovin Help Window", 0, lib.c_str()};
}

TEST_F(PmServices, HelpInstanceNeedsItsLibrary)
{
    pm_register_help_table(1501, &help_table);
    HELPINIT none = help_init("no-such-library.hlp");
    // Two degrees of failure: a library that cannot be found gives no instance, while one that is
    // found but not understood gives an instance with an error code, which still has to be
    // destroyed.
    EXPECT_EQ(WinCreateHelpInstance(test_hab, &none), 0u);

    HELPINIT broken = help_init(write_file("broken.hlp", "not a help library\n"));
    HWND h = WinCreateHelpInstance(test_hab, &broken);
    ASSERT_NE(h, 0u);
    EXPECT_NE(broken.ulReturnCode, 0u);
    WinDestroyHelpInstance(h);
}

TEST_F(PmServices, HelpLibraryBesideTheProgramComesAfterHelp)
{
    pm_register_help_table(1501, &help_table);
    std::string root = temp_dir();
    std::filesystem::create_directories(root + "/share/tovin");
    std::filesystem::create_directories(root + "/along/bin");
    std::filesystem::create_directories(root + "/bin");
    std::ofstream(root + "/share/tovin/beside.hlp") << "TOVIN HELP 1\n:panel 1000 Main window\nThe month.\n";
    std::ofstream(root + "/along/beside.hlp") << "not a help library\n";
    // With the program in root/bin the library is found in root/share/tovin, a sibling of the
    // program's directory. The upper-case name must match the lower-case file.
    kernel_set_program_dir(root + "/bin");
    HELPINIT beside = help_init("BESIDE.HLP");
    HWND h = WinCreateHelpInstance(test_hab, &beside);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(beside.ulReturnCode, 0u);
    WinDestroyHelpInstance(h);

    // One along HELP is taken first (this one is not a library).
    setenv("HELP", (root + "/along").c_str(), 1);
    // Both directories now hold a file of this name. The error code shows which was opened, since
    // the one along HELP is the one that cannot be read.
    HELPINIT along = help_init("beside.hlp");
    h = WinCreateHelpInstance(test_hab, &along);
    ASSERT_NE(h, 0u);
    EXPECT_NE(along.ulReturnCode, 0u);
    WinDestroyHelpInstance(h);
    unsetenv("HELP");

    // From here the sibling share directory does not exist, and HELP is no longer set. The file in
    // root/along must not be picked up merely for lying one level above the program.
    kernel_set_program_dir(root + "/along/bin");
    HELPINIT elsewhere = help_init("beside.hlp");
    EXPECT_EQ(WinCreateHelpInstance(test_hab, &elsewhere), 0u);
    kernel_set_program_dir("");
}

TEST_F(PmServices, HelpShowsThePanelOfTheFocusOrReachesTheWindowWithout)
{
    pm_register_help_table(1501, &help_table);
    std::string dir = write_file(
        "tovin.hlp", "TOVIN HELP 1\n:panel 1000 Main window\nThe month.\n:panel 1201 Begin field\nA time.\n");
    // Cuts the file name off, leaving the directory to put into HELP.
    dir = dir.substr(0, dir.find_last_of('/'));
    // HELP is a list separated by semicolons; a directory that does not exist is passed over and
    // the search goes on.
    setenv("HELP", ("/nowhere;" + dir).c_str(), 1);
    HELPINIT init = help_init("TOVIN.HLP"); // found without regard to case along HELP
    HWND help = WinCreateHelpInstance(test_hab, &init);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(init.ulReturnCode, 0u);

    HWND client;
    HWND frame = make_frame(&client);
    // The help table is looked up by frame id, so the frame has to carry the table's 800.
    WinSetWindowUShort(frame, QWS_ID, 800);
    HWND field =
        WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 50, 20, client, HWND_TOP, 201, nullptr, nullptr);
    seen().clear();
    pm_test_key(field, 0, 0, VK_F1); // without an association: the window
    pm_test_dispatch_pending();
    EXPECT_EQ(seen_of(WM_HELP).size(), 1u);

    // Once associated, the help instance takes F1 itself and the window no longer gets WM_HELP.
    // Field 201 maps to panel 1201.
    ASSERT_TRUE(WinAssociateHelpInstance(help, frame));
    seen().clear();
    pm_test_key(field, 0, 0, VK_F1);
    pm_test_dispatch_pending();
    EXPECT_TRUE(seen_of(WM_HELP).empty());
    EXPECT_EQ(pm_test_help_panel_shown(), 1201);
    EXPECT_EQ(pm_test_help_title_shown(), "Begin field");
    pm_test_key(client, 0, 0, VK_F1); // no entry of its own: the frame's panel
    pm_test_dispatch_pending();
    EXPECT_EQ(pm_test_help_panel_shown(), 1000);
    WinDestroyHelpInstance(help);
    unsetenv("HELP");
}

TEST_F(PmServices, CodePage437AtTheQtBoundary)
{
    EXPECT_EQ(cp437_to_qstring("\xFB\xE4\xFF"), QString::fromUtf8("\u221a\u03a3\u00a0"));
    EXPECT_EQ(qstring_to_cp437(QString::fromUtf8("\u221a\u03a3\u00a0\u00e4")), "\xFB\xE4\xFF\x84");
    // A character without a code becomes one question mark. The second one takes two UTF-16 units
    // in a QString, yet must yield a single mark.
    EXPECT_EQ(qstring_to_cp437(QString::fromUtf8("\u20ac\U0001F600x")), "??x");
    std::string all;
    // Takes the 255 non-zero byte values there and back, control codes included, so no two of them
    // may share a character.
    for (int c = 1; c < 256; ++c)
        all.push_back((char)c);
    EXPECT_EQ(qstring_to_cp437(cp437_to_qstring(all)), all);
}

TEST_F(PmServices, SwitchEntryAndAlarm)
{
    HWND client;
    HWND frame = make_frame(&client);
    SWCNTRL e{frame, 0, 0, 0, 0, SWL_VISIBLE, SWL_JUMPABLE, "TOVIN Calendar", 0};
    HSWITCH s = WinAddSwitchEntry(&e);
    ASSERT_NE(s, 0u);
    SWCNTRL q{};
    EXPECT_EQ(WinQuerySwitchEntry(s, &q), 0u);
    EXPECT_STREQ(q.szSwtitle, "TOVIN Calendar");
    EXPECT_EQ(WinRemoveSwitchEntry(s), 0u);

    std::vector<SoundEvent> sounds;
    // The sink writes into a local vector by reference. It is removed before the first ASSERT
    // below, which could otherwise leave the function with the sink still pointing at a dead
    // vector.
    kernel_set_sound_sink([&](const SoundEvent &ev) { sounds.push_back(ev); });
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    DosBeep(10000, 10);
    kernel_set_sound_sink({});
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].kind, SoundKind::alarm_error);
    EXPECT_EQ(sounds[1].frequency, 10000u);
}

TEST_F(PmServices, TheBellStaysSilentForAToneAboveHearing)
{
    pm_test_use_window_bell();
    // The count is compared with its value at the start, so rings from earlier tests do not
    // matter.
    int before = pm_test_bells_rung();
    DosBeep(22000, 10); // the daily view's size-change tick
    EXPECT_EQ(pm_test_bells_rung(), before);
    // A tone of 20000 still rings and 22000 does not, so the limit lies between them. This beep
    // and the alarm make the two rings expected.
    DosBeep(20000, 10); // Find next
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    EXPECT_EQ(pm_test_bells_rung(), before + 2);
    kernel_set_sound_sink({});
}

} // namespace

namespace {

TEST_F(PmServices, PresentationFontsMustExist)
{
    HWND client;
    make_frame(&client);
    // A font is named as point size, dot, face name, and the size passed includes the terminator.
    // An unknown face is refused instead of being replaced by a similar one.
    const char good[] = "10.System Monospaced", bad[] = "10.No Such Face At All";
    EXPECT_TRUE(WinSetPresParam(client, PP_FONTNAMESIZE, sizeof good, good));
    EXPECT_FALSE(WinSetPresParam(client, PP_FONTNAMESIZE, sizeof bad, bad));
    EXPECT_FALSE(WinSetPresParam(0, PP_FONTNAMESIZE, sizeof good, good));
}

} // namespace

#include <QClipboard>
#include <QGuiApplication>

namespace {

TEST_F(PmServices, ClipboardCarriesCodePage437Text)
{
    ASSERT_TRUE(WinOpenClipbrd(test_hab));
    EXPECT_FALSE(WinOpenClipbrd(test_hab)); // one opener at a time
    WinEmptyClipbrd(test_hab);
    char text[300] = "9:00a-10:00a  Dentist \xFB";
    ASSERT_TRUE(WinSetClipbrdData(test_hab, (uintptr_t)text, CF_TEXT, CFI_POINTER));
    text[0] = 'X'; // the clipboard keeps its own copy
    EXPECT_STREQ((const char *)WinQueryClipbrdData(test_hab, CF_TEXT), "9:00a-10:00a  Dentist \xFB");
    WinCloseClipbrd(test_hab);
    // Text put there by another program.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("\u20ac 5 \u00e9"));
    ASSERT_TRUE(WinOpenClipbrd(test_hab));
    EXPECT_STREQ((const char *)WinQueryClipbrdData(test_hab, CF_TEXT), "? 5 \x82");
    WinCloseClipbrd(test_hab);
    // Reading needs the clipboard open; after the close the same query gives nothing.
    EXPECT_EQ(WinQueryClipbrdData(test_hab, CF_TEXT), 0u); // closed
}

TEST_F(PmServices, FontQueryCountsThenFillsRecordsThatCanBeSet)
{
    HWND client;
    make_frame(&client);
    HPS hps = WinGetPS(client);
    LONG none = 0;
    // Asked with room for none, the call returns how many fonts remain. Asked again with room for
    // that many, it fills the records and returns 0 remaining.
    LONG total = GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, nullptr, &none, sizeof(FONTMETRICS), nullptr);
    ASSERT_GT(total, 0);
    std::vector<FONTMETRICS> m((size_t)total);
    LONG got = total;
    EXPECT_EQ(GpiQueryFonts(hps, QF_PUBLIC | QF_PRIVATE, nullptr, &got, sizeof(FONTMETRICS), m.data()), 0);
    EXPECT_EQ(got, total);
    WinReleasePS(hps);
    const FONTMETRICS &f = m[0];
    EXPECT_GT(f.lAveCharWidth, 0);
    EXPECT_GT(f.lMaxBaselineExt, 0);
    EXPECT_FALSE(f.fsDefn & FM_DEFN_OUTLINE);
    // The nominal size is in tenths of a point, so 120 becomes "12." before the face name. A font
    // the query reports must be one that can be set.
    std::string name = std::to_string(f.sNominalPointSize / 10) + "." + f.szFacename;
    EXPECT_TRUE(WinSetPresParam(client, PP_FONTNAMESIZE, (ULONG)name.size() + 1, name.c_str())) << name;
}

} // namespace
