/*
 * Maps a semaphore name to a lock file and holds it through an exclusive flock on an open
 * descriptor, kept in fd_ from acquire until release or destruction.
 */
#include "platform/kernel/semaphore.h"
#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>

std::string PublicSemaphore::path_for(std::string_view name)
{
    std::string file;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            // Leading separators vanish and repeated ones merge: "\SEM\TOVINRUN" becomes
            // SEM_TOVINRUN.lock.
            if (!file.empty() && file.back() != '_')
                file += '_';
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-') {
            file += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        } else {
            file += '_';
        }
    }
    return kernel_runtime_dir() + "/" + file + ".lock";
}

PublicSemaphore::PublicSemaphore(std::string_view name) : path_(path_for(name)) {}

PublicSemaphore::~PublicSemaphore() { release(); }

bool PublicSemaphore::acquire()
{
    if (fd_ >= 0)
        return true;
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a held lock fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool PublicSemaphore::held_elsewhere() const
{
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // flock ties a lock to the open file description, hence the fresh descriptor; closing it gives
    // up a lock the probe itself obtained.
    bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return busy;
}

void PublicSemaphore::release()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}
