// The one-field prompt dialog (FINDPROC) behind three templates: the
// search text (6), the printer (99) and the export file name (10).
#pragma once
#include "platform/pm/pm.h"

#include <cstddef>

// Every answer buffer of the prompt holds this many bytes; the field
// takes one less, so the answer always fits with its NUL.
constexpr size_t PROMPT_ANSWER_SIZE = 256;

// Registers templates 6, 99 and 10.
void register_find_prompts();

// Runs prompt `template_id` modally, owned by `owner`, on the caller's
// answer buffer. True when it ended with Ok and a text; false on Cancel
// or close, which leave the buffer empty.
bool find_prompt(HWND owner, ULONG template_id, char (&answer)[PROMPT_ANSWER_SIZE]);

// The dialog procedure; the creation parameter is the answer buffer
// (PROMPT_ANSWER_SIZE bytes).
MRESULT FINDPROC(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
