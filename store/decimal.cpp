/*
 * Scans a decimal number under the caller's rules, then clamps it to a range. Sign and magnitude
 * stay apart until clamp_decimal joins them, so the scan itself never overflows.
 */
#include "store/decimal.h"

#include <algorithm>
#include <cctype>

bool scan_decimal(const char *&p, const decimal_rules &rules, decimal_number &number)
{
    const char *q = p;
    while (rules.skip_blanks && std::isspace(static_cast<unsigned char>(*q)))
        ++q;
    const char *first = q;
    auto room = [&] { return static_cast<size_t>(q - first) < rules.width; };
    bool negative = false;
    if (rules.sign && room() && (*q == '+' || *q == '-'))
        negative = *q++ == '-';
    if (!room() || *q < '0' || *q > '9')
        return false;
    uint64_t magnitude = 0;
    // The limit is tested before each digit: with stop_above 10, "1234" gives 12 and leaves `p` at
    // the 3.
    for (; room() && *q >= '0' && *q <= '9' && magnitude <= rules.stop_above; ++q) {
        uint64_t digit = static_cast<uint64_t>(*q - '0');
        if (magnitude > (UINT64_MAX - digit) / 10)
            magnitude = rules.hold_at;
        else
            magnitude = std::min(magnitude * 10 + digit, rules.hold_at);
    }
    number = {negative, magnitude};
    p = q;
    return true;
}

int64_t clamp_decimal(const decimal_number &number, int64_t low, int64_t high)
{
    if (number.negative) {
        uint64_t lowest = static_cast<uint64_t>(-(low + 1)) + 1; // -low, also for INT64_MIN
        // Only a magnitude below -low reaches the cast, so it fits int64_t; with low -5, a scanned
        // -7 gives -5.
        return number.magnitude >= lowest ? low : -static_cast<int64_t>(number.magnitude);
    }
    return number.magnitude >= static_cast<uint64_t>(high) ? high : static_cast<int64_t>(number.magnitude);
}
