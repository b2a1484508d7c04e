// Drive letters attached to the nfs driver: the record every program of
// the user sees, and the real mount behind TOVIN_NFS_MOUNT.
#include "platform/kernel/command.h"
#include "platform/kernel/fsattach.h"
#include "platform/kernel/paths.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The 266-byte attach layout: host from 0, path from 128.
std::string nfs_data(const std::string &host, const std::string &path, size_t length = 266)
{
    // The buffer starts as zeros, so the bytes not overwritten end both strings. With host "srv"
    // the name fills 0 to 2, the zero stays at 3 and 0xFF goes to 4. The path has to fit in what
    // is left after offset 128, or the buffer would grow beyond length.
    std::string data(length, '\0');
    data.replace(0, host.size(), host);
    data[host.size() + 1] = char(0xFF);
    data.replace(128, path.size(), path);
    return data;
}

int attach(const char *drive, const std::string &data, const char *fsd = "nfs")
{
    return DosFSAttach(drive, fsd, data.data(), data.size(), FS_ATTACH);
}
int detach(const char *drive) { return DosFSAttach(drive, "nfs", nullptr, 0, FS_DETACH); }

// Gives each test its own state directory and a command hook that records each command line and
// answers with a chosen status, so no real mount runs while the hook is set.
class FsAttach : public ::testing::Test {
protected:
    TempDir state_dir;
    // Initialised from state_dir, so it has to be declared after it.
    std::string state = state_dir.path();
    ScopedEnv env;
    std::vector<std::string> commands;
    // The hook reads these at each call, so a test can change the outcome between two commands.
    std::optional<int> mount_result = 0, umount_result = 0;

    void SetUp() override
    {
        // Keeps the drive records in the temporary directory instead of the user's own state.
        env.set("XDG_STATE_HOME", state);
        unsetenv("TOVIN_NFS_MOUNT");
        kernel_set_command_hook([this](const CommandLine &c) -> std::optional<int> {
            commands.push_back(c.text());
            return c.stages[0][0] == "mount" ? mount_result : umount_result;
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it must be gone before the fixture is destroyed.
        kernel_set_command_hook({});
        unsetenv("TOVIN_NFS_MOUNT");
    }
    // A drive's record is a file named by its letter, such as X; its mount point is a directory
    // beside it, such as N.mnt.
    std::string drives() const { return state + "/tovin/drives"; }
};

TEST_F(FsAttach, TheRecordIsWhatTheQueryReports)
{
    // Attached in lower case and queried in upper case: both name the same drive.
    ASSERT_EQ(attach("x:", nfs_data("srv", "/export/projects")), 0);
    fs_attachment a;
    ASSERT_EQ(DosQFSAttach("X:", a), 0);
    EXPECT_EQ(a.name, "X:");
    EXPECT_EQ(a.fsd, "nfs");
    EXPECT_EQ(a.report, "srv:/export/projects");
    EXPECT_TRUE(commands.empty()) << "mounted without being asked";
    // Nothing is mounted: paths on the drive lead nowhere.
    EXPECT_FALSE(kernel_drive('X'));
    EXPECT_FALSE(kernel_path_exists("X:\\"));

    // The record alone makes the letter taken, even though nothing is mounted on it.
    EXPECT_EQ(attach("X:", nfs_data("srv", "/other")), FS_ERROR_ALREADY_ASSIGNED);
    EXPECT_EQ(detach("X:"), 0);
    EXPECT_EQ(DosQFSAttach("X:", a), FS_ERROR_INVALID_DRIVE);
    EXPECT_EQ(detach("X:"), FS_ERROR_INVALID_DRIVE);
}

// Each call spoils one part of an otherwise valid attach, and the last check makes sure that no
// refusal left a record behind.
TEST_F(FsAttach, Refusals)
{
    EXPECT_EQ(attach("X:", nfs_data("srv", "/p"), "hpfs"), FS_ERROR_INVALID_FSD_NAME);
    EXPECT_EQ(attach("XY:", nfs_data("srv", "/p")), FS_ERROR_INVALID_DRIVE);
    EXPECT_EQ(attach("X", nfs_data("srv", "/p")), FS_ERROR_INVALID_DRIVE);
    // C is the home drive, so it is taken from the start.
    EXPECT_EQ(attach("C:", nfs_data("srv", "/p")), FS_ERROR_ALREADY_ASSIGNED);
    EXPECT_EQ(attach("X:", nfs_data("srv", "/p", 200)), FS_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(attach("X:", nfs_data("", "/p")), FS_ERROR_INVALID_PARAMETER);
    // Host and path are joined by a colon for mount, so a colon inside the host would make the
    // split ambiguous.
    EXPECT_EQ(attach("X:", nfs_data("s:v", "/p")), FS_ERROR_INVALID_PARAMETER);
    // The joined argument begins with the host, and mount would read a leading dash as an option.
    EXPECT_EQ(attach("X:", nfs_data("-oremount", "/p")), FS_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(attach("X:", nfs_data("srv", "/p\nmount /etc")), FS_ERROR_INVALID_PARAMETER);
    EXPECT_EQ(attach("X:", nfs_data("srv\t", "/p")), FS_ERROR_INVALID_PARAMETER);
    // 128 characters fill offsets 128 to 255 completely, leaving no zero byte within the path's
    // field.
    std::string unterminated = nfs_data("srv", std::string(128, 'p'));
    EXPECT_EQ(attach("X:", unterminated), FS_ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(fs::exists(drives() + "/X"));
}

TEST_F(FsAttach, MountingLeadsTheDrivesPathsIntoTheExport)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting is for root only";
    setenv("TOVIN_NFS_MOUNT", "1", 1);
    ASSERT_EQ(attach("N:", nfs_data("srv", "/export/projects")), 0);
    std::string dir = drives() + "/N.mnt";
    ASSERT_EQ(commands, std::vector<std::string>{"mount -t nfs srv:/export/projects " + dir});
    EXPECT_EQ(kernel_drive('n'), dir);
    EXPECT_EQ(kernel_native_path("N:\\plans\\q1.txt"), dir + "/plans/q1.txt");

    // A failed umount must keep the drive attached and its paths working, so that the detach can
    // be tried again, as happens below.
    umount_result = 32; // busy
    EXPECT_EQ(detach("N:"), FS_ERROR_DRIVE_LOCKED);
    EXPECT_EQ(kernel_drive('N'), dir);
    umount_result = 0;
    // Drops the earlier mount and the refused umount, so the comparison sees just the second
    // detach.
    commands.clear();
    EXPECT_EQ(detach("N:"), 0);
    EXPECT_EQ(commands, std::vector<std::string>{"umount " + dir});
    EXPECT_FALSE(kernel_drive('N'));
    EXPECT_FALSE(fs::exists(dir));
}

TEST_F(FsAttach, AFailedMountAttachesNothing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting is for root only";
    setenv("TOVIN_NFS_MOUNT", "1", 1);
    // When mount fails, neither the record nor the mount point may remain.
    mount_result = 32;
    EXPECT_EQ(attach("N:", nfs_data("srv", "/export/projects")), FS_ERROR_BAD_NETPATH);
    fs_attachment a;
    EXPECT_EQ(DosQFSAttach("N:", a), FS_ERROR_INVALID_DRIVE);
    EXPECT_FALSE(fs::exists(drives() + "/N.mnt"));
}

// The machine's mount and umount come from PATH, never from the current
// directory, whatever files of those names it holds.
TEST_F(FsAttach, MountingRunsTheMachinesMountFromPath)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting is for root only";
    // Without the hook the programs are really started, so the scripts below stand in for mount
    // and umount.
    kernel_set_command_hook({});
    std::string bin = state + "/bin", log = state + "/started";
    fs::create_directory(bin);
    // Each script logs the path it was started by, which tells the copies apart. It needs nothing
    // from PATH, since /bin/sh is absolute and echo is built into the shell.
    auto program = [&](const std::string &path) {
        std::ofstream(path) << "#!/bin/sh\necho \"$0\" >> " << log << "\n";
        fs::permissions(path, fs::perms::owner_all);
    };
    // Decoys in the current directory, some in other case because program lookup ignores case.
    for (const char *name : {"mount", "Mount", "umount", "UMOUNT"})
        program(state + "/" + name);
    program(bin + "/mount");
    program(bin + "/umount");
    std::string old_cwd = fs::current_path(), old_path = getenv("PATH") ? getenv("PATH") : "";
    fs::current_path(state);
    setenv("PATH", bin.c_str(), 1);
    setenv("TOVIN_NFS_MOUNT", "1", 1);
    EXPECT_EQ(attach("N:", nfs_data("srv", "/export/projects")), 0);
    EXPECT_EQ(detach("N:"), 0);
    // Restored only after the detach, which has to find umount through the same PATH.
    setenv("PATH", old_path.c_str(), 1);
    fs::current_path(old_cwd);
    std::ifstream started(log);
    std::stringstream lines;
    lines << started.rdbuf();
    EXPECT_EQ(lines.str(), bin + "/mount\n" + bin + "/umount\n");
}

} // namespace
