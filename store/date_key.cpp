#include "store/date_key.h"

#include <cstdio>

void make_date_key(int32_t date, char *key)
{
    std::snprintf(key, DATE_KEY_SIZE, "%08lX", static_cast<unsigned long>(static_cast<uint32_t>(date)));
}

std::string date_key(int32_t date)
{
    char key[DATE_KEY_SIZE];
    make_date_key(date, key);
    return key;
}
