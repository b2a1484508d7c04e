#include "store/calendob.h"

#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

calendar_record person;
FILE *namefile;
index_descriptor nameindex;
char TOVIN_data_file_name[TOVIN_FILE_NAME_SIZE] = "tovin.cal";
char TOVIN_index_file_name[TOVIN_FILE_NAME_SIZE] = "tovin.ind";
char TOVIN_data_file_name_temp[TOVIN_FILE_NAME_SIZE];
int16_t TOVIN_readonly_status = 0;
int16_t CALENDOB_close_file_at_write = 1;
int16_t save_CALENDOB_close_file_at_wri = 0;

const char TOVIN_any_text[] = "\xE0\xE1\xE2\xE3";

const char TOVIN_create_prompt_text[] =
    "The TOVIN database files will be created."
    "If you are a new user to TOVIN, then you should press 'Ok'."
    "If you are NOT a new user, then you should press 'Cancel'."
    "If you press 'Ok', then a backup file  called TOVINBK.CAL and TOVINBK.IND "
    "will be created in the current directory (if possible)";

namespace {

create_prompt_fn create_prompt;
int16_t first = 1;

// The DPATH search result must fit the buffer it was read into.
constexpr size_t search_buffer_size = 144;

void beep()
{
    DosBeep(10000, 100);
}

bool is_relative(const char *name)
{
    std::string native = kernel_native_path(name);
    return !native.empty() && native[0] != '/';
}

std::string index_path()
{
    return kernel_resolve_path(TOVIN_index_file_name);
}

void forget_record_file()
{
    if (namefile)
        std::fclose(namefile);
    namefile = nullptr;
}

// Closes the record file first, so that a record it holds is in the file
// before the index entry that points at it is committed. False when the
// index changes did not reach the file.
bool close_pair()
{
    forget_record_file();
    if (nameindex.handle)
        return close_index(&nameindex) == 1;
    return true;
}

// Steps after the record file opened: no index, 2; not a calendar, the
// record file is closed again and -1 (the create prompt follows);
// otherwise the index opened for writing, 0.
int16_t check_opened_pair()
{
    std::string index = index_path();
    struct stat st;
    if (::stat(index.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 2;
    if (!record_file_is_calendar(namefile)) {
        forget_record_file();
        return -1;
    }
    // A damaged index, or a file that is not one, is no calendar pair.
    return open_index(index.c_str(), &nameindex, 1, 0) == 1 ? 0 : 2;
}

// The record file found along DPATH, when the name is one to search for.
int16_t open_along_dpath()
{
    if (!is_relative(TOVIN_data_file_name))
        return -1;
    auto dpath = kernel_getenv("DPATH");
    std::string found;
    if (!dpath || !DosSearchPath(*dpath, TOVIN_data_file_name, found) || found.size() >= search_buffer_size)
        return -1;
    namefile = TOVIN_fopen(found.c_str(), "rb+", 1);
    if (!namefile)
        return -1;
    TOVIN_set_data_file(found.c_str());
    return check_opened_pair();
}

// A copy of an existing file in the current directory; true when the
// file does not exist or was copied.
bool back_up(const char *name, const char *backup)
{
    if (!kernel_is_regular_file(name))
        return true;
    return kernel_system(kernel_command({"copy", name, backup})) == 0;
}

// The create path: the prompt, the backups, then a new pair holding only
// the header record, or the read-only open when the record file is held
// by another program.
int16_t create_pair()
{
    if (!create_prompt || create_prompt(TOVIN_create_prompt_text) != CREATE_PROMPT_OK)
        return 2;
    // Nothing is truncated that could not be backed up first.
    if (!back_up(TOVIN_data_file_name, "tovinbk.cal") || !back_up(TOVIN_index_file_name, "tovinbk.ind"))
        return 2;

    // Truncates only when no other program holds the file.
    namefile = kernel_fopen_truncate_locked(TOVIN_data_file_name);
    if (namefile) {
        if (make_index(index_path().c_str(), &nameindex, 1, 0) != 1)
            return 2;
        // The header goes through `person`; the caller's record (an add
        // that found the pair gone) is put back afterwards.
        calendar_record callers = person;
        build_header_record(person);
        save_CALENDOB_close_file_at_wri = CALENDOB_close_file_at_write;
        CALENDOB_close_file_at_write = 0;
        int16_t added = addrecord1();
        CALENDOB_close_file_at_write = save_CALENDOB_close_file_at_wri;
        person = callers;
        return added == 1 ? 0 : 2;
    }

    namefile = kernel_fopen(TOVIN_data_file_name, "rb");
    if (namefile && kernel_is_regular_file(TOVIN_index_file_name) &&
        open_index(index_path().c_str(), &nameindex, 1, 1) == 1)
        return 1;
    return 2;
}

bool same_text_ignoring_case(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool matches_person(const calendar_record &rec)
{
    bool times = (rec.time == person.time && rec.end_time == person.end_time) ||
                 (person.time == 0 && person.end_time == 0);
    std::string_view pattern = record_text(person.address1);
    return times && (pattern == TOVIN_any_text || same_text_ignoring_case(record_text(rec.address1), pattern));
}

// The first entry under the key of `person` whose record matches it;
// `rec` then holds that record as stored. False when there is none or a
// seek failed.
bool find_matching(index_entry &entry, calendar_record &rec)
{
    make_date_key(person.date, entry.key);
    std::string key = entry.key;
    if (find_key(&entry, &nameindex) != 1)
        return false;
    do {
        if (entry.recptr < 0 || std::fseek(namefile, entry.recptr, SEEK_SET) != 0)
            return false;
        if (read_record(namefile, rec) && matches_person(rec))
            return true;
    } while (next_key(&entry, &nameindex) == 1 && key == entry.key);
    return false;
}

// The close step after a write when "Save after each Addition" is on.
bool close_after_write()
{
    if (!CALENDOB_close_file_at_write)
        return true;
    bool ok = close_pair();
    openfiles();
    return ok;
}

} // namespace

void store_set_create_prompt(create_prompt_fn prompt)
{
    create_prompt = std::move(prompt);
}

void TOVIN_set_data_file(const char *file)
{
    std::string full;
    std::string name = file && kernel_full_path(file, full) ? full : std::string(file ? file : "");
    std::string index = index_name_for(name);
    if (name.empty() || name.size() >= TOVIN_FILE_NAME_SIZE || index.size() >= TOVIN_FILE_NAME_SIZE) {
        TOVIN_data_file_name[0] = '\0';
        TOVIN_index_file_name[0] = '\0';
        return;
    }
    std::memcpy(TOVIN_data_file_name, name.c_str(), name.size() + 1);
    std::memcpy(TOVIN_index_file_name, index.c_str(), index.size() + 1);
}

int16_t openfiles()
{
    if (!first)
        return 0;
    first = 0;
    TOVIN_readonly_status = openfiles1();
    closefiles(TOVIN_readonly_status);
    return TOVIN_readonly_status;
}

int16_t openfiles1()
{
    BOLVANTE_initialization();
    if (TOVIN_data_file_name[0] == '\0')
        return 2;

    if (is_relative(TOVIN_data_file_name)) {
        if (auto dir = kernel_getenv("TOVIN.DIR")) {
            std::string in_dir = *dir + "\\" + TOVIN_data_file_name;
            if (kernel_path_exists(in_dir))
                TOVIN_set_data_file(in_dir.c_str());
        }
    }

    int16_t result = -1;
    namefile = TOVIN_fopen(TOVIN_data_file_name, "rb+", 1);
    if (namefile)
        result = check_opened_pair();
    else
        result = open_along_dpath();
    if (result >= 0)
        return result;
    return create_pair();
}

void closefiles(int16_t read_only_status)
{
    // The index goes with the record file whatever the caller passed: a
    // read-only index must be released, and changes made under a writing
    // open must never be left uncommitted.
    (void)read_only_status;
    close_pair();
}

int16_t addrecord()
{
    int16_t status = openfiles1();
    int16_t result = status == 0 ? addrecord1() : 0;
    if (!close_pair())
        result = 0;
    return result;
}

int16_t addrecord1()
{
    if (!namefile || std::fseek(namefile, 0, SEEK_END) != 0) {
        beep();
        beep();
        return 0;
    }
    index_entry entry{};
    make_date_key(person.date, entry.key);
    long where = std::ftell(namefile);
    if (where < 0 || where > INT32_MAX) {
        beep();
        return 0;
    }
    entry.recptr = static_cast<int32_t>(where);
    if (add_key(&entry, &nameindex) != 1) {
        beep();
        return 0;
    }
    int16_t result = 1;
    if (!write_record(namefile, person) || std::fflush(namefile) != 0) {
        // No entry may point past the end of the record file: take it out
        // again, and the bytes that did get written with it.
        delete_key(&entry, &nameindex);
        __fpurge(namefile);
        std::clearerr(namefile);
        if (::ftruncate(fileno(namefile), where) == 0)
            std::fseek(namefile, where, SEEK_SET);
        result = 0;
    }
    if (!close_after_write())
        result = 0;
    return result;
}

void deleterecord()
{
    if (openfiles1() == 0)
        deleterecord1();
    close_pair();
}

void deleterecord1()
{
    index_entry entry{};
    calendar_record rec;
    if (!find_matching(entry, rec))
        return;
    delete_key(&entry, &nameindex);
    close_after_write();
}

void updaterecord()
{
    if (openfiles1() == 0)
        updaterecord1();
    close_pair();
}

void updaterecord1()
{
    index_entry entry{};
    calendar_record rec;
    if (!find_matching(entry, rec))
        return;
    if (std::fseek(namefile, entry.recptr, SEEK_SET) == 0) {
        rec.TOVIN_alarm = person.TOVIN_alarm;
        write_record(namefile, rec);
    }
    close_after_write();
}
