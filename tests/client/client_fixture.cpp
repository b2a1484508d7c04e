/*
 * Runs a small RPC calendar server on a loopback UDP socket in its own thread and, around each
 * test, points the client's host lookup, echo and port choice at the fixture through hooks. A
 * request sent to the loopback address reaches that thread, which records it and sends back the
 * answer set beforehand. Test and thread share the answer and the record under one mutex. Messages
 * are read from the client's log through a cursor, so a test gets each one once. The main function
 * sets up the temporary root, then the environment, then the window system, before the tests run.
 */
#include "tests/client/client_fixture.h"

#include "client/client_state.h"
#include "client/connection.h"
#include "client/main_window.h"
#include "client/messages.h"
#include "client/tovinas.h"
#include "platform/kernel/sound.h"
#include "platform/pm/pm.h"
#include "platform/pm/pm_testing.h"
#include "platform/tcpip/echo.h"
#include "tests/support/temp_dir.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Points at a TempDir that lives in main, so it is null during static initialization;
// scratch_dir() can be called only after main has set it.
const TempDir *run_root;
}

std::string scratch_dir() { return run_root->make_fresh_dir(); }

// A file that cannot be opened gives an empty string, the same as an empty file; use file_exists()
// to tell the two apart.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The stream closes on return, so the text is flushed before the
// client reads the file.
void write_file(const std::string &path, const std::string &text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

bool file_exists(const std::string &path) { return fs::exists(path); }

std::ostream &operator<<(std::ostream &os, const Shown &s) { return os << s.kind << ": \"" << s.text << "\""; }

// The port is left at zero, so the system picks a free one, and getsockname() then tells which.
// The thread starts last because serve() uses the bound socket.
FakeServer::FakeServer()
{
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
}

// The order matters: serve() looks at stop_ at least every 20 ms or so while idle, and the
// descriptor may be closed only once the thread has stopped polling it.
FakeServer::~FakeServer()
{
    stop_ = true;
    thread_.join();
    close(fd_);
}

void FakeServer::answer(const Answer &a)
{
    std::lock_guard lock(m_);
    answer_ = a;
}

// Returns a copy made under the lock, so the caller can walk it while the server thread goes on
// adding.
std::vector<Seen> FakeServer::seen()
{
    std::lock_guard lock(m_);
    return seen_;
}

void FakeServer::serve()
{
    std::vector<char> in(9000), out(9000);
    while (!stop_) {
        pollfd p{fd_, POLLIN, 0};
        // A timeout (0) and an error (-1) both lead back to the stop_ test; without the timeout
        // the destructor would wait for another datagram.
        if (poll(&p, 1, 20) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t from_len = sizeof from;
        ssize_t n = recvfrom(fd_, in.data(), in.size(), 0, reinterpret_cast<sockaddr *>(&from), &from_len);
        if (n <= 0)
            continue;
        XDR x;
        // Decoding is limited to the n bytes received, so a short datagram fails to decode instead
        // of picking up bytes left by an earlier one.
        xdrmem_create(&x, in.data(), static_cast<u_int>(n), XDR_DECODE);
        rpc_msg call{};
        args request{};
        // The call header must be decoded first, since the arguments follow it in the stream. What
        // does not decode is dropped without a reply.
        if (!xdr_callmsg(&x, &call) || !xdr_args(&x, &request)) {
            xdr_destroy(&x);
            continue;
        }
        Seen s;
        s.procedure = call.rm_call.cb_proc;
        s.user = request.clnt_username ? request.clnt_username : "";
        s.passwd = request.clnt_passwd ? request.clnt_passwd : "";
        s.host = request.clnt_host_name ? request.clnt_host_name : "";
        s.request = request.request_sent_to_srv;
        s.dtype = request.arg_data.dtype;
        // data_u is a union and dtype tells which member was decoded, so just the matching one is
        // read; the other fields of Seen keep their defaults.
        if (s.dtype == S_TRING)
            s.text = request.arg_data.data_u.stringdata;
        if (s.dtype == I_NT)
            s.intdata = request.arg_data.data_u.intdata;
        if (s.dtype == CAL_S_TRUCT) {
            const cal_structtype &c = request.arg_data.data_u.cal_structdata;
            s.date = c.date_str;
            s.begin = c.time_str;
            s.end = c.end_time_str;
            s.l1 = c.address1;
            s.l2 = c.address2;
            s.l3 = c.address3;
            s.alarm = c.TOVIN_alarm;
            s.lead = c.TOVIN_leadtime;
        }
        Answer a;
        {
            // The request is recorded before the reply goes out, so a client that has its reply
            // finds the request in seen(). The answer is copied because the reply below points
            // into its strings.
            std::lock_guard lock(m_);
            seen_.push_back(s);
            a = answer_;
        }
        res reply{};
        reply.error = a.error;
        reply.srv_host_name = a.server.data();
        // Without a set type the request's own type is echoed; a test sets another to send a reply
        // that does not match.
        reply.request_got_from_srv = a.request.value_or(s.request);
        reply.res_data.dtype = a.dtype;
        // With null_bytes the zeroed reply stays as it is: length 0 and a null pointer.
        if (a.dtype == O_PAQ && !a.null_bytes) {
            reply.res_data.data_u.opaqdata.opaqdata_len = static_cast<u_int>(a.bytes.size());
            reply.res_data.data_u.opaqdata.opaqdata_val = a.bytes.data();
        }
        if (a.dtype == I_NT)
            reply.res_data.data_u.intdata = static_cast<short>(a.intdata);
        rpc_msg answer{};
        // The client matches a reply to its call by this id and would ignore one that differs.
        answer.rm_xid = call.rm_xid;
        answer.rm_direction = REPLY;
        answer.rm_reply.rp_stat = MSG_ACCEPTED;
        answer.acpted_rply.ar_verf = _null_auth;
        answer.acpted_rply.ar_stat = SUCCESS;
        answer.acpted_rply.ar_results.where = reinterpret_cast<caddr_t>(&reply);
        answer.acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(xdr_res);
        XDR o;
        xdrmem_create(&o, out.data(), static_cast<u_int>(out.size()), XDR_ENCODE);
        // xdr_replymsg() writes the header and then runs xdr_res on the reply. If the whole does
        // not fit into the 9000 bytes, nothing is sent.
        if (xdr_replymsg(&o, &answer))
            sendto(fd_, out.data(), xdr_getpos(&o), 0, reinterpret_cast<sockaddr *>(&from), from_len);
        xdr_destroy(&o);
        // Running the same routine in free mode releases what decoding allocated. The record in
        // seen_ holds its own copies.
        x.x_op = XDR_FREE;
        xdr_args(&x, &request);
        xdr_destroy(&x);
    }
}

void ClientTest::SetUp()
{
    reset_client_state();
    dir = scratch_dir();
    directory = dir;
    clnt_host = "alpha";
    szYrUid = "ann";
    CurrentYear = "2026";
    help_color = 0x008080;
    // The map compares case exactly, hence the two spellings of beta, which share one official
    // name. gamma resolves but is not among the reachable addresses; delta resolves and answers
    // the echo.
    hosts = {{"beta", {"beta", "127.0.0.1"}},
             {"BETA", {"beta", "127.0.0.1"}},
             {"gamma", {"gamma.example", "192.0.2.3"}},
             {"delta", {"delta", "192.0.2.4"}}};
    reachable = {"127.0.0.1", "192.0.2.4"};
    client_set_lookup_hook([this](std::string_view name, host_entry &entry) {
        ++lookups;
        auto it = hosts.find(std::string(name));
        if (it == hosts.end())
            return false;
        entry.h_name = it->second.first;
        entry.h_addr_list = {inet_addr(it->second.second.c_str())};
        return true;
    });
    tcpip_set_echo_hook([this](uint32_t address, int length) {
        EXPECT_EQ(length, 200);
        for (auto &r : reachable)
            if (inet_addr(r.c_str()) == address)
                return 1;
        return -1;
    });
    // delta answers the echo, but nothing serves there: its port is closed.
    client_set_port_hook(
        [this](uint32_t address) -> uint16_t { return address == inet_addr("127.0.0.1") ? server.port() : 9; });
    kernel_set_sound_sink([this](const SoundEvent &e) { beeps.emplace_back(e.frequency, e.duration); });
    pm_test_script_message_boxes({});
    pm_test_clear_message_boxes();
    // The log may already hold messages, so the cursor starts at its present end.
    boxes_seen = shown_messages().size();
}

// The hooks capture this fixture, so they must be gone before it is destroyed; disconnecting comes
// first, while the server and hooks still exist.
void ClientTest::TearDown()
{
    disconnect();
    close_response_windows();
    client_set_lookup_hook({});
    client_set_port_hook({});
    tcpip_set_echo_hook({});
    kernel_set_sound_sink({});
    pm_test_stop_scripting_message_boxes();
    if (main_window)
        WinDestroyWindow(WinQueryWindow(main_window, QW_PARENT));
    // Handles messages still queued, so that none reaches the next test.
    pm_test_dispatch_pending();
}

// Moves the cursor to the end of the log: a second call with nothing new in between returns an
// empty list.
std::vector<Shown> ClientTest::shown()
{
    std::vector<Shown> out;
    const auto &log = shown_messages();
    for (size_t i = boxes_seen; i < log.size(); ++i) {
        out.push_back({log[i].window ? "window" : "box", log[i].text});
    }
    boxes_seen = log.size();
    return out;
}

void ClientTest::close_response_windows()
{
    for (HWND w : response_windows())
        if (WinIsWindow(0, w))
            WinDestroyWindow(w);
}

// One byte is added for the closing NUL, so an empty control still gets a buffer of one byte and
// gives an empty string.
std::string text_of(HWND dialog, USHORT id)
{
    HWND c = WinWindowFromID(dialog, id);
    std::vector<char> buffer(static_cast<size_t>(WinQueryWindowTextLength(c)) + 1);
    WinQueryWindowText(c, static_cast<LONG>(buffer.size()), buffer.data());
    return buffer.data();
}

int main(int argc, char **argv)
{
    // The environment has to be set before WinInitialize(), since Qt chooses its platform when the
    // application starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Declared first so that it is destroyed last, after the window system has been shut down.
    TempDir root;
    run_root = &root;
    std::string d = scratch_dir();
    setenv("XDG_RUNTIME_DIR", d.c_str(), 1);
    setenv("XDG_CONFIG_HOME", d.c_str(), 1);
    HAB hab = WinInitialize(0);
    HMQ queue = WinCreateMsgQueue(hab, 0);
    register_client_resources();
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
    return rc;
}
