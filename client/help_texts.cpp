// The help texts of the panels and the main help, shown in a response
// window.
#include "client/client_state.h"
#include "client/messages.h"
#include "client/selection.h"
#include "client/tovinas.h"

namespace {

// One single text: the compiler joins neighbouring literals without adding anything between them.
// A piece that runs on into the next must therefore end in a blank, as "named " does before "by
// the environment variable", and a line break appears only where \n is written. The ">>", "---"
// and "*****" prefixes show the depth of an entry: menu, panel or submenu, then the panels below
// it.
const char main_help[] = "       MAIN HELP PANEL        \n"
                         "\n>>Access Menu\n---Select Persons Panel\n"
                         "Use this panel to choose up to 20 persons whose calendars you want to query or book. "
                         "Pick them from the list, which comes from the file \"names.cal\" in the directory named "
                         "by the environment variable \"TOVIN.DIR\", or type them as userid@machine.\n"
                         "---View Submenu\n"
                         "*****Query Panels\nUse these panels to check if a remote person is free during a particular "
                         "time slot or day\n"
                         "---Set/Cancel Appointments Panel\nUse these panels to set or cancel appointments with remote "
                         "persons"
                         "\n>>Authorize Menu\n"
                         "Use this panel to say who may use your calendar through your calendar server: each userid in "
                         "\"auth.cal\" gets \"Read-only\" or \"Read-write\" access.\n"
                         "\n>>Options Menu\n"
                         "The entries of the list of calendars have the format userid@machine.\n"
                         "\nThe operation you choose, is performed on all the calendar servers that you selected using "
                         "the \"Select Persons\" panel.\n";

// Maps a help code to its text. The results are string literals, which live for the whole run, so
// the caller neither copies nor frees them. The codes share one switch, so two of them with the
// same value would not compile.
const char *help_text(int code)
{
    switch (code) {
    case MI_HELP:
        return main_help;
    // The 20 in this text, as in the main help and the two appointment texts, is MAX_PERSONS
    // written out; a change of the constant has to be carried over by hand.
    case SELECT_HELP:
        return "Use this panel to select the persons whose calendars you want to query or in whose "
               "calendars you want to set or cancel appointments. At most 20 persons can be chosen.\n"
               "The list holds the names of the file \"names.cal\" in the directory named by the "
               "environment variable \"TOVIN.DIR\". Click a name to choose it, click it again to "
               "drop it, or type names directly into the boxes in the format userid@machine.\n";
    // Words in escaped quotes such as "Set" are what the user is told to press, so they have to
    // follow the wording on the panel.
    case SET_HELP:
        return "Use this panel to set an appointment with up to 20 users, chosen beforehand or "
               "through \"Change Selections\". Enter the date, the begin and end time and the memo, "
               "then press \"Set\". \"Cancel\" leaves the panel.\n";
    case DELETE_HELP:
        return "Use this panel to cancel an appointment with up to 20 users, chosen beforehand or "
               "through \"Change Selections\". Enter the date and the begin and end time of the "
               "appointment, then press \"Delete\". \"Cancel\" leaves the panel.\n";
    case QUERY_TIME_HELP:
        return "Use this panel to find out whether a time slot of a day is free for all chosen "
               "persons. Enter the date and the times and press \"View\"; \"Cancel\" leaves the "
               "panel. From the entries you see you can go on to \"Set\" or \"Delete\" an "
               "appointment.\n";
    case QUERY_DATE_HELP:
        return "Use this panel to list the appointments of one day for all chosen persons. Enter "
               "the date and press \"View\"; \"Cancel\" leaves the panel. From the entries you see "
               "you can go on to \"Set\" or \"Delete\" an appointment.\n";
    case ACCESS_HELP:
        return "Use this panel to check the access permissions you have on all chosen calendar "
               "servers. \"Change Selections\" chooses the persons, \"View\" asks every server, "
               "\"Cancel\" leaves the panel.\n";
    // auth_command passes this code when the Help button is pressed: the control's id serves as
    // the help code too. NAMES_HELP works the same way from names_command.
    case AUTH_HELP:
        return "Use this panel to add or change a userid to the authorization file.  This will allow "
               "the persons listed in this file to access your calendar The authorization file is "
               "called \"auth.cal\" and is saved in thedirectory specified by the environment "
               "variable \"TOVIN.DIR\" ";
    case NAMES_HELP:
        return "Use this panel to add names to the names file, so that the persons whose calendars "
               "you want to query can be chosen without typing their whole address, much like the "
               "nicknames of an electronic-mail system.\n";
    }
    // Reached by any code without a case, so the result is never null and a panel added without a
    // text still shows something.
    return "No HELP message available";
}

} // namespace

// The window passed in goes on to display_message together with the text.
void givehelp(int code, HWND hwnd)
{
    // The flag is 1 just while display_message runs. It is a plain flag, not a counter: a nested
    // givehelp would already set it back to 0 when the inner call ends.
    help_on = 1;
    display_message(help_text(code), hwnd);
    help_on = 0;
}
