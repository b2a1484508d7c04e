// The decimal reader under each of its rules, and the two-digit-year rule.
#include "store/dates.h"
#include "store/decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The outcome of one scan in a form the table can spell out as an expected value.
struct scanned {
    bool found;
    bool negative;
    uint64_t magnitude;
    size_t used; // characters the scan went past
};

scanned scan(const char *text, const decimal_rules &rules)
{
    const char *p = text;
    // No case scans to minus 99, so {false, true, 99, 0} in the table means a failed scan that
    // left both the number and the pointer untouched.
    decimal_number n{true, 99};
    bool found = scan_decimal(p, rules, n);
    return {found, n.negative, n.magnitude, static_cast<size_t>(p - text)};
}

} // namespace

TEST(Decimal, RulesChooseWhatComesFirstAndHowFarTheValueGrows)
{
    const decimal_rules digits{};
    const decimal_rules format{.skip_blanks = true, .sign = true};
    // At the cap the value stays put while digits are still consumed: "1001" gives 1000 with 4
    // characters used.
    const decimal_rules held{.hold_at = 1000};
    // The limit is tested after a digit is taken: "1011" grows 1, 10, 101 and ends there with 3
    // used, while "1000" passes through 100, which is not above, and takes its fourth digit.
    const decimal_rules stops{.stop_above = 100};
    const decimal_rules two_wide{.skip_blanks = true, .sign = true, .width = 2};
    // With one place the sign of "-5" fills the width, so no digit is left and the scan fails.
    const decimal_rules one_wide{.skip_blanks = true, .sign = true, .width = 1};
    const struct {
        const char *text;
        const decimal_rules &rules;
        scanned want;
    } cases[] = {
        {"42x", digits, {true, false, 42, 2}},
        {"0", digits, {true, false, 0, 1}},
        {" 42", digits, {false, true, 99, 0}},
        {"-42", digits, {false, true, 99, 0}},
        {"", digits, {false, true, 99, 0}},
        {" \t-42 ", format, {true, true, 42, 4 + 1}},
        {"+7", format, {true, false, 7, 2}},
        {"- 7", format, {false, true, 99, 0}},
        {"  ", format, {false, true, 99, 0}},
        {"999", held, {true, false, 999, 3}},
        {"1001", held, {true, false, 1000, 4}},
        {"123456789012", held, {true, false, 1000, 12}}, // every digit read
        {"100", stops, {true, false, 100, 3}},
        {"1000", stops, {true, false, 1000, 4}},
        {"1011", stops, {true, false, 101, 3}}, // stops once above
        {"99999999999999999999999", digits, {true, false, uint64_t{1} << 63, 23}},
        // A width counts from after the blanks and holds the sign.
        {" 123", two_wide, {true, false, 12, 3}},
        {"-12", two_wide, {true, true, 1, 2}},
        {"-x", two_wide, {false, true, 99, 0}},
        {"-5", one_wide, {false, true, 99, 0}},
        {"57", one_wide, {true, false, 5, 1}},
    };
    for (const auto &c : cases) {
        scanned got = scan(c.text, c.rules);
        EXPECT_EQ(got.found, c.want.found) << c.text;
        EXPECT_EQ(got.negative, c.want.negative) << c.text;
        EXPECT_EQ(got.magnitude, c.want.magnitude) << c.text;
        EXPECT_EQ(got.used, c.want.used) << c.text;
    }
}

TEST(Decimal, ClampHoldsTheRange)
{
    EXPECT_EQ(clamp_decimal({false, 5}, -10, 10), 5);
    EXPECT_EQ(clamp_decimal({true, 5}, -10, 10), -5);
    EXPECT_EQ(clamp_decimal({false, 11}, -10, 10), 10);
    EXPECT_EQ(clamp_decimal({true, 11}, -10, 10), -10);
    EXPECT_EQ(clamp_decimal({true, 0}, 0, 10), 0);
    // The magnitude of INT64_MIN is one more than INT64_MAX, so it fits only with the minus sign;
    // the positive twin on the next line is held at the maximum.
    EXPECT_EQ(clamp_decimal({true, uint64_t{1} << 63}, INT64_MIN, INT64_MAX), INT64_MIN);
    EXPECT_EQ(clamp_decimal({false, uint64_t{1} << 63}, INT64_MIN, INT64_MAX), INT64_MAX);
    EXPECT_EQ(clamp_decimal({true, (uint64_t{1} << 63) - 1}, INT64_MIN, INT64_MAX), -INT64_MAX);
}

TEST(Decimal, TwoDigitYears)
{
    // Years 0 to 79 gain 100 and 80 to 99 stay; larger and negative values pass through unchanged.
    const std::pair<long, long> cases[] = {{0, 100}, {1, 101},   {79, 179},    {80, 80},
                                           {99, 99}, {100, 100}, {1991, 1991}, {-1, -1}};
    for (auto [year, since_1900] : cases)
        EXPECT_EQ(two_digit_year(year), since_1900) << year;
    static_assert(two_digit_year(26) == 126);
}
