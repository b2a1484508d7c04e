#include "store/tools_edition.h"

#include "platform/kernel/env.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/sound.h"
#include "store/file_pair.h"
#include "store/index_walk.h"
#include "store/pair.h"

#include <cerrno>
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

// The four lines that bivrant and quenot print when the pair cannot be
// opened for their walk.
void print_in_use_report()
{
    std::fputs("The database files are in use by another application\n"
               "(e.g., TOVIN.EXE is using the database)\n"
               "Please end other applications that are using\n"
               "the database and restart this application.\n",
               stdout);
}

std::unique_ptr<record_reader> reader;

int16_t opened(int16_t result, pair_problem problem)
{
    store_last_problem = problem;
    return result;
}

// The steps after the record file opened: no index, not a calendar or a
// damaged index, 2 (the record file stays open until closefiles); else
// the index open for writing, 0.
int16_t check_opened_pair()
{
    pair_problem problem = pair_open_index(namefile, TOVIN_index_file_name, nameindex, false);
    return opened(problem == pair_problem::none ? 0 : 2, problem);
}

// Beside a program that holds the record file: 1 read-only, or 2.
int16_t open_read_only_fallback(pair_problem why)
{
    pair_problem problem = pair_open_read_only(TOVIN_data_file_name, TOVIN_index_file_name, namefile, nameindex);
    return problem == pair_problem::none ? opened(1, why) : opened(2, problem);
}

// A plain open for update. It takes no share mode of its own, but like
// any open for writing it fails while another program denies writes.
FILE *fopen_shared_update(const char *name, pair_problem &why)
{
    if (kernel_write_denied(name)) {
        why = pair_problem::held;
        return nullptr;
    }
    FILE *fp = kernel_fopen(name, "rb+");
    pair_use_exact_io(fp);
    why = fp ? pair_problem::none : errno == ENOENT ? pair_problem::missing : pair_problem::no_access;
    return fp;
}

int16_t open_creating(bool deny_write)
{
    pair_problem why;
    namefile =
        deny_write ? pair_open_record(TOVIN_data_file_name, why) : fopen_shared_update(TOVIN_data_file_name, why);
    if (namefile)
        return check_opened_pair();
    // Only a missing record file is created; one that exists and is held
    // is in use, never made again.
    if (why != pair_problem::missing)
        return open_read_only_fallback(why);
    pair_problem made = pair_create(TOVIN_data_file_name, TOVIN_index_file_name, namefile, nameindex, false);
    if (made == pair_problem::none)
        return opened(0, made);
    if (made == pair_problem::held)
        return open_read_only_fallback(made);
    return opened(2, made);
}

int16_t open_read_only()
{
    pair_problem why;
    namefile = pair_open_record(TOVIN_data_file_name, why);
    if (namefile)
        return check_opened_pair();
    // A record file that is there but held is in use; only a missing one
    // is looked for along DPATH, and only for a relative name.
    if (why != pair_problem::missing)
        return opened(2, why);
    store_last_problem = why;
    std::string native = kernel_native_path(TOVIN_data_file_name);
    if (native.empty() || native[0] == '/')
        return 2;
    auto dpath = kernel_getenv("DPATH");
    std::string found;
    if (!dpath || !DosSearchPath(*dpath, TOVIN_data_file_name, found) || found.size() >= TOOLS_FILE_NAME_SIZE)
        return 2;
    namefile = pair_open_record(found.c_str(), why);
    if (!namefile) {
        std::fputs("Error database files are not found\n", stdout);
        std::fputs(pair_problem_line(found.c_str(), why).c_str(), stdout);
        std::exit(1);
    }
    TOVIN_set_data_file(found.c_str());
    return check_opened_pair();
}

// A walk that met a damaged index printed only part of the calendar:
// that is a failure of the tool, said and ended with exit code 1.
void end_if_index_damaged()
{
    if (!pair_index_failed(nameindex))
        return;
    std::fflush(stdout);
    std::fputs(pair_problem_line(TOVIN_data_file_name, pair_problem::damaged_index).c_str(), stdout);
    closefiles(0);
    std::exit(1);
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

bool closefiles(int16_t read_only_status)
{
    // The index is released with the record file whatever the caller
    // passed.
    (void)read_only_status;
    reader.reset();
    return pair_close(namefile, nameindex);
}

int16_t addrecord()
{
    switch (pair_append(namefile, nameindex, person)) {
    case append_outcome::added:
        return 1;
    case append_outcome::seek_failed:
        DosBeep(20000, 100);
        return 0;
    default:
        return 0;
    }
}

namespace {

bool open_walk(open_variant variant, bool reads_every_record)
{
    int16_t status = openfiles(variant);
    if (status == 0 && reads_every_record) {
        reader = std::make_unique<record_reader>(namefile);
        reader->expect_every_record_soon();
    }
    // Every tool walks the whole index: it is read once first, so that a
    // damaged one prints nothing but the failure, and the walk is handed
    // what was read.
    if (status == 0 && read_all_keys(&nameindex) != 1) {
        store_last_problem = pair_problem::damaged_index;
        status = 2;
    }
    if (status == 0)
        return true;
    print_in_use_report();
    std::fputs(pair_problem_line(TOVIN_data_file_name, store_last_problem).c_str(), stdout);
    closefiles(status);
    return false;
}

} // namespace

bool open_for_walk(open_variant variant) { return open_walk(variant, false); }

bool open_for_listing(open_variant variant) { return open_walk(variant, true); }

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
    if (!reader)
        reader = std::make_unique<record_reader>(namefile);
    walk_all_reading(&nameindex, *reader, [&](index_entry &entry) {
        printname(&entry);
        return true;
    });
    end_if_index_damaged();
}

void walk_all_or_end(const entry_visitor &visit)
{
    walk_all(&nameindex, visit);
    end_if_index_damaged();
}

} // namespace tools
