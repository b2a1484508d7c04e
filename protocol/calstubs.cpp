#include "protocol/calstubs.h"

#include <cstring>

namespace {

// One call: the stub's previous reply is released and cleared first, so
// that every field of the new one starts zero or null.
res *call(u_long procedure, args *request, CLIENT *handle, res &reply)
{
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_res), reinterpret_cast<char *>(&reply));
    std::memset(&reply, 0, sizeof reply);
    timeval timeout{TIMEOUT, 0};
    if (clnt_call(handle, procedure, reinterpret_cast<xdrproc_t>(xdr_args), reinterpret_cast<caddr_t>(request),
                  reinterpret_cast<xdrproc_t>(xdr_res), reinterpret_cast<caddr_t>(&reply), timeout) != RPC_SUCCESS)
        return nullptr;
    return &reply;
}

} // namespace

res *calproc_query_if_free_date_4(args *request, CLIENT *handle)
{
    static res reply;
    return call(CALPROC_QUERY_IF_FREE_DATE, request, handle, reply);
}

res *calproc_query_if_free_date_time(args *request, CLIENT *handle)
{
    static res reply;
    return call(CALPROC_QUERY_IF_FREE_DATE_TIME, request, handle, reply);
}

res *calproc_query_and_set_4(args *request, CLIENT *handle)
{
    static res reply;
    return call(CALPROC_QUERY_AND_SET, request, handle, reply);
}

res *calproc_query_and_unset_4(args *request, CLIENT *handle)
{
    static res reply;
    return call(CALPROC_QUERY_AND_UNSET, request, handle, reply);
}

res *calproc_file_fresh_4(args *request, CLIENT *handle)
{
    static res reply;
    return call(CALPROC_FILE_FRESH, request, handle, reply);
}

res *calproc_check_auth_4(args *request, CLIENT *handle)
{
    static res reply;
    return call(CALPROC_CHECK_AUTH, request, handle, reply);
}
