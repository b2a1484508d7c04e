#include "tools/tools_store.h"

#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "store/file_pair.h"
#include "store/index_walk.h"
#include "tools/tool_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace tools {

calendar_record person;
FILE *namefile;
index_descriptor nameindex;
char TOVIN_data_file_name[TOOLS_FILE_NAME_SIZE] = "tovin.cal";
char TOVIN_index_file_name[TOOLS_FILE_NAME_SIZE] = "tovin.ind";
int16_t TOVIN_readonly_status = 0;

namespace {

std::unique_ptr<record_reader> reader;

std::string index_path()
{
    return kernel_resolve_path(TOVIN_index_file_name);
}

bool index_exists()
{
    return kernel_is_regular_file(TOVIN_index_file_name);
}

// A plain open for update. It takes no share mode of its own, but like
// any open for writing it fails while another program denies writes.
FILE *fopen_shared_update(const char *name)
{
    FILE *fp = kernel_fopen(name, "rb+");
    if (!fp)
        return nullptr;
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fileno(fp), F_OFD_GETLK, &fl) != 0 || fl.l_type != F_UNLCK) {
        std::fclose(fp);
        return nullptr;
    }
    return fp;
}

// The steps after the record file opened: no index, or not a calendar,
// 2 (the record file stays open until closefiles); else the index opened
// for writing, 0. A damaged index is no calendar pair either.
int16_t check_opened_pair()
{
    if (!index_exists() || !record_file_is_calendar(namefile))
        return 2;
    return open_index(index_path().c_str(), &nameindex, 1, 0) == 1 ? 0 : 2;
}

// A new pair holding only the header record, on a record file opened
// with "wb+" (which truncates only a file nobody else holds).
int16_t create_pair()
{
    if (make_index(index_path().c_str(), &nameindex, 1, 0) != 1)
        return 2;
    build_header_record(person);
    return addrecord() == 1 ? 0 : 2;
}

int16_t open_read_only_fallback()
{
    namefile = kernel_fopen(TOVIN_data_file_name, "rb");
    if (namefile && index_exists() && open_index(index_path().c_str(), &nameindex, 1, 1) == 1)
        return 1;
    return 2;
}

int16_t open_creating(bool deny_write)
{
    namefile = deny_write ? TOVIN_fopen(TOVIN_data_file_name, "rb+", 1) : fopen_shared_update(TOVIN_data_file_name);
    if (namefile)
        return check_opened_pair();
    namefile = kernel_fopen_truncate_locked(TOVIN_data_file_name);
    if (namefile)
        return create_pair();
    return open_read_only_fallback();
}

int16_t open_read_only()
{
    namefile = TOVIN_fopen(TOVIN_data_file_name, "rb+", 1);
    if (namefile)
        return check_opened_pair();

    // DPATH is searched for a relative name only.
    std::string native = kernel_native_path(TOVIN_data_file_name);
    if (native.empty() || native[0] == '/')
        return 2;
    auto dpath = kernel_getenv("DPATH");
    std::string found;
    if (!dpath || !DosSearchPath(*dpath, TOVIN_data_file_name, found) || found.size() >= TOOLS_FILE_NAME_SIZE)
        return 2;
    namefile = TOVIN_fopen(found.c_str(), "rb+", 1);
    if (!namefile) {
        std::fputs("Error database files are not found\n", stdout);
        std::exit(1);
    }
    TOVIN_set_data_file(found.c_str());
    return check_opened_pair();
}

} // namespace

void TOVIN_set_data_file(const char *file)
{
    std::string index = index_name_for(file);
    if (std::strlen(file) >= TOOLS_FILE_NAME_SIZE || index.size() >= TOOLS_FILE_NAME_SIZE) {
        std::printf("Error file name too long: %s\n", file);
        std::exit(1);
    }
    std::strcpy(TOVIN_data_file_name, file);
    std::strcpy(TOVIN_index_file_name, index.c_str());
}

int16_t openfiles(open_variant variant)
{
    BOLVANTE_initialization();
    switch (variant) {
    case open_variant::creating:
        return open_creating(true);
    case open_variant::listing:
        return open_creating(false);
    case open_variant::read_only:
        return open_read_only();
    }
    return 2;
}

void closefiles(int16_t read_only_status)
{
    // The record file goes first, so that a record it holds is in the file
    // before the index entry pointing at it is committed; the index is
    // released whatever the caller passed.
    (void)read_only_status;
    reader.reset();
    if (namefile)
        std::fclose(namefile);
    namefile = nullptr;
    if (nameindex.handle)
        close_index(&nameindex);
}

int16_t addrecord()
{
    if (std::fseek(namefile, 0, SEEK_END) != 0) {
        DosBeep(20000, 100);
        return 0;
    }
    index_entry entry{};
    make_date_key(person.date, entry.key);
    long where = std::ftell(namefile);
    if (where < 0 || where > INT32_MAX)
        return 0;
    entry.recptr = static_cast<int32_t>(where);
    if (add_key(&entry, &nameindex) != 1)
        return 0;
    if (!write_record(namefile, person) || std::fflush(namefile) != 0) {
        // No entry may point past the end of the record file.
        delete_key(&entry, &nameindex);
        return 0;
    }
    return 1;
}

bool open_for_walk(open_variant variant)
{
    int16_t status = openfiles(variant);
    if (status == 0)
        return true;
    print_in_use_report();
    closefiles(status);
    return false;
}

bool read_entry_record(const index_entry &entry)
{
    if (!reader)
        reader = std::make_unique<record_reader>(namefile);
    if (!reader->read(entry.recptr, person)) {
        std::fputs("Seek error - data file", stdout);
        return false;
    }
    person.address1[CALENDAR_TEXT_SIZE - 1] = '\0';
    person.address2[CALENDAR_TEXT_SIZE - 1] = '\0';
    person.address3[CALENDAR_TEXT_SIZE - 1] = '\0';
    return true;
}

void listnames(void (*printname)(index_entry *entry))
{
    walk_all(&nameindex, [&](index_entry &entry) {
        printname(&entry);
        return true;
    });
}

} // namespace tools
