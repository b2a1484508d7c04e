// The read-only requests: a day's entries as text, and whether a time slot
// of a day is free. The owner's weekly items take part in both.
#include "server/server.h"

#include "platform/kernel/localtime.h"
#include "protocol/wire_date.h"
#include "store/calendar_arith.h"
#include "store/date_key.h"
#include "store/index_walk.h"
#include "store/tools_edition.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

using namespace tools;

namespace {

// Tested before each cast to int16_t: 65537 would otherwise come out of the cast as 1 and pass for
// a real month or hour.
bool fits_16_bits(long value) { return value >= INT16_MIN && value <= INT16_MAX; }

// `value` (0 to 99) with at least `digits` digits.
void append_small_number(std::string &text, int value, int digits)
{
    // The tens digit is written when there is one or when two digits are asked for: 5 gives "5"
    // with digits 1 and "05" with digits 2.
    if (value >= 10 || digits >= 2)
        text += static_cast<char>('0' + value / 10 % 10);
    text += static_cast<char>('0' + value % 10);
}

// The first ten characters of the run time's asctime text: weekday, month
// and the day of the month as two digits.
void append_weekday_month_day(std::string &text, const struct tm &t)
{
    static const char *const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    text += days[t.tm_wday % 7];
    text += ' ';
    text += months[t.tm_mon % 12];
    text += ' ';
    append_small_number(text, t.tm_mday, 2);
}

// "9:30am " / "1:05pm ": the 12-hour clock with its suffix and blank.
void append_twelve_hour(std::string &text, const struct tm &t)
{
    int hour = t.tm_hour;
    // The suffix is chosen from the 24-hour value, so this has to stand before hour is reduced. 0
    // becomes 12 with "am", 12 stays 12 with "pm", 13 becomes 1 with "pm".
    const char *suffix = hour >= 12 ? "pm " : "am ";
    if (hour > 12)
        hour -= 12;
    if (hour == 0)
        hour = 12;
    append_small_number(text, hour, 1);
    text += ':';
    append_small_number(text, t.tm_min, 2);
    text += suffix;
}

// The buffer goes through log_listing and not server_log as a format, so a percent sign in an
// entry's text is plain text and control characters come out escaped.
void log_send_buffer()
{
    server_log("send_buffer:'");
    log_listing(send_buffer);
    server_log("'\n");
}

// One entry of the listing. False when it does not fit send_buffer: the
// listing stops at the last whole entry.
bool format_entry(record_reader &records, const index_entry &entry, bool move, const asked_date &date)
{
    // Read into a local record first, so a failed read leaves person as it was.
    calendar_record record;
    if (!records.read(entry.recptr, record)) {
        send_buffer_set("A seek error occured on remote calendar database file");
        log_send_buffer();
        // True although nothing was listed: false is kept for a full buffer and would end the
        // walk.
        return true;
    }
    person = record;
    // The entry is gathered here and appended in one piece, which is what keeps half an entry out
    // of send_buffer.
    std::string text;
    text.reserve(400);
    // A time of the entry in local time; with the move flag, the same time
    // of day on the asked date. False when the stored value has none.
    auto local = [&](int32_t &value, struct tm &t, bool &known) {
        if (!os2_localtime(value, &t))
            return false;
        known = true;
        if (move) {
            value = calx::sundry_dates_to_time_t(date.month, date.day, date.year, static_cast<int16_t>(t.tm_hour),
                                                 static_cast<int16_t>(t.tm_min));
            known = os2_localtime(value, &t);
        }
        return true;
    };
    struct tm t;
    // Set only when local returns true, so both failure returns below come before it is read. It
    // can still be false with the move flag, when the moved time has no local form; the entry is
    // then listed without that time.
    bool known;
    int32_t begin = person.time, end = person.end_time;
    bool begin_local = local(begin, t, known);
    person.time = begin;
    // An entry whose begin has no local time is passed over, and the walk goes on with the next
    // one.
    if (!begin_local)
        return true;
    if (known) {
        text += '\n';
        append_weekday_month_day(text, t);
        text += ' ';
        append_twelve_hour(text, t);
        text += " - ";
    }
    bool end_local = local(end, t, known);
    person.end_time = end;
    // Without a local end time the entry is cut short: only its begin line is listed, and the
    // address texts are left out.
    if (!end_local)
        return send_buffer_append(text);
    if (known) {
        append_twelve_hour(text, t);
        text += ' ';
        text += std::to_string(t.tm_year + 1900);
    }

    const char *indent = "\n            ";
    text += indent;
    text += record_text(person.address1);
    if (person.address2[0] != '\0') {
        text += indent;
        text += record_text(person.address2);
    }
    // The blank line after an entry comes with address3 alone; an entry without it is followed
    // directly by the newline that opens the next one.
    if (person.address3[0] != '\0') {
        text += indent;
        text += record_text(person.address3);
        text += "\n\n";
    }
    if (!send_buffer_append(text))
        return false;
    log_send_buffer();
    return true;
}

} // namespace

bool parse_asked_date(const char *text, asked_date &date)
{
    long v[3];
    if (!text || calx::scan_numbers(text, '/', v, 3) < 3)
        return false;
    if (!fits_16_bits(v[0]) || !fits_16_bits(v[1]) || !fits_16_bits(v[2]))
        return false;
    date.month = static_cast<int16_t>(v[0]);
    date.day = static_cast<int16_t>(v[1]);
    date.year = static_cast<int16_t>(v[2]);
    date.full_year = 1900 + calx::year_since_1900(date.year);
    // The fields stay as the caller gave them, while midnight holds the day they carry over to. A
    // value of -1 means failure, so date counts only when this returns true.
    date.midnight = calx::sundry_dates_to_time_t(date.month, date.day, date.year, 0, 0);
    return date.midnight != -1;
}

bool parse_asked_time(const char *text, const asked_date &date, int32_t &value)
{
    // Hour and minute are checked for 16 bits only, not against 23 and 59; what becomes of larger
    // values is up to sundry_dates_to_time_t.
    long v[2];
    if (!text || calx::scan_numbers(text, ':', v, 2) < 2)
        return false;
    if (!fits_16_bits(v[0]) || !fits_16_bits(v[1]))
        return false;
    value = calx::sundry_dates_to_time_t(date.month, date.day, date.year, static_cast<int16_t>(v[0]),
                                         static_cast<int16_t>(v[1]));
    return value != -1;
}

int16_t parse_slot(const cal_structtype *request, const char *begin_label, const char *end_label, asked_date &date,
                   int32_t &begin, int32_t &end)
{
    // The date has to be parsed first, since both times are built on its fields. begin and end are
    // meaningful only with NO_ERROR.
    if (!parse_asked_date(request->date_str, date)) {
        server_log("\aError in date specification\n");
        return INVALID_DATE_FOR_ADD;
    }
    server_log("Date        : %s\n", shown(request->date_str).c_str());
    if (!parse_asked_time(request->time_str, date, begin)) {
        server_log("\aError in time specification\n");
        return INVALID_TIME_FOR_ADD;
    }
    server_log("%s%s\n", begin_label, shown(request->time_str).c_str());
    if (!parse_asked_time(request->end_time_str, date, end)) {
        server_log("\aError in time specification\n");
        return INVALID_ENDTIME_FOR_ADD;
    }
    server_log("%s%s\n", end_label, shown(request->end_time_str).c_str());
    return NO_ERROR;
}

std::string day_key_of(const asked_date &date) { return date_key(date.midnight); }

std::string weekday_key_of(const asked_date &date)
{
    // The weekday of the day the fields carried over to (13/1/91 is
    // 1 January 1992), the same day the day key and the listing name.
    struct tm t;
    // When midnight has no local form, the weekday is worked out from the fields as given, without
    // the carry.
    if (!os2_localtime(date.midnight, &t))
        return date_key(weekday_key(date.month, date.day, date.full_year));
    return date_key(weekday_key(t.tm_mon + 1, t.tm_mday, t.tm_year + 1900));
}

// 9:30 gives 570. The result lies in 0 to 1439, so -1 can stand for a value without a local time.
int32_t minutes_of_day(int32_t value)
{
    struct tm t;
    if (!os2_localtime(value, &t))
        return -1;
    return t.tm_hour * 60 + t.tm_min;
}

bool slot_collides(int32_t start, int32_t finish, int32_t begin, int32_t end)
{
    // The entry begins inside the slot, or begins earlier and runs past the slot's begin. Ends are
    // exclusive: an entry from 540 to 600 leaves a slot from 600 to 660 free, but collides with
    // one from 570 to 630, as 540 < 570 and 600 > 570.
    return (start >= begin && start < end) || (start < begin && finish > begin);
}

int16_t times_overlap(record_reader &records, const index_entry &entry, int32_t begin, int32_t end)
{
    if (!records.read(entry.recptr, person)) {
        server_log("Seek error - data file");
        // An unreadable record counts as a collision, so check_time_slot never calls a slot free
        // on an entry it could not look at.
        return 1;
    }
    return slot_collides(person.time, person.end_time, begin, end) ? 1 : 0;
}

int16_t daytimes_overlap(record_reader &records, const index_entry &entry, int32_t begin, int32_t end)
{
    if (!records.read(entry.recptr, person)) {
        server_log("Seek error - data file");
        return 1;
    }
    // A weekly item carries the date it was stored with, so only times of day can be compared.
    // From here on person holds minutes, not time values, until another record is read into it.
    person.time = minutes_of_day(person.time);
    person.end_time = minutes_of_day(person.end_time);
    // A weekly item without a local time of day cannot be placed.
    if (person.time < 0 || person.end_time < 0)
        return 0;
    return slot_collides(person.time, person.end_time, minutes_of_day(begin), minutes_of_day(end)) ? 1 : 0;
}

// Entries are appended to what send_buffer already holds, so the caller sets its starting text, as
// relist_day does.
int16_t list_day_entries(const char *text)
{
    asked_date date;
    if (!parse_asked_date(text, date)) {
        server_log("\aError in date specification\n");
        return INVALID_DATE_FOR_ADD;
    }
    server_log("Date        : %s\n", shown(text).c_str());

    // Both keys in one read of the index.
    hold_reads(&nameindex);
    // Keeps the callback's last answer, since the walk's own result is only compared with zero
    // here.
    bool room = true;
    record_reader records(namefile, record_reader::lookup);
    std::string weekday_key = weekday_key_of(date);
    int weekly = walk_key(&nameindex, weekday_key.c_str(),
                          [&](index_entry &entry) { return room = format_entry(records, entry, true, date); });
    // This message stays in front of any dated entries that follow.
    if (weekly == 0) {
        server_log("No recurring entries found\n");
        send_buffer_set("\tNo recurring entries found for specified date\n");
    } else {
        server_log("Entries found\n");
    }
    // A full buffer is not an error: the caller gets the entries that fitted.
    if (!room)
        return NO_ERROR;

    std::string day_key = day_key_of(date);
    int dated = walk_key(&nameindex, day_key.c_str(),
                         [&](index_entry &entry) { return room = format_entry(records, entry, false, date); });
    if (dated == 0) {
        server_log("No entries found\n");
        // With weekly entries already listed the buffer is left alone; with neither kind, this
        // wider message replaces the one about recurring entries.
        if (weekly == 0)
            send_buffer_set("\tNo entries found for specified date\n");
    } else {
        server_log("Entries found\n");
    }
    return NO_ERROR;
}

void relist_day(request_pair &pair, const char *text)
{
    closefiles(0);
    // The new result goes back into pair, so the caller's frame knows the state of the reopened
    // files. With 2 the reply is just the newline.
    pair.open_result = open_calendar();
    send_buffer_set("\n");
    if (pair.open_result != 2)
        list_day_entries(text);
}

int16_t check_time_slot(request_pair &pair, const cal_structtype *request)
{
    asked_date date;
    int32_t begin = 0, end = 0;
    // Any nonzero status ends the request here, which relies on NO_ERROR being zero.
    if (int16_t status = parse_slot(request, "Begin time  : ", "End time    : ", date, begin, end))
        return status;

    bool taken = false;
    hold_reads(&nameindex);
    {
        // The enclosing block ends the reader's life before relist_day closes the files it was
        // built on.
        record_reader records(namefile, record_reader::lookup);
        // The callback returns false at the first collision, which ends the walk with taken still
        // true. A weekly collision settles the matter, and the dated entries are then not looked
        // at.
        walk_key(&nameindex, weekday_key_of(date).c_str(),
                 [&](index_entry &entry) { return !(taken = daytimes_overlap(records, entry, begin, end) == 1); });
        if (!taken) {
            send_buffer_set("\tThe specified time slot is free\n");
            walk_key(&nameindex, day_key_of(date).c_str(),
                     [&](index_entry &entry) { return !(taken = times_overlap(records, entry, begin, end) == 1); });
        }
    }
    if (taken) {
        server_log("Time not free\n");
        // On a conflict the reply text becomes the day's listing, so the caller can see what
        // occupies the slot. The listing's own status is dropped in favour of TIME_NOT_FREE.
        relist_day(pair, request->date_str);
        return TIME_NOT_FREE;
    }
    send_buffer_set("\tThe specified time slot is free\n");
    server_log("Time slot free\n");
    return NO_ERROR;
}
