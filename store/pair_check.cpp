#include "store/pair_check.h"

#include "platform/bolvante/bolvante.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "store/file_pair.h"

#include <cstdio>
#include <string>

bool is_calendar_pair(const char *record_file)
{
    if (!record_file || !*record_file || !kernel_is_regular_file(record_file))
        return false;
    FILE *fp = kernel_fopen(record_file, "rb");
    if (!fp)
        return false;
    bool calendar = record_file_is_calendar(fp);
    std::fclose(fp);
    if (!calendar)
        return false;
    std::string full;
    std::string index = kernel_resolve_path(index_name_for(kernel_full_path(record_file, full) ? full : record_file));
    if (!kernel_is_regular_file(index))
        return false;
    index_descriptor descriptor{};
    BOLVANTE_initialization();
    if (open_index(index.c_str(), &descriptor, 1, 1) != 1)
        return false;
    close_index(&descriptor);
    return true;
}
