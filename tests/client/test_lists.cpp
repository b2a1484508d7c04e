// names.cal and auth.cal upkeep, the nickname list's reconciliation and
// the list of servers.
#include "tests/client/client_fixture.h"

#include "client/client_state.h"
#include "client/list_files.h"
#include "client/list_panels.h"
#include "client/messages.h"
#include "client/select_panels.h"
#include "client/selection.h"
#include "client/tovinas.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// A directory is listed in no fixed order, so the names are sorted to compare with a fixed list.
std::vector<std::string> files_in(const std::string &dir)
{
    std::vector<std::string> names;
    for (auto &e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads the two list files back from the scratch directory, which is new for each test, so a test
// starts with neither file.
class ListFiles : public ClientTest {
protected:
    std::string auth() { return read_file(dir + "/auth.cal"); }
    std::string names() { return read_file(dir + "/names.cal"); }
};

TEST_F(ListFiles, AuthCalAddDeleteAndDuplicates)
{
    // A missing file is made by the first Add.
    EXPECT_EQ(add_userid("bob", "o"), 0);
    EXPECT_EQ(auth(), "bob o\n");
    write_file(dir + "/auth.cal", "ann w\nbob o\n");
    // A duplicate is found without regard to case, and refused.
    EXPECT_EQ(add_userid("ANN", "o"), 0);
    // The message repeats the id as typed, not as it stands in the file. The call still returned
    // 0: a duplicate is no failure to the caller.
    EXPECT_EQ(shown(),
              (std::vector<Shown>{{"box", "A userid ANN already exists. Use the Change option to change it"}}));
    EXPECT_EQ(auth(), "ann w\nbob o\n");
    // Deletion compares exactly.
    delete_userid("ANN");
    // The opposite of adding: "ANN" is a duplicate of "ann" when added but does not match it when
    // deleted, so the file is unchanged.
    EXPECT_EQ(auth(), "ann w\nbob o\n");
    delete_userid("ann");
    EXPECT_EQ(auth(), "bob o\n");
    // Only the list file is left: no temporary file anywhere.
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"auth.cal"}));
    // Nothing was shown since the duplicate message: neither the deletion that matched nor the one
    // that did not says anything.
    EXPECT_TRUE(shown().empty());
}

TEST_F(ListFiles, AuthCalMissingOnDelete)
{
    delete_userid("bob");
    EXPECT_EQ(shown(),
              (std::vector<Shown>{{"box", "Error: No authorization file found. There are no userids to delete"}}));
    // A deletion does not create the missing file, unlike an addition.
    EXPECT_FALSE(file_exists(dir + "/auth.cal"));
}

TEST_F(ListFiles, AuthCalThatCannotBeMade)
{
    // The directory does not exist, so the file cannot be created in it. This failure returns 1,
    // where a duplicate returns 0.
    directory = dir + "/missing";
    EXPECT_EQ(add_userid("bob", "w"), 1);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: Cannot create new authorization file"}}));
}

TEST_F(ListFiles, NamesCalStartsWithTheOwnAddress)
{
    EXPECT_EQ(add_name("bob@beta"), 0);
    // The new file gets the user's own address first, made of szYrUid and clnt_host as SetUp()
    // left them: "ann" and "alpha". auth.cal gets no such line.
    EXPECT_EQ(names(), "ann@alpha\nbob@beta\n");
    EXPECT_EQ(add_name("BOB@Beta"), 0);
    EXPECT_EQ(shown(), (std::vector<Shown>{
                           {"box", "A name BOB@Beta already exists. First \"Delete\" then \"Add\" to change."}}));
    // Several on a line are rewritten one per line; deletion compares exactly.
    write_file(dir + "/names.cal", "a@x b@y\nc@z\n");
    delete_name("B@Y");
    // Nothing matched B@Y, yet the file was rewritten: three addresses on two lines became three
    // lines.
    EXPECT_EQ(names(), "a@x\nb@y\nc@z\n");
    delete_name("b@y");
    EXPECT_EQ(names(), "a@x\nc@z\n");
    // The rewriting leaves no second file behind.
    EXPECT_EQ(files_in(dir), (std::vector<std::string>{"names.cal"}));
    fs::remove(dir + "/names.cal");
    delete_name("a@x");
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: No names file found. There are no names to delete"}}));
}

// Takes the panel through listing, help line, selection, change and add. The steps build on each
// other: each expected file is the result of those before it.
TEST_F(ListFiles, TheAuthorizationEditor)
{
    write_file(dir + "/auth.cal", "bob w\nann w\ncarl o\n");
    _WINDATA windata;
    HWND panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, AuthDlgProc, 0, DLG_AUTH, &windata);
    // Reads the list anew at each call, so it shows what the panel holds after the latest change.
    auto items = [&] {
        std::vector<std::string> out;
        int n = (int)WinSendDlgItemMsg(panel, AUTH_LIST, LM_QUERYITEMCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            char t[120];
            // The first parameter packs the item's index with the size of the buffer, which limits
            // what is copied.
            WinSendDlgItemMsg(panel, AUTH_LIST, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof t), MPFROMP(t));
            out.push_back(t);
        }
        return out;
    };
    // Captures panel by reference, so after the panel is opened again below it presses the buttons
    // of the new one.
    auto press = [&](USHORT id) { WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)); };
    // The file has bob before ann, but the list is sorted; "w" is shown as READ-WRITE and "o" as
    // READ-ONLY.
    EXPECT_EQ(items(), (std::vector<std::string>{"ann/READ-WRITE", "bob/READ-WRITE", "carl/READ-ONLY"}));
    // Read only is the choice at opening, so an id added without a click gets the lesser access.
    EXPECT_TRUE(WinSendDlgItemMsg(panel, AUTH_READ_ONLY_BUTTON, BM_QUERYCHECK, 0, 0));
    // The help line follows the pointer; a control without a text leaves it.
    pm_test_hover(WinWindowFromID(panel, AUTH_ADD));
    EXPECT_EQ(text_of(panel, AUTH_HELP_LINE), "Add the name in box below to list");
    pm_test_hover(WinWindowFromID(panel, 9876));
    EXPECT_EQ(text_of(panel, AUTH_HELP_LINE), "Add the name in box below to list");
    pm_test_hover(WinWindowFromID(panel, AUTH_READ_WRITE_BUTTON));
    EXPECT_EQ(text_of(panel, AUTH_HELP_LINE), "Click to give read-write access");
    // Selecting bob puts bob alone into the field.
    WinSendDlgItemMsg(panel, AUTH_LIST, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    // Item 1 reads "bob/READ-WRITE"; the part from the slash on must not get into the field, or it
    // would be written to the file as part of the id.
    EXPECT_EQ(text_of(panel, AUTH_USERID), "bob");
    // Change bob to read only (Read_Write clicked, then Read-Only again).
    WinSendMsg(panel, WM_CONTROL, MPFROM2SHORT(AUTH_READ_WRITE_BUTTON, BN_CLICKED), 0);
    // The two buttons exclude each other: a click on one clears the other.
    EXPECT_FALSE(WinSendDlgItemMsg(panel, AUTH_READ_ONLY_BUTTON, BM_QUERYCHECK, 0, 0));
    WinSendMsg(panel, WM_CONTROL, MPFROM2SHORT(AUTH_READ_ONLY_BUTTON, BN_CLICKED), 0);
    press(AUTH_CHANGE);
    // A change takes the old line out and adds a new one at the end, which is why bob moves from
    // first to last.
    EXPECT_EQ(read_file(dir + "/auth.cal"), "ann w\ncarl o\nbob o\n");
    EXPECT_EQ(text_of(panel, AUTH_USERID), "");
    // After a change the owner's own line is not listed, but stays in the file.
    EXPECT_EQ(items(), (std::vector<std::string>{"bob/READ-ONLY", "carl/READ-ONLY"}));
    // Add with an empty field only beeps.
    beeps.clear();
    press(AUTH_ADD);
    // One beep at frequency 500 for a duration of 50, and no message.
    EXPECT_EQ(beeps, (std::vector<std::pair<unsigned, unsigned>>{{500, 50}}));
    // An id the server could not tell apart is refused, never cut.
    WinSetDlgItemText(panel, AUTH_USERID, "abcdefghijkl");
    // The id has 12 characters, one more than the 11 allowed.
    press(AUTH_ADD);
    EXPECT_EQ(shown().at(0).text.rfind("Error: The userid abcdefghijkl is longer than 11 characters", 0), 0u);
    // The refusal comes before the file is touched.
    EXPECT_EQ(read_file(dir + "/auth.cal"), "ann w\ncarl o\nbob o\n");
    // Change of a duplicate in another case leaves the file as it was.
    WinSetDlgItemText(panel, AUTH_USERID, "CARL");
    // The deletion half compares exactly and does not find CARL; the adding half ignores case and
    // finds carl. So the message is the one for a duplicate, and no line is lost.
    press(AUTH_CHANGE);
    EXPECT_EQ(shown(),
              (std::vector<Shown>{{"box", "A userid CARL already exists. Use the Change option to change it"}}));
    EXPECT_EQ(read_file(dir + "/auth.cal"), "ann w\ncarl o\nbob o\n");
    WinDestroyWindow(panel);
    // Change with no file: first the message, then the file with the entry.
    fs::remove(dir + "/auth.cal");
    // Opened again after the file was removed, so the list starts empty and the access choice is
    // back at read only, which gives the "o" below.
    panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, AuthDlgProc, 0, DLG_AUTH, &windata);
    WinSetDlgItemText(panel, AUTH_USERID, "dora");
    press(AUTH_CHANGE);
    EXPECT_EQ(shown(),
              (std::vector<Shown>{{"box", "Error: No authorization file found. There are no userids to delete"}}));
    // The missing file stops the deletion half only; the adding half then creates the file.
    EXPECT_EQ(read_file(dir + "/auth.cal"), "dora o\n");
    WinDestroyWindow(panel);
}

TEST_F(ListFiles, TheAddressListEditor)
{
    // Two entries on one line, separated by a blank; the second has no @ and so is no address.
    write_file(dir + "/names.cal", "bob@beta nonsense\n");
    _WINDATA windata;
    HWND panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, NameDlgProc, 0, DLG_NAMES, &windata);
    WinSendDlgItemMsg(panel, NAMES_LIST, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    EXPECT_EQ(text_of(panel, NAMES_USERID), "bob");
    EXPECT_EQ(text_of(panel, NAMES_MACHINE), "beta");
    // The faulty entry is listed like the others and reported when it is selected.
    WinSendDlgItemMsg(panel, NAMES_LIST, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: In name specification.  Use userid@machine format"}}));
    WinSetDlgItemText(panel, NAMES_USERID, "carl");
    WinSetDlgItemText(panel, NAMES_MACHINE, "gamma");
    WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(NAMES_ADD), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    // Adding appends a line and leaves the earlier ones as they are, while a deletion would put
    // each entry on its own line.
    EXPECT_EQ(read_file(dir + "/names.cal"), "bob@beta nonsense\ncarl@gamma\n");
    EXPECT_EQ(text_of(panel, NAMES_USERID), "");
    // The list is refreshed at once: two entries from the first line and one from the second.
    EXPECT_EQ((int)WinSendDlgItemMsg(panel, NAMES_LIST, LM_QUERYITEMCOUNT, 0, 0), 3);
    WinDestroyWindow(panel);
}

// The Select Persons panel's list and fields, with the reconciliation.
class Selection : public ClientTest {
protected:
    // Zero while no panel was opened. A test that opens a second panel destroys the first itself,
    // since this holds just one handle.
    HWND panel = 0;
    _WINDATA windata;
    // Opening fills the list from names.cal and the fields from szCurrentName, so both must be set
    // before; that is why choose() comes ahead of open().
    void open(const std::string &list)
    {
        write_file(dir + "/names.cal", list);
        panel = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, NConnDlgProc, 0, DLG_SELECT, &windata);
    }
    // The panel goes first, while the hooks and the client's state that ClientTest::TearDown()
    // takes away are still there.
    void TearDown() override
    {
        if (panel)
            WinDestroyWindow(panel);
        ClientTest::TearDown();
    }
    // The item is a position in the sorted list, not in the file. Deselecting goes the same way,
    // with on set to false.
    void pick(int item, bool on)
    {
        WinSendDlgItemMsg(panel, SELECT_LIST, LM_SELECTITEM, MPFROMSHORT(item), MPFROMSHORT(on));
    }
    // Also checks the rule that the chosen names fill the slots from the front without gaps and
    // that the rest hold EMPTY_MARK.
    std::vector<std::string> slots()
    {
        std::vector<std::string> out;
        for (int i = 0; i < num_names; ++i)
            out.push_back(szCurrentName[i]);
        for (int i = num_names; i < MAX_PERSONS; ++i)
            EXPECT_EQ(szCurrentName[i], EMPTY_MARK) << i;
        return out;
    }
    // Gives the filled fields with their numbers counted from 1, so a gap stays visible: texts in
    // fields 1 and 3 give "1:" and "3:" entries.
    std::vector<std::string> fields()
    {
        std::vector<std::string> out;
        for (int i = 0; i < MAX_PERSONS; ++i)
            if (std::string t = text_of(panel, SELECT_FIRST_FIELD + i); !t.empty())
                out.push_back(std::to_string(i + 1) + ":" + t);
        return out;
    }
    // Sets the selection directly, as if the addresses had been typed earlier. The caller must not
    // pass more than there are slots, since the loop does not check.
    void choose(std::vector<std::string> typed)
    {
        mybzero(szCurrentName);
        num_names = 0;
        for (auto &t : typed)
            szCurrentName[num_names++] = t;
    }
};

using V = std::vector<std::string>;

TEST_F(Selection, PickingAndDroppingNicknames)
{
    open("carl@gamma bob@beta\ndan@delta\n"); // listed sorted: bob, carl, dan
    pick(0, true);
    pick(2, true);
    EXPECT_EQ(slots(), (V{"bob@beta", "dan@delta"}));
    EXPECT_EQ(fields(), (V{"1:bob@beta", "2:dan@delta"}));
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(panel, SELECT_OK)));
    // The freed first slot is closed up: dan moves from slot and field 2 to 1.
    pick(0, false);
    EXPECT_EQ(slots(), (V{"dan@delta"}));
    EXPECT_EQ(fields(), (V{"1:dan@delta"}));
}

TEST_F(Selection, TypedAddressesMeetTheList)
{
    // The last chosen address is the typed one: the same nickname is not added again.
    choose({"BOB@beta"});
    open("bob@beta carl@gamma\n");
    pick(0, true);
    // The comparison with the last chosen address ignores case, and the typed spelling stays.
    EXPECT_EQ(slots(), (V{"BOB@beta"}));
    WinDestroyWindow(panel);
    // Another address was chosen after the typed one: added a second time.
    choose({"bob@beta", "carl@gamma"});
    select_names = 0;
    open("bob@beta carl@gamma\n");
    pick(0, true);
    // The last chosen address is carl@gamma, and bob@beta is compared with that one alone, so the
    // earlier copy does not keep it out.
    EXPECT_EQ(slots(), (V{"bob@beta", "carl@gamma", "bob@beta"}));
    // Dropping it removes every copy, without regard to case.
    szCurrentName[0] = "Bob@Beta";
    pick(0, false);
    // Slots 0 and 2 both go, though one now reads "Bob@Beta", and carl moves to the front.
    EXPECT_EQ(slots(), (V{"carl@gamma"}));
}

TEST_F(Selection, TwentyIsTheMost)
{
    std::vector<std::string> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back("p" + std::to_string(i) + "@h");
    choose(twenty);
    open("zed@z\n");
    pick(0, true);
    // With 20 chosen, a further pick is ignored; it neither overwrites a slot nor raises the
    // count.
    EXPECT_EQ(num_names, 20);
    EXPECT_EQ(slots(), twenty);
}

TEST_F(Selection, OkTakesTheFieldsInOrderAndCancelRestores)
{
    choose({"a@h1", "b@h2", "c@h3"});
    open("a@h1\n");
    EXPECT_EQ(fields(), (V{"1:a@h1", "2:b@h2", "3:c@h3"}));
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(panel, SELECT_OK)));
    // Fields 1, 3 and 5 are now filled and 2 and 4 empty. OK closes the gaps, so e@h5 from field 5
    // ends up in slot 2.
    WinSetDlgItemText(panel, SELECT_FIRST_FIELD + 4, "e@h5");
    WinSetDlgItemText(panel, SELECT_FIRST_FIELD + 1, "");
    WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(SELECT_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    EXPECT_EQ(slots(), (V{"a@h1", "c@h3", "e@h5"}));
    EXPECT_EQ(total_conn, 3);
    // The hosts stand at the same index as their addresses, each being the part after the @.
    EXPECT_EQ(szHosts[2], "h5");
    EXPECT_EQ(select_names, 0);
    WinDestroyWindow(panel);
    // Cancel after changes gives back what was chosen at the opening.
    open("a@h1 z@h9\n");
    pick(1, true);
    // Picking takes effect at once, before OK: the three kept from the first panel and z@h9 make
    // four.
    EXPECT_EQ(num_names, 4);
    WinSendMsg(panel, WM_COMMAND, MPFROMSHORT(SELECT_CANCEL), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    // The state restored is the one confirmed by the earlier OK, not the one the test began with.
    EXPECT_EQ(slots(), (V{"a@h1", "c@h3", "e@h5"}));
}

TEST_F(Selection, AnAddressBeingEditedLeavesTheSelectionUntilItsFieldIsLeft)
{
    choose({"a@h1", "b@h2", "c@h3"});
    open("a@h1\n");
    WinShowWindow(panel, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, panel);
    // Entering field 2 takes its address out of the selection, so the pending focus messages must
    // be handled before the slots are looked at.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(panel, SELECT_FIRST_FIELD + 1));
    pm_test_dispatch_pending();
    if (WinQueryFocus(HWND_DESKTOP) != WinWindowFromID(panel, SELECT_FIRST_FIELD + 1))
        GTEST_SKIP() << "this platform gives no focus to an offscreen window";
    EXPECT_EQ(slots(), (V{"a@h1", "c@h3"}));
    WinSetDlgItemText(panel, SELECT_FIRST_FIELD + 1, "b@h9");
    // The new text counts only when the field loses the focus, so the focus is moved to the list.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(panel, SELECT_LIST));
    pm_test_dispatch_pending();
    // Back, changed, behind the others: the slots follow the order fields were left.
    EXPECT_EQ(slots(), (V{"a@h1", "c@h3", "b@h9"}));
}

TEST_F(Selection, TheServersOfTheChosenAddresses)
{
    // The content does not matter here: x@y is not among the chosen addresses. The file just has
    // to exist.
    write_file(dir + "/names.cal", "x@y\n");
    choose({"ann@host1", "bob", "carl@"});
    EXPECT_EQ(strip_names(), 0);
    // "bob" has no @ and is left out with a message, while "carl@" counts as a server with an
    // empty name. A faulty address does not make the call fail.
    EXPECT_EQ(total_conn, 2);
    EXPECT_EQ(szHosts[0], "host1");
    EXPECT_EQ(szHosts[1], "");
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Error: In specifying name of bob Use \"person@address\" format"}}));
    // Without names.cal no server is called.
    std::filesystem::remove(dir + "/names.cal");
    EXPECT_EQ(strip_names(), 1);
    // The count of 2 from the first call must not survive, or requests would go to servers of an
    // earlier selection.
    EXPECT_EQ(total_conn, 0);
    EXPECT_EQ(shown(), (std::vector<Shown>{{"box", "Cannot open file " + dir + "\\names.cal"}}));
}

TEST_F(Selection, HelpWithoutAText)
{
    givehelp(5, HWND_DESKTOP);
    // A help number without a text still opens a response window, not a box; TearDown() closes it.
    EXPECT_EQ(shown(), (std::vector<Shown>{{"window", "No HELP message available"}}));
}

} // namespace
