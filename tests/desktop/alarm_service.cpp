/*
 * Lists the alarm heap from its first entry to its last, and empties it by rescinding and looking
 * for a first entry again until none is found.
 */
#include "alarm_service.h"

#include "platform/murgatis/murgatis.h"

std::vector<std::pair<int32_t, std::string>> alarm_service_entries()
{
    std::vector<std::pair<int32_t, std::string>> list;
    int32_t seconds;
    char text[256];
    for (int16_t ok = MURGDLL_findfirst(&seconds, text); ok; ok = MURGDLL_findnext(&seconds, text))
        list.emplace_back(seconds, text);
    return list;
}

void clear_alarm_service()
{
    int32_t seconds;
    char text[256];
    while (MURGDLL_findfirst(&seconds, text))
        MURGDLL_rescind(1);
}
