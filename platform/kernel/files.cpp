#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::mutex open_hook_mutex;
FileOpenHook open_hook;

void seen_open(std::string_view name)
{
    FileOpenHook hook;
    {
        std::lock_guard lock(open_hook_mutex);
        hook = open_hook;
    }
    if (hook)
        hook(name);
}

std::atomic<long> deny_write_wait_ms{KERNEL_DENY_WRITE_WAIT.count()};

// Retries `attempt` while it reports the file busy, with short sleeps,
// until the bounded wait is over. The first attempt costs nothing more.
template <typename Attempt> bool with_bounded_wait(Attempt attempt)
{
    if (attempt())
        return true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deny_write_wait_ms.load());
    auto pause = std::chrono::microseconds(200);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        if (attempt())
            return true;
        if (pause < std::chrono::milliseconds(2))
            pause *= 2;
    }
    return false;
}

bool try_lock(int fd, short type, int command)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    return ::fcntl(fd, command, &fl) == 0;
}

bool lock_deny_write(int fd)
{
    return with_bounded_wait([fd] { return try_lock(fd, F_WRLCK, F_OFD_SETLK); });
}

FILE *wrap(int fd, const char *mode)
{
    FILE *f = ::fdopen(fd, mode);
    if (!f)
        ::close(fd);
    return f;
}

bool write_all(int fd, const char *data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies what is left of `in` to `out`.
bool copy_bytes(int in, int out)
{
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!write_all(out, buf, static_cast<size_t>(n)))
            return false;
    }
}

// mkstemp makes 0600 files; a replaced file gets what a plain create would.
mode_t default_file_mode()
{
    static const mode_t mode = [] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    return mode;
}

// True when `target` is a regular file with the default mode that holds
// exactly `content`, and its directory would let it be replaced: what
// replace_file would leave there is there already.
bool holds_exactly(const std::string &target, std::string_view content)
{
    struct stat st;
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 07777) != default_file_mode() ||
        static_cast<size_t>(st.st_size) != content.size())
        return false;
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
        return false;
    int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    std::string held(content.size() + 1, '\0');
    size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fd, held.data() + got, held.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
        if (got == held.size())
            break;
    }
    ::close(fd);
    return got == content.size() && std::string_view(held.data(), got) == content;
}

// Writes `content` (or the bytes of `source_fd`) to a temporary file
// beside `target` and renames it into place.
bool replace_file(const std::string &target, int source_fd, std::string_view content, std::string *error)
{
    std::string tmp = target + ".tmpXXXXXX";
    int out = ::mkstemp(tmp.data());
    if (out < 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    bool ok = source_fd >= 0 ? copy_bytes(source_fd, out) : write_all(out, content.data(), content.size());
    ::fchmod(out, default_file_mode());
    if (ok && ::fsync(out) != 0)
        ok = false;
    if (::close(out) != 0)
        ok = false;
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        if (error)
            *error = std::strerror(errno);
        ::unlink(tmp.c_str());
    }
    return ok;
}

// The source of a copy, opened for reading; -1 with the reason in *error.
int open_copy_source(std::string_view from, std::string *error)
{
    int in = ::open(kernel_resolve_path(from).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0 && error)
        *error = std::string(from) + ": " + std::strerror(errno);
    return in;
}

} // namespace

void kernel_set_deny_write_wait(std::chrono::milliseconds wait) { deny_write_wait_ms = wait.count(); }

bool kernel_lock_deny_write(int fd) { return lock_deny_write(fd); }

FILE *kernel_fopen_deny_write(std::string_view name, const char *mode, bool must_exist)
{
    seen_open(name);
    // A file that is there opens under its name as given, looked up once;
    // only a name that is not there is looked for without regard to case
    // (or created). For "rb+", fopen's own open is that very open, and
    // spares fdopen's look at the descriptor's flags.
    FILE *fp = nullptr;
    int fd = -1;
    if (must_exist && std::strcmp(mode, "rb+") == 0)
        fp = std::fopen(kernel_native_path(name).c_str(), "r+e");
    else if (must_exist)
        fd = ::open(kernel_native_path(name).c_str(), O_RDWR | O_CLOEXEC);
    if (!fp && fd < 0 && (!must_exist || errno == ENOENT)) {
        std::string path = kernel_resolve_path(name);
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (must_exist ? 0 : O_CREAT), 0666);
    }
    if (!fp && fd >= 0)
        fp = wrap(fd, mode);
    if (!fp)
        return nullptr;
    if (!lock_deny_write(fileno(fp))) {
        std::fclose(fp);
        errno = EBUSY;
        return nullptr;
    }
    return fp;
}

bool kernel_write_denied(std::string_view name)
{
    std::string path = kernel_resolve_path(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool free = with_bounded_wait([fd] {
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        return ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
    });
    ::close(fd);
    return !free;
}

kernel_directory_lock::kernel_directory_lock(std::string_view directory)
{
    std::string path = kernel_resolve_path(directory.empty() ? std::string_view(".") : directory);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (!with_bounded_wait([fd] { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; })) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

kernel_directory_lock::~kernel_directory_lock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FILE *kernel_fopen_truncate_locked(std::string_view name)
{
    seen_open(name);
    std::string path = kernel_resolve_path(name);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    if (!lock_deny_write(fd) || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return nullptr;
    }
    return wrap(fd, "wb+");
}

FILE *kernel_fopen(std::string_view name, const char *mode)
{
    seen_open(name);
    // A read creates nothing: a file that is there opens under its name as
    // given, looked up once, as with the deny-write open.
    if (mode[0] == 'r') {
        FILE *f = std::fopen(kernel_native_path(name).c_str(), mode);
        if (f || errno != ENOENT)
            return f;
    }
    std::string path = kernel_resolve_path(name);
    return std::fopen(path.c_str(), mode);
}

void kernel_set_file_open_hook(FileOpenHook hook)
{
    std::lock_guard lock(open_hook_mutex);
    open_hook = std::move(hook);
}

bool kernel_copy_file(std::string_view from, std::string_view to, std::string *error)
{
    int in = open_copy_source(from, error);
    if (in < 0)
        return false;
    std::string dst = kernel_resolve_path(to);
    // Copying a file onto itself would only lose it.
    struct stat a, b;
    if (::fstat(in, &a) == 0 && ::stat(dst.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
        ::close(in);
        return true;
    }
    bool ok = replace_file(dst, in, {}, error);
    ::close(in);
    return ok;
}

bool kernel_copy_file_new(std::string_view from, std::string_view to, std::string *error)
{
    int in = open_copy_source(from, error);
    if (in < 0)
        return false;
    std::string dst = kernel_resolve_path(to);
    int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    bool ok = out >= 0 && copy_bytes(in, out) && ::fsync(out) == 0;
    if (out >= 0 && ::close(out) != 0)
        ok = false;
    if (!ok && error)
        *error = std::string(to) + ": " + std::strerror(errno);
    // A file this copy made is ours: a part of a copy is no copy.
    if (!ok && out >= 0)
        ::unlink(dst.c_str());
    ::close(in);
    return ok;
}

bool kernel_write_file_atomic(std::string_view name, std::string_view content, std::string *error)
{
    return replace_file(kernel_resolve_path(name), -1, content, error);
}

bool kernel_update_file_atomic(std::string_view name, std::string_view content, std::string *error)
{
    std::string target = kernel_resolve_path(name);
    if (holds_exactly(target, content))
        return true;
    return replace_file(target, -1, content, error);
}
