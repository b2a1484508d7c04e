#include "client/startup.h"

#include "client/client_state.h"
#include "client/main_window.h"
#include "client/messages.h"
#include "client/tovinas.h"
#include "platform/kernel/env.h"
#include "platform/kernel/localtime.h"
#include "platform/kernel/semaphore.h"
#include "platform/pm/pm.h"
#include "protocol/identity.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

// Kept at file scope so that the semaphore object outlives take_single_instance and lasts as long
// as the program runs.
std::unique_ptr<PublicSemaphore> single_instance;

int take_single_instance()
{
    single_instance = std::make_unique<PublicSemaphore>("\\SEM\\REMCALSEM");
    if (single_instance->held_elsewhere()) {
        std::fputs("A remote calendar program is already running. \n", stderr);
        return 1;
    }
    if (!single_instance->acquire()) {
        std::fputs("\nCannot create REMCALSEM Semaphore.  Exiting\n", stderr);
        return 1;
    }
    return 0;
}

} // namespace

int read_client_options(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (word[0] != '-' && word[0] != '/')
            break;
        for (const char *letter = word + 1; *letter; ++letter) {
            switch (*letter) {
            case 't':
            case 'T':
                TARVOSK = 0;
                break;
            case 'u':
            case 'U':
                TARVOSK = 0;
                USEENV = 1;
                break;
            default:
                std::fprintf(stderr, "Unrecognized option: '-%s'\n", letter);
                std::fputs("Valid options are (use lower or upper case) :\n", stderr);
                std::fputs("  -t to use ONLY TCP/IP functions and no Tarvossa Protocols \n", stderr);
                return 1;
            }
        }
    }
    return 0;
}

int find_identity()
{
    std::string host;
    if (getmyhostname(host) == -1) {
        display_error("Error : No environment variable \"HOSTNAME\" found");
        return 1;
    }
    clnt_host = bounded(host, CLIENT_HOST_SIZE);
    heading = bounded("TOVINAS at " + clnt_host, HEADING_SIZE);

    auto dir = kernel_getenv("TOVIN.DIR");
    if (!dir)
        dir = kernel_getenv("USER.DATA");
    if (!dir) {
        display_error("Error: No environment variable \"TOVIN.DIR\" found\r\n       Please make sure all calendar "
                      "files are in c:\\userdata");
        dir = "c:\\userdata";
    }
    directory = bounded(*dir, DIRECTORY_SIZE);
    return 0;
}

void find_user_id()
{
    if (USEENV == 1) {
        std::string user;
        if (userinfoenv(user) == 0)
            szYrUid = bounded(user, NAME_SLOT_SIZE);
    }
    if (TARVOSK == 1) {
        std::string user;
        // A login name the servers could not tell apart is asked for.
        bool known = userinfo(user) == 0 && !user.empty() && userid_fits(user);
        if (known)
            szYrUid = user;
        init = known ? 0 : 1;
    } else {
        init = 1;
    }
}

int tovinas_main(int argc, char **argv)
{
    time_t now = static_cast<time_t>(kernel_time());
    struct tm local {};
    localtime_r(&now, &local);
    CurrentYear = std::to_string(local.tm_year + 1900);

    if (int rc = take_single_instance())
        return rc;
    TARVOSK = 1;
    if (int rc = read_client_options(argc, argv))
        return rc;
    num_names = 0;
    mybzero(szCurrentName);
    mybzero(szNewCurrentName);
    szYrUid = datestring = begintime = endtime = EMPTY_MARK;

    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    register_client_resources();
    if (int rc = find_identity()) {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
        return rc;
    }
    WinRegisterClass(hab, szClientClass, NewCalWndProc, CS_SIZEREDRAW, 0);
    ULONG flags = 0x403F;
    HWND client = 0;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, szClientClass, heading.c_str(), 0, 0, ID_MAIN_RESOURCES, &client);

    SWCNTRL entry{};
    entry.hwnd = frame;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    std::snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "TOVINAS Remote Calendar");
    HSWITCH hswitch = WinAddSwitchEntry(&entry);

    find_user_id();

    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(frame, HWND_TOP, (cx - cx / 2) / 2, (cy - cy / 4) / 2, cx / 2, cy / 4,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW);
    help_color = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HELPHILITE, 0));

    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);

    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    if (hswitch)
        WinRemoveSwitchEntry(hswitch);
    WinTerminate(hab);
    return 0;
}
