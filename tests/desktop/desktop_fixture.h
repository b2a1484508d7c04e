// Helpers shared by the desktop logic tests: a scratch directory, an
// environment that is put back, a fixed zone and clock.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    std::string make_dir(const std::string &name) const;

private:
    std::string path_;
};

// Sets or removes variables for one test and puts the old values back.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    void set(const std::string &name, const std::string &value);
    void unset(const std::string &name);

private:
    void remember(const std::string &name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs the test in a fixed zone with the kernel clock held at a moment.
void fix_zone();
void hold_clock(int64_t seconds);
void release_clock();
// The local-time value of a moment in the fixed zone.
int64_t local_moment(int year, int month, int day, int hour, int minute, int second = 0);

std::string read_text(const std::string &path);
void write_text(const std::string &path, const std::string &text);
bool file_exists(const std::string &path);
