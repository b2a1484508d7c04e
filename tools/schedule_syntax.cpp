#include "tools/schedule_syntax.h"

#include "store/dates.h"
#include "store/decimal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int16_t multiplier[3] = {23281, 16827, 9961};

// Keeps the low 16 bits, as the 16-bit arithmetic of the original hash.
constexpr int16_t low16(int32_t x) { return static_cast<int16_t>(static_cast<uint16_t>(x)); }

constexpr int hash_key(const unsigned char key[3])
{
    int16_t sum = 0;
    for (int i = 0; i < 3; ++i) {
        int c = key[i];
        if (c >= 'A' && c <= 'Z')
            c += 32;
        int16_t term = low16(low16(c * (multiplier[i] + i)) + low16(multiplier[i] * i));
        sum = low16(sum + term);
    }
    if (sum == INT16_MIN)
        return -1;
    return (sum < 0 ? -sum : sum) % HASH_SLOTS;
}

struct schedule_name {
    const char *text;
    int16_t value;
};

constexpr schedule_name names[] = {
    {"jan", 1}, {"feb", 2},  {"mar", 3},  {"apr", 4},  {"may", 5}, {"jun", 6}, {"jul", 7}, {"aug", 8},
    {"sep", 9}, {"oct", 10}, {"nov", 11}, {"dec", 12}, {"mon", 1}, {"tue", 2}, {"wed", 3}, {"thu", 4},
    {"fri", 5}, {"sat", 6},  {"sun", 7},  {"fir", 1},  {"sec", 2}, {"thi", 3}, {"fou", 4}, {"fif", 5},
};

constexpr int name_slot(const char *text)
{
    const unsigned char key[3] = {static_cast<unsigned char>(text[0]), static_cast<unsigned char>(text[1]),
                                  static_cast<unsigned char>(text[2])};
    return hash_key(key);
}

constexpr std::array<int16_t, HASH_SLOTS> build_hash_table()
{
    std::array<int16_t, HASH_SLOTS> table{};
    for (const auto &n : names)
        table[name_slot(n.text)] = n.value;
    return table;
}

constexpr bool names_fill_distinct_slots()
{
    std::array<bool, HASH_SLOTS> used{};
    for (const auto &n : names) {
        int slot = name_slot(n.text);
        if (slot < 0 || used[slot])
            return false;
        used[slot] = true;
    }
    return true;
}
static_assert(names_fill_distinct_slots(), "every name needs a slot of its own");
static_assert(name_slot("jan") == 182 && name_slot("mon") == 61 && name_slot("fir") == 20);

bool is_blank(int c) { return c == ' ' || c == '\t'; }

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Reads a schedule text a character at a time with one character of push
// back; a CR LF pair reads as one line feed.
class schedule_reader {
public:
    explicit schedule_reader(std::string_view text) : text_(text) {}

    bool more() const { return pos_ < text_.size(); }

    int get()
    {
        if (pos_ >= text_.size()) {
            last_ = 0;
            return EOF;
        }
        unsigned char c = static_cast<unsigned char>(text_[pos_]);
        if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
            pos_ += 2;
            last_ = 2;
            return '\n';
        }
        ++pos_;
        last_ = 1;
        return c;
    }

    void unget()
    {
        pos_ -= last_;
        last_ = 0;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t last_ = 0;
};

// Collects one compiled line in the free part of the block; past
// SCHEDULE_ENTRY_MAX bytes nothing more is written and the line is void.
class entry_writer {
public:
    explicit entry_writer(unsigned char *at) : at_(at) {}

    void put(unsigned char byte)
    {
        if (used_ >= SCHEDULE_ENTRY_MAX) {
            overflow_ = true;
            return;
        }
        at_[used_++] = byte;
    }

    void put_value(int value)
    {
        int16_t v = static_cast<int16_t>(value);
        unsigned char bytes[2];
        std::memcpy(bytes, &v, 2);
        put(bytes[0]);
        put(bytes[1]);
    }

    size_t used() const { return used_; }
    bool overflow() const { return overflow_; }

private:
    unsigned char *at_;
    size_t used_ = 0;
    bool overflow_ = false;
};

int16_t read_value(const unsigned char *at)
{
    int16_t v;
    std::memcpy(&v, at, 2);
    return v;
}

// The largest number that still compiles: the year it names, less 1900,
// must fit in a compiled value.
constexpr long number_max = 1900L + INT16_MAX;

// One value, given its first character: a name by its first three
// characters, or a decimal number (no digits: 0). -1 for an invalid value.
// `in_year` reads two-digit numbers as years from 1980 to 2079.
int number(schedule_reader &in, int first, bool in_year)
{
    if (is_letter(first)) {
        unsigned char key[3] = {static_cast<unsigned char>(first), 0, 0};
        for (int i = 1; i < 3; ++i) {
            int c = in.get();
            // A short name at the line end must not swallow the next line.
            if (c == '\n' || c == EOF) {
                in.unget();
                return -1;
            }
            key[i] = static_cast<unsigned char>(c);
        }
        while (is_letter(in.get())) {
        }
        in.unget();
        int slot = hash(key);
        if (slot < 0 || hash_table[slot] == 0)
            return -1;
        return hash_table[slot];
    }

    // The reader gives a character at a time: the digits are read whole
    // first.
    std::string digits;
    int c = first;
    while (is_digit(c)) {
        digits += static_cast<char>(c);
        c = in.get();
    }
    in.unget();
    const char *p = digits.c_str();
    decimal_number number; // no digits: 0
    scan_decimal(p, {.hold_at = number_max + 1}, number);
    if (number.magnitude > static_cast<uint64_t>(number_max))
        return -1;
    long value = static_cast<long>(number.magnitude);
    if (value >= 1900)
        return static_cast<int>(value - 1900);
    if (value >= 100)
        return -1;
    return static_cast<int>(in_year ? two_digit_year(value) : value);
}

// Compiles one line into `out`. On failure the line end (if reached) is
// left unread, so that the caller can skip the rest of the line.
bool compile_line(schedule_reader &in, entry_writer &out)
{
    int c;
    for (int field = 0; field < SCHEDULE_FIELDS; ++field) {
        while (is_blank(c = in.get())) {
        }
        if (c == '*') {
            out.put(CODE_ANY);
            continue;
        }
        bool in_year = field == SCHEDULE_FIELDS - 1;
        int v = number(in, c, in_year);
        if (v < 0)
            return false;
        c = in.get();
        if (is_blank(c)) {
            out.put(CODE_VALUE);
            out.put_value(v);
        } else if (c == ',') {
            out.put(CODE_LIST);
            out.put(CODE_VALUE);
            out.put_value(v);
            for (;;) {
                v = number(in, in.get(), in_year);
                if (v < 0)
                    return false;
                out.put(CODE_VALUE);
                out.put_value(v);
                c = in.get();
                if (is_blank(c))
                    break;
                if (c != ',') {
                    in.unget();
                    return false;
                }
            }
            out.put(CODE_LIST);
        } else if (c == '-') {
            int high = number(in, in.get(), in_year);
            if (high < 0)
                return false;
            c = in.get();
            if (!is_blank(c)) {
                in.unget();
                return false;
            }
            out.put(CODE_RANGE);
            out.put_value(v);
            out.put_value(high);
        } else {
            in.unget();
            return false;
        }
    }

    while (is_blank(c = in.get())) {
    }
    size_t length = 0;
    bool has_nul = false;
    for (; c != '\n' && c != EOF; c = in.get()) {
        // The walk finds the end of a command by its NUL.
        has_nul = has_nul || c == 0;
        out.put(c == '%' ? '\n' : static_cast<unsigned char>(c));
        ++length;
    }
    if (c == EOF)
        return false; // the last line has no line end
    if (length == 0 || has_nul || out.overflow()) {
        in.unget();
        return false;
    }
    out.put('\n');
    out.put(0);
    if (out.overflow()) {
        in.unget();
        return false;
    }
    return true;
}

void skip_line(schedule_reader &in)
{
    int c;
    while ((c = in.get()) != '\n' && c != EOF) {
    }
}

// Makes room for `need` more bytes, growing the block by 1024 bytes at a
// time.
bool reserve(schedule_list &s, size_t need)
{
    while (s.listsize - s.listend < need) {
        void *grown = std::realloc(s.list, s.listsize + 1024);
        if (!grown)
            return false;
        s.list = static_cast<unsigned char *>(grown);
        s.listsize += 1024;
    }
    return true;
}

} // namespace

const std::array<int16_t, HASH_SLOTS> hash_table = build_hash_table();

int hash(const unsigned char key[3]) { return hash_key(key); }

schedule_list::~schedule_list() { std::free(list); }

bool init(schedule_list &s)
{
    s.listend = 0;
    return s.list || reserve(s, 1024);
}

bool compile_schedule(schedule_list &s, std::string_view text)
{
    schedule_reader in(text);
    while (in.more()) {
        if (!reserve(s, SCHEDULE_ENTRY_MAX))
            return false;
        entry_writer out(s.list + s.listend);
        if (compile_line(in, out))
            s.listend += out.used();
        else
            skip_line(in);
    }
    return true;
}

bool compile_schedule(schedule_list &s, FILE *in)
{
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        text.append(buf, n);
    return compile_schedule(s, text);
}

bool end_list(schedule_list &s)
{
    if (!reserve(s, 2))
        return false;
    s.list[s.listend] = CODE_END;
    s.list[s.listend + 1] = CODE_END;
    return true;
}

const unsigned char *cmp(const unsigned char *pos, int v, int &flag)
{
    switch (*pos) {
    case CODE_VALUE:
        if (read_value(pos + 1) != v)
            ++flag;
        return pos + 3;
    case CODE_ANY:
        return pos + 1;
    case CODE_LIST: {
        bool hit = false;
        for (++pos; *pos == CODE_VALUE; pos += 3)
            hit = hit || read_value(pos + 1) == v;
        if (!hit)
            ++flag;
        return pos + 1;
    }
    case CODE_RANGE:
        if (v < read_value(pos + 1) || v > read_value(pos + 3))
            ++flag;
        return pos + 5;
    default:
        if (*pos != v)
            ++flag;
        return pos + 1;
    }
}

const unsigned char *match_entry(const unsigned char *pos, const schedule_day &day, int &flag, const char *&command)
{
    int unused = 0;
    pos = cmp(pos, 0, unused); // hour
    pos = cmp(pos, 0, unused); // minute
    flag = 0;
    pos = cmp(pos, day.week_of_month, flag);
    pos = cmp(pos, day.weekday, flag);
    pos = cmp(pos, day.month, flag);
    pos = cmp(pos, day.day, flag);
    pos = cmp(pos, day.year, flag);
    command = reinterpret_cast<const char *>(pos);
    return pos + std::strlen(command) + 1;
}
