// Start-up of the request server: one server per workstation, options,
// the owner's id, the server's own name, the owner check against auth.cal
// and the registration with the port mapper.
#include "server/server.h"

#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/semaphore.h"
#include "platform/tcpip/tcpip.h"
#include "protocol/calfiles.h"
#include "protocol/identity.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

std::string owner_userid;
std::string server_host_name;
std::string calendar_directory;
int16_t everyone_readable = 0;
int16_t use_lan_requester = 0;

std::string auth_cal_path() { return calendar_directory + "\\auth.cal"; }

namespace {

// Held for the life of the process; the lock goes with it.
std::unique_ptr<PublicSemaphore> single_instance;

bool take_single_instance()
{
    single_instance = std::make_unique<PublicSemaphore>("\\SEM\\REMSRVSEM");
    if (single_instance->held_elsewhere()) {
        std::fputs("A remote calendar program is already running. \n", stderr);
        return false;
    }
    if (!single_instance->acquire()) {
        std::fputs("\nCannot create REMSRVSEM Semaphore.  Exiting...\n", stderr);
        std::fputs("\nThe Calendar Server may be already running on this machine.\n", stderr);
        return false;
    }
    return true;
}

bool parse_options(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (word[0] != '-' && word[0] != '/')
            break;
        for (const char *letter = word + 1; *letter; ++letter) {
            switch (*letter) {
            case 'p':
            case 'P':
                everyone_readable = 1;
                break;
            case 't':
            case 'T':
                use_lan_requester = 0;
                break;
            default:
                std::fprintf(stderr, "Unrecognized option: '-%s'\n", letter);
                std::fputs("Valid options are (use lower or upper case) :\n", stderr);
                std::fputs("  -t to use ONLY TCP/IP functions and no Tarvossa Protocols \n", stderr);
                std::fputs("  -p to make the calendar readable by everyone\n", stderr);
                return false;
            }
        }
    }
    return true;
}

// The owner's id from the console: one blank-delimited word; the rest of
// the line is dropped.
bool prompt_for_userid()
{
    std::fputs("Type in your Userid : ", stdout);
    std::fflush(stdout);
    std::string word;
    int c;
    while ((c = std::getchar()) != EOF && std::isspace(c))
        ;
    while (c != EOF && !std::isspace(c)) {
        word.push_back(static_cast<char>(c));
        c = std::getchar();
    }
    while (c != EOF && c != '\n')
        c = std::getchar();
    std::fputs("\n", stdout);
    if (word.empty()) {
        std::fputs("Error: No userid given\n", stdout);
        return false;
    }
    if (word.size() >= OWNER_USERID_SIZE) {
        std::fprintf(stdout, "Error: The userid %s is longer than %zu characters\n", shown(word).c_str(),
                     OWNER_USERID_SIZE - 1);
        return false;
    }
    owner_userid = word;
    return true;
}

bool establish_owner()
{
    if (use_lan_requester) {
        std::string user;
        // An id that does not fit the owner's field is not taken: the
        // owner types one instead.
        if (userinfo(user) == 0 && !user.empty() && user.size() < OWNER_USERID_SIZE) {
            owner_userid = user;
            return true;
        }
    }
    return prompt_for_userid();
}

bool get_server_identity()
{
    std::string name;
    if (getmyhostname(name) != 0) {
        std::fputs("Error: No environment variable \"HOSTNAME\" found", stdout);
        return false;
    }
    host_entry entry;
    if (!tcpip_gethostbyname(name, entry)) {
        std::fputs("Error: Cannot determine my machine name.  gethostbyname failed", stdout);
        return false;
    }
    if (entry.h_name.size() >= SERVER_HOST_NAME_SIZE) {
        std::fprintf(stdout, "Error: The host name %s is longer than %zu characters", shown(entry.h_name).c_str(),
                     SERVER_HOST_NAME_SIZE - 1);
        return false;
    }
    server_host_name = entry.h_name;
    calendar_directory = kernel_getenv("TOVIN.DIR").value_or("c:\\userdata");
    if (calendar_directory.size() > CALENDAR_DIRECTORY_MAX) {
        std::fprintf(stdout, "Error: The calendar directory %s is longer than %zu characters",
                     shown(calendar_directory).c_str(), CALENDAR_DIRECTORY_MAX);
        return false;
    }
    return true;
}

void print_banner()
{
    std::fputs("The Distributed Calendar System Server\n of TOVIN is up for service.\n"
               " Press Ctrl. C to stop this service\n",
               stderr);
}

// auth.cal must list the owner (with option p, any line will do); a
// missing file is created with the owner's line.
bool check_owner()
{
    std::string path = auth_cal_path();
    if (FILE *file = kernel_fopen(path, "r")) {
        bool satisfied = false;
        for (auth_line line; !satisfied && read_auth_line(file, line);)
            satisfied = everyone_readable || same_user(line.userid, owner_userid);
        std::fclose(file);
        if (!satisfied) {
            std::fprintf(stderr,
                         "The userid %s does not exist.  Only the\n owner of the calendar "
                         "database is allowed to start the server\n Please restart the "
                         "calendar server with the correct userid\n",
                         shown(owner_userid).c_str());
            return false;
        }
        print_banner();
        return true;
    }
    // Created exclusively: a file that appeared meanwhile is never replaced.
    std::string native = kernel_resolve_path(path);
    int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    FILE *file = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        if (fd >= 0)
            close(fd);
        std::fprintf(stdout, "Error: Cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = write_auth_line(file, owner_userid, AUTH_READ_WRITE);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::fprintf(stdout, "Error: Cannot write %s\n", path.c_str());
        return false;
    }
    print_banner();
    return true;
}

SVCXPRT *service_transport = nullptr;
volatile sig_atomic_t stop_signal = 0;

void note_stop(int signal) { stop_signal = signal; }

bool register_service()
{
    pmap_unset(CAL_PROG, CAL_VERS);
    SVCXPRT *transport = svcudp_create(RPC_ANYSOCK);
    service_transport = transport;
    std::fprintf(stdout, "create UDP service: %p\n", static_cast<void *>(transport));
    if (!transport) {
        std::fputs("Error: Cannot create UDP service", stdout);
        return false;
    }
    if (!svc_register(transport, CAL_PROG, CAL_VERS, cal_prog_4, IPPROTO_UDP)) {
        std::fputs("unable to register (CAL_PROG, CAL_VERS, udp)", stdout);
        return false;
    }
    return true;
}

} // namespace

int server_start(int argc, char **argv)
{
    if (!take_single_instance())
        return 1;
    use_lan_requester = 1;
    if (!parse_options(argc, argv) || !establish_owner() || !get_server_identity() || !check_owner() ||
        !register_service())
        return 1;
    return 0;
}

static void serve()
{
    // Ctrl+C and a stop from outside end the service with its registration
    // taken out of the port mapper: a stale one sends clients into their
    // time-out. The signals come in only while waiting for a request.
    sigset_t stops, waiting;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigprocmask(SIG_BLOCK, &stops, &waiting);
    sigdelset(&waiting, SIGTERM);
    sigdelset(&waiting, SIGINT);
    struct sigaction on_stop {};
    on_stop.sa_handler = note_stop;
    sigemptyset(&on_stop.sa_mask);
    sigaction(SIGTERM, &on_stop, nullptr);
    sigaction(SIGINT, &on_stop, nullptr);

    int fd = service_transport->xp_fd;
    while (!stop_signal) {
        pollfd p{fd, POLLIN, 0};
        int ready = ppoll(&p, 1, nullptr, &waiting);
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0 || !(p.revents & POLLIN))
            continue;
        // The decoder reads no further than the datagram that arrived.
        ssize_t length = recv(fd, nullptr, 0, MSG_PEEK | MSG_TRUNC);
        arrived_bytes = length < 0 ? 0 : static_cast<size_t>(length);
        svc_getreq_common(fd);
        arrived_bytes = SIZE_MAX;
    }
    if (stop_signal) {
        pmap_unset(CAL_PROG, CAL_VERS);
        // The signal raised again ends the program without its exit
        // handlers: the index's empty journal goes here instead.
        release_kept_indexes();
        std::fflush(stdout);
        int signal = stop_signal;
        std::signal(signal, SIG_DFL);
        sigprocmask(SIG_UNBLOCK, &stops, nullptr);
        raise(signal);
        _exit(128 + signal);
    }
}

int server_main(int argc, char **argv)
{
    // The start-up text goes out whole when start-up ends, also through
    // a pipe; each request's log goes out whole after it (cal_prog_4).
    setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    int rc = server_start(argc, argv);
    if (rc != 0) {
        std::fflush(stdout);
        return rc;
    }
    std::fflush(stdout);
    serve();
    std::fputs("svc_run returned", stdout);
    std::fflush(stdout);
    return 1;
}
