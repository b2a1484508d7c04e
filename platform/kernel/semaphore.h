// Public system semaphores ("\SEM\TOVINRUN"): a lock file in the runtime
// directory held with flock, so it vanishes with the process holding it.
#pragma once
#include <string>
#include <string_view>

class PublicSemaphore {
public:
    explicit PublicSemaphore(std::string_view name);
    ~PublicSemaphore();
    PublicSemaphore(const PublicSemaphore &) = delete;
    PublicSemaphore &operator=(const PublicSemaphore &) = delete;

    // DosCreateSem with exclusive ownership: true when this process now
    // holds the semaphore, false when another holder has it.
    bool acquire();
    // True while some other process (or another PublicSemaphore of this
    // process) holds it.
    bool held_elsewhere() const;
    void release();
    bool held() const { return fd_ >= 0; }

    // The lock file behind a semaphore name.
    static std::string path_for(std::string_view name);

private:
    std::string path_;
    int fd_ = -1;
};
