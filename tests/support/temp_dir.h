// The tests' temporary folders lie below TMPDIR (/tmp when it is not
// set), so that a run can be given a folder of its own; whoever makes one
// removes it again.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A new folder `prefix` followed by six random characters, below TMPDIR;
// empty when none could be made.
inline std::string make_temp_dir(const std::string &prefix)
{
    std::error_code ec;
    std::filesystem::path below = std::filesystem::temp_directory_path(ec);
    if (ec)
        below = "/tmp";
    std::string pattern = (below / (prefix + "XXXXXX")).string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}
