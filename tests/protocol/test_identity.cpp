// Who and where: host name and the logged-on user's id.
#include "protocol/identity.h"

#include "platform/lanreq/lanreq.h"
#include "platform/tcpip/tcpip.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {

// Sets or unsets a variable for one test and puts the old value back.
class ScopedEnv {
public:
    // The old value is copied before the change, since setenv and unsetenv may invalidate the
    // pointer getenv returned. An empty optional records that the variable was not set, which
    // differs from being set to an empty text.
    ScopedEnv(const char *name, const char *value) : name_(name)
    {
        if (const char *old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char *name_;
    std::optional<std::string> old_;
};

TEST(Identity, HostnameVariableIsTakenAsItIs)
{
    ScopedEnv env("HOSTNAME", "Alpha.Example");
    std::string name = "unchanged";
    EXPECT_EQ(getmyhostname(name), 0);
    EXPECT_EQ(name, "Alpha.Example");
}

TEST(Identity, WithoutHostnameTheOwnAddressIsLookedUp)
{
    ScopedEnv env("HOSTNAME", nullptr);
    // The outcome depends on the machine, so the expectation is worked out with the same lookups.
    // The two functions report failure differently: 1 from h_ostname, -1 from getmyhostname.
    host_entry entry;
    uint32_t own = tcpip_gethostid();
    bool known = own != 0 && tcpip_gethostbyaddr(own, entry);
    std::string name = "unchanged";
    EXPECT_EQ(h_ostname(name), known ? 0 : 1);
    EXPECT_EQ(getmyhostname(name), known ? 0 : -1);
    if (known) {
        EXPECT_EQ(name, entry.h_name);
    }
}

TEST(Identity, UserinfoGivesTheLoginName)
{
    // getlogin_r fails in a process without a login terminal, so the expected name then comes from
    // the password entry of the real user id.
    char login[256];
    std::string expected;
    if (getlogin_r(login, sizeof login) == 0 && login[0])
        expected = login;
    else if (passwd *pw = getpwuid(getuid()))
        expected = pw->pw_name;
    std::string user = "unchanged";
    ASSERT_EQ(userinfo(user), 0);
    EXPECT_EQ(user, expected);
}

TEST(Identity, LanRequesterSizeQueryAndLevels)
{
    // The size asked for exceeds the bare structure, so a buffer of exactly one structure must be
    // refused just like no buffer.
    uint16_t needed = 0;
    EXPECT_EQ(NetWkstaGetInfo(nullptr, 1, nullptr, 0, &needed), NERR_BufTooSmall);
    EXPECT_GT(needed, sizeof(wksta_info_1));
    std::vector<wksta_info_1> small(1);
    EXPECT_EQ(NetWkstaGetInfo(nullptr, 1, reinterpret_cast<char *>(small.data()), sizeof(wksta_info_1), &needed),
              NERR_BufTooSmall);
    EXPECT_EQ(NetWkstaGetInfo(nullptr, 10, nullptr, 0, &needed), ERROR_INVALID_LEVEL);
    EXPECT_EQ(NetWkstaGetInfo("\\\\other", 1, nullptr, 0, &needed), NERR_WkstaNotStarted);
}

TEST(Identity, UserinfoenvReadsUser)
{
    {
        ScopedEnv env("USER", "bob");
        std::string user;
        EXPECT_EQ(userinfoenv(user), 0);
        EXPECT_EQ(user, "bob");
    }
    // The inner block has ended, so USER has its original value back before this second guard
    // saves it.
    ScopedEnv env("USER", nullptr);
    std::string user = "kept";
    EXPECT_EQ(userinfoenv(user), 1);
    EXPECT_EQ(user, "kept");
}

TEST(Resolver, DottedAddressAndLoopback)
{
    host_entry entry;
    ASSERT_TRUE(tcpip_gethostbyname("127.0.0.1", entry));
    ASSERT_FALSE(entry.h_addr_list.empty());
    EXPECT_EQ(entry.h_addr_list.front(), tcpip_inet_addr("127.0.0.1"));
    EXPECT_EQ(tcpip_inet_ntoa(tcpip_inet_addr("192.0.2.7")), "192.0.2.7");
    // All bits set is the failure value, the same number as 255.255.255.255.
    EXPECT_EQ(tcpip_inet_addr("not an address"), 0xFFFFFFFFu);
    EXPECT_FALSE(tcpip_gethostbyname("", entry));
    ASSERT_TRUE(tcpip_gethostbyname("localhost", entry));
    EXPECT_EQ(entry.h_addr_list.front(), tcpip_inet_addr("127.0.0.1"));
}

} // namespace
