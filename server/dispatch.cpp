// Every request: open the pair of the current directory, validate the
// caller, run the body, send the reply, close the pair.
#include "server/server.h"

#include "store/tools_edition.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace tools;

char *send_buffer = nullptr;
SVCXPRT *caller_transport = nullptr;
char *cal_file_buffer = nullptr;
char *ind_file_buffer = nullptr;
// At SIZE_MAX the length check in xdr_args_arrived lets every decoded position pass.
size_t arrived_bytes = SIZE_MAX;

namespace {

// The request record, decoded from what arrived only: the receive buffer
// still holds an earlier request's bytes after a datagram cut short, and
// no field may take them.
bool_t xdr_args_arrived(XDR *xdrs, args *request)
{
    if (!xdr_args(xdrs, request))
        return FALSE;
    return xdrs->x_op != XDR_DECODE || xdr_getpos(xdrs) <= arrived_bytes;
}

char x_payload[] = "x";

// What tells one request from another: the log line, the request and argument types it must carry,
// and the type of its reply. `type` is also echoed in the reply.
struct handler_spec {
    const char *request_line;
    requestype type;
    datatype arg_type;
    datatype reply_type;
};

// The frame every handler shares. `body` runs only when the caller passed
// and the request's types are the handler's; the checks' status stands
// otherwise. Returns check_client's result.
template <typename Body> int16_t run_frame(const handler_spec &spec, const args *request, res &reply, Body body)
{
    server_log("%s", spec.request_line);
    int16_t allowed = check_client(request);
    bool failed = true;
    if (allowed == 0)
        reply.error = INVALID_AUTH;
    else if (request->request_sent_to_srv != spec.type)
        reply.error = INVALID_REQUEST;
    else if (request->arg_data.dtype != spec.arg_type)
        reply.error = INVALID_DATUM;
    else
        failed = false;

    reply.srv_host_name = const_cast<char *>(server_host_name.c_str());
    reply.request_got_from_srv = spec.type;
    reply.res_data.dtype = spec.reply_type;
    if (spec.reply_type == O_PAQ)
        send_buffer_set("\n");
    if (!failed)
        reply.error = body();
    if (spec.reply_type == O_PAQ) {
        reply.res_data.data_u.opaqdata.opaqdata_len = static_cast<u_int>(std::strlen(send_buffer) + 1);
        reply.res_data.data_u.opaqdata.opaqdata_val = send_buffer;
    }
    return allowed;
}

// The bodies that read or write the calendar run only on an open pair
// whose index was not found damaged, and an answer read from a damaged
// index is no answer.
template <typename Body> int16_t with_store(request_pair &pair, Body body)
{
    if (pair.open_result == 2) {
        server_log("Calendar files not available\n");
        server_log("%s", pair_problem_line("tovin.cal", store_last_problem).c_str());
        return TRY_LATER;
    }
    int16_t status = pair_index_failed(nameindex) ? static_cast<int16_t>(TRY_LATER) : body();
    if (!pair.closed && pair.open_result != 2 && pair_index_failed(nameindex)) {
        server_log("%s", pair_problem_line("tovin.cal", pair_problem::damaged_index).c_str());
        send_buffer_set("\n");
        return TRY_LATER;
    }
    return status;
}

const handler_spec query_date_spec{"\nQUERY_IF_FREE_DATE request \n", QUERY_IF_FREE_DATE, S_TRING, O_PAQ};
const handler_spec query_time_spec{"\nQUERY_IF_FREE_DATE_TIME request\n", QUERY_IF_FREE_DATE_TIME, CAL_S_TRUCT, O_PAQ};
const handler_spec set_spec{"\nQUERY_AND_SET request \n", QUERY_AND_SET, CAL_S_TRUCT, O_PAQ};
const handler_spec unset_spec{"\nQUERY_AND_UNSET request \n", QUERY_AND_UNSET, CAL_S_TRUCT, I_NT};
const handler_spec fresh_spec{"\nFILE_FRESH request\n", FILE_FRESH, FILE_S_TRUCT, FILE_S_TRUCT};
const handler_spec auth_spec{"\nCHECK_AUTH request\n", CHECK_AUTH, I_NT, I_NT};

res *srv_query_if_free_date(args *request, request_pair &pair)
{
    static res reply;
    run_frame(query_date_spec, request, reply,
              [&] { return with_store(pair, [&] { return list_day_entries(request->arg_data.data_u.stringdata); }); });
    return &reply;
}

res *srv_query_if_free_date_time(args *request, request_pair &pair)
{
    static res reply;
    run_frame(query_time_spec, request, reply, [&] {
        return with_store(pair, [&] { return check_time_slot(pair, &request->arg_data.data_u.cal_structdata); });
    });
    return &reply;
}

res *srv_query_and_set(args *request, request_pair &pair)
{
    static res reply;
    run_frame(set_spec, request, reply, [&] {
        return with_store(pair, [&] { return add_entry(pair, &request->arg_data.data_u.cal_structdata); });
    });
    return &reply;
}

res *srv_query_and_unset(args *request, request_pair &pair)
{
    static res reply;
    reply.res_data.data_u.intdata = 0;
    run_frame(unset_spec, request, reply, [&] {
        return with_store(pair, [&] { return delete_entry(pair, &request->arg_data.data_u.cal_structdata); });
    });
    reply.res_data.data_u.intdata = 0;
    return &reply;
}

res *srv_file_fresh(args *request, request_pair &pair)
{
    static res reply;
    // Until the body fills them, the payloads are the one-byte "x": the
    // buffers of an earlier reply are gone by now.
    file_structtype &files = reply.res_data.data_u.file_structdata;
    files.timestamp = 0;
    files.data1 = {1, x_payload};
    files.data2 = {1, x_payload};
    run_frame(fresh_spec, request, reply, [&] {
        return with_store(pair,
                          [&] { return read_calendar_files(pair, &request->arg_data.data_u.file_structdata, &reply); });
    });
    return &reply;
}

res *srv_check_auth(args *request, request_pair &)
{
    static res reply;
    int16_t allowed = run_frame(auth_spec, request, reply, [] { return NO_ERROR; });
    reply.res_data.data_u.intdata = allowed;
    return &reply;
}

} // namespace

void cal_dispatch(svc_req *call, SVCXPRT *transport, request_pair &pair)
{
    res *(*handler)(args *, request_pair &) = nullptr;
    switch (call->rq_proc) {
    case CALPROC_NULL:
        svc_sendreply(transport, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void)), nullptr);
        return;
    case CALPROC_QUERY_IF_FREE_DATE:
        handler = srv_query_if_free_date;
        break;
    case CALPROC_QUERY_IF_FREE_DATE_TIME:
        handler = srv_query_if_free_date_time;
        break;
    case CALPROC_QUERY_AND_SET:
        handler = srv_query_and_set;
        break;
    case CALPROC_QUERY_AND_UNSET:
        handler = srv_query_and_unset;
        break;
    case CALPROC_FILE_FRESH:
        handler = srv_file_fresh;
        break;
    case CALPROC_CHECK_AUTH:
        handler = srv_check_auth;
        break;
    default:
        svcerr_noproc(transport);
        return;
    }

    args request;
    std::memset(&request, 0, sizeof request);
    if (!svc_getargs(transport, reinterpret_cast<xdrproc_t>(xdr_args_arrived), reinterpret_cast<caddr_t>(&request))) {
        svcerr_decode(transport);
        // Whatever was decoded before the failure is released too.
        svc_freeargs(transport, reinterpret_cast<xdrproc_t>(xdr_args), reinterpret_cast<caddr_t>(&request));
        return;
    }
    res *reply = handler(&request, pair);
    if (!svc_sendreply(transport, reinterpret_cast<xdrproc_t>(xdr_res), reinterpret_cast<caddr_t>(reply)))
        svcerr_systemerr(transport);
    if (!svc_freeargs(transport, reinterpret_cast<xdrproc_t>(xdr_args), reinterpret_cast<caddr_t>(&request))) {
        std::fputs("unable to free arguments\n", stderr);
        std::exit(1);
    }
}

int16_t open_calendar()
{
    int16_t result = openfiles(open_variant::creating);
    if (result != 2 && index_known_whole(&nameindex) != 1)
        check_index(&nameindex);
    return result;
}

void cal_prog_4(svc_req *call, SVCXPRT *transport)
{
    TOVIN_set_data_file("tovin.cal");
    request_pair pair;
    pair.open_result = open_calendar();
    caller_transport = transport;
    if (!send_buffer)
        send_buffer = static_cast<char *>(std::calloc(SEND_BUFFER_SIZE, 1));
    server_log("CALS:send_buffer:%p\n", static_cast<void *>(send_buffer));
    server_log("CALS:cal_file_buffer:%p\n", static_cast<void *>(cal_file_buffer));
    server_log("CALS:ind_file_buffer:%p\n", static_cast<void *>(ind_file_buffer));
    std::free(cal_file_buffer);
    std::free(ind_file_buffer);
    cal_file_buffer = nullptr;
    ind_file_buffer = nullptr;
    if (!send_buffer) {
        svcerr_systemerr(transport);
    } else {
        cal_dispatch(call, transport, pair);
    }
    if (!pair.closed)
        closefiles(0);
    server_log("CALS:freeing...");
    server_log("...done\n");
    server_log_flush();
}
