// FILE_FRESH: a copy of the server's own calendar pair for a caller whose
// copy is older. Only the pair this request opened is handed out: the
// caller's paths must name the same files (device and inode), and the
// contents are read through descriptors of the server's own names.
#include "server/server.h"

#include "platform/kernel/localtime.h"
#include "platform/kernel/paths.h"
#include "store/tools_edition.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tools;

namespace {

// Lengths travel in 16 bits.
constexpr off_t FILE_FRESH_SIZE_LIMIT = 65534;

char x_payload[] = "x";

std::string requested_path(const char *bytes, u_int length)
{
    if (!bytes)
        return {};
    std::string path(bytes, strnlen(bytes, length));
    if (path.size() > FILE_FRESH_PATH_MAX)
        path.resize(FILE_FRESH_PATH_MAX);
    return path;
}

bool same_file(const std::string &path, const struct stat &own)
{
    struct stat named;
    if (path.empty() || stat(kernel_resolve_path(path).c_str(), &named) != 0)
        return false;
    return named.st_dev == own.st_dev && named.st_ino == own.st_ino;
}

// The last-write time in the packed form: time word high, date word low.
uint32_t file_stamp(time_t modified)
{
    struct tm t;
    if (modified < 0 || modified > INT32_MAX || !os2_localtime(static_cast<int32_t>(modified), &t))
        return 0;
    uint32_t date = static_cast<uint32_t>((t.tm_year + 1900 - 1980) * 512 + (t.tm_mon + 1) * 32 + t.tm_mday);
    uint32_t time = static_cast<uint32_t>(t.tm_hour * 2048 + t.tm_min * 32 + t.tm_sec / 2);
    return (time << 16) | (date & 0xFFFF);
}

bool read_whole(int fd, char *buffer, off_t size)
{
    off_t done = 0;
    while (done < size) {
        ssize_t n = pread(fd, buffer + done, static_cast<size_t>(size - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

int16_t answer(int16_t status, int index_fd)
{
    if (index_fd >= 0)
        close(index_fd);
    return status;
}

} // namespace

int16_t read_calendar_files(const request_pair &pair, const file_structtype *request, res *reply)
{
    file_structtype &out = reply->res_data.data_u.file_structdata;
    out.timestamp = 0;
    out.data1 = {1, x_payload};
    out.data2 = {1, x_payload};

    std::string data_path = requested_path(request->data1.data1_val, request->data1.data1_len);
    std::string index_path = requested_path(request->data2.data2_val, request->data2.data2_len);
    struct stat data_info;
    // The record file must be open for this request with writers denied.
    if (pair.open_result != 0 || !namefile || std::fflush(namefile) != 0 || fstat(fileno(namefile), &data_info) != 0 ||
        !same_file(data_path, data_info))
        return FILE_NOT_FOUND;

    if (request->timestamp > file_stamp(data_info.st_mtime))
        return FILE_UP_TO_DATE;

    int index_fd = open(kernel_resolve_path(TOVIN_index_file_name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat index_info;
    if (index_fd < 0 || fstat(index_fd, &index_info) != 0 || !same_file(index_path, index_info))
        return answer(FILE_NOT_FOUND, index_fd);
    if (data_info.st_size >= FILE_FRESH_SIZE_LIMIT || index_info.st_size >= FILE_FRESH_SIZE_LIMIT)
        return answer(FILE_NOT_FOUND, index_fd);

    cal_file_buffer = static_cast<char *>(std::malloc(static_cast<size_t>(data_info.st_size) + 2));
    ind_file_buffer = static_cast<char *>(std::malloc(static_cast<size_t>(index_info.st_size) + 2));
    server_log("cal_file_buffer:%p\n", static_cast<void *>(cal_file_buffer));
    server_log("ind_file_buffer:%p\n", static_cast<void *>(ind_file_buffer));
    if (!cal_file_buffer || !ind_file_buffer || !read_whole(fileno(namefile), cal_file_buffer, data_info.st_size) ||
        !read_whole(index_fd, ind_file_buffer, index_info.st_size))
        return answer(FILE_NOT_FOUND, index_fd);

    out.data1 = {static_cast<u_int>(data_info.st_size), cal_file_buffer};
    out.data2 = {static_cast<u_int>(index_info.st_size), ind_file_buffer};
    return answer(NO_ERROR, index_fd);
}
