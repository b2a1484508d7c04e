// The alarm heap service as the desktop calls it: a store of entries, each
// a time of day in seconds since local midnight and a command text, with a
// stable enumeration. Running the commands at their time is left to the
// outside service; this store runs nothing.
#pragma once
#include <cstdint>

void MURGDLL_global_initialize();
void MURGDLL_string_initialize();
void MURGDLL_relative_initialize();
void MURGDLL_initialize();

// Keeps a copy of the text (at most 255 characters are kept). Entries with
// equal times or texts coexist; nothing is replaced.
void MURGDLL_insert(int32_t seconds, const char *command);

// The first entry of the enumeration, then the next: non-zero when one
// was delivered into `seconds` and the 256-byte `text`.
int16_t MURGDLL_findfirst(int32_t *seconds, char *text);
int16_t MURGDLL_findnext(int32_t *seconds, char *text);

// Removes the entry that was the index-th (from 1) of the enumeration; an
// index outside it removes nothing.
void MURGDLL_rescind(int16_t index);
