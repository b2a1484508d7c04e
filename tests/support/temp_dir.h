// The tests' temporary folders lie below TMPDIR (/tmp when it is not
// set), so that a run can be given a folder of its own; whoever makes one
// removes it again.
#pragma once
#include <errno.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

// A new folder `prefix` followed by six random characters, below `below`
// (TMPDIR when empty), by its full name without links; empty when none
// could be made.
inline std::string make_temp_dir(const std::string &prefix, std::filesystem::path below = {})
{
    std::error_code ec;
    if (below.empty())
        below = std::filesystem::temp_directory_path(ec);
    if (ec)
        below = "/tmp";
    std::string pattern = (below / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        return {};
    // Tests compare the current directory with names inside it.
    std::filesystem::path whole = std::filesystem::canonical(pattern, ec);
    return ec ? pattern : whole.string();
}

// A folder of a test's own, removed with all it holds when the object
// goes. Named after the test program unless told otherwise, so that one
// left by a killed run says whose it was.
class TempDir {
public:
    TempDir() : TempDir(std::string(program_invocation_short_name) + ".") {}
    explicit TempDir(const std::string &prefix, const std::filesystem::path &below = {})
        : path_(make_temp_dir(prefix, below))
    {
        if (path_.empty())
            throw std::runtime_error("no temporary folder for " + prefix + " could be made");
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // The folder `name` inside, made with any folders on the way.
    std::string make_dir(const std::string &name) const
    {
        std::filesystem::create_directories(file(name));
        return file(name);
    }
    // A new folder inside, under a name no earlier call gave.
    std::string make_fresh_dir() const
    {
        std::string made = make_temp_dir("d", path_);
        if (made.empty())
            throw std::runtime_error("no folder could be made in " + path_);
        return made;
    }

private:
    std::string path_;
};
