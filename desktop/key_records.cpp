#include "desktop/key_records.h"

#include "store/calendob.h"
#include "store/index_walk.h"

bool walk_key_records(int32_t key, const std::function<bool(const calendar_record &)> &visit, bool line_end_rule)
{
    char key_text[DATE_KEY_SIZE];
    make_date_key(key, key_text);
    record_reader reader(namefile);
    bool readable = true;
    walk_key(&nameindex, key_text, [&](index_entry &entry) {
        calendar_record rec;
        if (!reader.read(entry.recptr, rec, line_end_rule)) {
            readable = false;
            return false;
        }
        return visit(rec);
    });
    // A damaged index ends a walk early: what it gave is not the day.
    return readable && !pair_index_failed(nameindex);
}
