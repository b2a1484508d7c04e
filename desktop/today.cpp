/*
 * Holds the shared date and compares others with it; refreshing fills a local copy first, so a
 * failed conversion cannot half-overwrite it.
 */
#include "desktop/today.h"

#include "platform/kernel/localtime.h"

#include <cstdint>

struct tm today;

bool refresh_today()
{
    int64_t clock = kernel_time();
    struct tm now;
    if (clock < 0 || clock > INT32_MAX || !os2_localtime((int32_t)clock, &now))
        return false;
    today = now;
    return true;
}

bool is_today(int month, int day, int year_1900)
{
    return month == today.tm_mon + 1 && day == today.tm_mday && year_1900 == today.tm_year;
}
