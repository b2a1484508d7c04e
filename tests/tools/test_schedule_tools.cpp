// gastomir and halverin run as programs over schedule files in a scratch
// home, working directory and DPATH directories.
#include "tests/tools/tool_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string gastomir = GASTOMIR_PATH;
const std::string halverin = HALVERIN_PATH;
const char output_name[] = "$tovin$.$$$";

// Follows the quoted file name on the error line, so it opens with the full stop that ends the
// sentence before it.
const std::string place_message =
    ". Please place this file in a directory that is referenced by the DPATH environment variable.\n";

// Every test gets its own fixture object and so its own scratch tree: files put there by one test
// are never seen by the next. Within one test the tree stays, and tests that loop over cases clear
// what matters themselves.
class ScheduleTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directories have to exist before put() is used, as it creates files only.
        for (const char *dir : {"home", "work", "d1", "d2", "userdata"})
            fs::create_directory(dir_path(dir));
    }

    std::string dir_path(const std::string &dir) const { return root.file(dir); }
    std::string path(const std::string &dir, const std::string &name) const { return root.file(dir + "/" + name); }
    // The text goes out byte for byte, so CR LF, a NUL or a missing last line end reach the
    // program as the case spells them. A file of that name is replaced.
    void put(const std::string &dir, const std::string &name, const std::string &text) const
    {
        write_file_bytes(path(dir, name), text);
    }

    // The programs see only the scratch directories: HOME (drive C:), the
    // working directory and, when given, DPATH. USER.DATA is set to show
    // that neither program looks there.
    ToolEnv env(std::optional<std::string> dpath) const
    {
        ToolEnv e;
        e.cwd = dir_path("work");
        e.set = {{"HOME", dir_path("home")}, {"USER.DATA", dir_path("userdata")}};
        e.unset = {"DPATH", "USER_DATA"};
        // DPATH is also in the unset list, so a value from the tester's own shell is dropped
        // first. Without an argument the program therefore runs with no DPATH at all, which
        // differs from an empty one.
        if (dpath)
            e.set.emplace_back("DPATH", *dpath);
        return e;
    }

    // An absent output and an empty string are different results: the first means no file was
    // there after the run, the second a file with no commands in it.
    struct GastomirRun {
        ToolRun run;
        std::optional<std::string> output; // the day-filter file, when it exists
    };

    // Does not delete an earlier output file. A caller that wants to know whether this very run
    // wrote one removes the old file first.
    GastomirRun run_gastomir(const std::vector<std::string> &args, std::optional<std::string> dpath = {}) const
    {
        GastomirRun r{run_tool(gastomir, args, env(dpath)), std::nullopt};
        std::string out = path("work", output_name);
        // UnwritableOutputFileIsFatal puts a directory under this name; it does not count as
        // output and is not read.
        if (fs::is_regular_file(out))
            r.output = read_file_bytes(out);
        return r;
    }

    // Its destructor removes the whole tree when the test ends, also after a failed expectation.
    TempDir root;
};

// Weekdays count from 0 for Sunday, so 4 is Thursday. The weekday is an option of its own and has
// to be kept in step with the date by hand.
const std::vector<std::string> march_14_1991 = {"-m3", "-d14", "-y91", "-w4"}; // a Thursday

// The fields are hour, minute, week of the month, weekday, month, day and year, then the command.
// For Thursday 14 March 1991 the first line matches any day, "thu" matches and "fri" does not. The
// report line matches because day 14 lies in the second seven days, in March and within 10-20. The
// last line fails on 1990.
const std::string combined_example = "9 0 * * * * * backup\n"
                                     "8 30 * thu * * * meeting\n"
                                     "8 30 * fri * * * review\n"
                                     "0 0 second * mar 10-20 * report\n"
                                     "12 0 * * * * 1990 lunch\n";

// The commands come out in the order of the schedule, without their fields, and nothing goes to
// standard output.
TEST_F(ScheduleTools, CombinedExampleGivesExactlyTheDaysCommands)
{
    put("work", "vesprot.adm", combined_example);
    auto r = run_gastomir(march_14_1991);
    EXPECT_EQ(r.run.exit_code, 0);
    EXPECT_EQ(r.output, "backup\nmeeting\nreport\n");
    EXPECT_EQ(r.run.out, "");
}

TEST_F(ScheduleTools, SingleLines)
{
    const std::string long_command(600, 'a');
    const struct {
        const char *what;
        std::string lines;
        std::vector<std::string> args; // empty: 14 March 1991
        std::string expected;
    } cases[] = {
        {"any", "* * * * * * * any\n", {}, "any\n"},
        {"value", "0 0 * * 3 * * m3\n0 0 * * 4 * * m4\n", {}, "m3\n"},
        {"list", "0 0 * * * 1,14,20 * hit\n0 0 * * * 1,15,20 * miss\n", {}, "hit\n"},
        {"range ends included",
         "0 0 * * * 14-20 * low\n0 0 * * * 10-14 * high\n0 0 * * * 15-20 * miss\n",
         {},
         "low\nhigh\n"},
        {"names in either case and truncated",
         "0 0 * THURSDAY March * * a\n0 0 * Thu MAR * * b\n0 0 * thursd mArCh * * c\n0 0 SECOND * * * * d\n"
         "0 0 * fri * * * e\n",
         {},
         "a\nb\nc\nd\n"},
        {"names are not tied to fields", "mar 0 * * * * * hour\n0 0 * * * mar * day\n", {}, "hour\n"},
        {"a name by its slot",
         "0 0 * * xyz * * july\n0 0 * * abc * * none\n",
         {"-m7", "-d14", "-y91", "-w7"},
         "july\n"},
        {"percent breaks the line", "0 0 * * * * * call home%ring back\n", {}, "call home\nring back\n"},
        {"missing command", "9 0 * * * * *\n9 0 * * * * *  \t \n9 0 * * * * * ok\n", {}, "ok\n"},
        {"too few fields", "9 0 * * * 14\n9 0 * *\n\n* * * * * * * ok\n", {}, "ok\n"},
        {"last line without line end", "* * * * * * * first\n* * * * * * * last", {}, "first\n"},
        {"year 1991 and 91 alike",
         "0 0 * * * * 1991 full\n0 0 * * * * 91 short\n0 0 * * * * 1990 other\n",
         {},
         "full\nshort\n"},
        {"years 100 to 1899 invalid", "0 0 * * * * 1850 old\n0 0 * * * * 150 odd\n* * * * * * * ok\n", {}, "ok\n"},
        {"a year in 2026",
         "0 0 * * * * 2026 full\n0 0 * * * * 26 short\n0 0 * * * * 1926 old\n",
         {"-m3", "-d14", "-y126", "-w6"},
         "full\nshort\n"},
        {"a year in 2030",
         "0 0 * * * * 2030 a\n0 0 * * * * 30 b\n0 0 * * * * 2028-2031 c\n0 0 * * * * 2029,2030 d\n"
         "0 0 * * * * 2031 e\n",
         {"-m3", "-d14", "-y130", "-w4"},
         "a\nb\nc\nd\n"},
        {"two-digit option year", "0 0 * * * * 2030 a\n", {"-m3", "-d14", "-y30", "-w4"}, "a\n"},
        {"blank after a list comma", "0 0 * * * 1, 2 * x\n", {"-m3", "-d1", "-y102", "-w5"}, "* x\n"},
        {"weekday 0 is Sunday",
         "0 0 * sun * * * sunday\n0 0 * 7 * * * seven\n",
         {"-m3", "-d17", "-y91", "-w0"},
         "sunday\nseven\n"},
        {"fifth week", "0 0 fifth * * * * late\n0 0 4 * * * * fourth\n", {"-m3", "-d29", "-y91", "-w5"}, "late\n"},
        {"CR LF reads as LF", "0 0 * * * * * backup\r\n0 0 * * * * *\r\n* * * * * * * b\r\n", {}, "backup\nb\n"},
        {"blanks and tabs", " \t9\t0 * *\t* * *\t\tcmd  with  blanks \n", {}, "cmd  with  blanks \n"},
        {"invalid fields", "0 0 * * 3x * * a\n0 0 * * 1-3,4 * * b\n0 0 * * 3-,4 * * c\n0 0 * * 3,4x * * d\n", {}, ""},
        {"digits too long for a number",
         "0 0 * * * 99999999999999999999 * a\n0 0 * * * * 40000 b\n0 0 * * * 0014 * c\n",
         {},
         "c\n"},
        {"line longer than the buffer", "* * * * * * * " + long_command + "\n* * * * * * * short\n", {}, "short\n"},
        {"short name at the line end", "0 0 * * * * ma\n* * * * * * * next\n", {}, "next\n"},
        {"NUL in a command", std::string("* * * * * * * a\0b\n", 18) + "* * * * * * * ok\n", {}, "ok\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        put("work", "vesprot.adm", c.lines);
        auto r = run_gastomir(c.args.empty() ? march_14_1991 : c.args);
        EXPECT_EQ(r.run.exit_code, 0);
        EXPECT_EQ(r.output, c.expected);
    }
}

TEST_F(ScheduleTools, Options)
{
    // The added line matches only a Monday 1 January, which is the date used when no options are
    // given. Its absence after "-m3", "-mx" shows that the bad value does not bring January back.
    put("work", "vesprot.adm", combined_example + "0 0 first mon jan 1 * new year\n");
    const std::string day_output = "backup\nmeeting\nreport\n";
    // A slash works as a dash and is shown as one in the message. The first plain argument ends
    // the options: after "stop" a bad "-x" does no harm, and a "-d14" is not seen, so the day
    // stays 1 and the report line for 10-20 is left out.
    const struct {
        std::vector<std::string> args;
        int exit_code;
        std::string error; // the first line on standard error
        std::optional<std::string> output;
    } cases[] = {
        {{"-x1"}, 1, "unrecognized option: '-x1'\n", std::nullopt},
        {{"/Q5"}, 1, "unrecognized option: '-Q5'\n", std::nullopt},
        {{"-m3", "-d14", "-"}, 1, "unrecognized option: '-'\n", std::nullopt},
        {{"-m3", "-mx"}, 0, "resolved: 'vesprot.adm'\n", "backup\n"},
        {{"/M3", "-D14", "/Y91", "-W4"}, 0, "resolved: 'vesprot.adm'\n", day_output},
        {{"-m3rd", "-d14th", "-y91", "-w4"}, 0, "resolved: 'vesprot.adm'\n", day_output},
        {{"-m3", "-d14", "-y91", "-w4", "stop", "-x"}, 0, "resolved: 'vesprot.adm'\n", day_output},
        {{"-m3", "stop", "-d14", "-y91", "-w4"}, 0, "resolved: 'vesprot.adm'\n", "backup\n"},
        {{}, 0, "resolved: 'vesprot.adm'\n", "backup\nnew year\n"}, // 1 January, a Monday, year none
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // With the old file gone, a missing output can only mean that this run wrote none.
        // Removing a file that is not there is no error.
        fs::remove(path("work", output_name));
        auto r = run_gastomir(c.args);
        EXPECT_EQ(r.run.exit_code, c.exit_code);
        // Only the first line is compared, as more may follow it. Without any line end, find gives
        // npos, npos + 1 wraps to 0 and the text is empty, which matches no case.
        EXPECT_EQ(r.run.err.substr(0, r.run.err.find('\n') + 1), c.error);
        EXPECT_EQ(r.output, c.output);
    }
}

// -y takes the number's leading digits, held at 32767; two digits below
// 80 are years from 2000 on, and the schedule's years are years since 1900.
TEST_F(ScheduleTools, YearOption)
{
    put("work", "vesprot.adm", "0 0 * * * * 1991 ninety-one\n0 0 * * * * 2002 two\n");
    const std::pair<const char *, std::string> cases[] = {
        {"-y91", "ninety-one\n"},
        {"-y2", "two\n"},
        {"-y02", "two\n"},
        {"-y102", "two\n"},
        {"-y2002", ""},
        {"-y191", ""},
        {"-y", ""},
        {"-y99999999", ""},
        {"-y91st", "ninety-one\n"},
    };
    for (const auto &[year, output] : cases) {
        SCOPED_TRACE(year);
        fs::remove(path("work", output_name));
        auto r = run_gastomir({"-m3", "-d14", year, "-w4"});
        EXPECT_EQ(r.run.exit_code, 0);
        EXPECT_EQ(r.output, output);
    }
}

TEST_F(ScheduleTools, UnwritableOutputFileIsFatal)
{
    put("work", "vesprot.adm", combined_example);
    // A directory in the file's place makes opening it for writing fail for every user, root
    // included, which file permissions would not.
    fs::create_directory(path("work", output_name));
    auto r = run_gastomir(march_14_1991);
    EXPECT_EQ(r.run.exit_code, 1);
    // This is all of standard error: no "resolved" line comes before it.
    EXPECT_EQ(r.run.err, "error opening file\n");
}

TEST_F(ScheduleTools, OutputReplacesThePreviousOneInEitherCase)
{
    put("work", "$TOVIN$.$$$", "old line\nanother old line\n");
    put("work", "vesprot.adm", "* * * * * * * fresh\n");
    // Runs the tool directly, since run_gastomir looks for the output under its lower-case name
    // only.
    auto r = run_tool(gastomir, march_14_1991, env(std::nullopt));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(read_file_bytes(path("work", "$TOVIN$.$$$")), "fresh\n");
    EXPECT_FALSE(fs::exists(path("work", output_name)));
}

TEST_F(ScheduleTools, FindingTheAdministrationFile)
{
    const std::string d1 = dir_path("d1"), d2 = dir_path("d2");
    // The expected error is the whole of standard error. Found files are shown with the case they
    // have on disk, missing ones with the plain lower-case name. A file in the home directory is
    // not picked up here, unlike in halverin.
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files; // directory, name
        std::optional<std::string> dpath;
        std::string error;
        std::string output;
    } cases[] = {
        {"nothing anywhere, no DPATH",
         {},
         std::nullopt,
         "resolved: 'vesprot.adm'\nresolved: 'vesprot.rmd'\nerror scanning environment for 'DPATH'\n",
         ""},
        {"not along DPATH",
         {{"home", "VESPROT.ADM"}},
         d1,
         "resolved: 'vesprot.adm'\nresolved: 'vesprot.rmd'\nCan not find 'vesprot.adm'" + place_message,
         ""},
        {"upper-case name in the working directory",
         {{"work", "VESPROT.ADM"}, {"d1", "vesprot.adm"}},
         d1,
         "resolved: 'vesprot.adm'\nresolved: 'vesprot.rmd'\nReading 'vesprot.adm'...\n",
         "work\n"},
        {"second DPATH directory, both files",
         {{"d2", "VESPROT.ADM"}, {"d2", "Vesprot.Rmd"}},
         d1 + ";" + d2,
         "resolved: '" + d2 + "/VESPROT.ADM'\nresolved: '" + d2 + "/Vesprot.Rmd'\nReading '" + d2 +
             "/VESPROT.ADM'...\n",
         "d2\n"},
        {"DPATH split on colons",
         {{"d1", "vesprot.adm"}, {"d2", "vesprot.adm"}},
         d1 + ":" + d2,
         "resolved: '" + d1 + "/vesprot.adm'\nresolved: 'vesprot.rmd'\nReading '" + d1 + "/vesprot.adm'...\n",
         "d1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the working directory also removes the output of the case before. "userdata" is
        // left out because this test puts nothing there.
        for (const char *dir : {"home", "work", "d1", "d2"})
            for (const auto &e : fs::directory_iterator(dir_path(dir)))
                fs::remove(e.path());
        // Each file's command is the name of its directory, so the output tells which copy was
        // read.
        for (const auto &[dir, name] : c.files)
            put(dir, name, "* * * * * * * " + dir + "\n");
        auto r = run_gastomir(march_14_1991, c.dpath);
        // A schedule that cannot be found is still a normal end, with an empty output file.
        EXPECT_EQ(r.run.exit_code, 0);
        EXPECT_EQ(r.run.err, c.error);
        EXPECT_EQ(r.output, c.output);
    }
}

TEST_F(ScheduleTools, HalverinReport)
{
    const std::string d1 = dir_path("d1"), d2 = dir_path("d2");
    const std::string adm_none = "'VESPROT.ADM' is not found along the DPATH.\n";
    const std::string rmd_none = "'VESPROT.RMD' is not found along the DPATH.\n";
    auto adm = [](const std::string &p) { return "Active Adminstrator's VESPROT file is:'" + p + "'.\n"; };
    auto rmd = [](const std::string &p) {
        return "Active Reminder's VESPROT file is:'" + p +
               "'.(N.B. do not modify this file. This is for TOVIN usage only)\n";
    };
    const struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> files;
        std::optional<std::string> dpath;
        std::string report;
    } cases[] = {
        {"no DPATH, administration file at C:",
         {{"home", "VESPROT.ADM"}},
         std::nullopt,
         adm("C:\\VESPROT.ADM") + rmd_none},
        {"no DPATH, both at C: in lower case",
         {{"home", "vesprot.adm"}, {"home", "vesprot.rmd"}},
         std::nullopt,
         adm("C:\\VESPROT.ADM") + rmd("C:\\VESPROT.RMD")},
        {"DPATH wins over C:",
         {{"d1", "VESPROT.ADM"}, {"d1", "VESPROT.RMD"}, {"home", "VESPROT.ADM"}, {"home", "VESPROT.RMD"}},
         d1,
         adm(d1 + "/VESPROT.ADM") + rmd(d1 + "/VESPROT.RMD")},
        {"one along DPATH, one at C:",
         {{"d2", "vesprot.adm"}, {"home", "VESPROT.RMD"}},
         d1 + ";" + d2,
         adm(d2 + "/vesprot.adm") + rmd("C:\\VESPROT.RMD")},
        {"reminder file only, along DPATH", {{"d1", "VESPROT.RMD"}}, d1, adm_none + rmd(d1 + "/VESPROT.RMD")},
        {"DPATH without the files, none at C:", {{"userdata", "VESPROT.ADM"}}, d1 + ";" + d2, adm_none + rmd_none},
        {"working directory is not searched",
         {{"work", "VESPROT.ADM"}, {"work", "VESPROT.RMD"}},
         d1,
         adm_none + rmd_none},
        {"working directory counts when DPATH names it",
         {{"work", "VESPROT.ADM"}},
         dir_path("work"),
         adm(dir_path("work") + "/VESPROT.ADM") + rmd_none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *dir : {"home", "work", "d1", "d2", "userdata"})
            for (const auto &e : fs::directory_iterator(dir_path(dir)))
                fs::remove(e.path());
        for (const auto &[dir, name] : c.files)
            put(dir, name, "0 0 * * * * * x\n");
        auto r = run_tool(halverin, {"ignored", "-x"}, env(c.dpath));
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.out, c.report);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(ScheduleTools, HalverinCountsAnUnreadableFileAsMissing)
{
    // Root can read a file whatever its mode, so the files below would not be unreadable.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    // The administration file has a readable second copy in the home directory and the report must
    // fall back to it. The reminder file has none, so it is reported as not found although it
    // exists in d1.
    put("d1", "VESPROT.ADM", "x\n");
    put("home", "VESPROT.ADM", "x\n");
    put("d1", "VESPROT.RMD", "x\n");
    ::chmod(path("d1", "VESPROT.ADM").c_str(), 0);
    ::chmod(path("d1", "VESPROT.RMD").c_str(), 0);
    auto r = run_tool(halverin, {}, env(dir_path("d1")));
    EXPECT_EQ(r.out, "Active Adminstrator's VESPROT file is:'C:\\VESPROT.ADM'.\n"
                     "'VESPROT.RMD' is not found along the DPATH.\n");
}

} // namespace
