// The records under one index key of the open calendar file pair.
#pragma once
#include "store/calendar_record.h"

#include <cstdint>
#include <functional>

// Visits the records under `key` in index order until `visit` returns
// false. False when a record could not be read: the walk stops there.
bool walk_key_records(int32_t key, const std::function<bool(const calendar_record &)> &visit,
                      bool line_end_rule = true);
