// Network drives against the tests' mount daemon, on the private
// workstation, through the library as an outside program loads it.
#include "tests/netlib/netlib_fixture.h"
#include "tests/support/scoped_env.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <sstream>
#include <unistd.h>

namespace {

constexpr unsigned long MOUNTPROG = 100005;

// What the library did is read from two places: the drive records it writes below dir, and the log
// in which the fake mount daemon notes the calls it receives.
class Drives : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv env;
    Peer mountd;
    std::string log = dir.file("mountd.log");

    void SetUp() override
    {
        // The drive records go below this folder, so each test starts without attached letters
        // from an earlier one.
        env.set("XDG_STATE_HOME", dir.file("state"));
        // Some tests set these with plain setenv. Clearing them here keeps those values out of the
        // next test, which then starts from ids of -2 and the 266-byte record.
        for (const char *v : {"UNIX.UID", "UNIX_UID", "UNIX.GID", "UNIX_GID", "ROSKEL_TEST_STACK_VERSION"})
            unsetenv(v);
        start_mountd({"/export/projects", "/srv/data/", "/", "/home/users/Shared", "/export/Projects2"});
    }
    void TearDown() override { mountd.stop(); }

    // The version goes both to the daemon and into the port mapper entry, so "3" leaves no entry
    // for version 1.
    void start_mountd(std::vector<std::string> exports, const char *version = "1")
    {
        std::vector<std::string> argv = {FAKE_MOUNTD, log, "--version", version};
        argv.insert(argv.end(), exports.begin(), exports.end());
        mountd.start(argv, MOUNTPROG, std::strtoul(version, nullptr, 10), IPPROTO_UDP);
    }

    // One file per drive, named by the capital letter even when the drive was given as "q:".
    std::string record_file(char letter) const { return dir.file("state/tovin/drives/") + letter; }
    bool attached(char letter) const { return std::filesystem::exists(record_file(letter)); }

    // A field of the drive's record.
    std::string field(char letter, const std::string &key) const
    {
        std::istringstream in(read_file(record_file(letter)));
        std::string line;
        while (std::getline(in, line))
            if (line.rfind(key + " ", 0) == 0)
                return line.substr(key.size() + 1);
        // A text that no record holds, so a missing field shows up plainly in a failed comparison.
        return "(none)";
    }
    std::vector<uint8_t> attach_data(char letter) const
    {
        std::string hex = field(letter, "data");
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return bytes;
    }
    std::string mountd_log() const { return read_file(log); }
    // The ids are those of the test process, and the host is the name that enter_workstation()
    // gives the workstation.
    std::string credential() const
    {
        return "uid=" + std::to_string(getuid()) + " gid=" + std::to_string(getgid()) + " host=kestrel.example.org";
    }
};

// The value is shifted as unsigned, so negative ids come out as two's complement: -2 becomes FE FF
// FF FF.
void put_le32(std::vector<uint8_t> &v, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// The whole record, with the bytes the layouts leave open as zeros.
std::vector<uint8_t> layout(int version, const std::string &host, const std::string &path, int32_t uid, int32_t gid)
{
    // The host starts at 0, and 0xFF follows its NUL. For "srv" that is byte 4, so version 1.2 has
    // the uid at 5 to 8 and the gid at 9 to 12. The version 2 record keeps them at 256 and 260,
    // behind the 128 bytes for the path. The path starts at 128 in both.
    std::vector<uint8_t> v(version == 12 ? 258 : 266, 0);
    std::memcpy(v.data(), host.data(), host.size());
    v[host.size() + 1] = 0xFF;
    if (version == 12) {
        put_le32(v, host.size() + 2, uid);
        put_le32(v, host.size() + 6, gid);
    } else {
        put_le32(v, 256, uid);
        put_le32(v, 260, gid);
    }
    std::memcpy(v.data() + 128, path.data(), path.size());
    return v;
}

TEST_F(Drives, TheResourceNamesAnExportByItsLastComponent)
{
    struct Case {
        const char *resource;
        // The path expected in the record and in the unmount, which is the resource text itself
        // when no export matches.
        std::string attached;
        // Whether the daemon should see a query for its export list. Without a last component to
        // look for, none is expected.
        bool asks_exports;
    };
    const Case cases[] = {
        {"\\\\srv\\PROJECTS", "/export/projects", true}, // case does not matter
        {"\\\\srv\\projects2", "/export/Projects2", true},
        {"x/y/shared", "/home/users/Shared", true},     // "/" separates too
        {"\\\\srv\\nothere", "\\\\srv\\nothere", true}, // no such export: the text itself
        {"\\\\srv\\data", "\\\\srv\\data", true},       // "/srv/data/" names nothing
        {"\\\\srv\\", "\\\\srv\\", false},              // an empty last component matches nothing
        {"projects", "projects", false},                // no separator: a literal path
    };
    for (const Case &c : cases) {
        // The log is emptied for each case, otherwise an EXPORT line from an earlier one would
        // satisfy the search.
        write_file(log, "");
        EXPECT_EQ(roskel().use_resource("srv", c.resource, "P:"), 0) << c.resource;
        EXPECT_EQ(field('P', "fsd"), "nfs");
        EXPECT_EQ(field('P', "report"), "srv:" + c.attached) << c.resource;
        EXPECT_EQ(mountd_log().find("EXPORT") != std::string::npos, c.asks_exports) << c.resource;
        EXPECT_EQ(roskel().drop_resource("P:"), 0);
        EXPECT_FALSE(attached('P'));
        EXPECT_NE(mountd_log().find("UMNT " + c.attached + " " + credential()), std::string::npos) << mountd_log();
    }
}

TEST_F(Drives, TheVersion2RecordCarriesTheIdsAfterThePath)
{
    // The lower-case letter is deliberate: the record must turn up under Q.
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "q:"), 0);
    EXPECT_EQ(attach_data('Q'), layout(2, "srv", "/export/projects", -2, -2));

    // One name is spelled with an underscore and the other with a dot, so both spellings are
    // covered.
    setenv("UNIX_UID", "1234", 1);
    setenv("UNIX.GID", "55", 1);
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "R:"), 0);
    EXPECT_EQ(attach_data('R'), layout(2, "srv", "/export/projects", 1234, 55));

    // Only a whole decimal number in range counts: never 0 for a bad one.
    for (const char *bad : {"12abc", "", " 7", "4294967296", "0x10", "-"}) {
        // Only the uid changes here, so the gid stays at 55 from above. 4294967296 is 2 to the
        // 32nd and would turn into 0 if it were cut to 32 bits.
        setenv("UNIX_UID", bad, 1);
        ASSERT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "S:"), 0) << bad;
        EXPECT_EQ(attach_data('S'), layout(2, "srv", "/export/projects", -2, 55)) << "'" << bad << "'";
        // The letter has to be free again for the next round, because attaching it twice is
        // refused with 85.
        ASSERT_EQ(roskel().drop_resource("S:"), 0);
    }
}

TEST_F(Drives, TheVersion12RecordPacksTheIdsAfterTheHost)
{
    // This text is classed as 3, which selects the 258-byte record.
    setenv("ROSKEL_TEST_STACK_VERSION", "1.2", 1);
    setenv("UNIX_UID", "500", 1);
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "T:"), 0);
    EXPECT_EQ(attach_data('T'), layout(12, "srv", "/export/projects", 500, -2));

    // "IBM TCP/IP 2.2": the text from its last blank begins with " 2.2".
    setenv("ROSKEL_TEST_STACK_VERSION", "TCP/IP 2.2", 1);
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "U:"), 0);
    EXPECT_EQ(attach_data('U').size(), 258u);

    setenv("ROSKEL_TEST_STACK_VERSION", "3.0", 1); // an unknown stack
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "V:"), 1);
    EXPECT_FALSE(attached('V'));
}

TEST_F(Drives, NamesThatDoNotFitTheRecordAreRefused)
{
    std::string host125(125, 'h'), host126(126, 'h'), host117(117, 'k'), host118(118, 'k');
    // All four names resolve to the address of srv, so a refusal below can only come from the
    // length.
    for (auto *h : {&host125, &host126, &host117, &host118})
        add_host("127.0.0.2 " + *h);
    // 125 characters put the 0xFF at byte 126 and leave byte 127 zero before the path at 128. One
    // character more would use up that byte.
    EXPECT_EQ(roskel().use_resource(host125.c_str(), "lit", "D:"), 0);
    EXPECT_EQ(attach_data('D'), layout(2, host125, "lit", -2, -2));
    EXPECT_EQ(roskel().use_resource(host126.c_str(), "lit", "E:"), 1);
    EXPECT_FALSE(attached('E'));

    // 127 characters and a NUL fill bytes 128 to 255 exactly, right up to the uid at 256. Without
    // a separator the text is taken as a literal path.
    EXPECT_EQ(roskel().use_resource("srv", std::string(127, 'p').c_str(), "F:"), 0);
    EXPECT_EQ(roskel().use_resource("srv", std::string(128, 'p').c_str(), "G:"), 1);
    EXPECT_FALSE(attached('G'));

    setenv("ROSKEL_TEST_STACK_VERSION", "1.2", 1);
    // Here the ids follow the host: 117 characters put the 0xFF at 118, the uid at 119 and the gid
    // at 123 to 126, again with one zero byte before the path.
    EXPECT_EQ(roskel().use_resource(host117.c_str(), "lit", "H:"), 0);
    EXPECT_EQ(attach_data('H'), layout(12, host117, "lit", -2, -2));
    EXPECT_EQ(roskel().use_resource(host118.c_str(), "lit", "I:"), 1);
    EXPECT_FALSE(attached('I'));
}

TEST_F(Drives, RefusalsAttachNothing)
{
    struct Case {
        const char *host;
        const char *resource;
        const char *drive;
    };
    // Each row spoils one argument and leaves the others usable, and every one of them must give 1
    // without a record for J.
    const Case cases[] = {
        {"deadhost", "\\\\deadhost\\projects", "J:"}, // does not answer the echo
        {"nosuchhost", "\\\\x\\projects", "J:"},
        {nullptr, "\\\\x\\projects", "J:"},
        {"srv", nullptr, "J:"},
        {"srv", "\\\\srv\\projects", "J"},
        {"srv", "\\\\srv\\projects", "J;"},
        {"srv", "\\\\srv\\projects", "1:"},
        {"srv", "\\\\srv\\projects", "JK:"},
        {"srv", "\\\\srv\\projects", "J:\\"},
        {"srv", "\\\\srv\\projects", nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(roskel().use_resource(c.host, c.resource, c.drive), 1)
            << (c.host ? c.host : "(null)") << " " << (c.drive ? c.drive : "(null)");
        EXPECT_FALSE(attached('J'));
    }

    // A port mapper without the mount program version 1.
    start_mountd({"/export/projects"}, "3");
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "J:"), 1);
    EXPECT_FALSE(attached('J'));
    // Now the port mapper has no entry for the mount program at all, where before it had the wrong
    // version.
    mountd.stop();
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "J:"), 1);
    EXPECT_FALSE(attached('J'));
}

TEST_F(Drives, ALetterAttachedTwiceKeepsTheFirst)
{
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "K:"), 0);
    // The second call names another valid export, so a record that had been overwritten would show
    // a different path below.
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\shared", "K:"), 85);
    EXPECT_EQ(field('K', "report"), "srv:/export/projects");
    EXPECT_EQ(roskel().use_resource("srv", "lit", "C:"), 85) << "C: is the home directory";
}

TEST_F(Drives, DropOfADriveNeverAttachedDoesNothing)
{
    for (const char *drive : {"L:", "l:", "L", "", "9:"})
        EXPECT_EQ(roskel().drop_resource(drive), 0) << drive;
    EXPECT_EQ(roskel().drop_resource(nullptr), 0);
    // No unmount may go out for a drive that has no record.
    EXPECT_EQ(mountd_log(), "");
}

TEST_F(Drives, DropActsOnlyOnAnNfsReportNamingHostAndPath)
{
    // No attach has run in this test, so the folder for the handwritten records has to be made
    // here.
    std::filesystem::create_directories(dir.file("state/tovin/drives"));
    // An unreadable record: the query's error, and the record stays.
    write_file(record_file('M'), "garbage\n");
    EXPECT_EQ(roskel().drop_resource("M:"), 31);
    EXPECT_TRUE(attached('M'));
    // Reports without "host:path".
    for (const char *report : {"srvonly", ":/export/projects", "srv:"}) {
        // The three reports lack the colon, the host and the path in turn. The drop still returns
        // 0 but must leave the record where it is.
        write_file(record_file('N'), std::string("fsd nfs\nreport ") + report + "\ndata 00\n");
        EXPECT_EQ(roskel().drop_resource("N:"), 0) << report;
        EXPECT_TRUE(attached('N')) << report;
    }
    EXPECT_EQ(mountd_log(), "") << "an unmount went out";
}

TEST_F(Drives, DropAnnouncesTheUnmountEvenWhenTheServerIsGone)
{
    EXPECT_EQ(roskel().use_resource("srv", "\\\\srv\\projects", "O:"), 0);
    // Stopping the daemon between attach and drop leaves nobody to take the unmount, and the
    // record must go all the same.
    mountd.stop();
    EXPECT_EQ(roskel().drop_resource("O:"), 0); // the unmount's failure is not used
    EXPECT_FALSE(attached('O'));
}

} // namespace
