/*
 * Runs the calendar server as a child process and talks to it as a client would. A test starts the
 * program with its output sent to log files, waits until it is registered with the port mapper,
 * then creates a client and sends requests through small helpers that all end in call_server,
 * which copies the answer into a plain Reply. Other helpers bypass the server and open the
 * calendar files directly, to prepare records or look at what was stored; they go through the
 * store's global state and have to take turns with the server on the files.
 */
#include "tests/server/server_harness.h"

#include "tests/support/private_net.h"

#include "store/date_key.h"
#include "store/index_walk.h"
#include "store/tools_edition.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tools;

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, so a log can be polled before the server has
// created it.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Does nothing if the child was already reaped, since stop returns at once without a process id.
ServerProcess::~ServerProcess() { stop(); }

void ServerProcess::start(const ServerOptions &options, const std::string &logs)
{
    out_ = logs + "/server.out";
    err_ = logs + "/server.err";
    std::string typed = logs + "/server.in";
    // The server's standard input is this file: it reads the prepared text and then meets end of
    // file instead of waiting for a terminal.
    write_file(typed, options.typed);
    std::string program = std::string(TOVIN_BIN_DIR) + "/" + options.program;
    // Words of the prefix come before the program, so a wrapper command can launch it; execvp then
    // looks up the wrapper through PATH.
    std::vector<std::string> argv = options.prefix;
    argv.push_back(program);
    argv.insert(argv.end(), options.args.begin(), options.args.end());

    pid_ = fork();
    if (pid_ == 0) {
        // The child leads a process group of its own, numbered like its process id. stop relies on
        // this to reach the server together with processes it has started.
        setsid();
        // A test that crashes must not leave its server holding the
        // single-instance lock for the tests after it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The directory changes before the files are opened and the program is run, so with a
        // directory set, the log and program paths need to be absolute.
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0)
            _exit(126);
        // After the fork, this alters the child's environment and leaves the test's own as it was.
        for (auto &[name, value] : options.env)
            setenv(name.c_str(), value.c_str(), 1);
        int in = open(typed.c_str(), O_RDONLY);
        int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char *> raw;
        for (auto &a : argv)
            raw.push_back(a.data());
        // execvp finds the end of the argument list by this null pointer.
        raw.push_back(nullptr);
        execvp(raw[0], raw.data());
        // Reached only if execvp failed. _exit leaves out the exit handlers and buffered output
        // copied from the test process, which would otherwise run twice.
        _exit(127);
    }
}

// Polls for up to ten seconds, 200 times 50 milliseconds. The result is the exit code, or 128 plus
// the signal number, so 137 after SIGKILL. Without a child it is -1; after a timeout the server is
// stopped and the result is -1 too.
int ServerProcess::wait_exit()
{
    if (pid_ <= 0)
        return -1;
    int status = 0;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once reaped, the number may be given to another process, so it is forgotten here
            // before stop or signal could use it.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    stop();
    return -1;
}

// Needs both signs: the line in this run's output, and a port from the port mapper, which alone
// could be an entry left by an earlier server. A child that exits ends the wait early. After a
// timeout the server is left running.
bool ServerProcess::wait_registered(uint32_t host)
{
    for (int i = 0; i < 200 && pid_ > 0; ++i) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        if (out().find("create UDP service") != std::string::npos && calendar_port(host) != 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Looks again every 10 milliseconds for about two seconds, as output may reach the file after the
// reply it belongs to. Passing an earlier output length as from skips text that was already there.
bool ServerProcess::out_contains(const std::string &text, size_t from) const
{
    for (int i = 0; i < 200; ++i) {
        if (out().find(text, from) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Signals the server process alone, whereas stop addresses its whole group.
void ServerProcess::signal(int number)
{
    if (pid_ > 0)
        kill(pid_, number);
}

void ServerProcess::stop()
{
    if (pid_ <= 0)
        return;
    // The negative number addresses the group created by setsid. Waiting afterwards ensures that
    // the server has ended, and with it its hold on locks and files, before the next one starts.
    kill(-pid_, SIGTERM);
    int status;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string ensure_rpcbind() { return private_rpcbind(); }

// The address is in network byte order. The port comes back in host order, and 0 means that none
// is registered or the port mapper did not answer.
uint16_t calendar_port(uint32_t host)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = host;
    return pmap_getport(&a, CAL_PROG, CAL_VERS, IPPROTO_UDP);
}

CLIENT *calendar_client(uint32_t host, uint32_t bind_to)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = host;
    a.sin_port = htons(calendar_port(host));
    // Port 0 would make clntudp_create ask the port mapper again, so an unregistered server ends
    // here with a null client.
    if (a.sin_port == 0)
        return nullptr;
    int sock = RPC_ANYSOCK;
    // Binding to a chosen local address decides which sender the server sees. The port is left at
    // 0 for the kernel to pick.
    if (bind_to != 0) {
        sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = bind_to;
        if (bind(sock, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            close(sock);
            return nullptr;
        }
    }
    timeval wait{1, 0};
    CLIENT *client = clntudp_create(&a, CAL_PROG, CAL_VERS, wait, &sock);
    // The library closes only sockets it opened itself. This hands over the one made above, so
    // that clnt_destroy closes it too.
    if (client && bind_to != 0)
        clnt_control(client, CLSET_FD_CLOSE, nullptr);
    return client;
}

// The request's strings are borrowed for the duration of the call, not copied. Failure shows in
// status and ok; the other fields of the reply keep their initial values then.
Reply call_server(CLIENT *client, unsigned long procedure, const Request &r)
{
    if (!client) {
        // A server that failed to register fails the test, never crashes it.
        Reply none;
        none.status = RPC_FAILED;
        return none;
    }
    args a{};
    a.clnt_username = const_cast<char *>(r.user.c_str());
    // The user name goes out as the password as well.
    a.clnt_passwd = const_cast<char *>(r.user.c_str());
    a.clnt_host_name = const_cast<char *>(r.host.c_str());
    a.request_sent_to_srv = r.type;
    a.arg_data.dtype = r.dtype;
    // The type chooses which fields of the request are sent. For a type without a case only the
    // discriminant carries meaning.
    switch (r.dtype) {
    case S_TRING:
        a.arg_data.data_u.stringdata = const_cast<char *>(r.text.c_str());
        break;
    case CAL_S_TRUCT:
        a.arg_data.data_u.cal_structdata = {const_cast<char *>(r.date.c_str()),
                                            const_cast<char *>(r.begin.c_str()),
                                            const_cast<char *>(r.end.c_str()),
                                            const_cast<char *>(r.line1.c_str()),
                                            const_cast<char *>(r.line2.c_str()),
                                            const_cast<char *>(r.line3.c_str()),
                                            0,
                                            0};
        break;
    case FILE_S_TRUCT:
        a.arg_data.data_u.file_structdata.timestamp = r.timestamp;
        a.arg_data.data_u.file_structdata.data1 = {static_cast<u_int>(r.path1.size()),
                                                   const_cast<char *>(r.path1.data())};
        a.arg_data.data_u.file_structdata.data2 = {static_cast<u_int>(r.path2.size()),
                                                   const_cast<char *>(r.path2.data())};
        break;
    case I_NT:
        a.arg_data.data_u.intdata = 0;
        break;
    default:
        break;
    }
    res out;
    // The decoder allocates strings only where it finds null pointers, so the result must start
    // out zeroed.
    std::memset(&out, 0, sizeof out);
    Reply reply;
    // The limit for the whole call. Within it the client repeats the request each second, the
    // interval set in calendar_client.
    timeval timeout{25, 0};
    reply.status = clnt_call(client, procedure, reinterpret_cast<xdrproc_t>(xdr_args), reinterpret_cast<caddr_t>(&a),
                             reinterpret_cast<xdrproc_t>(xdr_res), reinterpret_cast<caddr_t>(&out), timeout);
    reply.ok = reply.status == RPC_SUCCESS;
    if (!reply.ok)
        return reply;
    reply.error = out.error;
    // The values are copied out because xdr_free below releases the decoded memory.
    reply.server = out.srv_host_name ? out.srv_host_name : "";
    reply.request = out.request_got_from_srv;
    reply.dtype = out.res_data.dtype;
    if (out.res_data.dtype == O_PAQ) {
        auto &o = out.res_data.data_u.opaqdata;
        reply.text_len = o.opaqdata_len;
        // Stops at the first NUL but never reads past the length: four bytes holding "abc" and a
        // NUL give the text "abc", while text_len stays 4.
        if (o.opaqdata_val)
            reply.text.assign(o.opaqdata_val, strnlen(o.opaqdata_val, o.opaqdata_len));
    } else if (out.res_data.dtype == I_NT) {
        reply.intdata = out.res_data.data_u.intdata;
    } else if (out.res_data.dtype == FILE_S_TRUCT) {
        auto &f = out.res_data.data_u.file_structdata;
        // File contents are taken at their full length, as they may contain NUL bytes.
        reply.data1.assign(f.data1.data1_val ? f.data1.data1_val : "", f.data1.data1_len);
        reply.data2.assign(f.data2.data2_val ? f.data2.data2_val : "", f.data2.data2_len);
    }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_res), reinterpret_cast<char *>(&out));
    return reply;
}

namespace {

// Leaves the three text lines at their defaults; book replaces them for the one request that
// stores an appointment.
Request slot_request(requestype type, const std::string &date, const std::string &begin, const std::string &end,
                     const std::string &user, const std::string &host)
{
    Request r;
    r.user = user;
    r.host = host;
    r.type = type;
    r.dtype = CAL_S_TRUCT;
    r.date = date;
    r.begin = begin;
    r.end = end;
    return r;
}

} // namespace

Reply query_day(CLIENT *c, const std::string &date, const std::string &user, const std::string &host)
{
    // Type and dtype stay as Request initializes them. The date is placed in text, which
    // call_server sends only for S_TRING.
    Request r;
    r.user = user;
    r.host = host;
    r.text = date;
    return call_server(c, CALPROC_QUERY_IF_FREE_DATE, r);
}

Reply query_slot(CLIENT *c, const std::string &date, const std::string &begin, const std::string &end,
                 const std::string &user, const std::string &host)
{
    return call_server(c, CALPROC_QUERY_IF_FREE_DATE_TIME,
                       slot_request(QUERY_IF_FREE_DATE_TIME, date, begin, end, user, host));
}

Reply book(CLIENT *c, const std::string &date, const std::string &begin, const std::string &end,
           const std::string &line1, const std::string &user, const std::string &host)
{
    Request r = slot_request(QUERY_AND_SET, date, begin, end, user, host);
    r.line1 = line1;
    r.line2 = "";
    r.line3 = "";
    return call_server(c, CALPROC_QUERY_AND_SET, r);
}

Reply cancel(CLIENT *c, const std::string &date, const std::string &begin, const std::string &end,
             const std::string &user, const std::string &host)
{
    return call_server(c, CALPROC_QUERY_AND_UNSET, slot_request(QUERY_AND_UNSET, date, begin, end, user, host));
}

Reply check_auth(CLIENT *c, const std::string &user, const std::string &host)
{
    Request r;
    r.user = user;
    r.host = host;
    r.type = CHECK_AUTH;
    r.dtype = I_NT;
    return call_server(c, CALPROC_CHECK_AUTH, r);
}

namespace {

// Opens the pair from the test process itself, trying for about two seconds before it reports a
// failure. The path and the record buffer are globals of the store, so the path is set before
// opening and the record is copied into person before addrecord writes it.
void append(const std::string &dir, const calendar_record &record)
{
    TOVIN_set_data_file((dir + "/tovin.cal").c_str());
    // The server closes the pair just after its reply: wait for its turn.
    for (int tries = 0; tries < 200; ++tries) {
        int16_t opened = openfiles(open_variant::creating);
        if (opened == 0) {
            person = record;
            EXPECT_EQ(addrecord(), 1);
            EXPECT_TRUE(closefiles(0));
            return;
        }
        // The pair is closed after a failed opening too, so the next try starts afresh.
        closefiles(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "calendar pair in " << dir << " stays busy";
}

// The times are full moments including the day, not minutes within it. The date is the key under
// which the record is filed: a midnight or a weekday key.
calendar_record record_of(int32_t date, int32_t begin, int32_t end, const std::string &line1, const std::string &line2,
                          const std::string &line3)
{
    calendar_record r{};
    r.date = date;
    r.time = begin;
    r.end_time = end;
    set_record_text(r.address1, line1);
    set_record_text(r.address2, line2);
    set_record_text(r.address3, line3);
    return r;
}

} // namespace

// The record is filed under local midnight of its day, the value day_records builds its key from.
void add_dated(const std::string &dir, int year, int month, int day, int h1, int m1, int h2, int m2,
               const std::string &line1, const std::string &line2, const std::string &line3)
{
    append(dir, record_of(local_moment(year, month, day), local_moment(year, month, day, h1, m1),
                          local_moment(year, month, day, h2, m2), line1, line2, line3));
}

void add_weekly(const std::string &dir, int year, int month, int day, int h1, int m1, int h2, int m2,
                const std::string &line1)
{
    // The weekday is worked out from the date and replaces midnight as the key: 3 March 1992 was a
    // Tuesday, so tm_wday is 2. Begin and end still carry the sample date.
    struct tm t = {};
    time_t midnight = local_moment(year, month, day);
    localtime_r(&midnight, &t);
    append(dir, record_of(weekday_key(t.tm_wday), local_moment(year, month, day, h1, m1),
                          local_moment(year, month, day, h2, m2), line1, "", ""));
}

std::vector<calendar_record> day_records(const std::string &dir, int year, int month, int day)
{
    std::vector<calendar_record> found;
    TOVIN_set_data_file((dir + "/tovin.cal").c_str());
    // After a result of 2 nothing is read and the list stays empty. closefiles runs on both paths.
    if (openfiles(open_variant::creating) != 2) {
        std::string key = date_key(local_moment(year, month, day));
        walk_key(&nameindex, key.c_str(), [&](index_entry &entry) {
            calendar_record r;
            if (read_record_at(namefile, entry.recptr, r, false))
                found.push_back(r);
            // Returning true keeps the walk going, so an entry whose record cannot be read is
            // skipped and the later ones are still collected.
            return true;
        });
    }
    closefiles(0);
    return found;
}
