// The client's call stubs, one per procedure of the calendar program. A
// stub calls its procedure through the open client handle and returns its
// reply record, or null when the call failed; the record stays valid until
// the next call of the same stub.
#pragma once
#include "protocol/calx.h"

// The total time-out of every call, in seconds.
constexpr long TIMEOUT = 25;

res *calproc_query_if_free_date_4(args *request, CLIENT *handle);
res *calproc_query_if_free_date_time(args *request, CLIENT *handle);
res *calproc_query_and_set_4(args *request, CLIENT *handle);
res *calproc_query_and_unset_4(args *request, CLIENT *handle);
res *calproc_file_fresh_4(args *request, CLIENT *handle);
res *calproc_check_auth_4(args *request, CLIENT *handle);
