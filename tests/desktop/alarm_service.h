// The alarm heap service as a test sees it.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Takes every entry out of the alarm heap service.
void clear_alarm_service();
// The service's entries in its enumeration's order.
std::vector<std::pair<int32_t, std::string>> alarm_service_entries();
