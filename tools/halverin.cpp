// halverin: tells which schedule files of the timed-execution service are
// in effect, looking for each the way the desktop program does: along
// DPATH, else at the root of drive C:. It takes no arguments and changes
// nothing.
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

#include <cstdio>
#include <string>

namespace {

// Opens `name` from the first DPATH directory that holds it, else
// `fallback`; `path` receives what was opened, or stays empty.
FILE *find_along_dpath(const char *name, const char *mode, const char *fallback, std::string &path)
{
    path.clear();
    FILE *stream = nullptr;
    std::string dpath, found;
    if (DosScanEnv("DPATH", dpath) == 0 && DosSearchPath(dpath, name, found)) {
        stream = kernel_fopen(found, mode);
        if (stream)
            path = found;
    }
    if (!stream) {
        stream = kernel_fopen(fallback, mode);
        if (stream)
            path = fallback;
    }
    return stream;
}

} // namespace

int main()
{
    std::string path;
    if (find_along_dpath("VESPROT.ADM", "r", "C:\\VESPROT.ADM", path))
        std::printf("Active Adminstrator's VESPROT file is:'%s'.\n", path.c_str());
    else
        std::printf("'%s' is not found along the DPATH.\n", "VESPROT.ADM");

    if (find_along_dpath("VESPROT.RMD", "r", "C:\\VESPROT.RMD", path))
        std::printf("Active Reminder's VESPROT file is:'%s'.(N.B. do not modify this file. This is for TOVIN "
                    "usage only)\n",
                    path.c_str());
    else
        std::printf("'%s' is not found along the DPATH.\n", "VESPROT.RMD");
    return 0;
}
