// Reading a decimal number from text. Each reader in the programs keeps
// its own rules (whether blanks and a sign may come first, how far the
// value may grow, where the scan stops); they are the parameters here.
#pragma once
#include <cstddef>
#include <cstdint>

struct decimal_rules {
    bool skip_blanks = false; // white space first, as "%d" skips it
    bool sign = false;        // an optional '+' or '-' before the digits
    // The magnitude is held here while the digits after it are still
    // read, so that a long row of digits cannot overflow.
    uint64_t hold_at = uint64_t{1} << 63;
    // No further digit is read once the magnitude is above this.
    uint64_t stop_above = UINT64_MAX;
    // At most this many characters after the blanks, a sign included, as
    // a field width such as "%2d" reads.
    size_t width = SIZE_MAX;
};

struct decimal_number {
    bool negative = false;
    uint64_t magnitude = 0; // at most the rules' hold_at
};

// True when a digit follows what the rules let come first: `number` holds
// it and `p` is left after the last digit read. False, with `p` and
// `number` unchanged, when there is no digit.
bool scan_decimal(const char *&p, const decimal_rules &rules, decimal_number &number);

// The number held to the range low..high, which holds 0.
int64_t clamp_decimal(const decimal_number &number, int64_t low, int64_t high);
