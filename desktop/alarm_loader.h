// Hands the timed alarms of one index key to the alarm heap service and
// re-creates the Remember notes of key 100.
#pragma once
#include <cstdint>
#include <string>

// The command text the service keeps for a record: noctarby with the
// first text line in double quotes when the alarm is on, else the line
// itself (an entry may hold a command of its own).
std::string alarm_command(const char *address1, int16_t alarm);

// Loads the entries under `key` (a date key in either case): dated
// entries at their begin time less the lead time, weekly items at their
// time of day less the lead time, Remember notes as note windows. A
// damaged index loads nothing and shows the data-file message. 0.
int16_t load_alarms(const char *key);
