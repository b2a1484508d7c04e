// Each reply check: the order of its tests and every text it shows.
#include "tests/client/client_fixture.h"

#include "client/client_state.h"
#include "client/connection.h"
#include "client/messages.h"
#include "client/reply_checks.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"

#include <functional>

namespace {

// Selects the function that run_check calls. These are the test's own numbers and not part of a
// reply; they appear in failure messages to tell which check went wrong.
enum Check { DAY, TIME, SET, UNSET, AUTH };

// One reply and everything it must bring up. The fields up to intdata are copied into a res by
// expect_shown. The rest is compared in full, so a missing, extra or reordered message fails the
// case.
struct Case {
    const char *what;
    Check check;
    int error;
    std::string server;
    // The request number the reply claims to answer. A check accepts only the number of its own
    // request.
    int echo;
    int dtype;
    std::string bytes; // O_PAQ, NUL included where sent
    // Used only when dtype is I_NT, just as bytes is used only with O_PAQ.
    int intdata;
    // In the order of appearance: "box" is a message box, "window" a response window.
    std::vector<Shown> expected;
    // Empty unless stated, which means that the check must print nothing.
    std::string out = ""; // standard output
};

const std::string illegal = "Response received from illegal server ";

// Returns a fresh table by value, because expect_shown needs strings it may point into as
// non-const. Several cases have two things wrong, or nearly so, to pin down the order of tests: a
// set with a wrong echo and a bad status reports the echo, while a cancel with the same two faults
// reports the status.
std::vector<Case> cases()
{
    // 19 characters with the newline, so entries + z is sent as 20 bytes. The day check puts a
    // heading with the host's name before such a listing, whereas a text beginning with a TAB is
    // shown just as it came.
    std::string entries = "10:00-11:00 Review\n";
    // Built by count, because a string made from the literal "\0" would be empty. Adding z makes
    // the NUL part of the size, and so of the length given in the reply.
    std::string z(1, '\0');
    return {
        {"day query listing",
         DAY,
         NO_ERROR,
         "beta",
         QUERY_IF_FREE_DATE,
         O_PAQ,
         entries + z,
         0,
         {{"window", "Entries for host:'beta'\r\n" + entries}}},
        {"server name in other case",
         DAY,
         NO_ERROR,
         "BETA",
         QUERY_IF_FREE_DATE,
         O_PAQ,
         entries + z,
         0,
         {{"window", "Entries for host:'BETA'\r\n" + entries}}},
        {"text beginning with a TAB",
         DAY,
         NO_ERROR,
         "beta",
         QUERY_IF_FREE_DATE,
         O_PAQ,
         "\tNo recurring entries found for specified date\n" + z,
         0,
         {{"window", "\tNo recurring entries found for specified date\n"}}},
        {"text cut at its first NUL",
         DAY,
         NO_ERROR,
         "beta",
         QUERY_IF_FREE_DATE,
         O_PAQ,
         "\tab" + z + "cd" + z,
         0,
         {{"window", "\tab"}}},
        {"text without a NUL", DAY, NO_ERROR, "beta", QUERY_IF_FREE_DATE, O_PAQ, "\tabc", 0, {{"window", "\tabc"}}},
        {"day query from another server",
         DAY,
         NO_ERROR,
         "gamma",
         QUERY_IF_FREE_DATE,
         O_PAQ,
         entries + z,
         0,
         {{"box", illegal + "gamma"}, {"box", "Error: Response received from illegal server\n"}}},
        {"day query echo of another request",
         DAY,
         NO_ERROR,
         "beta",
         QUERY_AND_SET,
         O_PAQ,
         entries + z,
         0,
         {{"box", "Error: An invalid operation was performed on server beta"}}},
        {"day query of the wrong type",
         DAY,
         NO_ERROR,
         "beta",
         QUERY_IF_FREE_DATE,
         I_NT,
         "",
         0,
         {{"box", "Error: Argument-Result types do not match"}}},
        {"day query not authorized",
         DAY,
         INVALID_AUTH,
         "beta",
         QUERY_IF_FREE_DATE,
         O_PAQ,
         z,
         0,
         {{"box", "Error : The server beta does not consider you authorized to access the remote calendar"}}},
        {"day query time not free",
         DAY,
         TIME_NOT_FREE,
         "beta",
         QUERY_IF_FREE_DATE,
         O_PAQ,
         entries + z,
         0,
         {{"box", "The specified time of date is not free on server beta"},
          {"window", "Entries for host:'beta'\r\n" + entries}}},
        {"time query of the wrong type",
         TIME,
         NO_ERROR,
         "beta",
         QUERY_IF_FREE_DATE_TIME,
         V_OID,
         "",
         0,
         {{"box", "Error: Argument-Return types do not match"}}},
        {"time query busy",
         TIME,
         TIME_NOT_FREE,
         "beta",
         QUERY_IF_FREE_DATE_TIME,
         O_PAQ,
         entries + z,
         0,
         {{"box", "The specified time of date is not free on server beta"},
          {"window", "Appointments for specified day are:\r\n" + entries}}},
        {"time query free",
         TIME,
         NO_ERROR,
         "beta",
         QUERY_IF_FREE_DATE_TIME,
         O_PAQ,
         "\tfree\n" + z,
         0,
         {{"window", "\tfree\n"}}},
        {"set booked",
         SET,
         NO_ERROR,
         "beta",
         QUERY_AND_SET,
         O_PAQ,
         z,
         0,
         {{"box", "Entry added successfully to remote calendar on Beta"}}},
        {"set busy",
         SET,
         TIME_NOT_FREE,
         "beta",
         QUERY_AND_SET,
         O_PAQ,
         entries + z,
         0,
         {{"box", "The specified time of date is not free on server beta"},
          {"window", "Appointments for specified day are:\r\n" + entries}}},
        {"set busy without a text",
         SET,
         TIME_NOT_FREE,
         "beta",
         QUERY_AND_SET,
         O_PAQ,
         "",
         0,
         {{"box", "The specified time of date is not free on server beta"},
          {"box", "Error: Null string obtained from server"}}},
        {"set: the echo is tested before the status",
         SET,
         NO_ENTRY_MATCH,
         "beta",
         QUERY_AND_UNSET,
         O_PAQ,
         z,
         0,
         {{"box", "Error: An invalid operation was performed on server beta"}}},
        {"set memo too long",
         SET,
         MEMO_TOO_LONG,
         "beta",
         QUERY_AND_SET,
         O_PAQ,
         z,
         0,
         {{"box", "Error : The memo for adding entry to remote server beta was too long"}}},
        {"cancel done",
         UNSET,
         NO_ERROR,
         "beta",
         QUERY_AND_UNSET,
         I_NT,
         "",
         0,
         {{"box", "Entry deleted successfully from remote Calendar on Beta"}}},
        {"cancel: the status is tested before the echo",
         UNSET,
         NO_ENTRY_MATCH,
         "beta",
         QUERY_AND_SET,
         I_NT,
         "",
         0,
         {{"box", "There were no entries corresponding to specified date or time on server beta"}}},
        {"cancel from another server",
         UNSET,
         NO_ERROR,
         "gamma",
         QUERY_AND_UNSET,
         I_NT,
         "",
         0,
         {{"box", illegal + "gamma"}, {"box", "Error: Response received from illegal server"}}},
        {"cancel of the wrong type",
         UNSET,
         NO_ERROR,
         "beta",
         QUERY_AND_UNSET,
         O_PAQ,
         z,
         0,
         {},
         "Error: Argument-Result types do not match"},
        {"read access", AUTH, NO_ERROR, "beta", CHECK_AUTH, I_NT, "", 2, {{"box", "You have READ access on Beta"}}},
        {"write access", AUTH, NO_ERROR, "beta", CHECK_AUTH, I_NT, "", 3, {{"box", "You have WRITE access on Beta"}}},
        {"access echo of another request",
         AUTH,
         NO_ERROR,
         "beta",
         QUERY_IF_FREE_DATE,
         I_NT,
         "",
         3,
         {{"box", "Error: An invalid operation was performed on server beta"}}},
        {"access busy",
         AUTH,
         TRY_LATER,
         "beta",
         CHECK_AUTH,
         I_NT,
         "",
         0,
         {{"box", "The remote calendar server beta is busy at the moment.  Try later."}}},
        {"access: a new password is unknown",
         AUTH,
         PASSWD_NEW,
         "beta",
         CHECK_AUTH,
         I_NT,
         "",
         0,
         {{"box", "Error: Unknown error message received from calendar server beta\n"}}},
    };
}

// Calls the chosen check. A reply of nullptr is passed on as it is. The cancel and access checks
// take no owner; in the cases here they show boxes only, never a response window.
void run_check(Check check, res *reply, HWND owner)
{
    switch (check) {
    case DAY:
        return check_date_results(reply, owner);
    case TIME:
        return check_date_time_results(reply, owner);
    case SET:
        return check_set_results(reply, owner);
    case UNSET:
        return check_unset_results(reply);
    case AUTH:
        return check_check_auth_results(reply);
    }
}

// Sets the globals that the checks compare a reply with: the machine the client is connected to
// and the host at index curr_req.
class ReplyChecks : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        server_machine_name = "beta";
        // The capital tells the two names apart in the expected texts. Success messages say
        // "Beta", from szHosts, while error messages carry the lower-case machine name. It also
        // means that a reply from "beta" must be accepted for this host.
        szHosts[0] = "Beta"; // as the user chose it
        curr_req = 0;
    }

    // Builds the reply, runs the check and compares what was printed and shown. The reply only
    // points into the case's strings, so the case must stay alive and unchanged until the check
    // returns.
    void expect_shown(Case &c)
    {
        // Starts from zeros, so whatever the case does not set is null or 0.
        res reply{};
        reply.error = c.error;
        reply.srv_host_name = c.server.data();
        reply.request_got_from_srv = c.echo;
        reply.res_data.dtype = c.dtype;
        // With no bytes the length stays 0 and the pointer null, which is how "set busy without a
        // text" gets its null string message. Otherwise the length counts exactly what the case
        // lists: "\tab", NUL, "cd", NUL is 7 bytes, of which the window shows the first 3.
        if (c.dtype == O_PAQ && !c.bytes.empty()) {
            reply.res_data.data_u.opaqdata.opaqdata_len = static_cast<u_int>(c.bytes.size());
            reply.res_data.data_u.opaqdata.opaqdata_val = c.bytes.data();
        }
        // The number and the bytes share a union, so at most one of them is written. For a data
        // type without a name neither is.
        if (c.dtype == I_NT)
            reply.res_data.data_u.intdata = static_cast<short>(c.intdata);
        // The cancel and access checks report a wrong data type on standard output and not in a
        // box, so the output is captured for every case.
        testing::internal::CaptureStdout();
        run_check(c.check, &reply, HWND_DESKTOP);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.what;
        // Reading shown() also empties the record, so each case sees only its own messages.
        EXPECT_EQ(shown(), c.expected) << c.what;
    }
};

TEST_F(ReplyChecks, EachCheckShowsItsMessagesInOrder)
{
    // The table is a temporary that lives until the loop ends, so the pointers into its strings
    // hold during each check.
    for (Case &c : cases())
        expect_shown(c);
}

// A status, an echo or a data type that no name stands for is a wrong
// value like any other: each check says what it says of one, in its own
// order.
TEST_F(ReplyChecks, NumbersWithoutANameAreWrongValues)
{
    const std::string unknown = "Error: Unknown error message received from calendar server beta\n";
    const std::string operation = "Error: An invalid operation was performed on server beta";
    const std::string types = "Error: Argument-Result types do not match";
    // For each check, the echo and data type it accepts and how it answers when these are wrong.
    struct Expected {
        Check check;
        int echo, dtype;
        std::vector<Shown> wrong_type; // the box, or nothing (standard output)
        // Decides which message wins when everything is wrong. The day, time and set checks test
        // the echo before the status; the cancel and access checks do it the other way round.
        bool echo_first;
    };
    // An empty wrong_type means that the check shows no box and prints its text instead. The time
    // check words its message differently, with "Return" for "Result".
    const Expected checks[] = {
        {DAY, QUERY_IF_FREE_DATE, O_PAQ, {{"box", types}}, true},
        {TIME, QUERY_IF_FREE_DATE_TIME, O_PAQ, {{"box", "Error: Argument-Return types do not match"}}, true},
        {SET, QUERY_AND_SET, O_PAQ, {{"box", types}}, true},
        {UNSET, QUERY_AND_UNSET, I_NT, {}, false},
        {AUTH, CHECK_AUTH, I_NT, {}, false},
    };
    std::string z(1, '\0');
    // Besides a plain unnamed number, these cover a negative one and one beyond 16 bits: cut to 16
    // bits, 70000 would become 4464.
    for (int number : {1000, -1, 70000}) {
        for (const Expected &e : checks) {
            // Names the check and the number in a failure, as the case names alone repeat in every
            // round.
            SCOPED_TRACE("check " + std::to_string(e.check) + " with " + std::to_string(number));
            std::string wrong_type_out = e.wrong_type.empty() ? types : "";
            std::string first = e.echo_first ? operation : unknown;
            // The first three rows spoil one field each and keep the others right, so only that
            // field can cause the message. The last spoils all three: with 1000 everywhere, the
            // day check reports the operation and the cancel check the unknown status.
            std::vector<Case> table = {
                {"status", e.check, number, "beta", e.echo, e.dtype, "\tx\n" + z, 3, {{"box", unknown}}},
                {"echo", e.check, NO_ERROR, "beta", number, e.dtype, "\tx\n" + z, 3, {{"box", operation}}},
                {"data type", e.check, NO_ERROR, "beta", e.echo, number, "", 3, e.wrong_type, wrong_type_out},
                {"all three", e.check, number, "beta", number, number, "", 3, {{"box", first}}},
            };
            for (Case &c : table)
                expect_shown(c);
        }
    }
}

TEST_F(ReplyChecks, NoReplyShowsTheNotRespondingText)
{
    for (Check check : {DAY, TIME, SET, UNSET, AUTH}) {
        // Without a reply there are no fields to test, so each check ends with this single box.
        run_check(check, nullptr, HWND_DESKTOP);
        EXPECT_EQ(shown(), (std::vector<Shown>{{"box", RPCerrorMessage}})) << check;
    }
}

// Calls process_error directly, so no reply and no host comparison is involved and the name "s1"
// appears just as it was passed.
TEST_F(ReplyChecks, EveryStatusHasItsText)
{
    // The last row has a name but no text of its own, so it gets the same message as an unknown
    // number.
    std::vector<std::pair<int, std::string>> table = {
        {INVALID_DATE_FOR_ADD, "Error : The date sent to remote server s1 was invalid"},
        {INVALID_ENDTIME_FOR_ADD, "Error : The end-time sent to remote server s1 was invalid"},
        {INVALID_REQUEST, "Error : The request for operation sent to remote server s1 was invalid"},
        {INVALID_DATUM, "Error : The data to remote server s1 was invalid"},
        {INVALID_TIME_FOR_ADD, "Error : The time sent to remote server s1 was invalid"},
        {DATE_NOT_FREE, "The specified date is not free on server s1"},
        {FILE_NOT_FOUND, "Error : Authentication file or calendar files on server s1  are missing.  Please try later"},
        {FILE_UP_TO_DATE, "Error: Unknown error message received from calendar server s1\n"},
    };
    for (auto &[status, text] : table) {
        process_error(status, "s1");
        EXPECT_EQ(shown(), (std::vector<Shown>{{"box", text}})) << status;
    }
    // A long name from the network goes in whole: no fixed buffer.
    std::string long_name(3000, 'x');
    process_error(TRY_LATER, long_name);
    EXPECT_EQ(shown()[0].text, "The remote calendar server " + long_name + " is busy at the moment.  Try later.");
}

TEST_F(ReplyChecks, BoxesAreTitledAndSoundThreeTones)
{
    // Drops tones recorded earlier, since the whole list is compared below.
    beeps.clear();
    process_operation_error("beta");
    const auto &boxes = pm_test_message_boxes();
    // Stops the test here if no box was shown, because back() on an empty vector is undefined.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().caption, " TOVINAS ");
    // The low byte holds the buttons and the icon. The mask leaves out the other style flags, such
    // as those for modality.
    EXPECT_EQ(boxes.back().style & 0xff, MB_OK | MB_INFORMATION);
    // Pairs of frequency and duration. The full list is compared, so one box sounds exactly these
    // three tones.
    EXPECT_EQ(beeps, (std::vector<std::pair<unsigned, unsigned>>{{1000, 80}, {500, 40}, {1000, 80}}));
    // Reads the record to empty it, so that this box is not left over.
    shown();
}

} // namespace
