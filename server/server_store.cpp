#include "server/server_store.h"

#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "store/date_key.h"
#include "store/file_pair.h"

#include <cstring>
#include <string>
#include <unistd.h>

calendar_record person;
FILE *namefile = nullptr;
index_descriptor nameindex;
char TOVIN_data_file_name[SERVER_FILE_NAME_SIZE] = "tovin.cal";
char TOVIN_index_file_name[SERVER_FILE_NAME_SIZE] = "tovin.ind";

namespace {

bool index_exists() { return kernel_is_regular_file(TOVIN_index_file_name); }

} // namespace

void TOVIN_set_data_file(const char *file) {
    std::string index = index_name_for(file);
    if (std::strlen(file) >= SERVER_FILE_NAME_SIZE || index.size() >= SERVER_FILE_NAME_SIZE) {
        TOVIN_data_file_name[0] = '\0';
        TOVIN_index_file_name[0] = '\0';
        return;
    }
    std::strcpy(TOVIN_data_file_name, file);
    std::strcpy(TOVIN_index_file_name, index.c_str());
}

int16_t openfiles() {
    BOLVANTE_initialization();
    if (TOVIN_data_file_name[0] == '\0')
        return 2;
    namefile = TOVIN_fopen(TOVIN_data_file_name, "rb+", 1);
    if (namefile) {
        if (!index_exists() || !record_file_is_calendar(namefile))
            return 2;
        return open_index(TOVIN_index_file_name, &nameindex, 1, 0) == 1 ? 0 : 2;
    }
    // Missing, or held by another program. The create step takes the
    // deny-write lock before it truncates, so a held file stays whole; a
    // file that exists is never created again, as the holder may have let
    // go of it since the open above.
    if (!kernel_path_exists(TOVIN_data_file_name))
        namefile = kernel_fopen_truncate_locked(TOVIN_data_file_name);
    if (namefile) {
        if (make_index(TOVIN_index_file_name, &nameindex, 1, 0) != 1)
            return 2;
        build_header_record(person);
        return addrecord() == 1 ? 0 : 2;
    }
    namefile = kernel_fopen(TOVIN_data_file_name, "rb");
    if (namefile && index_exists() &&
        open_index(TOVIN_index_file_name, &nameindex, 1, 1) == 1)
        return 1;
    return 2;
}

bool closefiles(int16_t read_only_status) {
    if (!namefile)
        return true;
    bool ok = std::fflush(namefile) == 0;
    ok = std::fclose(namefile) == 0 && ok;
    namefile = nullptr;
    if (read_only_status == 0 && nameindex.handle)
        ok = close_index(&nameindex) == 1 && ok;
    return ok;
}

int16_t addrecord() {
    if (std::fseek(namefile, 0, SEEK_END) != 0) {
        DosBeep(20000, 100);
        return 0;
    }
    index_entry entry{};
    make_date_key(person.date, entry.key);
    long position = std::ftell(namefile);
    if (position < 0 || position > INT32_MAX)
        return 0;
    entry.recptr = static_cast<int32_t>(position);
    if (add_key(&entry, &nameindex) != 1)
        return 0;
    if (write_record(namefile, person) && std::fflush(namefile) == 0)
        return 1;
    // The record did not reach the file: cut the file back to whole
    // records and take the index entry out again, so that no key points
    // past the end of the record file.
    std::clearerr(namefile);
    if (ftruncate(fileno(namefile), position) != 0)
        DosBeep(20000, 100);
    index_entry found{};
    std::memcpy(found.key, entry.key, sizeof found.key);
    if (find_key(&found, &nameindex) == 1) {
        do {
            if (std::strcmp(found.key, entry.key) != 0)
                break;
            if (found.recptr == entry.recptr) {
                delete_key(&found, &nameindex);
                break;
            }
        } while (next_key(&found, &nameindex) == 1);
    }
    return 0;
}
