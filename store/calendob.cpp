#include "store/calendob.h"

#include "platform/kernel/command.h"
#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "store/pair.h"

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

const char TOVIN_create_prompt_text[] = "The TOVIN database files will be created."
                                        "If you are a new user to TOVIN, then you should press 'Ok'."
                                        "If you are NOT a new user, then you should press 'Cancel'."
                                        "If you press 'Ok', then a backup file  called TOVINBK.CAL and TOVINBK.IND "
                                        "will be created in the current directory (if possible)";

namespace {

create_prompt_fn create_prompt;
int16_t first = 1;

// The DPATH search result must fit the buffer it was read into.
constexpr size_t search_buffer_size = 144;

void beep() { DosBeep(10000, 100); }

bool is_relative(const char *name)
{
    std::string native = kernel_native_path(name);
    return !native.empty() && native[0] != '/';
}

void forget_record_file()
{
    if (namefile)
        std::fclose(namefile);
    namefile = nullptr;
}

bool close_pair() { return pair_close(namefile, nameindex); }

// The open result of a finished open, with what it found noted.
int16_t opened(int16_t result, pair_problem problem)
{
    store_last_problem = problem;
    return result;
}

// The read-only open beside a program that holds the record file (or of
// a record file this user may only read): 1, or 2 when that fails too.
int16_t open_read_only(pair_problem why)
{
    forget_record_file();
    pair_problem problem = pair_open_read_only(TOVIN_data_file_name, TOVIN_index_file_name, namefile, nameindex);
    if (problem != pair_problem::none)
        return opened(2, problem);
    return opened(1, why);
}

// Steps after the record file opened: no index or a damaged one, 2; not
// a calendar, the record file is closed again and -1 (the create prompt
// follows); otherwise the index open for writing, 0.
int16_t check_opened_pair()
{
    pair_problem problem = pair_open_index(namefile, TOVIN_index_file_name, nameindex, false);
    if (problem == pair_problem::not_calendar) {
        forget_record_file();
        store_last_problem = problem;
        return -1;
    }
    return opened(problem == pair_problem::none ? 0 : 2, problem);
}

// The record file in the current directory (or TOVIN.DIR) did not open:
// a file there that is held, or that this user may not write, opens for
// reading only; only a missing one is looked for along DPATH. -1 when
// the create prompt follows.
int16_t open_elsewhere(pair_problem why)
{
    if (why != pair_problem::missing)
        return open_read_only(why);
    store_last_problem = why;
    if (!is_relative(TOVIN_data_file_name))
        return -1;
    auto dpath = kernel_getenv("DPATH");
    std::string found;
    if (!dpath || !DosSearchPath(*dpath, TOVIN_data_file_name, found) || found.size() >= search_buffer_size)
        return -1;
    TOVIN_set_data_file(found.c_str());
    namefile = pair_open_record(TOVIN_data_file_name, why);
    if (namefile)
        return check_opened_pair();
    return why == pair_problem::missing ? -1 : open_read_only(why);
}

// A copy of an existing file; true when the file does not exist or was
// copied. A pair that holds no entries never replaces an earlier backup.
bool back_up(const char *name, const char *backup)
{
    if (!kernel_is_regular_file(name))
        return true;
    if (pair_holds_no_entries(TOVIN_data_file_name) && kernel_path_exists(backup))
        return true;
    return kernel_system(kernel_command({"copy", name, backup})) == 0;
}

// The create path: the prompt, the backups, then a new pair holding only
// the header record. Only a missing record file or one that is no
// calendar comes here, never one that another program holds.
int16_t create_pair()
{
    if (!create_prompt || create_prompt(TOVIN_create_prompt_text) != CREATE_PROMPT_OK)
        return opened(2, store_last_problem);
    // Nothing is replaced that could not be backed up first.
    if (!back_up(TOVIN_data_file_name, "tovinbk.cal") || !back_up(TOVIN_index_file_name, "tovinbk.ind"))
        return opened(2, pair_problem::cannot_create);

    bool replace = kernel_path_exists(TOVIN_data_file_name);
    pair_problem problem = pair_create(TOVIN_data_file_name, TOVIN_index_file_name, namefile, nameindex, replace);
    if (problem == pair_problem::none)
        return opened(0, problem);
    if (problem == pair_problem::held)
        return open_read_only(problem);
    return opened(2, problem);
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
    bool times =
        (rec.time == person.time && rec.end_time == person.end_time) || (person.time == 0 && person.end_time == 0);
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

void store_set_create_prompt(create_prompt_fn prompt) { create_prompt = std::move(prompt); }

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
    // The first open reads the whole index once, unless nothing has changed
    // it since it was last known whole: a damaged one is a failed open, not
    // a calendar with fewer entries.
    if (TOVIN_readonly_status != 2 && index_known_whole(&nameindex) != 1 && check_index(&nameindex) != 1) {
        store_last_problem = pair_problem::damaged_index;
        TOVIN_readonly_status = 2;
    }
    closefiles(TOVIN_readonly_status);
    return TOVIN_readonly_status;
}

int16_t openfiles1()
{
    BOLVANTE_initialization();
    if (TOVIN_data_file_name[0] == '\0')
        return opened(2, pair_problem::missing);

    if (is_relative(TOVIN_data_file_name)) {
        if (auto dir = kernel_getenv("TOVIN.DIR")) {
            std::string in_dir = *dir + "\\" + TOVIN_data_file_name;
            if (kernel_path_exists(in_dir))
                TOVIN_set_data_file(in_dir.c_str());
        }
    }

    pair_problem why;
    namefile = pair_open_record(TOVIN_data_file_name, why);
    int16_t result = namefile ? check_opened_pair() : open_elsewhere(why);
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
    switch (pair_append(namefile, nameindex, person)) {
    case append_outcome::added:
        break;
    case append_outcome::seek_failed:
        beep();
        beep();
        return 0;
    case append_outcome::position_failed:
    case append_outcome::index_failed:
        beep();
        return 0;
    case append_outcome::write_failed:
        close_after_write();
        return 0;
    }
    return close_after_write() ? 1 : 0;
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
