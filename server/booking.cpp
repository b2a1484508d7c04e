// The writing requests: book an appointment in a free slot, and cancel the
// first dated entry that collides with a slot.
#include "server/server.h"

#include "store/calendar_record.h"
#include "store/date_key.h"
#include "store/index_walk.h"
#include "store/tools_edition.h"

#include <cstring>

using namespace tools;

namespace {

// A caller's text line as the record holds it: cut to 80 characters, and
// control characters blanked, as they would become command syntax in the
// owner's reminder file.
void set_caller_text(char (&field)[CALENDAR_TEXT_SIZE], const char *text)
{
    std::string clean = text ? text : "";
    if (clean.size() > CALENDAR_TEXT_SIZE - 1)
        clean.resize(CALENDAR_TEXT_SIZE - 1);
    for (char &c : clean)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    set_record_text(field, clean);
}

// Closes the pair, committing the index, before the reply goes out: true
// when the change reached the files. The pair is closed either way.
bool commit_pair(request_pair &pair)
{
    pair.closed = true;
    return closefiles(0);
}

} // namespace

int16_t add_entry(request_pair &pair, const cal_structtype *request)
{
    asked_date date;
    int32_t begin = 0, end = 0;
    if (int16_t status = parse_slot(request, "Begin time : ", "End time   : ", date, begin, end))
        return status;

    calendar_record record{};
    record.date = date.midnight;
    record.time = begin;
    record.end_time = end;
    set_caller_text(record.address1, request->address1);
    set_caller_text(record.address2, request->address2);
    set_caller_text(record.address3, request->address3);
    record.TOVIN_alarm = 1;
    record.TOVIN_leadtime = 10;

    // The check and the append in one transaction of the index.
    hold_reads(&nameindex);
    bool taken = false;
    {
        // Gone before the append writes through the stream.
        record_reader records(namefile, record_reader::lookup);
        walk_key(&nameindex, day_key_of(date).c_str(),
                 [&](index_entry &entry) { return !(taken = times_overlap(records, entry, begin, end) == 1); });
    }
    if (pair_index_failed(nameindex)) {
        server_log("Unsuccessful.  Entry not added\n");
        return TRY_LATER;
    }
    if (taken) {
        server_log("Unsuccessful.  Time not free\n");
        relist_day(pair, request->date_str);
        return TIME_NOT_FREE;
    }

    // Only an append that reached both files is answered as booked.
    person = record;
    if (pair.open_result != 0 || addrecord() != 1 || !commit_pair(pair)) {
        server_log("Unsuccessful.  Entry not added\n");
        return TRY_LATER;
    }
    server_log("Successful. Entry added\n");
    send_buffer_set("x");
    return NO_ERROR;
}

int16_t delete_entry(request_pair &pair, const cal_structtype *request)
{
    asked_date date;
    int32_t begin = 0, end = 0;
    if (int16_t status = parse_slot(request, "Begin time  : ", "End time    : ", date, begin, end))
        return status;

    int16_t status = NO_ENTRY_MATCH;
    {
        record_reader records(namefile, record_reader::lookup);
        walk_key(&nameindex, day_key_of(date).c_str(), [&](index_entry &entry) {
            calendar_record record;
            // A record that cannot be read is passed over, never removed.
            if (!records.read(entry.recptr, record))
                return true;
            person = record;
            if (!slot_collides(record.time, record.end_time, begin, end))
                return true;
            status = pair.open_result == 0 && delete_key(&entry, &nameindex) == 1 ? NO_ERROR : TRY_LATER;
            return false;
        });
    }
    if (status == NO_ERROR && pair_index_failed(nameindex))
        status = TRY_LATER;
    if (status == NO_ERROR && !commit_pair(pair))
        status = TRY_LATER;
    if (status == TRY_LATER)
        server_log("Unsuccessful.  Entry not removed\n");
    return status;
}
