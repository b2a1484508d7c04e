// The first day lookup of a fresh process, as a console tool makes it:
// open the pair, find the day's entries, read each record, close.
//   bench_first_lookup CALENDAR KEY
// Ends with 0 when it read five entries.
#include "store/calendob.h"
#include "store/index_walk.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    TOVIN_set_data_file(argv[1]);
    int16_t status = openfiles1();
    int read = 0;
    if (status < 2)
        walk_key(&nameindex, argv[2], [&](index_entry &e) {
            calendar_record rec;
            if (std::fseek(namefile, e.recptr, SEEK_SET) == 0 &&
                TOVIN_fread(&rec, CALENDAR_RECORD_SIZE, 1, namefile) == 1)
                ++read;
            return true;
        });
    closefiles(status);
    return read == 5 ? 0 : 1;
}
