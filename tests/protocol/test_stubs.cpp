// The call stubs against a small in-process responder on loopback.
#include "protocol/calstubs.h"
#include "tests/support/private_net.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The responder stores these on the serving thread before it sends its reply, so a stub that has
// returned finds the values of its own call in them.
u_long last_procedure = 0;
std::string last_user;

// Answers every procedure with a text reply naming the procedure.
void responder(svc_req *request, SVCXPRT *transport)
{
    last_procedure = request->rq_proc;
    // Zeroed so that the decoder finds null pointers and allocates the strings itself.
    // svc_freeargs at the end releases them.
    args in{};
    if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_args), reinterpret_cast<caddr_t>(&in))) {
        svcerr_decode(transport);
        return;
    }
    // A copy is needed, because the decoded text is freed before this function returns.
    last_user = in.clnt_username;
    static char host[] = "responder";
    static char text[32];
    std::snprintf(text, sizeof text, "proc %lu", static_cast<unsigned long>(request->rq_proc));
    res out{};
    out.error = NO_ERROR;
    out.srv_host_name = host;
    out.request_got_from_srv = in.request_sent_to_srv;
    out.res_data.dtype = O_PAQ;
    // The length counts the terminating NUL, so the receiver can read the opaque data as a C
    // string: "proc 10" has 7 characters and travels as 8 bytes.
    out.res_data.data_u.opaqdata.opaqdata_len = static_cast<u_int>(std::strlen(text) + 1);
    out.res_data.data_u.opaqdata.opaqdata_val = text;
    svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_res), reinterpret_cast<caddr_t>(&out));
    svc_freeargs(transport, reinterpret_cast<xdrproc_t>(xdr_args), reinterpret_cast<caddr_t>(&in));
}

// The port is already known, so clntudp_create does not ask the port mapper, which it does only
// for port 0. With RPC_ANYSOCK the library opens the socket and closes it in clnt_destroy. An
// unanswered request is sent again after one second.
CLIENT *client_to(uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sock = RPC_ANYSOCK;
    timeval wait{1, 0};
    return clntudp_create(&address, CAL_PROG, CAL_VERS, wait, &sock);
}

args request_of(requestype type, char *line1)
{
    // The returned request only points at its texts, so these are static to outlive the call.
    // line1 stays the caller's and must live as long as the request is used.
    static cal_structtype c;
    static char date[] = "3/3/92", t1[] = "10:0", t2[] = "11:0", empty[] = "";
    c = {date, t1, t2, line1, empty, empty, 0, 0};
    static char user[] = "ann", host[] = "alpha";
    args a{};
    a.clnt_username = user;
    a.clnt_passwd = user;
    a.clnt_host_name = host;
    a.request_sent_to_srv = type;
    a.arg_data.dtype = CAL_S_TRUCT;
    a.arg_data.data_u.cal_structdata = c;
    return a;
}

TEST(Stubs, EachStubCallsItsProcedure)
{
    // Taking the program out of the callout list also unsets it at the
    // port mapper: that must be a port mapper of our own.
    bool private_network = enter_private_network().empty();
    // RPC_ANYSOCK gives the transport a socket of its own on a free port. The client later takes
    // that port from xp_port, with no port mapper between them.
    SVCXPRT *transport = svcudp_create(RPC_ANYSOCK);
    ASSERT_NE(transport, nullptr);
    // Protocol 0: not registered with the port mapper.
    ASSERT_TRUE(svc_register(transport, CAL_PROG, CAL_VERS, responder, 0));
    // The serving thread looks at this flag between polls. The 50 millisecond timeout bounds how
    // long it can sit idle before it notices the flag.
    std::atomic<bool> stop{false};
    std::thread serve([&] {
        while (!stop) {
            pollfd p{transport->xp_fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                fd_set set;
                FD_ZERO(&set);
                FD_SET(transport->xp_fd, &set);
                svc_getreqset(&set);
            }
        }
    });

    CLIENT *client = client_to(transport->xp_port);
    ASSERT_NE(client, nullptr);
    static char line[] = "Review";
    struct {
        res *(*stub)(args *, CLIENT *);
        u_long procedure;
        requestype type;
    } cases[] = {
        {calproc_query_if_free_date_4, 10, QUERY_IF_FREE_DATE},
        {calproc_query_if_free_date_time, 30, QUERY_IF_FREE_DATE_TIME},
        {calproc_query_and_set_4, 40, QUERY_AND_SET},
        {calproc_query_and_unset_4, 80, QUERY_AND_UNSET},
        {calproc_file_fresh_4, 120, FILE_FRESH},
        {calproc_check_auth_4, 130, CHECK_AUTH},
    };
    // Each row is checked at both ends. For the second one the responder must have seen procedure
    // 30, and the text that comes back must be "proc 30".
    for (auto &c : cases) {
        args a = request_of(c.type, line);
        res *reply = c.stub(&a, client);
        ASSERT_NE(reply, nullptr) << c.procedure;
        EXPECT_EQ(last_procedure, c.procedure);
        EXPECT_EQ(last_user, "ann");
        EXPECT_STREQ(reply->srv_host_name, "responder");
        EXPECT_EQ(reply->request_got_from_srv, c.type);
        std::string expected = "proc " + std::to_string(c.procedure);
        EXPECT_STREQ(reply->res_data.data_u.opaqdata.opaqdata_val, expected.c_str());
        // The same stub's next call reuses (and first clears) its record.
        res *again = c.stub(&a, client);
        // Equal pointers mean that the reply lives in a record owned by the stub. A caller must
        // take what it needs from one reply before calling the same stub again.
        EXPECT_EQ(again, reply);
    }
    // The serving thread uses the transport's descriptor, so it has to be stopped and joined
    // before the transport is destroyed.
    clnt_destroy(client);
    stop = true;
    serve.join();
    if (private_network)
        svc_unregister(CAL_PROG, CAL_VERS);
    svc_destroy(transport);
}

TEST(Stubs, OverlongLineFailsWithoutADatagram)
{
    // A plain UDP socket stands where the server would be and never answers. Port 0 lets the
    // kernel choose the port, and getsockname reads back which one it was.
    int sink = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sink, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sink, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    getsockname(sink, reinterpret_cast<sockaddr *>(&address), &length);

    CLIENT *client = client_to(ntohs(address.sin_port));
    ASSERT_NE(client, nullptr);
    // One character more than the 81 an appointment line can carry.
    std::string line(82, 'a');
    args a = request_of(QUERY_AND_SET, line.data());
    // Encoding fails before anything is sent, so the stub returns null and the client handle keeps
    // the reason.
    EXPECT_EQ(calproc_query_and_set_4(&a, client), nullptr);
    rpc_err error;
    clnt_geterr(client, &error);
    EXPECT_EQ(error.re_status, RPC_CANTENCODEARGS);
    char buffer[16];
    // MSG_DONTWAIT makes recv fail at once on an empty queue instead of blocking the test.
    EXPECT_LT(recv(sink, buffer, sizeof buffer, MSG_DONTWAIT), 0);
    clnt_destroy(client);
    close(sink);
}

} // namespace
